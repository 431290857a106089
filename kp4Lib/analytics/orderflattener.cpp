/*
 * Flattens nested orders into one-level records. flatten() picks the orders and flattenOrder()
 * copies the descriptive members, then moneyPart() feeds the live receipts to a MoneyPart, whose
 * toJson() derives totals and payment flags from its counters. Those members are merged into the
 * record before normalizePaymentFlags() reduces the flags to one at most, so that order of steps
 * matters.
 */
#include "analytics/orderflattener.h"

#include "analytics/paymenticon.h"
#include "entities/jsonread.h"
#include "entities/saturating.h"

#include <QtGlobal>

namespace {

const QString kCash = QStringLiteral("cash");
const QString kCashless = QStringLiteral("cashless");

// Dish groups keep the order in which dishes first appear; an order holds few lines, so a
// linear search beats a hash here.
void addToGroup(QList<OrderItem>& group, const OrderItem& item)
{
    for (OrderItem& line : group) {
        if (line.menu_uuid == item.menu_uuid) {
            // The line keeps the uuid, price and name of the first item and only its sums grow: 2
            // for 300 and 1 for 150 become 3 for 450.
            addSaturating(line.quantity, item.quantity);
            addSaturating(line.total_amount, item.total_amount);
            return;
        }
    }
    group.append(item);
}

OrderItem orderItemOf(const QJsonObject& item, bool deleted)
{
    OrderItem line;
    line.uuid = item.value(QLatin1String("uuid")).toString();
    line.menu_uuid = item.value(QLatin1String("menu_uuid")).toString();
    line.is_deleted = deleted;
    line.quantity = item.value(QLatin1String("quantity")).toDouble();
    line.total_amount = JsonRead::toInt64(item.value(QLatin1String("total")));
    line.menu_price = JsonRead::toInt(item.value(QLatin1String("menu_price")));
    line.menu_name =
            item.value(QLatin1String("menu")).toObject().value(QLatin1String("name")).toString();
    return line;
}

// Counters of one order's money part while its receipts are walked.
class MoneyPart
{
public:
    void addReceipt(const QJsonObject& receipt);
    QJsonObject toJson() const;

private:
    void addItem(const QJsonObject& item, bool isReturn);
    void addPayment(const QJsonObject& payment);

