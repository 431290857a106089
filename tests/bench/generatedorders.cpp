/*
 * Builds made-up orders, the points answer and paged JSON for them out of one seeded random
 * generator. `orders` and the second `pages` seed it alike and call `order` for n = 0, 1, 2 and so
 * on, and `order` calls `receipt`, which calls `item`. Each draw moves the generator on, so one
 * draw added, dropped or reordered changes the data after it. Ids are worked out from numbers by
 * `uuidOf`, which is how orders, shifts and points refer to each other without a lookup table.
 */
#include "generatedorders.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace GeneratedOrders {

namespace {

// Writes the moment as it stands, with no zone, in the same form as the fixed `deleted_at` texts
// below.
QString timeText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// One receipt line. The price is 5000 to 54999 and the quantity 1 to 3; the total and the cost
// follow from them in whole numbers, so a price of 5000 and a quantity of 2 give a total of 10000,
// a cost of 3333 and a bonus of 50 (from the price alone).
QJsonObject item(QRandomGenerator& random, int n, const Options& options)
{
    const int dish = int(random.bounded(200));
    const int price = 5000 + int(random.bounded(50000));
    const int quantity = 1 + int(random.bounded(3));
    QJsonObject line{{"uuid", uuidOf("item", n)},
                     {"menu_uuid", uuidOf("dish", dish)},
                     {"menu", QJsonObject{{"name", QStringLiteral("Блюдо %1").arg(dish)}}},
                     {"quantity", quantity},
                     {"menu_price", price},
                     {"total", price * quantity},
                     {"discount_amount", 0},
                     {"cost_price", price * quantity / 3},
                     {"replenishment_bonus", price / 100}};
    // Leaving before the next draw keeps plain data free of odd cases; it also means plain and
    // varied data use up the generator at different rates.
    if (!options.variety)
        return line;
    // Values 0 to 5 each spoil the line in one way and 6 to 11 leave it plain, so about half the
    // lines stay ordinary.
    switch (random.bounded(12)) {
    case 0:
        line.insert("deleted_at", "2024-03-02 10:00:00");
        break;
    case 1:
        line.insert("menu", QJsonObject{{"name", "  "}});
        // Only three spare names exist, so different dishes can end up under the same one.
        line.insert("menu_name", QStringLiteral(" Запасное имя %1 ").arg(dish % 3));
        break;
    case 2:
        line.insert("menu", QJsonObject());
        break;
    case 3:
        // Points at the line numbered just before. For the first line of an order's first receipt
        // that number belongs to no line, since an order has two receipts at most.
        line.insert("return_uuid", uuidOf("item", n - 1));
        break;
    case 4:
        // A number as text, and below a total that is not whole: `toInteger` in `receipt` gives 0
        // for both, so such lines add nothing to what is paid.
        line.insert("total", QStringLiteral("100"));
        break;
    case 5:
        line.insert("total", 10.5);
        break;
    default:
        break;
    }
    return line;
}

// `deleted_at` is added only to a deleted payment; for others the key is absent rather than null.
QJsonObject payment(const char* type, qint64 amount, int typeId, bool deleted)
{
    QJsonObject paid{{"paymentType", QJsonObject{{"type", type}}},
                     {"amount", amount},
                     {"payment_type_id", typeId}};
    if (deleted)
        paid.insert("deleted_at", "2024-03-02 10:00:00");
    return paid;
}

QJsonObject receipt(QRandomGenerator& random, int n, int r, const QString& shift,
                    const Options& options)
{
    QJsonArray items;
    qint64 total = 0;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject line = item(random, (n * 3 + r) * 3 + i, options);
        total += line.value("total").toInteger();
        items.append(line);
    }
    // The cashless part is the remainder, not another half, so an odd total still adds up: 10001
    // splits into 5000 and 5001.
    const qint64 cash = total / 2;
    QJsonArray payments{payment("cash", cash, 1, false),
                        payment("cashless", total - cash, 2, false)};
    QJsonObject sold{{"type", "sale"},
                     {"is_paid", true},
                     {"receiptItems", items},
                     {"receiptPayments", payments}};
    if (!options.variety)
        return sold;
    // These come on top of the two payments that already cover the total, so in varied data the
    // payments add up to more than the lines.
    payments.append(payment("bonus", 700, 3, false));
    payments.append(payment("cash", 900, 1, random.bounded(2) == 0));
    // `sold` holds the array as it was when inserted; without this second insert the added
    // payments would be lost.
    sold.insert("receiptPayments", payments);
    switch (random.bounded(10)) {
    case 0:
        sold.insert("type", "return");
        break;
    case 1:
        sold.insert("is_paid", false);
        break;
    case 2:
        sold.insert("deleted_at", "2024-03-02 10:00:00");
        break;
    case 3:
        // `mid(6)` drops "shift-" to get the number back, so it depends on the form `uuidOf`
        // gives. The receipt then names the next shift, unlike its order; the remainder takes
        // shift-499 round to shift-0.
        sold.insert("shift_uuid", uuidOf("shift", (shift.mid(6).toInt() + 1) % kShifts));
        break;
    case 4:
        sold.insert("shift_uuid", shift);
        break;
    case 5:
        sold.insert("is_paid", "true");
        break;
    default:
        break;
    }
    return sold;
}

