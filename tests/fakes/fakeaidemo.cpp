#include "fakeaiservice.h"
#include "fakeownerdata.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

// The demo's runs and sample data: what `scripts/run --demo` and the app pictures show. Every
// figure, point, dish and good they name is worked out from the owner API's sample data, the
// same the dashboard shows, so the assistant never contradicts the screen it sits on.

namespace {

constexpr auto kUpdatedAt = "2026-01-15T10:00:00Z";

QJsonObject text(const QString& value)
{
    return {{QStringLiteral("text"), value}};
}

QJsonObject name(const QString& value)
{
    return {{QStringLiteral("name"), value}};
}

QJsonObject option(const QString& label, const QString& description = {})
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("description"), description}};
}

QJsonObject operation(const QString& kind, const QString& label, int quantity)
{
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("label"), label},
            {QStringLiteral("quantity"), quantity}};
}

QJsonObject summaryLine(const QString& label, const QString& value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// A conversation long enough for the service to suggest carrying it over into a new one.
QJsonArray longTranscript()
{
    QJsonArray messages;
    for (int week = 1; week <= 21; ++week) {
        messages.append(QJsonObject{
                {QStringLiteral("role"), QStringLiteral("user")},
                {QStringLiteral("content"),
                 QStringLiteral("Что продавалось лучше всего на неделе %1?").arg(week)}});
        messages.append(QJsonObject{
                {QStringLiteral("role"), QStringLiteral("assistant")},
                {QStringLiteral("content"),
                 QStringLiteral("На неделе %1 лидировали **капучино** и чизкейк: вместе "
                                "%2 продаж.")
                         .arg(week)
                         .arg(180 + week * 7)},
                {QStringLiteral("runId"), QStringLiteral("run-long-%1").arg(week)}});
    }
    return messages;
}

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

QJsonObject bar(const QString& label, double value, const QString& shown)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("text"), shown}};
}

QJsonObject note(const QString& severity, const QString& value)
{
    return {{QStringLiteral("severity"), severity}, {QStringLiteral("text"), value}};
}

QJsonObject block(const QString& type, const QString& title, const QJsonArray& items)
{
    QJsonObject result{{QStringLiteral("type"), type}, {QStringLiteral("items"), items}};
    if (!title.isEmpty())
        result.insert(QStringLiteral("title"), title);
    return result;
}

QJsonObject report(const QString& id, const QString& kind, const QString& title,
                   const QDateTime& created, bool read, const QString& status)
{
    const QString at = created.toUTC().toString(Qt::ISODate);
    const QString day = created.date().toString(Qt::ISODate);
    return {{QStringLiteral("id"), id},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("title"), title},
            {QStringLiteral("periodStart"), day},
            {QStringLiteral("periodEnd"), day},
            {QStringLiteral("status"), status},
            {QStringLiteral("createdAt"), at},
            {QStringLiteral("readAt"), read ? QJsonValue(at) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("hasSummary"), false},
            {QStringLiteral("blocks"), QJsonArray{}}};
}

// Money as the dashboard writes it: whole roubles grouped by three, a comma, two digits.
QString money(qint64 kopecks)
{
    QString whole = QString::number(std::llabs(kopecks) / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(' '));
    return QStringLiteral("%1%2,%3 ₽")
            .arg(kopecks < 0 ? QStringLiteral("-") : QString(), whole)
            .arg(std::llabs(kopecks) % 100, 2, 10, QLatin1Char('0'));
}

// The change from `before` to `now` in whole percent, signed; "" without a base.
QString change(qint64 now, qint64 before)
{
    if (before == 0)
        return {};
    const long long percent = std::llround(100.0 * double(now - before) / double(before));
    return percent > 0   ? QStringLiteral("+%1%").arg(percent)
           : percent < 0 ? QStringLiteral("−%1%").arg(-percent)
                         : QStringLiteral("0%");
}

QString direction(qint64 now, qint64 before)
{
    return now > before   ? QStringLiteral("up")
           : now < before ? QStringLiteral("down")
                          : QStringLiteral("flat");
}

struct PointTakings
{
    QString name;
    qint64 revenue = 0;
};

struct DishSales
{
    QString name;
    double quantity = 0;
    qint64 total = 0;
};

struct Good
{
    QString name;
    QString unit;
    double quantity = 0;
};

