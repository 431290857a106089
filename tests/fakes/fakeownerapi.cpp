/*
 * Answers the calls of an owner API from JSON data sets held in memory, on top of the routing and
 * faults of FakeHttpServer. The host name picks the tenant, the bearer token is checked against
 * that tenant where a route asks for one, and the answer is then built from the tenant's data as
 * it stands at that moment. serve() wraps an answer in these checks, serveList() adds paging and
 * list faults on top of it, and serveById() makes one route for each row id. Because the id routes
 * come from the rows present at the time, installRoutes() runs again whenever a data set is
 * replaced.
 */
#include "fakeownerapi.h"

#include "kp4config.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>

namespace {

// Both path families read the same data sets and share one token store. Several lists under the
// second come wrapped in an extra `data` object.
const QString kNolva = QStringLiteral("/nolva/v1");
const QString kSpa = QStringLiteral("/spa/v1");

// QUrlQuery does not turn a `+` into a space, so a time sent with `+` between day and hour would
// fail to parse without the replacement. A missing or malformed value gives an invalid time, which
// within() takes as an open end.
QDateTime queryTime(const QUrlQuery& query, const QString& key)
{
    QString text = query.queryItemValue(key, QUrl::FullyDecoded);
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QDateTime timeOf(const QJsonObject& row, const QString& key)
{
    return QDateTime::fromString(row.value(key).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Both ends are inclusive and an invalid end does not limit. An invalid `moment` sorts before
// every valid one, so it fails a given start but passes a window that has only an end.
bool within(const QDateTime& moment, const QDateTime& start, const QDateTime& end)
{
    return (!start.isValid() || moment >= start) && (!end.isValid() || moment <= end);
}

// A missing or null `deleted_at` reads as an empty string, so such a row counts as live.
bool isDeleted(const QJsonObject& row)
{
    return !row.value(QLatin1String("deleted_at")).toString().isEmpty();
}

// Splits "3,7" into the set of "3" and "7". A missing or empty parameter gives an empty set, which
// sellsFor() reads as no filter.
QSet<QString> listParam(const QUrlQuery& query, const QString& key)
{
    const QString text = query.queryItemValue(key, QUrl::FullyDecoded);
    if (text.isEmpty())
        return {};
    const QStringList parts = text.split(QLatin1Char(','));
    return QSet<QString>(parts.begin(), parts.end());
}

QJsonArray sortedNewestFirst(const QJsonArray& rows)
{
    // Each row's time read once: a year of the demo's rows is sorted on every request.
    QList<std::pair<QString, QJsonValue>> keyed;
    keyed.reserve(rows.size());
    for (const QJsonValue& row : rows)
        keyed.append({row.toObject().value(QLatin1String("created_at")).toString(), row});
    // Times are compared as text, which works because they are written year first with padded
    // digits. The stable sort keeps the data set's order for equal times, so pages cut from the
    // same rows fit together; rows without a time come last.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QJsonArray sorted;
    for (const auto& [time, row] : keyed)
        sorted.append(row);
    return sorted;
}

// Cuts one page out of the rows and describes it in `_meta`. A page past the end has no items but
// still reports the true totals and the page number asked for.
QJsonObject pageOf(const QJsonArray& rows, const QUrlQuery& query, int defaultPerPage)
{
    // At least 1, because the page count divides by it; a `per-page` of 0 or one that is not a
    // number also ends up as 1.
    const int perPage =
            std::max(1, query.hasQueryItem(QStringLiteral("per-page"))
                                ? query.queryItemValue(QStringLiteral("per-page")).toInt()
                                : defaultPerPage);
    const int page = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
    const int total = rows.size();
    // Rounds up: 101 rows at 50 a page give (101 + 49) / 50 = 3 pages, and no rows give 0. Page 3
    // then runs from index 100 to the total and holds one row.
    const int pageCount = (total + perPage - 1) / perPage;
    QJsonArray items;
    for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i)
        items.append(rows.at(i));
    return {{QStringLiteral("items"), items},
            {QStringLiteral("_meta"), QJsonObject{{QStringLiteral("totalCount"), total},
                                                  {QStringLiteral("pageCount"), pageCount},
                                                  {QStringLiteral("currentPage"), page},
                                                  {QStringLiteral("perPage"), perPage}}}};
}

// `page` with `count` rows of their own in place of its items, numbered from `first` + 1, as
// bytes: a page of 200 000 rows made as JSON values would cost the fake far more than it sends.
QByteArray withNumberedRows(const QJsonObject& page, int first, int count)
{
    QByteArray body = R"({"_meta":)"
                      + QJsonDocument(page.value(QLatin1String("_meta")).toObject())
                                .toJson(QJsonDocument::Compact)
                      + R"(,"items":[)";
    for (int i = 1; i <= count; ++i) {
        // With `first` at 1000000 the first row gets id 1000001 and uuid "row-1000001".
        const QByteArray n = QByteArray::number(first + i);
        body += (i > 1 ? R"(,{"id":)" : R"({"id":)") + n + R"(,"uuid":"row-)" + n + "\"}";
    }
    return body + "]}";
}

// The page as a list of `pages` full pages would send it.
QJsonObject announcing(QJsonObject page, int pages)
{
    QJsonObject meta = page.value(QLatin1String("_meta")).toObject();
    meta.insert(QStringLiteral("pageCount"), pages);
    // Multiplied as double because the product can pass the range of int: 50 000 000 pages of 50
    // rows are 2 500 000 000. The items are left alone, so the page may announce far more than it
    // holds.
    meta.insert(QStringLiteral("totalCount"),
                double(pages) * meta.value(QLatin1String("perPage")).toInt());
    page.insert(QStringLiteral("_meta"), meta);
    return page;
}

// An undefined `count` takes the field away. Any other value goes in as it is, so a test can also
// send null or a string where a number is expected.
QJsonObject withTotalCount(QJsonObject page, const QJsonValue& count)
{
    QJsonObject meta = page.value(QLatin1String("_meta")).toObject();
    if (count.isUndefined())
        meta.remove(QStringLiteral("totalCount"));
    else
        meta.insert(QStringLiteral("totalCount"), count);
    page.insert(QStringLiteral("_meta"), meta);
    return page;
}

// The status here is only a field of the body; the caller sets the HTTP status itself.
QJsonObject failure(int status, const QString& message)
{
    return {{QStringLiteral("name"), QStringLiteral("Error")},
            {QStringLiteral("message"), message},
            {QStringLiteral("status"), status}};
}

} // namespace

FakeOwnerApi::Reply FakeOwnerApi::Reply::refused(int status)
{
    Reply reply(failure(status, QStringLiteral("Refused")));
    reply.status = status;
    return reply;
}

// serve() sends `rawBody` in place of the JSON body when it is not empty. Empty bytes fall through
// to the null JSON value, which respondJson() sends as an empty body.
FakeOwnerApi::Reply FakeOwnerApi::Reply::raw(QByteArray bytes)
{
    Reply reply{QJsonValue()};
    reply.rawBody = std::move(bytes);
    return reply;
}

FakeOwnerApi::FakeOwnerApi(QObject* parent)
    : FakeOwnerApi(FakeOwnerData::small(), parent)
{}

FakeOwnerApi::FakeOwnerApi(const FakeOwnerData& data, QObject* parent)
    : FakeHttpServer(parent)
{
    setData(data);
}

// Replaces the shared set and forgets the tenants' own sets, so setTenantData() has to come after
// it. Tokens already issued stay valid.
void FakeOwnerApi::setData(const FakeOwnerData& data)
{
    m_data = data;
    m_tenantData.clear();
    installRoutes();
}

// The domain must also belong to an account of the shared set: tenantOf() looks only there, and a
// host it does not know gets a 404 whatever is stored here.
void FakeOwnerApi::setTenantData(const QString& domain, const FakeOwnerData& data)
{
    m_tenantData.insert(domain, data);
    installRoutes();
}

// A tenant without a set of its own reads the shared one. The reference points into the stored
// sets, so it must not be kept across a change of them.
const FakeOwnerData& FakeOwnerApi::dataOf(const QString& domain) const
{
    const auto own = m_tenantData.constFind(domain);
    return own == m_tenantData.cend() ? m_data : *own;
}

void FakeOwnerApi::useDemoData(const QDateTime& now, FakeToday today)
{
    // Has to come first, since setData() clears the sets of single tenants.
    setData(FakeOwnerData::demo(now, today));
    setTenantData(QStringLiteral("bistro"), FakeOwnerData::bistro(now, today));
}

QJsonObject FakeOwnerApi::recordWriteOff(const QString& domain, int warehouseId,
                                         const QList<FakeWriteOffLine>& lines,
                                         const QString& reason, const QString& comment,
                                         const QDateTime& moment)
{
    // Checked before using [], which would otherwise create an empty set for the tenant and hide
    // the shared one from then on. Without a set of its own, the write-off goes into the shared
    // data that other such tenants read too.
    FakeOwnerData& data = m_tenantData.contains(domain) ? m_tenantData[domain] : m_data;
    return data.writeOff(warehouseId, lines, reason, comment, moment);
}

const FakeOwnerData& FakeOwnerApi::dataFor(const RecordedRequest& request) const
{
    return dataOf(tenantOf(request));
}

// Failing pages add up for each path, but a path has one status: the last call sets it for all its
// failing pages. `path` is the full path given to serveList(), prefix included.
void FakeOwnerApi::failPage(const QString& path, int page, int status)
{
    m_pageFaults[path].insert(page);
    m_pageFaultStatus[path] = status;
}

QUrlQuery FakeOwnerApi::queryOf(const RecordedRequest& request)
{
    return QUrlQuery(request.url);
}

// The label before the API host is the tenant, so "bistro" in front of it gives "bistro". The host
// is lowered first and compared exactly, so account domains have to be in lower case. An empty
// result means an unknown tenant.
QString FakeOwnerApi::tenantOf(const RecordedRequest& request) const
{
    // The macro has to be a string literal, because it is joined to the dot at compile time.
    const QString suffix = QStringLiteral("." KP4_OWNER_API_HOST);
    const QString hostName = request.host().toLower();
    if (!hostName.endsWith(suffix))
        return {};
    const QString label = hostName.left(hostName.size() - suffix.size());
    for (const FakeAccount& account : m_data.accounts) {
        if (account.domain == label)
            return label;
    }
    return {};
}

// A token counts only on the host of the tenant it was issued to. `refuseAccessTokens` is read on
// each request and removes nothing, so the same tokens work again once it is unset.
bool FakeOwnerApi::authorized(const RecordedRequest& request) const
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer ") || refuseAccessTokens)
        return false;
    // Skips the 7 characters of "Bearer ".
    const auto grant = m_accessTokens.constFind(QString::fromLatin1(header.mid(7)));
    return grant != m_accessTokens.cend() && grant->domain == tenantOf(request);
}

