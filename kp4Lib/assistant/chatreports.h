#pragma once

#include "api/newestrequest.h"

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

    ReportsModel* list() const { return m_list; }
    int unread() const { return m_unread; }
    bool loading() const { return m_loading; }
    QVariantMap opened() const { return m_opened; }
    bool loadFailed() const { return m_loadFailed; }

    void load();
    void open(const QString& reportId);
    void close();
    // Sign-out: the rows go and an answer still on its way for the previous account is dropped.
    void reset();

signals:
    void unreadChanged();
    void loadingChanged();
    void openedChanged();
    void loadFailedChanged();
    void errorOccurred(const QString& message);

private:
    void applyOpened(const QString& reportId, const QJsonObject& answer);
    void failOpen(NewestRequest::Ticket ticket);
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
    // Bumped by every open and close of a report: an answer for a report no longer open is
    // dropped.
    NewestRequest m_ticket;
    // Bumped by every reset: a list refused for the previous account raises no flag.
    quint64 m_generation = 0;
};