// The sample business read as the assistant speaks of it: the figures of its shifts by day and
// point (the shifts' figures are their orders', which the dashboard sums), its dishes and the
// goods of its first warehouse.
class DemoFacts
{
public:
    DemoFacts(const FakeOwnerData& data, const QDate& today)
        : m_data(data)
        , m_today(today)
    {}

    // Takings of the days `from`..`to` back from today, by point in the points' order, of the
    // points that traded; `only` narrows them to those names.
    QList<PointTakings> byPoint(int from, int to, const QStringList& only = {}) const
    {
        QList<PointTakings> points;
        for (const QJsonValue& value : m_data.points) {
            const QJsonObject point = value.toObject();
            const QString pointName = point.value(QLatin1String("name")).toString();
            if (!point.value(QLatin1String("is_active")).toBool()
                || (!only.isEmpty() && !only.contains(pointName)))
                continue;
            points.append({pointName, sum(from, to, QStringLiteral("revenue"), pointName)});
        }
        return points;
    }

    qint64 revenue(int from, int to) const { return sum(from, to, QStringLiteral("revenue")); }
    qint64 receipts(int from, int to) const { return sum(from, to, QStringLiteral("receipts")); }
    qint64 guests(int from, int to) const { return sum(from, to, QStringLiteral("guests")); }
    // Food cost in tenths of a percent of the revenue.
    qint64 foodCost(int from, int to) const
    {
        const qint64 takings = revenue(from, to);
        return takings == 0 ? 0 : sum(from, to, QStringLiteral("cost")) * 1000 / takings;
    }

    // The best closed shift of the days back `from`..`to`.
    QJsonObject bestShift(int from, int to) const
    {
        QJsonObject best;
        for (const QJsonValue& value : m_data.shifts) {
            const QJsonObject shift = value.toObject();
            if (!onDays(shift, from, to) || shift.value(QLatin1String("closed_at")).isNull())
                continue;
            if (best.isEmpty() || revenueOf(shift) > revenueOf(best))
                best = shift;
        }
        return best;
    }

    // Dishes sold on the days back `from`..`to`, best sellers first.
    QList<DishSales> topDishes(int from, int to) const
    {
        QList<DishSales> dishes;
        for (const QJsonValue& value : m_data.orders) {
            const QJsonObject order = value.toObject();
            if (!onDays(order, from, to) || !order.value(QLatin1String("deleted_at")).isNull())
                continue;
            for (const QJsonValue& receipt : order.value(QLatin1String("receipts")).toArray()) {
                for (const QJsonValue& itemValue :
                     receipt.toObject().value(QLatin1String("receiptItems")).toArray()) {
                    const QJsonObject item = itemValue.toObject();
                    if (!item.value(QLatin1String("deleted_at")).isNull())
                        continue;
                    const QString dishName = item.value(QLatin1String("menu"))
                                                     .toObject()
                                                     .value(QLatin1String("name"))
                                                     .toString();
                    auto dish = std::find_if(dishes.begin(), dishes.end(), [&](const DishSales& d) {
                        return d.name == dishName;
                    });
                    if (dish == dishes.end())
                        dish = dishes.insert(dishes.end(), DishSales{dishName});
                    const qint64 total = item.value(QLatin1String("total")).toInteger();
                    dish->total += total;
                    dish->quantity += total < 0 ? -item.value(QLatin1String("quantity")).toDouble()
                                                : item.value(QLatin1String("quantity")).toDouble();
                }
            }
        }
        std::stable_sort(dishes.begin(), dishes.end(),
                         [](const DishSales& a, const DishSales& b) { return a.total > b.total; });
        return dishes;
    }

    // The first warehouse in use and its goods, the scarcest first.
    QString warehouse() const { return warehouseObject().value(QLatin1String("name")).toString(); }
    QList<Good> scarceGoods() const
    {
        const int id = warehouseObject().value(QLatin1String("id")).toInt();
        QList<Good> goods;
        for (const QJsonValue& value : m_data.remainings) {
            const QJsonObject row = value.toObject();
            if (row.value(QLatin1String("warehouse_id")).toInt() != id)
                continue;
            const QJsonObject item = row.value(QLatin1String("nomenclature")).toObject();
            goods.append({item.value(QLatin1String("name")).toString(),
                          item.value(QLatin1String("measurementUnit"))
                                  .toObject()
                                  .value(QLatin1String("short_name"))
                                  .toString(),
                          row.value(QLatin1String("quantity")).toDouble()});
        }
        std::stable_sort(goods.begin(), goods.end(),
                         [](const Good& a, const Good& b) { return a.quantity < b.quantity; });
        return goods;
    }

