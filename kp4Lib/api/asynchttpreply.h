#pragma once

#include <QByteArray>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>

#include <functional>

class QHttpMultiPart;
class QNetworkReply;
class QThreadPool;

// A future of one parsed owner-API answer.
using APIFuture = QFuture<QJsonObject>;

// Runs each REST request as a task on the request pool with that thread's own network
// access manager, waiting in a local event loop for at most the time limit; one asked for on a
// pool thread runs in place and comes back finished. The future carries the finished reply (its
// error code unjudged) or a NetworkException(TimeoutError).
class AsyncHttpReply
{
public:
    static constexpr int defaultTimeoutMs = 30000;
    // No answer is read beyond this size; a larger one fails with BadAnswerException.
    static constexpr qint64 maxAnswerBytes = 16 * 1024 * 1024;

    AsyncHttpReply() = delete;

    static QFuture<QNetworkReply*> get(const QNetworkRequest& request);
    static QFuture<QNetworkReply*> post(const QNetworkRequest& request, const QByteArray& body,
                                        int timeoutMs);
    static QFuture<QNetworkReply*> sendCustomRequest(const QNetworkRequest& request,
                                                     const QByteArray& verb, const QByteArray& body,
                                                     int timeoutMs);
    // The body as it arrives: `take` gets each piece on the request's thread and bounds what it
    // keeps (it throws to stop the reading, which fails with what it threw); the reply comes
    // back with nothing left to read. The cap of a whole answer does not apply.
    using BodyTaker = std::function<void(const QByteArray& piece)>;
    static QFuture<QNetworkReply*> getStreamed(const QNetworkRequest& request, int timeoutMs,
                                               BodyTaker take);
    // The multipart object stays the caller's and must outlive the request.
    static QFuture<QNetworkReply*> post(const QNetworkRequest& request, QHttpMultiPart* multiPart,
                                        int timeoutMs);

    // Reads a finished reply the one way every client does: body and error code first, the
    // reply released (deferred), NetworkException on any network error, BadAnswerException for
    // a status that is not a success (a redirect included), a body that does not parse or one
    // that is not a JSON object. An empty 204 reads as the empty object.
    static QJsonObject readJson(QNetworkReply* reply);
    // The checks of readJson but the parse: the body as it came, "{}" for an empty 204.
    static QByteArray readBody(QNetworkReply* reply);
    // The parse of readDocument: BadAnswerException for a body that is not an object or array.
    static QJsonDocument parseDocument(const QByteArray& body);
    // The same reading for the few answers that may be a JSON array (never a bare value).
    static QJsonDocument readDocument(QNetworkReply* reply);

    // The pool every request task runs on, and every task that waits on one. Not the global
    // pool: Qt's raster painting splits large fills over the global pool and the GUI thread
    // waits for them, so tasks waiting there on the network would hold up drawing.
    static QThreadPool* pool();
    // No request task runs, counting those parked on another future (PoolWaitGuard), which
    // QThreadPool::activeThreadCount() leaves out.
    static bool idle();
    // How many request tasks run, those parked on another future counted.
    static int busyTasks();
    // Every request waiting for its answer stops waiting now, as at the end of its time limit:
    // it fails with NetworkException(TimeoutError). Only for tests, which drive the time limit
    // with it instead of waiting for it.
    static void expireWaitingRequests();
    // The program is quitting: no request goes out for the rest of the run and every one
    // waiting for its answer stops waiting now; each fails with
    // NetworkException(OperationCanceledError).
    static void stopAll();
};

// Marks the current request-pool thread as waiting while it blocks on another future, so the
// pool may start another thread meanwhile; without it, tasks that wait on each other can hold
// every pool thread. A no-op outside the request pool.
class PoolWaitGuard
{
public:
    PoolWaitGuard();
    ~PoolWaitGuard();
    PoolWaitGuard(const PoolWaitGuard&) = delete;
    PoolWaitGuard& operator=(const PoolWaitGuard&) = delete;

private:
    bool m_released = false;
};
