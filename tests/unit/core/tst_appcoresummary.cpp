/*
 * Checks the owner core's dashboard against a fake server, with expected figures summed
 * independently from the same raw orders the fake serves. The helpers build those sums and bring
 * the core's output into comparable form. The tests then drive the core through its slots or its
 * summary update, wait for the network work to settle, and compare the environment's entities,
 * request paths and filter chips. One core is shared by the whole run, so tests depend on the
 * reset before each of them and on faults being cleared after it.
 */
#include "appcorefixture.h"
#include "core/filtersmodel.h"
#include "entities/business.h"
#include "entities/point.h"
#include "models/filters/paymentstatusfiltermodel.h"
#include "models/filters/sourcetypefiltermodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QJsonArray>

#include <functional>

using namespace AppCoreTest;

namespace {

// A missing or null deleted_at reads as an empty string, so such a row counts as live; a non-empty
// string marks it deleted.
bool isLive(const QJsonValue& row)
{
    return row.toObject().value("deleted_at").toString().isEmpty();
}

// The dashboard's figures worked out from the orders the fake serves: revenue is what was
// paid in cash and cashless (returns paid back count against it), bonus payments are the
// bonuses spent, open orders have no payments yet.
struct Figures
{
    qint64 revenue = 0;
    qint64 discount = 0;
    qint64 bonusesCredited = 0;
    qint64 bonusesSpent = 0;
    int receipts = 0;
    int openOrders = 0;
    QMap<QString, qint64> byPaymentType;

    // Walks the orders once and keeps the live ones of the given points. An order without a point
    // id reads as id 0, so it drops out unless 0 is in the set.
    static Figures of(const FakeOwnerData& data, const QSet<int>& pointIds)
    {
        Figures f;
        for (const QJsonValue& value : data.orders) {
            const QJsonObject order = value.toObject();
            if (!isLive(order) || !pointIds.contains(order["point"]["id"].toInt()))
                continue;
            // Counted before the status check, so open orders are receipts too: three live orders
            // with one "new" give receipts 3 and openOrders 1, and the open one adds no money.
            ++f.receipts;
            if (order["status"].toString() == "new") {
                ++f.openOrders;
                continue;
            }
            for (const QJsonValue& receipt : order["receipts"].toArray())
                f.addReceipt(receipt.toObject());
        }
        return f;
    }

    // Payments of every receipt type are added with the sign they are served with. A sale of 500
    // and a return carrying -200 leave revenue at 300; nothing here flips the sign by type.
    void addReceipt(const QJsonObject& receipt)
    {
        for (const QJsonValue& payment : receipt["receiptPayments"].toArray()) {
            if (!isLive(payment))
                continue;
            const qint64 amount = payment["amount"].toInteger();
            // Bonus payments go into this map as well, so its values add up to revenue plus
            // bonusesSpent, not to revenue alone.
            byPaymentType[payment["paymentType"]["uuid"].toString()] += amount;
            if (payment["paymentType"]["type"].toString() == "bonus")
                bonusesSpent += amount;
            else
                revenue += amount;
        }
        // This check comes after the payment loop on purpose: a return must still move revenue,
        // but its items add neither discount nor credited bonuses.
        if (receipt["type"].toString() != "sale")
            return;
        for (const QJsonValue& item : receipt["receiptItems"].toArray()) {
            if (!isLive(item))
                continue;
            discount += item["discount_amount"].toInteger();
            bonusesCredited += item["replenishment_bonus"].toInteger();
        }
    }
};

// Turns the list into a map so that the order of entries doesn't matter, and adds up entries
// sharing a uuid. An entry with amount 0 still makes a key, and the result then differs from a map
// without that key.
QMap<QString, qint64> amountsByUuid(const QJsonArray& paymentTypes)
{
    QMap<QString, qint64> amounts;
    for (const QJsonValue& entry : paymentTypes)
        amounts[entry["uuid"].toString()] += entry["amount"].toInteger();
    return amounts;
}

// Point ids are collected here because orders name their point by id, while selection in the core
// goes by uuid.
QSet<int> activePointIds(const FakeOwnerData& data)
{
    QSet<int> ids;
    for (const QJsonValue& point : data.points) {
        if (point["is_active"].toBool())
            ids.insert(point["id"].toInt());
    }
    return ids;
}

// A failed QCOMPARE returns from this helper only; the test is marked failed, but the caller
// carries on with its next statement.
void compareFigures(const SalesFigures& shown, const Figures& expected)
{
    QCOMPARE(shown.revenue, expected.revenue);
    QCOMPARE(shown.receipts, expected.receipts);
    // Needs at least one receipt, or this divides by zero. The division drops the fraction and
    // open orders count in the divisor: 1000 over three orders, one of them open, gives 333.
    QCOMPARE(shown.avgReceipt, int(expected.revenue / expected.receipts));
    QCOMPARE(shown.openOrders, expected.openOrders);
    QCOMPARE(shown.discountSum, expected.discount);
    QCOMPARE(shown.replenishmentPointsSum, expected.bonusesCredited);
    QCOMPARE(shown.expensePointsSum, expected.bonusesSpent);
    QCOMPARE(amountsByUuid(shown.paymentTypes), expected.byPaymentType);
}

// Sorted so that lists compare whatever order the chips were added in. Duplicates are kept, so a
// chip added twice shows up as a difference.
QStringList chipTypes(const FiltersModel* chips)
{
    QStringList types;
    for (int row = 0; row < chips->rowCount(); ++row)
        types.append(chips->index(row).data(FiltersModel::TypeRole).toString());
    types.sort();
    return types;
}

} // namespace

