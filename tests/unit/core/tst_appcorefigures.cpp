/*
 * Checks that the revenue figures the app shows for one selection match an amount recomputed from
 * the fake server's raw orders. A test selects a period, and perhaps a point and a shift, through
 * the core, waits for loading to end, then compares the environment's figures with paidIn() over a
 * Covered. That Covered has to mirror the selection made through the core, or the two sides
 * measure different things. A last test checks the comparison chart's columns against fixed
 * counts. The tests share one signed-in core, so init() resets the selection between them.
 */
#include "appcorefixture.h"
#include "entities/business.h"
#include "entities/point.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QLocale>

using namespace AppCoreTest;

namespace {

bool isLive(const QJsonValue& row)
{
    // A missing deleted_at and a JSON null both read as an empty string, so either means the row
    // is live.
    return row.toObject().value("deleted_at").toString().isEmpty();
}

QDateTime timeOf(const QJsonValue& row, const char* key)
{
    // The result is in local time, like the period bounds it is compared with. Text in another
    // format gives an invalid QDateTime.
    return QDateTime::fromString(row.toObject().value(QLatin1String(key)).toString(),
                                 "yyyy-MM-dd hh:mm:ss");
}

// Which of the fake's orders a selection covers: orders of the given points whose shift is
// one of the chosen ones or, with none chosen, was opened within the period.
struct Covered
{
    QSet<int> pointIds;
    QDateTime start, end;
    QSet<QString> shiftUuids;

    bool shiftCounts(const QString& uuid, const QDateTime& opened) const
    {
        // Chosen shifts override the period: one opened yesterday counts even when start and end
        // are both today.
        if (!shiftUuids.isEmpty())
            return shiftUuids.contains(uuid);
        // Both bounds are inclusive, which is why callers end a day at 23:59:59.999.
        return opened >= start && opened <= end;
    }
};

// What the orders were paid in cash and cashless, worked out from the fake's orders alone.
qint64 paidIn(const FakeOwnerData& data, const Covered& covered)
{
    // Orders are dated by their shift's opening, not by their own time: an order made at 01:00 in
    // a shift opened at 22:00 the day before belongs to the day before. Orders hold just the
    // shift's uuid, so the opening times are indexed first.
    QHash<QString, QDateTime> opened;
    for (const QJsonValue& shift : data.shifts)
        opened.insert(shift["uuid"].toString(), timeOf(shift, "created_at"));
    qint64 paid = 0;
    for (const QJsonValue& order : data.orders) {
        const QString shift = order["shift_uuid"].toString();
        if (!isLive(order) || !covered.pointIds.contains(order["point"]["id"].toInt())
            || !covered.shiftCounts(shift, opened.value(shift)))
            continue;
        // Deletion is checked on three levels: a live order may hold a deleted receipt, and a live
        // receipt a deleted payment.
        for (const QJsonValue& receipt : order["receipts"].toArray()) {
            if (!isLive(receipt))
                continue;
            for (const QJsonValue& payment : receipt["receiptPayments"].toArray()) {
                const QString type = payment["paymentType"]["type"].toString();
                if (isLive(payment) && (type == "cash" || type == "cashless"))
                    paid += payment["amount"].toInteger();
            }
        }
    }
    return paid;
}

qint64 sumOf(const QJsonArray& entries, const char* key)
{
    // An entry without the key adds 0, and an empty array sums to 0, which cannot match the
    // positive amounts the tests expect.
    qint64 sum = 0;
    for (const QJsonValue& entry : entries)
        sum += entry[QLatin1String(key)].toInteger();
    return sum;
}

// The payment types card adds up the cash and the cashless kinds.
qint64 takings(const QJsonArray& paymentTypes)
{
    qint64 sum = 0;
    for (const QJsonValue& entry : paymentTypes) {
        const QString type = entry["type"].toString();
        // These are the same two kinds paidIn() counts, so the two sums stay comparable; change
        // them together.
        if (type == "cash" || type == "cashless")
            sum += entry["amount"].toInteger();
    }
    return sum;
}

// This is the point set expected for the whole business: orders of inactive points are left out of
// the expected amount.
QSet<int> activePointIds(const FakeOwnerData& data)
{
    QSet<int> ids;
    for (const QJsonValue& point : data.points) {
        if (point["is_active"].toBool())
            ids.insert(point["id"].toInt());
    }
    return ids;
}

// The newest closed shift of a point.
QJsonObject newestClosedShiftOf(const FakeOwnerData& data, int pointId)
{
    QJsonObject newest;
    for (const QJsonValue& shift : data.shifts) {
        // An open shift has a null closed_at and is skipped.
        if (shift["point_id"].toInt() != pointId || shift["closed_at"].isNull())
            continue;
        // The strict comparison keeps the first of two shifts opened at the same second. With no
        // closed shift the result stays empty, which the caller has to check.
        if (newest.isEmpty() || timeOf(shift, "created_at") > timeOf(newest, "created_at"))
            newest = shift.toObject();
    }
    return newest;
}

} // namespace

