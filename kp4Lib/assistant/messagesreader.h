#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

// The answer of a conversation's history read as it arrives: the object's "messages" are taken
// one at a time as each arrives whole, so what is held is what is kept (the messages read and
// the one arriving), whatever the reply's length. A message longer than `kMessageBytes` fails
// the answer, and so does more than `kOtherBytes` of the object's other members; an answer's
// text is kept up to one character past what the transcript shows of it. The reader keeps no
// state but its own: it runs on the request's thread and its answer goes to the caller.
class MessagesReader
{
public:
    // One message at most as long as a whole reply may be.
    static constexpr qsizetype kMessageBytes = 16 * 1024 * 1024;
    static constexpr qsizetype kOtherBytes = 64 * 1024;

    // The next bytes of the body, in any pieces.
    void take(const QByteArray& piece);
    // The body is complete: the object it holds, "messages" an array of the messages read; an
    // empty object for a body that is no JSON object or holds a member beyond its cap (as a
    // reply read whole that does not parse).
    QJsonObject answer() const;

    // A member went beyond its cap: nothing more is read.
    bool overCap() const { return m_overCap; }
    // The most bytes of the body held at once: the message arriving and the other members.
    qsizetype largestHeld() const { return m_largestHeld; }

private:
    enum class Place { Start, Key, Colon, Value, Comma, End, Failed };
    // Reads one JSON value of any kind from its bytes as they come.
    struct Value
    {
        QByteArray bytes;
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        bool started = false;
        // Takes `c`; true once the value is complete. A scalar ends at the first character after
        // it, which `*consumed` then says was not taken.
        bool take(char c, bool* consumed);
        void clear() { *this = Value(); }
    };

    void takeByte(char c);
    void takeMessage(char c);
    void valueEnded();
    void arrayEnded();
    void keepMessage();
    void fail() { m_place = Place::Failed; }
    void hold();

    Place m_place = Place::Start;
    // The member being read: its key, and whether its value is the array of messages.
    Value m_key;
    Value m_value;
    bool m_inMessages = false;
    bool m_messagesSeen = false;
    // Within the value of "messages": before its "[", after it, after a ",", inside an element,
    // after an element.
    enum class InArray { Open, First, Next, Element, After };
    InArray m_inArray = InArray::Open;
    QJsonArray m_messages;
    // The other members, as the text of an object without its braces.
    QByteArray m_others;
    qsizetype m_largestHeld = 0;
    bool m_overCap = false;
};
