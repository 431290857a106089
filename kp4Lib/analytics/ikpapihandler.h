#pragma once

#include <QJsonObject>

class AppEnv;

// What the refresh sequences hand owner-API answers to. The analytics read the selection from
// `env` and write the figures and lists there.
class IKPApiHandler
{
public:
    explicit IKPApiHandler(AppEnv* env)
        : env(env)
    {}

    virtual void updatePoints(const QJsonObject& answer) = 0;
    virtual void updatePointsNowInfo(const QJsonObject& answer) = 0;
    virtual void updateOrdersPageInfo(const QJsonObject& answer) = 0;
    virtual void updateWarehousesInfo(const QJsonObject& answer) = 0;
    virtual void updateTransactionsPageInfo(const QJsonObject& answer) = 0;

    AppEnv* env; // not owned

protected:
    // Never destroyed through the interface.
    ~IKPApiHandler() = default;
    IKPApiHandler(const IKPApiHandler&) = default;
    IKPApiHandler& operator=(const IKPApiHandler&) = default;
};
