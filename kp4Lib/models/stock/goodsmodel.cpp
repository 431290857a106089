/*
 * Shows one category's goods straight from the JSON object, without a parsed copy. update swaps
 * the object and filterByCategoryId swaps the category, each inside a model reset because the rows
 * may change entirely. rowCount and data both go through currentGoods, so they look at the same
 * array.
 */
#include "models/stock/goodsmodel.h"

#include <QJsonArray>

namespace {

const char* keyForRole(int role)
{
    switch (role) {
    case GoodsModel::idRole:
        return "id";
    case GoodsModel::nameRole:
        return "name";
    case GoodsModel::quantityRole:
        return "quantity";
    case GoodsModel::criticalQuantityRole:
        return "critical_quantity";
    case GoodsModel::priceRole:
        return "price";
    case GoodsModel::sumRole:
        return "sum";
    case GoodsModel::unitRole:
        return "measurement_unit";
    default:
        return nullptr;
    }
}

} // namespace

GoodsModel::GoodsModel(QObject* parent)
    : QAbstractListModel(parent)
{}

QJsonArray GoodsModel::currentGoods() const
{
    // Id 0 stands for no chosen category and gives an empty list. Id 12 looks up the key "12", and
    // an absent key also ends as an empty array.
    if (m_categoryId == 0)
        return {};
    return m_goods.value(QString::number(m_categoryId)).toArray();
}

int GoodsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(currentGoods().size());
}

QVariant GoodsModel::data(const QModelIndex& index, int role) const
{
    const QJsonArray goods = currentGoods();
    const char* key = keyForRole(role);
    // The key must be tested before the lookup below: roles unknown to keyForRole, such as
    // Qt::DisplayRole, give nullptr.
    if (!index.isValid() || index.row() >= goods.size() || !key)
        return {};
    return goods.at(index.row()).toObject().value(QLatin1String(key)).toVariant();
}

QHash<int, QByteArray> GoodsModel::roleNames() const
{
    return {{idRole, "idRole"},
            {nameRole, "nameRole"},
            {quantityRole, "quantityRole"},
            {criticalQuantityRole, "criticalQuantityRole"},
            {priceRole, "priceRole"},
            {sumRole, "sumRole"},
            {unitRole, "unitRole"}};
}

void GoodsModel::update(const QJsonObject& data)
{
    beginResetModel();
    m_goods = data;
    endResetModel();
}

void GoodsModel::filterByCategoryId(int id)
{
    // Choosing the same category again causes no reset, which would make views drop their current
    // item.
    if (id == m_categoryId)
        return;
    beginResetModel();
    m_categoryId = id;
    endResetModel();
}
