#pragma once

#include "api/kpexception.h"
#include "fakeownerapi.h"

#include <QFuture>
#include <QJsonDocument>
#include <QTest>

// Spins the event loop until the future is done (pool tasks and GUI continuations both need it).
template<typename T>
bool finishes(const QFuture<T>& future, int timeoutMs = 15000)
{
    return QTest::qWaitFor([&future] { return future.isFinished(); }, timeoutMs);
}

// The message of the error a finished future carries, or an empty text when it succeeded.
template<typename T>
QString failureOf(QFuture<T> future)
{
    try {
        static_cast<void>(future.result());
    } catch (const KPException& e) {
        return e.message();
    }
    return {};
}

inline QJsonObject bodyOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Requests the fake saw for a path, without the token exchanges around them.
inline QList<RecordedRequest> seen(const FakeOwnerApi& fake, const QString& path)
{
    return fake.requestsTo(path);
}

inline QStringList pathsSeen(const FakeOwnerApi& fake)
{
    QStringList paths;
    for (const RecordedRequest& request : fake.requests())
        paths.append(request.path());
    return paths;
}
