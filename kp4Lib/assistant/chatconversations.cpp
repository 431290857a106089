#include "assistant/chatconversations.h"

#include "api/kpexception.h"
#include "assistant/ailog.h"
#include "assistant/conversationsmodel.h"
#include "assistant/kpllmapi.h"
#include "assistant/serviceanswer.h"

#include <QJsonArray>

ChatConversations::ChatConversations(KPLlmApi* llmApi, QObject* parent)
    : QObject(parent)
    , m_llmApi(llmApi)
    , m_list(new ConversationsModel(this))
{}

void ChatConversations::setCurrentId(const QString& id)
{
    m_currentId = id;
    emit currentIdChanged();
}

void ChatConversations::setContextPressure(bool value)
{
    m_contextPressure = value;
    emit contextPressureChanged();
}

void ChatConversations::refresh()
{
    // A refusal, an answer without its list or no answer keeps the rows shown so far; the
    // flag lets the drawer say so instead of looking like an owner without conversations.
    const quint64 generation = m_generation;
    const auto failed = [this, generation] {
        if (generation == m_generation)
            setLoadFailed(true);
    };
    ServiceAnswer::takeList(
            m_llmApi->listConversations(), this, "conversations",
            [this](const QJsonArray& list, const QJsonObject&) {
                setLoadFailed(false);
                m_list->setFromJson(list);
                emit refreshed();
            },
            failed);
}

void ChatConversations::requestHistory(const QString& conversationId)
{
    const NewestRequest::Ticket ticket = m_historyTicket.begin();
    m_llmApi->loadMessages(conversationId)
            .then(this, [this, conversationId, ticket](const QJsonObject& answer) {
                // Switched meanwhile, or asked again: only the latest answer fills the rows.
                if (!m_historyTicket.isNewest(ticket) || conversationId != m_currentId)
                    return;
                if (ServiceAnswer::status(answer) != 200) {
                    emit errorOccurred(tr("Не удалось загрузить диалог"));
                    return;
                }
                emit historyLoaded(conversationId, answer);
            });
}

void ChatConversations::create(Created created, Refused refused)
{
    m_llmApi->createConversation()
            .then(this,
                  [this, created, refused](const QJsonObject& answer) {
                      if (!ServiceAnswer::succeeded(answer)) {
                          reportCreateRefusal(answer);
                          if (refused)
                              refused();
                          return;
                      }
                      created(answer);
                  })
            // Without an answer the owner would wait for a conversation that never comes.
            .onFailed(this, [this, refused](const KPException& failure) {
                qCCritical(lcAiTransport) << Q_FUNC_INFO << failure.message();
                emit errorOccurred(tr("Не удалось создать диалог"));
                if (refused)
                    refused();
            });
}

void ChatConversations::reportCreateRefusal(const QJsonObject& answer)
{
    if (ServiceAnswer::status(answer) == 409)
        emit errorOccurred(tr("Достигнут лимит диалогов (%1)")
                                   .arg(answer.value(QLatin1String("limit")).toInt()));
    else
        emit errorOccurred(tr("Не удалось создать диалог"));
}

void ChatConversations::continueCurrent(Created created)
{
    if (m_currentId.isEmpty())
        return;
    m_llmApi->continueConversation(m_currentId)
            .then(this, [this, created](const QJsonObject& answer) {
                if (!ServiceAnswer::succeeded(answer)) {
                    emit errorOccurred(tr("Не удалось продолжить диалог"));
                    return;
                }
                created(answer);
            });
}

void ChatConversations::remove(const QString& conversationId)
{
    m_llmApi->deleteConversation(conversationId)
            .then(this,
                  [this, conversationId](const QJsonObject& answer) {
                      if (!ServiceAnswer::succeeded(answer)) {
                          emit errorOccurred(tr("Не удалось удалить диалог"));
                          return;
                      }
                      m_list->removeById(conversationId);
                      if (conversationId != m_currentId)
                          return;
                      setCurrentId(QString());
                      emit shownRemoved();
                  })
            // No answer at all is a refusal too: the row stays and the owner is told.
            .onFailed(this, [this, generation = m_generation](const KPException& failure) {
                qCCritical(lcAiTransport) << Q_FUNC_INFO << failure.message();
                if (generation == m_generation)
                    emit errorOccurred(tr("Не удалось удалить диалог"));
            });
}

QString ChatConversations::adopt(const QJsonObject& conversation)
{
    m_list->prepend(conversation);
    return ServiceAnswer::text(conversation, "id");
}

void ChatConversations::reset()
{
    ++m_generation;
    m_list->setFromJson(QJsonArray());
    setLoadFailed(false);
}

void ChatConversations::setLoadFailed(bool value)
{
    if (m_loadFailed == value)
        return;
    m_loadFailed = value;
    emit loadFailedChanged();
}
