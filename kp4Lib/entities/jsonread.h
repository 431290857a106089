#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <initializer_list>

// Strict readers for owner-API JSON: a value of the wrong type reads as the type's default, so
// an entity filled from a partial or malformed object never keeps a stale or half-converted
// value. Numbers are never turned into text and text is never parsed as a number.
namespace JsonRead {

// A whole number within the int range; anything else (text, a fraction, null) gives 0.
int toInt(const QJsonValue& value);
// A whole number within the 64-bit range; anything else gives 0.
qint64 toInt64(const QJsonValue& value);
// A figure the interface reads as an int (a count, an average, an order's total): the whole
// number `toInt64` reads, past the int's ends stopped at that end.
int toIntFigure(const QJsonValue& value);
// Any JSON number within the 64-bit range with its fraction dropped; anything else gives 0.
qint64 toTruncatedInt64(const QJsonValue& value);
// Any JSON number; anything else gives 0.
double toDouble(const QJsonValue& value);
QString toText(const QJsonValue& value);
bool toBool(const QJsonValue& value);
QJsonArray toArray(const QJsonValue& value);
QJsonObject toObject(const QJsonValue& value);
// Follows a path of keys through nested objects; a missing or non-object step reads as empty.
QJsonValue at(const QJsonObject& object, std::initializer_list<const char*> path);
// An owner-API date text ("yyyy-MM-dd hh:mm:ss", local time) as WallClock::fromText reads it,
// the one reader of them all: the wall time's moment (WallClock::moment), the local instant
// held with its offset; a text it refuses (or no text) gives a null value.
QDateTime toDateTime(const QJsonValue& value);

// "deleted_at" read as text and non-empty: the object counts nowhere any more.
bool isDeleted(const QJsonObject& object);

// Owner-API date-time pattern ("2024-03-01 18:05:00").
inline QString dateTimePattern()
{
    return QStringLiteral("yyyy-MM-dd hh:mm:ss");
}

// Rounds to the nearest whole number, halves away from zero: the money rule (wholeKopecks).
double roundHalfAway(double value);

} // namespace JsonRead