// Registers a route that checks the tenant first (404), then the token (401), and only then calls
// `answer`. The checks are part of the handler, so for a delayed or held request they run when it
// is released, against the tokens and data of that moment.
void FakeOwnerApi::serve(const QByteArray& method, const QString& path, Answer answer,
                         bool needsToken)
{
    route(method, path,
          [this, answer, needsToken](const RecordedRequest& request,
                                     const FakeResponderPtr& responder) {
              if (tenantOf(request).isEmpty()) {
                  responder->respondJson(404, failure(404, QStringLiteral("Unknown tenant")));
                  return;
              }
              if (needsToken && !authorized(request)) {
                  responder->respondJson(
                          401,
                          failure(401, QStringLiteral(
                                               "Your request was made with invalid credentials.")));
                  return;
              }
              const Reply reply = answer(request);
              if (!reply.rawBody.isEmpty())
                  responder->respond(reply.status, reply.rawBody);
              else
                  responder->respondJson(reply.status, reply.body);
          });
}

// Serves a list in layers: a page fault ends the request, then the tenant's filtered rows are cut
// into a page, and the overrides a test has set for this path change that page. All of them are
// read on each request, so they take effect without registering the route again.
void FakeOwnerApi::serveList(const QString& path, Rows rows, bool spa, int defaultPerPage)
{
    serve("GET", path,
          [this, path, rows, spa, defaultPerPage](const RecordedRequest& request) -> Reply {
              const QUrlQuery query = queryOf(request);
              const int page = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
              if (m_pageFaults.value(path).contains(page))
                  return Reply::refused(m_pageFaultStatus.value(path));
              QJsonObject answer = pageOf(rows(dataFor(request), query), query, defaultPerPage);
              // Comes before the total count because announcing() writes a total of its own, which
              // an explicitly set count has to replace.
              if (const int announced = m_announcedPages.value(path); announced > 0)
                  answer = announcing(answer, announced);
              if (const auto count = m_totalCounts.constFind(path); count != m_totalCounts.cend())
                  answer = withTotalCount(answer, *count);
              // Comes last, so the generated rows are sent with the `_meta` that the steps above
              // have changed. Page 2 gets ids from 2000001 on, so ids do not repeat between pages
              // of up to a million rows.
              if (const QHash<int, int> filled = m_filledPages.value(path); filled.contains(page)) {
                  const QByteArray body =
                          withNumberedRows(answer, page * 1000000, filled.value(page));
                  // The rows are already bytes, so the `data` wrapper is added as text as well.
                  return Reply::raw(spa ? R"({"data":)" + body + "}" : body);
              }
              return spa ? QJsonObject{{QStringLiteral("data"), answer}} : answer;
          });
}

