#include "api/ikpapi.h"

#include "api/accountdomain.h"
#include "api/badanswerexception.h"
#include "api/networkexception.h"
#include "kp4config.h"
#include "platform/pushtokenprovider.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QPromise>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThreadPool>
#include <QtConcurrent>

#include <cmath>
#include <deque>
#include <limits>

Q_LOGGING_CATEGORY(lcApi, "kp4.api")

namespace {

// A token the server says lives longer than this is taken to live this long: the expiry is
// worked out in whole seconds and must stay far from the 64-bit end.
constexpr qint64 kMaxTokenLifetimeSecs = 366LL * 24 * 60 * 60;

QJsonObject listPageOf(const QJsonObject& answer, const QString& payloadKey)
{
    if (payloadKey.isEmpty())
        return answer;
    const QJsonValue inner = answer.value(payloadKey);
    if (!inner.isUndefined() && !inner.isObject())
        throw BadAnswerException(BadAnswerException::Kind::WrongShape);
    return inner.toObject();
}

QJsonArray itemsOf(const QJsonObject& page, qsizetype maxRows = -1)
{
    const QJsonValue items = page.value(QLatin1String("items"));
    if (items.isUndefined())
        return {};
    if (!items.isArray())
        throw BadAnswerException(BadAnswerException::Kind::WrongShape);
    const QJsonArray rows = items.toArray();
    if (maxRows >= 0 && rows.size() > maxRows)
        throw BadAnswerException(BadAnswerException::Kind::TooLarge);
    // Every list's rows are objects: a row of another type is a bad answer, never a blank row.
    for (const QJsonValue row : rows) {
        if (!row.isObject())
            throw BadAnswerException(BadAnswerException::Kind::WrongShape);
    }
    return rows;
}

int pageCountOf(const QJsonObject& page, int maxPages)
{
    const QJsonValue meta = page.value(QLatin1String("_meta"));
    if (meta.isUndefined())
        return 0;
    if (!meta.isObject())
        throw BadAnswerException(BadAnswerException::Kind::WrongShape);
    const QJsonValue count = meta.toObject().value(QLatin1String("pageCount"));
    if (count.isUndefined())
        return 0;
    const double pages = count.toDouble(-1);
    if (!count.isDouble() || pages < 0 || pages != std::floor(pages))
        throw BadAnswerException(BadAnswerException::Kind::WrongShape);
    if (pages > maxPages)
        throw BadAnswerException(BadAnswerException::Kind::TooManyPages);
    return int(pages);
}

QJsonObject pageOfBody(const QByteArray& body, const QString& payloadKey)
{
    const QJsonDocument document = AsyncHttpReply::parseDocument(body);
    if (!document.isObject())
        throw BadAnswerException(BadAnswerException::Kind::WrongShape);
    return listPageOf(document.object(), payloadKey);
}

// The rows of a list as QJsonObjects, for the lists every screen reads.
class JsonListReader final : public ListPageReader
{
public:
    int pageCount(const QByteArray& body, const QString& payloadKey) override
    {
        return pageCountOf(pageOfBody(body, payloadKey), IKPApi::maxPages);
    }
    qsizetype addPage(const QByteArray& body, const QString& payloadKey) override
    {
        const QJsonArray items = itemsOf(pageOfBody(body, payloadKey));
        for (const QJsonValue& item : items)
            rows.append(item.toObject());
        bytes += body.size();
        return items.size();
    }
    void clear() override
    {
        rows = QJsonArray();
        bytes = 0;
    }
    qint64 heldBytes() const override { return bytes; }

    QJsonArray rows;
    qint64 bytes = 0;
};

} // namespace

// One refresh and the requests waiting for it, each with a promise of its own: a future takes
// one continuation only, so the waiters cannot share the refresh's.
struct IKPApi::RefreshInFlight
{
    quint64 generation = 0;
    QList<std::shared_ptr<QPromise<QJsonObject>>> waiters;
};

IKPApi::IKPApi(const QString& basePath, const ListForm& form, QObject* parent)
    : QObject(parent)
    , scheme(QStringLiteral(KP4_OWNER_API_SCHEME))
    , host(QStringLiteral(KP4_OWNER_API_HOST))
    , basePath(basePath)
    , form(form)
{}

QString IKPApi::getDomain() const
{
    return session().domain;
}

