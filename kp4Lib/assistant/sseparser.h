#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// One event of the AI service's run stream.
struct SseEvent
{
    QString type;    // "message" when the event named none
    qint64 id = -1;  // -1: the event carried no usable id
    QByteArray data; // the data lines joined by LF, undecoded
};

Q_DECLARE_METATYPE(SseEvent)

// Turns the bytes of a text/event-stream body, in whatever chunks they arrive, into whole
// events in stream order, and counts the comment lines the service sends as keepalives.
// Unlike the browser's EventSource the id belongs to one event only (the stream client keeps
// its own highest id), an event with a type or an id but no data is still dispatched, and the
// retry field is ignored. One byte-order mark at the start of the stream is skipped.
//
// A peer that never ends a line or an event must not take all the memory: a line longer than
// the line cap, an event name longer than the name cap and data beyond the event cap are not
// kept, and the event they belong to is dropped whole (an event missing a part could read as
// a different one). The caps hold per line as the bytes arrive, so the events do not depend
// on how the stream is chunked.
class SseParser
{
public:
    struct Limits
    {
        qsizetype lineBytes = 8 * 1024 * 1024;   // a line's bytes before its LF
        qsizetype nameBytes = 256;               // an "event" value
        qsizetype eventBytes = 16 * 1024 * 1024; // one event's data lines, with their LFs
    };

    SseParser() = default;
    explicit SseParser(const Limits& limits);

    QList<SseEvent> feed(const QByteArray& bytes);
    int takeKeepalives();
    // Forgets a partial line and a half-collected event, so nothing carries over between
    // connections; the next bytes start a new stream.
    void reset();

private:
    bool skipByteOrderMark();
    void applyLine(const QByteArray& line);
    bool dispatchReady() const;
    SseEvent takeEvent() const;
    void clearEvent();

    Limits limits;
    QByteArray buffer;
    QString eventType;
    qint64 eventId = -1;
    QList<QByteArray> dataLines;
    int keepalives = 0;
    // Bytes at the start of `buffer` already known to hold no LF, so a long line arriving in
    // small chunks is scanned once.
    qsizetype scanned = 0;
    // The line being received is over the cap: its bytes are dropped up to its LF.
    bool skippingLine = false;
    qsizetype eventBytes = 0;
    // A part of the event being collected was dropped: the event is not dispatched.
    bool eventDropped = false;
    bool streamStart = true;
};
