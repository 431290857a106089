/*
 * Reads dish rows out of nested orders in a single pass. fromOrders() filters the orders, then
 * their receipts, and appendReceiptItems() writes a row for each item left. Rows are not grouped:
 * a dish sold twice gives two rows. An empty shift list yields no rows at all, whereas an empty
 * point list lifts the point filter.
 */
#include "analytics/dishsales.h"

#include "entities/jsonread.h"
#include "entities/saturating.h"

#include <QJsonObject>
#include <QSet>

namespace {

// The name inside "menu" wins; if it is missing or blank, the item's own "menu_name" is used. Both
// are trimmed, and the result is empty when neither holds text.
QString dishName(const QJsonObject& item)
{
    const QString menuName =
            item.value(QLatin1String("menu")).toObject().value(QLatin1String("name")).toString();
    const QString name = menuName.trimmed();
    return name.isEmpty() ? item.value(QLatin1String("menu_name")).toString().trimmed() : name;
}

void appendReceiptItems(const QJsonObject& receipt, QJsonArray& items)
{
    const bool isReturn = receipt.value(QLatin1String("type")).toString() == u"return";
    const QJsonArray receiptItems = receipt.value(QLatin1String("receiptItems")).toArray();
    for (const QJsonValue& value : receiptItems) {
        const QJsonObject item = value.toObject();
        if (JsonRead::isDeleted(item))
            continue;
        // On a return receipt both 300 and -300 become -300; on any other receipt the total keeps
        // its own sign.
        const qint64 total = JsonRead::toInt64(item.value(QLatin1String("total")));
        // The service sends return totals with either sign; a return always lowers the sum.
        items.append(
                QJsonObject{{QLatin1String("menu_name"), dishName(item)},
                            {QLatin1String("total"), isReturn ? negativeMagnitude(total) : total}});
    }
}

} // namespace

QJsonArray DishSales::fromOrders(const QJsonArray& rawOrders, const QList<QString>& shiftUuids,
                                 const QList<QString>& pointUuids)
{
    const QSet<QString> shifts(shiftUuids.cbegin(), shiftUuids.cend());
    const QSet<QString> points(pointUuids.cbegin(), pointUuids.cend());
    QJsonArray items;
    for (const QJsonValue& value : rawOrders) {
        const QJsonObject order = value.toObject();
        if (JsonRead::isDeleted(order)
            || !shifts.contains(order.value(QLatin1String("shift_uuid")).toString()))
            continue;
        if (!points.isEmpty()
            && !points.contains(order.value(QLatin1String("point_uuid")).toString()))
            continue;
        const QJsonArray receipts = order.value(QLatin1String("receipts")).toArray();
        for (const QJsonValue& receiptValue : receipts) {
            const QJsonObject receipt = receiptValue.toObject();
            // A receipt can carry another shift than its order. It then counts only if that shift
            // is chosen too; a receipt without a shift follows its order.
            const QString receiptShift = receipt.value(QLatin1String("shift_uuid")).toString();
            if (JsonRead::isDeleted(receipt) || !receipt.value(QLatin1String("is_paid")).toBool()
                || (!receiptShift.isEmpty() && !shifts.contains(receiptShift)))
                continue;
            appendReceiptItems(receipt, items);
        }
    }
    return items;
}