qint64 IKPApi::currentSecs() const
{
    return QDateTime::currentSecsSinceEpoch();
}

void IKPApi::reportError(const QString&) {}

IKPApi::Session IKPApi::session() const
{
    QMutexLocker locker(&m_sessionLock);
    return m_session;
}

quint64 IKPApi::accountGeneration() const
{
    return session().generation;
}

bool IKPApi::isCurrent(const Session& held) const
{
    return session().generation == held.generation;
}

void IKPApi::readTokens(const QJsonObject& answer, Session& into) const
{
    const QJsonValue access = answer.value(QLatin1String("access_token"));
    if (!access.isString() || access.toString().isEmpty())
        throw BadAnswerException(BadAnswerException::Kind::NoAccessToken);
    const qint64 lifetime = qBound<qint64>(0, answer.value(QLatin1String("expires_in")).toInteger(),
                                           kMaxTokenLifetimeSecs);
    into.accessToken = access.toString();
    into.refreshToken = answer.value(QLatin1String("refresh_token")).toString();
    into.tokenExpiry = currentSecs() + lifetime - 60;
}

void IKPApi::storeTokens(const QJsonObject& answer, quint64 generation)
{
    Session tokens;
    readTokens(answer, tokens);
    QMutexLocker locker(&m_sessionLock);
    if (m_session.generation != generation)
        throw StaleAnswerException();
    m_session.accessToken = tokens.accessToken;
    m_session.refreshToken = tokens.refreshToken;
    m_session.tokenExpiry = tokens.tokenExpiry;
    m_refreshFailureReported = false;
}

bool IKPApi::startSession(Session next, quint64 attempt, quint64 from)
{
    QMutexLocker locker(&m_sessionLock);
    if (m_signInAttempts != attempt || m_session.generation != from)
        return false;
    next.generation = from + 1;
    m_session = next;
    return true;
}

void IKPApi::endSessionOf(quint64 generation)
{
    QMutexLocker locker(&m_sessionLock);
    if (m_session.generation == generation)
        endHeldSession();
}

void IKPApi::endSession()
{
    QMutexLocker locker(&m_sessionLock);
    endHeldSession();
}

void IKPApi::endHeldSession()
{
    Session ended;
    ended.generation = m_session.generation + 1;
    m_session = ended;
}

bool IKPApi::tokenExpired() const
{
    return currentSecs() > session().tokenExpiry;
}

bool IKPApi::isTenantHost(const QString& hostName) const
{
    const QString suffix = QLatin1Char('.') + host;
    if (!hostName.endsWith(suffix, Qt::CaseInsensitive))
        return false;
    return AccountDomain::isLabel(hostName.left(hostName.size() - suffix.size()));
}

QUrl IKPApi::buildUrl(const QString& domain, const QString& path) const
{
    return QUrl(scheme + QStringLiteral("://") + domain + QLatin1Char('.') + host + basePath + path,
                QUrl::TolerantMode);
}

QNetworkRequest IKPApi::makeRequest(const Session& session, const QString& path, Headers headers,
                                    bool http2Allowed) const
{
    QNetworkRequest request(buildUrl(session.domain, path));
    // A redirect would carry the bearer token to a host nobody checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (headers == Headers::Standard)
        request.setRawHeader("Authorization",
                             (QStringLiteral("Bearer ") + session.accessToken).toLocal8Bit());
    request.setRawHeader("X-Version-Name", apiVersionName.toLocal8Bit());
    request.setRawHeader("X-Version-Code", apiVersionCode.toLocal8Bit());
    if (headers == Headers::TokenEndpoint) {
        request.setRawHeader("X-Os", QSysInfo::kernelVersion().toLocal8Bit());
        request.setRawHeader("X-Model", QSysInfo::productType().toLocal8Bit());
        request.setRawHeader("X-Architecture", QSysInfo::currentCpuArchitecture().toLocal8Bit());
    }
    request.setRawHeader("X-App", appName.toLocal8Bit());
    if (!http2Allowed)
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

QFuture<QNetworkReply*> IKPApi::send(const QNetworkRequest& request, const QByteArray& verb,
                                     const QByteArray& body)
{
    if (!isTenantHost(request.url().host())) {
        // No account domain (or a broken one): nothing may leave with tokens or credentials.
        return QtFuture::makeExceptionalFuture<QNetworkReply*>(
                NetworkException(QNetworkReply::HostNotFoundError));
    }
    if (verb == "GET")
        return AsyncHttpReply::get(request);
    if (verb == "POST")
        return AsyncHttpReply::post(request, body, AsyncHttpReply::defaultTimeoutMs);
    return AsyncHttpReply::sendCustomRequest(request, verb, body, AsyncHttpReply::defaultTimeoutMs);
}

QFuture<QNetworkReply*> IKPApi::get(const Session& session, const QString& path, bool http2Allowed)
{
    return sendWithToken(session, makeRequest(session, path, Headers::Standard, http2Allowed),
                         "GET", {});
}

QFuture<QNetworkReply*> IKPApi::sendWithToken(const Session& session,
                                              const QNetworkRequest& request,
                                              const QByteArray& verb, const QByteArray& body)
{
    return send(request, verb, body)
            .then([this, generation = session.generation,
                   token = session.accessToken](QNetworkReply* reply) {
                // Refused is the token the session holds as good; an older one, or one past its
                // time, the next request renews.
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 401
                    && holdsGoodToken(generation, token))
                    refuseSession(generation);
                return reply;
            });
}

