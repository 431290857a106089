#include "assistant/runrecordwriter.h"

#include <utility>

RunRecordWriter::RunRecordWriter(Sink sink)
    : m_sink(std::move(sink))
{
    m_interval.setSingleShot(true);
    m_interval.setInterval(kIntervalMs);
    // The timer is a member: it never fires for a writer that is gone.
    QObject::connect(&m_interval, &QTimer::timeout, [this] { intervalElapsed(); });
}

void RunRecordWriter::update(const ActiveRunRecord& record)
{
    m_pending = record;
    m_hasPending = true;
    if (!m_interval.isActive() || record.runId != m_writtenRunId)
        write();
}

void RunRecordWriter::flush()
{
    m_interval.stop();
    if (m_hasPending)
        write();
}

void RunRecordWriter::clear()
{
    m_interval.stop();
    m_hasPending = false;
    m_writtenRunId.clear();
    ActiveRunRecord::clear();
}

ActiveRunRecord RunRecordWriter::current() const
{
    return m_hasPending ? m_pending : ActiveRunRecord::load();
}

void RunRecordWriter::intervalElapsed()
{
    m_interval.stop();
    if (m_hasPending)
        write();
}

// A write opens the next interval, in which nothing more is written.
void RunRecordWriter::write()
{
    m_hasPending = false;
    m_writtenRunId = m_pending.runId;
    m_sink(m_pending);
    m_interval.start();
}
