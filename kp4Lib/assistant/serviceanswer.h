#pragma once

#include "api/kpexception.h"
#include "assistant/ailog.h"
#include "assistant/llmsessionexception.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// Reading the assistant's REST answers: the body's object with the HTTP status in "_status".
namespace ServiceAnswer {

inline int status(const QJsonObject& answer)
{
    return answer.value(QLatin1String("_status")).toInt();
}

inline bool succeeded(const QJsonObject& answer)
{
    const int code = status(answer);
    return code >= 200 && code <= 299;
}

inline QString text(const QJsonObject& data, const char* key)
{
    return data.value(QLatin1String(key)).toString();
}

// A request that got no answer: logged, and whether the owner still has to be told (a session
// that could not be set up has been told by the client already).
inline bool mustTell(const KPException& failure, const char* where)
{
    qCWarning(lcAiTransport) << where << "no answer:" << failure.message();
    return dynamic_cast<const LlmSessionException*>(&failure) == nullptr;
}

// Takes a list answer on `context`'s thread: `apply` gets the answer once it holds the list
// under `key`; a refusal, an answer without that list or no answer at all runs `failed`.
inline void takeList(QFuture<QJsonObject> answer, QObject* context, const char* key,
                     std::function<void(const QJsonArray&, const QJsonObject&)> apply,
                     std::function<void()> failed)
{
    answer.then(context, [key, apply, failed](const QJsonObject& answer) {
              const QJsonValue list = answer.value(QLatin1String(key));
              if (status(answer) != 200 || !list.isArray()) {
                  failed();
                  return;
              }
              apply(list.toArray(), answer);
          }).onFailed(context, [failed](const KPException& failure) {
        qCCritical(lcAiTransport) << Q_FUNC_INFO << failure.message();
        failed();
    });
}

} // namespace ServiceAnswer