    QStringList pointNames() const
    {
        QStringList names;
        for (const PointTakings& point : byPoint(0, 0))
            names.append(point.name);
        return names;
    }

    QDate day(int back) const { return m_today.addDays(-back); }

private:
    static qint64 revenueOf(const QJsonObject& shift)
    {
        return shift.value(QLatin1String("revenueAndProfit"))
                .toObject()
                .value(QLatin1String("revenue"))
                .toInteger();
    }

    bool onDays(const QJsonObject& row, int from, int to) const
    {
        const QDate date = QDate::fromString(
                row.value(QLatin1String("created_at")).toString().left(10), Qt::ISODate);
        const qint64 back = date.daysTo(m_today);
        return back >= std::min(from, to) && back <= std::max(from, to);
    }

    qint64 sum(int from, int to, const QString& figure, const QString& point = {}) const
    {
        qint64 total = 0;
        for (const QJsonValue& value : m_data.shifts) {
            const QJsonObject shift = value.toObject();
            if (!onDays(shift, from, to)
                || (!point.isEmpty()
                    && shift.value(QLatin1String("point")).toObject().value(QLatin1String("name"))
                               != point))
                continue;
            const QJsonObject figures = shift.value(QLatin1String("revenueAndProfit")).toObject();
            if (figure == QLatin1String("revenue"))
                total += revenueOf(shift);
            else if (figure == QLatin1String("receipts"))
                total += shift.value(QLatin1String("ordersCount"))
                                 .toObject()
                                 .value(QLatin1String("all"))
                                 .toInt();
            else if (figure == QLatin1String("guests"))
                total += shift.value(QLatin1String("clientsCount"))
                                 .toObject()
                                 .value(QLatin1String("number_guests"))
                                 .toInt();
            else
                total += figures.value(QLatin1String("food_cost")).toInteger() * revenueOf(shift)
                         / 10000;
        }
        return total;
    }

    QJsonObject warehouseObject() const
    {
        for (const QJsonValue& value : m_data.warehouses) {
            if (value.toObject().value(QLatin1String("is_active")).toBool())
                return value.toObject();
        }
        return {};
    }

    const FakeOwnerData& m_data;
    QDate m_today;
};

QString quantityText(double quantity, const QString& unit)
{
    return QStringLiteral("%1 %2").arg(QLocale(QLocale::Russian).toString(quantity, 'g', 4), unit);
}

QList<FakeAiEvent> salesAnswer(const QStringList& parts)
{
    const QJsonArray sources{
            QJsonObject{{QStringLiteral("title"), QStringLiteral("Продажи за день")},
                        {QStringLiteral("url"), QStringLiteral("https://help.example.net/sales")}}};
    QList<FakeAiEvent> events{
            {QStringLiteral("status"), text(QStringLiteral("Смотрю продажи…"))},
            {QStringLiteral("tool_call"), name(QStringLiteral("analytics_sells"))},
            {QStringLiteral("tool_result"), name(QStringLiteral("analytics_sells"))}};
    for (const QString& part : parts)
        events.append({QStringLiteral("token"), text(part)});
    events.append({QStringLiteral("sources"), {{QStringLiteral("sources"), sources}}});
    events.append({QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}});
    return events;
}

// Today's revenue, as the home tab shows it for the whole business, and its best point.
QList<FakeAiEvent> todayScript(const DemoFacts& facts)
{
    QList<PointTakings> points = facts.byPoint(0, 0);
    std::stable_sort(
            points.begin(), points.end(),
            [](const PointTakings& a, const PointTakings& b) { return a.revenue > b.revenue; });
    QStringList parts{QStringLiteral("Сегодня выручка "),
                      QStringLiteral("составила **%1** ").arg(money(facts.revenue(0, 0))),
                      QStringLiteral("по %1 заказам. ").arg(facts.receipts(0, 0))};
    if (!points.isEmpty())
        parts.append(QStringLiteral("Больше всего у точки «%1»: %2.")
                             .arg(points.first().name, money(points.first().revenue)));
    return salesAnswer(parts);
}

