#pragma once

#include <QByteArray>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>

class QHttpMultiPart;
class QNetworkReply;

// A future of one parsed owner-API answer.
using APIFuture = QFuture<QJsonObject>;

// Runs each REST request as a task on the global thread pool with that thread's own network
// access manager, waiting in a local event loop for at most the time limit. The future carries
// the finished reply (its error code unjudged) or a NetworkException(TimeoutError).
class AsyncHttpReply
{
public:
    static constexpr int defaultTimeoutMs = 30000;

    AsyncHttpReply() = delete;

    static QFuture<QNetworkReply*> get(const QNetworkRequest& request);
    static QFuture<QNetworkReply*> post(const QNetworkRequest& request, const QByteArray& body,
                                        int timeoutMs);
    static QFuture<QNetworkReply*> sendCustomRequest(const QNetworkRequest& request,
                                                     const QByteArray& verb, const QByteArray& body,
                                                     int timeoutMs);
    // The multipart object stays the caller's and must outlive the request.
    static QFuture<QNetworkReply*> post(const QNetworkRequest& request, QHttpMultiPart* multiPart,
                                        int timeoutMs);

    // Reads a finished reply the one way every client does: body and error code first, the
    // reply released (deferred), NetworkException on any error, and a body that is not a JSON
    // object read as the empty object.
    static QJsonObject readJson(QNetworkReply* reply);
    // The same reading for the few answers that may be a JSON array.
    static QJsonDocument readDocument(QNetworkReply* reply);
};

// Marks the current pool thread as waiting while it blocks on another future, so the pool may
// start another thread meanwhile; without it, tasks that wait on each other can hold every pool
// thread. A no-op outside the global pool.
class PoolWaitGuard
{
public:
    PoolWaitGuard();
    ~PoolWaitGuard();
    PoolWaitGuard(const PoolWaitGuard&) = delete;
    PoolWaitGuard& operator=(const PoolWaitGuard&) = delete;

    // Tasks blocked under a guard right now. QThreadPool::activeThreadCount() leaves them out,
    // as their slot is given back, so whoever waits for the pool to fall idle counts them too.
    static int waitingTasks();

private:
    bool m_released = false;
};