bool IKPApi::holdsGoodToken(quint64 generation, const QString& token) const
{
    QMutexLocker locker(&m_sessionLock);
    return m_session.generation == generation && m_session.accessToken == token
           && currentSecs() <= m_session.tokenExpiry;
}

void IKPApi::refuseSession(quint64 generation)
{
    {
        QMutexLocker locker(&m_sessionLock);
        if (m_session.generation != generation || m_session.domain.isEmpty()
            || m_refusedGeneration == generation)
            return;
        m_refusedGeneration = generation;
    }
    qCWarning(lcApi) << "the service refused the session";
    emit sessionRefused(generation);
}

QFuture<QNetworkReply*> IKPApi::postToken(const QString& domain, QJsonObject fields)
{
    PushTokenProvider::appendRegistration(fields);
    Session target;
    target.domain = domain;
    const QNetworkRequest request = makeRequest(target, QStringLiteral("/oauth/token"),
                                                Headers::TokenEndpoint, form.http2Allowed);
    return send(request, "POST", QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

APIFuture IKPApi::signIn(const QString& domain, const QString& login, const QString& password)
{
    const QString label = AccountDomain::normalized(domain);
    if (label.isEmpty())
        return QtFuture::makeExceptionalFuture<QJsonObject>(AccountDomainException());
    const QJsonObject fields{{QStringLiteral("grant_type"), QStringLiteral("password")},
                             {QStringLiteral("email"), login},
                             {QStringLiteral("password"), password}};
    quint64 attempt = 0;
    quint64 from = 0;
    {
        QMutexLocker locker(&m_sessionLock);
        attempt = ++m_signInAttempts;
        from = m_session.generation;
    }
    return postToken(label, fields)
            .then([this, label, login, attempt, from](QNetworkReply* reply) {
                const QJsonObject answer = readJson(reply);
                Session next;
                next.domain = label;
                next.login = login;
                readTokens(answer, next);
                // A newer sign-in was asked for, or the account signed out, while this one was
                // away.
                if (!startSession(next, attempt, from))
                    throw StaleAnswerException();
                return answer;
            })
            .onFailed([this, attempt, from](const KPException& e) {
                // Overtaken the same way, its failure is no one's to hear.
                if (!isLatestSignIn(attempt, from))
                    throw StaleAnswerException();
                e.raise();
                return QJsonObject();
            });
}

bool IKPApi::isLatestSignIn(quint64 attempt, quint64 from) const
{
    QMutexLocker locker(&m_sessionLock);
    return m_signInAttempts == attempt && m_session.generation == from;
}

APIFuture IKPApi::refreshTokens()
{
    const Session held = session();
    const QJsonObject fields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                             {QStringLiteral("refresh_token"), held.refreshToken}};
    return postToken(held.domain, fields)
            .then([this, held](QNetworkReply* reply) {
                const QJsonObject answer = readJson(reply);
                storeTokens(answer, held.generation);
                return answer;
            })
            .onFailed([this, held](const KPException& e) {
                // The owner hears once that the session could not be renewed, not once for
                // every request that tried again with the same refresh token; nothing of a
                // session that has ended, or of none (no refresh token: signed out).
                const bool stale = dynamic_cast<const StaleAnswerException*>(&e) != nullptr
                                   || !isCurrent(held);
                const auto* network = dynamic_cast<const NetworkException*>(&e);
                if (!stale && network
                    && (network->error() == QNetworkReply::AuthenticationRequiredError
                        || network->error() == QNetworkReply::ProtocolInvalidOperationError)) {
                    // The service turned the renewal down: the session is over there.
                    refuseSession(held.generation);
                } else if (!stale && !held.refreshToken.isEmpty() && firstRefreshFailure(held))
                    reportError(e.message());
                else if (!stale)
                    qCDebug(lcApi) << "IKPApi::refreshTokens failed again" << e.message();
                e.raise();
                return QJsonObject();
            });
}

bool IKPApi::firstRefreshFailure(const Session& held)
{
    QMutexLocker locker(&m_sessionLock);
    if (m_refreshFailureReported && m_failedRefreshGeneration == held.generation
        && m_failedRefreshToken == held.refreshToken)
        return false;
    m_refreshFailureReported = true;
    m_failedRefreshGeneration = held.generation;
    m_failedRefreshToken = held.refreshToken;
    return true;
}

APIFuture IKPApi::sharedRefresh()
{
    auto waiter = std::make_shared<QPromise<QJsonObject>>();
    waiter->start();
    const APIFuture waited = waiter->future();
    std::shared_ptr<RefreshInFlight> started;
    {
        QMutexLocker locker(&m_sessionLock);
        const bool inFlight = m_refresh && m_refresh->generation == m_session.generation;
        if (!inFlight && currentSecs() <= m_session.tokenExpiry) {
            // The refresh this request found needed has renewed the token since.
            waiter->addResult(QJsonObject());
            waiter->finish();
            return waited;
        }
        if (!inFlight) {
            m_refresh = std::make_shared<RefreshInFlight>();
            m_refresh->generation = m_session.generation;
            started = m_refresh;
        }
        m_refresh->waiters.append(waiter);
    }
    if (started) {
        // Settled on whichever thread the answer is read, also in place when the refresh ran
        // on this pool thread and came back finished.
        requestRefreshToken().then(
                [this, started](APIFuture done) { settleRefresh(started, done); });
    }
    return waited;
}

void IKPApi::settleRefresh(const std::shared_ptr<RefreshInFlight>& refresh, APIFuture done)
{
    QList<std::shared_ptr<QPromise<QJsonObject>>> waiters;
    {
        QMutexLocker locker(&m_sessionLock);
        waiters.swap(refresh->waiters);
        if (m_refresh == refresh)
            m_refresh.reset();
    }
    QJsonObject answer;
    std::exception_ptr failure;
    try {
        done.waitForFinished();
        if (done.resultCount() > 0)
            answer = done.result();
        else
            failure = std::make_exception_ptr(KPException());
    } catch (...) {
        failure = std::current_exception();
    }
    for (const std::shared_ptr<QPromise<QJsonObject>>& waiter : waiters) {
        if (failure)
            waiter->setException(failure);
        else
            waiter->addResult(answer);
        waiter->finish();
    }
}

APIFuture IKPApi::withFreshToken(const Issue& issue)
{
    const auto issueFor = [this, issue, account = accountGeneration()](RefreshBudget budget) {
        const Session held = session();
        // Asked for by an account that has gone: it must not leave with the next one's token,
        // nor for the next one's host.
        if (held.generation != account)
            return QtFuture::makeExceptionalFuture<QJsonObject>(StaleAnswerException());
        return issue(budget, held);
    };
    if (!tokenExpired())
        return issueFor(RefreshBudget{true});
    return sharedRefresh()
            .then(this, [issueFor](const QJsonObject&) { return issueFor(RefreshBudget{false}); })
            .unwrap();
}

QJsonObject IKPApi::getBlocking(const Session& held, const QString& path, bool http2Allowed)
{
    const QJsonDocument document =
            AsyncHttpReply::parseDocument(getBodyBlocking(held, path, http2Allowed));
    if (!document.isObject())
        throw BadAnswerException(BadAnswerException::Kind::WrongShape);
    return document.object();
}

QByteArray IKPApi::getBodyBlocking(const Session& held, const QString& path, bool http2Allowed)
{
    if (!isCurrent(held))
        throw StaleAnswerException();
    // Read on the thread that made the reply: that thread may end as soon as its task is
    // done, taking its manager and the reply with it, before this one wakes up.
    QFuture<QNetworkReply*> sent = get(held, path, http2Allowed);
    QFuture<QByteArray> read = sent.then(&AsyncHttpReply::readBody);
    PoolWaitGuard waiting;
    // On a pool thread the request has run in place already. Elsewhere, waiting on the runner's
    // own future lets this thread run the request itself when no pool thread has taken it yet.
    sent.waitForFinished();
    QByteArray body = read.result();
    if (!isCurrent(held))
        throw StaleAnswerException();
    return body;
}

QFuture<std::shared_ptr<ListPageReader::Page>>
IKPApi::readPageOnPool(const Session& held, const QString& path, const ListPageReader& reader)
{
    return QtConcurrent::run(AsyncHttpReply::pool(), [this, held, path, &reader] {
        return reader.readPage(getBodyBlocking(held, path, form.http2Allowed), form.payloadKey);
    });
}

void IKPApi::refreshIfExpired(Session& held, RefreshBudget& budget)
{
    if (!budget.available || !tokenExpired())
        return;
    budget.available = false;
    APIFuture refresh = sharedRefresh();
    PoolWaitGuard waiting;
    // The main client's refresh never fails; the second client's failure ends the list.
    refresh.waitForFinished();
    if (form.failuresPassOn)
        static_cast<void>(refresh.result());
    // The refreshed tokens of the same account; another account's are never taken up.
    const Session now = session();
    if (now.generation != held.generation)
        throw StaleAnswerException();
    held = now;
}

QJsonObject IKPApi::listPage(const QJsonObject& answer) const
{
    return listPageOf(answer, form.payloadKey);
}

QJsonValue IKPApi::payload(const QJsonObject& answer, const QString& key) const
{
    return listPage(answer).value(key);
}

QJsonArray IKPApi::pageItems(const QJsonObject& page)
{
    return itemsOf(page);
}

QJsonArray IKPApi::pageItems(const QJsonObject& page, int maxRows)
{
    return itemsOf(page, maxRows);
}

int IKPApi::pageCount(const QJsonObject& page)
{
    return pageCountOf(page, std::numeric_limits<int>::max());
}

void IKPApi::reportListFailure(const char* where, const KPException& e, const QString& path,
                               QString* error)
{
    // The list's answer carries it (or its caller gets it), and the screen showing the list
    // tells it.
    qCCritical(lcApi) << where << e.message() << path;
    noteFailure(error, e);
}

int IKPApi::pagesCountRequest(const QString& path, const Session& held, QString* error)
{
    JsonListReader reader;
    return pagesCountRequest(path, held, reader, error);
}

QJsonArray IKPApi::pagesInfoRequest(int pageCount, const QString& path, Session& held,
                                    RefreshBudget& budget, QString* error)
{
    JsonListReader reader;
    pagesInfoRequest(pageCount, path, held, budget, reader, error);
    return reader.rows;
}

QJsonArray IKPApi::readList(const QString& path, Session& held, RefreshBudget& budget,
                            QString* error, const RequestStop& stop)
{
    JsonListReader reader;
    reader.stopWhen(stop);
    readList(path, held, budget, reader, error);
    return reader.rows;
}

int IKPApi::pagesCountRequest(const QString& path, const Session& held, ListPageReader& reader,
                              QString* error)
{
    try {
        return reader.pageCount(getBodyBlocking(held, path, form.http2Allowed), form.payloadKey);
    } catch (const StaleAnswerException&) {
        throw;
    } catch (const KPException& e) {
        if (form.failuresPassOn)
            throw;
        if (unwanted(held, reader))
            throw StaleAnswerException();
        reportListFailure("IKPApi::pagesCountRequest", e, path, error);
        return 0;
    }
}

void IKPApi::pagesInfoRequest(int pageCount, const QString& path, Session& held,
                              RefreshBudget& budget, ListPageReader& reader, QString* error)
{
    // Pages asked for ahead of the one being taken in, in page order, each read on the thread
    // that fetched it. They are waited for before this returns, whatever happens, so no page
    // task outlives the list (nor the reader they read with).
    std::deque<QFuture<std::shared_ptr<ListPageReader::Page>>> ahead;
    const auto settleAhead = qScopeGuard([&ahead] {
        PoolWaitGuard waiting;
        for (QFuture<std::shared_ptr<ListPageReader::Page>>& page : ahead) {
            // A failed future throws from waitForFinished, and this runs in a destructor: an
            // exception here would end the program. The list has its outcome already; a page
            // after it that failed too changes nothing.
            try {
                page.waitForFinished();
            } catch (...) {
            }
        }
    });
    int asked = 0;
    const auto ask = [&](int page) {
        refreshIfExpired(held, budget);
        const QString query = pageCount == 1 ? path : path + QStringLiteral("&page=%1").arg(page);
        if (reader.pagesAhead() > 0)
            ahead.push_back(readPageOnPool(held, query, reader));
        else
            ahead.push_back(QtFuture::makeReadyFuture(reader.readPage(
                    getBodyBlocking(held, query, form.http2Allowed), form.payloadKey)));
        asked = page;
    };
    const ListPageReader::Budget cap = reader.budget();
    try {
        qsizetype rows = 0;
        qsizetype firstPageSize = 0;
        for (int page = 1; page <= pageCount; ++page) {
            // Only once page 1 held rows do later pages go out early: a list that is empty
            // after all costs no more exchanges than before.
            const int last = page == 1 ? 1 : qMin(pageCount, page + reader.pagesAhead());
            // Overtaken: the pages asked for finish, no further one goes out.
            if (asked < last && reader.stopped())
                throw StaleAnswerException();
            while (asked < last)
                ask(asked + 1);
            QFuture<std::shared_ptr<ListPageReader::Page>> read = ahead.front();
            ahead.pop_front();
            {
                PoolWaitGuard waiting;
                read.waitForFinished();
            }
            const qsizetype pageRows = reader.addRead(*read.result());
            rows += pageRows;
            if (rows > cap.rows || reader.heldBytes() > cap.bytes)
                throw BadAnswerException(BadAnswerException::Kind::TooLarge);
            if (page == 1)
                firstPageSize = pageRows;
            // A server may announce more pages than it has: an empty or short page is the end.
            if (pageRows == 0 || pageRows < firstPageSize)
                break;
        }
    } catch (const StaleAnswerException&) {
        reader.clear();
        throw;
    } catch (const KPException& e) {
        reader.clear();
        if (form.failuresPassOn)
            throw;
        if (unwanted(held, reader))
            throw StaleAnswerException();
        reportListFailure("IKPApi::pagesInfoRequest", e, path, error);
    }
}

bool IKPApi::unwanted(const Session& held, const ListPageReader& reader) const
{
    return reader.stopped() || !isCurrent(held);
}

void IKPApi::readList(const QString& path, Session& held, RefreshBudget& budget,
                      ListPageReader& reader, QString* error)
{
    // Overtaken before it began (the second list of a read of two): not even its page count
    // goes out.
    if (reader.stopped())
        throw StaleAnswerException();
    QString failure;
    const int pageCount = pagesCountRequest(path, held, reader, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return;
    }
    pagesInfoRequest(pageCount, path, held, budget, reader, error);
}

APIFuture IKPApi::requestWholeList(const QString& key, const QString& path, const RequestStop& stop)
{
    return withFreshToken([this, key, path, stop](RefreshBudget budget, const Session& asked) {
        // The task reads every page for the account it was asked for, and stops when that
        // account is no longer the session's or the list is no longer wanted.
        return QtConcurrent::run(
                AsyncHttpReply::pool(), [this, key, path, stop, budget, held = asked]() mutable {
                    QString error;
                    QJsonObject answer{{key, readList(path, held, budget, &error, stop)}};
                    noteError(answer, error);
                    return answer;
                });
    });
}

void IKPApi::noteError(QJsonObject& answer, const QString& error)
{
    if (!error.isEmpty())
        answer.insert(QStringLiteral("error"), error);
}

void IKPApi::noteFailure(QString* error, const KPException& e)
{
    if (!error)
        return;
    const QString message = e.message();
    *error = message.isEmpty() ? KPException().message() : message;
}

QJsonObject IKPApi::withBonusProgramme(QJsonObject card)
{
    const QJsonObject discount = card.value(QLatin1String("discount")).toObject();
    card.insert(QStringLiteral("bonus_programm"), discount.value(QLatin1String("name")).toString());
    card.insert(QStringLiteral("bonus_programm_percent"),
                discount.value(QLatin1String("percent")).toInt());
    card.insert(QStringLiteral("is_bonus_programm_active"),
                discount.value(QLatin1String("is_active")).toBool());
    return card;
}
