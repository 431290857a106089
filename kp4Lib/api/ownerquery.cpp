/*
 * Builds the path and query texts the owner API is asked with, and sends nothing itself. Each
 * function starts from a fixed pattern, fills in its page, ids or filters, and where a
 * QuerySelection is given picks by its mode which time bounds to add. The helpers above the
 * namespace append those bounds; all of them go through withBounds(), which writes both moments
 * with dateTime(). Texts such as uuids pass through value() before they enter a query. No state is
 * kept between calls.
 */
#include "api/ownerquery.h"

#include "entities/wallclock.h"

#include <QStringList>
#include <QUrl>

namespace {

// Has no placeholder and names no page, so bounds can be appended to it as it stands.
const QString kFullOrders = QStringLiteral(
        "/orders?is_deleted=false&sort=-created_at&expand=point,receipts,receipts.receiptItems,"
        "receipts.receiptPayments,receipts.receiptPayments.paymentType,client,"
        "createdBy.userGeneral,receipts.legalEntity,receipts.receiptItems.menu&per-page=100");
// The per-page figure is written out here and has to stay equal to ordersPageRows in the header.
const QString kOrdersPage = QStringLiteral(
        "/orders?is_deleted=false&sort=-created_at&expand=point,client,createdBy.userGeneral,"
        "shift,table, table.hall,discount,typePayment,receipts,receipts.receiptItems,"
        "receipts.receiptPayments,receipts.recipeItems,receipts.discount,"
        "receipts.receiptPayments.paymentType,receipts.legalEntity,receipts.receiptItems.menu"
        "&per-page=20&page=%1");
// Unlike the two patterns above it carries no is_deleted filter. Its per-page figure has to match
// clientOrdersPageRows.
const QString kClientOrders = QStringLiteral(
        "/orders?sort=-created_at&expand=client,createdBy.userGeneral,shift,table, table.hall,"
        "discount,typePayment,receipts,receipts.receiptItems,receipts.receiptPayments,"
        "receipts.recipeItems,receipts.discount,receipts.receiptPayments.paymentType,"
        "receipts.legalEntity,receipts.receiptItems.menu&per-page=20&page=%1&client_uuid=%2");
// The placeholder stands inside the expand list, right after "point", so what fills it must bring
// its own leading comma or be empty.
const QString kShifts = QStringLiteral(
        "/shifts?sort=-created_at&type=general&expand=revenueAndProfit,expectedRevenueAndProfit,"
        "clientsCount,tablesCount,ordersCount,createdBy.userGeneral,point%1&per-page=100");
const QString kPreviousShifts = QStringLiteral(
        "/shifts?sort=-created_at&type=general&expand=revenueAndProfit,clientsCount,ordersCount,"
        "paymentTypes,point&per-page=100");
const QString kSells =
        QStringLiteral("/analytics/sells?expand=discount,menu,menu.category,receipt,receipt.order,"
                       "receipt.order.client,receipt.order.createdBy,receipt.discount,receipt.shift"
                       "&period_type=shift%1");

QString withBounds(const QString& pattern, const QString& query, const QDateTime& start,
                   const QDateTime& end)
{
    // The three values are filled in by one call, so a percent sign already in the query, as in
    // "%2C", is not taken for a placeholder. Chained arg() calls would scan the inserted text
    // again.
    return pattern.arg(query, OwnerQuery::dateTime(start), OwnerQuery::dateTime(end));
}

QString shiftTypePeriod(const QString& query, const QDateTime& start, const QDateTime& end)
{
    return withBounds(QStringLiteral("%1&period_type=shift&period_start=%2&period_end=%3"), query,
                      start, end);
}

QString orderTypePeriod(const QString& query, const QDateTime& start, const QDateTime& end)
{
    return withBounds(QStringLiteral("%1&period_type=order&period_start=%2&period_end=%3"), query,
                      start, end);
}

QString creation(const QString& query, const QDateTime& start, const QDateTime& end)
{
    return withBounds(QStringLiteral("%1&created_at_start=%2&created_at_end=%3"), query, start,
                      end);
}

QString idFilter(const QString& name, int id)
{
    // Id 0 means no filter. With the name "warehouse_id", 7 gives "&warehouse_id=7" and 0 gives
    // nothing, so the result can be appended either way.
    return id == 0 ? QString() : QStringLiteral("&%1=%2").arg(name).arg(id);
}

QString remainingsBase(bool withTransactions, int categoryId, int warehouseId)
{
    // with_transactions is sent for both values, while a filter appears only for a non-zero id.
    // Category 0 and warehouse 7 leave just "&warehouse_id=7" after the expand list.
    return QStringLiteral("/warehouse/remainings?with_transactions=%1"
                          "&expand=nomenclature,nomenclature.measurementUnit%2%3")
            .arg(withTransactions ? QStringLiteral("true") : QStringLiteral("false"),
                 idFilter(QStringLiteral("nomenclature_category_id"), categoryId),
                 idFilter(QStringLiteral("warehouse_id"), warehouseId));
}

} // namespace

