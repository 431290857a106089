#pragma once

#include "models/base/listend.h"
#include "models/base/pagingstate.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class IDisplaySettings;
class IKPApiHandler;
class KPNolvaApi;
class Order;

// The orders of a selection (or of one guest), one `Order` per row, read page by page. Page 1
// is handed in from outside; further pages are fetched by loadNextPage().
class OrderModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    // Where the list ends: the next page's read and its failure.
    Q_PROPERTY(ListEnd* listEnd READ listEnd CONSTANT)

public:
    enum Roles {
        uuidRole = Qt::UserRole + 1,
        idRole,
        pointIdRole,
        numberRole,
        clientIdRole,
        clientUuidRole,
        discountRole,
        totalMoneyRole,
        isCanceledRole,
        isReturnedRole,
        isPartlyReturnedRole,
        isPaidRole,
        isPartlyPaidRole,
        tableNameRole,
        hallNameRole,
        statusRole,
        statusColorRole,
        openDateRole,
        closeDateRole,
        userNameRole,
        createdByRole,
        clientNameRole,
        commentTextRole,
        receiptsRole,
        paymentIconsRole,
        costPriceRole,
        clientGetBonusRole,
        shiftUuidRole,
        pointUuidRole,
        pointNameRole,
        sourceTypeRole,
        clientPhoneNumberRole,
        totalCashAmountRole,
        totalCashlessAmountRole,
        marginRole,
        totalBonusExpenseRole,
        receiptItemsRole,
        isContainsCashPaymentRole,
        isContainsCashlessPaymentRole,
        isContainsBonusPaymentRole,
    };
    Q_ENUM(Roles)

    // Asks the owner API for one page of the orders of the current selection.
    using PageRequest = std::function<QFuture<QJsonObject>(int page)>;
    // Turns an orders answer into {"orders": [flattened orders]}; runs on the request pool, so
    // it reads nothing that changes on the GUI thread.
    using PageFlattener = std::function<QJsonObject(const QJsonObject& answer)>;

    explicit OrderModel(QObject* parent = nullptr);
    ~OrderModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void appendOrders(const QJsonArray& orders);
    void clearModel();
    void resetModel();
    Order* byUuid(const QString& uuid) const;

    // The client that loadNextPage asks; not owned. A null client is ignored.
    void setApiPtr(KPNolvaApi* api);
    // The handler whose flattening (taken when each page is asked for) flattens the pages
    // loadNextPage fetches, on the request pool as page 1 is; not owned. Null is ignored.
    void setApiHandlerPtr(const IKPApiHandler* handler);
    void setPageRequest(PageRequest request);
    void setPageFlattener(PageFlattener flatten);
    // Where the detail rows take the currency label and the theme from.
    void setEnv(const IDisplaySettings* env);
    ListEnd* listEnd() const { return m_listEnd; }

    QJsonArray receiptPaymentsByReceipt(const QString& orderUuid, const QString& receiptUuid) const;
    QJsonObject getReceiptObject(const QString& orderUuid, const QString& receiptUuid) const;
    static QJsonObject createInfoObject(const QString& beforeText, const QString& afterText,
                                        const QString& afterTextColor, const QString& beforeIcon,
                                        const QString& afterIcon, const QString& currency,
                                        bool isComment, bool showSplitter);
    static QString fromMoney(int kopecks);

    // Written by the refreshes when they load page 1.
    PagingState paging;
    const QHash<QString, QString> orderDeletionReasonTitles;

signals:
    // A page asked for by loadNextPage() has been appended, also when it added no row.
    void pageAppended();

public slots:
    void update(const QJsonObject& data);
    const Order* at(int index) const;
    QJsonArray ordersByClientUuid(const QString& clientUuid) const;
    void loadNextPage();

    QJsonArray orderInfoByUuid(const QString& orderUuid, const QString& receiptUuid) const;
    QJsonArray receiptInfoByUuid(const QString& orderUuid, const QString& receiptUuid) const;
    QJsonArray receiptItemsByReceipt(const QString& orderUuid, const QString& receiptUuid) const;

private:
    // A later page, flattened on the request pool.
    QFuture<QJsonObject> requestFlatPage(int page);
    void dropOrders();
    // Calls visit(receipt) for each live receipt of the orders of that uuid that the receipt
    // uuid picks ("all": every live receipt), in row and receipt order.
    void forEachReceipt(const QString& orderUuid, const QString& receiptUuid,
                        const std::function<void(const QJsonObject&)>& visit) const;
    QString currency() const;
    QString primaryTextColor() const;

    QList<Order*> m_orders;
    PageRequest m_requestPage;
    // Makes, on the GUI thread, the flattening of the page asked for.
    std::function<PageFlattener()> m_flattenerOfPage;
    const IDisplaySettings* m_env = nullptr;
    ListEnd* m_listEnd;
};
