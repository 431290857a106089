/*
 * Signs in and reads write-offs, points, orders and warehouses under "/spa/v1", with a session of
 * its own beside KPNolvaApi's. hasValidSessionFor() tells whether the held session already serves
 * an account, and requestAuth() drops one that belongs to another. Failures of the sign-in and of
 * write-off pages come as answers with "error"; the other requests pass them on to the caller. A
 * write-offs page refused for want of authentication also ends the session it was asked with, so
 * the next check finds none.
 */
#include "api/kpspaapi.h"

#include "api/accountdomain.h"
#include "api/badanswerexception.h"
#include "api/kpexception.h"
#include "api/networkexception.h"

#include <QThreadPool>
#include <QtConcurrent>

namespace {

const QString kWriteOffsPath = QStringLiteral(
        "/warehouse/writeoffs?expand=warehouseWriteoffReason,warehouse.point,"
        "warehouseWriteoffItems.nomenclature,warehouseWriteoffItems.nomenclature.measurementUnit,"
        "createdBy.userGeneral&per-page=25&page=%1&is_deleted=false");
// The rows a write-offs page is asked for (its "per-page"); a page holding more fails.
constexpr int kWriteOffsPageRows = 25;

// One shape for a page that was read and for one that failed, so the list reads both alike.
QJsonObject writeOffPage(const QJsonArray& writeOffs, int pagesCount)
{
    return {{QStringLiteral("writeoffs"), writeOffs}, {QStringLiteral("pagesCount"), pagesCount}};
}

} // namespace

KPSpaApi::KPSpaApi(QObject* parent)
    : IKPApi(QStringLiteral("/spa/v1"), ListForm{QStringLiteral("data"), true, true}, parent)
{}

// Looks only at what is held and renews nothing. The expiry second still counts: with an expiry of
// 1000 the session is valid at 1000 and no longer at 1001.
bool KPSpaApi::hasValidSession() const
{
    const Session held = session();
    return !held.accessToken.isEmpty() && currentSecs() <= held.tokenExpiry;
}

// The account is matched as in requestAuth(): domain normalized, login regardless of case. Keep
// the two alike, or a sign-in would drop a session accepted here. The held domain is compared as
// it stands, so it must have been stored normalized.
bool KPSpaApi::hasValidSessionFor(const QString& domain, const QString& login) const
{
    const Session held = session();
    return hasValidSession() && held.domain == AccountDomain::normalized(domain)
           && held.login.compare(login, Qt::CaseInsensitive) == 0;
}

void KPSpaApi::endSession()
{
    IKPApi::endSession();
}

// AuthenticationRequiredError is Qt's code for HTTP 401; other failures, such as a timeout, leave
// the session alone. It is ended by generation, so a late refusal of an old session does not touch
// a newer one.
void KPSpaApi::endSessionIfRefused(const Session& held, const KPException& e)
{
    const auto* network = dynamic_cast<const NetworkException*>(&e);
    if (network && network->error() == QNetworkReply::AuthenticationRequiredError)
        endSessionOf(held.generation);
}

// raise() throws, so the return is not reached; it lets the failure handlers return this call as
// their answer.
QJsonObject KPSpaApi::passOn(const char* where, const KPException& e)
{
    qCCritical(lcApi) << where << e.message();
    e.raise();
    return {};
}

APIFuture KPSpaApi::requestAuth(const QString& domain, const QString& login,
                                const QString& password)
{
    // A session of another account must not survive a sign-in that fails.
    const Session held = session();
    // A repeated sign-in of the same account, say "Admin" after "admin", keeps the held session
    // until the new one is granted.
    if (held.domain != AccountDomain::normalized(domain)
        || held.login.compare(login, Qt::CaseInsensitive) != 0) {
        endSession();
    }
    return signIn(domain, login, password).onFailed([](const KPException& e) {
        qCCritical(lcApi) << "KPSpaApi::requestAuth" << e.message();
        // Empty but for the failure's text, which the write-off screen shows.
        return QJsonObject{{QStringLiteral("error"), e.message()}};
    });
}

// Unlike KPNolvaApi's, a failed refresh passes on to the caller.
APIFuture KPSpaApi::requestRefreshToken()
{
    return refreshTokens();
}

