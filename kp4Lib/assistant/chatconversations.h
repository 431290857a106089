#pragma once

#include "api/answergate.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class ConversationsModel;
class KPLlmApi;

// The owner's conversations: the list, which one is shown and its context pressure, its
// history, and creating, continuing and deleting conversations at the service. What showing a
// conversation means for the transcript and the run is the owner's business: this class says
// when a list or a history has come and when the shown conversation went.
class ChatConversations : public QObject
{
    Q_OBJECT

public:
    using Created = std::function<void(const QJsonObject& conversation)>;
    using Refused = std::function<void()>;

    ChatConversations(KPLlmApi* llmApi, QObject* parent);

    // The gate the answers pass from now on (the core's, whose account is the owner-API
    // session); until then the part's own, whose account ends with every reset.
    void setGate(AnswerGate* gate) { m_gate = gate; }

    ConversationsModel* list() const { return m_list; }
    QString currentId() const { return m_currentId; }
    bool loadFailed() const { return m_loadFailed; }
    bool contextPressure() const { return m_contextPressure; }

    // Every assignment is announced, an unchanged one too.
    void setCurrentId(const QString& id);
    void setContextPressure(bool value);

    void refresh();
    void requestHistory(const QString& conversationId);
    // A new conversation goes first in the list. `created` gets it; a refusal or no answer is
    // reported, then `refused` runs.
    void create(Created created, Refused refused = {});
    // The shown conversation goes on in a new one, given to `created` while it is still the
    // one shown; a refusal or no answer is reported.
    void continueCurrent(Created created);
    void remove(const QString& conversationId);
    // Puts a conversation the service has made first in the list; its id.
    QString adopt(const QJsonObject& conversation);
    // Sign-out: the rows go and every answer still on its way is dropped.
    void reset();

signals:
    void currentIdChanged();
    void loadFailedChanged();
    void contextPressureChanged();
    // A refresh brought the list; its rows are in.
    void refreshed();
    // The latest history asked for the conversation still shown.
    void historyLoaded(const QString& conversationId, const QJsonObject& answer);
    // The shown conversation was deleted; no conversation is shown now.
    void shownRemoved();
    void errorOccurred(const QString& message);

private:
    static bool madeConversation(const QJsonObject& answer);
    void reportCreateRefusal(const QJsonObject& answer);
    void setLoadFailed(bool value);

    KPLlmApi* m_llmApi;
    ConversationsModel* m_list;
    QString m_currentId;
    bool m_loadFailed = false;
    bool m_contextPressure = false;
    // Bumped by every reset: the account of the part's own gate.
    quint64 m_generation = 0;
    AnswerGate m_ownGate;
    AnswerGate* m_gate = &m_ownGate;
};