// Tokens that clients still hold get a 401 from now on. Clearing m_run makes the next token start
// a new random part.
void FakeOwnerApi::forgetTokens()
{
    m_accessTokens.clear();
    m_refreshTokens.clear();
    m_run.clear();
}

// Makes an access token and, unless told otherwise, a refresh token, both bound to the grant's
// tenant. The counter keeps tokens of one run apart, and the random part keeps them apart from
// those of another run. Earlier access tokens stay valid.
QJsonObject FakeOwnerApi::issueTokens(const Grant& grant)
{
    ++m_tokenCounter;
    if (m_run.isEmpty())
        m_run = QString::number(QRandomGenerator::global()->generate64(), 36);
    const QString access =
            QStringLiteral("at-%1-%2-%3").arg(grant.domain, m_run).arg(m_tokenCounter);
    const QString refresh =
            QStringLiteral("rt-%1-%2-%3").arg(grant.domain, m_run).arg(m_tokenCounter);
    m_accessTokens.insert(access, grant);
    QJsonObject answer{{QStringLiteral("access_token"), access},
                       {QStringLiteral("token_type"), QStringLiteral("Bearer")}};
    // A negative value leaves the field out. The number is only told to the client: authorized()
    // does not watch the time, so a test ends a token with forgetTokens() or `refuseAccessTokens`.
    if (expiresIn >= 0)
        answer.insert(QStringLiteral("expires_in"), expiresIn);
    // When omitted, the refresh token is not stored either.
    if (!omitRefreshToken) {
        m_refreshTokens.insert(refresh, grant);
        answer.insert(QStringLiteral("refresh_token"), refresh);
    }
    return answer;
}

