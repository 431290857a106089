#pragma once

#include "api/kpexception.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPromise>

#include <memory>

// Flattened orders as the analytics hand them to the order models, and a stand-in for the
// owner API's page request whose answers the test delivers when it chooses.
namespace OrderFixtures {

inline QJsonObject order(const QString& uuid, const QJsonObject& fields = {})
{
    QJsonObject json{{QStringLiteral("uuid"), uuid}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

inline QJsonObject page(const QStringList& uuids)
{
    QJsonArray orders;
    for (const QString& uuid : uuids)
        orders.append(order(uuid));
    return QJsonObject{{QStringLiteral("orders"), orders}};
}

class FakeOrderPages
{
public:
    // The request the model calls; every call is recorded and left pending.
    std::function<QFuture<QJsonObject>(int)> request()
    {
        return [this](int page) {
            auto promise = std::make_shared<QPromise<QJsonObject>>();
            promise->start();
            m_pending.append({page, promise});
            return promise->future();
        };
    }

    QList<int> requestedPages() const
    {
        QList<int> pages;
        for (const Pending& pending : m_pending)
            pages.append(pending.page);
        return pages;
    }

    void answer(int index, const QJsonObject& json)
    {
        QPromise<QJsonObject>& promise = *m_pending.at(index).promise;
        promise.addResult(json);
        promise.finish();
    }

    void fail(int index, const KPException& error)
    {
        QPromise<QJsonObject>& promise = *m_pending.at(index).promise;
        promise.setException(error);
        promise.finish();
    }

    // The read ends without a page.
    void cancel(int index)
    {
        QPromise<QJsonObject>& promise = *m_pending.at(index).promise;
        promise.future().cancel();
        promise.finish();
    }

private:
    struct Pending
    {
        int page;
        std::shared_ptr<QPromise<QJsonObject>> promise;
    };
    QList<Pending> m_pending;
};

} // namespace OrderFixtures