namespace OwnerQuery {

QString dateTime(const QDateTime& moment)
{
    // The wall time of the instant, by the zone's spans: never Qt's reading of a local-time
    // value again, which may pick the other occurrence of a repeated hour.
    const WallClock wall = WallClock::of(moment);
    // The wall time is labelled UTC only so that formatting does not shift it: five past two in
    // the afternoon of 9 March 2024 comes out as "2024-03-09+14:05:00", whatever the zone.
    return QDateTime(wall.date, wall.time, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd+hh:mm:ss"));
}

QString value(const QString& text)
{
    // The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing. "a&b" becomes
    // "a%26b" and stays one value.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString joined(const QList<int>& ids)
{
    QStringList texts;
    for (int id : ids)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

QString joinedValues(const QList<QString>& values)
{
    // Each value is encoded before the joining, so the commas between them stay separators while a
    // comma inside a value turns into "%2C".
    QStringList texts;
    for (const QString& text : values)
        texts.append(value(text));
    return texts.join(QLatin1Char(','));
}

QString shifts(bool isIgnorePeriod, const QuerySelection& selection)
{
    // Ignoring the period changes two things: the payment types are not expanded, and no bounds
    // are added below. A selection by shifts gets no bounds here either.
    QString query = kShifts.arg(isIgnorePeriod ? QString() : QStringLiteral(",paymentTypes"));
    if (!isIgnorePeriod && selection.mode == QuerySelection::Mode::Period)
        query = creation(query, selection.periodStart, selection.periodEnd);
    return query;
}

QString orders(const QuerySelection& selection)
{
    switch (selection.mode) {
    case QuerySelection::Mode::Period:
        // A period is matched by shift here, whereas ordersPage() matches it by order; the same
        // dates can therefore select different orders in the two.
        return shiftTypePeriod(kFullOrders, selection.periodStart, selection.periodEnd);
    case QuerySelection::Mode::Shifts:
        return creation(kFullOrders, selection.boundsStart, selection.boundsEnd);
    case QuerySelection::Mode::Unfiltered:
        break;
    }
    return kFullOrders;
}

QString ordersPage(int page, const QuerySelection& selection)
{
    QString query = kOrdersPage.arg(page);
    // The filter takes a single point. With none or several chosen the page is asked for across
    // points.
    if (selection.pointIds.size() == 1)
        query += QStringLiteral("&point_id=%1").arg(selection.pointIds.constFirst());
    switch (selection.mode) {
    case QuerySelection::Mode::Period:
        return orderTypePeriod(query, selection.periodStart, selection.periodEnd);
    case QuerySelection::Mode::Shifts:
        return creation(query, selection.boundsStart, selection.boundsEnd);
    case QuerySelection::Mode::Unfiltered:
        break;
    }
    return query;
}

QString clientOrders(int page, const QString& clientUuid)
{
    // Both values go in by one call, because the encoded uuid may hold percent signs that a second
    // arg() would read as placeholders. That form takes strings only, hence the number() call.
    return kClientOrders.arg(QString::number(page), value(clientUuid));
}

QString previousShifts(const QDateTime& start, const QDateTime& end)
{
    return creation(kPreviousShifts, start, end);
}

QString previousOrders(const QDateTime& start, const QDateTime& end)
{
    return shiftTypePeriod(kFullOrders, start, end);
}

QString shiftSells(const QList<int>& pointIds, const QuerySelection& selection)
{
    QString query = kSells.arg(
            pointIds.isEmpty() ? QString() : QStringLiteral("&point_ids=") + joined(pointIds));
    switch (selection.mode) {
    case QuerySelection::Mode::Shifts:
        return QStringLiteral("%1&shift_uuids=%2").arg(query, joinedValues(selection.shiftUuids));
    case QuerySelection::Mode::Period:
        // The pattern already names period_type=shift, so only the bounds are added;
        // shiftTypePeriod() would send that parameter twice.
        return withBounds(QStringLiteral("%1&period_start=%2&period_end=%3"), query,
                          selection.periodStart, selection.periodEnd);
    case QuerySelection::Mode::Unfiltered:
        break;
    }
    return query;
}

QString clientsPage(int page)
{
    return QStringLiteral("/marketing/clients?expand=createdBy.userGeneral,discount,actual_percent"
                          "&is_deleted=false&per-page=25&page=%1")
            .arg(page);
}

QString usersPage(int page)
{
    return QStringLiteral("/users?per-page=25&page=%1&is_deleted=false").arg(page);
}

QString categories(int parentId)
{
    // The parent filter comes first after the question mark, so it carries its "&" at the end.
    // Parent 12 gives "?parent_id=12&per-page=100", parent 0 gives "?per-page=100".
    return QStringLiteral("/nomenclature-categories?%1per-page=100&is_deleted=false")
            .arg(parentId == 0 ? QString() : QStringLiteral("parent_id=%1&").arg(parentId));
}

QString remainings(int categoryId, int warehouseId, bool withTransactions)
{
    // The arguments change order on the way down. As int and bool convert into each other
    // silently, a swapped call would still compile, here and in remainingsPage().
    return remainingsBase(withTransactions, categoryId, warehouseId);
}

QString remainingsPage(int page, bool withTransactions, int categoryId, int warehouseId)
{
    return remainingsBase(withTransactions, categoryId, warehouseId)
           + QStringLiteral("&per-page=%1&page=%2").arg(remainingsPageRows).arg(page);
}

QString clientCard(int clientId)
{
    return QStringLiteral("/marketing/clients/%1?expand=discount").arg(clientId);
}

} // namespace OwnerQuery