// Handles both ways to get tokens: a password grant checks the accounts of the shared set, a
// refresh grant trades in a stored token. A body that is not a JSON object has no grant type and
// ends in the 401 below, as does an unknown type.
void FakeOwnerApi::serveTokens(const QString& api)
{
    serve(
            "POST", api + QStringLiteral("/oauth/token"),
            [this](const RecordedRequest& request) -> Reply {
                const QJsonObject body = QJsonDocument::fromJson(request.body).object();
                const QString tenant = tenantOf(request);
                const QString grantType = body.value(QLatin1String("grant_type")).toString();
                if (grantType == QLatin1String("password")) {
                    for (const FakeAccount& account : std::as_const(m_data.accounts)) {
                        // The account must belong to the tenant of the host, so the same email and
                        // password on another tenant's host are refused. Case is ignored for the
                        // email only.
                        if (account.domain == tenant
                            && account.email.compare(body.value(QLatin1String("email")).toString(),
                                                     Qt::CaseInsensitive)
                                       == 0
                            && account.password
                                       == body.value(QLatin1String("password")).toString()) {
                            return issueTokens({tenant, account.email});
                        }
                    }
                    return Reply::refused(401);
                }
                if (grantType == QLatin1String("refresh_token") && !refuseRefresh) {
                    const QString token = body.value(QLatin1String("refresh_token")).toString();
                    const auto grant = m_refreshTokens.constFind(token);
                    if (grant != m_refreshTokens.cend() && grant->domain == tenant) {
                        // Copied before the removal, which invalidates the iterator.
                        const Grant renewed = *grant;
                        // Each refresh token works once: sending it a second time gets a 401. One
                        // sent to the wrong tenant's host is refused but stays in the store.
                        m_refreshTokens.remove(token);
                        return issueTokens(renewed);
                    }
                }
                return Reply::refused(401);
            },
            false);
}