QList<FakeAiEvent> fileScript(const DemoFacts& facts)
{
    return {
            {QStringLiteral("status"), text(QStringLiteral("Собираю отчёт…"))},
            {QStringLiteral("tool_call"), name(QStringLiteral("analytics_sells"))},
            {QStringLiteral("tool_result"), name(QStringLiteral("analytics_sells"))},
            {QStringLiteral("token"), text(QStringLiteral("Выгрузил продажи за неделю (%1) ")
                                                   .arg(money(facts.revenue(0, 6))))},
            {QStringLiteral("token"), text(QStringLiteral("по дням и точкам в таблицу."))},
            {QStringLiteral("file"),
             {{QStringLiteral("fileId"), QStringLiteral("file-demo-sales")},
              {QStringLiteral("name"), QStringLiteral("Продажи за неделю.xlsx")}}},
            {QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}},
    };
}

QList<FakeAiEvent> askScript(const DemoFacts& facts)
{
    QJsonArray points;
    for (const QString& point : facts.pointNames())
        points.append(option(point));
    const QJsonArray questions{
            QJsonObject{
                    {QStringLiteral("header"), QStringLiteral("Период")},
                    {QStringLiteral("question"), QStringLiteral("За какой период сравнить?")},
                    {QStringLiteral("options"),
                     QJsonArray{
                             option(QStringLiteral("Неделя"), QStringLiteral("последние 7 дней")),
                             option(QStringLiteral("Месяц"), QStringLiteral("последние 30 дней")),
                             option(QStringLiteral("Квартал"),
                                    QStringLiteral("последние 91 день"))}}},
            QJsonObject{{QStringLiteral("header"), QStringLiteral("Точки")},
                        {QStringLiteral("question"), QStringLiteral("Какие точки учесть?")},
                        {QStringLiteral("multiSelect"), true},
                        {QStringLiteral("options"), points}}};
    return {
            {QStringLiteral("token"), text(QStringLiteral("Уточню пару деталей."))},
            {QStringLiteral("ask_user"), {{QStringLiteral("questions"), questions}}},
    };
}

// The answer to the questions: the chosen points' revenue over the chosen days, against the
// same number of days before them.
QList<FakeAiEvent> comparisonScript(const DemoFacts& facts, const QString& answer)
{
    const QString lower = answer.toLower();
    const int days = lower.contains(QLatin1String("квартал")) ? 91
                     : lower.contains(QLatin1String("месяц")) ? 30
                                                              : 7;
    QStringList chosen;
    for (const QString& point : facts.pointNames()) {
        if (answer.contains(point))
            chosen.append(point);
    }
    const QList<PointTakings> now = facts.byPoint(0, days - 1, chosen);
    const QList<PointTakings> before = facts.byPoint(days, 2 * days - 1, chosen);
    QStringList parts{QStringLiteral("За последние %1 дн. против %1 дн. до них:\n\n").arg(days)};
    for (qsizetype i = 0; i < now.size(); ++i) {
        const QString delta = change(now.at(i).revenue, before.at(i).revenue);
        parts.append(
                QStringLiteral("- «%1»: **%2**%3\n")
                        .arg(now.at(i).name, money(now.at(i).revenue),
                             delta.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(delta)));
    }
    return salesAnswer(parts);
}

// A write-off of the first warehouse's scarcest goods, to confirm.
QList<FakeAiEvent> planScript(const DemoFacts& facts)
{
    const QList<Good> goods = facts.scarceGoods().mid(0, 3);
    QJsonArray operations;
    for (qsizetype i = 0; i < goods.size(); ++i) {
        const Good& good = goods.at(i);
        const int quantity = std::max(1, int(good.quantity / 2));
        operations.append(
                i < 2 ? operation(QStringLiteral("create"),
                                  QStringLiteral("Списать %1 — %2")
                                          .arg(good.name, quantityText(quantity, good.unit)),
                                  quantity)
                      : operation(QStringLiteral("update"),
                                  QStringLiteral("Остаток %1 — %2")
                                          .arg(good.name,
                                               quantityText(good.quantity - quantity, good.unit)),
                                  quantity));
    }
    const QJsonObject plan{
            {QStringLiteral("summary"),
             QJsonObject{{QStringLiteral("title"), QStringLiteral("Списание просрочки")},
                         {QStringLiteral("lines"),
                          QJsonArray{summaryLine(QStringLiteral("Склад"), facts.warehouse()),
                                     summaryLine(QStringLiteral("Позиций"),
                                                 QString::number(goods.size()))}}}},
            {QStringLiteral("operations"), operations}};
    return {
            {QStringLiteral("tool_call"), name(QStringLiteral("list_remains"))},
            {QStringLiteral("tool_result"), name(QStringLiteral("list_remains"))},
            {QStringLiteral("token"),
             text(QStringLiteral("Нашёл на складе «%1» то, что пора списать. ")
                          .arg(facts.warehouse()))},
            {QStringLiteral("token"), text(QStringLiteral("Подтвердите списание."))},
            {QStringLiteral("plan"), {{QStringLiteral("plan"), plan}}},
    };
}

