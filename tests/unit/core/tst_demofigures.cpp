/*
 * Checks the demo assistant's reports, transcripts and plans against the data they are made from,
 * and against the figures the app computes from that data. FakeOwnerData gives a tenant's raw
 * rows, DemoFacts sums them up and DemoReports and FakeAiService put them into words; the tests
 * parse those words back into numbers and names and compare. One test signs a real core in to the
 * fake server, while the others work on the data alone. Data, facts and reports must be given the
 * same moment, or their days would not line up.
 */
#include "appcorefixture.h"
#include "demofacts.h"
#include "demoreports.h"
#include "entities/business.h"
#include "fakeaiservice.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace AppCoreTest;

namespace {

// A money text of a report ("12 345,67 ₽") in kopecks; -1 for a text that is no money.
qint64 kopecksOf(const QString& text)
{
    // The thousands and the ruble sign must be set off by no-break spaces; an ordinary space makes
    // the text count as no money. Callers ask for a sum of zero or more, so the -1 fails their
    // check.
    static const QRegularExpression money(
            QStringLiteral("^(-?)(\\d{1,3}(?:\u00a0\\d{3})*),(\\d{2})\u00a0₽$"));
    const QRegularExpressionMatch found = money.match(text);
    if (!found.hasMatch())
        return -1;
    QString whole = found.captured(2);
    whole.remove(QChar(0x00A0));
    // For "12 345,67 ₽" the whole part becomes "12345" once its no-break space is gone, and 12345
    // * 100 + 67 gives 1234567. Whole numbers let sums be compared exactly.
    const qint64 value = whole.toLongLong() * 100 + found.captured(3).toLongLong();
    return found.captured(1).isEmpty() ? value : -value;
}

// An empty title takes the first block of the type whatever it is called. With no match the result
// is an empty object, whose "items" and "rows" read as empty arrays, so callers have to check that
// they got something.
QJsonObject blockOf(const QJsonObject& report, const QString& type, const QString& title = {})
{
    for (const QJsonValue& block : report["blocks"].toArray()) {
        if (block["type"].toString() == type
            && (title.isEmpty() || block["title"].toString() == title))
            return block.toObject();
    }
    return {};
}

// The texts of a block's items: a list's lines, or the anomalies' notes.
QStringList textsOf(const QJsonObject& block)
{
    QStringList texts;
    // An item is either a bare string or an object with a "text"; both come out as one line, in
    // the block's order.
    for (const QJsonValue& item : block["items"].toArray())
        texts.append(item.isString() ? item.toString() : item["text"].toString());
    return texts;
}

// What `text` quotes right after `before`, quotes included ("«Бистро „Пристань“»").
QString quoted(const QString& text, const QString& before)
{
    // The words before the quote are escaped, so a dot or a bracket in them stands for itself. The
    // quote ends at the first », which works for nested names because their inner quotes are „ and
    // “. Without a match the result is empty.
    const QRegularExpression pattern(QRegularExpression::escape(before)
                                     + QStringLiteral("(«[^«»]*»)"));
    return pattern.match(text).captured(1);
}

// A name as a text quotes it.
QString inQuotes(const QString& name)
{
    // Gives a name the same form that quoted() cuts out of a text, so that the two can be compared
    // directly.
    return DemoFacts::nestedQuotes(QStringLiteral("«%1»").arg(name));
}

// The bar of the highest value and that of the lowest (the first of equals).
struct Extremes
{
    QJsonObject highest;
    QJsonObject lowest;
};

Extremes extremesOf(const QJsonObject& bars)
{
    // The first bar fills both ends because they are still empty, even if its value is zero. Later
    // bars need a strictly higher or lower value, which is what keeps the first of equals. Without
    // bars both stay empty.
    Extremes found;
    for (const QJsonValue& value : bars["items"].toArray()) {
        const QJsonObject bar = value.toObject();
        if (found.highest.isEmpty() || bar["value"].toDouble() > found.highest["value"].toDouble())
            found.highest = bar;
        if (found.lowest.isEmpty() || bar["value"].toDouble() < found.lowest["value"].toDouble())
            found.lowest = bar;
    }
    return found;
}

} // namespace

// The demo assistant's reports say what the home tab says for their days: the whole business's
// revenue, average receipt, receipts, guests and food cost, with the home tab's rounding.
class TestDemoFigures : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The server is started once for the whole class. The data of both tenants is made at one
        // stored moment, and the tests that use it pass m_made on as their "now".
        startFake();
        m_made = QDateTime::currentDateTime();
        m_data.insert("demo", FakeOwnerData::demo(m_made));
        m_data.insert("bistro", FakeOwnerData::bistro(m_made));
    }
    // Runs after each data row, including those of the tests that call no createCore().
    void cleanup() { destroyCore(); }

    void reportsSayWhatTheHomeTabSays_data();
    void reportsSayWhatTheHomeTabSays();
    void reportWordsFollowTheirFigures_data();
    void reportWordsFollowTheirFigures();
    void pointsAreListedBestFirst_data();
    void pointsAreListedBestFirst();
    void leastSoldAreTheLeastSold_data();
    void leastSoldAreTheLeastSold();
    void weeklyTableLeadsWithItsWidestSums_data();
    void weeklyTableLeadsWithItsWidestSums();
    void tenantsHavePeopleAndWriteOffsOfTheirOwn();
    void writeOffsSayWhatFitsTheirGoods_data();
    void writeOffsSayWhatFitsTheirGoods();
    void todayKeepsTheBusinessHours_data();
    void todayKeepsTheBusinessHours();
    void tablesTakenAreThoseEatenIn_data();
    void tablesTakenAreThoseEatenIn();
    void goodsKeepTheirPriceAcrossBatches_data();
    void goodsKeepTheirPriceAcrossBatches();

