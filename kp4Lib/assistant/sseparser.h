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
// retry field is ignored.
class SseParser
{
public:
    // A peer that never ends a line or an event must not take all the memory: a longer line
    // is dropped, and so is an event whose data grows beyond the second limit.
    static constexpr qsizetype kMaxLineBytes = 8 * 1024 * 1024;
    static constexpr qsizetype kMaxEventBytes = 16 * 1024 * 1024;

    QList<SseEvent> feed(const QByteArray& bytes);
    int takeKeepalives();
    // Forgets a partial line and a half-collected event, so nothing carries over between
    // connections.
    void reset();

private:
    void applyLine(const QByteArray& line);
    bool dispatchReady() const;
    SseEvent takeEvent() const;
    void clearEvent();

    QByteArray buffer;
    QString eventType;
    qint64 eventId = -1;
    QList<QByteArray> dataLines;
    int keepalives = 0;
    // Bytes at the start of `buffer` already known to hold no LF, so a long line arriving in
    // small chunks is scanned once.
    qsizetype scanned = 0;
    bool skippingLine = false;
    qsizetype eventBytes = 0;
    bool eventOversized = false;
};