// Filters shifts by type and creation time. The bulky fields are sent only when asked for, as in
// `expand=paymentTypes,shiftTransactions`.
QJsonArray FakeOwnerApi::shiftsFor(const FakeOwnerData& data, const QUrlQuery& query)
{
    const QString expand = query.queryItemValue(QStringLiteral("expand"), QUrl::FullyDecoded);
    const QString type = query.queryItemValue(QStringLiteral("type"));
    const QDateTime start = queryTime(query, QStringLiteral("created_at_start"));
    const QDateTime end = queryTime(query, QStringLiteral("created_at_end"));
    QJsonArray rows;
    for (const QJsonValue& value : data.shifts) {
        // A copy, so removing fields below leaves the data set whole.
        QJsonObject shift = value.toObject();
        if (!type.isEmpty() && shift.value(QLatin1String("type")).toString() != type)
            continue;
        if (!within(timeOf(shift, QStringLiteral("created_at")), start, end))
            continue;
        const QStringList expanded = expand.split(QLatin1Char(','));
        if (!expanded.contains(QLatin1String("paymentTypes")))
            shift.remove(QStringLiteral("paymentTypes"));
        if (!expanded.contains(QLatin1String("shiftTransactions")))
            shift.remove(QStringLiteral("shiftTransactions"));
        rows.append(shift);
    }
    return sortedNewestFirst(rows);
}

// Applies each filter present in the query; an order has to pass them all. Deleted orders are left
// out only when `is_deleted` is exactly "false".
QJsonArray FakeOwnerApi::ordersFor(const FakeOwnerData& data, const QUrlQuery& query)
{
    const bool liveOnly =
            query.queryItemValue(QStringLiteral("is_deleted")) == QLatin1String("false");
    const QString periodType = query.queryItemValue(QStringLiteral("period_type"));
    // Opening time by shift uuid, filled only when the period goes by shift; otherwise the loop
    // runs over an empty array.
    QHash<QString, QDateTime> shiftOpened;
    for (const QJsonValue& shift :
         periodType == QLatin1String("shift") ? data.shifts : QJsonArray()) {
        shiftOpened.insert(shift.toObject().value(QLatin1String("uuid")).toString(),
                           timeOf(shift.toObject(), QStringLiteral("created_at")));
    }
    const QDateTime periodStart = queryTime(query, QStringLiteral("period_start"));
    const QDateTime periodEnd = queryTime(query, QStringLiteral("period_end"));
    const QDateTime createdStart = queryTime(query, QStringLiteral("created_at_start"));
    const QDateTime createdEnd = queryTime(query, QStringLiteral("created_at_end"));
    const QString pointId = query.queryItemValue(QStringLiteral("point_id"));
    const bool byClient = query.hasQueryItem(QStringLiteral("client_uuid"));
    const QString clientUuid =
            query.queryItemValue(QStringLiteral("client_uuid"), QUrl::FullyDecoded);
    QJsonArray rows;
    for (const QJsonValue& value : data.orders) {
        const QJsonObject order = value.toObject();
        const QDateTime created = timeOf(order, QStringLiteral("created_at"));
        if (liveOnly && isDeleted(order))
            continue;
        // The period is held against the time the shift was opened, not the order's own: an order
        // made at 00:30 in a shift opened at 18:00 belongs to the day before. An order whose shift
        // is not found has an invalid time and drops out when a start is given.
        if (periodType == QLatin1String("shift")
            && !within(shiftOpened.value(order.value(QLatin1String("shift_uuid")).toString()),
                       periodStart, periodEnd))
            continue;
        // With neither "shift" nor "order" as the type, `period_start` and `period_end` have no
        // effect.
        if (periodType == QLatin1String("order") && !within(created, periodStart, periodEnd))
            continue;
        if (!within(created, createdStart, createdEnd))
            continue;
        if (!pointId.isEmpty()
            && order.value(QLatin1String("shift"))
                               .toObject()
                               .value(QLatin1String("point_id"))
                               .toInt()
                       != pointId.toInt())
            continue;
        // Goes by the presence of the parameter, so an empty `client_uuid` selects the orders
        // without a client.
        if (byClient && order.value(QLatin1String("client_uuid")).toString() != clientUuid)
            continue;
        rows.append(order);
    }
    return sortedNewestFirst(rows);
}