private:
    // QVERIFY and QCOMPARE inside these helpers return from the helper only, so the caller has to
    // ask QTest whether the test has failed before it goes on.
    static void checkDishes(const QJsonObject& report);
    static void checkPoints(const QJsonObject& report);
    static void checkMonths(const QJsonObject& report);
    static void checkStock(const QJsonObject& report);

    // The tenants' data as the tests and the pictures serve them, made once, at `m_made`.
    QDateTime m_made;
    // Keyed by domain and shared by the tests, which read it by reference. A test that changes the
    // data has to work on a copy.
    QHash<QString, FakeOwnerData> m_data;
};

void TestDemoFigures::reportsSayWhatTheHomeTabSays_data()
{
    QTest::addColumn<QString>("domain");
    QTest::newRow("demo") << "demo";
    QTest::newRow("bistro") << "bistro";
}

void TestDemoFigures::reportsSayWhatTheHomeTabSays()
{
    QFETCH(QString, domain);
    // The app is compared here, so the clock's time is used instead of m_made, and the same value
    // goes to the served data and to the reports.
    const QDateTime now = QDateTime::currentDateTime();
    createCore();
    // The data is put in place before the sign-in, so that what the core loads on signing in is
    // already the demo's.
    m_fake.useDemoData(now);
    signIn(domain, "demo@example.net", "demo");
    // Today's "Занято столов": the tables of the open orders eaten in.
    int eatenIn = 0;
    // Counts an order that is still "new", is not deleted and has the source "self"; one that
    // fails any of the three adds nothing.
    for (const QJsonValue& order : m_fake.dataOf(domain).orders)
        eatenIn += order["status"] == "new" && order["deleted_at"].isNull()
                                   && order["source_type"] == "self"
                           ? 1
                           : 0;
    QCOMPARE(m_env->business->tableBusy, eatenIn);
    const QJsonArray reports = DemoReports::of(DemoFacts(m_fake.dataOf(domain), now.date()), now);
    int compared = 0;
    bool foodCostSeen = false;
    for (const QJsonValue& value : reports) {
        const QJsonObject report = value.toObject();
        // The stock report has no figures of a period to compare. Of the six reports, five are
        // left, and that is the number checked after the loop.
        if (report["kind"].toString() == "stock")
            continue;
        const QDate first = QDate::fromString(report["periodStart"].toString(), Qt::ISODate);
        const QDate last = QDate::fromString(report["periodEnd"].toString(), Qt::ISODate);
        // The period runs from the first day's midnight to the last millisecond of the last day,
        // so both ends count whole. A daily report, where the two dates are equal, still covers
        // its full day.
        m_core->selectedPeriod(QDateTime(first, QTime(0, 0)),
                               QDateTime(last, QTime(23, 59, 59, 999)), "Задать свой");
        // The new period's figures arrive later; read before the summary has settled, they would
        // still be those of the period before.
        settleSummary();
        const Business& shown = *m_env->business;
        QVERIFY(shown.revenue > 0);
        // Food cost is kept in hundredths of a percent: 2805 gives 28 and 5, and the padding to
        // two digits makes it "28,05 %" and not "28,5 %".
        const QString foodCost = QStringLiteral("%1,%2 %")
                                         .arg(shown.foodCost / 100)
                                         .arg(shown.foodCost % 100, 2, 10, QLatin1Char('0'));
        // Holds the labels a report may use. A report need not show all of them, but one that is
        // not listed here fails, so a new figure needs its counterpart from the home tab.
        const QHash<QString, QString> expected{{"Выручка", DemoFacts::money(shown.revenue)},
                                               {"Средний чек", DemoFacts::money(shown.avgReceipt)},
                                               {"Чеков", QString::number(shown.receipts)},
                                               {"Гости", QString::number(shown.guests)},
                                               {"Фудкост", foodCost}};
        const QJsonObject kpi = report["blocks"].toArray().first().toObject();
        QCOMPARE(kpi["type"].toString(), "kpi");
        for (const QJsonValue& item : kpi["items"].toArray()) {
            const QString label = item["label"].toString();
            QVERIFY2(expected.contains(label), qPrintable(label));
            QCOMPARE(item["value"].toString(), expected.value(label));
            // Food cost may be absent from some reports, so it is enough that one of them showed
            // it; otherwise its comparison could silently never run.
            foodCostSeen = foodCostSeen || label == "Фудкост";
        }
        ++compared;
    }
    QCOMPARE(compared, 5);
    QVERIFY(foodCostSeen);
}

