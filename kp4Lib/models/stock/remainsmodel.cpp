/*
 * Keeps the loaded stock rows and computes amounts and counts over them. update starts a fresh
 * listing, while later pages go from loadNextPage through m_listEnd to the two callbacks set in
 * the constructor and end in appendRemains. Totals and counts cover just the rows loaded so far,
 * so they can change as pages arrive.
 */
#include "models/stock/remainsmodel.h"

#include "api/kpnolvaapi.h"
#include "entities/saturating.h"

#include <cmath>

RemainsModel::RemainsModel(QObject* parent)
    : EntityListModel(parent)
    , m_listEnd(new ListEnd(*this, "RemainsModel::loadNextPage", this))
{
    // The request callback reads the listing members when it runs, not now, so a later page uses
    // the values set by then. It uses m_api unchecked; loadNextPage tests the pointer first.
    m_listEnd->setRead(
            [this](int page) {
                return m_api->requestRemainingsByPage(page, withTransactions, categoryId,
                                                      warehouseId);
            },
            [this](const QJsonObject& answer) {
                appendRemains(answer.value(QStringLiteral("remainings")).toArray());
            });
}

QHash<int, QByteArray> RemainsModel::roleNames() const
{
    return {{idRole, "idRole"},
            {nameRole, "nameRole"},
            {quantityRole, "quantityRole"},
            {priceRole, "priceRole"},
            {categoryIdRole, "categoryIdRole"},
            {warehouseIdRole, "warehouseIdRole"},
            {isCriticalRole, "isCriticalRole"},
            {measurementRole, "measurementRole"}};
}

QVariant RemainsModel::roleValue(const Remains& row, int role) const
{
    switch (role) {
    case idRole:
        return row.id;
    case nameRole:
        return row.name;
    case quantityRole:
        return row.quantity;
    case priceRole:
        return row.price;
    case categoryIdRole:
        return row.categoryId;
    case warehouseIdRole:
        return row.warehouseId;
    case isCriticalRole:
        return row.isCritical;
    case measurementRole:
        return row.measurement;
    default:
        return {};
    }
}

void RemainsModel::update(const QJsonObject& object)
{
    // A first page replaces the listing: a next page still under way belonged to the old one.
    dropPending();
    resetRows(entitiesFrom(object.value(QStringLiteral("remainings")).toArray()));
}

void RemainsModel::appendRemains(const QJsonArray& remains)
{
    appendRows(entitiesFrom(remains));
}

void RemainsModel::loadNextPage()
{
    if (m_api)
        m_listEnd->readNext();
}

double RemainsModel::lineValue(double price, double quantity)
{
    return double(wholeKopecks(price * quantity));
}

QJsonObject RemainsModel::totalAmountByCategoryId(int categoryId, int wareHouseId) const
{
    double total = 0;
    double criticalTotal = 0;
    for (const Remains* row : rows()) {
        // Warehouse 0 switches the warehouse test off. The category has no such wildcard and must
        // match exactly.
        if (row->categoryId != categoryId || (wareHouseId != 0 && row->warehouseId != wareHouseId))
            continue;
        // The product stays unrounded here, and rounding comes once, after the sum: lines worth
        // 10.4 and 10.4 reach wholeKopecks as 20.8. Adding up lineValue results can therefore
        // differ from this total.
        const double value = row->quantity * row->price;
        addSaturating(total, value);
        // A critical row enters both sums, so the two results must not be added together.
        if (row->isCritical)
            addSaturating(criticalTotal, value);
    }
    return {{QStringLiteral("totalAmount"), double(wholeKopecks(total))},
            {QStringLiteral("criticalTotalAmount"), double(wholeKopecks(criticalTotal))}};
}

int RemainsModel::countByCategoryAndWarehouseId(int categoryId, int warehouseId) const
{
    // The matching rule is the one in totalAmountByCategoryId, so count and amount describe the
    // same rows.
    return int(std::count_if(rows().cbegin(), rows().cend(), [=](const Remains* row) {
        return row->categoryId == categoryId
               && (warehouseId == 0 || row->warehouseId == warehouseId);
    }));
}

void RemainsModel::clearModel()
{
    // A page still on its way must be dropped before the rows go, or it could refill the cleared
    // list.
    dropPending();
    resetRows({});
}

void RemainsModel::setApiPtr(KPNolvaApi* api)
{
    m_api = api;
}

void RemainsModel::setApiHandlerPtr(IKPApiHandler* handler)
{
    m_apiHandler = handler;
}
