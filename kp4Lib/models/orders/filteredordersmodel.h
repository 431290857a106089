#pragma once

#include <QDateTime>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Order;
class OrderModel;

// The orders that pass every order filter that is set, in the order of the source. Callers that
// set several filters pass isInvalidate = false and re-filter once with invalidate().
class FilteredOrdersModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString searchText READ searchText WRITE filterBySearch NOTIFY searchTextChanged)

public:
    explicit FilteredOrdersModel(OrderModel* source, QObject* parent = nullptr);

    const QString& searchText() const { return m_filters.search; }

    static QString paymentStatusFilterKey(bool isCanceled, bool isReturned, bool isPartlyReturned,
                                          bool isPaid, bool isPartlyPaid);

public slots:
    void filterByPointUuids(const QStringList& pointUuids, bool isInvalidate = true);
    void filterByAllBusiness(bool isInvalidate = true);
    void filterByPaymentStatuses(const QStringList& filters, bool isInvalidate = true);
    void filterByPaymentMethods(const QStringList& filters, bool isInvalidate = true);
    void filterBySourceTypes(const QStringList& filters, bool isInvalidate = true);
    void filterByOrderAmount(int minAmount, int maxAmount, bool isInvalidate = true);
    void resetOrderAmountFilter(bool isInvalidate = true);
    void filterByPeriod(const QDateTime& start, const QDateTime& end, bool isInvalidate = true);
    void filterByShiftUuids(const QStringList& uuids, bool isInvalidate = true);
    void filterByUserIds(const QList<int>& ids, bool isInvalidate = true);
    void filterByClientUuids(const QStringList& uuids, bool isInvalidate = true);
    void filterBySearch(const QString& name);
    // Every filter off, the search included, as a fresh view.
    void clearFilters();

signals:
    void searchTextChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    struct Filters
    {
        QStringList pointUuids;
        QStringList paymentStatuses;
        QStringList paymentMethods;
        QStringList sourceTypes;
        QString search;
        bool amountFilterOn = false;
        int minAmount = 0;
        int maxAmount = 0;
        bool periodFilterOn = false;
        QDateTime periodStart;
        QDateTime periodEnd;
        QStringList shiftUuids;
        QList<int> userIds;
        QStringList clientUuids;

        bool operator==(const Filters& other) const;
    };

    // Edits a copy of the filters and keeps it; re-filters at once when asked to and something
    // changed (or an earlier change still waits for it).
    void change(const std::function<void(Filters&)>& edit, bool isInvalidate);
    bool passesPayment(const Order& order) const;
    bool passesSearch(const Order& order) const;
    bool passesTime(const Order& order) const;

    OrderModel* m_source;
    Filters m_filters;
    // A filter changed without re-filtering; the next setter that may re-filter does it.
    bool m_invalidationPending = false;
};