APIFuture KPSpaApi::requestWriteOffsByPage(int page)
{
    const QString path = kWriteOffsPath.arg(page);
    // The generation is noted at the call, before any wait for a token.
    return withFreshToken([this, path, account = accountGeneration()](RefreshBudget) {
        // Read again after the wait, as a refresh changes the token. A different generation means
        // that another account has come in, and the page must not be asked for with its token.
        const Session held = session();
        if (held.generation != account)
            return QtFuture::makeExceptionalFuture<QJsonObject>(StaleAnswerException());
        return get(held, path, true)
                .then([this, held](QNetworkReply* reply) {
                    const QJsonObject answer = readJson(reply);
                    if (!isCurrent(held))
                        throw StaleAnswerException();
                    return writeOffPage(pageItems(answer, kWriteOffsPageRows), pageCount(answer));
                })
                .onFailed([this, held](const KPException& e) {
                    // Tested first, so an overtaken page is neither logged nor taken for a
                    // refusal.
                    if (dynamic_cast<const StaleAnswerException*>(&e))
                        e.raise();
                    qCCritical(lcApi) << "KPSpaApi::requestWriteOffsByPage" << e.message();
                    endSessionIfRefused(held, e);
                    // The empty page ends the load; the text tells the list it is incomplete.
                    QJsonObject page = writeOffPage({}, 0);
                    page.insert(QStringLiteral("error"), e.message());
                    return page;
                });
    });
}

APIFuture KPSpaApi::requestPoints()
{
    return withFreshToken([this](RefreshBudget budget) {
               return QtConcurrent::run(AsyncHttpReply::pool(), [this, budget,
                                                                 held = session()]() mutable {
                   // Only the ids of this list are used: each point is then fetched by itself, so
                   // three points cost three more requests before the shifts are read.
                   const QJsonArray list =
                           readList(QStringLiteral("/system/ajax-select?obj=points&per-page=100"),
                                    held, budget);
                   QJsonArray points;
                   for (const QJsonValue& point : list) {
                       // The chain of requests can outlast the token, so its expiry is checked
                       // before each of them.
                       refreshIfExpired(held, budget);
                       const int id = point.toObject().value(QLatin1String("id")).toInt();
                       const QJsonObject answer = getBlocking(
                               held, QStringLiteral("/points/%1").arg(id), form.http2Allowed);
                       // An answer without "data" adds an empty object, so `points` keeps one
                       // entry for each listed row.
                       points.append(answer.value(QLatin1String("data")).toObject());
                   }
                   refreshIfExpired(held, budget);
                   const QJsonArray shifts = readList(
                           QStringLiteral("/shifts?sort=-created_at&per-page=100"), held, budget);
                   return QJsonObject{{QStringLiteral("points"), points},
                                      {QStringLiteral("shifts"), shifts}};
               });
           })
            .onFailed([](const KPException& e) { return passOn("KPSpaApi::requestPoints", e); });
}

APIFuture KPSpaApi::requestOrders()
{
    return requestWholeList(
                   QStringLiteral("orders"),
                   QStringLiteral("/orders?is_deleted=false&sort=-created_at&expand="
                                  "receipts,receipts.receiptItems,receipts.receiptPayments,"
                                  "receipts.receiptPayments.paymentType,client,createdBy,"
                                  "receipts.legalEntity,receipts.receiptItems.menu"
                                  "&per-page=100"))
            .onFailed([](const KPException& e) { return passOn("KPSpaApi::requestOrders", e); });
}

APIFuture KPSpaApi::requestClientInfo(int clientId)
{
    const QString path = QStringLiteral("/marketing/clients/%1?expand=discount").arg(clientId);
    return withFreshToken([this, path](RefreshBudget) {
        return get(session(), path, true).then([](QNetworkReply* reply) {
            // The card lies inside "data" here, so it is unwrapped before the bonus programme is
            // added.
            return withBonusProgramme(readJson(reply).value(QLatin1String("data")).toObject());
        });
    });
}

APIFuture KPSpaApi::requestWarehouses()
{
    return requestWholeList(QStringLiteral("warehouses"),
                            QStringLiteral("/warehouses?per-page=100"))
            .onFailed(
                    [](const KPException& e) { return passOn("KPSpaApi::requestWarehouses", e); });
}

APIFuture KPSpaApi::requestTransactions()
{
    // As in KPNolvaApi, the rows under "transactions" are shifts with their transactions expanded
    // inside.
    return requestWholeList(QStringLiteral("transactions"),
                            QStringLiteral("/shifts?expand=shiftTransactions,children"
                                           "&sort=-created_at"))
            .onFailed([](const KPException& e) {
                return passOn("KPSpaApi::requestTransactions", e);
            });
}

// Asks for shifts without any selection, unlike KPNolvaApi::requestShifts().
APIFuture KPSpaApi::requestShifts()
{
    return requestWholeList(QStringLiteral("shifts"),
                            QStringLiteral("/shifts?sort=-created_at&per-page=100"))
            .onFailed([](const KPException& e) { return passOn("KPSpaApi::requestShifts", e); });
}