// The summary figures, the summary refresh's numbered runs and what each selection starts.
class TestAppCoreSummary : public AppCoreFixture
{
    Q_OBJECT

private slots:
    // One signed-in core for the whole run; each test starts from the whole business.
    void initTestCase() { startSignedInCore(); }
    // Runs before each data row too, not just before each test function. The reset comes first so
    // that requests it causes are not counted as the test's own.
    void init()
    {
        resetToWholeBusiness();
        clearRequestsWhenSettled();
    }
    // Qt Test calls this after a failed test as well, so a held path can't stall the next one.
    void cleanup() { m_fake.clearFaults(); }
    void cleanupTestCase() { destroyCore(); }

    void dashboardFiguresMatchTheOrders();
    void olderSummaryAnswersAreDropped();
    void selectionSlotRequests_data();
    void selectionSlotRequests();
};

void TestAppCoreSummary::dashboardFiguresMatchTheOrders()
{
    const FakeOwnerData& data = m_fake.data();
    // Worked out before anything is selected and used twice, since selecting a point must leave
    // the business figures as they were.
    const Figures business = Figures::of(data, activePointIds(data));
    // The fixture has what makes the sums differ: bonus payments, open orders, returns.
    QVERIFY(business.bonusesSpent > 0);
    QVERIFY(business.openOrders > 0);
    QVERIFY(business.byPaymentType.size() == 3);
    compareFigures(*m_env->business, business);
    // The closed-down point's orders count for nothing.
    QVERIFY(Figures::of(data, {3}).receipts > 0);

    const Point* first = m_env->pointModel->firstPoint();
    const int firstId = first->id;
    selectPoint(first->uuid);
    QVERIFY(settlePool());
    compareFigures(*m_env->point, Figures::of(data, {firstId}));
    // The business still shows every active point.
    compareFigures(*m_env->business, business);
}

// Two runs overlap: the older asks for today and is answered last, the newer asks for the wide
// range and is answered first. The wide results must survive.
void TestAppCoreSummary::olderSummaryAnswersAreDropped()
{
    m_core->updatePageService.updateSummaryPage();
    settleSummary();
    // These are copies by value, so later updates of the environment can't change the baseline.
    const qint64 wideRevenue = m_env->business->revenue;
    const QJsonArray wideHours = m_env->revenueByHours;
    const QJsonArray wideDishes = m_env->topDishes;
    const QJsonArray wideStaff = m_env->revenueByWaiters;
    const QDateTime wideStart = m_env->periodStart;
    const QDateTime wideEnd = m_env->periodEnd;
    // Read once, so both narrow runs use the same day even if midnight passes in between.
    const QDate today = QDate::currentDate();

    // The first run asks for today only, and its answers are held back until the second has
    // been answered.
    for (const char* path : {"/orders", "/points", "/analytics/sells"})
        m_fake.setFault("GET", kNolva + path, FakeFault::held());
    // The wide run above asked for the same paths. Without clearing them, the wait below would
    // pass at once, before the narrow run's requests had arrived.
    m_fake.clearRequests();
    m_env->periodStart = QDateTime(today, QTime(0, 0));
    m_env->periodEnd = QDateTime(today, QTime(23, 59, 59, 999));
    m_core->updatePageService.updateSummaryPage();
    QTRY_VERIFY_WITH_TIMEOUT(pathsSeen().contains("/orders") && pathsSeen().contains("/points")
                                     && pathsSeen().contains("/analytics/sells"),
                             kHangMs);
    // Must wait until all three requests have reached the fake and are held. Lifted earlier, the
    // fault could miss one of them, and the older run would be answered in the normal order.
    m_fake.clearFaults();

    // The second asks for the whole range again and is answered at once.
    m_env->periodStart = wideStart;
    m_env->periodEnd = wideEnd;
    m_core->updatePageService.updateSummaryPage();
    // Waits on the loading flags because the first run's answers are still held. They must clear
    // on the second run's answers alone.
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary && !m_env->isLoadingRevenueByStaff
                                     && !m_env->isLoadingTopDishes,
                             kHangMs);
    QCOMPARE(m_env->business->revenue, wideRevenue);

    // Now the first run's answers land, and change nothing.
    m_fake.releaseHeld();
    // Gives the late answers time to be processed; otherwise the comparisons below could pass
    // simply because nothing had arrived yet.
    QVERIFY(settlePool());
    QCOMPARE(m_env->business->revenue, wideRevenue);
    QCOMPARE(m_env->revenueByHours, wideHours);
    QCOMPARE(m_env->topDishes, wideDishes);
    QCOMPARE(m_env->revenueByWaiters, wideStaff);
    // A dropped answer must not leave the page looking busy either.
    QVERIFY(!m_env->isLoadingSummary);
    QVERIFY(!m_env->isLoadingRevenueByStaff);
    QVERIFY(!m_env->isLoadingTopDishes);

    // Had they been applied, the figures would be today's.
    m_env->periodStart = QDateTime(today, QTime(0, 0));
    // A control for the checks above: if today and the wide range gave equal figures, applying the
    // stale answers would have gone unnoticed.
    m_env->periodEnd = QDateTime(today, QTime(23, 59, 59, 999));
    m_core->updatePageService.updateSummaryPage();
    settleSummary();
    QVERIFY(m_env->business->revenue != wideRevenue);
    QVERIFY(m_env->revenueByHours != wideHours);
}

