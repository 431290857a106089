/*
 * Builds the demo assistant's reports as JSON out of the figures of DemoFacts. Small helpers make
 * the shapes that recur: a figure, a bar, a note, a block, a table. A maker for each kind of
 * report starts from the fields report() lays down, works out summary, advice and notes, and has
 * fill() add them with the blocks. DemoReports::of() sets the days and time of each report and
 * passes the list through DemoFacts::nestedQuotes(). Days are offsets from the facts' own today
 * while times come from `now`, so both need to fall on the same day.
 */
#include "demoreports.h"

#include "demofacts.h"

#include <QJsonObject>
#include <QLocale>

#include <algorithm>

namespace {

// One item of a kpi block. An empty delta or direction adds no key, so a figure with nothing to
// compare to carries just its label and value.
QJsonObject figure(const QString& label, const QString& value, const QString& delta = {},
                   const QString& direction = {})
{
    QJsonObject item{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    if (!delta.isEmpty())
        item.insert(QStringLiteral("delta"), delta);
    if (!direction.isEmpty())
        item.insert(QStringLiteral("deltaDir"), direction);
    return item;
}

QJsonObject bar(const QString& label, qint64 kopecks)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), double(kopecks) / 100},
            {QStringLiteral("text"), DemoFacts::money(kopecks)}};
}

// One item of an anomalies block. The severities used below are "warn" for stock running low,
// "crit" for the weakest point or a silent warehouse, and "info" for the best dish.
QJsonObject note(const QString& severity, const QString& value)
{
    return {{QStringLiteral("severity"), severity}, {QStringLiteral("text"), value}};
}

// The items are figures, bars, notes or plain strings, as the type calls for. An empty title adds
// no key, which is how the kpi and anomalies blocks are made.
QJsonObject block(const QString& type, const QString& title, const QJsonArray& items)
{
    QJsonObject result{{QStringLiteral("type"), type}, {QStringLiteral("items"), items}};
    if (!title.isEmpty())
        result.insert(QStringLiteral("title"), title);
    return result;
}

// A table has columns and rows in place of items. Each row is an array of cells in the order of
// the columns, so a column added by a caller needs a cell in each of its rows.
QJsonObject table(const QString& title, const QJsonArray& columns, const QJsonArray& rows)
{
    return {{QStringLiteral("type"), QStringLiteral("table")},
            {QStringLiteral("title"), title},
            {QStringLiteral("columns"), columns},
            {QStringLiteral("rows"), rows}};
}

// A report as the service lists and serves it, over the days back from the report's day.
QJsonObject report(const DemoFacts& facts, const QString& id, const QString& kind,
                   const QString& title, DemoDays days, const QDateTime& created, bool read,
                   bool partial)
{
    // One moment, in UTC, serves as both creation and reading time. An unread report gets an
    // explicit null, not a missing key. `partial` changes the status alone; what the blocks hold
    // is up to the caller.
    const QString at = created.toUTC().toString(Qt::ISODate);
    return {{QStringLiteral("id"), id},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("title"), title},
            {QStringLiteral("periodStart"), facts.day(days.from).toString(Qt::ISODate)},
            {QStringLiteral("periodEnd"), facts.day(days.to).toString(Qt::ISODate)},
            {QStringLiteral("status"),
             partial ? QStringLiteral("partial") : QStringLiteral("ready")},
            {QStringLiteral("createdAt"), at},
            {QStringLiteral("readAt"), read ? QJsonValue(at) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("hasSummary"), true}};
}

// Completes, in place, an object begun by report(); a key already there is replaced.
void fill(QJsonObject& report, const QString& summary, const QString& prompt,
          const QJsonArray& blocks)
{
    report.insert(QStringLiteral("summary"), summary);
    report.insert(QStringLiteral("discussPrompt"), prompt);
    report.insert(QStringLiteral("blocks"), blocks);
}

// Kopecks, with the fraction dropped by integer division: 100000 over 3 receipts gives 33333. Days
// without receipts give 0 instead of a division by zero.
qint64 average(qint64 revenue, qint64 receipts)
{
    return receipts == 0 ? 0 : revenue / receipts;
}

