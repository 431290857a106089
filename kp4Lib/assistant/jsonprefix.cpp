/*
 * Walks a possibly cut-off JSON object byte by byte and collects the members that are complete.
 * The scanning helpers only find where a key or value ends; `valueOf` then lets Qt's parser decide
 * whether the piece is valid JSON. The walk ends at the first doubt and keeps what it has gathered
 * so far.
 */
#include "assistant/jsonprefix.h"

#include <QJsonArray>
#include <QJsonDocument>

QJsonObject JsonPrefix::wholeMembers(const QByteArray& text)
{
    QJsonObject members;
    qsizetype at = skipSpace(text, 0);
    if (at >= text.size() || text.at(at) != '{')
        return members;
    at = skipSpace(text, at + 1);
    while (at < text.size()) {
        const qsizetype keyEnd = endOfString(text, at);
        if (keyEnd < 0)
            break;
        // Parsed with its quotes on, so escapes in the key are decoded as Qt would do it.
        const QJsonValue key = valueOf(text.mid(at, keyEnd - at));
        const qsizetype colon = skipSpace(text, keyEnd);
        if (!key.isString() || colon >= text.size() || text.at(colon) != ':')
            break;
        const qsizetype valueAt = skipSpace(text, colon + 1);
        const qsizetype valueEnd = endOfValue(text, valueAt);
        // In `{"a":1,"b":12` the comma ends the 1, but nothing ends the 12, so the result holds
        // just `a`.
        if (valueEnd < 0)
            break;
        const QJsonValue value = valueOf(text.mid(valueAt, valueEnd - valueAt));
        if (value.isUndefined())
            break;
        members.insert(key.toString(), value);
        at = skipSpace(text, valueEnd);
        if (at >= text.size() || text.at(at) != ',')
            break;
        at = skipSpace(text, at + 1);
    }
    return members;
}

qsizetype JsonPrefix::skipSpace(const QByteArray& text, qsizetype at)
{
    while (at < text.size()
           && (text.at(at) == ' ' || text.at(at) == '\t' || text.at(at) == '\n'
               || text.at(at) == '\r'))
        ++at;
    return at;
}

qsizetype JsonPrefix::endOfString(const QByteArray& text, qsizetype at)
{
    if (at >= text.size() || text.at(at) != '"')
        return -1;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        // Steps over the escaped character too, so that `\"` does not end the string.
        if (text.at(i) == '\\')
            ++i;
        else if (text.at(i) == '"')
            return i + 1;
    }
    return -1;
}

qsizetype JsonPrefix::endOfNested(const QByteArray& text, qsizetype at)
{
    int depth = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"') {
            // Strings are skipped whole, as a bracket inside one must not change the depth.
            i = endOfString(text, i);
            if (i < 0)
                return -1;
            --i; // the loop steps past the closing quote
        } else if (c == '{' || c == '[') {
            // Both bracket kinds share one depth. A mismatch such as `[1}` passes here and is
            // refused later by `valueOf`.
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

qsizetype JsonPrefix::endOfValue(const QByteArray& text, qsizetype at)
{
    if (at >= text.size())
        return -1;
    const char first = text.at(at);
    if (first == '"')
        return endOfString(text, at);
    if (first == '{' || first == '[')
        return endOfNested(text, at);
    // A number or a literal ends only where something follows it: "12" may be the start of "123".
    for (qsizetype i = at; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
            return i;
    }
    return -1;
}

QJsonValue JsonPrefix::valueOf(const QByteArray& value)
{
    QJsonParseError error;
    // Wrapped in an array so that a bare number, string or literal parses as a document. The size
    // check refuses text such as `1,2`, which would give two elements.
    const QJsonDocument document = QJsonDocument::fromJson('[' + value + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().first();
}