// Adds up what was sold, grouped by menu name, over the live orders that ordersFor() finds. The
// period goes by shift opening; points and shifts are filtered here.
QJsonObject FakeOwnerApi::sellsFor(const FakeOwnerData& data, const QUrlQuery& query)
{
    QUrlQuery orderQuery;
    orderQuery.addQueryItem(QStringLiteral("is_deleted"), QStringLiteral("false"));
    for (const QString& key : {QStringLiteral("period_start"), QStringLiteral("period_end")}) {
        if (query.hasQueryItem(key)) {
            // With both ends given this item is added twice with the same value, and
            // queryItemValue() reads the first. With neither, all live orders count.
            orderQuery.addQueryItem(QStringLiteral("period_type"), QStringLiteral("shift"));
            orderQuery.addQueryItem(key, query.queryItemValue(key));
        }
    }
    const QSet<QString> pointIds = listParam(query, QStringLiteral("point_ids"));
    const QSet<QString> shiftUuids = listParam(query, QStringLiteral("shift_uuids"));
    // Keeps the order in which names first turn up, which the hash does not.
    QList<QString> names;
    QHash<QString, QJsonObject> sold;
    qint64 total = 0;
    for (const QJsonValue& value : ordersFor(data, orderQuery)) {
        const QJsonObject order = value.toObject();
        const QString pointId = QString::number(order.value(QLatin1String("shift"))
                                                        .toObject()
                                                        .value(QLatin1String("point_id"))
                                                        .toInt());
        if (!pointIds.isEmpty() && !pointIds.contains(pointId))
            continue;
        if (!shiftUuids.isEmpty()
            && !shiftUuids.contains(order.value(QLatin1String("shift_uuid")).toString()))
            continue;
        for (const QJsonValue& receipt : order.value(QLatin1String("receipts")).toArray()) {
            // Receipts and their items carry deletion marks of their own, so a live order can
            // still hold parts that must not count.
            if (isDeleted(receipt.toObject()))
                continue;
            for (const QJsonValue& itemValue :
                 receipt.toObject().value(QLatin1String("receiptItems")).toArray()) {
                const QJsonObject item = itemValue.toObject();
                if (isDeleted(item))
                    continue;
                const QString name = item.value(QLatin1String("menu"))
                                             .toObject()
                                             .value(QLatin1String("name"))
                                             .toString();
                if (!sold.contains(name))
                    names.append(name);
                // A new name starts as an empty row, whose missing quantity and total read as 0.
                // Items of 2 for 300 and 0.5 for 75 add up to 2.5 and 375.
                QJsonObject& row = sold[name];
                row.insert(QStringLiteral("menu_name"), name);
                // Uuid and price are overwritten by each item. Orders come newest first, so the
                // values left standing come from the oldest order with that name.
                row.insert(QStringLiteral("menu_uuid"), item.value(QLatin1String("menu_uuid")));
                row.insert(QStringLiteral("price"), item.value(QLatin1String("menu_price")));
                row.insert(QStringLiteral("quantity"),
                           row.value(QLatin1String("quantity")).toDouble()
                                   + item.value(QLatin1String("quantity")).toDouble());
                // Money is added as integers while quantities may be fractions.
                const qint64 amount = item.value(QLatin1String("total")).toInteger();
                row.insert(QStringLiteral("total"),
                           row.value(QLatin1String("total")).toInteger() + amount);
                total += amount;
            }
        }
    }
    QJsonArray items;
    for (const QString& name : std::as_const(names))
        items.append(sold.value(name));
    return {{QStringLiteral("items"), items}, {QStringLiteral("total"), total}};
}

// A missing or null `parent_id` in a row reads as 0, so asking for parent 0 lists the top
// categories, while leaving the parameter out lists every level. Rows keep the data set's order.
QJsonArray FakeOwnerApi::categoriesFor(const FakeOwnerData& data, const QUrlQuery& query)
{
    const bool byParent = query.hasQueryItem(QStringLiteral("parent_id"));
    const int parentId = query.queryItemValue(QStringLiteral("parent_id")).toInt();
    const bool liveOnly =
            query.queryItemValue(QStringLiteral("is_deleted")) == QLatin1String("false");
    QJsonArray rows;
    for (const QJsonValue& value : data.categories) {
        const QJsonObject category = value.toObject();
        if (byParent && category.value(QLatin1String("parent_id")).toInt() != parentId)
            continue;
        if (liveOnly && isDeleted(category))
            continue;
        rows.append(category);
    }
    return rows;
}

