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
    , m_ownGate([this] { return m_generation; })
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
    const AnswerGate::Ticket ticket = m_gate->ask(AnswerGate::Kind::AiConversations);
    ServiceAnswer::takeList(
            m_llmApi->listConversations(), this, "conversations",
            [this, ticket](const QJsonArray& list, const QJsonObject&) {
                if (!m_gate->holds(ticket))
                    return;
                setLoadFailed(false);
                m_list->setFromJson(list);
                emit refreshed();
            },
            [this, ticket] {
                if (m_gate->holds(ticket))
                    setLoadFailed(true);
            });
}

void ChatConversations::requestHistory(const QString& conversationId)
{
    const AnswerGate::Ticket ticket = m_gate->ask(AnswerGate::Kind::AiHistory);
    // Switched meanwhile, or asked again: only the latest history of the conversation shown
    // fills the rows or tells its failure.
    const auto current = [this, conversationId, ticket] {
        return m_gate->holds(ticket) && conversationId == m_currentId;
    };
    m_llmApi->loadMessages(conversationId)
            .then(this,
                  [this, conversationId, current](const QJsonObject& answer) {
                      if (!current())
                          return;
                      // An answer without its messages is no history: an empty transcript
                      // would pass for a conversation without messages.
                      if (ServiceAnswer::status(answer) != 200
                          || !answer.value(QLatin1String("messages")).isArray()) {
                          emit errorOccurred(tr("Не удалось загрузить диалог"));
                          return;
                      }
                      emit historyLoaded(conversationId, answer);
                  })
            .onFailed(this, [this, current](const KPException& failure) {
                if (current() && ServiceAnswer::mustTell(failure, Q_FUNC_INFO))
                    emit errorOccurred(tr("Не удалось загрузить диалог"));
            });
}

void ChatConversations::create(Created created, Refused refused)
{
    const AnswerGate::Ticket ticket = m_gate->ask(AnswerGate::Kind::AiConversationCreate);
    // Overtaken by a newer one, the creation is refused without a word; for a gone account
    // nothing comes.
    const auto refuse = [refused] {
        if (refused)
            refused();
    };
    m_llmApi->createConversation()
            .then(this,
                  [this, created, refuse, ticket](const QJsonObject& answer) {
                      m_gate->pass(
                              ticket,
                              [&] {
                                  if (!madeConversation(answer)) {
                                      reportCreateRefusal(answer);
                                      refuse();
                                      return;
                                  }
                                  created(answer);
                              },
                              refuse);
                  })
            // Without an answer the owner would wait for a conversation that never comes.
            .onFailed(this, [this, refuse, ticket](const KPException& failure) {
                m_gate->pass(
                        ticket,
                        [&] {
                            if (ServiceAnswer::mustTell(failure, Q_FUNC_INFO))
                                emit errorOccurred(tr("Не удалось создать диалог"));
                            refuse();
                        },
                        refuse);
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
    const AnswerGate::Ticket ticket = m_gate->ask(AnswerGate::Kind::AiConversationCreate);
    // Another conversation shown meanwhile is the owner's newer choice: the continuation is
    // not shown over it.
    const auto current = [this, ticket, continued = m_currentId] {
        return m_gate->holds(ticket) && continued == m_currentId;
    };
    m_llmApi->continueConversation(m_currentId)
            .then(this,
                  [this, created, current](const QJsonObject& answer) {
                      if (!current())
                          return;
                      if (!madeConversation(answer)) {
                          emit errorOccurred(tr("Не удалось продолжить диалог"));
                          return;
                      }
                      created(answer);
                  })
            .onFailed(this, [this, current](const KPException& failure) {
                if (current() && ServiceAnswer::mustTell(failure, Q_FUNC_INFO))
                    emit errorOccurred(tr("Не удалось продолжить диалог"));
            });
}

// A conversation the service made: a success that names it.
bool ChatConversations::madeConversation(const QJsonObject& answer)
{
    return ServiceAnswer::succeeded(answer) && !ServiceAnswer::text(answer, "id").isEmpty();
}

void ChatConversations::remove(const QString& conversationId)
{
    const AnswerGate::Ticket ticket =
            m_gate->ask(AnswerGate::Kind::AiConversationRemove, conversationId);
    m_llmApi->deleteConversation(conversationId)
            .then(this,
                  [this, conversationId, ticket](const QJsonObject& answer) {
                      if (!m_gate->holds(ticket))
                          return;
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
            .onFailed(this, [this, ticket](const KPException& failure) {
                if (m_gate->holds(ticket) && ServiceAnswer::mustTell(failure, Q_FUNC_INFO))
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
    // Under the core's gate the account may stay (the assistant set up anew): nothing asked
    // before still applies.
    for (const AnswerGate::Kind kind :
         {AnswerGate::Kind::AiConversations, AnswerGate::Kind::AiHistory,
          AnswerGate::Kind::AiConversationCreate})
        m_gate->overtake(kind);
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