// Revenue, average bill and guests of the days against the days `before`.
QJsonObject takingsFigures(const DemoFacts& facts, DemoDays days, DemoDays before)
{
    const qint64 revenue = facts.revenue(days);
    const qint64 earlier = facts.revenue(before);
    const qint64 check = average(revenue, facts.receipts(days));
    // Earlier days without receipts make this 0, which leaves the average bill no base to be
    // compared with.
    const qint64 checkBefore = average(earlier, facts.receipts(before));
    return block(
            QStringLiteral("kpi"), {},
            {figure(QStringLiteral("Выручка"), DemoFacts::money(revenue),
                    DemoFacts::change(revenue, earlier), DemoFacts::direction(revenue, earlier)),
             figure(QStringLiteral("Средний чек"), DemoFacts::money(check),
                    DemoFacts::change(check, checkBefore),
                    DemoFacts::direction(check, checkBefore)),
             figure(QStringLiteral("Чеков"), QString::number(facts.receipts(days))),
             figure(QStringLiteral("Гости"), QString::number(facts.guests(days)))});
}

QJsonObject dishTable(const QList<DemoDishSales>& dishes)
{
    // Rows keep the order of `dishes`, best takings first. The quantity stays a number while the
    // sum is already text.
    QJsonArray rows;
    for (const DemoDishSales& dish : dishes)
        rows.append(QJsonArray{dish.name, dish.quantity, DemoFacts::money(dish.total)});
    return table(QStringLiteral("Топ блюд"),
                 {QStringLiteral("Блюдо"), QStringLiteral("Шт."), QStringLiteral("Сумма")}, rows);
}

// Sorts its own copy, so the caller's list keeps the points' order. The sort is stable: points
// with equal takings, several at zero for instance, keep that order, so the bars and the texts
// agree on which is first and last.
QList<DemoPointTakings> bestFirst(QList<DemoPointTakings> points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const DemoPointTakings& a, const DemoPointTakings& b) {
                         return a.revenue > b.revenue;
                     });
    return points;
}

// The points' takings, the best first, as the words beside them name the best first.
QJsonObject pointBars(const DemoFacts& facts, DemoDays days)
{
    QJsonArray bars;
    for (const DemoPointTakings& point : bestFirst(facts.byPoint(days)))
        bars.append(bar(point.name, point.revenue));
    return block(QStringLiteral("bars"), QStringLiteral("Выручка по точкам"), bars);
}

// What a summary of days advises and notes: the scarcest good of the first warehouse (the stock
// is today's, so only a summary of the last days speaks of it), the best and the weakest point,
// of the dishes the report lists, the one that took the most, and the one sold most when that
// is another.
QJsonArray dayNotes(const DemoFacts& facts, DemoDays days, const QList<DemoDishSales>& dishes,
                    QJsonArray& advice)
{
    QJsonArray notes;
    // The limit lets in the daily reports for 1 and 2 days back and the week {8, 2}, but not the
    // past week {407, 401}. A warehouse object without an id reads as 0, which goods() takes as
    // all warehouses.
    const QList<DemoGood> goods =
            days.to <= 2 ? facts.goods(facts.firstWarehouse().value(QLatin1String("id")).toInt())
                         : QList<DemoGood>();
    if (!goods.isEmpty()) {
        const DemoGood& scarce = goods.first();
        // The arg() that takes several strings fills all places in one pass, so a name that itself
        // holds something like %2 stays as it is.
        advice.append(QStringLiteral("Заказать «%1» на «%2»: осталось %3")
                              .arg(scarce.name, scarce.warehouse,
                                   DemoFacts::quantityText(scarce.quantity, scarce.unit)));
        notes.append(
                note(QStringLiteral("warn"), QStringLiteral("На складе «%1» заканчивается «%2».")
                                                     .arg(scarce.warehouse, scarce.name)));
    }
    const QList<DemoPointTakings> points = bestFirst(facts.byPoint(days));
    if (!points.isEmpty()) {
        advice.append(
                QStringLiteral("Добавить официанта на вечер в «%1»").arg(points.first().name));
        // With a single point the best and the weakest are the same one, and it gets both the
        // advice and the note.
        const DemoPointTakings& weakest = points.last();
        notes.append(note(QStringLiteral("crit"),
                          weakest.revenue == 0
                                  ? QStringLiteral("Точка «%1» не работала.").arg(weakest.name)
                                  : QStringLiteral("У точки «%1» самая низкая выручка: %2.")
                                            .arg(weakest.name, DemoFacts::money(weakest.revenue))));
    }
    if (!dishes.isEmpty())
        notes.append(note(QStringLiteral("info"), DemoFacts::bestDishText(dishes)));
    return notes;
}

