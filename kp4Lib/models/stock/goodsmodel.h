#pragma once

#include <QAbstractListModel>
#include <QJsonObject>

// The goods of one category, out of an object that holds every category's goods under the
// category id in decimal.
class GoodsModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int total READ total NOTIFY totalChanged)

public:
    enum Roles {
        idRole = Qt::UserRole + 1,
        nameRole,
        quantityRole,
        criticalQuantityRole,
        priceRole,
        sumRole,
        unitRole,
    };
    Q_ENUM(Roles)

    explicit GoodsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int total() const { return m_total; }

public slots:
    void update(const QJsonObject& data);
    void filterByCategoryId(int id);

signals:
    void totalChanged();

private:
    QJsonArray currentGoods() const;

    int m_total = 0;
    QJsonObject m_goods;
    int m_categoryId = 0;
};