void TestDemoFigures::reportWordsFollowTheirFigures_data()
{
    reportsSayWhatTheHomeTabSays_data();
}

// Every word of a report that names a best or a worst, a count or a sum says what the report's
// own blocks show: the tables, bars and figures beside it.
void TestDemoFigures::reportWordsFollowTheirFigures()
{
    QFETCH(QString, domain);
    const QDateTime now = QDateTime::currentDateTime();
    m_fake.useDemoData(now);
    const QJsonArray reports = DemoReports::of(DemoFacts(m_fake.dataOf(domain), now.date()), now);
    QCOMPARE(reports.size(), 6);
    for (const QJsonValue& value : reports) {
        const QJsonObject report = value.toObject();
        const QString kind = report["kind"].toString();
        if (kind == "stock") {
            checkStock(report);
            continue;
        }
        const QJsonObject kpi = report["blocks"].toArray().first().toObject();
        // The revenue has to be the first figure of the first block. The check for more than zero
        // also refuses a text that is no money, as that gives -1.
        const QString revenue = kpi["items"].toArray().first()["value"].toString();
        QVERIFY(kopecksOf(revenue) > 0);
        QVERIFY2(report["summary"].toString().contains(revenue), qPrintable(revenue));
        checkDishes(report);
        checkPoints(report);
        if (kind == "yearly")
            checkMonths(report);
        // A failed check in a helper ends that helper but not this loop, so without this the
        // remaining reports would be checked on top of the failure.
        if (QTest::currentTestFailed())
            return;
    }
}

// The dishes listed were sold, best by takings first; the words about the best of them name
// the first row, and the most pieces only where another row holds them.
void TestDemoFigures::checkDishes(const QJsonObject& report)
{
    // Each row is the dish's name, the pieces sold and the takings as a money text, read below by
    // position 0, 1 and 2.
    const QJsonArray rows = blockOf(report, "table", "Топ блюд")["rows"].toArray();
    QVERIFY(!rows.isEmpty());
    qint64 previous = std::numeric_limits<qint64>::max();
    QJsonArray most;
    for (const QJsonValue& row : rows) {
        QVERIFY2(row[1].toDouble() > 0, qPrintable(row[0].toString()));
        QCOMPARE(row[1].toDouble(), std::round(row[1].toDouble()));
        const qint64 total = kopecksOf(row[2].toString());
        // Equal takings may follow each other, larger ones may not. The start value is the largest
        // number there is, so the first row passes whatever it took.
        QVERIFY(total > 0 && total <= previous);
        previous = total;
        // Only a strictly larger count takes over, so on a tie "most" stays with the earlier row,
        // and the first row keeps it unless another dish sold more pieces.
        if (most.isEmpty() || row[1].toDouble() > most[1].toDouble())
            most = row.toArray();
    }
    const QString first = rows.first()[0].toString();
    const QString summary = report["summary"].toString();
    if (report["kind"].toString() == "daily")
        QCOMPARE(quoted(summary, "Больше всего выручки принесло блюдо "), inQuotes(first));
    const QStringList notes = textsOf(blockOf(report, "anomalies"));
    const auto best = std::find_if(notes.begin(), notes.end(),
                                   [](const QString& note) { return note.contains("блюдо"); });
    // The yearly report names its best dish in the advice for the next year and needs no note
    // about it, so its check ends here. The lines are joined because any one of them may hold the
    // name.
    if (report["kind"].toString() == "yearly") {
        QCOMPARE(
                quoted(textsOf(blockOf(report, "list", "На следующий год")).join('\n'), "Держать "),
                inQuotes(first));
        return;
    }
    QVERIFY(best != notes.end());
    QCOMPARE(quoted(*best, "Больше всего выручки принесло блюдо "), inQuotes(first));
    QVERIFY2(best->contains(rows.first()[2].toString()), qPrintable(*best));
    // With 40 pieces in the first row and 55 in another, the note has to end with the other dish
    // and "55 шт."; if no row beats the first row's 40, the sentence is expected to be missing
    // altogether.
    const QString sold =
            most[1].toDouble() > rows.first()[1].toDouble()
                    ? QStringLiteral(" Больше всего продано %1: %2 шт.")
                              .arg(inQuotes(most[0].toString()),
                                   QLocale(QLocale::Russian).toString(most[1].toDouble()))
                    : QString();
    QVERIFY2(sold.isEmpty() ? !best->contains("продано") : best->endsWith(sold), qPrintable(*best));
    QVERIFY(!best->contains("самое продаваемое"));
}

