/*
 * Turns the JSON in which an agent asks its clarifying questions into uniform variant maps.
 * normalizeAskPayload brings both accepted shapes to one array, drops entries without a question
 * text and fills gaps in the rest through stringOr and normalizedOptions. Malformed parts are
 * skipped or defaulted rather than reported, so an empty result is the caller's one sign that
 * nothing could be asked.
 */
#include "assistant/askpayload.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QVariantList>

namespace {

// An option may be a bare string, which becomes a label with an empty description, or an object
// with both fields.
QVariantList normalizedOptions(const QJsonArray& options)
{
    QVariantList result;
    for (const QJsonValue& option : options) {
        QString label;
        QString description;
        if (option.isString()) {
            label = option.toString();
        } else {
            // Anything but an object converts to an empty one here, so a number or null ends up
            // without a label and is dropped below.
            const QJsonObject object = option.toObject();
            label = object.value(QLatin1String("label")).toString();
            description = object.value(QLatin1String("description")).toString();
        }
        if (label.isEmpty())
            continue;
        result.append(QVariantMap{{QStringLiteral("label"), label},
                                  {QStringLiteral("description"), description}});
    }
    return result;
}

// Only a missing or non-string value gets the default; an empty string is kept as sent.
QString stringOr(const QJsonObject& object, QLatin1String key, const QString& fallback)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

} // namespace

QVariantMap normalizeAskPayload(const QJsonObject& payload)
{
    const QJsonValue questionsValue = payload.value(QLatin1String("questions"));
    // Without a "questions" array the payload itself is taken as the only question, so one loop
    // serves both shapes.
    const QJsonArray questions =
            questionsValue.isArray() ? questionsValue.toArray() : QJsonArray{payload};

    QVariantList kept;
    for (const QJsonValue& element : questions) {
        const QJsonObject question = element.toObject();
        const QString text = question.value(QLatin1String("question")).toString();
        if (text.isEmpty())
            continue;
        // Counts kept questions, not received ones: if the second of three has no text, the third
        // gets the defaults "q2" and number 2, leaving no gap.
        const QString number = QString::number(kept.size() + 1);
        kept.append(QVariantMap{
                {QStringLiteral("id"),
                 stringOr(question, QLatin1String("id"), QStringLiteral("q") + number)},
                {QStringLiteral("header"),
                 stringOr(
                         question, QLatin1String("header"),
                         QCoreApplication::translate("AiChatController", "Вопрос %1").arg(number))},
                {QStringLiteral("question"), text},
                {QStringLiteral("options"),
                 normalizedOptions(question.value(QLatin1String("options")).toArray())},
                {QStringLiteral("multiSelect"),
                 question.value(QLatin1String("multiSelect")).toBool()},
        });
    }
    if (kept.isEmpty())
        return {};
    return {{QStringLiteral("questions"), kept}};
}
