/*
 * Works out from the fake owner data the figures and wordings a demo answer should contain.
 * Figures come from walking the shifts, orders or stock rows and keeping those `onDays` or an
 * activity check lets through; the static methods turn the results into Russian text. Days are
 * counted back from `m_today`, so `from` is the older end and must not be less than `to`. Amounts
 * stay in whole kopecks until `money` writes them.
 */
#include "demofacts.h"

#include "analytics/weightedmean.h"

#include <QHash>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

qint64 revenueOf(const QJsonObject& shift)
{
    return shift.value(QLatin1String("revenueAndProfit"))
            .toObject()
            .value(QLatin1String("revenue"))
            .toInteger();
}

QString nameOf(const QJsonObject& row)
{
    return row.value(QLatin1String("name")).toString();
}

} // namespace

DemoFacts::DemoFacts(const FakeOwnerData& data, const QDate& today)
    : m_data(data)
    , m_today(today)
{}

// An empty `only` means every active point. A point with no shifts on these days is still listed,
// with 0.
QList<DemoPointTakings> DemoFacts::byPoint(DemoDays days, const QStringList& only) const
{
    QList<DemoPointTakings> points;
    for (const QJsonValue& value : m_data.points) {
        const QJsonObject point = value.toObject();
        const QString pointName = nameOf(point);
        if (!point.value(QLatin1String("is_active")).toBool()
            || (!only.isEmpty() && !only.contains(pointName)))
            continue;
        points.append({pointName, sum(days, QStringLiteral("revenue"), pointName)});
    }
    return points;
}

// Counts the shifts of inactive points too, so it can be more than the sum over `byPoint`.
qint64 DemoFacts::revenue(DemoDays days) const
{
    return sum(days, QStringLiteral("revenue"));
}

qint64 DemoFacts::receipts(DemoDays days) const
{
    return sum(days, QStringLiteral("receipts"));
}

qint64 DemoFacts::guests(DemoDays days) const
{
    return sum(days, QStringLiteral("guests"));
}

// Each shift's food cost goes in with its revenue as the weight, so a busy shift moves the result
// more than a quiet one.
qint64 DemoFacts::foodCost(DemoDays days) const
{
    WeightedMean mean;
    for (const QJsonValue& value : m_data.shifts) {
        const QJsonObject shift = value.toObject();
        if (onDays(shift, days))
            mean.add(shift.value(QLatin1String("revenueAndProfit"))
                             .toObject()
                             .value(QLatin1String("food_cost"))
                             .toInteger(),
                     revenueOf(shift));
    }
    return mean.mean();
}

// Shifts still open, with a null `closed_at`, are passed over as their revenue is not final. On a
// tie the earlier one in the data wins, and the result is an empty object when no shift fits.
QJsonObject DemoFacts::bestShift(DemoDays days) const
{
    QJsonObject best;
    for (const QJsonValue& value : m_data.shifts) {
        const QJsonObject shift = value.toObject();
        if (!onDays(shift, days) || shift.value(QLatin1String("closed_at")).isNull())
            continue;
        // The check for empty lets the first closed shift in even if it took nothing.
        if (best.isEmpty() || revenueOf(shift) > revenueOf(best))
            best = shift;
    }
    return best;
}

// Adds up lines by dish name, dearest first. Dishes with equal totals keep the order in which they
// were first met, which the stable sort preserves.
QList<DemoDishSales> DemoFacts::topDishes(DemoDays days) const
{
    QList<DemoDishSales> dishes;
    for (const QJsonValue& value : m_data.orders) {
        const QJsonObject order = value.toObject();
        // `isNull` is false for a missing key, so rows must carry `deleted_at` as an explicit null
        // to be counted; the same holds for the lines below.
        if (!onDays(order, days) || !order.value(QLatin1String("deleted_at")).isNull())
            continue;
        for (const QJsonValue& receipt : order.value(QLatin1String("receipts")).toArray()) {
            for (const QJsonValue& itemValue :
                 receipt.toObject().value(QLatin1String("receiptItems")).toArray()) {
                const QJsonObject item = itemValue.toObject();
                if (!item.value(QLatin1String("deleted_at")).isNull())
                    continue;
                const QString dishName = nameOf(item.value(QLatin1String("menu")).toObject());
                auto dish = std::find_if(dishes.begin(), dishes.end(), [&](const DemoDishSales& d) {
                    return d.name == dishName;
                });
                // Insertion may move the list's storage, so the iterator has to be taken from
                // `insert`.
                if (dish == dishes.end())
                    dish = dishes.insert(dishes.end(), DemoDishSales{dishName});
                const qint64 total = item.value(QLatin1String("total")).toInteger();
                const double quantity = item.value(QLatin1String("quantity")).toDouble();
                dish->total += total;
                // A returned line has a negative total but a positive quantity, so the sign is
                // taken from the total: a sale of 3 and a return of 1 leave 2.
                dish->quantity += total < 0 ? -quantity : quantity;
            }
        }
    }
    // Drops dishes that were returned as often as they were sold.
    dishes.removeIf([](const DemoDishSales& dish) { return dish.quantity <= 0; });
    std::stable_sort(
            dishes.begin(), dishes.end(),
            [](const DemoDishSales& a, const DemoDishSales& b) { return a.total > b.total; });
    return dishes;
}

