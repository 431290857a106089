#pragma once

#include "assistant/turnsources.h"

#include <QJsonArray>
#include <QString>
#include <QTimer>

#include <functional>

class ChatMessagesModel;

// The answer a run streams into the transcript: its tokens batched into one model update per
// 80 ms (however many events and network chunks bring them), the sources it cites, and the
// resume position. The stream resumes after the highest
// event id it has seen, tokens included; the replay mark is the length the shown answer has
// at that id, so a replay after a break continues exactly where the text ends.
class StreamedAnswer
{
public:
    static constexpr int kBatchIntervalMs = 80;

    explicit StreamedAnswer(ChatMessagesModel* messages);

    // Called whenever buffered text has gone into the transcript.
    void setShownCallback(std::function<void()> callback) { m_shown = std::move(callback); }

    // A run followed from event `markedId` on, `replayMark` characters of its answer shown.
    void resumeFrom(qint64 markedId, qint64 replayMark);
    void addToken(qint64 eventId, const QString& text);
    // Buffered text goes into the transcript, ahead of whatever the next event adds.
    void flush();
    // After an event that does not end the run: a higher id moves the resume position to it.
    void markAfterEvent(qint64 eventId);
    // The highest event id up to which everything is in the transcript: a stream resumed after
    // it shows nothing twice and leaves nothing out.
    qint64 shownEventId() const { return m_tokenBuffer.isEmpty() ? m_markedId : m_idBeforeBuffer; }
    void addSources(const QJsonArray& sources);
    void clearSources();
    // The buffered text goes in, and the rows stop streaming and get the run's sources and id.
    void close(const QString& runId);
    // The resumed stream starts: what came after the resume position is cut, as it comes again.
    void replayStarting();
    void reset();

private:
    qint64 pendingTextLength() const;
    void appendBuffer();

    ChatMessagesModel* m_messages;
    QString m_tokenBuffer;
    QTimer m_flushTimer;
    TurnSources m_sources;
    qint64 m_replayMark = 0;
    // The id of the event at which `m_replayMark` was taken.
    qint64 m_markedId = 0;
    // `m_markedId` when the buffer last began to fill.
    qint64 m_idBeforeBuffer = 0;
    std::function<void()> m_shown;
};
