#include "api/asynchttpreply.h"

#include "api/badanswerexception.h"
#include "api/networkexception.h"
#include "api/threadstorage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <atomic>
#include <exception>
#include <functional>

namespace {

std::atomic<int> g_waitingTasks{0};
// Set once the program quits (stopAll).
std::atomic_bool g_stopped{false};

// The local loops of the requests waiting for their answers, for expireWaitingRequests.
QMutex g_waitsLock;
QSet<QEventLoop*> g_waits;

// Counts a loop among the waiting ones while it lives.
class WaitEntry
{
public:
    explicit WaitEntry(QEventLoop* loop)
        : m_loop(loop)
    {
        QMutexLocker locker(&g_waitsLock);
        g_waits.insert(m_loop);
    }
    ~WaitEntry()
    {
        QMutexLocker locker(&g_waitsLock);
        g_waits.remove(m_loop);
    }
    WaitEntry(const WaitEntry&) = delete;
    WaitEntry& operator=(const WaitEntry&) = delete;

private:
    QEventLoop* m_loop;
};

using Issue = std::function<QNetworkReply*(QNetworkAccessManager*)>;

bool onGuiThread()
{
    return QCoreApplication::instance()
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Whatever a server announces or sends, a reply read whole is read no further than the cap; one
// read as it arrives gives each piece to `take`, which keeps what it needs.
class BodyWatch
{
public:
    BodyWatch(QNetworkReply* reply, QEventLoop* loop, const AsyncHttpReply::BodyTaker& take)
        : m_reply(reply)
        , m_loop(loop)
        , m_take(take)
    {
        if (m_take)
            QObject::connect(reply, &QIODevice::readyRead, loop, [this] { drain(); });
        else
            QObject::connect(reply, &QNetworkReply::downloadProgress, loop,
                             [this](qint64 received, qint64 total) { judge(received, total); });
    }

    // What is left once the reply finished.
    void finish()
    {
        if (m_take && !m_failure)
            drain();
    }
    void rethrow() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }
    bool failed() const { return bool(m_failure); }

private:
    void judge(qint64 received, qint64 total)
    {
        if (received <= AsyncHttpReply::maxAnswerBytes && total <= AsyncHttpReply::maxAnswerBytes)
            return;
        m_failure = std::make_exception_ptr(BadAnswerException(BadAnswerException::Kind::TooLarge));
        m_loop->quit();
    }
    void drain()
    {
        if (m_failure)
            return;
        try {
            const QByteArray piece = m_reply->readAll();
            if (!piece.isEmpty())
                m_take(piece);
        } catch (...) {
            m_failure = std::current_exception();
            m_loop->quit();
        }
    }

    QNetworkReply* m_reply;
    QEventLoop* m_loop;
    const AsyncHttpReply::BodyTaker& m_take;
    std::exception_ptr m_failure;
};

QNetworkReply* runBlocking(const Issue& issue, int timeoutMs,
                           const AsyncHttpReply::BodyTaker& take = {})
{
    const bool guiThread = onGuiThread();
    QNetworkAccessManager* manager = ThreadStorage::instance()->qnam();
    QEventLoop loop;
    const WaitEntry waiting(&loop);
    // Looked at once the loop is known to stopAll: a quit either finds it or is seen here.
    if (g_stopped)
        throw NetworkException(QNetworkReply::OperationCanceledError);
    QNetworkReply* reply = issue(manager);
    if (guiThread) {
        // A manager made for the GUI thread is not stored; it goes with the last reply it made.
        QObject::connect(reply, &QObject::destroyed, manager, &QObject::deleteLater);
    }
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    BodyWatch body(reply, &loop, take);
    if (!reply->isFinished()) {
        // A pool thread waiting on a slow server is no thread of the pool's: the requests of
        // every other screen and account start meanwhile, however many pages are on their way.
        PoolWaitGuard parked;
        loop.exec(QEventLoop::AllEvents);
    }
    if (reply->isFinished())
        body.finish();
    if (reply->isFinished() && !body.failed())
        return reply;
    reply->abort();
    reply->deleteLater();
    body.rethrow();
    if (g_stopped)
        throw NetworkException(QNetworkReply::OperationCanceledError);
    throw NetworkException(QNetworkReply::TimeoutError);
}

QFuture<QNetworkReply*> start(Issue issue, int timeoutMs, AsyncHttpReply::BodyTaker take = {})
{
    // A request made on a pool thread is waited for there anyway (the list readers block on
    // each page): running it in place keeps that thread's connection and spares two thread
    // switches per exchange.
    if (AsyncHttpReply::pool()->contains(QThread::currentThread())) {
        try {
            return QtFuture::makeReadyFuture(runBlocking(issue, timeoutMs, take));
        } catch (...) {
            return QtFuture::makeExceptionalFuture<QNetworkReply*>(std::current_exception());
        }
    }
    return QtConcurrent::run(AsyncHttpReply::pool(),
                             [issue = std::move(issue), timeoutMs, take = std::move(take)] {
                                 return runBlocking(issue, timeoutMs, take);
                             });
}

} // namespace

