#include "appcorefixture.h"
#include "demofacts.h"
#include "demoreports.h"
#include "entities/business.h"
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
    static const QRegularExpression money(
            QStringLiteral("^(-?)(\\d{1,3}(?:\u00a0\\d{3})*),(\\d{2})\u00a0₽$"));
    const QRegularExpressionMatch found = money.match(text);
    if (!found.hasMatch())
        return -1;
    QString whole = found.captured(2);
    whole.remove(QChar(0x00A0));
    const qint64 value = whole.toLongLong() * 100 + found.captured(3).toLongLong();
    return found.captured(1).isEmpty() ? value : -value;
}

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
    for (const QJsonValue& item : block["items"].toArray())
        texts.append(item.isString() ? item.toString() : item["text"].toString());
    return texts;
}

// What `text` quotes right after `before`, quotes included ("«Бистро „Пристань“»").
QString quoted(const QString& text, const QString& before)
{
    const QRegularExpression pattern(QRegularExpression::escape(before)
                                     + QStringLiteral("(«[^«»]*»)"));
    return pattern.match(text).captured(1);
}

// A name as a text quotes it.
QString inQuotes(const QString& name)
{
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
    void initTestCase() { startFake(); }
    void cleanup() { destroyCore(); }

    void reportsSayWhatTheHomeTabSays_data();
    void reportsSayWhatTheHomeTabSays();
    void reportWordsFollowTheirFigures_data();
    void reportWordsFollowTheirFigures();

private:
    static void checkDishes(const QJsonObject& report);
    static void checkPoints(const QJsonObject& report);
    static void checkMonths(const QJsonObject& report);
    static void checkStock(const QJsonObject& report);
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
    const QDateTime now = QDateTime::currentDateTime();
    createCore();
    m_fake.useDemoData(now);
    signIn(domain, "demo@example.net", "demo");
    const QJsonArray reports = DemoReports::of(DemoFacts(m_fake.dataOf(domain), now.date()), now);
    int compared = 0;
    bool foodCostSeen = false;
    for (const QJsonValue& value : reports) {
        const QJsonObject report = value.toObject();
        if (report["kind"].toString() == "stock")
            continue;
        const QDate first = QDate::fromString(report["periodStart"].toString(), Qt::ISODate);
        const QDate last = QDate::fromString(report["periodEnd"].toString(), Qt::ISODate);
        m_core->selectedPeriod(QDateTime(first, QTime(0, 0)),
                               QDateTime(last, QTime(23, 59, 59, 999)), "Задать свой");
        settleSummary();
        const Business& shown = *m_env->business;
        QVERIFY(shown.revenue > 0);
        const QString foodCost = QStringLiteral("%1,%2 %")
                                         .arg(shown.foodCost / 100)
                                         .arg(shown.foodCost % 100, 2, 10, QLatin1Char('0'));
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
        const QString revenue = kpi["items"].toArray().first()["value"].toString();
        QVERIFY(kopecksOf(revenue) > 0);
        QVERIFY2(report["summary"].toString().contains(revenue), qPrintable(revenue));
        checkDishes(report);
        checkPoints(report);
        if (kind == "yearly")
            checkMonths(report);
        if (QTest::currentTestFailed())
            return;
    }
}

// The dishes listed were sold, best by takings first; the words about the best of them name
// the first row, and the most pieces only where another row holds them.
void TestDemoFigures::checkDishes(const QJsonObject& report)
{
    const QJsonArray rows = blockOf(report, "table", "Топ блюд")["rows"].toArray();
    QVERIFY(!rows.isEmpty());
    qint64 previous = std::numeric_limits<qint64>::max();
    QJsonArray most;
    for (const QJsonValue& row : rows) {
        QVERIFY2(row[1].toDouble() > 0, qPrintable(row[0].toString()));
        QCOMPARE(row[1].toDouble(), std::round(row[1].toDouble()));
        const qint64 total = kopecksOf(row[2].toString());
        QVERIFY(total > 0 && total <= previous);
        previous = total;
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
    if (report["kind"].toString() == "yearly") {
        QCOMPARE(
                quoted(textsOf(blockOf(report, "list", "На следующий год")).join('\n'), "Держать "),
                inQuotes(first));
        return;
    }
    QVERIFY(best != notes.end());
    QCOMPARE(quoted(*best, "Больше всего выручки принесло блюдо "), inQuotes(first));
    QVERIFY2(best->contains(rows.first()[2].toString()), qPrintable(*best));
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
        QCOMPARE(kopecksOf(bar["text"].toString()), qRound64(bar["value"].toDouble() * 100));
        byName.insert(inQuotes(bar["label"].toString()), bar.toObject());
    }
    const Extremes points = extremesOf(bars);
    QVERIFY(!points.highest.isEmpty());
    const auto earns = [&byName](const QString& name) {
        return byName.value(name, {{"value", -1}})["value"].toDouble();
    };
    const double most = points.highest["value"].toDouble();
    const QString summary = report["summary"].toString();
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
    const QRegularExpression named(QStringLiteral("Лучший месяц — (\\w+) (\\d{4})\\."),
                                   QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch found = named.match(report["summary"].toString());
    QVERIFY2(found.hasMatch(), qPrintable(report["summary"].toString()));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QString label;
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
    const QRegularExpression left(QStringLiteral("^([\\d,]+) (\\S+)$"));
    double least = std::numeric_limits<double>::max();
    QString scarcest;
    int pieces = 0;
    for (const QJsonValue& block : report["blocks"].toArray()) {
        for (const QJsonValue& row : block["rows"].toArray()) {
            const QRegularExpressionMatch found = left.match(row[1].toString());
            QVERIFY2(found.hasMatch(), qPrintable(row[1].toString()));
            const double quantity = QLocale(QLocale::Russian).toDouble(found.captured(1));
            if (found.captured(2) == "шт") {
                QCOMPARE(quantity, std::round(quantity));
                ++pieces;
            }
            if (quantity < least) {
                least = quantity;
                scarcest = row[0].toString();
            }
        }
    }
    QVERIFY(pieces > 0);
    QCOMPARE(quoted(report["summary"].toString(), "Меньше всего осталось "), inQuotes(scarcest));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestDemoFigures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_demofigures.moc"