// Expects the order `topDishes` gives, as the first dish is taken for the one with the most
// revenue. The second sentence appears only when another dish sold strictly more pieces.
QString DemoFacts::bestDishText(const QList<DemoDishSales>& dishes)
{
    if (dishes.isEmpty())
        return {};
    const DemoDishSales& first = dishes.first();
    QString text = QStringLiteral("Больше всего выручки принесло блюдо «%1»: %2.")
                           .arg(first.name, money(first.total));
    const auto most = std::max_element(
            dishes.begin(), dishes.end(),
            [](const DemoDishSales& a, const DemoDishSales& b) { return a.quantity < b.quantity; });
    if (most->quantity > first.quantity)
        text += QStringLiteral(" Больше всего продано «%1»: %2 шт.")
                        .arg(most->name, QLocale(QLocale::Russian).toString(most->quantity));
    return text;
}

QStringList DemoFacts::pointNames() const
{
    QStringList names;
    // The day does not matter: `byPoint` lists active points whatever they took, and only the
    // names are kept.
    for (const DemoPointTakings& point : byPoint(DemoDays::day(0)))
        names.append(point.name);
    return names;
}

QList<QJsonObject> DemoFacts::warehouses() const
{
    QList<QJsonObject> active;
    for (const QJsonValue& value : m_data.warehouses) {
        if (value.toObject().value(QLatin1String("is_active")).toBool())
            active.append(value.toObject());
    }
    return active;
}

QJsonObject DemoFacts::firstWarehouse() const
{
    const QList<QJsonObject> active = warehouses();
    return active.isEmpty() ? QJsonObject() : active.first();
}

// A `warehouseId` of 0 means all active warehouses; an inactive or unknown one gives an empty
// list. The smallest quantities come first, compared as bare numbers whatever their units.
QList<DemoGood> DemoFacts::goods(int warehouseId) const
{
    QHash<int, QString> names;
    for (const QJsonObject& warehouse : warehouses())
        names.insert(warehouse.value(QLatin1String("id")).toInt(), nameOf(warehouse));
    QList<DemoGood> goods;
    for (const QJsonValue& value : m_data.remainings) {
        const QJsonObject row = value.toObject();
        const int warehouse = row.value(QLatin1String("warehouse_id")).toInt();
        // `names` holds active warehouses only, so it serves as the filter as well as the lookup.
        if (!names.contains(warehouse) || (warehouseId != 0 && warehouse != warehouseId))
            continue;
        const QJsonObject item = row.value(QLatin1String("nomenclature")).toObject();
        goods.append({row.value(QLatin1String("id")).toInt(), nameOf(item),
                      item.value(QLatin1String("measurementUnit"))
                              .toObject()
                              .value(QLatin1String("short_name"))
                              .toString(),
                      row.value(QLatin1String("quantity")).toDouble(),
                      row.value(QLatin1String("price")).toDouble(), names.value(warehouse),
                      FakeOwnerData::perishes(nameOf(item))});
    }
    std::stable_sort(goods.begin(), goods.end(),
                     [](const DemoGood& a, const DemoGood& b) { return a.quantity < b.quantity; });
    return goods;
}

QString DemoFacts::daysText(DemoDays days) const
{
    const QDate first = day(days.from);
    const QDate last = day(days.to);
    // The year is left out only when both ends fall in the current one. With today 2 January 2024,
    // a span from 30 December reads 30.12.23–02.01.24, both ends in the same form.
    const QString format = first.year() == m_today.year() && last.year() == m_today.year()
                                   ? QStringLiteral("dd.MM")
                                   : QStringLiteral("dd.MM.yy");
    if (first == last)
        return first.toString(format);
    return first.toString(format) + QStringLiteral("–") + last.toString(format);
}

QString DemoFacts::dayName(int back) const
{
    return QLocale(QLocale::Russian, QLocale::Russia).toString(day(back), QStringLiteral("d MMMM"));
}

// Writes 123456789 as 1 234 567,89 ₽. The sign is put in separately because whole roubles can be
// 0: -50 kopecks must read -0,50 ₽.
QString DemoFacts::money(qint64 kopecks)
{
    QString whole = QString::number(std::llabs(kopecks) / 100);
    // Going from the right keeps the places still to come valid: 1234567 is split at 4, then at 1.
    // Stopping at 0 keeps a space from the front of 567.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, kNoBreakSpace);
    return QStringLiteral("%1%2,%3\u00a0₽")
            .arg(kopecks < 0 ? QStringLiteral("-") : QString(), whole)
            .arg(std::llabs(kopecks) % 100, 2, 10, QLatin1Char('0'));
}

