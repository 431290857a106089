/*
 * Runs an AppCore against a fake service under a clock the tests set, and checks which days the
 * chosen period covers once the clock has moved on. The fake is started once, while each test gets
 * a new core and ends with the clock reset. A typical test pins the clock, signs in, chooses a
 * period, moves the clock and triggers a refresh, a day check or the filters. It then compares the
 * bounds held in m_env with the expected days and, where requests matter, with the dates in the
 * last orders request the fake recorded.
 */
#include "appcorefixture.h"
#include "core/perioddays.h"
#include "entities/wallclock.h"
#include "models/orders/filteredordersmodel.h"
#include "models/orders/ordermodel.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace AppCoreTest;

namespace {

// The moment depends on the local zone in force at the call, so a test that needs a certain zone
// makes its LocalZone first.
QDateTime at(const QDate& day, const QTime& time)
{
    return WallClock{day, time}.moment();
}

// The "date_from"-like bounds of the last orders request, whatever their key: every value that
// reads as a date.
QStringList askedDays(const QList<RecordedRequest>& requests)
{
    QStringList days;
    for (const RecordedRequest& request : requests) {
        if (!request.path().endsWith(QLatin1String("/orders")))
            continue;
        // Starting afresh at each orders request leaves just the days of the last one. With no
        // orders request the list stays empty, which localDayChanges() relies on for a custom
        // period.
        days.clear();
        for (const auto& item : QUrlQuery(request.url).queryItems(QUrl::FullyDecoded)) {
            // A value that starts with 2024-03-06T00:00 is cut to 2024-03-06; a value whose first
            // ten characters are no date fails the parse and is left out.
            const QString day = item.second.left(10);
            if (QDate::fromString(day, Qt::ISODate).isValid())
                days.append(day);
        }
    }
    return days;
}

// Carries both fixed bounds counted from madeOn and the day offsets behind them. For -7 and 0 made
// on 7 September 2024 the bounds are 31 August and 7 September, while "days" stays [-7, 0] and can
// be counted again from another date.
QJsonObject presetChip(const QString& title, int first, int last, const QDate& madeOn)
{
    const auto iso = [](const QDate& day) {
        return day.toString(Qt::ISODate) + "T00:00:00.000";
    };
    return {{"type", "period"},
            {"title", title},
            {"data", QJsonObject{{"start", iso(madeOn.addDays(first))},
                                 {"end", iso(madeOn.addDays(last))},
                                 {"days", QJsonArray{first, last}}}}};
}

} // namespace

// The chosen period against the clock: a preset follows today at every refresh and when the
// local day changes, a custom period stays; shifts switch the comparison off on both roads; a
// change of account keeps the period with its chip.
class TestAppCorePeriod : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startFake(); }
    void init() { createCore(); }
    void cleanup()
    {
        // The core goes first, so it is gone when the clock jumps; the reset keeps a pinned moment
        // from reaching the next test.
        destroyCore();
        WallClock::setNow({});
    }
    void refreshTheDayAfter_data();
    void refreshTheDayAfter();
    void localDayChanges_data();
    void localDayChanges();
    void filtersPresetTakesTodaysDays();
    void shiftsSwitchTheComparisonOff_data();
    void shiftsSwitchTheComparisonOff();
    void periodChipStaysAfterASwitch();
    void freshStartIsOneDayOfTheClock();

private:
    void choose(const QDate& day, int first, int last, bool custom);
};

// Both kinds of period get their bounds in the same way and differ just in the name passed, so the
// name is what tells the core whether the period is custom. The wait at the end lets the caller
// start from a loaded summary.
void TestAppCorePeriod::choose(const QDate& day, int first, int last, bool custom)
{
    const QDateTime start = PeriodDays::startOf(day.addDays(first));
    const QDateTime end = PeriodDays::endOf(day.addDays(last));
    m_core->selectedPeriod(start, end,
                           custom ? PeriodDays::customName(start, end) : QStringLiteral("Пресет"));
    settleSummary();
}

void TestAppCorePeriod::refreshTheDayAfter_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    // The presets are expected to count from the day after the choice: -7 and 0 give 28 February
    // to 6 March, as 2024 has a 29 February.
    const QDate after(2024, 3, 6);
    QTest::newRow("today") << 0 << 0 << false << after << after;
    QTest::newRow("yesterday") << -1 << -1 << false << after.addDays(-1) << after.addDays(-1);
    QTest::newRow("7 days") << -7 << 0 << false << after.addDays(-7) << after;
    QTest::newRow("30 days") << -31 << 0 << false << after.addDays(-31) << after;
    // Counted from the day of the choice instead: -2 and 0 from 5 March give 3 to 5 March, and a
    // refresh on the 6th must leave them there.
    QTest::newRow("custom stays") << -2 << 0 << true << QDate(2024, 3, 3) << QDate(2024, 3, 5);
}

