#pragma once

#include <QObject>
#include <QString>

class KPLlmApi;

// Opens what answers point to: links inside answers and their sources, and the web address
// the service gives for a generated file. Only http and https are opened.
class ChatLinks : public QObject
{
    Q_OBJECT

public:
    ChatLinks(KPLlmApi* llmApi, QObject* parent);

    void openLink(const QString& url);
    void openGeneratedFile(const QString& fileId);

signals:
    void errorOccurred(const QString& message);

private:
    KPLlmApi* m_llmApi;
};
