#include "ikpapi.h"

#include "accountdomain.h"
#include "kp4config.h"
#include "networkexception.h"
#include "pushtokenprovider.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSysInfo>
#include <QThreadPool>
#include <QtConcurrent>

Q_LOGGING_CATEGORY(lcApi, "kp4.api")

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

void IKPApi::replaceSession(const Session& next)
{
    QMutexLocker locker(&m_sessionLock);
    m_session = next;
}

void IKPApi::storeTokens(const QJsonObject& answer, const QString& domain, const QString& login)
{
    const qint64 expiry =
            currentSecs() + answer.value(QLatin1String("expires_in")).toInteger() - 60;
    QMutexLocker locker(&m_sessionLock);
    if (m_session.domain != domain || m_session.login != login)
        return;
    m_session.accessToken = answer.value(QLatin1String("access_token")).toString();
    m_session.refreshToken = answer.value(QLatin1String("refresh_token")).toString();
    m_session.tokenExpiry = expiry;
}

void IKPApi::endSession()
{
    replaceSession({});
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
    return send(makeRequest(session, path, Headers::Standard, http2Allowed), "GET", {});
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
    return postToken(label, fields).then([this, label, login](QNetworkReply* reply) {
        const QJsonObject answer = readJson(reply);
        Session next;
        next.domain = label;
        next.login = login;
        replaceSession(next);
        storeTokens(answer, label, login);
        return answer;
    });
}

APIFuture IKPApi::refreshTokens()
{
    const Session held = session();
    const QJsonObject fields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                             {QStringLiteral("refresh_token"), held.refreshToken}};
    return postToken(held.domain, fields).then([this, held](QNetworkReply* reply) {
        const QJsonObject answer = readJson(reply);
        storeTokens(answer, held.domain, held.login);
        return answer;
    });
}

APIFuture IKPApi::withFreshToken(const Issue& issue)
{
    if (!tokenExpired())
        return issue(RefreshBudget{true});
    return requestRefreshToken()
            .then(this, [issue](const QJsonObject&) { return issue(RefreshBudget{false}); })
            .unwrap();
}

QJsonObject IKPApi::getBlocking(const QString& path, bool http2Allowed)
{
    // Read on the thread that made the reply: that thread may end as soon as its task is
    // done, taking its manager and the reply with it, before this one wakes up.
    QFuture<QNetworkReply*> sent = get(session(), path, http2Allowed);
    QFuture<QJsonObject> read = sent.then(&IKPApi::readJson);
    PoolWaitGuard waiting;
    // Waiting on the runner's own future lets this thread run the request itself when no pool
    // thread has taken it yet.
    sent.waitForFinished();
    return read.result();
}

void IKPApi::refreshIfExpired(RefreshBudget& budget)
{
    if (!budget.available || !tokenExpired())
        return;
    budget.available = false;
    APIFuture refresh = requestRefreshToken();
    PoolWaitGuard waiting;
    // The main client's refresh never fails; the second client's failure ends the list.
    refresh.waitForFinished();
    if (form.failuresPassOn)
        static_cast<void>(refresh.result());
}

QJsonValue IKPApi::payload(const QJsonObject& answer, const QString& key) const
{
    if (form.payloadKey.isEmpty())
        return answer.value(key);
    return answer.value(form.payloadKey).toObject().value(key);
}

int IKPApi::readPageCount(const QString& path, QString* error)
{
    try {
        const QJsonObject answer = getBlocking(path, form.http2Allowed);
        return payload(answer, QStringLiteral("_meta"))
                .toObject()
                .value(QLatin1String("pageCount"))
                .toInt();
    } catch (const KPException& e) {
        if (form.failuresPassOn)
            throw;
        qCCritical(lcApi) << "IKPApi::readPageCount" << e.message() << path;
        reportError(e.message());
        noteFailure(error, e);
        return 0;
    }
}

QJsonArray IKPApi::readAllPages(int pageCount, const QString& path, RefreshBudget& budget,
                                QString* error)
{
    QJsonArray all;
    try {
        for (int page = 1; page <= pageCount; ++page) {
            refreshIfExpired(budget);
            const QString query =
                    pageCount == 1 ? path : path + QStringLiteral("&page=%1").arg(page);
            const QJsonArray items =
                    payload(getBlocking(query, form.http2Allowed), QStringLiteral("items"))
                            .toArray();
            for (const QJsonValue& item : items)
                all.append(item.toObject());
        }
    } catch (const KPException& e) {
        qCCritical(lcApi) << "IKPApi::readAllPages" << e.message() << path << pageCount;
        if (form.failuresPassOn)
            throw;
        reportError(e.message());
        noteFailure(error, e);
        return {};
    }
    return all;
}

QJsonArray IKPApi::readList(const QString& path, RefreshBudget& budget, QString* error)
{
    QString failure;
    const int pageCount = readPageCount(path, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return {};
    }
    return readAllPages(pageCount, path, budget, error);
}

APIFuture IKPApi::requestWholeList(const QString& key, const QString& path)
{
    return withFreshToken([this, key, path](RefreshBudget budget) {
        return QtConcurrent::run(AsyncHttpReply::pool(), [this, key, path, budget]() mutable {
            QString error;
            QJsonObject answer{{key, readList(path, budget, &error)}};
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