    // Receipts are counted by kind because toJson() derives the paid flags from these counts, not
    // from amounts.
    int m_saleReceipts = 0;
    int m_returnReceipts = 0;
    int m_paidSaleReceipts = 0;
    // Sold and returned are sums of magnitudes that serve the returned flags; the order's money is
    // the signed sum in m_total.
    qint64 m_sold = 0;
    qint64 m_returned = 0;
    qint64 m_total = 0;
    qint64 m_discount = 0;
    qint64 m_bonusCredited = 0;
    qint64 m_costPrice = 0;
    qint64 m_cash = 0;
    qint64 m_cashless = 0;
    qint64 m_bonusPaid = 0;
    // Live and deleted lines are grouped apart, so a deleted item never merges into a live line of
    // the same dish.
    QList<OrderItem> m_liveLines;
    QList<OrderItem> m_deletedLines;
    QList<int> m_seenPaymentTypeIds;
    QJsonArray m_icons;
};

void MoneyPart::addReceipt(const QJsonObject& receipt)
{
    const bool isReturn = receipt.value(QLatin1String("type")).toString() == u"return";
    if (isReturn) {
        ++m_returnReceipts;
    } else {
        ++m_saleReceipts;
        if (receipt.value(QLatin1String("is_paid")).toBool())
            ++m_paidSaleReceipts;
    }
    // The order's discount joins this receipt amount with the item discounts from addItem(): 50
    // here and 20 on an item give 70.
    addSaturating(m_discount, JsonRead::toInt64(receipt.value(QLatin1String("discount_amount"))));
    const QJsonArray items = receipt.value(QLatin1String("receiptItems")).toArray();
    for (const QJsonValue& item : items)
        addItem(item.toObject(), isReturn);
    const QJsonArray payments = receipt.value(QLatin1String("receiptPayments")).toArray();
    for (const QJsonValue& payment : payments) {
        const QJsonObject object = payment.toObject();
        if (!JsonRead::isDeleted(object))
            addPayment(object);
    }
}

void MoneyPart::addItem(const QJsonObject& item, bool isReturn)
{
    const bool deleted = JsonRead::isDeleted(item);
    const qint64 total = JsonRead::toInt64(item.value(QLatin1String("total")));
    // This step must stay ahead of the exit below, or an item with a "return_uuid" would never
    // reach m_returned and the order could not be flagged as returned. Magnitudes make 300 and
    // -300 count alike.
    if (!deleted)
        addSaturating(isReturn ? m_returned : m_sold, magnitudeSaturating(total));
    // A returning item only moves the returned amount; the sale it returns holds the line.
    if (!item.value(QLatin1String("return_uuid")).toString().isEmpty())
        return;
    // A deleted item keeps a line in the record but adds to no sum.
    addToGroup(deleted ? m_deletedLines : m_liveLines, orderItemOf(item, deleted));
    if (deleted)
        return;
    // Since returning items have left by now, a sale of 500 with 200 returned keeps a total of
    // 500, while m_returned holds 200.
    addSaturating(m_total, total);
    addSaturating(m_discount, JsonRead::toInt64(item.value(QLatin1String("discount_amount"))));
    addSaturating(m_bonusCredited,
                  JsonRead::toInt64(item.value(QLatin1String("replenishment_bonus"))));
    addSaturating(m_costPrice, JsonRead::toInt64(item.value(QLatin1String("cost_price"))));
}

void MoneyPart::addPayment(const QJsonObject& payment)
{
    const QJsonObject paymentType = payment.value(QLatin1String("paymentType")).toObject();
    const QString type = paymentType.value(QLatin1String("type")).toString();
    const qint64 amount = JsonRead::toInt64(payment.value(QLatin1String("amount")));
    // Whatever is paid neither in cash nor by card is paid with the guest's bonus points.
    if (type == kCash)
        addSaturating(m_cash, amount);
    else if (type == kCashless)
        addSaturating(m_cashless, amount);
    else
        addSaturating(m_bonusPaid, amount);
    // The amount is already booked at this point, so a second payment of the same type skips only
    // the icon.
    const int typeId = JsonRead::toInt(payment.value(QLatin1String("payment_type_id")));
    if (m_seenPaymentTypeIds.contains(typeId))
        return;
    m_seenPaymentTypeIds.append(typeId);
    m_icons.append(PaymentIcon::of(paymentType));
}

QJsonObject MoneyPart::toJson() const
{
    // With 500 sold, 200 returned makes the order partly returned and 500 makes it returned. If
    // nothing was sold, neither flag is set.
    const bool returned = m_sold > 0 && m_returned >= m_sold;
    const bool partlyReturned = m_sold > 0 && m_returned > 0 && !returned;
    // One return receipt switches off both paid flags. The test for at least one sale receipt
    // matters too: without it an order with no receipts would compare 0 with 0 and read as paid.
    // Two paid receipts out of three make the order partly paid.
    const bool anySale = m_saleReceipts > 0 && m_returnReceipts == 0;
    const bool paid = anySale && m_paidSaleReceipts == m_saleReceipts;
    const bool partlyPaid = anySale && m_paidSaleReceipts > 0 && !paid;
    // Live lines come first, then the deleted ones.
    QJsonArray lines;
    for (const OrderItem& line : m_liveLines)
        lines.append(line.toJson());
    for (const OrderItem& line : m_deletedLines)
        lines.append(line.toJson());
    return QJsonObject{
            {QLatin1String("total_money"), m_total},
            {QLatin1String("discount"), m_discount},
            {QLatin1String("cost_price"), m_costPrice},
            {QLatin1String("margin"), differenceSaturating(m_total, m_costPrice)},
            {QLatin1String("client_get_bonus"), m_bonusCredited},
            {QLatin1String("total_cash_amount"), m_cash},
            {QLatin1String("total_cashless_amount"), m_cashless},
            {QLatin1String("total_bonuse_expense"), m_bonusPaid},
            {QLatin1String("is_paid"), paid},
            {QLatin1String("is_partly_paid"), partlyPaid},
            {QLatin1String("is_returned"), returned},
            {QLatin1String("is_partly_returned"), partlyReturned},
            {QLatin1String("payment_icons"), m_icons},
            {QLatin1String("receipt_items"), lines},
    };
}

QString textAt(const QJsonObject& object, QLatin1String first, QLatin1String second)
{
    return object.value(first).toObject().value(second).toString();
}

} // namespace

OrderFlattener::OrderFlattener(const QList<QString>& selectedPointUuids, StatusColor statusColor)
    : m_points(selectedPointUuids.cbegin(), selectedPointUuids.cend())
    , m_statusColor(std::move(statusColor))
{}

QJsonArray OrderFlattener::flatten(const QJsonArray& rawOrders) const
{
    QJsonArray flat;
    for (const QJsonValue& value : rawOrders) {
        const QJsonObject order = value.toObject();
        // The filters sit here alone: flattenOrder() called directly also converts a deleted order
        // or one of an unselected point.
        if (JsonRead::isDeleted(order))
            continue;
        if (!m_points.isEmpty()
            && !m_points.contains(order.value(QLatin1String("point_uuid")).toString()))
            continue;
        flat.append(flattenOrder(order));
    }
    return flat;
}

