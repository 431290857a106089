/*
 * Reads the owner's lists, pages and cards from the service and hands them back as JSON futures
 * or, for order records, as typed rows. The user's selection is copied before any work is queued,
 * so a later change of choice does not alter a read under way. Single answers go through
 * exchange(), which checks afterwards that the session is still the one asked for; whole lists go
 * through requestWholeList() or a pool task that carries its own Session. An overtaken answer
 * travels as StaleAnswerException, which the handlers that put a failure's text into an answer
 * must let pass.
 */
#include "api/kpnolvaapi.h"

#include "api/badanswerexception.h"
#include "api/orderrecordsreader.h"
#include "entities/memorybudget.h"
#include "entities/wallclock.h"
#include "platform/pushtokenprovider.h"

#include <QJsonDocument>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

const QString kPointsPath = QStringLiteral("/points?sort=created_at");
const QString kWarehousesPath = QStringLiteral("/warehouses?expand=point&per-page=100");
// The rows are shifts with their transactions expanded inside, though the caller gets them under
// "transactions".
const QString kTransactionsPath =
        QStringLiteral("/shifts?expand=shiftTransactions,shiftTransactions.legalEntity,paymentTypes"
                       "&sort=-created_at");

// Goes by type, not by text. Handlers ask it before they turn a failure into an empty answer,
// since an overtaken read must not pass for an empty one.
bool isStale(const KPException& e)
{
    return dynamic_cast<const StaleAnswerException*>(&e) != nullptr;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// `env` is kept as a bare pointer and read again for each selection, so it must outlive the
// client.
KPNolvaApi::KPNolvaApi(const IOwnerSelection* env, QObject* parent)
    : IKPApi(QStringLiteral("/nolva/v1"), ListForm{QString(), false, false}, parent)
    , env(env)
    , m_recordsBudget(std::make_shared<MemoryBudget>(defaultRecordsBudget))
{}

// Puts a new budget in place of the old instead of changing its limit: a read already started
// holds the old one by its own shared pointer and goes on charging it, so for a while both may be
// in use.
void KPNolvaApi::setRecordsBudget(qint64 limit)
{
    m_recordsBudget = std::make_shared<MemoryBudget>(limit);
}

void KPNolvaApi::reportError(const QString& message)
{
    emit errorRequest(message);
}

void KPNolvaApi::endSession()
{
    IKPApi::endSession();
    // Emitted last, so a slot that runs at once already finds the session ended.
    emit accountSessionEnded();
}

QJsonObject KPNolvaApi::pageOf(const QJsonObject& answer, const QString& key, int maxRows)
{
    return {{key, pageItems(answer, maxRows)}, {QStringLiteral("pagesCount"), pageCount(answer)}};
}

// Hands back a handler, so a caller can wrap it and add the failure's text to the empty object.
// `where` is captured as a bare pointer and used much later: pass a string literal.
std::function<QJsonObject(const KPException&)> KPNolvaApi::emptyOnFailure(const char* where,
                                                                          bool log)
{
    return [where, log](const KPException& e) {
        // raise() throws, so an overtaken answer leaves here before it is logged or replaced by an
        // empty object.
        if (isStale(e))
            e.raise();
        if (log)
            qCCritical(lcApi) << where << e.message();
        return QJsonObject();
    };
}

// A plain KPException lends its general text when the failure's own is empty, so that noteError()
// has something to tell.
QString KPNolvaApi::failureText(const KPException& e)
{
    return e.message().isEmpty() ? KPException().message() : e.message();
}

QString KPNolvaApi::tenantHost() const
{
    // A domain `abc` gives `abc.` followed by `host`; with no domain the result is empty, not a
    // name that starts with a dot.
    const QString domain = getDomain();
    return domain.isEmpty() ? QString() : domain + QLatin1Char('.') + host;
}

QFuture<QString> KPNolvaApi::freshAccessToken()
{
    const Session asked = session();
    if (!tokenExpired())
        return QtFuture::makeReadyFuture(asked.accessToken);
    // The refresh's answer is ignored: the token is taken from the session as it stands
    // afterwards, and the generation noted before the wait tells whether it is still the same
    // account's.
    return sharedRefresh().then([this, account = asked.generation](const QJsonObject&) {
        // The token of the account that asked for it: none once another session has begun.
        const Session now = session();
        return now.generation == account ? now.accessToken : QString();
    });
}

// A failed sign-in skips the continuation, so accountSessionEnded() is not emitted and nothing
// kept for the present account is dropped.
APIFuture KPNolvaApi::requestAuth(const QString& domain, const QString& login,
                                  const QString& password)
{
    // A refusal passes on as it came, to the sign-in that tells it; the previous session stays
    // whole: its tokens never go to the new domain.
    return signIn(domain, login, password).then([this](const QJsonObject& answer) {
        // A new session, the same account's included: what was kept for the one before (the
        // write-off session, and whatever waits on it) ends with it.
        emit accountSessionEnded();
        return answer;
    });
}

APIFuture KPNolvaApi::requestRefreshToken()
{
    // The failure has been reported (reportError) once for its refresh token; it ends here.
    return refreshTokens().onFailed([](const KPException&) { return QJsonObject(); });
}

// The signal follows only an accepted sign-out; a failure passes on to the caller without it, as
// does an answer overtaken because the account has gone. The held session is not cleared here:
// that is endSession()'s work.
APIFuture KPNolvaApi::requestLogout()
{
    const QJsonObject body{{QStringLiteral("push_token"), PushTokenProvider::deviceToken()}};
    // Renewed first when the token has expired, as every request is: the service refuses a
    // sign-out sent with an expired token.
    return exchange("POST", QStringLiteral("/oauth/logout"), compact(body), false,
                    &IKPApi::readJson)
            .then([this](const QJsonObject& answer) {
                emit accountSessionEnded();
                return answer;
            });
}

// The period filter wins: with it on, chosen shifts are copied but the mode is Period. With it
// off, any chosen shift makes the mode Shifts, and with none the mode keeps its default. The
// bounds begin as the chosen period and only Shifts may replace them. For a period of 1 to 31 May
// and a shift from 10 May 09:00 to 11 May 02:00, periodStart and periodEnd stay as chosen while
// the bounds become the shift's two moments.
QuerySelection KPNolvaApi::takeSelection(const QDateTime& now) const
{
    const IOwnerSelection::Chosen chosen = env->chosenSelection();
    QuerySelection selection;
    selection.periodStart = chosen.periodStart;
    selection.periodEnd = chosen.periodEnd;
    selection.boundsStart = chosen.periodStart;
    selection.boundsEnd = chosen.periodEnd;
    selection.shiftUuids = chosen.shiftUuids;
    selection.pointIds = chosen.pointIds;
    if (chosen.usePeriodFilter)
        selection.mode = QuerySelection::Mode::Period;
    else if (!selection.shiftUuids.isEmpty())
        selection.mode = QuerySelection::Mode::Shifts;
    if (selection.mode == QuerySelection::Mode::Shifts) {
        const auto [start, end] = env->shiftsBounds(selection.shiftUuids, now);
        // Both ends are replaced or neither: one alone would join a shift's start to the period's
        // end. While the span is not known, the period's bounds stand.
        if (start.isValid() && end.isValid()) {
            selection.boundsStart = start;
            selection.boundsEnd = end;
        }
    }
    return selection;
}

QPair<QDateTime, QDateTime> KPNolvaApi::previousPeriodBounds() const
{
    const IOwnerSelection::Chosen chosen = env->chosenSelection();
    const QString& name = chosen.comparisonPeriodName;
    // Any name but the three tested, an empty one included, goes back one day. addMonths() and
    // addYears() settle on the last day of a shorter month: 31 March a month back is 28 February,
    // or 29 in a leap year, and 29 February a year back is 28 February.
    const auto backDay = [&name](QDate day) {
        if (name == QStringLiteral("Неделя"))
            return day.addDays(-7);
        if (name == QStringLiteral("Месяц"))
            return day.addMonths(-1);
        if (name == QStringLiteral("Год"))
            return day.addYears(-1);
        return day.addDays(-1);
    };
    // The same wall time on the earlier day; a day's first or last instant stays its day's, also
    // where a clock change skips that day's midnight or repeats its last hour.
    const auto back = [&backDay](const QDateTime& moment) {
        const WallClock local = WallClock::of(moment);
        const QDate day = backDay(local.date);
        // Where a clock change skips midnight, a day may begin at 01:00. Moved by wall time alone
        // it would become 01:00 of the earlier day and lose that day's first hour; matched here,
        // it becomes that day's own start.
        if (moment == WallClock::dayStart(local.date))
            return WallClock::dayStart(day);
        if (moment == WallClock::dayEnd(local.date))
            return WallClock::dayEnd(day);
        return WallClock{day, local.time}.moment();
    };
    // The two ends move separately, so the length may change: 1 to 31 March with "Месяц" becomes 1
    // to 28 February outside a leap year.
    return {back(chosen.periodStart), back(chosen.periodEnd)};
}

// The common road of single requests: wait for a good token, sign the request with the session
// handed over, send it, and let `read` turn the reply into JSON. Everything is captured by value,
// because the caller's arguments are gone by the time the token or the reply arrives. A failure
// that isn't overtaken reaches the caller unlogged and unchanged, so each request decides for
// itself whether to pass it on or put it into the answer.
APIFuture KPNolvaApi::exchange(const QByteArray& verb, const QString& path, const QByteArray& body,
                               bool http2Allowed, Reader read, const RequestStop& stop)
{
    return withFreshToken([this, verb, path, body, http2Allowed, read, stop](RefreshBudget,
                                                                             const Session& held) {
        // No longer wanted, or its account has gone: its answer and its failure alike end as
        // overtaken, which nobody is told of.
        const auto overtaken = [this, stop, account = held.generation] {
            // Worked out anew at each call, against the generation of the session that signed the
            // request, as either condition may come true while the reply is on its way.
            return stop.stopped() || account != accountGeneration();
        };
        // The wait for a token may have been long; a read given up meanwhile sends nothing.
        if (stop.stopped())
            return QtFuture::makeExceptionalFuture<QJsonObject>(StaleAnswerException());
        const QNetworkRequest request = makeRequest(held, path, Headers::Standard, http2Allowed);
        return send(request, verb, body)
                .then([read, overtaken](QNetworkReply* reply) {
                    // Read first and tested after, so a stop that comes during the reading counts
                    // too. When `read` throws, the handler below makes the same test.
                    const QJsonObject answer = read(reply);
                    if (overtaken())
                        throw StaleAnswerException();
                    return answer;
                })
                .onFailed([overtaken](const KPException& e) {
                    if (overtaken())
                        throw StaleAnswerException();
                    // raise() throws, so the return after it is not reached and only gives the
                    // lambda its type.
                    e.raise();
                    return QJsonObject();
                });
    });
}

APIFuture KPNolvaApi::requestPage(const QString& path, const QString& key, int maxRows)
{
    return exchange("GET", path, {}, false, [key, maxRows](QNetworkReply* reply) {
        return pageOf(readJson(reply), key, maxRows);
    });
}

APIFuture KPNolvaApi::requestPoints()
{
    return requestPoints(RequestStop());
}

APIFuture KPNolvaApi::requestPoints(const RequestStop& stop)
{
    // The query is built before the wait for a token, so it holds the choice at the moment of the
    // call.
    const QString shiftsPath = OwnerQuery::shifts(false, takeSelection());
    return withFreshToken([this, shiftsPath, stop](RefreshBudget budget, const Session& asked) {
        return QtConcurrent::run(
                AsyncHttpReply::pool(), [this, shiftsPath, stop, budget, held = asked]() mutable {
                    // Both lists report into this one text, so the answer has a single "error"
                    // whichever of them failed.
                    QString error;
                    const QJsonArray points = readList(kPointsPath, held, budget, &error, stop);
                    // Reading the points page by page can outlast the token, so its expiry is
                    // checked again before the second list. The same `held` and `budget` serve
                    // every step, hence the mutable lambda.
                    refreshIfExpired(held, budget);
                    const QJsonArray shifts = readList(shiftsPath, held, budget, &error, stop);
                    QJsonObject answer{{QStringLiteral("points"), points},
                                       {QStringLiteral("shifts"), shifts}};
                    noteError(answer, error);
                    return answer;
                });
    });
}

APIFuture KPNolvaApi::requestShifts(bool isIgnorePeriod, const RequestStop& stop)
{
    return requestWholeList(QStringLiteral("shifts"),
                            OwnerQuery::shifts(isIgnorePeriod, takeSelection()), stop);
}

APIFuture KPNolvaApi::requestWarehouses()
{
    return requestWarehouses(RequestStop());
}

APIFuture KPNolvaApi::requestWarehouses(const RequestStop& stop)
{
    return requestWholeList(QStringLiteral("warehouses"), kWarehousesPath, stop);
}

APIFuture KPNolvaApi::requestTransactions()
{
    return requestTransactions(RequestStop());
}

APIFuture KPNolvaApi::requestTransactions(const RequestStop& stop)
{
    return requestWholeList(QStringLiteral("transactions"), kTransactionsPath, stop);
}

APIFuture KPNolvaApi::requestOrders()
{
    return requestWholeList(QStringLiteral("orders"), OwnerQuery::orders(takeSelection()));
}

APIFuture KPNolvaApi::requestOrdersByPage(int page)
{
    const QString path = OwnerQuery::ordersPage(page, takeSelection());
    return exchange("GET", path, {}, false, [](QNetworkReply* reply) {
        const QJsonObject answer = readJson(reply);
        QJsonObject read = pageOf(answer, QStringLiteral("orders"), OwnerQuery::ordersPageRows);
        // A missing "_meta" or "totalCount" reads as 0 and does not fail the page, so 0 may also
        // mean that the service gave no total.
        read.insert(QStringLiteral("totalCount"), answer.value(QLatin1String("_meta"))
                                                          .toObject()
                                                          .value(QLatin1String("totalCount"))
                                                          .toInt());
        return read;
    });
}

APIFuture KPNolvaApi::requestClientOrders(int page, const QString& clientUuid)
{
    return requestPage(OwnerQuery::clientOrders(page, clientUuid), QStringLiteral("orders"),
                       OwnerQuery::clientOrdersPageRows);
}

APIFuture KPNolvaApi::requestPreviousPeriodShifts(const RequestStop& stop)
{
    const auto [start, end] = previousPeriodBounds();
    return requestWholeList(QStringLiteral("shifts"), OwnerQuery::previousShifts(start, end), stop);
}

APIFuture KPNolvaApi::requestPreviousPeriodOrders()
{
    const auto [start, end] = previousPeriodBounds();
    return requestWholeList(QStringLiteral("orders"), OwnerQuery::previousOrders(start, end));
}

QFuture<std::shared_ptr<OrdersRead>> KPNolvaApi::requestOrderRecords(const RequestStop& stop)
{
    return readOrderRecords(
            orderRecordsQuery(WallClock::fixedAt(QDateTime::currentMSecsSinceEpoch())), stop);
}

// With the same selection and the same `now` the text comes out the same, so two queries can be
// compared as strings. A read made ahead at 12:00 for an open shift is to be compared with the
// query for 12:00: one for 12:05 would end the shift later and could differ though the choice has
// not changed.
QString KPNolvaApi::orderRecordsQuery(const QDateTime& now) const
{
    return OwnerQuery::orders(takeSelection(now));
}

// Sends the query as given, without looking at the present selection.
QFuture<std::shared_ptr<OrdersRead>> KPNolvaApi::requestOrderRecords(const QString& query,
                                                                     const RequestStop& stop)
{
    return readOrderRecords(query, stop);
}

QFuture<std::shared_ptr<OrdersRead>>
KPNolvaApi::requestPreviousPeriodOrderRecords(const RequestStop& stop)
{
    const auto [start, end] = previousPeriodBounds();
    return readOrderRecords(OwnerQuery::previousOrders(start, end), stop);
}

// Does not pass through withFreshToken(): the session and the records budget are captured while
// the task is being made, so neither a sign-in nor setRecordsBudget() during its wait in the
// pool's queue changes whose orders it reads or what it charges.
QFuture<std::shared_ptr<OrdersRead>> KPNolvaApi::readOrderRecords(const QString& path,
                                                                  const RequestStop& stop)
{
    // The task reads every page for the account it was asked for, and stops when that
    // account is no longer the session's or the read is no longer wanted.
    return QtConcurrent::run(AsyncHttpReply::pool(), [this, path, stop, held = session(),
                                                      memory = m_recordsBudget]() mutable {
        // Made here because no withFreshToken() hands one over; the first refresh and the paging
        // share it.
        RefreshBudget budget;
        // The expiry rule: a refresh first when the token has expired.
        refreshIfExpired(held, budget);
        auto read = std::make_shared<OrdersRead>();
        // Fills the records inside `read`, so it is declared after it and goes first when the task
        // ends.
        OrderRecordsReader reader(read->records, memory);
        reader.stopWhen(stop);
        readList(path, held, budget, reader, &read->error);
        return read;
    });
}

APIFuture KPNolvaApi::requestShiftSells(const QList<int>& pointIds)
{
    const QString path = OwnerQuery::shiftSells(pointIds, takeSelection());
    // Empty but for the failure's text, so the top dishes can tell it from no sales.
    const auto read = [](QNetworkReply* reply) {
        const QJsonObject answer = readJson(reply);
        // The items are dropped: the call is made for its failure on an answer with no usable
        // list, which then ends in the handler below. The caller gets the whole answer, not just
        // its rows.
        pageItems(answer);
        return answer;
    };
    return exchange("GET", path, {}, false, read).onFailed([](const KPException& e) {
        if (isStale(e))
            e.raise();
        qCDebug(lcApi) << "KPNolvaApi::requestShiftSells" << e.message();
        QJsonObject answer;
        noteError(answer, failureText(e));
        return answer;
    });
}

APIFuture KPNolvaApi::requestClientByPage(int page)
{
    return requestPage(OwnerQuery::clientsPage(page), QStringLiteral("clients"),
                       OwnerQuery::clientsPageRows);
}

APIFuture KPNolvaApi::requestUsersByPage(int page)
{
    return requestPage(OwnerQuery::usersPage(page), QStringLiteral("users"),
                       OwnerQuery::usersPageRows);
}

APIFuture KPNolvaApi::requestWareHousesCategories(int parentId, const RequestStop& stop)
{
    return requestWholeList(QStringLiteral("categories"), OwnerQuery::categories(parentId), stop);
}

APIFuture KPNolvaApi::requestWareHousesRemainings(int categoryId, int warehouseId,
                                                  bool withTransactions, const RequestStop& stop)
{
    return requestWholeList(QStringLiteral("remainings"),
                            OwnerQuery::remainings(categoryId, warehouseId, withTransactions),
                            stop);
}

APIFuture KPNolvaApi::requestRemainingsByPage(int page, bool withTransactions, int categoryId,
                                              int warehouseId)
{
    return requestPage(OwnerQuery::remainingsPage(page, withTransactions, categoryId, warehouseId),
                       QStringLiteral("remainings"), OwnerQuery::remainingsPageRows);
}

APIFuture KPNolvaApi::requestDomenConfig(const RequestStop& stop)
{
    return exchange("GET", QStringLiteral("/domain-config"), {}, true, &IKPApi::readJson, stop);
}

APIFuture KPNolvaApi::requestNolvaConfig()
{
    return exchange("GET", QStringLiteral("/system/user/nolva-config"), {}, true,
                    [](QNetworkReply* reply) {
                        const QJsonDocument document = AsyncHttpReply::readDocument(reply);
                        // object() of a document that holds an array is empty, so without this
                        // branch its rows would be lost. `[]` becomes {"items": []}, while an
                        // object passes as it came.
                        if (document.isArray())
                            return QJsonObject{{QStringLiteral("items"), document.array()}};
                        return document.object();
                    });
}

// The changes go out as a bare array, without the "items" wrapper that requestNolvaConfig() puts
// round an array it reads.
APIFuture KPNolvaApi::updateNolvaConfig(const QJsonArray& changes)
{
    return exchange("PUT", QStringLiteral("/system/user/nolva-config"),
                    QJsonDocument(changes).toJson(QJsonDocument::Compact), true, &IKPApi::readJson);
}

APIFuture KPNolvaApi::requestOrderStatuses(const RequestStop& stop)
{
    // Empty but for the failure's text, so the refresh can tell it from a list of none.
    const auto empty = emptyOnFailure("KPNolvaApi::requestOrderStatuses", false);
    return exchange(
                   "GET", QStringLiteral("/order-statuses"), {}, true,
                   [](QNetworkReply* reply) {
                       return QJsonObject{{QStringLiteral("statuses"), pageItems(readJson(reply))}};
                   },
                   stop)
            .onFailed([empty](const KPException& e) {
                // Throws for an overtaken answer, so the text is added to real failures only.
                QJsonObject answer = empty(e);
                noteError(answer, failureText(e));
                return answer;
            });
}

APIFuture KPNolvaApi::requestClientInfo(int clientId)
{
    return requestClientInfo(clientId, RequestStop());
}

// A failure meets two handlers: exchange() first settles whether it was overtaken, then the one
// here logs the others and ends them as an object holding only "error". The caller must look for
// that key before it uses the card.
APIFuture KPNolvaApi::requestClientInfo(int clientId, const RequestStop& stop)
{
    // Empty but for the failure's text, so the guest's page is not opened on blanks.
    const auto empty = emptyOnFailure("KPNolvaApi::requestClientInfo", true);
    return exchange(
                   "GET", OwnerQuery::clientCard(clientId), {}, false,
                   [](QNetworkReply* reply) { return withBonusProgramme(readJson(reply)); }, stop)
            .onFailed([empty](const KPException& e) {
                QJsonObject answer = empty(e);
                noteError(answer, failureText(e));
                return answer;
            });
}
