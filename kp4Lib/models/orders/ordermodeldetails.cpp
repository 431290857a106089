// The rows of the order page: details, money summary, payments and goods of an order or of one
// of its receipts.
#include "analytics/paymenticon.h"
#include "entities/jsonread.h"
#include "entities/order.h"
#include "entities/saturating.h"
#include "models/base/idisplaysettings.h"
#include "models/orders/ordermodel.h"

#include <QLocale>

#include <utility>

namespace {

// Given in place of a receipt uuid, it picks each live receipt of the order; receiptInfoByUuid()
// then also takes the totals from the order itself instead of adding up lines.
const QString allReceipts = QStringLiteral("all");

// The values of the interface's theme tokens that the detail rows colour their values with.
const QString textPrimaryDark = QStringLiteral("#FFFFFF");  // colorTextPrimary, dark theme
const QString textPrimaryLight = QStringLiteral("#404040"); // colorTextPrimary, light theme
const QString green = QStringLiteral("#64CC64");            // colorGreen
const QString brand = QStringLiteral("#009CF3");            // colorBrand
const QString bonusLabel = QStringLiteral("б.");

// The Russian locale is fixed, whatever the system's is. A time of 5 October 14:30 is formatted as
// "5 окт. 14:30" and returned as "5 окт 14:30"; the pattern has no full stop of its own, so only
// the month's is removed. An invalid time gives an empty text.
QString timeText(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    // The abbreviated month names end with a full stop, which the page does not show.
    return QLocale(QLocale::Russian, QLocale::Russia)
            .toString(time, QStringLiteral("d MMM HH:mm"))
            .remove(QLatin1Char('.'));
}

// An amount of the page: a whole number past the int stops at its end.
int intOf(const QJsonObject& object, const char* key)
{
    return JsonRead::toIntFigure(object.value(QLatin1String(key)));
}

// A missing or null "deleted_at" reads as an empty string, so the object counts as live; only a
// non-empty string marks it as deleted. Receipts, their lines and their payments are all tested
// this way.
bool isDeleted(const QJsonObject& object)
{
    return !object.value(QLatin1String("deleted_at")).toString().isEmpty();
}

// Receipts as the owner API sends them list their payments under "receiptPayments" with the
// payment type nested; the page reads {"name", "amount", "icon"}.
QJsonArray paymentsOf(const QJsonObject& receipt)
{
    QJsonArray payments;
    const QJsonValue ready = receipt.value(QLatin1String("payments"));
    // A receipt that has a "payments" array is read from it alone, even when that array is empty;
    // "receiptPayments" counts only without it.
    if (ready.isArray()) {
        for (const QJsonValue& value : ready.toArray()) {
            QJsonObject payment = value.toObject();
            if (isDeleted(payment))
                continue;
            payment.insert(QStringLiteral("icon"),
                           PaymentIcon::of(payment.value(QLatin1String("icon")).toString(),
                                           payment.value(QLatin1String("type")).toString()));
            payments.append(payment);
        }
        return payments;
    }
    const QJsonArray raw = receipt.value(QLatin1String("receiptPayments")).toArray();
    for (const QJsonValue& value : raw) {
        const QJsonObject payment = value.toObject();
        if (isDeleted(payment))
            continue;
        const QJsonObject type = payment.value(QLatin1String("paymentType")).toObject();
        // A payment without a "paymentType" object is kept, with an empty name.
        payments.append(QJsonObject{
                {QStringLiteral("name"), type.value(QLatin1String("name")).toString()},
                {QStringLiteral("amount"), intOf(payment, "amount")},
                {QStringLiteral("icon"), PaymentIcon::of(type)},
        });
    }
    return payments;
}

// Four sums in kopecks. summaryOfOrder() fills them by position, so reordering the fields here
// would put figures under the wrong labels without an error from the compiler.
struct MoneySummary
{
    int total = 0;
    int discount = 0;
    int bonus = 0;
    int cost = 0;
};

// What the receipt's live lines add up to: a return receipt shows what it gave back, and a
// deleted line was neither sold nor a cost.
MoneySummary summaryOfReceipt(const QJsonObject& receipt)
{
    MoneySummary summary;
    const QJsonArray items = receipt.value(QLatin1String("receiptItems")).toArray();
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (isDeleted(item))
            continue;
        // An int ends at 2147483647 kopecks, about 21.5 million roubles, and a plain += past that
        // is undefined behaviour in C++, hence the helper for each sum.
        addSaturating(summary.total, intOf(item, "total"));
        addSaturating(summary.discount, intOf(item, "discount_amount"));
        addSaturating(summary.bonus, intOf(item, "replenishment_bonus"));
        addSaturating(summary.cost, intOf(item, "cost_price"));
    }
    return summary;
}