QList<FakeAiEvent> confirmScript()
{
    return {
            {QStringLiteral("status"), text(QStringLiteral("Провожу списание…"))},
            {QStringLiteral("token"), text(QStringLiteral("Готово: списание проведено."))},
            {QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}},
    };
}

QList<FakeAiEvent> attachmentScript()
{
    return {
            {QStringLiteral("status"), text(QStringLiteral("Читаю накладную…"))},
            {QStringLiteral("tool_call"), name(QStringLiteral("read_file"))},
            {QStringLiteral("tool_result"), name(QStringLiteral("read_file"))},
            {QStringLiteral("error"),
             {{QStringLiteral("message"),
               QStringLiteral("Вторая страница накладной не читается, сверяю по первой")},
              {QStringLiteral("fatal"), false}}},
            {QStringLiteral("token"),
             text(QStringLiteral("По первой странице расхождений с приходом нет: "))},
            {QStringLiteral("token"),
             text(QStringLiteral("12 позиций на 48 300,00 ₽."))},
            {QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}},
    };
}

// Yesterday's summary, with every kind of block, on the business's own figures.
QJsonObject dailyReport(const DemoFacts& facts, const QDateTime& created)
{
    QJsonObject daily =
            report(QStringLiteral("rep-day"), QStringLiteral("daily"), QStringLiteral("Сводка дня"),
                   created, false, QStringLiteral("partial"));
    const qint64 revenue = facts.revenue(1, 1);
    const qint64 weekBefore = facts.revenue(8, 8);
    const qint64 receipts = facts.receipts(1, 1);
    const qint64 average = receipts == 0 ? 0 : revenue / receipts;
    const qint64 averageBefore = facts.receipts(8, 8) == 0 ? 0 : weekBefore / facts.receipts(8, 8);
    const QList<DishSales> dishes = facts.topDishes(1, 1).mid(0, 3);
    const QList<Good> goods = facts.scarceGoods();
    QList<PointTakings> points = facts.byPoint(1, 1);
    const QString delta = change(revenue, weekBefore);
    daily.insert(QStringLiteral("hasSummary"), true);
    daily.insert(QStringLiteral("summary"),
                 QStringLiteral("Вчера выручка составила %1%2.")
                                 .arg(money(revenue),
                                      delta.isEmpty() ? QString()
                                                      : QStringLiteral(" (%1 к тому же дню неделей "
                                                                       "раньше)")
                                                                .arg(delta))
                         + (dishes.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" Лучше всего продавалось блюдо «%1».")
                                              .arg(dishes.first().name)));
    daily.insert(QStringLiteral("discussPrompt"),
                 QStringLiteral("Расскажи подробнее о вчерашней выручке"));
    QJsonArray bars;
    for (const PointTakings& point : points)
        bars.append(bar(point.name, double(point.revenue) / 100, money(point.revenue)));
    QJsonArray rows;
    for (const DishSales& dish : dishes)
        rows.append(QJsonArray{dish.name, dish.quantity, money(dish.total)});
    QJsonArray advice;
    QJsonArray notes;
    if (!goods.isEmpty()) {
        const Good& scarce = goods.first();
        advice.append(QStringLiteral("Заказать «%1» на «%2»: осталось %3")
                              .arg(scarce.name, facts.warehouse(),
                                   quantityText(scarce.quantity, scarce.unit)));
        notes.append(
                note(QStringLiteral("warn"), QStringLiteral("На складе «%1» заканчивается «%2».")
                                                     .arg(facts.warehouse(), scarce.name)));
    }
    std::stable_sort(
            points.begin(), points.end(),
            [](const PointTakings& a, const PointTakings& b) { return a.revenue > b.revenue; });
    if (!points.isEmpty()) {
        advice.append(
                QStringLiteral("Добавить официанта на вечер в «%1»").arg(points.first().name));
        notes.append(note(QStringLiteral("crit"),
                          QStringLiteral("У точки «%1» самая низкая выручка дня: %2.")
                                  .arg(points.last().name, money(points.last().revenue))));
    }
    if (!dishes.isEmpty())
        notes.append(note(
                QStringLiteral("info"),
                QStringLiteral("«%1» — самое продаваемое блюдо дня.").arg(dishes.first().name)));
    daily.insert(
            QStringLiteral("blocks"),
            QJsonArray{block(QStringLiteral("kpi"), {},
                             {figure(QStringLiteral("Выручка"), money(revenue), delta,
                                     direction(revenue, weekBefore)),
                              figure(QStringLiteral("Средний чек"), money(average),
                                     change(average, averageBefore),
                                     direction(average, averageBefore)),
                              figure(QStringLiteral("Гости"), QString::number(facts.guests(1, 1))),
                              figure(QStringLiteral("Фудкост"),
                                     QStringLiteral("%1,%2%")
                                             .arg(facts.foodCost(1, 1) / 10)
                                             .arg(facts.foodCost(1, 1) % 10))}),
                       block(QStringLiteral("bars"), QStringLiteral("Выручка по точкам"), bars),
                       QJsonObject{{QStringLiteral("type"), QStringLiteral("table")},
                                   {QStringLiteral("title"), QStringLiteral("Топ блюд")},
                                   {QStringLiteral("columns"),
                                    QJsonArray{QStringLiteral("Блюдо"), QStringLiteral("Шт."),
                                               QStringLiteral("Сумма")}},
                                   {QStringLiteral("rows"), rows}},
                       block(QStringLiteral("list"), QStringLiteral("Что стоит сделать"), advice),
                       block(QStringLiteral("anomalies"), {}, notes)});
    return daily;
}

