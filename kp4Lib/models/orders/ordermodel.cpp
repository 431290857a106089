/*
 * Keeps a list of heap-allocated orders, owned by the model, and serves their fields to views
 * through a table of role names and readers. update() replaces the rows with those it is given;
 * loadNextPage() goes through the list end, whose callbacks are requestFlatPage(), which fetches
 * and flattens a page, and appendOrders(), which adds its rows. A request function and a flattener
 * must be set before that, or a warning is logged and nothing is fetched.
 */
#include "models/orders/ordermodel.h"

#include "analytics/ikpapihandler.h"
#include "api/asynchttpreply.h"
#include "api/kpnolvaapi.h"
#include "entities/order.h"

#include <QJSEngine>
#include <QLoggingCategory>

#include <array>

Q_LOGGING_CATEGORY(lcOrderModel, "kp4.models")

namespace {

struct RoleColumn
{
    const char* name;
    QVariant (*read)(const Order&);
};

// KP4_ORDER_ROLE(uuid) yields the name "uuidRole" and a reader of order.uuid, so one word gives
// both. The lambda captures nothing, which is what lets it convert to the plain function pointer
// in RoleColumn.
#define KP4_ORDER_ROLE(field) \
    RoleColumn \
    { \
#field "Role", [](const Order& order) { \
            return QVariant::fromValue(order.field); \
        } \
    }

// One entry per role, in the order of OrderModel::Roles.
const std::array<RoleColumn, 40> roleColumns = {{
        KP4_ORDER_ROLE(uuid),
        KP4_ORDER_ROLE(id),
        KP4_ORDER_ROLE(pointId),
        KP4_ORDER_ROLE(number),
        KP4_ORDER_ROLE(clientId),
        KP4_ORDER_ROLE(clientUuid),
        KP4_ORDER_ROLE(discount),
        KP4_ORDER_ROLE(totalMoney),
        KP4_ORDER_ROLE(isCanceled),
        KP4_ORDER_ROLE(isReturned),
        KP4_ORDER_ROLE(isPartlyReturned),
        KP4_ORDER_ROLE(isPaid),
        KP4_ORDER_ROLE(isPartlyPaid),
        KP4_ORDER_ROLE(tableName),
        KP4_ORDER_ROLE(hallName),
        KP4_ORDER_ROLE(status),
        KP4_ORDER_ROLE(statusColor),
        KP4_ORDER_ROLE(openDate),
        KP4_ORDER_ROLE(closeDate),
        KP4_ORDER_ROLE(userName),
        KP4_ORDER_ROLE(createdBy),
        KP4_ORDER_ROLE(clientName),
        KP4_ORDER_ROLE(commentText),
        KP4_ORDER_ROLE(receipts),
        KP4_ORDER_ROLE(paymentIcons),
        KP4_ORDER_ROLE(costPrice),
        KP4_ORDER_ROLE(clientGetBonus),
        KP4_ORDER_ROLE(shiftUuid),
        KP4_ORDER_ROLE(pointUuid),
        KP4_ORDER_ROLE(pointName),
        KP4_ORDER_ROLE(sourceType),
        KP4_ORDER_ROLE(clientPhoneNumber),
        KP4_ORDER_ROLE(totalCashAmount),
        KP4_ORDER_ROLE(totalCashlessAmount),
        KP4_ORDER_ROLE(margin),
        KP4_ORDER_ROLE(totalBonusExpense),
        KP4_ORDER_ROLE(receiptItems),
        KP4_ORDER_ROLE(isContainsCashPayment),
        KP4_ORDER_ROLE(isContainsCashlessPayment),
        KP4_ORDER_ROLE(isContainsBonusPayment),
}};

#undef KP4_ORDER_ROLE

// Only the count is checked. Two entries swapped in the table would still compile, and a caller
// that passes the enum value would then read the other's field.
static_assert(OrderModel::isContainsBonusPaymentRole - OrderModel::uuidRole + 1
                      == int(roleColumns.size()),
              "every role has a column");

const RoleColumn* columnOf(int role)
{
    // Roles below the first one give a negative offset: Qt::DisplayRole is 0 and uuidRole is 257,
    // so the offset is -257 and the result null.
    const int offset = role - OrderModel::uuidRole;
    return offset >= 0 && offset < int(roleColumns.size()) ? &roleColumns[offset] : nullptr;
}

Order* orderFrom(const QJsonValue& value)
{
    // The order gets no parent, so the model's list owns it until dropOrders() or the destructor
    // frees it. A value that is not an object still gives an order, read from an empty object, so
    // there is one row per array element.
    auto* order = new Order;
    order->fromJson(value.toObject());
    // at() hands rows to QML, which must not take them over.
    QJSEngine::setObjectOwnership(order, QJSEngine::CppOwnership);
    return order;
}

} // namespace

OrderModel::OrderModel(QObject* parent)
    : QAbstractListModel(parent)
    , orderDeletionReasonTitles{{QStringLiteral("staff_error"), QStringLiteral("Ошибка официанта")},
                                {QStringLiteral("client_cancel"), QStringLiteral("Отказ клиента")},
                                {QStringLiteral("not_found"), QStringLiteral("Нет в наличии")}}
    , m_listEnd(new ListEnd(paging, "OrderModel::loadNextPage", this))
{
    m_listEnd->setRead([this](int page) { return requestFlatPage(page); },
                       [this](const QJsonObject& flat) {
                           appendOrders(flat.value(QLatin1String("orders")).toArray());
                       });
    connect(m_listEnd, &ListEnd::pageTaken, this, &OrderModel::pageAppended);
}

