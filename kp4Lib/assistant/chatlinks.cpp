#include "assistant/chatlinks.h"

#include "assistant/kpllmapi.h"
#include "assistant/serviceanswer.h"
#include "platform/urlopener.h"

#include <QUrl>

ChatLinks::ChatLinks(KPLlmApi* llmApi, QObject* parent)
    : QObject(parent)
    , m_llmApi(llmApi)
{}

void ChatLinks::openLink(const QString& url)
{
    if (!UrlOpener::openWebLink(QUrl(url)))
        emit errorOccurred(tr("Не удалось открыть ссылку"));
}

void ChatLinks::openGeneratedFile(const QString& fileId)
{
    m_llmApi->fileLink(fileId).then(this, [this](const QJsonObject& answer) {
        const QString url = ServiceAnswer::text(answer, "url");
        if (url.isEmpty())
            emit errorOccurred(tr("Не удалось получить ссылку на файл"));
        else if (!UrlOpener::openWebLink(QUrl(url)))
            emit errorOccurred(tr("Не удалось открыть ссылку на файл"));
    });
}