// The change in whole percent: 1100 after 1000 gives +10%. Empty when there is nothing to compare
// with, as the division needs a `before` other than 0.
QString DemoFacts::change(qint64 now, qint64 before)
{
    if (before == 0)
        return {};
    const long long percent = std::llround(100.0 * double(now - before) / double(before));
    return percent > 0   ? QStringLiteral("+%1%").arg(percent)
           : percent < 0 ? QStringLiteral("−%1%").arg(-percent)
                         : QStringLiteral("0%");
}

// Compares the exact amounts, so 1004 after 1000 is "up" although `change` rounds it to 0%.
QString DemoFacts::direction(qint64 now, qint64 before)
{
    return now > before   ? QStringLiteral("up")
           : now < before ? QStringLiteral("down")
                          : QStringLiteral("flat");
}

// Keeps four significant digits and drops trailing zeros, so 2.50 reads 2,5. The format suits
// small stocks: 12345 would come out with an exponent.
QString DemoFacts::quantityText(double quantity, const QString& unit)
{
    return QStringLiteral("%1 %2").arg(QLocale(QLocale::Russian).toString(quantity, 'g', 4), unit);
}

// Takes hundredths of a percent: 3050 reads 30,50 % and -5 reads -0,05 %.
QString DemoFacts::percentText(qint64 hundredths)
{
    return QStringLiteral("%1%2,%3 %")
            .arg(hundredths < 0 ? QStringLiteral("-") : QString())
            .arg(std::llabs(hundredths) / 100)
            .arg(std::llabs(hundredths) % 100, 2, 10, QLatin1Char('0'));
}

// Picks the Russian word form by the last two digits: 1 and 21 take `one`, 2 to 4 and 22 take
// `few`, while 0, 5, 11 to 14 and 111 take `many`. The sign is ignored for the choice but stays in
// the number.
QString DemoFacts::counted(qint64 count, const QString& one, const QString& few,
                           const QString& many)
{
    const qint64 tens = std::llabs(count) % 100;
    const qint64 units = tens % 10;
    const QString& word = units == 1 && tens != 11                               ? one
                          : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few
                                                                                 : many;
    return QStringLiteral("%1 %2").arg(count).arg(word);
}

// Leaves the outer quotes and changes those inside: «Кафе «Юг»» becomes «Кафе „Юг“». Deeper levels
// get the same inner marks.
QString DemoFacts::nestedQuotes(const QString& text)
{
    QString result = text;
    int depth = 0;
    for (QChar& c : result) {
        if (c == u'«') {
            if (++depth > 1)
                c = u'„';
        } else if (c == u'»' && depth > 0) {
            if (depth-- > 1)
                c = u'“';
        }
    }
    return result;
}

// Applies the same to each string in a JSON value, however deep. Every string starts at depth 0 of
// its own, and keys, numbers, booleans and nulls stay as they are.
QJsonValue DemoFacts::nestedQuotes(const QJsonValue& value)
{
    if (value.isString())
        return nestedQuotes(value.toString());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray())
            array.append(nestedQuotes(item));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = nestedQuotes(it.value());
        return object;
    }
    return value;
}

bool DemoFacts::onDays(const QJsonObject& row, DemoDays days) const
{
    // Only the date part is read, so the time and any offset play no role. The text must begin
    // with a valid yyyy-MM-dd date: `daysTo` answers 0 for an invalid one, the same as for today.
    const QDate date = QDate::fromString(row.value(QLatin1String("created_at")).toString().left(10),
                                         Qt::ISODate);
    const qint64 back = date.daysTo(m_today);
    // Both ends count: from 6 to 0 is seven days, today included.
    return back >= days.to && back <= days.from;
}

// An empty `point` takes in the shifts of all points; otherwise they are matched by name, so names
// must be unique. Open shifts count too, unlike in `bestShift`.
qint64 DemoFacts::sum(DemoDays days, const QString& figure, const QString& point) const
{
    qint64 total = 0;
    for (const QJsonValue& value : m_data.shifts) {
        const QJsonObject shift = value.toObject();
        if (!onDays(shift, days)
            || (!point.isEmpty()
                && nameOf(shift.value(QLatin1String("point")).toObject()) != point))
            continue;
        if (figure == QLatin1String("revenue"))
            total += revenueOf(shift);
        else if (figure == QLatin1String("receipts"))
            total += shift.value(QLatin1String("ordersCount"))
                             .toObject()
                             .value(QLatin1String("all"))
                             .toInt();
        else
            total += shift.value(QLatin1String("clientsCount"))
                             .toObject()
                             .value(QLatin1String("number_guests"))
                             .toInt();
    }
    return total;
}