// Each row names a slot, the distinct paths it may request and the chips left of the five set
// beforehand. Both lists must be written in sorted order, since the test sorts what it sees before
// comparing.
void TestAppCoreSummary::selectionSlotRequests_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QStringList>("requested");
    QTest::addColumn<QStringList>("chipsLeft");

    const QStringList summaryAndOrders{"/analytics/sells", "/orders", "/points", "/shifts"};
    const QStringList everyChip{"orderSourceType", "paymentStatus", "period", "point", "shift"};
    QTest::newRow("points") << "selectedPoints" << summaryAndOrders << everyChip;
    QTest::newRow("business") << "selectedBusiness" << summaryAndOrders
                              << QStringList{"orderSourceType", "paymentStatus", "period", "shift"};
    // With shifts the top dishes come from the orders: no sales request.
    QTest::newRow("shifts") << "selectedShifts" << QStringList{"/orders", "/points", "/shifts"}
                            << QStringList{"orderSourceType", "paymentStatus", "point"};
    // As in the shifts row, both the shift and the period chip go.
    QTest::newRow("period") << "selectedPeriod" << summaryAndOrders
                            << QStringList{"orderSourceType", "paymentStatus", "point"};
    QTest::newRow("comparison") << "selectedComparisonPeriod" << QStringList{"/orders", "/shifts"}
                                << everyChip;
    // An empty list means the slot must send no request at all, not that requests go unchecked.
    QTest::newRow("comparison off") << "disableComparisonPeriod" << QStringList() << everyChip;
    QTest::newRow("payment statuses") << "selectedOrderStatuses" << QStringList() << everyChip;
    QTest::newRow("payment statuses reset")
            << "resetOrderStatuses" << QStringList()
            << QStringList{"orderSourceType", "period", "point", "shift"};
    QTest::newRow("order types") << "selectedOrderSourceTypes" << QStringList() << everyChip;
    QTest::newRow("order types reset") << "resetOrderSourceTypes" << QStringList()
                                       << QStringList{"paymentStatus", "period", "point", "shift"};
}