QFuture<QNetworkReply*> AsyncHttpReply::get(const QNetworkRequest& request)
{
    return start([request](QNetworkAccessManager* m) { return m->get(request); }, defaultTimeoutMs);
}

QFuture<QNetworkReply*> AsyncHttpReply::getStreamed(const QNetworkRequest& request, int timeoutMs,
                                                    BodyTaker take)
{
    return start([request](QNetworkAccessManager* m) { return m->get(request); }, timeoutMs,
                 std::move(take));
}

QFuture<QNetworkReply*> AsyncHttpReply::post(const QNetworkRequest& request, const QByteArray& body,
                                             int timeoutMs)
{
    return start([request, body](QNetworkAccessManager* m) { return m->post(request, body); },
                 timeoutMs);
}

QFuture<QNetworkReply*> AsyncHttpReply::sendCustomRequest(const QNetworkRequest& request,
                                                          const QByteArray& verb,
                                                          const QByteArray& body, int timeoutMs)
{
    return start(
            [request, verb, body](QNetworkAccessManager* m) {
                return m->sendCustomRequest(request, verb, body);
            },
            timeoutMs);
}

QFuture<QNetworkReply*> AsyncHttpReply::post(const QNetworkRequest& request,
                                             QHttpMultiPart* multiPart, int timeoutMs)
{
    return start(
            [request, multiPart](QNetworkAccessManager* m) { return m->post(request, multiPart); },
            timeoutMs);
}

QByteArray AsyncHttpReply::readBody(QNetworkReply* reply)
{
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError code = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    reply->deleteLater();
    if (code != QNetworkReply::NoError)
        throw NetworkException(code);
    // Redirects are never followed (they would carry the token elsewhere), so a 3xx ends here
    // like any other status that is not a success.
    const int statusCode = status.toInt();
    if (status.isValid() && (statusCode < 200 || statusCode >= 300))
        throw BadAnswerException(BadAnswerException::Kind::UnexpectedStatus);
    if (statusCode == 204 && body.isEmpty())
        return QByteArrayLiteral("{}");
    return body;
}

QJsonDocument AsyncHttpReply::readDocument(QNetworkReply* reply)
{
    return parseDocument(readBody(reply));
}

QJsonDocument AsyncHttpReply::parseDocument(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw BadAnswerException(BadAnswerException::Kind::NotJson);
    if (!document.isObject() && !document.isArray())
        throw BadAnswerException(BadAnswerException::Kind::WrongShape);
    return document;
}

QJsonObject AsyncHttpReply::readJson(QNetworkReply* reply)
{
    const QJsonDocument document = readDocument(reply);
    if (!document.isObject())
        throw BadAnswerException(BadAnswerException::Kind::WrongShape);
    return document.object();
}

QThreadPool* AsyncHttpReply::pool()
{
    static QThreadPool requests;
    // Its threads end while the application still exists, as the global pool's do, so no
    // network access manager outlives it.
    static const bool endsWithTheApplication = [] {
        qAddPostRoutine([] { requests.waitForDone(); });
        return true;
    }();
    Q_UNUSED(endsWithTheApplication);
    return &requests;
}

bool AsyncHttpReply::idle()
{
    // The parked count is read first: a task that parks after that read still holds its slot,
    // or the request it waits on does.
    return g_waitingTasks == 0 && pool()->activeThreadCount() == 0;
}

int AsyncHttpReply::busyTasks()
{
    return g_waitingTasks + pool()->activeThreadCount();
}

void AsyncHttpReply::stopAll()
{
    g_stopped = true;
    expireWaitingRequests();
}

void AsyncHttpReply::expireWaitingRequests()
{
    QMutexLocker locker(&g_waitsLock);
    // Queued to each loop's own thread; a loop not yet running ends as soon as it starts.
    for (QEventLoop* loop : std::as_const(g_waits))
        QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
}

PoolWaitGuard::PoolWaitGuard()
{
    QThreadPool* pool = AsyncHttpReply::pool();
    if (!pool->contains(QThread::currentThread()))
        return;
    // Counted before the slot goes and uncounted after it is back, so that one of the two
    // always shows the task.
    ++g_waitingTasks;
    pool->releaseThread();
    m_released = true;
}

PoolWaitGuard::~PoolWaitGuard()
{
    if (!m_released)
        return;
    AsyncHttpReply::pool()->reserveThread();
    --g_waitingTasks;
}
