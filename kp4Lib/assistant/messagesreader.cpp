/*
 * Splits a JSON object into its members byte by byte, so the body may be cut anywhere. `take`
 * feeds `takeByte`, whose `m_place` tells what may come next; within the value of "messages",
 * `takeMessage` does the same with `m_inArray`. Both gather bytes with `Value::take`, which finds
 * where a value ends and leaves its syntax to `JsonPrefix`. Messages are parsed one by one into
 * `m_messages`, while other members stay text in `m_others` until `answer` joins the two.
 */
#include "assistant/messagesreader.h"

#include "assistant/chatmessagesmodel.h"
#include "assistant/jsonprefix.h"

#include <QJsonValue>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// Counts brackets outside strings, without comparing their kinds. In `12,` the comma ends the
// number and is not taken; in `{"a":"}"}` the first closing brace is string text and the last one
// brings the depth back to 0.
bool MessagesReader::Value::take(char c, bool* consumed)
{
    *consumed = true;
    if (!started) {
        if (isSpace(c))
            return false;
        started = true;
    }
    if (inString) {
        bytes += c;
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (c == '"')
            inString = false;
        return !inString && depth == 0;
    }
    switch (c) {
    case '"':
        inString = true;
        break;
    case '{':
    case '[':
        ++depth;
        break;
    case '}':
    case ']':
        if (depth == 0) {
            *consumed = false;
            return true;
        }
        bytes += c;
        return --depth == 0;
    case ',':
        if (depth == 0) {
            *consumed = false;
            return true;
        }
        break;
    default:
        if (isSpace(c) && depth == 0)
            return true;
        break;
    }
    bytes += c;
    return false;
}

void MessagesReader::take(const QByteArray& piece)
{
    const char* at = piece.constData();
    const char* const end = at + piece.size();
    while (at < end && m_place != Place::Failed) {
        // The text of a string is taken a run at a time: most of an answer is.
        if (m_place == Place::Value && m_value.inString && !m_value.escaped) {
            // After a backslash the next byte goes through `Value::take` instead, so an escaped
            // quote does not end the string.
            const char* run = at;
            while (run < end && *run != '"' && *run != '\\')
                ++run;
            m_value.bytes.append(at, run - at);
            at = run;
            if (at == end)
                break;
        }
        takeByte(*at++);
        // The cap follows the place: 16 MiB for a value within "messages", 64 KiB for another
        // member's value and for a key.
        if (m_value.bytes.size() > (m_inMessages ? kMessageBytes : kOtherBytes)
            || m_key.bytes.size() > kOtherBytes) {
            m_overCap = true;
            fail();
        }
    }
    hold();
}

void MessagesReader::hold()
{
    m_largestHeld =
            qMax(m_largestHeld, m_value.bytes.size() + m_key.bytes.size() + m_others.size());
}

void MessagesReader::takeByte(char c)
{
    bool consumed = true;
    switch (m_place) {
    case Place::Start:
        if (c == '{')
            m_place = Place::Key;
        else if (!isSpace(c))
            fail();
        return;
    case Place::Key:
        if (!m_key.started && isSpace(c))
            return;
        // `{}` is accepted, but a brace after a comma is not: in `{"a":1,}` a member was already
        // read.
        if (!m_key.started && c == '}' && m_others.isEmpty() && !m_messagesSeen) {
            m_place = Place::End;
            return;
        }
        if (!m_key.started && c != '"')
            return fail();
        if (m_key.take(c, &consumed))
            m_place = Place::Colon;
        return;
    case Place::Colon:
        if (c == ':') {
            m_place = Place::Value;
            if (JsonPrefix::valueOf(m_key.bytes).toString() == QLatin1String("messages")) {
                if (m_messagesSeen)
                    return fail();
                m_messagesSeen = true;
                m_inMessages = true;
            }
        } else if (!isSpace(c)) {
            fail();
        }
        return;
    case Place::Value:
        if (m_inMessages)
            return takeMessage(c);
        if (m_value.take(c, &consumed))
            valueEnded();
        // The character that ended a scalar is read again in the new place: in `{"a":1}` the brace
        // ends the number, then the object.
        if (!consumed)
            takeByte(c);
        return;
    case Place::Comma:
        if (c == ',')
            m_place = Place::Key;
        else if (c == '}')
            m_place = Place::End;
        else if (!isSpace(c))
            fail();
        return;
    case Place::End:
        if (!isSpace(c))
            fail();
        return;
    case Place::Failed:
        return;
    }
}

