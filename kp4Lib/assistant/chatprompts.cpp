/*
 * Keeps one plan and one set of questions as variant maps and signals when they are set. Live
 * events and history fill the same two maps, and questions pass through normalizeAskPayload on
 * both ways.
 */
#include "assistant/chatprompts.h"

#include "assistant/askpayload.h"

ChatPrompts::ChatPrompts(QObject* parent)
    : QObject(parent)
{}

void ChatPrompts::setPendingPlan(const QVariantMap& plan)
{
    m_pendingPlan = plan;
    emit pendingPlanChanged();
}

void ChatPrompts::setPendingAsk(const QVariantMap& ask)
{
    m_pendingAsk = ask;
    emit pendingAskChanged();
}

void ChatPrompts::setPlanFromEvent(const QJsonObject& data)
{
    setPendingPlan(data.value(QLatin1String("plan")).toObject().toVariantMap());
}

void ChatPrompts::setAskFromEvent(const QJsonObject& data)
{
    setPendingAsk(normalizeAskPayload(data));
}

void ChatPrompts::clear()
{
    setPendingPlan({});
    setPendingAsk({});
}

void ChatPrompts::restoreFromHistory(const QJsonArray& messages)
{
    // Both maps are assigned directly and announced only at the end, so a slot on the first signal
    // can't read the new plan beside the old questions.
    m_pendingPlan.clear();
    m_pendingAsk.clear();
    // An empty history gives an object without a role, so both maps stay empty, as they do when
    // the last message isn't the assistant's.
    const QJsonObject last = messages.isEmpty() ? QJsonObject() : messages.last().toObject();
    if (last.value(QLatin1String("role")).toString() == QLatin1String("assistant")) {
        const QJsonObject blocks = last.value(QLatin1String("blocks")).toObject();
        if (blocks.contains(QLatin1String("plan")))
            m_pendingPlan = blocks.value(QLatin1String("plan")).toObject().toVariantMap();
        if (blocks.contains(QLatin1String("ask")))
            m_pendingAsk = normalizeAskPayload(blocks.value(QLatin1String("ask")).toObject());
    }
    emit pendingPlanChanged();
    emit pendingAskChanged();
}

QJsonObject ChatPrompts::confirmation(const QVariantList& operations, const QString& comment)
{
    QJsonObject confirmation{
            {QStringLiteral("operations"), QJsonArray::fromVariantList(operations)}};
    // An empty comment leaves the key out of the request.
    if (!comment.isEmpty())
        confirmation.insert(QStringLiteral("comment"), comment);
    return confirmation;
}
