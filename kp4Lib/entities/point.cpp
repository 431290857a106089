/*
 * Fills a Point from one JSON object and folds two lists of payment-type entries into one.
 * Identity comes from the object itself, the figures from its nested "shift", many of them into
 * members inherited from SalesFigures. The merge is static and touches no Point: the caller stores
 * its result.
 */
#include "entities/point.h"

#include "entities/jsonread.h"
#include "entities/saturating.h"

#include <QHash>

Point::Point(QObject* parent)
    : SalesFigures(parent)
{}

Point::~Point() = default;

void Point::fromJson(const QJsonObject& json)
{
    using namespace JsonRead;
    id = toInt(json.value(QLatin1String("id")));
    name = toText(json.value(QLatin1String("name")));
    uuid = toText(json.value(QLatin1String("uuid")));
    address = toText(json.value(QLatin1String("address")));

    // The counts may be the app's own 64-bit sums of many shifts: past the int they stop at its
    // end, but for the receipts, which the average receipt of points together is worked out
    // from.
    const QJsonObject shift = toObject(json.value(QLatin1String("shift")));
    const auto value = [&shift](const char* key) {
        return shift.value(QLatin1String(key));
    };
    // openReceiptsSum and the comparison figures have no key here, so a point that is filled again
    // keeps their old values.
    tableAll = toIntFigure(value("table_all"));
    tableBusy = toIntFigure(value("table_busy"));
    avgReceipt = toIntFigure(value("avg_receipt"));
    openOrders = toIntFigure(value("open_orders"));
    guests = toIntFigure(value("guests"));
    receipts = toInt64(value("receipts"));
    profit = toInt64(value("profit"));
    revenue = toInt64(value("revenue"));
    replenishmentPointsSum = toInt64(value("replenishment_bonus"));
    expensePointsSum = toInt64(value("expense_bonus"));
    awaitingProfit = toInt64(value("awaiting_profit"));
    discountSum = toInt64(value("discount_sum"));
    foodCost = toIntFigure(value("food_cost"));
    currentShiftClosedAt = toInt64(value("closed_at"));
    currentShiftCreatedAt = toInt64(value("created_at"));
    paymentTypes = toArray(value("payment_types"));
    // Emitted after the last write, so a listener never sees new figures beside old ones.
    emit changed();
}

QJsonArray Point::mergePaymentTypes(const QJsonArray& a, const QJsonArray& b)
{
    const QString uuidKey = QStringLiteral("uuid");
    const QString amountKey = QStringLiteral("amount");
    QHash<QString, QJsonObject> entries;
    // QHash has no stable order, so the order of first sight is kept apart.
    QList<QString> order;
    const auto add = [&](const QJsonArray& list) {
        for (const QJsonValue& element : list) {
            const QJsonObject entry = JsonRead::toObject(element);
            const QString uuid = JsonRead::toText(entry.value(uuidKey));
            auto held = entries.find(uuid);
            // Repeats within one list are folded too. With X 500 in `a`, X 300 and Y 200 in `b`,
            // the result is X 800, Y 200.
            if (held == entries.end()) {
                entries.insert(uuid, entry);
                order.append(uuid);
                continue;
            }
            // 64-bit: the payment types of a whole business over a year pass 2^31 kopecks.
            const qint64 sum = sumSaturating(JsonRead::toInt64(held->value(amountKey)),
                                             JsonRead::toInt64(entry.value(amountKey)));
            // Changes the held copy in the hash; the input arrays stay as they were.
            held->insert(amountKey, sum);
        }
    };
    add(a);
    add(b);

    QJsonArray merged;
    for (const QString& uuid : std::as_const(order))
        merged.append(entries.value(uuid));
    return merged;
}
