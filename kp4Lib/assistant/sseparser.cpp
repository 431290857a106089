#include "sseparser.h"

#include <limits>

QList<SseEvent> SseParser::feed(const QByteArray& bytes)
{
    QList<SseEvent> events;
    qsizetype from = 0;
    if (skippingLine) {
        const qsizetype lf = bytes.indexOf('\n');
        if (lf < 0)
            return events;
        skippingLine = false;
        from = lf + 1;
    }
    buffer.append(bytes.constData() + from, bytes.size() - from);
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lf = buffer.indexOf('\n', qMax(pos, scanned));
        if (lf < 0)
            break;
        qsizetype end = lf;
        if (end > pos && buffer.at(end - 1) == '\r')
            --end;
        const QByteArray line = buffer.mid(pos, end - pos);
        pos = lf + 1;
        if (line.isEmpty()) {
            if (dispatchReady() && !eventOversized)
                events.append(takeEvent());
            clearEvent();
        } else {
            applyLine(line);
        }
    }
    // Compacting once per chunk keeps a chunk of many short lines linear.
    buffer.remove(0, pos);
    scanned = buffer.size();
    if (buffer.size() > kMaxLineBytes) {
        buffer.clear();
        scanned = 0;
        skippingLine = true;
    }
    return events;
}

int SseParser::takeKeepalives()
{
    const int seen = keepalives;
    keepalives = 0;
    return seen;
}

void SseParser::reset()
{
    buffer.clear();
    scanned = 0;
    skippingLine = false;
    clearEvent();
    keepalives = 0;
}

void SseParser::applyLine(const QByteArray& line)
{
    if (line.startsWith(':')) {
        // A keepalive comment: only its existence matters.
        if (keepalives < std::numeric_limits<int>::max())
            ++keepalives;
        return;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = colon < 0 ? line : line.left(colon);
    QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
    if (value.startsWith(' '))
        value.remove(0, 1);

    if (name == "event") {
        eventType = QString::fromUtf8(value);
    } else if (name == "data") {
        eventBytes += value.size() + 1;
        if (eventBytes > kMaxEventBytes) {
            eventOversized = true;
            dataLines.clear();
        } else {
            dataLines.append(value);
        }
    } else if (name == "id") {
        bool ok = false;
        const qint64 id = value.toLongLong(&ok, 10);
        if (ok)
            eventId = id;
    }
}

bool SseParser::dispatchReady() const
{
    return !eventType.isEmpty() || !dataLines.isEmpty() || eventId >= 0;
}

SseEvent SseParser::takeEvent() const
{
    SseEvent event;
    event.type = eventType.isEmpty() ? QStringLiteral("message") : eventType;
    event.id = eventId;
    event.data = dataLines.join('\n');
    return event;
}

void SseParser::clearEvent()
{
    eventType.clear();
    eventId = -1;
    dataLines.clear();
    eventBytes = 0;
    eventOversized = false;
}