// Order n belongs to shift n % kShifts, and its point follows from the shift just as in
// `pointsAnswer`: order 1234 is in shift-234 at point-4. The two formulas must change together.
QJsonObject order(QRandomGenerator& random, int n, const Options& options)
{
    const int shift = n % kShifts;
    // Any day of March, opened from 08:00 to 21:59. Closing comes 40 minutes later, by 22:39, so
    // an order does not run past midnight.
    const QDateTime opened(kFirstDay.addDays(int(random.bounded(31))),
                           QTime(8 + int(random.bounded(14)), int(random.bounded(60))));
    const QString shiftUuid = uuidOf("shift", shift);
    // The number of receipts is drawn only for varied data; plain orders have exactly one.
    const int receipts = options.variety ? 1 + int(random.bounded(2)) : 1;
    QJsonArray list;
    for (int r = 0; r < receipts; ++r)
        list.append(receipt(random, n, r, shiftUuid, options));
    const int staff = int(random.bounded(50));
    const int client = int(random.bounded(2000));
    QJsonObject raw{
            {"uuid", uuidOf("order", n)},
            {"id", n},
            {"number", QString::number(n)},
            {"point_uuid", uuidOf("point", shift % kPoints)},
            {"shift_uuid", shiftUuid},
            {"status", "Закрыт"},
            {"created_at", timeText(opened)},
            {"closed_at", timeText(opened.addSecs(2400))},
            {"createdBy",
             QJsonObject{{"userGeneral", QJsonObject{{"firstname", QStringLiteral("Сотрудник")},
                                                     {"lastname", QString::number(staff)}}}}},
            {"client", QJsonObject{{"firstname", QStringLiteral("Гость")},
                                   {"lastname", QString::number(client)},
                                   {"id", client}}},
            {"receipts", list}};
    if (!options.variety)
        return raw;
    // Values 0 to 9 each change one thing about the order and 10 to 13 leave it as it is.
    switch (random.bounded(14)) {
    case 0:
        raw.insert("deleted_at", "2024-03-02 10:00:00");
        break;
    case 1:
        raw.remove("client");
        break;
    case 2:
        raw.insert("client", QJsonObject());
        break;
    case 3:
        raw.insert("closed_at", QJsonValue::Null);
        break;
    case 4:
        raw.insert("createdBy", QJsonObject{{"userGeneral", QJsonObject{{"firstname", " "}}}});
        break;
    case 5:
        raw.insert("client", QJsonObject{{"firstname", " Гость "}, {"lastname", 12}});
        break;
    case 6:
        // There is no day 40 and no hour 25, so this text has the right shape but cannot be read
        // as a time.
        raw.insert("closed_at", "2024-03-40 25:00:00");
        raw.insert("created_at", "");
        break;
    case 7:
        // A moment with milliseconds and an offset, where the other orders have plain local text.
        raw.insert("closed_at", "2024-03-05T10:15:00.000+03:00");
        break;
    case 8:
        raw.insert("point_uuid", 5);
        break;
    case 9:
        raw.insert("receipts", QJsonObject());
        break;
    default:
        break;
    }
    return raw;
}

} // namespace