void TestAppCoreSummary::selectionSlotRequests()
{
    QFETCH(QString, slot);
    QFETCH(QStringList, requested);
    QFETCH(QStringList, chipsLeft);

    // The first row of each model serves as the sample, so all four models need at least one
    // entry.
    const QString pointUuid = m_env->pointModel->firstPoint()->uuid;
    const QString shiftUuid = m_env->shiftModel->index(0).data(ShiftModel::UuidRole).toString();
    const QString statusKey = m_env->paymentStatusFilterModel->index(0)
                                      .data(FixedFilterListModel::KeyRole)
                                      .toString();
    const QString sourceKey =
            m_env->sourceTypeFilterModel->index(0).data(FixedFilterListModel::KeyRole).toString();
    FiltersModel* chips = m_core->selectedFiltersModel();
    for (const char* type : {"point", "shift", "period", "paymentStatus", "orderSourceType"}) {
        chips->appendSelectedFilter(QJsonObject{
                {"type", type}, {"title", QString::fromLatin1(type)}, {"data", QJsonObject()}});
    }
    // Since duplicates are kept, five also shows that no chip was left over from an earlier row.
    QCOMPARE(chipTypes(chips).size(), 5);
    // Selections are put straight into the models, as the slot under test is expected to pick them
    // up from there.
    m_env->pointModel->setPointSelected(pointUuid, true);
    m_env->shiftModel->setShiftSelected(shiftUuid, true);
    m_env->paymentStatusFilterModel->setIsSelectedByKeys({statusKey});
    m_env->sourceTypeFilterModel->setIsSelectedByKeys({sourceKey});
    const QDate today = QDate::currentDate();
    // Comes after all the preparation, so that only what follows from the slot call is recorded.
    m_fake.clearRequests();

    const QHash<QString, std::function<void()>> actions{
            {"selectedPoints",
             [this] {
                 m_core->selectedPoints();
             }},
            {"selectedBusiness",
             [this] {
                 m_core->selectedBusiness();
             }},
            {"selectedShifts",
             [this] {
                 m_core->selectedShifts();
             }},
            {"selectedPeriod",
             [this, today] {
                 // Seven days counting both ends: if today is the 14th, the range runs from the
                 // 8th at 00:00 to the last millisecond of the 14th.
                 m_core->selectedPeriod(QDateTime(today.addDays(-6), QTime(0, 0)),
                                        QDateTime(today, QTime(23, 59, 59, 999)), "Неделя");
             }},
            {"selectedComparisonPeriod",
             [this] {
                 m_core->selectedComparisonPeriod("Неделя");
             }},
            {"disableComparisonPeriod",
             [this] {
                 m_core->disableComparisonPeriod();
             }},
            {"selectedOrderStatuses",
             [this] {
                 m_core->selectedOrderStatuses();
             }},
            {"resetOrderStatuses",
             [this] {
                 m_core->resetOrderStatuses();
             }},
            {"selectedOrderSourceTypes",
             [this] {
                 m_core->selectedOrderSourceTypes();
             }},
            {"resetOrderSourceTypes",
             [this] {
                 m_core->resetOrderSourceTypes();
             }},
    };
    // For an unknown name, value() would return an empty function, and calling that throws; this
    // turns a mistyped row into a plain failure.
    QVERIFY(actions.contains(slot));
    actions.value(slot)();
    QVERIFY(settlePool());
    settleSummary();

    QStringList paths = pathsSeen();
    // Compares which paths were hit, not how often; the sales count below takes a fresh list with
    // the repeats still in it.
    paths.removeDuplicates();
    paths.sort();
    QCOMPARE(paths, requested);
    // One summary run and one first orders page, not one per changed field.
    QVERIFY(pathsSeen().count("/analytics/sells") <= 1);
    QCOMPARE(chipTypes(chips), chipsLeft);

    // Rows without a branch here, such as the comparison and reset ones, are judged by their paths
    // and chips alone.
    if (slot == "selectedPoints") {
        QCOMPARE(m_env->selectEntity, QStringLiteral("point"));
        QCOMPARE(m_env->selectedPointUuids, QList<QString>{pointUuid});
    } else if (slot == "selectedBusiness") {
        QCOMPARE(m_env->selectEntity, QStringLiteral("business"));
        QVERIFY(m_env->selectedPointUuids.isEmpty());
        // The model's own selection must be cleared along with the environment's list.
        QVERIFY(m_env->pointModel->getSelectedPointUuids().isEmpty());
    } else if (slot == "selectedShifts") {
        // Shifts and period replace each other: choosing shifts turns the period filter off, and
        // choosing a period empties the shift selection.
        QVERIFY(!m_env->isUsePeriodFilter);
        QCOMPARE(m_env->selectedShiftUuids, QList<QString>{shiftUuid});
    } else if (slot == "selectedPeriod") {
        QVERIFY(m_env->isUsePeriodFilter);
        QVERIFY(m_env->shiftModel->getSelectedShiftUuids().isEmpty());
        QCOMPARE(m_env->selectedPeriodName, QStringLiteral("Неделя"));
    } else if (slot == "selectedOrderStatuses") {
        QCOMPARE(m_env->selectedPaymentStatusKeys, QList<QString>{statusKey});
    } else if (slot == "selectedOrderSourceTypes") {
        QCOMPARE(m_env->selectedSourceTypeKeys, QList<QString>{sourceKey});
    }
}

// The environment is prepared before the application object exists, so its settings are in place
// when Qt starts. qExec returns the number of failures, which makes the exit code non-zero when a
// test fails.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAppCoreSummary test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcoresummary.moc"
