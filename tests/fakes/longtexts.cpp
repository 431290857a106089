#include "longtexts.h"

#include <QHash>
#include <QJsonValue>

namespace LongTexts {

namespace {

// How long each text member grows: a first name and a surname are shown together.
const QHash<QString, int>& lengths()
{
    static const QHash<QString, int> lengths{
            {QStringLiteral("name"), kLength},
            {QStringLiteral("short_name"), kLength},
            {QStringLiteral("comment"), kLength},
            {QStringLiteral("deleted_reason"), kLength},
            {QStringLiteral("address"), kLength},
            {QStringLiteral("phone_number"), kLength},
            {QStringLiteral("email"), kLength},
            {QStringLiteral("firstname"), kLength / 2},
            {QStringLiteral("lastname"), kLength / 2 - 1},
    };
    return lengths;
}

QJsonValue stretchedValue(const QJsonValue& value);

QJsonArray stretchedArray(const QJsonArray& array)
{
    QJsonArray out;
    for (const QJsonValue& value : array)
        out.append(stretchedValue(value));
    return out;
}

QJsonObject stretchedObject(const QJsonObject& object)
{
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto length = lengths().constFind(it.key());
        if (length != lengths().constEnd() && it->isString())
            out.insert(it.key(), stretched(it->toString(), *length));
        else
            out.insert(it.key(), stretchedValue(*it));
    }
    return out;
}

QJsonValue stretchedValue(const QJsonValue& value)
{
    if (value.isObject())
        return stretchedObject(value.toObject());
    if (value.isArray())
        return stretchedArray(value.toArray());
    return value;
}

} // namespace

QString stretched(const QString& text, int length)
{
    if (text.trimmed().isEmpty())
        return text;
    // Words of every length, the longest past a narrow cell's width on its own.
    static const QString filler = QStringLiteral(
            " Санкт-Петербургский-Привокзальный комплекс, с очень длинным продолжением, "
            "присланным сервером целиком и без сокращений");
    QString out = text;
    while (out.size() < length)
        out += filler;
    out.truncate(length);
    // Ends in a word, not in a space that a first name and a surname would double.
    if (out.endsWith(QLatin1Char(' ')))
        out.back() = QLatin1Char('.');
    return out;
}

FakeOwnerData of(FakeOwnerData data)
{
    for (QJsonArray* rows :
         {&data.points, &data.shifts, &data.orders, &data.clients, &data.users, &data.warehouses,
          &data.categories, &data.remainings, &data.writeOffs, &data.orderStatuses})
        *rows = stretchedArray(*rows);
    return data;
}

} // namespace LongTexts