QString uuidOf(const char* kind, int n)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(n);
}

// Count and variety together make the seed: 1000 orders use 2000 when plain and 2001 when varied,
// so the two kinds do not share a sequence.
QJsonArray orders(int count, const Options& options)
{
    QRandomGenerator random(quint32(count) * 2 + (options.variety ? 1 : 0));
    QJsonArray all;
    for (int n = 0; n < count; ++n)
        all.append(order(random, n, options));
    return all;
}

// Nothing here is random. `orderCount` only sets the number of orders per shift, rounded down:
// 1200 orders give 2 for each of the 500 shifts. A shift's day comes from its number and is not
// tied to the days of its orders.
QJsonObject pointsAnswer(int orderCount)
{
    QJsonArray shifts;
    for (int n = 0; n < kShifts; ++n) {
        shifts.append(QJsonObject{
                {"uuid", uuidOf("shift", n)},
                {"point", QJsonObject{{"uuid", uuidOf("point", n % kPoints)}}},
                {"created_at", timeText(QDateTime(kFirstDay.addDays(n % 31), QTime(8, 0)))},
                {"revenueAndProfit", QJsonObject{{"revenue", 100000 + n}, {"food_cost", 3000}}},
                {"ordersCount", QJsonObject{{"all", orderCount / kShifts}}},
                {"paymentTypes", QJsonArray{QJsonObject{{"uuid", "cash"}, {"amount", 1000}}}}});
    }
    QJsonArray points;
    for (int n = 0; n < kPoints; ++n)
        points.append(QJsonObject{{"uuid", uuidOf("point", n)}, {"is_active", true}});
    return QJsonObject{{"points", points}, {"shifts", shifts}};
}

namespace {

// `page` counts from 0, while `currentPage` in the answer counts from 1.
QByteArray pageOf(const QJsonArray& items, int page, int pageCount)
{
    const QJsonObject answer{{"items", items},
                             {"_meta", QJsonObject{{"pageCount", pageCount},
                                                   {"currentPage", page + 1},
                                                   {"perPage", kPerPage}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

} // namespace

QList<QByteArray> pages(const QJsonArray& orders)
{
    // Rounds up, so 250 orders make 3 pages, the last holding orders 200 to 249. No orders make no
    // pages at all, not one empty page.
    const int pageCount = int((orders.size() + kPerPage - 1) / kPerPage);
    QList<QByteArray> pages;
    for (int page = 0; page < pageCount; ++page) {
        QJsonArray items;
        for (qsizetype i = qsizetype(page) * kPerPage;
             i < qMin(orders.size(), qsizetype(page + 1) * kPerPage); ++i)
            items.append(orders.at(i));
        pages.append(pageOf(items, page, pageCount));
    }
    return pages;
}

QList<QByteArray> pages(int count, const Options& options)
{
    // Must stay the same seed as in `orders`, and the generator must live outside the page loop:
    // that is what makes these pages equal to those cut from the full array.
    QRandomGenerator random(quint32(count) * 2 + (options.variety ? 1 : 0));
    const int pageCount = (count + kPerPage - 1) / kPerPage;
    QList<QByteArray> pages;
    pages.reserve(pageCount);
    for (int page = 0; page < pageCount; ++page) {
        QJsonArray items;
        for (int n = page * kPerPage; n < qMin(count, (page + 1) * kPerPage); ++n)
            items.append(order(random, n, options));
        pages.append(pageOf(items, page, pageCount));
    }
    return pages;
}

QList<QString> allShifts()
{
    QList<QString> shifts;
    for (int n = 0; n < kShifts; ++n)
        shifts.append(uuidOf("shift", n));
    return shifts;
}

} // namespace GeneratedOrders
