#pragma once

#include "api/answergate.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

class KPLlmApi;
class ReportsModel;

// The agent's reports: the list with its unread count, the one report open, and marking it
// read when it is opened.
class ChatReports : public QObject
{
    Q_OBJECT

public:
    ChatReports(KPLlmApi* llmApi, QObject* parent);

    // The gate the answers pass from now on (the core's, whose account is the owner-API
    // session); until then the part's own, whose account ends with every reset.
    void setGate(AnswerGate* gate) { m_gate = gate; }

    ReportsModel* list() const { return m_list; }
    int unread() const { return m_unread; }
    bool loading() const { return m_loading; }
    QVariantMap opened() const { return m_opened; }
    bool loadFailed() const { return m_loadFailed; }

    void load();
    void open(const QString& reportId);
    void close();
    // Sign-out: the rows go and every answer still on its way is dropped.
    void reset();

signals:
    void unreadChanged();
    void loadingChanged();
    void openedChanged();
    void loadFailedChanged();
    void errorOccurred(const QString& message);

private:
    void applyOpened(const QString& reportId, const QJsonObject& answer);
    void failOpen(const AnswerGate::Ticket& ticket, bool tell);
    void setUnread(int value);
    void setLoading(bool value);
    void setOpened(const QVariantMap& report);
    void setLoadFailed(bool value);

    KPLlmApi* m_llmApi;
    ReportsModel* m_list;
    int m_unread = 0;
    bool m_loading = false;
    QVariantMap m_opened;
    bool m_loadFailed = false;
    // Bumped by every reset: the account of the part's own gate.
    quint64 m_generation = 0;
    AnswerGate m_ownGate;
    AnswerGate* m_gate = &m_ownGate;
};