// The category is read from the nested nomenclature, the warehouse from the row itself. An empty
// parameter does not filter, and only the exact text "true" leaves out goods without movements.
QJsonArray FakeOwnerApi::remainingsFor(const FakeOwnerData& data, const QUrlQuery& query)
{
    const QString category = query.queryItemValue(QStringLiteral("nomenclature_category_id"));
    const QString warehouse = query.queryItemValue(QStringLiteral("warehouse_id"));
    const bool movedOnly =
            query.queryItemValue(QStringLiteral("with_transactions")) == QLatin1String("true");
    QJsonArray rows;
    for (const QJsonValue& value : data.remainings) {
        const QJsonObject row = value.toObject();
        // The data set's own mark of goods without movements; a row without it has some.
        if (movedOnly && !row.value(QLatin1String("has_movements")).toBool(true))
            continue;
        if (!category.isEmpty()
            && row.value(QLatin1String("nomenclature"))
                               .toObject()
                               .value(QLatin1String("category_id"))
                               .toInt()
                       != category.toInt())
            continue;
        if (!warehouse.isEmpty()
            && row.value(QLatin1String("warehouse_id")).toInt() != warehouse.toInt())
            continue;
        rows.append(row);
    }
    return rows;
}

// May run repeatedly, since registering a path again replaces its handler. Paths of ids that have
// left the data stay registered and answer 404 from serveById().
void FakeOwnerApi::installRoutes()
{
    serveTokens(kNolva);
    serveTokens(kSpa);
    serve("POST", kNolva + QStringLiteral("/oauth/logout"),
          [this](const RecordedRequest& request) -> QJsonValue {
              // Only the access token of this call is forgotten; the refresh store is not touched.
              m_accessTokens.remove(QString::fromLatin1(request.header("Authorization").mid(7)));
              return QJsonObject{{QStringLiteral("success"), true}};
          });

    // The rows of a list of the request's tenant, every one of them, or those not deleted.
    const auto all = [](QJsonArray FakeOwnerData::*rows) -> Rows {
        // Holds which list to read, not the rows, so each request gets the current rows of its own
        // tenant.
        return [rows](const FakeOwnerData& data, const QUrlQuery&) {
            return data.*rows;
        };
    };
    const auto live = [](QJsonArray FakeOwnerData::*rows) -> Rows {
        return [rows](const FakeOwnerData& data, const QUrlQuery&) {
            QJsonArray kept;
            for (const QJsonValue& row : data.*rows) {
                if (!isDeleted(row.toObject()))
                    kept.append(row);
            }
            return kept;
        };
    };

    // The last argument of these calls tells whether the page is wrapped in `data`.
    serveList(kNolva + QStringLiteral("/points"), all(&FakeOwnerData::points), false);
    serveList(kNolva + QStringLiteral("/shifts"), &FakeOwnerApi::shiftsFor, false);
    serveList(kNolva + QStringLiteral("/orders"), &FakeOwnerApi::ordersFor, false);
    serveList(kNolva + QStringLiteral("/marketing/clients"), live(&FakeOwnerData::clients), false);
    serveList(kNolva + QStringLiteral("/users"), all(&FakeOwnerData::users), false);
    serveList(kNolva + QStringLiteral("/warehouses"), all(&FakeOwnerData::warehouses), false);
    serveList(kNolva + QStringLiteral("/nomenclature-categories"), &FakeOwnerApi::categoriesFor,
              false);
    serveList(kNolva + QStringLiteral("/warehouse/remainings"), &FakeOwnerApi::remainingsFor,
              false);
    // A summary rather than a list, so it is not paged.
    serve("GET", kNolva + QStringLiteral("/analytics/sells"),
          [this](const RecordedRequest& request) -> QJsonValue {
              return sellsFor(dataFor(request), queryOf(request));
          });
    serve("GET", kNolva + QStringLiteral("/order-statuses"),
          [this](const RecordedRequest& request) -> QJsonValue {
              // Uses pageOf() directly, so page faults and the other overrides of serveList() do
              // not reach this path.
              return pageOf(dataFor(request).orderStatuses, queryOf(request), 50);
          });
    serve("GET", kNolva + QStringLiteral("/domain-config"),
          [this](const RecordedRequest& request) -> QJsonValue {
              return dataFor(request).domainConfig;
          });
    serve("GET", kNolva + QStringLiteral("/system/user/nolva-config"),
          [this](const RecordedRequest& request) -> QJsonValue {
              return dataFor(request).nolvaConfig;
          });
    serve("PUT", kNolva + QStringLiteral("/system/user/nolva-config"),
          [this](const RecordedRequest& request) -> QJsonValue {
              const QString tenant = tenantOf(request);
              // A reference, so the changes below stay in the data set and the GET above returns
              // them. A tenant without its own set changes the shared one.
              QJsonArray& config = m_tenantData.contains(tenant) ? m_tenantData[tenant].nolvaConfig
                                                                 : m_data.nolvaConfig;
              const QJsonArray changes = QJsonDocument::fromJson(request.body).array();
              // Each change updates the entry with the same key or, when there is none, is added
              // as a new entry. A body that is not an array holds no changes and still gets the
              // success answer.
              for (const QJsonValue& change : changes) {
                  const QString key = change.toObject().value(QLatin1String("key")).toString();
                  bool found = false;
                  for (int i = 0; i < config.size(); ++i) {
                      QJsonObject entry = config.at(i).toObject();
                      if (entry.value(QLatin1String("key")).toString() == key) {
                          entry.insert(QStringLiteral("value"),
                                       change.toObject().value(QLatin1String("value")));
                          // `entry` is a copy, so it has to be put back.
                          config.replace(i, entry);
                          found = true;
                      }
                  }
                  if (!found)
                      config.append(change);
              }
              return QJsonObject{{QStringLiteral("success"), true}};
          });
    const auto itself = [](const QJsonObject& row) -> QJsonValue {
        return row;
    };
    const auto wrapped = [](const QJsonObject& row) -> QJsonValue {
        return QJsonObject{{QStringLiteral("data"), row}};
    };
    // Looks up all clients, while the list above shows only live ones, so a deleted client can
    // still be read by its id.
    serveById(kNolva + QStringLiteral("/marketing/clients/"), &FakeOwnerData::clients, itself);
    serveById(kSpa + QStringLiteral("/marketing/clients/"), &FakeOwnerData::clients, wrapped);

    serveList(kSpa + QStringLiteral("/warehouse/writeoffs"), live(&FakeOwnerData::writeOffs),
              false);
    // Points reduced to pairs of `id` and `text`, the name serving as the text.
    serveList(
            kSpa + QStringLiteral("/system/ajax-select"),
            [](const FakeOwnerData& data, const QUrlQuery&) {
                QJsonArray options;
                for (const QJsonValue& point : data.points) {
                    options.append(QJsonObject{
                            {QStringLiteral("id"), point.toObject().value(QLatin1String("id"))},
                            {QStringLiteral("text"),
                             point.toObject().value(QLatin1String("name"))}});
                }
                return options;
            },
            true);
    serveById(kSpa + QStringLiteral("/points/"), &FakeOwnerData::points, wrapped);
    serveList(kSpa + QStringLiteral("/shifts"), &FakeOwnerApi::shiftsFor, true);
    serveList(kSpa + QStringLiteral("/orders"), &FakeOwnerApi::ordersFor, true);
    serveList(kSpa + QStringLiteral("/warehouses"), all(&FakeOwnerData::warehouses), true);
}