// The summary of one day, with every kind of block, against the same weekday a week before.
QJsonObject dailyReport(const DemoFacts& facts, const QString& id, int back,
                        const QDateTime& created, bool read, bool partial)
{
    const DemoDays day = DemoDays::day(back);
    QJsonObject daily = report(facts, id, QStringLiteral("daily"), QStringLiteral("Сводка дня"),
                               day, created, read, partial);
    const qint64 revenue = facts.revenue(day);
    const QString delta = DemoFacts::change(revenue, facts.revenue(DemoDays::day(back + 7)));
    // Cut once and then used for the summary, the notes and the table, so all three speak of the
    // same dishes.
    const QList<DemoDishSales> dishes = facts.topDishes(day).mid(0, 3);
    QString summary = QStringLiteral("Выручка за %1 составила %2")
                              .arg(facts.dayName(back), DemoFacts::money(revenue));
    // Without a base change() gives an empty string, and the sentence then ends at once, with no
    // brackets.
    summary += delta.isEmpty() ? QStringLiteral(".")
                               : QStringLiteral(" (%1 к тому же дню неделей раньше).").arg(delta);
    if (!dishes.isEmpty())
        summary += QStringLiteral(" Больше всего выручки принесло блюдо «%1».")
                           .arg(dishes.first().name);
    QJsonArray advice;
    // dayNotes() also fills `advice`, so it has to run before the blocks below are put together.
    const QJsonArray notes = dayNotes(facts, day, dishes, advice);
    QJsonObject figures = takingsFigures(facts, day, DemoDays::day(back + 7));
    // toArray() gives a copy, so the lengthened list has to be put back into the block. Food cost
    // thus comes fifth, after the takings figures.
    QJsonArray items = figures.value(QLatin1String("items")).toArray();
    items.append(figure(QStringLiteral("Фудкост"), DemoFacts::percentText(facts.foodCost(day))));
    figures.insert(QStringLiteral("items"), items);
    fill(daily, summary,
         QStringLiteral("Расскажи подробнее о выручке за %1").arg(facts.dayName(back)),
         {figures, pointBars(facts, day), dishTable(dishes),
          block(QStringLiteral("list"), QStringLiteral("Что стоит сделать"), advice),
          block(QStringLiteral("anomalies"), {}, notes)});
    return daily;
}

// Seven days against the seven before them.
QJsonObject weeklyReport(const DemoFacts& facts, const QString& id, DemoDays days,
                         const QDateTime& created, bool read)
{
    QJsonObject weekly = report(facts, id, QStringLiteral("weekly"), QStringLiteral("Итоги недели"),
                                days, created, read, false);
    const qint64 revenue = facts.revenue(days);
    // For {8, 2} before() gives {15, 9}: seven days that end the day before these begin.
    const QString delta = DemoFacts::change(revenue, facts.revenue(days.before()));
    const QList<DemoPointTakings> points = bestFirst(facts.byPoint(days));
    QString summary = QStringLiteral("Выручка за %1: %2")
                              .arg(facts.daysText(days), DemoFacts::money(revenue));
    summary += delta.isEmpty() ? QStringLiteral(".")
                               : QStringLiteral(" (%1 к неделе до неё).").arg(delta);
    if (!points.isEmpty())
        summary += QStringLiteral(" Больше всех заработала точка «%1».").arg(points.first().name);
    QJsonArray advice;
    const QList<DemoDishSales> dishes = facts.topDishes(days).mid(0, 5);
    const QJsonArray notes = dayNotes(facts, days, dishes, advice);
    fill(weekly, summary, QStringLiteral("Обсудим итоги недели %1").arg(facts.daysText(days)),
         {takingsFigures(facts, days, days.before()), pointBars(facts, days), dishTable(dishes),
          block(QStringLiteral("list"), QStringLiteral("Что стоит сделать"), advice),
          block(QStringLiteral("anomalies"), {}, notes)});
    return weekly;
}

// The year's revenue month by month (the first and the last month as far as the days reach).
QJsonArray monthBars(const DemoFacts& facts, DemoDays days, QString& bestMonth)
{
    // Month names come out in Russian whatever the machine's locale. The standalone form is the
    // one for a month named without a day.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QJsonArray bars;
    // Below zero, so that even a first month without takings sets bestMonth. On a tie the earlier
    // month stays, since a later one has to earn strictly more.
    qint64 best = -1;
    // One pass a month. Days from 3 December to 2 December of the next year give thirteen bars: 3
    // to 31 December, eleven whole months, then 1 and 2 December.
    for (QDate first = facts.day(days.from); first <= facts.day(days.to);) {
        const QDate last = std::min(QDate(first.year(), first.month(), first.daysInMonth()),
                                    facts.day(days.to));
        // Dates turn back into offsets, where the earlier day is the larger number: `first` gives
        // `from` and `last` gives `to`.
        const qint64 revenue = facts.revenue({facts.backOf(first), facts.backOf(last)});
        // The year tells apart two bars of the same month at either end of the days. It is padded
        // to two digits, so 2005 gives 05.
        const QString label =
                QStringLiteral("%1 %2")
                        .arg(russian.standaloneMonthName(first.month(), QLocale::ShortFormat))
                        .arg(first.year() % 100, 2, 10, QLatin1Char('0'));
        bars.append(bar(label, revenue));
        if (revenue > best) {
            best = revenue;
            bestMonth = QStringLiteral("%1 %2")
                                .arg(russian.standaloneMonthName(first.month()))
                                .arg(first.year());
        }
        // Moves to the 1st of the next month, or past the last day, which ends the loop.
        first = last.addDays(1);
    }
    return bars;
}

