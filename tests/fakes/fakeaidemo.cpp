/*
 * Builds the sample assistant: scripted runs as lists of typed events, two finished conversations,
 * and the chooser that picks a run for a start body. A start body goes through runFor to
 * scriptFor, which picks a script by the message; the script takes its figures from DemoFacts, and
 * nestedQuotes then passes over the finished events. A write-off takes two runs: planScript fills
 * a WriteOffPlan, the chooser set in addDemoData keeps it under the conversation's id, and a later
 * confirm body hands it to confirmScript, which records it in the owner API. Outside a
 * confirmation the chooser builds its facts anew, so an answer follows the data as it stands then.
 */
#include "demofacts.h"
#include "demoreports.h"
#include "fakeaiservice.h"
#include "fakeownerapi.h"
#include "fakeownerdata.h"

#include <QDateTime>

#include <algorithm>
#include <memory>

// The demo's runs and sample data: what `scripts/run --demo` and the app pictures show. Every
// figure, point, dish and good they name is worked out from the owner API's sample data of the
// tenant asked about, the same the dashboard shows, so the assistant never contradicts the
// screen it sits on, nor speaks of another tenant's business.

namespace {

// As the service writes a conversation's time: UTC, to the second.
QString stamp(const QDateTime& moment)
{
    return moment.toUTC().toString(Qt::ISODate);
}

// The payload of "status" and "token" events. StoredRun::add reads a token's words back under this
// same key, so a renamed key would leave the stored history without its text.
QJsonObject text(const QString& value)
{
    return {{QStringLiteral("text"), value}};
}

// The payload of "tool_call" and "tool_result" events; a call and its result carry the same name,
// and StoredRun copies it into the history.
QJsonObject name(const QString& value)
{
    return {{QStringLiteral("name"), value}};
}

// The description is written even when empty, as it is for the points in askScript, so an option
// has the same two keys in both questions.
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

// An empty run id leaves the key out, which is how the owner's messages and the tool-call step are
// stored. FakeAiService::rate finds the message to mark by this id, so an answer that can be rated
// needs one of its own.
QJsonObject message(const QString& role, const QString& content, const QString& runId = {})
{
    QJsonObject stored{{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
    if (!runId.isEmpty())
        stored.insert(QStringLiteral("runId"), runId);
    return stored;
}

// Two dishes read as "**A** (5 шт.) и **B** (3 шт.)". An empty list gives a phrase of its own
// instead of an empty string.
QString dishesText(const QList<DemoDishSales>& dishes)
{
    QStringList parts;
    for (const DemoDishSales& dish : dishes)
        parts.append(QStringLiteral("**%1** (%2 шт.)").arg(dish.name).arg(dish.quantity));
    return parts.isEmpty() ? QStringLiteral("продаж не было") : parts.join(QStringLiteral(" и "));
}

// The quarter's takings week by week, the best week first, with each week's best point: a
// table long enough to be laid out in slices. Its columns take their widths from the first
// slice, so the best weeks' sums, the widest, lead and no later sum wraps.
QString quarterTable(const DemoFacts& facts)
{
    // Keeps the days beside their sum, since sorting by revenue loses the week's place and the
    // table still has to name the days and ask for their best point.
    struct Week
    {
        DemoDays days;
        qint64 revenue;
    };
    QList<Week> weeks;
    // Thirteen weeks counted back from today without a gap or an overlap: week 0 covers the days 6
    // to 0 back, week 1 the days 13 to 7, and week 12 the days 90 to 84.
    for (int week = 0; week <= 12; ++week) {
        const DemoDays days{7 * week + 6, 7 * week};
        weeks.append({days, facts.revenue(days)});
    }
    // The weeks were added newest first and the sort is stable, so of two weeks with equal takings
    // the newer one stays above.
    std::stable_sort(weeks.begin(), weeks.end(),
                     [](const Week& a, const Week& b) { return a.revenue > b.revenue; });
    QString table = QStringLiteral("| Неделя | Выручка | Лучшая точка |\n|---|---:|---|\n");
    for (const Week& week : weeks) {
        const QList<DemoPointTakings> points = facts.byPoint(week.days);
        // Of points with equal revenue the first in the list is named. A week without any points
        // gives the end iterator, which must not be read, so the row shows a dash.
        const auto best =
                std::max_element(points.begin(), points.end(),
                                 [](const DemoPointTakings& a, const DemoPointTakings& b) {
                                     return a.revenue < b.revenue;
                                 });
        // The three texts go in through one arg call, which fills the places in a single pass, so
        // a point's name holding something like "%3" is not taken for a place to fill.
        table += QStringLiteral("| %1 | %2 | %3 |\n")
                         .arg(facts.daysText(week.days), DemoFacts::money(week.revenue),
                              best == points.end() ? QStringLiteral("—") : best->name);
    }
    return table;
}

// The menu gone through week by week over the quarter: long enough for the service to suggest
// carrying it over into a new conversation.
QJsonArray quarterTranscript(const DemoFacts& facts)
{
    QJsonArray messages;
    // Runs from the oldest week to the current one so the conversation reads forward in time. Each
    // week adds four messages and the table two more: 13 * 4 + 2 = 54, which is over the 40 at
    // which handleConversation reports context pressure.
    for (int week = 12; week >= 0; --week) {
        const DemoDays days{7 * week + 6, 7 * week};
        QList<DemoDishSales> dishes = facts.topDishes(days);
        // The dish that took the most is never among the least sold, whatever its count.
        const QList<DemoDishSales> others = dishes.mid(1);
        // Sorted by pieces, since the answer speaks of counts and not of sums. It has to come
        // after `others` is cut: the element to leave out is the one that led before this sort,
        // and afterwards another dish may stand first.
        std::stable_sort(dishes.begin(), dishes.end(),
                         [](const DemoDishSales& a, const DemoDishSales& b) {
                             return a.quantity > b.quantity;
                         });
        QList<DemoDishSales> least = others;
        std::stable_sort(least.begin(), least.end(),
                         [](const DemoDishSales& a, const DemoDishSales& b) {
                             return a.quantity < b.quantity;
                         });
        // Week 12 becomes run-long-1 and week 0 becomes run-long-13. The two answers of a week
        // take different endings because a rating stops at the first message with its run id, and
        // a shared id would leave one of them out of reach.
        const QString id = QStringLiteral("run-long-%1").arg(13 - week);
        messages.append(message(
                QStringLiteral("user"),
                QStringLiteral("Что продавалось лучше всего %1?").arg(facts.daysText(days))));
        messages.append(message(QStringLiteral("assistant"),
                                QStringLiteral("Лидировали %1.").arg(dishesText(dishes.mid(0, 2))),
                                id + QStringLiteral("-best")));
        messages.append(message(QStringLiteral("user"), QStringLiteral("А хуже всего?")));
        // The two least sold are named from five dishes up. With five of different counts,
        // `others` holds four, at most two of which are among the leaders, so the two least are
        // other dishes. With four, `others` holds three, and one dish could be named both best and
        // worst.
        messages.append(
                message(QStringLiteral("assistant"),
                        QStringLiteral("Меньше всего продали %1.")
                                .arg(dishesText(dishes.size() > 4 ? least.mid(0, 2)
                                                                  : QList<DemoDishSales>())),
                        id + QStringLiteral("-worst")));
    }
    messages.append(
            message(QStringLiteral("user"), QStringLiteral("Сведи выручку по неделям в таблицу")));
    messages.append(message(QStringLiteral("assistant"), quarterTable(facts),
                            QStringLiteral("run-long-table")));
    return messages;
}

// A finished conversation about the best shift of the past seven days.
QJsonArray bestShiftTranscript(const DemoFacts& facts)
{
    // Days 7 to 1 back: seven full days ending yesterday, with today left out.
    const QJsonObject best = facts.bestShift({7, 1});
    // An empty object stands for no shift at all, and the answer then names the days instead.
    // Otherwise the first ten characters of the creation time are its date, so
    // "2024-03-01T09:00:00" is shown as 01.03.
    const QString answer =
            best.isEmpty()
                    ? QStringLiteral("С %1 закрытых смен не было.").arg(facts.daysText({7, 1}))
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
                              .arg(DemoFacts::money(best.value(QLatin1String("revenueAndProfit"))
                                                            .toObject()
                                                            .value(QLatin1String("revenue"))
                                                            .toInteger()));
    const QJsonArray sources{QJsonObject{{QStringLiteral("title"), QStringLiteral("Смены")}}};
    QJsonObject closing = message(QStringLiteral("assistant"), answer, QStringLiteral("run-demo"));
    // The answer comes already rated, so the history shows a given mark; rate can later replace it
    // or take it away through the run id "run-demo".
    closing.insert(QStringLiteral("feedback"), QStringLiteral("up"));
    closing.insert(QStringLiteral("sources"), sources);
    // As the service stores a run: the tool calls first, then the closing message with the
    // text, the run and its sources.
    QJsonObject tools = message(QStringLiteral("assistant"), QString());
    tools.insert(QStringLiteral("toolCalls"),
                 QJsonArray{QJsonObject{
                         {QStringLiteral("function"),
                          QJsonObject{{QStringLiteral("name"), QStringLiteral("list_shifts")}}}}});
    // The tool step stands between the question and the answer, has no text and no run id, and so
    // the rating and the sources belong to the closing message alone.
    return {message(QStringLiteral("user"), QStringLiteral("Какая смена была лучшей за неделю?")),
            tools, closing};
}

// Wraps ready sentences into a full run: status, a tool call with its result, the text, the
// sources, then "done". Each part becomes one token event, and so one step of the growing answer,
// which is why callers cut their sentences into pieces. The "start" event is not here because
// handleStart puts it in front.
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

// The shorter run for answers that show no tool and cite no source: a status, the text piece by
// piece, then "done". A stock report's discussion and the outcomes of a confirmation use it.
QList<FakeAiEvent> finished(const QString& status, const QStringList& parts)
{
    QList<FakeAiEvent> events{{QStringLiteral("status"), text(status)}};
    for (const QString& part : parts)
        events.append({QStringLiteral("token"), text(part)});
    events.append({QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}});
    return events;
}

// The revenue of the days, as the home tab shows it for the whole business, with its orders and
// its best point; `opening` names the days ("Сегодня", "За 16 декабря").
QList<FakeAiEvent> takingsScript(const DemoFacts& facts, DemoDays days, const QString& opening)
{
    // Sorted on a copy so that the first element is the best point; points with equal revenue keep
    // the order byPoint gave them.
    QList<DemoPointTakings> points = facts.byPoint(days);
    std::stable_sort(points.begin(), points.end(),
                     [](const DemoPointTakings& a, const DemoPointTakings& b) {
                         return a.revenue > b.revenue;
                     });
    QStringList parts{
            QStringLiteral("%1 выручка ").arg(opening),
            QStringLiteral("составила **%1** ").arg(DemoFacts::money(facts.revenue(days))),
            QStringLiteral("по %1. ").arg(
                    DemoFacts::counted(facts.receipts(days), QStringLiteral("заказу"),
                                       QStringLiteral("заказам"), QStringLiteral("заказам")))};
    // Taking the first element of an empty list is not allowed, so without points the answer ends
    // after the orders.
    if (!points.isEmpty())
        parts.append(QStringLiteral("Больше всего у точки «%1»: %2.")
                             .arg(points.first().name, DemoFacts::money(points.first().revenue)));
    return salesAnswer(parts);
}

QList<FakeAiEvent> todayScript(const DemoFacts& facts)
{
    return takingsScript(facts, DemoDays::day(0), QStringLiteral("Сегодня"));
}

QList<FakeAiEvent> fileScript(const DemoFacts& facts)
{
    // The "file" event does more than show a card: handleStart registers its id and name with
    // addFile, and only then does the link request under /api/files find it. The same id must
    // therefore stay on the event and on whatever asks for the link.
    return {
            {QStringLiteral("status"), text(QStringLiteral("Собираю отчёт…"))},
            {QStringLiteral("tool_call"), name(QStringLiteral("analytics_sells"))},
            {QStringLiteral("tool_result"), name(QStringLiteral("analytics_sells"))},
            {QStringLiteral("token"),
             text(QStringLiteral("Выгрузил продажи за 7 дней, %1 (%2), ")
                          .arg(facts.daysText(kDemoWeek),
                               DemoFacts::money(facts.revenue(kDemoWeek))))},
            {QStringLiteral("token"), text(QStringLiteral("по дням и точкам в таблицу."))},
            {QStringLiteral("file"),
             {{QStringLiteral("fileId"), QStringLiteral("file-demo-sales")},
              {QStringLiteral("name"), QStringLiteral("Продажи за неделю.xlsx")}}},
            {QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}},
    };
}

// The periods the question card offers, with the words that pick them, their days and the
// home tab's preset of the same days.
struct Period
{
    // The caption of the option in the card, in its display form with a capital letter.
    QString label;
    // Must be in lower case, because periodNamed looks for it in an answer it has lowered first.
    QString word;
    // Opens the comparison's text, in front of the dates.
    QString title;
    DemoDays days;
    // Empty where the home tab has no such preset; the option is then described by its dates
    // alone.
    QString preset;
};

QList<Period> periods()
{
    return {{QStringLiteral("Неделя"), QStringLiteral("неделя"), QStringLiteral("За 7 дней"),
             kDemoWeek, QStringLiteral("7 дней")},
            {QStringLiteral("Месяц"), QStringLiteral("месяц"), QStringLiteral("За 30 дней"),
             kDemoMonth, QStringLiteral("30 дней")},
            {QStringLiteral("Квартал"), QStringLiteral("квартал"), QStringLiteral("За квартал"),
             kDemoQuarter, QString()}};
}

QList<FakeAiEvent> askScript(const DemoFacts& facts)
{
    // Points are offered under their exact names because comparisonScript later looks for those
    // names, letter for letter, in the answer.
    QJsonArray points;
    for (const QString& point : facts.pointNames())
        points.append(option(point));
    QJsonArray spans;
    for (const Period& period : periods()) {
        const QString days = facts.daysText(period.days);
        spans.append(option(
                period.label,
                period.preset.isEmpty()
                        ? days
                        : QStringLiteral("как «%1» на главной: %2").arg(period.preset, days)));
    }
    const QJsonArray questions{
            QJsonObject{{QStringLiteral("header"), QStringLiteral("Период")},
                        {QStringLiteral("question"), QStringLiteral("За какой период сравнить?")},
                        {QStringLiteral("options"), spans}},
            QJsonObject{{QStringLiteral("header"), QStringLiteral("Точки")},
                        {QStringLiteral("question"), QStringLiteral("Какие точки учесть?")},
                        {QStringLiteral("multiSelect"), true},
                        {QStringLiteral("options"), points}}};
    // The run stops at the question and has no "done". The reply comes as a new start body, and a
    // message that names a period, without the words scriptFor tests earlier, leads on to
    // comparisonScript.
    return {
            {QStringLiteral("token"), text(QStringLiteral("Уточню пару деталей."))},
            {QStringLiteral("ask_user"), {{QStringLiteral("questions"), questions}}},
    };
}

// The period an answer names, by its words; none when it names none.
const Period* periodNamed(const QList<Period>& all, const QString& answer)
{
    // The match is on the exact word form: "Неделя, Центр" names the week, while "за неделю" does
    // not. If an answer holds several words, the first period in the list wins. The pointer leads
    // into `all`, so the caller has to keep that list alive while using it.
    const QString lower = answer.toLower();
    const auto named = std::find_if(all.begin(), all.end(), [&lower](const Period& period) {
        return lower.contains(period.word);
    });
    return named == all.end() ? nullptr : &*named;
}

// The answer to the questions: the chosen points' revenue over the chosen days, against the
// same number of days just before them.
QList<FakeAiEvent> comparisonScript(const DemoFacts& facts, const Period& period,
                                    const QString& answer)
{
    // A point counts as chosen when its name appears in the answer with the same letter case. One
    // answer text thus carries both the period and the points.
    QStringList chosen;
    for (const QString& point : facts.pointNames()) {
        if (answer.contains(point))
            chosen.append(point);
    }
    // The two lists are read by the same index below, so both calls must be given the same chosen
    // points and return them in the same order.
    const QList<DemoPointTakings> now = facts.byPoint(period.days, chosen);
    const QList<DemoPointTakings> before = facts.byPoint(period.days.before(), chosen);
    QStringList parts{QStringLiteral("%1, %2, против %3:\n\n")
                              .arg(period.title, facts.daysText(period.days),
                                   facts.daysText(period.days.before()))};
    qint64 total = 0;
    qint64 totalBefore = 0;
    // The best point first, as every list of the points' takings the demo gives.
    QList<qsizetype> order;
    // Sorts positions rather than the takings, so `now` and `before` stay paired. Revenues of 10,
    // 30 and 20 give the order 1, 2, 0, and before.at(1) still belongs to the point with 30.
    for (qsizetype i = 0; i < now.size(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(), [&now](qsizetype a, qsizetype b) {
        return now.at(a).revenue > now.at(b).revenue;
    });
    for (const qsizetype i : std::as_const(order)) {
        // An empty change text leaves the brackets out altogether, both here and in the total.
        const QString delta = DemoFacts::change(now.at(i).revenue, before.at(i).revenue);
        total += now.at(i).revenue;
        totalBefore += before.at(i).revenue;
        parts.append(
                QStringLiteral("- «%1»: **%2**%3\n")
                        .arg(now.at(i).name, DemoFacts::money(now.at(i).revenue),
                             delta.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(delta)));
    }
    // The overall change is worked out from the two sums, not from the points' own changes, since
    // percentages of different bases cannot be added up.
    const QString delta = DemoFacts::change(total, totalBefore);
    parts.append(QStringLiteral("\nВместе: **%1**%2")
                         .arg(DemoFacts::money(total),
                              delta.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(delta)));
    return salesAnswer(parts);
}

// A write-off of the first warehouse's scarcest goods that keep only so long, to confirm, and
// what confirming it records.
struct WriteOffPlan
{
    // Passed to recordWriteOff to say where the goods are taken from; the name beside it serves
    // the replies.
    int warehouseId = 0;
    QString warehouse;
    // Empty means that nothing was offered: the chooser keeps a plan only when it has lines.
    QList<FakeWriteOffLine> lines;
};

QList<FakeAiEvent> planScript(const DemoFacts& facts, WriteOffPlan* draft)
{
    const QJsonObject warehouse = facts.firstWarehouse();
    const QString warehouseName = warehouse.value(QLatin1String("name")).toString();
    // The scarcest of the goods that keep only so long: what an expiry write-off speaks of.
    QList<DemoGood> goods = facts.goods(warehouse.value(QLatin1String("id")).toInt());
    // Goods that do not perish go before the list is cut to three. In the other order they could
    // take up some of the three places, and the plan would come out shorter than the stock allows.
    goods.removeIf([](const DemoGood& good) { return !good.perishes; });
    goods = goods.mid(0, 3);
    QJsonArray operations;
    WriteOffPlan plan{warehouse.value(QLatin1String("id")).toInt(), warehouseName, {}};
    for (qsizetype i = 0; i < goods.size(); ++i) {
        const DemoGood& good = goods.at(i);
        // Half of what is left, rounded down, but at least one: a stock of 7 gives 3, and a stock
        // of 1 gives 1 instead of 0.
        const int quantity = std::max(1, int(good.quantity / 2));
        plan.lines.append({good.remainingId, double(quantity)});
        // The first two goods are shown as write-offs and the third as the remainder it will have,
        // so the card shows both kinds of operation. With 7 in stock the third label says 4, while
        // its quantity, like its line in the plan, is the 3 written off.
        operations.append(
                i < 2 ? operation(
                        QStringLiteral("create"),
                        QStringLiteral("Списать %1 — %2")
                                .arg(good.name, DemoFacts::quantityText(quantity, good.unit)),
                        quantity)
                      : operation(QStringLiteral("update"),
                                  QStringLiteral("Остаток %1 — %2")
                                          .arg(good.name,
                                               DemoFacts::quantityText(good.quantity - quantity,
                                                                       good.unit)),
                                  quantity));
    }
    // Null when only the events are wanted, as in demoScriptFor; there is then nothing to confirm
    // later.
    if (draft)
        *draft = plan;
    const QJsonObject summary{
            {QStringLiteral("title"), QStringLiteral("Списание просрочки")},
            {QStringLiteral("lines"),
             QJsonArray{summaryLine(QStringLiteral("Склад"), warehouseName),
                        summaryLine(QStringLiteral("Позиций"), QString::number(goods.size()))}}};
    // Ends on the plan without a "done": the next step is a start body with "confirm", which the
    // chooser answers through confirmScript.
    return {
            {QStringLiteral("tool_call"), name(QStringLiteral("list_remains"))},
            {QStringLiteral("tool_result"), name(QStringLiteral("list_remains"))},
            {QStringLiteral("token"),
             text(QStringLiteral("Нашёл на складе «%1» то, что пора списать. ")
                          .arg(warehouseName))},
            {QStringLiteral("token"), text(QStringLiteral("Подтвердите списание."))},
            {QStringLiteral("plan"),
             {{QStringLiteral("plan"), QJsonObject{{QStringLiteral("summary"), summary},
                                                   {QStringLiteral("operations"), operations}}}}},
    };
}

// Shows an error in the middle of a run: it is marked as not fatal, and the text goes on after it
// to a normal end. The figures are fixed, and StoredRun::add has no branch for errors, so the
// history later shows the answer without the notice.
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
             text(QStringLiteral("12 позиций на %1.").arg(DemoFacts::money(4830000)))},
            {QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}},
    };
}

