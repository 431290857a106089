#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class ChatMessagesModel;
class KPLlmApi;

// The owner's ratings of answers: sent to the service and shown on the answer once the service
// has taken them. A rating the service refuses or does not answer is told; one overtaken (a
// newer rating of the same run, another conversation shown, a reset) changes nothing.
class ChatFeedback : public QObject
{
    Q_OBJECT

public:
    ChatFeedback(KPLlmApi* llmApi, ChatMessagesModel* messages, QObject* parent);

    // `value` "up", "down" or empty to withdraw the rating.
    void rate(const QString& runId, const QString& value);
    // The transcript the ratings were asked for is gone: their answers change nothing.
    void overtakeAll();

signals:
    void errorOccurred(const QString& message);

private:
    KPLlmApi* m_llmApi;
    ChatMessagesModel* m_messages;
    // The newest rating asked for of each run; numbers are never reused.
    QHash<QString, quint64> m_newest;
    quint64 m_numbers = 0;
};
