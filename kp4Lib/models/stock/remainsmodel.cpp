#include "models/stock/remainsmodel.h"

#include "api/kpexception.h"
#include "api/kpnolvaapi.h"
#include "entities/saturating.h"

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcRemains, "kp4.models.remains")

RemainsModel::RemainsModel(QObject* parent)
    : EntityListModel(parent)
{}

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
    if (isLoading || !hasNextPage() || !m_api)
        return;
    const Generation generation = beginNextPage();
    m_api->requestRemainingsByPage(currentPage, withTransactions, categoryId, warehouseId)
            .then(this,
                  [this, generation](const QJsonObject& answer) {
                      if (!isCurrent(generation))
                          return;
                      appendRemains(answer.value(QStringLiteral("remainings")).toArray());
                      pageArrived(generation);
                  })
            .onFailed(this,
                      [this, generation](const KPException& e) {
                          qCCritical(lcRemains) << "RemainsModel::loadNextPage" << e.message();
                          pageFailed(generation);
                      })
            .onFailed(this,
                      [this, generation] {
                          qCCritical(lcRemains) << "RemainsModel::loadNextPage unexpected failure";
                          pageFailed(generation);
                      })
            // A page that never comes must not leave the list loading for good.
            .onCanceled(this, [this, generation] { pageFailed(generation); });
}

QJsonObject RemainsModel::totalAmountByCategoryId(int categoryId, int wareHouseId) const
{
    double total = 0;
    double criticalTotal = 0;
    for (const Remains* row : rows()) {
        if (row->categoryId != categoryId || (wareHouseId != 0 && row->warehouseId != wareHouseId))
            continue;
        const double value = row->quantity * row->price;
        addSaturating(total, value);
        if (row->isCritical)
            addSaturating(criticalTotal, value);
    }
    // std::round takes halves away from zero; the totals are money, whole kopecks in 64 bits.
    return {{QStringLiteral("totalAmount"), double(wholeSaturating<qint64>(std::round(total)))},
            {QStringLiteral("criticalTotalAmount"),
             double(wholeSaturating<qint64>(std::round(criticalTotal)))}};
}

int RemainsModel::countByCategoryAndWarehouseId(int categoryId, int warehouseId) const
{
    return int(std::count_if(rows().cbegin(), rows().cend(), [=](const Remains* row) {
        return row->categoryId == categoryId
               && (warehouseId == 0 || row->warehouseId == warehouseId);
    }));
}

void RemainsModel::clearModel()
{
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
