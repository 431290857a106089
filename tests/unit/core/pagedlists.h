#pragma once

#include "appcorefixture.h"
#include "core/listfailures.h"
#include "entities/client.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/usermodel.h"
#include "models/stock/remainsmodel.h"
#include "models/stock/writeoffmodel.h"

#include <QGuiApplication>

#include <functional>
#include <optional>

namespace AppCoreTest {

inline const QString kSpa = QStringLiteral("/spa/v1");

// One list the owner pages through: where its pages come from, what opens it, how its model
// tells its page count and asks for the next page, and what the owner is told of a page that
// failed.
struct PagedKind
{
    const char* name;
    QString path;
    // As the list asks for it; 0 when the server's default holds.
    int perPage;
    // The rows a page is asked for (the server's default where the query names none).
    int pageRows;
    std::function<void(AppCore*, const FakeOwnerApi&, const QJSValue&)> open;
    std::function<QAbstractItemModel*(AppEnv*)> model;
    std::function<int(AppEnv*)> pagesCount;
    // Empty when the model reads its further pages by itself.
    std::function<void(AppEnv*)> loadNextPage;
    // What the screen that opened the list says of a failed first page, given the texts its
    // callback got: empty while nothing is told.
    std::function<QString(AppCore*, const QStringList& told)> firstPageFailure;
    // What the list's end says of a failed later page; empty while nothing is told.
    std::function<QString(AppEnv*)> laterPageFailure;
    // The list's mark in AppEnv.listFailures, where it has one.
    std::optional<ListFailures::List> marked;
    // Its first page's failure is told by that mark (the refresh reads it), not by a text.
    bool firstPageMarked = false;
};

// A guest of the data set who has orders.
inline QJsonObject guestWithOrders(const FakeOwnerData& data)
{
    QSet<QString> withOrders;
    for (const QJsonValue& order : data.orders)
        withOrders.insert(order.toObject().value("client_uuid").toString());
    for (const QJsonValue& value : data.clients) {
        if (withOrders.contains(value.toObject().value("uuid").toString()))
            return value.toObject();
    }
    return {};
}

// The guests and the staff come with the full refresh, as after a sign-in.
inline void fullRefresh(AppCore* core, const FakeOwnerApi&, const QJSValue& cb)
{
    core->update().then(qApp, [cb]() mutable { cb.call(); });
}

// The callback's first text: the failure the screen that asked shows.
inline QString toldByCallback(AppCore*, const QStringList& told)
{
    return told.value(0);
}

// The refresh marks the list failed: its screen says "Не удалось загрузить данные".
inline std::function<QString(AppCore*, const QStringList&)> markedFailed(ListFailures::List list)
{
    return [list](AppCore* core, const QStringList&) {
        return core->getenv()->listFailures->failed(list) ? QStringLiteral("marked") : QString();
    };
}

inline std::function<QString(AppEnv*)> listEndOf(ListEnd* (*end)(AppEnv*))
{
    return [end](AppEnv* env) {
        return end(env)->failureText();
    };
}

inline const QList<PagedKind>& pagedKinds()
{
    using List = ListFailures::List;
    static const QList<PagedKind> kinds{
            {"orders", kNolva + "/orders", 20, 20,
             [](AppCore* core, const FakeOwnerApi&, const QJSValue& cb) {
                 core->refreshOrdersInfo(cb);
             },
             [](AppEnv* env) { return env->orderModel; },
             [](AppEnv* env) { return env->orderModel->paging.pagesCount; },
             [](AppEnv* env) { env->orderModel->loadNextPage(); }, toldByCallback,
             listEndOf([](AppEnv* env) { return env->orderModel->listEnd(); }), List::Orders},
            {"a guest's orders", kNolva + "/orders", 0, 20,
             [](AppCore* core, const FakeOwnerApi& fake, const QJSValue& cb) {
                 const QJsonObject guest = guestWithOrders(fake.data());
                 core->getClientInformation(guest.value("uuid").toString(),
                                            guest.value("id").toInt(), cb);
             },
             [](AppEnv* env) { return env->clientOrderModel; },
             [](AppEnv* env) { return env->clientOrderModel->paging.pagesCount; },
             [](AppEnv* env) { env->clientOrderModel->loadNextPage(); },
             [](AppCore* core, const QStringList&) { return core->getclient()->ordersError; },
             listEndOf([](AppEnv* env) { return env->clientOrderModel->listEnd(); }), std::nullopt},
            {"guests", kNolva + "/marketing/clients", 25, 25, fullRefresh,
             [](AppEnv* env) { return env->clientModel; },
             [](AppEnv* env) { return env->clientModel->pagesCount(); },
             [](AppEnv* env) { env->clientModel->loadNextPage(); }, markedFailed(List::Clients),
             listEndOf([](AppEnv* env) { return env->clientModel->listEnd(); }), List::Clients,
             true},
            {"staff", kNolva + "/users", 25, 25, fullRefresh,
             [](AppEnv* env) { return env->userModel; },
             [](AppEnv* env) { return env->userModel->pagesCount(); },
             [](AppEnv* env) { env->userModel->loadNextPage(); }, markedFailed(List::Staff),
             listEndOf([](AppEnv* env) { return env->userModel->listEnd(); }), List::Staff, true},
            {"remains", kNolva + "/warehouse/remainings", 0, 20,
             [](AppCore* core, const FakeOwnerApi&, const QJSValue& cb) {
                 core->getRemainings(true, 0, 0, cb);
             },
             [](AppEnv* env) { return env->remainsModel; },
             [](AppEnv* env) { return env->remainsModel->pagesCount; },
             [](AppEnv* env) { env->remainsModel->loadNextPage(); }, toldByCallback,
             listEndOf([](AppEnv* env) { return env->remainsModel->listEnd(); }), List::Remains},
            {"write-offs",
             kSpa + "/warehouse/writeoffs",
             25,
             25,
             [](AppCore* core, const FakeOwnerApi&, const QJSValue& cb) { core->getWriteOffs(cb); },
             [](AppEnv* env) { return env->writeOffModel; },
             [](AppEnv* env) { return env->writeOffModel->pagesCount; },
             {},
             toldByCallback,
             [](AppEnv* env) { return env->writeOffModel->loadError(); },
             std::nullopt},
    };
    return kinds;
}

} // namespace AppCoreTest
