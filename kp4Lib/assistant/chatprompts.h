#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// What the agent waits for in the shown conversation: a plan to confirm or reject and
// questions to answer, from a run's last event or from the history's last answer.
class ChatPrompts : public QObject
{
    Q_OBJECT

public:
    explicit ChatPrompts(QObject* parent);

    QVariantMap pendingPlan() const { return m_pendingPlan; }
    QVariantMap pendingAsk() const { return m_pendingAsk; }
    // Every assignment is announced, an unchanged one too.
    void setPendingPlan(const QVariantMap& plan);
    void setPendingAsk(const QVariantMap& ask);
    // A plan event's payload and an "ask_user" event's payload, as the cards read them.
    void setPlanFromEvent(const QJsonObject& data);
    void setAskFromEvent(const QJsonObject& data);
    void clear();
    // An unanswered plan or question is the last message's, when the assistant wrote it.
    void restoreFromHistory(const QJsonArray& messages);

    // The "confirm" part of the request that carries out a plan.
    static QJsonObject confirmation(const QVariantList& operations, const QString& comment);

signals:
    void pendingPlanChanged();
    void pendingAskChanged();

private:
    QVariantMap m_pendingPlan;
    QVariantMap m_pendingAsk;
};
