/*
 * Cuts the incoming bytes at LF into lines, folds the lines of an event into pending fields and
 * emits the event when a blank line closes it. An unfinished line and a half-built event are
 * carried in members from one feed() to the next, so chunks must come in order, with reset()
 * between streams. Exceeding a cap sets eventDropped, which holds until the blank line that ends
 * that event.
 */
#include "assistant/sseparser.h"

#include <limits>

namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

SseParser::SseParser(const Limits& limits)
    : limits(limits)
{}

QList<SseEvent> SseParser::feed(const QByteArray& bytes)
{
    QList<SseEvent> events;
    qsizetype from = 0;
    if (skippingLine) {
        const qsizetype lf = bytes.indexOf('\n');
        if (lf < 0)
            return events;
        skippingLine = false;
        // The LF goes with the skipped line; left in, it would read as a blank line and end the
        // event early.
        from = lf + 1;
    }
    buffer.append(bytes.constData() + from, bytes.size() - from);
    if (streamStart && !skipByteOrderMark())
        return events; // too few bytes yet to tell
    qsizetype pos = 0;
    for (;;) {
        // `scanned` matters only for the first search: once a line has been taken, `pos` is past
        // it.
        const qsizetype lf = buffer.indexOf('\n', qMax(pos, scanned));
        if (lf < 0)
            break;
        // Counted with a trailing CR, as the check on the unfinished line below does, so a line is
        // judged alike whether it arrives whole or in pieces.
        const qsizetype length = lf - pos;
        qsizetype end = lf;
        if (end > pos && buffer.at(end - 1) == '\r')
            --end;
        const QByteArray line = buffer.mid(pos, end - pos);
        pos = lf + 1;
        if (length > limits.lineBytes) {
            eventDropped = true;
        } else if (line.isEmpty()) {
            if (dispatchReady() && !eventDropped)
                events.append(takeEvent());
            // Runs for dropped events too, so the next event starts with a clean flag.
            clearEvent();
        } else {
            applyLine(line);
        }
    }
    // Compacting once per chunk keeps a chunk of many short lines linear.
    buffer.remove(0, pos);
    scanned = buffer.size();
    if (buffer.size() > limits.lineBytes) {
        // The same line would be dropped once its LF came; its bytes need not wait for it.
        buffer.clear();
        scanned = 0;
        skippingLine = true;
        eventDropped = true;
    }
    return events;
}

// True once the start of the stream is known, with one leading byte-order mark removed.
bool SseParser::skipByteOrderMark()
{
    // With EF BB alone the answer is still open; "da" settles it at once. An empty buffer also
    // waits.
    if (buffer.size() < kByteOrderMark.size() && kByteOrderMark.startsWith(buffer))
        return false;
    if (buffer.startsWith(kByteOrderMark))
        buffer.remove(0, kByteOrderMark.size());
    streamStart = false;
    return true;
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
    streamStart = true;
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
    // A line without a colon is a field with an empty value. Only one leading space is removed, so
    // "data:  x" keeps the second.
    QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
    if (value.startsWith(' '))
        value.remove(0, 1);

    if (name == "event") {
        if (value.size() > limits.nameBytes)
            eventDropped = true;
        else
            eventType = QString::fromUtf8(value);
    } else if (name == "data") {
        // The extra byte stands for the LF: "ab" and "c" count as 5. Dropped data is counted too,
        // so an event over the cap stays over it.
        eventBytes += value.size() + 1;
        if (eventBytes > limits.eventBytes) {
            eventDropped = true;
            dataLines.clear();
        } else if (!eventDropped) {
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
    // Id 0 is a real id; only negative values count as none.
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
    eventDropped = false;
}