// "Обсудить с ИИ" of a report: its own days (or, for the stock, the goods it counts), worked out
// as the report was.
QList<FakeAiEvent> discussScript(const DemoFacts& facts, const QJsonObject& report)
{
    // A stock report is answered first because its reply needs no days. The goods are asked for
    // with 0 in place of a warehouse's id, so each line names the warehouse its good lies in.
    if (report.value(QLatin1String("kind")).toString() == QLatin1String("stock")) {
        QStringList parts{QStringLiteral("Меньше всего осталось:\n\n")};
        for (const DemoGood& good : facts.goods(0).mid(0, 3))
            parts.append(QStringLiteral("- «%1» на «%2»: %3\n")
                                 .arg(good.name, good.warehouse,
                                      DemoFacts::quantityText(good.quantity, good.unit)));
        return finished(QStringLiteral("Смотрю остатки…"), parts);
    }
    // Reports hold calendar dates while DemoDays counts days back from the facts' day, so both
    // ends are converted before the takings are asked for.
    const auto back = [&facts, &report](const char* key) {
        return facts.backOf(
                QDate::fromString(report.value(QLatin1String(key)).toString(), Qt::ISODate));
    };
    const DemoDays days{back("periodStart"), back("periodEnd")};
    // A single day is called by its name, a longer stretch by its range.
    return takingsScript(facts, days,
                         QStringLiteral("За %1").arg(days.count() == 1 ? facts.dayName(days.to)
                                                                       : facts.daysText(days)));
}