// The year is compared with no earlier one, so its figures carry no deltas; the bars by month
// supply the best month for the summary.
QJsonObject yearlyReport(const DemoFacts& facts, DemoDays days, const QDateTime& created)
{
    QJsonObject yearly = report(facts, QStringLiteral("rep-year"), QStringLiteral("yearly"),
                                QStringLiteral("Итоги года"), days, created, true, false);
    const qint64 revenue = facts.revenue(days);
    QString bestMonth;
    // Sets bestMonth on the way, so it has to come before the summary is written.
    const QJsonArray months = monthBars(facts, days, bestMonth);
    const QList<DemoDishSales> dishes = facts.topDishes(days).mid(0, 5);
    QString summary =
            QStringLiteral("За год, %1, выручка составила %2 по %3.")
                    .arg(facts.daysText(days), DemoFacts::money(revenue),
                         DemoFacts::counted(facts.receipts(days), QStringLiteral("чеку"),
                                            QStringLiteral("чекам"), QStringLiteral("чекам")));
    if (!bestMonth.isEmpty())
        summary += QStringLiteral(" Лучший месяц — %1.").arg(bestMonth);
    QJsonArray advice;
    // mid(0, 1) holds the best point or nothing, so the loop runs at most once and a business
    // without points gets no such advice.
    for (const DemoPointTakings& point : bestFirst(facts.byPoint(days)).mid(0, 1))
        advice.append(QStringLiteral("Опыт «%1» перенести на другие точки").arg(point.name));
    if (!dishes.isEmpty())
        advice.append(QStringLiteral("Держать «%1» в меню круглый год").arg(dishes.first().name));
    fill(yearly, summary, QStringLiteral("Обсудим итоги года"),
         {block(QStringLiteral("kpi"), {},
                {figure(QStringLiteral("Выручка"), DemoFacts::money(revenue)),
                 figure(QStringLiteral("Чеков"), QString::number(facts.receipts(days))),
                 figure(QStringLiteral("Средний чек"),
                        DemoFacts::money(average(revenue, facts.receipts(days)))),
                 figure(QStringLiteral("Гости"), QString::number(facts.guests(days)))}),
          block(QStringLiteral("bars"), QStringLiteral("Выручка по месяцам"), months),
          pointBars(facts, days), dishTable(dishes),
          block(QStringLiteral("list"), QStringLiteral("На следующий год"), advice)});
    return yearly;
}