void TestAppCorePeriod::refreshTheDayAfter()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, custom);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    const TestEnvironment::LocalZone zone("Europe/Moscow");
    const QDate chosen(2024, 3, 5);
    // Twenty minutes pass between the choice and the refresh, but the local date changes in
    // between.
    WallClock::setNow(at(chosen, QTime(23, 50)));
    signIn("cafe", "owner@cafe.test", "secret");
    choose(chosen, first, last, custom);

    WallClock::setNow(at(chosen.addDays(1), QTime(0, 10)));
    // The requests of the sign-in and the choice are dropped and the spy is made after them, so
    // the checks below see this one refresh.
    clearRequestsWhenSettled();
    QSignalSpy finished(m_core, &AppCore::updateFinished);
    m_core->update();
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, kHangMs);
    settleSummary();

    // The bounds held and the days sent are checked apart, since moving the period does not by
    // itself prove that the new days were asked for.
    QCOMPARE(m_env->periodStart, PeriodDays::startOf(start));
    QCOMPARE(m_env->periodEnd, PeriodDays::endOf(end));
    const QStringList days = askedDays(m_fake.requests());
    QVERIFY2(days.contains(start.toString(Qt::ISODate)), qPrintable(days.join(' ')));
    QVERIFY2(days.contains(end.toString(Qt::ISODate)), qPrintable(days.join(' ')));
}

void TestAppCorePeriod::localDayChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("before");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("startAfter");
    QTest::addColumn<QString>("endAfter");
    QTest::newRow("Moscow") << QByteArray("Europe/Moscow")
                            << QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)) << false
                            << "2024-03-06T00:00:00.000+03:00"
                            << "2024-03-06T23:59:59.999+03:00";
    // The first instant of 8 September is 01:00: midnight is skipped.
    QTest::newRow("Santiago, midnight skipped")
            << QByteArray("America/Santiago") << QDateTime(QDate(2024, 9, 7), QTime(23, 59, 59))
            << false << "2024-09-08T01:00:00.000-03:00"
            << "2024-09-08T23:59:59.999-03:00";
    // The clock moves as in the row above, but the period stays on 7 September, with the offset
    // -04:00 that held on that day.
    QTest::newRow("Santiago, custom stays")
            << QByteArray("America/Santiago") << QDateTime(QDate(2024, 9, 7), QTime(23, 59, 59))
            << true << "2024-09-07T00:00:00.000-04:00"
            << "2024-09-07T23:59:59.999-04:00";
}

void TestAppCorePeriod::localDayChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, before);
    QFETCH(bool, custom);
    QFETCH(QString, startAfter);
    QFETCH(QString, endAfter);
    const TestEnvironment::LocalZone local(zone);
    // The data function built this value before the row's zone was in force; going through
    // WallClock gives the same date and time as a moment of that zone.
    WallClock::setNow(WallClock::of(before).moment());
    signIn("cafe", "owner@cafe.test", "secret");
    choose(before.date(), 0, 0, custom);
    clearRequestsWhenSettled();

    // Nothing moves within the day.
    m_env->checkToday();
    QCOMPARE(m_env->periodStart, PeriodDays::startOf(before.date()));

    // Taken from dayStart() and not written as 00:00, a time that 8 September does not have in
    // Santiago.
    WallClock::setNow(WallClock::dayStart(before.date().addDays(1)));
    QSignalSpy selection(m_env, &AppEnv::selectionChanged);
    m_env->checkToday();
    // A local QDateTime prints without its offset. With a fixed offset it prints like
    // 2024-09-08T01:00:00.000-03:00, so the comparison covers the offset too.
    const auto shown = [](const QDateTime& moment) {
        return moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODateWithMs);
    };
    QCOMPARE(shown(m_env->periodStart), startAfter);
    QCOMPARE(shown(m_env->periodEnd), endAfter);
    // A preset must announce its move, and a custom period must stay silent.
    QCOMPARE(selection.isEmpty(), custom);
    settleSummary();
    // The figures of the new day are asked for at once; a custom period asks nothing.
    const QStringList days = askedDays(m_fake.requests());
    QCOMPARE(days.isEmpty(), custom);
    if (!custom)
        QVERIFY2(days.contains(startAfter.left(10)), qPrintable(days.join(' ')));
}

// A preset chip made one day and applied the next takes the days of the day it is applied.
void TestAppCorePeriod::filtersPresetTakesTodaysDays()
{
    const TestEnvironment::LocalZone zone("America/Santiago");
    signIn("cafe", "owner@cafe.test", "secret");
    const QDate madeOn(2024, 9, 7);
    WallClock::setNow(at(madeOn, QTime(23, 58)));
    FiltersModel* chips = m_core->selectedFiltersModel();
    chips->togglePeriodFilter(presetChip("7 дней", -7, 0, madeOn));
    // Five minutes into the new day, which begins at 01:00 in this zone.
    WallClock::setNow(at(madeOn.addDays(1), QTime(1, 5)));
    m_core->aplySelectedFilters(0, 0, false);
    settleSummary();
    QCOMPARE(m_env->selectedPeriodName, QStringLiteral("7 дней"));
    // The chip's own bounds are 31 August and 7 September. Its offsets -7 and 0 counted from 8
    // September give 1 and 8 September, so using the stored bounds would fail here.
    QCOMPARE(m_env->periodStart, PeriodDays::startOf(QDate(2024, 9, 1)));
    QCOMPARE(m_env->periodEnd, PeriodDays::endOf(QDate(2024, 9, 8)));
}