// The run a start body brings; a write-off plan also leaves what confirming it records. A
// report's own question is answered about that report.
QList<FakeAiEvent> scriptFor(const DemoFacts& facts, const QJsonObject& startBody,
                             WriteOffPlan* draft, const QJsonArray& reports)
{
    const QString asked = startBody.value(QLatin1String("message")).toString();
    // Compared whole and before any word is looked for, since a report's prompt may contain words
    // that would otherwise lead to another script.
    for (const QJsonValue& report : reports) {
        if (report.toObject().value(QLatin1String("discussPrompt")).toString() == asked)
            return discussScript(facts, report.toObject());
    }
    const QString lower = asked.toLower();
    // The lists hold stems in lower case, matched anywhere in the lowered message: "списа" finds
    // "Списать" as well as "списания".
    const auto mentions = [&lower](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&lower](const char* word) {
            return lower.contains(QString::fromUtf8(word));
        });
    };
    // The order of these tests decides mixed requests. Attachments win over any wording, and
    // "Выгрузи списания в таблицу" brings the write-off plan, because "списа" is tested before
    // "выгрузи".
    if (!startBody.value(QLatin1String("attachments")).toArray().isEmpty())
        return attachmentScript();
    if (mentions({"спиши", "списа"}))
        return planScript(facts, draft);
    if (mentions({"выгрузи", "таблиц", "файл"}))
        return fileScript(facts);
    if (mentions({"сравни"}))
        return askScript(facts);
    // Held in a variable because the pointer from periodNamed leads into it and is used in the
    // call that follows.
    const QList<Period> all = periods();
    if (const Period* period = periodNamed(all, asked))
        return comparisonScript(facts, *period, asked);
    return todayScript(facts);
}

