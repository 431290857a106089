#pragma once

#include "entities/remains.h"
#include "models/base/entitylistmodel.h"
#include "models/base/listend.h"
#include "models/base/pagingstate.h"

#include <QtQml/qqmlregistration.h>

class KPNolvaApi;
class IKPApiHandler;

// The stock remains of one listing (a category and a warehouse), read a page at a time. The
// listing parameters and the paging members are public: the core writes them when it starts a
// listing.
class RemainsModel : public EntityListModel<Remains>, public PagingState
{
    Q_OBJECT
    QML_ANONYMOUS
    // Where the list ends: the next page's read and its failure.
    Q_PROPERTY(ListEnd* listEnd READ listEnd CONSTANT)

public:
    enum Roles {
        idRole = Qt::UserRole + 1,
        nameRole,
        quantityRole,
        priceRole,
        categoryIdRole,
        warehouseIdRole,
        isCriticalRole,
        measurementRole,
    };
    Q_ENUM(Roles)

    explicit RemainsModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    void appendRemains(const QJsonArray& remains);
    int countByCategoryAndWarehouseId(int categoryId, int warehouseId) const;
    void clearModel();
    void setApiPtr(KPNolvaApi* api);
    void setApiHandlerPtr(IKPApiHandler* handler);
    ListEnd* listEnd() const { return m_listEnd; }

    int warehouseId = 0;
    int categoryId = 0;
    bool withTransactions = true;

public slots:
    void update(const QJsonObject& object);
    void loadNextPage();
    QJsonObject totalAmountByCategoryId(int categoryId, int wareHouseId) const;
    // A line's value in whole kopecks: price × quantity by the one money rule (wholeKopecks),
    // as the totals round.
    Q_INVOKABLE static double lineValue(double price, double quantity);

protected:
    QVariant roleValue(const Remains& row, int role) const override;

private:
    KPNolvaApi* m_api = nullptr;
    IKPApiHandler* m_apiHandler = nullptr;
    ListEnd* m_listEnd;
};