// Every revenue the home page shows for one selection is the same paid amount: the tile and
// the payment types card from the shifts, the chart and the staff and guest cards from the
// orders.
class TestAppCoreFigures : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startSignedInCore(); }
    // Runs before each data row as well as each plain test, so a point or shift chosen by one row
    // does not narrow the next.
    void init()
    {
        resetToWholeBusiness();
        clearRequestsWhenSettled();
    }
    void cleanupTestCase() { destroyCore(); }

    void revenueAgreesEverywhere_data();
    void revenueAgreesEverywhere();
    void comparisonRevenueAgreesEverywhere();
    void comparisonColumnsFollowTheCurrent_data();
    void comparisonColumnsFollowTheCurrent();

private:
    // A failed check returns from this helper alone: the failure is recorded, but the calling test
    // carries on.
    void settleAll()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary && !m_env->isLoadingRevenueByStaff,
                                 kHangMs);
        QVERIFY(settlePool());
    }
};

void TestAppCoreFigures::revenueAgreesEverywhere_data()
{
    QTest::addColumn<int>("fromDaysAgo");
    QTest::addColumn<int>("toDaysAgo");
    QTest::addColumn<QString>("periodName");
    QTest::addColumn<bool>("firstPoint");
    QTest::addColumn<bool>("shift");

    // Both day counts are inclusive: 6 to 0 covers seven days and 30 to 0 covers 31.
    QTest::newRow("today") << 0 << 0 << "День" << false << false;
    QTest::newRow("yesterday") << 1 << 1 << "День" << false << false;
    QTest::newRow("week") << 6 << 0 << "Неделя" << false << false;
    QTest::newRow("month") << 30 << 0 << "Месяц" << false << false;
    QTest::newRow("week, one point") << 6 << 0 << "Неделя" << true << false;
    // A shift row needs firstPoint too, since the shift is looked up in the single point left in
    // pointIds.
    QTest::newRow("a shift of one point") << 0 << 0 << "День" << true << true;
}

void TestAppCoreFigures::revenueAgreesEverywhere()
{
    QFETCH(int, fromDaysAgo);
    QFETCH(int, toDaysAgo);
    QFETCH(QString, periodName);
    QFETCH(bool, firstPoint);
    QFETCH(bool, shift);

    const FakeOwnerData& data = m_fake.data();
    const QDate today = QDate::currentDate();
    Covered covered{activePointIds(data),
                    QDateTime(today.addDays(-fromDaysAgo), QTime(0, 0)),
                    QDateTime(today.addDays(-toDaysAgo), QTime(23, 59, 59, 999)),
                    {}};
    m_core->selectedPeriod(covered.start, covered.end, periodName);
    settleAll();
    // The narrowing goes from period to point to shift, and covered is updated at each step along
    // with the app's own selection.
    if (firstPoint) {
        const Point* point = m_env->pointModel->firstPoint();
        covered.pointIds = {point->id};
        selectPoint(point->uuid);
        settleAll();
    }
    if (shift) {
        const QJsonObject chosen = newestClosedShiftOf(data, *covered.pointIds.begin());
        QVERIFY(!chosen.isEmpty());
        covered.shiftUuids = {chosen["uuid"].toString()};
        // Marking the shift in the model comes first; selectedShifts() then applies the marks.
        m_env->shiftModel->setShiftSelected(chosen["uuid"].toString(), true);
        m_core->selectedShifts();
        settleAll();
    }

    const qint64 expected = paidIn(data, covered);
    // Without this, a selection with no orders would pass with zero everywhere.
    QVERIFY(expected > 0);
    // With a point chosen the totals are read from the point, otherwise from the business. The
    // cast gives both branches one type.
    const SalesFigures& shown =
            firstPoint ? static_cast<const SalesFigures&>(*m_env->point) : *m_env->business;
    QCOMPARE(shown.revenue, expected);
    QCOMPARE(takings(shown.paymentTypes), expected);
    QCOMPARE(sumOf(m_env->revenueByHours, "revenue"), expected);
    QCOMPARE(sumOf(m_env->revenueByWaiters, "revenue"), expected);
    QCOMPARE(sumOf(m_env->revenueByClients, "revenue"), expected);
}