// Names with quotes of their own, set in quotes, as Russian writes them.
QList<FakeAiEvent> nestedQuotes(QList<FakeAiEvent> events)
{
    // Done once on the finished events, so the scripts can put names in quotes without looking at
    // what the names contain.
    for (FakeAiEvent& event : events)
        event.data = DemoFacts::nestedQuotes(event.data).toObject();
    return events;
}

QList<FakeAiEvent> runFor(const DemoFacts& facts, const QJsonObject& startBody, WriteOffPlan* draft,
                          const QJsonArray& reports)
{
    return nestedQuotes(scriptFor(facts, startBody, draft, reports));
}

// A confirmed plan, recorded in the tenant's owner API: the write-offs list shows it.
QList<FakeAiEvent> confirmScript(FakeOwnerApi& ownerApi, const QString& domain,
                                 const WriteOffPlan* plan)
{
    const QString status = QStringLiteral("Провожу списание…");
    // No plan is the case of a conversation that was never offered one, and also of a second
    // confirmation, since the chooser removes a plan once it has been used.
    if (!plan)
        return finished(status, {QStringLiteral("Плана списания в этом диалоге нет: "
                                                "попросите составить его заново.")});
    // An empty row is the sign that nothing was recorded. The reply takes its item count and sum
    // from the row, not from the plan, so it tells what was really written off.
    const QJsonObject row = ownerApi.recordWriteOff(
            domain, plan->warehouseId, plan->lines, QStringLiteral("Истёк срок годности"),
            QStringLiteral("По плану ассистента"), QDateTime::currentDateTime());
    if (row.isEmpty())
        return finished(status, {QStringLiteral("Списывать нечего: этих товаров на складе «%1» "
                                                "уже нет.")
                                         .arg(plan->warehouse)});
    return finished(
            status,
            {QStringLiteral("Готово: списание проведено. "),
             QStringLiteral("На складе «%1» списано %2 поз. на %3 — оно уже в списаниях.")
                     .arg(plan->warehouse)
                     .arg(row.value(QLatin1String("warehouseWriteoffItems")).toArray().size())
                     .arg(DemoFacts::money(
                             std::llround(row.value(QLatin1String("amount")).toDouble())))});
}

} // namespace

