#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTest>

// Fixtures of the analytics tests: small owner-API answers written for each case, kept in
// fixtures/ beside this header.
namespace AnalyticsFixtures {

inline QJsonObject load(const QString& name)
{
    const QString path = QStringLiteral(KP4_ANALYTICS_FIXTURES "/%1.json").arg(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s cannot be read", qPrintable(name));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("fixture %s: %s", qPrintable(name), qPrintable(error.errorString()));
    return document.object();
}

inline QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

inline QJsonArray array(const char* json)
{
    return QJsonDocument::fromJson(json).array();
}

// One member of every object of an array, in order.
inline QStringList valuesOf(const QJsonArray& objects, const QString& key)
{
    QStringList values;
    for (const QJsonValue& value : objects)
        values.append(value.toObject().value(key).toVariant().toString());
    return values;
}

// "name=revenue" per entry of a revenue ranking, in order.
inline QStringList entriesOf(const QJsonArray& entries)
{
    QStringList texts;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        texts.append(
                QStringLiteral("%1=%2").arg(entry.value("name").toString(),
                                            QString::number(entry.value("revenue").toInteger())));
    }
    return texts;
}

} // namespace AnalyticsFixtures