OrderModel::~OrderModel()
{
    qDeleteAll(m_orders);
}

int OrderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_orders.size());
}

QVariant OrderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_orders.size())
        return {};
    const RoleColumn* column = columnOf(role);
    return column ? column->read(*m_orders.at(index.row())) : QVariant();
}

QHash<int, QByteArray> OrderModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int offset = 0; offset < int(roleColumns.size()); ++offset)
        names.insert(uuidRole + offset, roleColumns[offset].name);
    return names;
}

void OrderModel::update(const QJsonObject& data)
{
    // dropOrders() announces nothing itself, so it has to stay between the begin and the end of a
    // reset, here and in clearModel().
    beginResetModel();
    dropOrders();
    const QJsonArray orders = data.value(QLatin1String("orders")).toArray();
    m_orders.reserve(orders.size());
    for (const QJsonValue& value : orders)
        m_orders.append(orderFrom(value));
    endResetModel();
}

void OrderModel::appendOrders(const QJsonArray& orders)
{
    // An empty page must stop here, because its last row would come before its first. With 50 rows
    // and 20 new ones the range below is 50 to 69, both ends included.
    if (orders.isEmpty())
        return;
    const int first = int(m_orders.size());
    beginInsertRows({}, first, first + int(orders.size()) - 1);
    for (const QJsonValue& value : orders)
        m_orders.append(orderFrom(value));
    endInsertRows();
}

// Both empty the list for a new selection or a sign-out: the old page count means nothing then.
void OrderModel::clearModel()
{
    beginResetModel();
    dropOrders();
    paging.reset();
    endResetModel();
}

void OrderModel::resetModel()
{
    clearModel();
}

// Rows are replaced: whatever page is still on its way belongs to the old listing.
void OrderModel::dropOrders()
{
    // deleteLater() keeps pointers that at() or byUuid() gave out alive until control is back in
    // the event loop, so code that runs during the reset does not touch freed orders.
    for (Order* order : std::as_const(m_orders))
        order->deleteLater();
    m_orders.clear();
    paging.dropPending();
}

// Scans from the first row and returns the first match, or null. The model keeps ownership, so the
// pointer must not be held past the next replacement of the rows.
Order* OrderModel::byUuid(const QString& uuid) const
{
    for (Order* order : m_orders) {
        if (order->uuid == uuid)
            return order;
    }
    return nullptr;
}

const Order* OrderModel::at(int index) const
{
    if (index < 0 || index >= m_orders.size())
        return nullptr;
    return m_orders.at(index);
}

QJsonArray OrderModel::ordersByClientUuid(const QString& clientUuid) const
{
    QJsonArray orders;
    for (const Order* order : m_orders) {
        if (order->clientUuid == clientUuid)
            orders.append(order->toJson());
    }
    return orders;
}

void OrderModel::setApiPtr(KPNolvaApi* api)
{
    if (api)
        setPageRequest([api](int page) { return api->requestOrdersByPage(page); });
}

void OrderModel::setApiHandlerPtr(const IKPApiHandler* handler)
{
    if (!handler)
        return;
    // Two steps for two threads: the outer function runs when a page is asked for and takes the
    // flattener from the handler; the inner one runs on the pool with its own copy and does not
    // touch the handler.
    m_flattenerOfPage = [handler]() -> PageFlattener {
        return [flattener = handler->ordersFlattener()](const QJsonObject& answer) {
            return QJsonObject{
                    {QStringLiteral("orders"),
                     flattener.flatten(answer.value(QLatin1String("orders")).toArray())}};
        };
    };
}

void OrderModel::setPageRequest(PageRequest request)
{
    m_requestPage = std::move(request);
}

void OrderModel::setPageFlattener(PageFlattener flatten)
{
    // Replaces a flattening set through setApiHandlerPtr(), and the other way round: the last call
    // counts.
    m_flattenerOfPage = [flatten = std::move(flatten)] {
        return flatten;
    };
}

void OrderModel::setEnv(const IDisplaySettings* env)
{
    m_env = env;
}

void OrderModel::loadNextPage()
{
    if (!paging.hasNextPage())
        return;
    if (!m_requestPage || !m_flattenerOfPage) {
        qCWarning(lcOrderModel) << "no owner-API client to ask for the next orders page";
        return;
    }
    m_listEnd->readNext();
}

// Read into rows off the GUI thread, as page 1 is: a page's cost here is its rows alone, and a
// page holding more rows than asked for has failed before it gets here.
QFuture<QJsonObject> OrderModel::requestFlatPage(int page)
{
    // m_flattenerOfPage() is called here, on the caller's thread; only the flattening it returns
    // runs on the pool. If the request fails, then() skips the flattening and passes the failure
    // on.
    return m_requestPage(page).then(AsyncHttpReply::pool(), m_flattenerOfPage());
}