// Within the value of "messages": an array is read an element at a time, anything else is kept
// as another member is.
void MessagesReader::takeMessage(char c)
{
    bool consumed = true;
    switch (m_inArray) {
    case InArray::Open:
        if (isSpace(c))
            return;
        if (c == '[') {
            m_inArray = InArray::First;
            return;
        }
        // `m_place` is still Value, so the character now begins an ordinary member, under the
        // smaller cap.
        m_inMessages = false;
        return takeByte(c);
    case InArray::First:
    case InArray::Next:
        if (isSpace(c))
            return;
        if (c == ']' && m_inArray == InArray::First)
            return arrayEnded();
        if (c == ']' || c == ',')
            return fail();
        m_inArray = InArray::Element;
        m_value.take(c, &consumed);
        return;
    case InArray::Element:
        if (!m_value.take(c, &consumed))
            return;
        keepMessage();
        m_inArray = InArray::After;
        if (!consumed)
            takeMessage(c);
        return;
    case InArray::After:
        if (c == ',')
            m_inArray = InArray::Next;
        else if (c == ']')
            arrayEnded();
        else if (!isSpace(c))
            fail();
        return;
    }
}

// The key is dropped rather than moved to `m_others`, so `answer` finds no "messages" there and
// inserts the array.
void MessagesReader::arrayEnded()
{
    m_inMessages = false;
    m_key.clear();
    m_place = Place::Comma;
}

void MessagesReader::valueEnded()
{
    if (!m_others.isEmpty())
        m_others += ',';
    m_others += m_key.bytes + ':' + m_value.bytes;
    m_key.clear();
    m_value.clear();
    // Members that each fit may still exceed the cap together.
    m_overCap = m_others.size() > kOtherBytes;
    m_place = m_overCap ? Place::Failed : Place::Comma;
}

void MessagesReader::keepMessage()
{
    // Measured before the bytes are cleared: a message that ends within a piece is gone by the
    // time `take` measures.
    hold();
    QJsonValue message = JsonPrefix::valueOf(m_value.bytes);
    m_value.clear();
    if (message.isUndefined())
        return fail();
    // An answer is shown up to the transcript's cap: one character more tells it was longer.
    constexpr qsizetype kept = ChatMessagesModel::kMaxAnswerLength + 1;
    // A message that is no object gives an empty one here, so it has no content to cut and is kept
    // unchanged.
    QJsonObject object = message.toObject();
    const QString content = object.value(QLatin1String("content")).toString();
    if (object.value(QLatin1String("role")).toString() == QLatin1String("assistant")
        && content.size() > kept) {
        object.insert(QLatin1String("content"), content.first(kept));
        message = object;
    }
    m_messages.append(message);
}

QJsonObject MessagesReader::answer() const
{
    // A body that stops early, such as `{"a":1`, has not reached End.
    if (m_place != Place::End)
        return {};
    QJsonObject object;
    if (!m_others.isEmpty()) {
        const QJsonValue others = JsonPrefix::valueOf('{' + m_others + '}');
        if (!others.isObject())
            return {};
        object = others.toObject();
    }
    // A "messages" that was no array is already among the others and stays as it came.
    if (m_messagesSeen && !object.contains(QLatin1String("messages")))
        object.insert(QLatin1String("messages"), m_messages);
    return object;
}
