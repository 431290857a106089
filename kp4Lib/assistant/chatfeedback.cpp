/*
 * Sends a rating of a run to the service and writes it into the transcript model only after a
 * successful answer. Each request takes a fresh number, and its answer or failure counts only
 * while that number is still the newest for the run.
 */
#include "assistant/chatfeedback.h"

#include "api/kpexception.h"
#include "assistant/chatmessagesmodel.h"
#include "assistant/kpllmapi.h"
#include "assistant/serviceanswer.h"

ChatFeedback::ChatFeedback(KPLlmApi* llmApi, ChatMessagesModel* messages, QObject* parent)
    : QObject(parent)
    , m_llmApi(llmApi)
    , m_messages(messages)
{}

void ChatFeedback::rate(const QString& runId, const QString& value)
{
    const quint64 number = ++m_numbers;
    m_newest.insert(runId, number);
    const auto current = [this, runId, number] {
        // Rating a run "up" (1) and then "down" (2) leaves 2 stored, so the late answer to 1 is
        // ignored.
        return m_newest.value(runId) == number;
    };
    m_llmApi->sendFeedback(runId, value)
            .then(this,
                  [this, runId, value, current](const QJsonObject& answer) {
                      if (!current())
                          return;
                      if (!ServiceAnswer::succeeded(answer)) {
                          emit errorOccurred(tr("Не удалось сохранить оценку"));
                          return;
                      }
                      m_messages->setFeedbackForRun(runId, value);
                  })
            .onFailed(this, [this, current](const KPException& failure) {
                if (current() && ServiceAnswer::mustTell(failure, Q_FUNC_INFO))
                    emit errorOccurred(tr("Не удалось сохранить оценку"));
            });
}

void ChatFeedback::overtakeAll()
{
    // A missing run reads as 0, which no request has, since numbering starts at 1. The counter
    // itself must keep running, or an old answer could match a new rating.
    m_newest.clear();
}