// The point named best earns the most of the bars, the one named weakest the least (either of
// equals); each bar's text is its value.
void TestDemoFigures::checkPoints(const QJsonObject& report)
{
    const QJsonObject bars = blockOf(report, "bars", "Выручка по точкам");
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue& bar : bars["items"].toArray()) {
        // A bar's value is in rubles as a double, so times 100 it can land slightly beside the
        // whole number; rounding makes it comparable with the kopecks read from the text.
        QCOMPARE(kopecksOf(bar["text"].toString()), qRound64(bar["value"].toDouble() * 100));
        byName.insert(inQuotes(bar["label"].toString()), bar.toObject());
    }
    const Extremes points = extremesOf(bars);
    QVERIFY(!points.highest.isEmpty());
    // A name that is not among the bars earns -1. With 0 instead, a misspelt name would pass
    // wherever the best point took nothing.
    const auto earns = [&byName](const QString& name) {
        return byName.value(name, {{"value", -1}})["value"].toDouble();
    };
    const double most = points.highest["value"].toDouble();
    const QString summary = report["summary"].toString();
    // The names are checked through what they earn and not against the first highest bar, so
    // either of two points with equal takings may be named.
    if (report["kind"].toString() == "weekly")
        QCOMPARE(earns(quoted(summary, "Больше всех заработала точка ")), most);
    if (report["kind"].toString() == "yearly") {
        QCOMPARE(earns(quoted(textsOf(blockOf(report, "list", "На следующий год")).join('\n'),
                              "Опыт ")),
                 most);
        return;
    }
    QCOMPARE(earns(quoted(textsOf(blockOf(report, "list", "Что стоит сделать")).join('\n'),
                          "Добавить официанта на вечер в ")),
             most);
    const QString notes = textsOf(blockOf(report, "anomalies")).join('\n');
    // There are two wordings: "Точка" for a point that took nothing and "У точки" for the one with
    // the lowest takings. The search minds the case and the ending, so the first does not match
    // inside the second. An idle point must show zero, any other must have its sum quoted.
    const QString idle = quoted(notes, "Точка ");
    const QString weakest = idle.isEmpty() ? quoted(notes, "У точки ") : idle;
    const QJsonObject named = byName.value(weakest);
    QVERIFY2(!named.isEmpty(), qPrintable(notes));
    QCOMPARE(named["value"].toDouble(), points.lowest["value"].toDouble());
    if (idle.isEmpty())
        QVERIFY(notes.contains(QStringLiteral("У точки %1 самая низкая выручка: %2.")
                                       .arg(weakest, named["text"].toString())));
    else
        QCOMPARE(named["value"].toDouble(), 0.0);
}