void TestAppCorePeriod::shiftsSwitchTheComparisonOff_data()
{
    QTest::addColumn<bool>("fromFilters");
    QTest::newRow("period drawer") << false;
    QTest::newRow("filters screen") << true;
}

void TestAppCorePeriod::shiftsSwitchTheComparisonOff()
{
    QFETCH(bool, fromFilters);
    signIn("cafe", "owner@cafe.test", "secret");
    // The comparison is turned on first, so that the check at the end shows it being switched off.
    m_core->selectedComparisonPeriod("Неделя");
    settleSummary();
    QVERIFY(m_env->showPreviousPeriodAmounts);
    const QString periodName = m_env->selectedPeriodName;
    // Row 0 is read next, so at least one shift must be loaded.
    QVERIFY(m_env->shiftModel->rowCount() > 0);
    const QString uuid = m_env->shiftModel->index(0).data(ShiftModel::UuidRole).toString();

    // Both roads start from the shift marked in the model: the filters road turns it into chips
    // and applies them, while selectedShifts() is given nothing and has to work from the model.
    m_env->shiftModel->setShiftSelected(uuid, true);
    if (fromFilters) {
        FiltersModel* chips = m_core->selectedFiltersModel();
        chips->replaceFiltersOfType("shift", m_env->shiftModel->buildFilterSelections());
        m_core->aplySelectedFilters(0, 0, false);
    } else {
        m_core->selectedShifts();
    }
    settleSummary();

    QVERIFY(!m_env->showPreviousPeriodAmounts);
    QVERIFY(!m_env->isUsePeriodFilter);
    QCOMPARE(m_env->selectedShiftUuids, QList<QString>{uuid});
    QCOMPARE(m_env->selectedShiftName, m_env->shiftModel->getSelectedShiftsName());
    // The period keeps its name although it no longer filters; what must be gone is its title
    // among the filters.
    QCOMPARE(m_env->selectedPeriodName, periodName);
    QCOMPARE(m_core->selectedFiltersModel()->pendingPeriodTitle(), QString());
    // The orders shown are the shift's.
    for (int row = 0; row < m_env->filteredOrdersModel->rowCount(); ++row)
        QCOMPARE(m_env->filteredOrdersModel->index(row, 0)
                         .data(OrderModel::shiftUuidRole)
                         .toString(),
                 uuid);
}

void TestAppCorePeriod::periodChipStaysAfterASwitch()
{
    signIn("cafe", "owner@cafe.test", "secret");
    // The clock is not pinned in this test, so the date is read once and serves both the chip and
    // the expected bounds.
    const QDate today = WallClock::now().date();
    FiltersModel* chips = m_core->selectedFiltersModel();
    chips->togglePeriodFilter(presetChip("7 дней", -7, 0, today));
    m_core->aplySelectedFilters(0, 0, false);
    settleSummary();
    QCOMPARE(m_env->selectedPeriodName, QStringLiteral("7 дней"));

    signIn("bar", "owner@bar.test", "barpass");
    QCOMPARE(m_env->selectedPeriodName, QStringLiteral("7 дней"));
    QVERIFY(m_env->isUsePeriodFilter);
    QCOMPARE(m_env->periodStart, PeriodDays::startOf(today.addDays(-7)));
    QCOMPARE(m_env->periodEnd, PeriodDays::endOf(today));
    QCOMPARE(chips->pendingPeriodTitle(), QStringLiteral("7 дней"));
    // Exactly one chip: the change of account must neither drop it nor add a second.
    QCOMPARE(chips->count(), 1);
}

// The date is read once: a start in the last millisecond of a day makes one day, not two.
void TestAppCorePeriod::freshStartIsOneDayOfTheClock()
{
    const TestEnvironment::LocalZone zone("America/Santiago");
    const QDate day(2024, 9, 7);
    WallClock::setNow(WallClock::dayEnd(day));
    // Built directly and without a sign-in, so the period checked is the one a new AppEnv starts
    // with.
    const AppEnv fresh(TestEnvironment::credentialStore(), nullptr);
    QCOMPARE(fresh.selectedPeriodName, QStringLiteral("Сегодня"));
    QCOMPARE(fresh.periodStart, PeriodDays::startOf(day));
    QCOMPARE(fresh.periodEnd, PeriodDays::endOf(day));
}

int main(int argc, char** argv)
{
    // Comes before the application object, so that what it sets up is in place when Qt starts.
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAppCorePeriod test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcoreperiod.moc"
