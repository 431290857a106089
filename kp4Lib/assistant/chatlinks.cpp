/*
 * Opens links through UrlOpener and reports those it does not open. A generated file takes two
 * steps: the service is asked for its address, and the answer is opened only if its gate ticket
 * still holds.
 */
#include "assistant/chatlinks.h"

#include "assistant/kpllmapi.h"
#include "assistant/serviceanswer.h"
#include "platform/urlopener.h"

#include <QUrl>

ChatLinks::ChatLinks(KPLlmApi* llmApi, QObject* parent)
    : QObject(parent)
    , m_llmApi(llmApi)
    , m_ownGate([this] { return m_generation; })
{}

void ChatLinks::openLink(const QString& url)
{
    if (!UrlOpener::openAnswerLink(QUrl(url)))
        emit errorOccurred(tr("Не удалось открыть ссылку"));
}

void ChatLinks::openGeneratedFile(const QString& fileId)
{
    const AnswerGate::Ticket ticket = m_gate->ask(AnswerGate::Kind::AiFileLink);
    m_llmApi->fileLink(fileId)
            .then(this,
                  [this, ticket](const QJsonObject& answer) {
                      if (!m_gate->holds(ticket))
                          return;
                      // A refusal without an address ends up here as an empty string, so the
                      // status needs no separate check.
                      const QString url = ServiceAnswer::text(answer, "url");
                      if (url.isEmpty())
                          emit errorOccurred(tr("Не удалось получить ссылку на файл"));
                      else if (!UrlOpener::openWebLink(QUrl(url)))
                          emit errorOccurred(tr("Не удалось открыть ссылку на файл"));
                  })
            // No answer is no link either: the tap is answered.
            .onFailed(this, [this, ticket](const KPException& failure) {
                if (m_gate->holds(ticket) && ServiceAnswer::mustTell(failure, Q_FUNC_INFO))
                    emit errorOccurred(tr("Не удалось получить ссылку на файл"));
            });
}

void ChatLinks::reset()
{
    // The new generation ends the account of the part's own gate. The core's gate does not look at
    // this counter, so the pending link is also overtaken explicitly.
    ++m_generation;
    m_gate->overtake(AnswerGate::Kind::AiFileLink);
}
