#pragma once

#include "analytics/orderflattener.h"

#include <QJsonObject>

// What the refresh sequences hand owner-API answers to, and what the order lists flatten their
// pages with. Kept free of the account state so that the models below it can hold one.
class IKPApiHandler
{
public:
    virtual void updatePoints(const QJsonObject& answer) = 0;
    virtual void updatePointsNowInfo(const QJsonObject& answer) = 0;
    virtual void updateOrdersPageInfo(const QJsonObject& answer) = 0;
    virtual void updateWarehousesInfo(const QJsonObject& answer) = 0;
    virtual void updateTransactionsPageInfo(const QJsonObject& answer) = 0;

    // One page of an orders answer as the order lists show it: {"orders": flat orders, ...}.
    virtual QJsonObject getOrdersPageInfo(const QJsonObject& answer) const = 0;
    // The flattening getOrdersPageInfo does, with copies of what it reads, so that a page is
    // flattened on another thread while the choice changes on this one.
    virtual OrderFlattener ordersFlattener() const = 0;

protected:
    IKPApiHandler() = default;
    // Never destroyed through the interface.
    ~IKPApiHandler() = default;
    IKPApiHandler(const IKPApiHandler&) = default;
    IKPApiHandler& operator=(const IKPApiHandler&) = default;
};