// Needs no owner data, so its figures are fixed. The service's constructor installs it as the
// script in use until a test sets another.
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
    // Passes no place for a plan: a write-off request still gets its events, but nothing is kept
    // that a confirmation could use.
    return runFor(facts, startBody, nullptr, DemoReports::of(facts, now));
}

QHash<QString, QJsonArray> FakeAiService::demoTranscripts(const FakeOwnerData& data,
                                                          const QDateTime& now)
{
    const DemoFacts facts(data, now.date());
    // These keys are the conversation ids that addDemoData looks the transcripts up by; a key that
    // differs would give a conversation without messages.
    return {{QStringLiteral("conv-demo-long"),
             DemoFacts::nestedQuotes(quarterTranscript(facts)).toArray()},
            {QStringLiteral("conv-demo"),
             DemoFacts::nestedQuotes(bestShiftTranscript(facts)).toArray()}};
}

void FakeAiService::addDemoData(FakeOwnerApi& ownerApi, const QDateTime& now)
{
    // Paced like a real agent, so the demo shows the answer growing.
    FakeStreamPlan paced;
    // A quarter of a second between pieces, with a keepalive in front of the first, fourth,
    // seventh event and so on. As the default plan it serves the streams that find no queued plan.
    paced.intervalMs = 250;
    paced.keepaliveEvery = 3;
    setDefaultStreamPlan(paced);
    for (const FakeAccount& account : ownerApi.data().accounts) {
        const QString domain = account.domain;
        Store& store = m_tenants[domain];
        // Starts the tenant afresh, so filling the demo a second time does not double its
        // conversations and reports.
        store = {};
        // Plans offered, by conversation, until confirmed.
        auto plans = std::make_shared<QHash<QString, WriteOffPlan>>();
        const DemoFacts facts(ownerApi.dataOf(domain), now.date());
        const QJsonArray reports = DemoReports::of(facts, now);
        // The chooser outlives this function. The domain and reports are copied into it, the plans
        // are shared through the pointer so that one run can leave a plan for the next, and the
        // owner API is held by reference and has to live as long as the chooser is in use.
        store.chooser = [&ownerApi, domain, plans, reports](const QJsonObject& startBody) {
            const QString conversation =
                    startBody.value(QLatin1String("conversationId")).toString();
            if (startBody.contains(QLatin1String("confirm"))) {
                const auto plan = plans->constFind(conversation);
                const QList<FakeAiEvent> run = nestedQuotes(
                        confirmScript(ownerApi, domain, plan == plans->cend() ? nullptr : &*plan));
                // Removed only after the run is built, because confirmScript reads the plan
                // through a pointer into this hash. From then on a repeated confirmation is told
                // there is no plan.
                plans->remove(conversation);
                return run;
            }
            // The business as it is served now, on the clock's day, as the dashboard reads it.
            const DemoFacts facts(ownerApi.dataOf(domain), QDate::currentDate());
            WriteOffPlan plan;
            const QList<FakeAiEvent> run = runFor(facts, startBody, &plan, reports);
            // A run that offers no plan leaves an earlier one waiting, so the owner may ask
            // something else before confirming. A new plan replaces the conversation's previous
            // one.
            if (!plan.lines.isEmpty())
                plans->insert(conversation, plan);
            return run;
        };
        // Both held earlier today, about days up to today: never ahead of the clock, nor
        // before the day they speak of.
        const QDateTime dayStart(now.date(), QTime(0, 0));
        const QHash<QString, QJsonArray> transcripts =
                demoTranscripts(ownerApi.dataOf(domain), now);
        // At 01:30 two hours back would be yesterday, so the time is raised to 00:00 today. The
        // older conversation goes in first, because addConversationTo puts each new one on top of
        // the list.
        addConversationTo(
                store,
                {{QStringLiteral("id"), QStringLiteral("conv-demo-long")},
                 {QStringLiteral("title"), QStringLiteral("Разбор меню за квартал")},
                 {QStringLiteral("updatedAt"), stamp(std::max(dayStart, now.addSecs(-2 * 3600)))}},
                transcripts.value(QStringLiteral("conv-demo-long")));
        addConversationTo(
                store,
                {{QStringLiteral("id"), QStringLiteral("conv-demo")},
                 {QStringLiteral("title"), QStringLiteral("Лучшая смена недели")},
                 {QStringLiteral("updatedAt"), stamp(std::max(dayStart, now.addSecs(-3600)))}},
                transcripts.value(QStringLiteral("conv-demo")));
        // The same reports the chooser holds, so a report's prompt as the client reads it here
        // equals the one scriptFor compares with.
        store.reports = reports;
    }
}