// The goods of every warehouse but the last, which "did not answer": a partial report.
QJsonObject stockReport(const DemoFacts& facts, const QDateTime& created)
{
    const DemoDays day = DemoDays::day(facts.backOf(created.date()));
    QJsonObject stock = report(facts, QStringLiteral("rep-stock"), QStringLiteral("stock"),
                               QStringLiteral("Остатки на складе"), day, created, true, true);
    QList<QJsonObject> warehouses = facts.warehouses();
    // takeLast() shortens the local list, so the loop below reads just the warehouses that
    // answered. With one warehouse or none the list stays whole and `silent` empty, which also
    // drops the note about it.
    const QString silent = warehouses.size() > 1
                                   ? warehouses.takeLast().value(QLatin1String("name")).toString()
                                   : QString();
    QList<DemoGood> goods;
    // The scarcest goods of each warehouse that answered, a table each.
    QJsonArray tables;
    for (const QJsonObject& warehouse : warehouses) {
        const QList<DemoGood> own = facts.goods(warehouse.value(QLatin1String("id")).toInt());
        QJsonArray rows;
        for (const DemoGood& good : own.mid(0, 4))
            rows.append(QJsonArray{good.name, DemoFacts::quantityText(good.quantity, good.unit)});
        tables.append(table(warehouse.value(QLatin1String("name")).toString(),
                            {QStringLiteral("Меньше всего осталось"), QStringLiteral("Остаток")},
                            rows));
        goods += own;
    }
    // Each warehouse's goods came sorted, but joined they are one run after another. Sorting the
    // whole puts the scarcest of all first, which the limits below and the summary rely on.
    // Quantities are compared as bare numbers, whatever the unit.
    std::stable_sort(goods.begin(), goods.end(),
                     [](const DemoGood& a, const DemoGood& b) { return a.quantity < b.quantity; });
    double value = 0;
    QJsonArray advice;
    QJsonArray notes;
    for (const DemoGood& good : goods) {
        // The price is in kopecks, so 2.5 units at 1200 add 3000. The total stays a double and
        // drops its fraction when cast for money().
        value += good.quantity * good.price;
        // A quantity of exactly 5 is not low. The limits stop the advice at four goods and the
        // notes at three, while the loop goes on because the total needs every good.
        if (good.quantity < 5.0 && advice.size() < 4)
            advice.append(QStringLiteral("Заказать «%1» на «%2»").arg(good.name, good.warehouse));
        if (good.quantity < 5.0 && notes.size() < 3)
            notes.append(note(QStringLiteral("warn"),
                              QStringLiteral("«%1» на «%2»: осталось %3.")
                                      .arg(good.name, good.warehouse,
                                           DemoFacts::quantityText(good.quantity, good.unit))));
    }
    // Added outside the limit of three, so the silent warehouse is noted however many goods run
    // low.
    if (!silent.isEmpty())
        notes.append(note(
                QStringLiteral("crit"),
                QStringLiteral("Склад «%1» не ответил: его остатков в отчёте нет.").arg(silent)));
    // The total is asked of the facts again because the local list may have lost one: three
    // warehouses read as «На 2 из 3 складов». The forms passed for the warehouses are genitive, as
    // «из» requires.
    QString summary =
            QStringLiteral("На %1 из %2 %3 на %4.")
                    .arg(QString::number(warehouses.size()),
                         DemoFacts::counted(facts.warehouses().size(), QStringLiteral("склада"),
                                            QStringLiteral("складов"), QStringLiteral("складов")),
                         DemoFacts::counted(goods.size(), QStringLiteral("позиция"),
                                            QStringLiteral("позиции"), QStringLiteral("позиций")),
                         DemoFacts::money(qint64(value)));
    if (!goods.isEmpty())
        summary += QStringLiteral(" Меньше всего осталось «%1» на «%2».")
                           .arg(goods.first().name, goods.first().warehouse);
    QJsonArray blocks{
            block(QStringLiteral("kpi"), {},
                  {figure(QStringLiteral("Складов"), QStringLiteral("%1 из %2")
                                                             .arg(warehouses.size())
                                                             .arg(facts.warehouses().size())),
                   figure(QStringLiteral("Позиций"), QString::number(goods.size())),
                   figure(QStringLiteral("На сумму"), DemoFacts::money(qint64(value)))})};
    // Each table becomes a block of its own; appending `tables` whole would nest one array inside
    // `blocks`.
    for (const QJsonValue& shown : std::as_const(tables))
        blocks.append(shown);
    blocks.append(block(QStringLiteral("list"), QStringLiteral("Что заказать"), advice));
    blocks.append(block(QStringLiteral("anomalies"), {}, notes));
    fill(stock, summary, QStringLiteral("Что заказать на склады?"), blocks);
    return stock;
}

} // namespace

QJsonArray DemoReports::of(const DemoFacts& facts, const QDateTime& now)
{
    const QDate today = now.date();
    // Never ahead of the clock: today's report made so early is made now.
    const auto at = [today, now](int back, int hour, int minute) {
        // Asked at 07:30, at(0, 8, 5) gives 07:30, while times on earlier days stay as they are.
        return std::min(QDateTime(today.addDays(-back), QTime(hour, minute)), now);
    };
    // Each made in the morning after the days it covers.
    const QJsonArray reports{
            dailyReport(facts, QStringLiteral("rep-day"), 1, at(0, 8, 5), false, true),
            weeklyReport(facts, QStringLiteral("rep-week"), {8, 2}, at(1, 9, 0), false),
            dailyReport(facts, QStringLiteral("rep-yesterday"), 2, at(1, 8, 0), true, false),
            stockReport(facts, at(5, 9, 30)),
            yearlyReport(facts, {15 + 364, 15}, at(14, 10, 0)),
            weeklyReport(facts, QStringLiteral("rep-week-past"), {407, 401}, at(400, 9, 0), true)};
    // Names may have quotes of their own, and the texts above set them inside «». Doing the inner
    // quotes here, once for the whole list, covers each report added to it.
    return DemoFacts::nestedQuotes(reports).toArray();
}