MoneySummary summaryOfOrder(const Order& order)
{
    return {order.totalMoney, order.discount, order.clientGetBonus, order.costPrice};
}

} // namespace

// The order details and the money rows are both built here, so each row has the same eight keys; a
// part that a row lacks is passed as an empty string rather than left out.
QJsonObject OrderModel::createInfoObject(const QString& beforeText, const QString& afterText,
                                         const QString& afterTextColor, const QString& beforeIcon,
                                         const QString& afterIcon, const QString& currency,
                                         bool isComment, bool showSplitter)
{
    return QJsonObject{
            {QStringLiteral("beforeText"), beforeText},
            {QStringLiteral("afterText"), afterText},
            {QStringLiteral("afterTextColor"), afterTextColor},
            {QStringLiteral("beforeIcon"), beforeIcon},
            {QStringLiteral("afterIcon"), afterIcon},
            {QStringLiteral("currency"), currency},
            {QStringLiteral("isComment"), isComment},
            {QStringLiteral("showSplitter"), showSplitter},
    };
}

// The sign is added at the end, because the whole part of a small negative amount would lose it:
// -50 splits into "0" and "50" and becomes "-0,50". Likewise 5 becomes "0,05", and -123456789
// becomes "-1 234 567,89".
QString OrderModel::fromMoney(int kopecks)
{
    // In 64 bits so that the magnitude of the smallest int is representable.
    const qint64 magnitude = qAbs(qint64(kopecks));
    QString roubles = QString::number(magnitude / 100);
    // Works from the right, so an inserted space does not shift the places still to come:
    // "1234567" takes a space at 4, then at 1. Three digits start at position 0 and get none.
    for (int position = int(roubles.size()) - 3; position > 0; position -= 3)
        roubles.insert(position, QLatin1Char(' '));
    const QString cents = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return (kopecks < 0 ? QStringLiteral("-") : QString()) + roubles + QLatin1Char(',') + cents;
}

// The receipt uuid is accepted but not used, since these rows describe the whole order. An unknown
// order gives an empty array, while an empty field of a known one still gives its row, with an
// empty value.
QJsonArray OrderModel::orderInfoByUuid(const QString& orderUuid, const QString&) const
{
    const Order* order = byUuid(orderUuid);
    if (!order)
        return {};
    const QString color = primaryTextColor();
    const auto row = [&color](const QString& before, const QString& after,
                              const QString& afterIcon = {}) {
        return createInfoObject(before, after, color, {}, afterIcon, {}, false, true);
    };
    return QJsonArray{
            createInfoObject(order->commentText, {}, color,
                             QStringLiteral("qrc:/icons/message-square-gray.svg"), {}, {}, true,
                             true),
            row(QStringLiteral("Гость"), order->clientName,
                QStringLiteral("qrc:/icons/information-brand.svg")),
            row(QStringLiteral("Официант"), order->userName),
            row(QStringLiteral("Зал"), order->hallName),
            row(QStringLiteral("Стол"), order->tableName),
            row(QStringLiteral("Заказ открыт"), timeText(order->openDate)),
            row(QStringLiteral("Заказ закрыт"), timeText(order->closeDate)),
    };
}

// Builds the money rows in a fixed order: total, one row per payment, discount, bonuses, cost
// price. An unknown order gives no rows; a known order with an unknown receipt gives these rows
// with zero sums and no payments.
QJsonArray OrderModel::receiptInfoByUuid(const QString& orderUuid, const QString& receiptUuid) const
{
    const Order* order = byUuid(orderUuid);
    if (!order)
        return {};
    const MoneySummary summary =
            receiptUuid == allReceipts ? summaryOfOrder(*order)
                                       : summaryOfReceipt(getReceiptObject(orderUuid, receiptUuid));
    const QString color = primaryTextColor();
    const QString money = currency();

    QJsonArray rows{createInfoObject(QStringLiteral("Сумма"), fromMoney(summary.total), color, {},
                                     {}, money, false, false)};
    // Payments are not merged by type: two receipts paid in cash give two rows.
    const QJsonArray payments = receiptPaymentsByReceipt(orderUuid, receiptUuid);
    for (qsizetype i = 0; i < payments.size(); ++i) {
        const QJsonObject payment = payments.at(i).toObject();
        // Only the last payment sets showSplitter, which closes the group; with two payments that
        // is i = 1. Without payments there is no splitter between the total and the discount.
        rows.append(createInfoObject(payment.value(QLatin1String("name")).toString(),
                                     fromMoney(intOf(payment, "amount")), color,
                                     payment.value(QLatin1String("icon")).toString(), {}, money,
                                     false, i == payments.size() - 1));
    }
    rows.append(createInfoObject(QStringLiteral("Скидка"), fromMoney(summary.discount), color, {},
                                 {}, money, false, false));
    rows.append(createInfoObject(QStringLiteral("Начислено бонусов"), fromMoney(summary.bonus),
                                 green, {}, {}, bonusLabel, false, true));
    rows.append(createInfoObject(QStringLiteral("Себестоимость"), fromMoney(summary.cost), brand,
                                 {}, {}, money, false, true));
    return rows;
}