// Makes one exact route for each id found in any data set. An id present only in one tenant's set
// still gets a route on every host, and the lookup answers 404 for the tenants without it.
// `prefix` has to end with a slash because the number is put right after it.
void FakeOwnerApi::serveById(const QString& prefix, QJsonArray FakeOwnerData::*rows,
                             std::function<QJsonValue(const QJsonObject&)> body)
{
    QSet<int> ids;
    for (const FakeOwnerData* data : tenantDataSets()) {
        for (const QJsonValue& row : data->*rows)
            ids.insert(row.toObject().value(QLatin1String("id")).toInt());
    }
    for (const int id : std::as_const(ids)) {
        serve("GET", prefix + QString::number(id),
              [this, rows, body, id](const RecordedRequest& request) -> Reply {
                  // The row is looked up again on each request, so a changed row is sent as it is
                  // now; only a new id needs installRoutes() to get a route.
                  for (const QJsonValue& row : dataFor(request).*rows) {
                      if (row.toObject().value(QLatin1String("id")).toInt() == id)
                          return body(row.toObject());
                  }
                  return Reply::refused(404);
              });
    }
}

// The shared set and then each tenant's own. The pointers lead to the stored sets and hold only
// until those change, so callers use them at once.
QList<const FakeOwnerData*> FakeOwnerApi::tenantDataSets() const
{
    QList<const FakeOwnerData*> sets{&m_data};
    for (const FakeOwnerData& data : m_tenantData)
        sets.append(&data);
    return sets;
}