void TestAppCoreFigures::comparisonRevenueAgreesEverywhere()
{
    const FakeOwnerData& data = m_fake.data();
    const QDate today = QDate::currentDate();
    m_core->selectedPeriod(QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59, 59, 999)),
                           "День");
    settleAll();
    m_core->selectedComparisonPeriod("День");
    QVERIFY(settlePool());

    // Compared by day, today's counterpart is yesterday, so the expected amount uses the same
    // points with both bounds moved back one day.
    const qint64 yesterday = paidIn(data, {activePointIds(data),
                                           QDateTime(today.addDays(-1), QTime(0, 0)),
                                           QDateTime(today.addDays(-1), QTime(23, 59, 59, 999)),
                                           {}});
    QVERIFY(yesterday > 0);
    QCOMPARE(m_env->business->lastRevenue, yesterday);
    QCOMPARE(takings(m_env->previousPaymentTypes), yesterday);
    QCOMPARE(sumOf(m_env->previousRevenueByHours, "revenue"), yesterday);
    QCOMPARE(sumOf(m_env->previousRevenueByWaiters, "revenue"), yesterday);
}

void TestAppCoreFigures::comparisonColumnsFollowTheCurrent_data()
{
    // first and last bound the current period; type is the column kind expected in both charts,
    // and columns the number expected in the comparison alone.
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("columns");
    const QDate today = QDate::currentDate();
    // The month before 31 January to 2 March 2025 runs from 31 December to 2 February: 34 days,
    // a period of weeks on its own.
    QTest::newRow("31 days against 34") << QDate(2025, 1, 31) << QDate(2025, 3, 2) << "Месяц"
                                        << "day" << 34;
    // 30 and 31 March both move back to 28 February: one day, a period of hours on its own.
    QTest::newRow("two days against one") << QDate(2025, 3, 30) << QDate(2025, 3, 31) << "Месяц"
                                          << "day" << 1;
    // 31 March moves back to 28 February, so 31 current columns face 28.
    QTest::newRow("March against February") << QDate(2025, 3, 1) << QDate(2025, 3, 31) << "Месяц"
                                            << "day" << 28;
    QTest::newRow("February against January") << QDate(2025, 2, 1) << QDate(2025, 2, 28) << "Месяц"
                                              << "day" << 28;
    QTest::newRow("a day against the day before") << today << today << "День"
                                                  << "hour" << 24;
    // Eight days counting both ends; the week before runs from 14 to 7 days ago, also eight.
    QTest::newRow("eight days against the week before") << today.addDays(-7) << today << "Неделя"
                                                        << "day" << 8;
    // The month before runs from 28 February to 26 August, also 180 days: 25 full weeks and 5
    // days, so 26 columns.
    QTest::newRow("180 days against a month before")
            << QDate(2025, 3, 31) << QDate(2025, 9, 26) << "Месяц"
            << "week" << 26;
    // The year before runs from 1 March 2023 to 28 February 2024, stopping just short of the leap
    // day: twelve whole months.
    QTest::newRow("a leap year's months against the year before")
            << QDate(2024, 3, 1) << QDate(2025, 2, 28) << "Год"
            << "month" << 12;
    // The month before runs from 31 December to 31 July, touching eight calendar months though it
    // is only seven months and a day long.
    QTest::newRow("seven months against a month before")
            << QDate(2025, 1, 31) << QDate(2025, 8, 31) << "Месяц"
            << "month" << 8;
}

// The chart sets the comparison's columns beside the current ones by position: whatever the
// two periods' lengths, the comparison comes in the current period's kind, its columns laid
// from its own first day, as many as its own days take.
void TestAppCoreFigures::comparisonColumnsFollowTheCurrent()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, comparison);
    QFETCH(QString, type);
    QFETCH(int, columns);
    m_core->selectedPeriod(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59, 999)),
                           "Задать свой");
    settleAll();
    // Emptied so that the wait below ends on the new comparison's columns, not on ones left from
    // an earlier selection.
    m_env->previousRevenueByHours = {};
    m_core->selectedComparisonPeriod(comparison);
    QVERIFY(settlePool());
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->previousRevenueByHours.isEmpty(), kHangMs);

    const QJsonArray current = m_env->revenueByHours;
    const QJsonArray previous = m_env->previousRevenueByHours;
    QCOMPARE(current.first()["bucketType"].toString(), type);
    QCOMPARE(previous.size(), columns);
    for (const QJsonValue& bucket : previous)
        QCOMPARE(bucket["bucketType"].toString(), type);
    // Only day and week columns are checked for a date label. The dot of the Russian short month
    // is dropped: 31 December gives "31 дек".
    if (type == "day" || type == "week") {
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        const QString firstLabel =
                russian.toString(m_env->previousPeriodStart.date(), "d MMM").remove('.');
        QCOMPARE(previous.first()["label"].toString(), firstLabel);
    }
    m_core->disableComparisonPeriod();
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAppCoreFigures test;
    // qExec() returns the number of failed tests, so the exit code is 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcorefigures.moc"