// Deleted lines stay in this list, flagged and with their reason, although summaryOfReceipt()
// leaves them out, so the "total" values here can add up to something other than the sum in the
// money rows.
QJsonArray OrderModel::receiptItemsByReceipt(const QString& orderUuid,
                                             const QString& receiptUuid) const
{
    QJsonArray rows;
    forEachReceipt(orderUuid, receiptUuid, [this, &rows](const QJsonObject& receipt) {
        const QJsonArray items = receipt.value(QLatin1String("receiptItems")).toArray();
        for (const QJsonValue& value : items) {
            const QJsonObject item = value.toObject();
            const QString reason = item.value(QLatin1String("deleted_reason")).toString();
            // A reason code that orderDeletionReasonTitles does not hold gives an empty text, and
            // so does a line without a reason. The quantity is read as a double, so fractions
            // survive.
            rows.append(QJsonObject{
                    {QStringLiteral("name"), item.value(QLatin1String("menu"))
                                                     .toObject()
                                                     .value(QLatin1String("name"))
                                                     .toString()},
                    {QStringLiteral("cost"), intOf(item, "menu_price")},
                    {QStringLiteral("count"), item.value(QLatin1String("quantity")).toDouble()},
                    {QStringLiteral("discount"), intOf(item, "discount_amount")},
                    {QStringLiteral("comment"), item.value(QLatin1String("comment")).toString()},
                    {QStringLiteral("total"), intOf(item, "total")},
                    {QStringLiteral("isDeleted"), isDeleted(item)},
                    {QStringLiteral("deletedReason"), orderDeletionReasonTitles.value(reason)},
            });
        }
    });
    return rows;
}

QJsonArray OrderModel::receiptPaymentsByReceipt(const QString& orderUuid,
                                                const QString& receiptUuid) const
{
    QJsonArray payments;
    forEachReceipt(orderUuid, receiptUuid, [&payments](const QJsonObject& receipt) {
        for (const QJsonValue& payment : paymentsOf(receipt))
            payments.append(payment);
    });
    return payments;
}

// forEachReceipt() cannot be stopped early, so a flag keeps the first match: std::exchange returns
// false on the first call, which copies the receipt, and true afterwards. "all" gives the first
// live receipt, and no match gives an empty object.
QJsonObject OrderModel::getReceiptObject(const QString& orderUuid, const QString& receiptUuid) const
{
    QJsonObject first;
    bool found = false;
    forEachReceipt(orderUuid, receiptUuid, [&first, &found](const QJsonObject& receipt) {
        if (!std::exchange(found, true))
            first = receipt;
    });
    return first;
}

// visit runs before this function returns, so callers may let it capture their locals by
// reference. The scan goes on after a match, through the remaining receipts and rows.
void OrderModel::forEachReceipt(const QString& orderUuid, const QString& receiptUuid,
                                const std::function<void(const QJsonObject&)>& visit) const
{
    const bool everyReceipt = receiptUuid == allReceipts;
    for (const Order* order : m_orders) {
        if (order->uuid != orderUuid)
            continue;
        for (const QJsonValue& value : order->receipts) {
            const QJsonObject receipt = value.toObject();
            // A deleted receipt is in none of the order's figures, so in none of its rows.
            if (isDeleted(receipt))
                continue;
            if (everyReceipt || receipt.value(QLatin1String("uuid")).toString() == receiptUuid)
                visit(receipt);
        }
    }
}

// Without settings the rouble sign is used. The value is read on each call, so rows already handed
// out keep the label they were built with.
QString OrderModel::currency() const
{
    return m_env ? m_env->getcurrency() : QStringLiteral("₽");
}

QString OrderModel::primaryTextColor() const
{
    // Any theme other than "light", and missing settings too, gets the text colour of the dark
    // theme.
    const bool light = m_env && m_env->gettheme() == QLatin1String("light");
    return light ? textPrimaryLight : textPrimaryDark;
}
