#pragma once

#include "api/answergate.h"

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

    // The gate the file links' answers pass (the core's); until then the part's own, whose
    // account ends with every reset.
    void setGate(AnswerGate* gate) { m_gate = gate; }

    void openLink(const QString& url);
    // Only the newest file asked for opens, and none asked for a previous account.
    void openGeneratedFile(const QString& fileId);
    void reset();

signals:
    void errorOccurred(const QString& message);

private:
    KPLlmApi* m_llmApi;
    quint64 m_generation = 0;
    AnswerGate m_ownGate;
    AnswerGate* m_gate = &m_ownGate;
};