QJsonObject weeklyReport(const DemoFacts& facts, const QDateTime& created)
{
    QJsonObject weekly =
            report(QStringLiteral("rep-week"), QStringLiteral("weekly"),
                   QStringLiteral("Итоги недели"), created, false, QStringLiteral("ready"));
    const qint64 week = facts.revenue(1, 7);
    const qint64 before = facts.revenue(8, 14);
    weekly.insert(QStringLiteral("hasSummary"), true);
    weekly.insert(QStringLiteral("summary"),
                  QStringLiteral("Выручка за неделю: %1 (%2 к неделе до неё).")
                          .arg(money(week), change(week, before)));
    weekly.insert(QStringLiteral("discussPrompt"), QStringLiteral("Обсудим итоги недели"));
    weekly.insert(QStringLiteral("blocks"),
                  QJsonArray{block(QStringLiteral("kpi"), {},
                                   {figure(QStringLiteral("Выручка"), money(week),
                                           change(week, before), direction(week, before)),
                                    figure(QStringLiteral("Чеков"),
                                           QString::number(facts.receipts(1, 7)))})});
    return weekly;
}

// The demo's reports, dated from `now` so the list always shows today, yesterday, an earlier
// day of the year and one of a past year; the newest one has every kind of block.
QJsonArray demoReports(const DemoFacts& facts, const QDateTime& now)
{
    const QDate today = now.date();
    const auto at = [today](int days, int hour, int minute) {
        return QDateTime(today.addDays(days), QTime(hour, minute));
    };
    QJsonObject daily = dailyReport(facts, at(0, 8, 5));
    daily.insert(QStringLiteral("periodStart"), facts.day(1).toString(Qt::ISODate));
    daily.insert(QStringLiteral("periodEnd"), facts.day(1).toString(Qt::ISODate));
    return {daily, weeklyReport(facts, at(-1, 9, 0)),
            report(QStringLiteral("rep-yesterday"), QStringLiteral("daily"),
                   QStringLiteral("Сводка дня"), at(-1, 8, 0), true, QStringLiteral("ready")),
            report(QStringLiteral("rep-stock"), QStringLiteral("stock"),
                   QStringLiteral("Остатки на складе"), at(-5, 9, 30), true,
                   QStringLiteral("partial")),
            report(QStringLiteral("rep-year"), QStringLiteral("yearly"),
                   QStringLiteral("Итоги года"), at(-400, 10, 0), true, QStringLiteral("ready"))};
}