// The best month named is the month of the highest bar.
void TestDemoFigures::checkMonths(const QJsonObject& report)
{
    const Extremes months = extremesOf(blockOf(report, "bars", "Выручка по месяцам"));
    // The Unicode option is needed for \w to match Cyrillic letters; without it no Russian month
    // name would be found.
    const QRegularExpression named(QStringLiteral("Лучший месяц — (\\w+) (\\d{4})\\."),
                                   QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch found = named.match(report["summary"].toString());
    QVERIFY2(found.hasMatch(), qPrintable(report["summary"].toString()));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QString label;
    // The summary spells the month out while the bar has it short, so the name is looked up among
    // the twelve. A year of 2025 becomes "25" after the short name. An unknown name leaves the
    // label empty, and the comparison fails.
    for (int month = 1; month <= 12; ++month) {
        if (russian.standaloneMonthName(month) == found.captured(1))
            label = QStringLiteral("%1 %2")
                            .arg(russian.standaloneMonthName(month, QLocale::ShortFormat))
                            .arg(found.captured(2).right(2));
    }
    QCOMPARE(label, months.highest["label"].toString());
}

// Goods counted in pieces are whole; the scarcest named is the least of the tables.
void TestDemoFigures::checkStock(const QJsonObject& report)
{
    // A quantity is digits with an optional decimal comma, one space and the unit, so "3,2 кг" is
    // read as 3.2 in the Russian locale. A minus sign does not match and fails the test.
    const QRegularExpression left(QStringLiteral("^([\\d,]+) (\\S+)$"));
    double least = std::numeric_limits<double>::max();
    QString scarcest;
    int pieces = 0;
    // Blocks without "rows" give an empty array and are passed over, so the least is sought across
    // all the tables together.
    for (const QJsonValue& block : report["blocks"].toArray()) {
        for (const QJsonValue& row : block["rows"].toArray()) {
            const QRegularExpressionMatch found = left.match(row[1].toString());
            QVERIFY2(found.hasMatch(), qPrintable(row[1].toString()));
            const double quantity = QLocale(QLocale::Russian).toDouble(found.captured(1));
            if (found.captured(2) == "шт") {
                QCOMPARE(quantity, std::round(quantity));
                ++pieces;
            }
            // Quantities are compared as bare numbers whatever their unit, so 2 шт is less than
            // 2,5 кг. On a tie the row that comes first is the one to be named.
            if (quantity < least) {
                least = quantity;
                scarcest = row[0].toString();
            }
        }
    }
    // Makes sure that the check for whole pieces above had something to check.
    QVERIFY(pieces > 0);
    QCOMPARE(quoted(report["summary"].toString(), "Меньше всего осталось "), inQuotes(scarcest));
}

namespace {

const QStringList kTenants{QStringLiteral("demo"), QStringLiteral("bistro")};

void addTenants()
{
    QTest::addColumn<QString>("domain");
    for (const QString& domain : kTenants)
        QTest::newRow(qPrintable(domain)) << domain;
}

// The texts a run streams, joined.
QString streamed(const QList<FakeAiEvent>& run)
{
    // A run also carries events of other types, such as a plan; their data has no part in the text
    // the user reads.
    QString all;
    for (const FakeAiEvent& event : run) {
        if (event.type == "token")
            all += event.data["text"].toString();
    }
    return all;
}

// "Имя Фамилия" of a row that names a person, as a guest, a staff member or a "createdBy".
QString personOf(const QJsonObject& row)
{
    // Some rows keep the names under "userGeneral" and others have them directly. A row with
    // neither gives a single space, not an empty string.
    const QJsonObject named = row.contains("userGeneral") ? row["userGeneral"].toObject() : row;
    return named["firstname"].toString() + ' ' + named["lastname"].toString();
}

QSet<QString> peopleOf(const FakeOwnerData& data)
{
    QSet<QString> people;
    for (const QJsonArray* rows : {&data.clients, &data.users})
        for (const QJsonValue& row : *rows)
            people.insert(personOf(row.toObject()));
    // An empty owner would go in as a single space, and two tenants without an owner would then
    // seem to share a person.
    if (!data.owner.isEmpty())
        people.insert(personOf(data.owner));
    return people;
}

// A good's name without its batch ("Молоко 3,2%, партия 2": "Молоко 3,2%").
QString goodOf(const QString& name)
{
    // A name without the batch part comes back unchanged, so goodOf(name) == name tells a good's
    // first batch from the numbered ones.
    return name.section(QStringLiteral(", партия "), 0, 0);
}

} // namespace

void TestDemoFigures::pointsAreListedBestFirst_data()
{
    addTenants();
}

// Every list of the points' takings puts the best first: the reports' bars and the
// comparison the question card brings.
void TestDemoFigures::pointsAreListedBestFirst()
{
    QFETCH(QString, domain);
    const QDateTime now = m_made;
    const FakeOwnerData& data = m_data[domain];
    int lists = 0;
    for (const QJsonValue& report : DemoReports::of(DemoFacts(data, now.date()), now)) {
        const QJsonArray bars =
                blockOf(report.toObject(), "bars", "Выручка по точкам")["items"].toArray();
        // Neighbours are compared, so a report with one bar or none has nothing to fail here; the
        // count of five lists after the loop guards against bars that went missing.
        for (qsizetype i = 1; i < bars.size(); ++i)
            QVERIFY2(bars[i - 1]["value"].toDouble() >= bars[i]["value"].toDouble(),
                     qPrintable(report["title"].toString() + ": " + bars[i]["label"].toString()));
        lists += bars.isEmpty() ? 0 : 1;
    }
    QCOMPARE(lists, 5);
    const DemoFacts facts(data, now.date());
    // The message names the period and then the points, separated by commas, and the script
    // answers it with the comparison whose text is read below.
    const QString answer = streamed(FakeAiService::demoScriptFor(
            data, now, {{"message", "Неделя; " + facts.pointNames().join(", ")}}));
    // Matches lines such as "- «name»: **sum**". The multiline option lets ^ match at each line,
    // and the lazy second group stops at the first closing asterisks, so later bold text on the
    // line is left out.
    const QRegularExpression line(QStringLiteral("^- «(.+)»: \\*\\*(.+?)\\*\\*"),
                                  QRegularExpression::MultilineOption);
    qint64 previous = std::numeric_limits<qint64>::max();
    int points = 0;
    for (auto it = line.globalMatch(answer); it.hasNext(); ++points) {
        const qint64 revenue = kopecksOf(it.next().captured(2));
        // Zero is allowed, as a point may have taken nothing, but an unreadable sum gives -1 and
        // fails.
        QVERIFY2(revenue >= 0 && revenue <= previous, qPrintable(answer));
        previous = revenue;
    }
    QCOMPARE(points, facts.pointNames().size());
}

void TestDemoFigures::leastSoldAreTheLeastSold_data()
{
    addTenants();
}

// "Меньше всего продали" of each week names two dishes of that week, the smaller count first,
// neither the dish that took the most nor one sold more than a dish left unnamed.
void TestDemoFigures::leastSoldAreTheLeastSold()
{
    QFETCH(QString, domain);
    const QDateTime now = m_made;
    const FakeOwnerData& data = m_data[domain];
    const DemoFacts facts(data, now.date());
    const QJsonArray messages = FakeAiService::demoTranscripts(data, now).value("conv-demo-long");
    const QRegularExpression named(QStringLiteral("\\*\\*(.+?)\\*\\* \\((\\d+) шт\\.\\)"));
    int weeks = 0;
    for (const QJsonValue& message : messages) {
        const QString run = message["runId"].toString();
        if (!run.endsWith("-worst"))
            continue;
        // The third part of the run's id counts the weeks upwards, while the ranges count back
        // from today: 13 gives week 0 and the range {6, 0}, 12 gives week 1 and {13, 7}. The
        // ranges adjoin without sharing a day.
        const int week = 13 - run.section('-', 2, 2).toInt();
        const QList<DemoDishSales> dishes = facts.topDishes({7 * week + 6, 7 * week});
        QList<DemoDishSales> least;
        for (auto it = named.globalMatch(message["content"].toString()); it.hasNext();) {
            const QRegularExpressionMatch found = it.next();
            // The name must be a dish of that very week, and the count in the text must equal what
            // the week's data says.
            const auto dish = std::find_if(dishes.begin(), dishes.end(), [&](const auto& d) {
                return d.name == found.captured(1);
            });
            QVERIFY2(dish != dishes.end(), qPrintable(found.captured(1)));
            QCOMPARE(found.captured(2).toDouble(), dish->quantity);
            least.append(*dish);
        }
        const QString text = message["content"].toString();
        // Has to come before the two are read by index, since a text with fewer names would leave
        // nothing there.
        QCOMPARE(least.size(), 2);
        QVERIFY2(least[0].quantity <= least[1].quantity, qPrintable(text));
        QVERIFY2(least[0].name != dishes.first().name && least[1].name != dishes.first().name,
                 qPrintable(text + " names the best-earning " + dishes.first().name));
        // The best earner heads the list and is left out, because it must not be named even if it
        // sold the fewest pieces. As least[1] is the larger of the two counts, comparing with it
        // covers both.
        for (const DemoDishSales& other : dishes.mid(1)) {
            if (other.name != least[0].name && other.name != least[1].name)
                QVERIFY2(other.quantity >= least[1].quantity, qPrintable(text + " " + other.name));
        }
        ++weeks;
    }
    QCOMPARE(weeks, 13);
}

void TestDemoFigures::weeklyTableLeadsWithItsWidestSums_data()
{
    addTenants();
}

// The table of the quarter's weeks takes its column widths from its first rows: the best week
// leads, so no later sum is wider than the first.
void TestDemoFigures::weeklyTableLeadsWithItsWidestSums()
{
    QFETCH(QString, domain);
    const QJsonArray messages =
            FakeAiService::demoTranscripts(m_data[domain], m_made).value("conv-demo-long");
    QString table;
    for (const QJsonValue& message : messages) {
        if (message["runId"].toString() == "run-long-table")
            table = message["content"].toString();
    }
    // Empty lines are dropped first, then the table's header and the line under it, which leaves
    // one row for each of the 13 weeks.
    const QStringList rows = table.split('\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(rows.size(), 13);
    qint64 previous = std::numeric_limits<qint64>::max();
    // A row begins with a bar, so part 0 is empty, part 1 is the first column and part 2 the sum.
    const qsizetype widest = rows.first().section('|', 2, 2).trimmed().size();
    for (const QString& row : rows) {
        const QString sum = row.section('|', 2, 2).trimmed();
        const qint64 revenue = kopecksOf(sum);
        QVERIFY2(revenue >= 0 && revenue <= previous, qPrintable(row));
        QVERIFY2(sum.size() <= widest, qPrintable(row));
        previous = revenue;
    }
}

// Neither tenant names a person of the other (guests, staff, owner), and their write-offs are
// their own: no line of one is the other's at the same place.
void TestDemoFigures::tenantsHavePeopleAndWriteOffsOfTheirOwn()
{
    const FakeOwnerData& demo = m_data["demo"];
    // Both keys have been there since initTestCase(), so this look-up inserts nothing that could
    // move the data the first reference points to.
    const FakeOwnerData& bistro = m_data["bistro"];
    const QSet<QString> shared = peopleOf(demo) & peopleOf(bistro);
    QVERIFY2(shared.isEmpty(), qPrintable(QStringList(shared.begin(), shared.end()).join(", ")));
    QSet<QString> guests;
    for (const QJsonValue& client : bistro.clients)
        guests.insert(personOf(client.toObject()));
    // A set drops repeated names, so equal sizes mean that no two guests of the bistro have the
    // same name.
    QCOMPARE(guests.size(), bistro.clients.size());
    // A write-off is represented by its first line alone, as name, quantity and amount; two lines
    // differ as soon as one of these does.
    const auto lineOf = [](const QJsonValue& writeOff) {
        const QJsonObject line = writeOff["warehouseWriteoffItems"][0].toObject();
        return QStringLiteral("%1 %2 %3")
                .arg(line["nomenclature"]["name"].toString())
                .arg(line["quantity"].toDouble())
                .arg(line["amount"].toDouble());
    };
    QVERIFY(!bistro.writeOffs.isEmpty());
    // Write-offs are compared place by place up to the end of the shorter list; the check before
    // it makes sure the bistro has some at all.
    for (qsizetype i = 0; i < std::min(demo.writeOffs.size(), bistro.writeOffs.size()); ++i)
        QVERIFY2(lineOf(demo.writeOffs[i]) != lineOf(bistro.writeOffs[i]),
                 qPrintable(lineOf(bistro.writeOffs[i])));
}

void TestDemoFigures::writeOffsSayWhatFitsTheirGoods_data()
{
    addTenants();
}

// A write-off's reason fits its goods (an expiry only of goods that perish, breakage only of
// ware counted in pieces, a tasting only of food), its amount is its goods at their price,
// the assistant's expiry plan names only goods that perish, and the write-off it records is
// the owner's, who confirmed it.
void TestDemoFigures::writeOffsSayWhatFitsTheirGoods()
{
    QFETCH(QString, domain);
    const QDateTime now = m_made;
    // A copy, because a write-off is recorded in it at the end and the other tests read the same
    // m_data.
    FakeOwnerData data = m_data[domain];
    QHash<QString, double> priceOf;
    for (const QJsonValue& row : data.remainings) {
        const QString name = row["nomenclature"]["name"].toString();
        // Numbered batches are left out, so the price is that of the unnumbered one. A write-off
        // line that named a numbered batch would therefore find no price and fail below.
        if (goodOf(name) == name)
            priceOf.insert(name, row["price"].toDouble());
    }
    QSet<QString> reasons;
    for (const QJsonValue& writeOff : data.writeOffs) {
        const QString reason = writeOff["warehouseWriteoffReason"]["name"].toString();
        reasons.insert(reason);
        double amount = 0;
        for (const QJsonValue& line : writeOff["warehouseWriteoffItems"].toArray()) {
            const QString good = line["nomenclature"]["name"].toString();
            const bool pieces = line["nomenclature"]["measurementUnit"]["short_name"] == "шт";
            const QString said = reason + " of " + good;
            // Each of these reads as "if this is the reason, then the goods must fit it"; a line
            // with another reason passes.
            QVERIFY2(reason != "Истёк срок годности" || FakeOwnerData::perishes(good),
                     qPrintable(said));
            QVERIFY2(reason != "Бой посуды" || pieces, qPrintable(said));
            QVERIFY2(reason != "Дегустация" || !pieces, qPrintable(said));
            QVERIFY(priceOf.contains(good));
            // Each line is rounded to a whole amount by itself: 1.5 at a price of 89 is 133.5 and
            // becomes 134. The write-off's total must be the sum of these rounded amounts.
            QCOMPARE(line["amount"].toDouble(),
                     std::round(line["quantity"].toDouble() * priceOf.value(good)));
            amount += line["amount"].toDouble();
        }
        QCOMPARE(writeOff["amount"].toDouble(), amount);
    }
    // The checks above pass for reasons that never occur, so the data must hold an expiry and at
    // least three different reasons.
    QVERIFY(reasons.contains("Истёк срок годности") && reasons.size() >= 3);
    QJsonArray operations;
    for (const FakeAiEvent& event :
         FakeAiService::demoScriptFor(data, now, {{"message", "Спиши просроченное на складе"}})) {
        if (event.type == "plan")
            operations = event.data["plan"]["operations"].toArray();
    }
    QVERIFY(!operations.isEmpty());
    const DemoFacts facts(data, now.date());
    const QList<DemoGood> goods = facts.goods(facts.firstWarehouse()["id"].toInt());
    for (const QJsonValue& operation : operations) {
        const QString label = operation["label"].toString();
        // The dash after the name makes the match exact at its end: "Молоко 3,2%" is not found in
        // a label that goes on with ", партия 2 — ".
        const auto named = std::find_if(goods.begin(), goods.end(), [&label](const DemoGood& g) {
            return label.contains(g.name + QStringLiteral(" — "));
        });
        QVERIFY2(named != goods.end(), qPrintable(label));
        QVERIFY2(FakeOwnerData::perishes(named->name), qPrintable(label));
    }
    const QJsonObject recorded =
            data.writeOff(facts.firstWarehouse()["id"].toInt(), {{goods.first().remainingId, 1}},
                          "Истёк срок годности", "По плану ассистента", now);
    // An owner must exist, or the comparison on the next line could hold between two empty
    // objects.
    QVERIFY(!data.owner.isEmpty());
    QCOMPARE(recorded["createdBy"].toObject(), data.owner);
    QVERIFY(!peopleOf(m_data[domain == "demo" ? "bistro" : "demo"]).contains(personOf(data.owner)));
}

void TestDemoFigures::todayKeepsTheBusinessHours_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QTime>("clock");
    // One time lies before the opening at 08:30 and one in the working day, so each tenant is seen
    // both with an empty day and with a started one.
    for (const QString& domain : kTenants) {
        for (const QTime& clock : {QTime(2, 30), QTime(12, 0)})
            QTest::addRow("%s at %s", qPrintable(domain), qPrintable(clock.toString("hh:mm")))
                    << domain << clock;
    }
}

// The demo's day as it comes keeps the business's hours: today holds the shifts opened and the
// orders done by the clock, each at the time a later start of the day has it too, and nothing
// at night.
void TestDemoFigures::todayKeepsTheBusinessHours()
{
    QFETCH(QString, domain);
    QFETCH(QTime, clock);
    // A fixed date keeps the data independent of the day on which the tests run.
    const QDate today(2026, 12, 17);
    const auto make = [&domain, &today](const QTime& at) {
        return domain == "demo" ? FakeOwnerData::demo({today, at}, FakeToday::AsItComes)
                                : FakeOwnerData::bistro({today, at}, FakeToday::AsItComes);
    };
    const FakeOwnerData data = make(clock);
    // The day's orders as the last start of the day has them, made once for every row.
    static QHash<QString, QHash<QString, QJsonObject>> laterOf;
    if (!laterOf.contains(domain)) {
        for (const QJsonValue& order : make(QTime(23, 59)).orders)
            laterOf[domain].insert(order["uuid"].toString(), order.toObject());
    }
    const QHash<QString, QJsonObject>& later = laterOf[domain];
    const QString todayText = today.toString(Qt::ISODate);
    // Times are compared as text, which gives the right order because date and time run from the
    // largest unit to the smallest with leading zeros.
    const QString opens = todayText + " 08:30:00";
    const QString nowText = FakeOwnerData::timeText({today, clock});
    int orders = 0;
    for (const QJsonValue& order : data.orders) {
        const QString created = order["created_at"].toString();
        if (!created.startsWith(todayText))
            continue;
        ++orders;
        // An order has to come after the opening, whereas a shift may begin exactly at it, hence
        // the different comparisons here and for the shifts.
        QVERIFY2(created > opens && created <= nowText, qPrintable(created));
        // Orders are matched by uuid, so a later start of the day has to keep both the id and the
        // time. An order missing there gives an empty text and fails.
        QCOMPARE(created, later.value(order["uuid"].toString())["created_at"].toString());
    }
    int shifts = 0;
    for (const QJsonValue& shift : data.shifts) {
        const QString opened = shift["created_at"].toString();
        if (!opened.startsWith(todayText))
            continue;
        ++shifts;
        QVERIFY2(opened >= opens && opened <= nowText, qPrintable(opened));
    }
    for (const QJsonValue& writeOff : data.writeOffs)
        QVERIFY(writeOff["created_at"].toString() <= nowText);
    // At 02:30 both sides are false, so any order fails; at 12:00 both are true, so at least one
    // is needed. The shifts follow the same pattern with the opening time as their limit.
    QCOMPARE(orders > 0, clock >= QTime(12, 0));
    QCOMPARE(shifts > 0, clock >= QTime(8, 30));
}

void TestDemoFigures::tablesTakenAreThoseEatenIn_data()
{
    addTenants();
}

// "Занято столов" counts the tables of the open orders eaten in: a pickup or a delivery takes
// none, in every shift (the home tab's count, their sum, in reportsSayWhatTheHomeTabSays).
void TestDemoFigures::tablesTakenAreThoseEatenIn()
{
    QFETCH(QString, domain);
    const FakeOwnerData& data = m_data[domain];
    QHash<QString, int> eatenIn;
    int takeaway = 0;
    for (const QJsonValue& order : data.orders) {
        if (order["status"].toString() != "new" || !order["deleted_at"].isNull())
            continue;
        const bool atTable = order["source_type"].toString() == "self";
        // Open orders are counted under the shift they belong to; one that is taken away or
        // delivered adds nothing there and is counted apart.
        eatenIn[order["shift_uuid"].toString()] += atTable ? 1 : 0;
        takeaway += atTable ? 0 : 1;
    }
    // Without such an order the test could not tell a count of tables from a count of all open
    // orders.
    QVERIFY2(takeaway > 0, "no open order taken away or delivered to count");
    // Goes through all shifts: one without an open order eaten in has no entry, reads as 0 and
    // must show no table taken.
    for (const QJsonValue& shift : data.shifts)
        QCOMPARE(shift["tablesCount"]["occupied"].toInt(), eatenIn.value(shift["uuid"].toString()));
}

void TestDemoFigures::goodsKeepTheirPriceAcrossBatches_data()
{
    addTenants();
}

// One good's unit price stays near its first batch's in every batch and warehouse, and every
// live category a warehouse lists holds goods of it there.
void TestDemoFigures::goodsKeepTheirPriceAcrossBatches()
{
    QFETCH(QString, domain);
    const FakeOwnerData& data = m_data[domain];
    QHash<QString, std::pair<double, double>> range;
    QSet<std::pair<int, int>> held;
    for (const QJsonValue& row : data.remainings) {
        const QString good = goodOf(row["nomenclature"]["name"].toString());
        const double price = row["price"].toDouble();
        // The first price seen starts both ends of the range. The insertion comes before the
        // reference below is taken, as inserting could move the entry it points to.
        if (!range.contains(good))
            range.insert(good, {price, price});
        auto& [low, high] = range[good];
        low = std::min(low, price);
        high = std::max(high, price);
        // Remembers which category is held in which warehouse; the pair matters, as goods of a
        // category in one warehouse do not fill it in another.
        held.insert({row["warehouse_id"].toInt(), row["nomenclature"]["category_id"].toInt()});
    }
    QVERIFY(range.size() >= 8);
    // The dearest batch may cost at most a quarter more than the cheapest: from a low of 80 the
    // high may reach 100.
    for (auto it = range.cbegin(); it != range.cend(); ++it)
        QVERIFY2(it.value().second <= it.value().first * 1.25,
                 qPrintable(QStringLiteral("%1: %2–%3")
                                    .arg(it.key())
                                    .arg(it.value().first)
                                    .arg(it.value().second)));
    for (const QJsonValue& warehouse : data.warehouses) {
        for (const QJsonValue& category : data.categories) {
            // A deleted category may be empty; each of the others needs goods in every warehouse.
            if (!category["deleted_at"].isNull())
                continue;
            QVERIFY2(held.contains({warehouse["id"].toInt(), category["id"].toInt()}),
                     qPrintable(warehouse["name"].toString() + ": " + category["name"].toString()));
        }
    }
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    // Declared after the application, so it is destroyed before it, together with the fixture's
    // objects.
    TestDemoFigures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_demofigures.moc"
