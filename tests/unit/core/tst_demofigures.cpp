#include "appcorefixture.h"
#include "demofacts.h"
#include "demoreports.h"
#include "entities/business.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QJsonArray>

using namespace AppCoreTest;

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

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestDemoFigures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_demofigures.moc"