// A finished conversation about the best shift of the past week.
QJsonArray bestShiftTranscript(const DemoFacts& facts)
{
    const QJsonObject best = facts.bestShift(1, 7);
    const QString answer =
            best.isEmpty() ? QStringLiteral("За неделю нет закрытых смен.")
                           : QStringLiteral("Лучшей была смена №%1 точки «%2» от %3: %4.")
                                     .arg(best.value(QLatin1String("number")).toInt())
                                     .arg(best.value(QLatin1String("point"))
                                                  .toObject()
                                                  .value(QLatin1String("name"))
                                                  .toString())
                                     .arg(QDate::fromString(best.value(QLatin1String("created_at"))
                                                                    .toString()
                                                                    .left(10),
                                                            Qt::ISODate)
                                                  .toString(QStringLiteral("dd.MM")))
                                     .arg(money(best.value(QLatin1String("revenueAndProfit"))
                                                        .toObject()
                                                        .value(QLatin1String("revenue"))
                                                        .toInteger()));
    const QJsonArray sources{QJsonObject{{QStringLiteral("title"), QStringLiteral("Смены")}}};
    // As the service stores a run: the tool calls first, then the closing message with the
    // text, the run and its sources.
    return {QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                        {QStringLiteral("content"), QStringLiteral("Какая смена была лучшей?")}},
            QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                        {QStringLiteral("content"), QString()},
                        {QStringLiteral("toolCalls"),
                         QJsonArray{QJsonObject{{QStringLiteral("function"),
                                                 QJsonObject{{QStringLiteral("name"),
                                                              QStringLiteral("list_shifts")}}}}}}},
            QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                        {QStringLiteral("content"), answer},
                        {QStringLiteral("runId"), QStringLiteral("run-demo")},
                        {QStringLiteral("feedback"), QStringLiteral("up")},
                        {QStringLiteral("sources"), sources}}};
}

} // namespace

QList<FakeAiEvent> FakeAiService::demoScript()
{
    return salesAnswer({QStringLiteral("Сегодня выручка "),
                        QStringLiteral("составила **48 250 ₽**, "),
                        QStringLiteral("это на 12% больше, чем неделю назад.")});
}

QList<FakeAiEvent> FakeAiService::demoScriptFor(const FakeOwnerData& data, const QDateTime& now,
                                                const QJsonObject& startBody)
{
    const DemoFacts facts(data, now.date());
    const QString message = startBody.value(QLatin1String("message")).toString();
    const QString lower = message.toLower();
    const auto mentions = [&lower](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&lower](const char* word) {
            return lower.contains(QString::fromUtf8(word));
        });
    };
    if (!startBody.value(QLatin1String("attachments")).toArray().isEmpty())
        return attachmentScript();
    if (mentions({"спиши", "списа"}))
        return planScript(facts);
    if (mentions({"выгрузи", "таблиц", "файл"}))
        return fileScript(facts);
    if (mentions({"сравни"}))
        return askScript(facts);
    if (mentions({"неделя", "месяц", "квартал"}))
        return comparisonScript(facts, message);
    return todayScript(facts);
}

void FakeAiService::useDemoRuns(const FakeOwnerData& data, const QDateTime& now)
{
    // The data is the owner API's own, copied: the service outlives no part of it.
    setRunScriptChooser(
            [data, now](const QJsonObject& startBody) {
                return demoScriptFor(data, now, startBody);
            },
            confirmScript());
}

void FakeAiService::addDemoData(const FakeOwnerData& data, const QDateTime& now)
{
    // Paced like a real agent, so the demo shows the answer growing.
    FakeStreamPlan paced;
    paced.intervalMs = 250;
    paced.keepaliveEvery = 3;
    setDefaultStreamPlan(paced);
    useDemoRuns(data, now);
    addConversation({{QStringLiteral("id"), QStringLiteral("conv-demo-long")},
                     {QStringLiteral("title"), QStringLiteral("Разбор меню за квартал")},
                     {QStringLiteral("updatedAt"), QString::fromLatin1(kUpdatedAt)}},
                    longTranscript());
    const DemoFacts facts(data, now.date());
    addConversation({{QStringLiteral("id"), QStringLiteral("conv-demo")},
                     {QStringLiteral("title"), QStringLiteral("Лучшая смена недели")},
                     {QStringLiteral("updatedAt"), QString::fromLatin1(kUpdatedAt)}},
                    bestShiftTranscript(facts));
    for (const QJsonValue& report : demoReports(facts, now))
        addReport(report.toObject());
}
