#include "assistant/streamedanswer.h"

#include "assistant/chatmessagesmodel.h"

StreamedAnswer::StreamedAnswer(ChatMessagesModel* messages)
    : m_messages(messages)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kBatchIntervalMs);
    // The timer is a member: it never fires for an answer that is gone.
    QObject::connect(&m_flushTimer, &QTimer::timeout, [this] { appendBuffer(); });
}

void StreamedAnswer::resumeFrom(qint64 markedId, qint64 replayMark)
{
    m_markedId = markedId;
    m_replayMark = replayMark;
}

void StreamedAnswer::addToken(qint64 eventId, const QString& text)
{
    if (m_tokenBuffer.isEmpty())
        m_idBeforeBuffer = m_markedId;
    m_tokenBuffer += text;
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
    if (eventId > m_markedId) {
        m_markedId = eventId;
        m_replayMark = pendingTextLength();
    }
}

void StreamedAnswer::flush()
{
    m_flushTimer.stop();
    appendBuffer();
}

void StreamedAnswer::markAfterEvent(qint64 eventId)
{
    if (eventId <= m_markedId)
        return;
    m_markedId = eventId;
    m_replayMark = pendingTextLength();
}

void StreamedAnswer::addSources(const QJsonArray& sources)
{
    m_sources.add(sources);
}

void StreamedAnswer::clearSources()
{
    m_sources.clear();
}

void StreamedAnswer::close(const QString& runId)
{
    flush();
    if (!m_sources.isEmpty())
        m_messages->setSourcesOnLastText(m_sources.take());
    m_messages->finalizeStream(runId);
}

// Text received up to the resume position stays, buffered text included (the resumed stream
// does not send it again).
void StreamedAnswer::replayStarting()
{
    flush();
    m_messages->truncateLastText(int(m_replayMark));
}

void StreamedAnswer::reset()
{
    m_tokenBuffer.clear();
    m_flushTimer.stop();
    m_sources.clear();
    m_replayMark = 0;
    m_markedId = 0;
    m_idBeforeBuffer = 0;
}

// The length the trailing answer has once the buffered text is in: the text the transcript
// shows at the stream position reached.
qint64 StreamedAnswer::pendingTextLength() const
{
    if (m_tokenBuffer.isEmpty())
        return m_messages->trailingTextLength();
    const qint64 shown = m_messages->trailingTextStreams() ? m_messages->trailingTextLength() : 0;
    return shown + m_tokenBuffer.size();
}

void StreamedAnswer::appendBuffer()
{
    if (m_tokenBuffer.isEmpty())
        return;
    m_messages->appendToLastText(m_tokenBuffer);
    m_tokenBuffer.clear();
    if (m_shown)
        m_shown();
}
