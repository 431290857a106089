#pragma once

#include "assistant/activerunrecord.h"

#include <QTimer>

#include <functional>

// Writes the record of the run being followed (`ActiveRunRecord`) at most once per second
// while the run goes, and at once when it ends: each write rewrites the settings file, and a
// run brings events far faster than that. The first record of a run is written at once, so a
// restart right after the start finds it.
class RunRecordWriter
{
public:
    using Sink = std::function<void(const ActiveRunRecord&)>;
    static constexpr int kIntervalMs = 1000;

    // `sink` stores a record (the settings store unless a test counts the writes).
    explicit RunRecordWriter(Sink sink = &ActiveRunRecord::save);

    // The record as it stands now: written now when nothing was written within the interval,
    // else when the interval is over.
    void update(const ActiveRunRecord& record);
    // The record not yet written goes out now (the run ends or is left).
    void flush();
    // The record goes from the store, with any write pending.
    void clear();
    // The record as written or about to be.
    ActiveRunRecord current() const;

    // The interval is over: what came meanwhile is written. The timer calls it; a test drives
    // it in place of the clock.
    void intervalElapsed();

private:
    void write();

    Sink m_sink;
    QTimer m_interval;
    ActiveRunRecord m_pending;
    bool m_hasPending = false;
    // The run of the last record written: another run's first record does not wait.
    QString m_writtenRunId;
};