QJsonObject OrderFlattener::flattenOrder(const QJsonObject& raw) const
{
    QJsonObject flat;
    // A missing member becomes an empty string, so these keys are present in every record.
    for (const char* key :
         {"uuid", "point_uuid", "shift_uuid", "client_uuid", "status", "source_type", "source"}) {
        flat.insert(QLatin1String(key), raw.value(QLatin1String(key)).toString());
    }
    flat.insert(QLatin1String("id"), JsonRead::toInt(raw.value(QLatin1String("id"))));
    flat.insert(QLatin1String("created_by"),
                JsonRead::toInt(raw.value(QLatin1String("created_by"))));
    // The order number is read from text, so "0042" gives 42; text that is not a number gives 0.
    flat.insert(QLatin1String("number"),
                raw.value(QLatin1String("number")).toString().toInt(nullptr, 10));
    flat.insert(QLatin1String("point_name"),
                textAt(raw, QLatin1String("point"), QLatin1String("name")));
    // The numeric point id is taken from the order's shift, while the uuid and the name of the
    // point come from other members.
    flat.insert(
            QLatin1String("point_id"),
            JsonRead::toInt(
                    raw.value(QLatin1String("shift")).toObject().value(QLatin1String("point_id"))));
    const QJsonObject opener = raw.value(QLatin1String("createdBy"))
                                       .toObject()
                                       .value(QLatin1String("userGeneral"))
                                       .toObject();
    // The two-argument arg() fills both places in one pass, so a "%2" inside a first name is not
    // replaced. With neither name present the result is a single space, not an empty string.
    flat.insert(QLatin1String("user_name"),
                QStringLiteral("%1 %2").arg(opener.value(QLatin1String("firstname")).toString(),
                                            opener.value(QLatin1String("lastname")).toString()));
    const QJsonObject client = raw.value(QLatin1String("client")).toObject();
    // Without a client these three keys are left out of the record, unlike "client_uuid", which is
    // written either way.
    if (!client.isEmpty()) {
        flat.insert(
                QLatin1String("client_name"),
                QStringLiteral("%1 %2").arg(client.value(QLatin1String("firstname")).toString(),
                                            client.value(QLatin1String("lastname")).toString()));
        flat.insert(QLatin1String("client_phone_number"),
                    client.value(QLatin1String("phone_number")).toString());
        flat.insert(QLatin1String("client_id"), JsonRead::toInt(client.value(QLatin1String("id"))));
    }
    const QString status = raw.value(QLatin1String("status")).toString();
    // The callback may be unset, and calling an empty std::function would throw; the colour is
    // then empty.
    flat.insert(QLatin1String("status_color"), m_statusColor ? m_statusColor(status) : QString());
    flat.insert(QLatin1String("open_date"), raw.value(QLatin1String("created_at")).toString());
    flat.insert(QLatin1String("close_date"), raw.value(QLatin1String("closed_at")).toString());
    flat.insert(QLatin1String("table_name"),
                textAt(raw, QLatin1String("table"), QLatin1String("name")));
    flat.insert(QLatin1String("hall_name"), raw.value(QLatin1String("table"))
                                                    .toObject()
                                                    .value(QLatin1String("hall"))
                                                    .toObject()
                                                    .value(QLatin1String("name"))
                                                    .toString());
    flat.insert(QLatin1String("comment_text"), raw.value(QLatin1String("comment")).toString());
    // The order page reads the live receipts as the service sent them: a deleted one is in none
    // of the order's figures, so neither on its receipt strip nor in its rows.
    QJsonArray receipts;
    for (const QJsonValue& receipt : raw.value(QLatin1String("receipts")).toArray()) {
        if (!JsonRead::isDeleted(receipt.toObject()))
            receipts.append(receipt);
    }
    flat.insert(QLatin1String("receipts"), receipts);
    // Merging replaces members of the same key, and the flags have to be in the record before they
    // can be normalized.
    mergeInto(moneyPart(receipts), flat);
    normalizePaymentFlags(flat);
    return flat;
}

QJsonObject OrderFlattener::moneyPart(const QJsonArray& receipts)
{
    MoneyPart money;
    for (const QJsonValue& value : receipts) {
        const QJsonObject receipt = value.toObject();
        // flattenOrder() passes receipts that are already filtered; this test covers a caller that
        // passes them unfiltered.
        if (!JsonRead::isDeleted(receipt))
            money.addReceipt(receipt);
    }
    return money.toJson();
}

void OrderFlattener::normalizePaymentFlags(QJsonObject& order)
{
    bool keptOne = false;
    // The order of the keys is the ranking: if "is_partly_returned" and "is_paid" are both true,
    // only the first stays true. All four keys are written, so a missing flag becomes false.
    for (const char* key : {"is_returned", "is_partly_returned", "is_paid", "is_partly_paid"}) {
        const QLatin1String flag(key);
        const bool value = !keptOne && order.value(flag).toBool();
        keptOne = keptOne || value;
        order.insert(flag, value);
    }
}

void OrderFlattener::mergeInto(const QJsonObject& source, QJsonObject& target)
{
    for (auto it = source.constBegin(); it != source.constEnd(); ++it)
        target.insert(it.key(), it.value());
}

// Bonus points are left out: 300 in cash, 200 cashless and 100 in bonuses give 500.
qint64 OrderFlattener::paidAmount(const QJsonObject& flatOrder)
{
    return sumSaturating(
            JsonRead::toInt64(flatOrder.value(QLatin1String("total_cash_amount"))),
            JsonRead::toInt64(flatOrder.value(QLatin1String("total_cashless_amount"))));
}
