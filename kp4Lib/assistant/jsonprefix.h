#pragma once

#include <QByteArray>
#include <QJsonObject>

// Reading the start of a JSON object whose end was cut off (a body kept only up to a cap).
class JsonPrefix
{
public:
    // The object's own members (not those of objects inside it) whose key and value lie whole
    // in `text`, up to the first that does not or that is no JSON; empty when `text` does not
    // begin an object. Of a key given twice the last whole one counts, as for the whole text.
    static QJsonObject wholeMembers(const QByteArray& text);
    // One JSON value as Qt reads it, undefined when it is not one.
    static QJsonValue valueOf(const QByteArray& value);

private:
    static qsizetype skipSpace(const QByteArray& text, qsizetype at);
    // The position just after the string, array, object or literal that begins at `at`, or -1
    // when it does not end within `text`.
    static qsizetype endOfString(const QByteArray& text, qsizetype at);
    static qsizetype endOfNested(const QByteArray& text, qsizetype at);
    static qsizetype endOfValue(const QByteArray& text, qsizetype at);
};
