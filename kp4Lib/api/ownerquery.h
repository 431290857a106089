#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The dashboard selection as the order and sales queries need it. It is copied from AppEnv on
// the GUI thread when a request is made, so a request that waits for a token refresh still
// carries the selection of the moment it was asked for.
struct QuerySelection
{
    enum class Mode { Period, Shifts, Unfiltered };

    Mode mode = Mode::Unfiltered;
    QDateTime periodStart;
    QDateTime periodEnd;
    // In shift mode the span of the chosen shifts when it is known, else the period.
    QDateTime boundsStart;
    QDateTime boundsEnd;
    QList<QString> shiftUuids;
    // Ids of the chosen points as the points list resolves them.
    QList<int> pointIds;
};

// Query texts of the owner API. The texts are fixed; only values from outside are filled in,
// and those are percent-encoded so a uuid or a name can never add a parameter of its own.
namespace OwnerQuery {

// The rows a page of each list paged by its user is asked for, as its query names them: a page
// that holds more is not the page that was asked for. A guest's orders and the remains name
// the service's usual page size, so a page's bound is never a guess at the service's default.
constexpr int ordersPageRows = 20;
constexpr int clientOrdersPageRows = 20;
constexpr int clientsPageRows = 25;
constexpr int usersPageRows = 25;
constexpr int remainingsPageRows = 20;

// Local time as the service expects it, the "+" standing for the blank between date and time.
QString dateTime(const QDateTime& moment);
QString value(const QString& text);
QString joined(const QList<int>& ids);
QString joinedValues(const QList<QString>& values);

QString shifts(bool isIgnorePeriod, const QuerySelection& selection);
QString orders(const QuerySelection& selection);
QString ordersPage(int page, const QuerySelection& selection);
QString clientOrders(int page, const QString& clientUuid);
QString previousShifts(const QDateTime& start, const QDateTime& end);
QString previousOrders(const QDateTime& start, const QDateTime& end);
QString shiftSells(const QList<int>& pointIds, const QuerySelection& selection);
QString clientsPage(int page);
QString usersPage(int page);
QString categories(int parentId);
QString remainings(int categoryId, int warehouseId, bool withTransactions);
QString remainingsPage(int page, bool withTransactions, int categoryId, int warehouseId);
QString clientCard(int clientId);

} // namespace OwnerQuery
