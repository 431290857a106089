/*
 * Drives one signed-in AppCore against a fake service and checks what a push notification leads
 * to: finding its order among the loaded ones, selecting its shift, and reading or writing the
 * notification switches. The shift tests put shifts into the fake, start the route through
 * routeToShift(), and then check the text given to the callback, the selection in m_env and the
 * paths requested. The core and the fake's data live through the whole run, so what one test
 * selects, adds or saves is there for the next. Just the recorded requests and the faults are
 * cleared around each test.
 */
#include "api/networkexception.h"
#include "appcorefixture.h"
#include "core/filtersmodel.h"
#include "entities/order.h"
#include "models/orders/filteredordersmodel.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QJsonDocument>

#include <functional>

// Lets FakeFault be the type of a test data column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FakeFault)

using namespace AppCoreTest;

namespace {

// The same path takes the GET that reads the switches and the PUT that changes one, so a fault set
// on it names the method as well.
const QString kNolvaConfig = kNolva + QStringLiteral("/system/user/nolva-config");

// Text that does not parse, or that holds no object, gives an empty object and no error, so a slip
// in a literal shows up just as a failed comparison.
QJsonObject jsonObject(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// A shift of the fake as the service sends it, found by its point's uuid.
QJsonObject shiftOfPoint(const FakeOwnerData& data, const QString& pointUuid)
{
    // The first match in the service's order wins; a point without shifts gives an empty object,
    // whose uuid then reads as an empty string.
    for (const QJsonValue& shift : data.shifts) {
        if (shift.toObject().value("point").toObject().value("uuid").toString() == pointUuid)
            return shift.toObject();
    }
    return {};
}

} // namespace

// Notification routes to an order or a shift, and the server's notification switches.
class TestAppCorePush : public AppCoreFixture
{
    Q_OBJECT

private slots:
    // One signed-in core for the whole run: each test sets up the selection it needs.
    void initTestCase() { startSignedInCore(); }
    // With the earlier requests dropped, pathsSeen() and requests() tell of the running test
    // alone.
    void init() { clearRequestsWhenSettled(); }
    void cleanup() { m_fake.clearFaults(); }
    void cleanupTestCase() { destroyCore(); }

    void findOrderForPush_data();
    void findOrderForPush();
    void shiftRouteSelectsALoadedShiftWithoutRefresh();
    void shiftRouteRefreshesForAShiftNotLoadedYet();
    void shiftRouteForAMissingShiftKeepsTheSelection();
    void shiftRouteWithoutPointSelectsTheWholeBusiness();
    void shiftRouteSaysNotFoundOnlyOfAReadList_data();
    void shiftRouteSaysNotFoundOnlyOfAReadList();
    void loadPushSettings_data();
    void loadPushSettings();
    void setPushSetting();
    void refusedPushSettingKeepsTheSwitch();

private:
    // A copy of the fake's first shift under a new uuid and id, served before the others.
    void addShiftLike(const QString& uuid, int id,
                      const std::function<void(QJsonObject&)>& change = {})
    {
        // The source is whatever shift is first at the time of the call, so a shift added by one
        // call is what the next call copies, changes included. Added shifts stay in the fake,
        // which is why each use has its own uuid and id.
        FakeOwnerData data = m_fake.data();
        QJsonObject shift = data.shifts.first().toObject();
        shift.insert("uuid", uuid);
        shift.insert("id", id);
        // An empty std::function throws when called, hence the test. The change comes after the
        // new uuid and id, so it can override them too.
        if (change)
            change(shift);
        data.shifts.prepend(shift);
        m_fake.setData(data);
    }
    // Starts the shift route and waits for its one callback, then for the reloads it starts.
    QString routeToShift(const QString& uuid)
    {
        // Returns the text the callback got, "false" when the route succeeded. A route that hangs
        // gives "no callback" or "still loading", and several calls are joined, so a callback run
        // twice gives "false,false" and fails a comparison with "false".
        CallbackRecorder recorder;
        m_core->selectShiftForPush(uuid, recorder.function());
        if (!QTest::qWaitFor([&] { return !recorder.calls().isEmpty(); }, kHangMs))
            return QStringLiteral("no callback");
        // The callback may come while the reloads still run, and the callers check the paths and
        // the orders right after this returns.
        if (!QTest::qWaitFor([&] { return !m_env->isLoadingSummary; }, kHangMs) || !settlePool())
            return QStringLiteral("still loading");
        return recorder.calls().size() == 1 ? recorder.calls().first()
                                            : recorder.calls().join(QLatin1Char(','));
    }
};

void TestAppCorePush::findOrderForPush_data()
{
    QTest::addColumn<bool>("knownUuid");
    QTest::addColumn<bool>("knownId");
    QTest::addColumn<bool>("found");

    // The expected order is the first one in each row that finds something. An id of 0 stands for
    // a push without an id.
    QTest::newRow("by uuid") << true << false << true;
    QTest::newRow("uuid wins over another order's id") << true << true << true;
    QTest::newRow("unknown uuid, known id") << false << true << true;
    QTest::newRow("unknown uuid, no id") << false << false << false;
}

void TestAppCorePush::findOrderForPush()
{
    QFETCH(bool, knownUuid);
    QFETCH(bool, knownId);
    QFETCH(bool, found);

    const OrderModel* orders = m_env->orderModel;
    // The second order lends its id to the row where uuid and id disagree, so two orders are
    // needed.
    QVERIFY(orders->rowCount() > 1);
    const QModelIndex first = orders->index(0);
    const QModelIndex second = orders->index(1);
    const QString uuid = knownUuid ? orders->data(first, OrderModel::uuidRole).toString()
                                   : QStringLiteral("no-such-order");
    // With both known, the id points at another order: the uuid wins.
    const int id = !knownId    ? 0
                   : knownUuid ? orders->data(second, OrderModel::idRole).toInt()
                               : orders->data(first, OrderModel::idRole).toInt();

    const QVariantMap payload = m_core->findOrderForPush(uuid, id);
    QCOMPARE(!payload.isEmpty(), found);
    if (found) {
        QCOMPARE(payload, orders->at(0)->toJson().toVariantMap());
    }
    // With neither a uuid nor an id there is nothing to find. The check after it shows that none
    // of these lookups went to the service: they use the orders already loaded.
    QVERIFY(m_core->findOrderForPush(QString(), 0).isEmpty());
    QVERIFY(m_fake.requests().isEmpty());
}

void TestAppCorePush::shiftRouteSelectsALoadedShiftWithoutRefresh()
{
    const QString pointUuid = m_env->pointModel->firstPoint()->uuid;
    const QJsonObject shift = shiftOfPoint(m_fake.data(), pointUuid);
    const QString shiftUuid = shift.value("uuid").toString();
    // Leftovers of an earlier selection, set both in m_env and as a chip, because the route has to
    // clear the two: any filter that stayed could hide orders of the shift.
    m_env->showPreviousPeriodAmounts = true;
    m_env->selectedPaymentStatusKeys = {QStringLiteral("paid")};
    m_env->selectedUserIds = {2};
    m_core->selectedFiltersModel()->appendSelectedFilter(
            jsonObject(R"({"type": "user", "title": "Анна", "data": {"id": 2}})"));

    QCOMPARE(routeToShift(shiftUuid), QStringLiteral("false"));

    // The dependent reload only: no full refresh, whose second step reads the statuses.
    QVERIFY(!pathsSeen().contains("/order-statuses"));
    QVERIFY(pathsSeen().contains("/orders"));
    QCOMPARE(m_env->selectEntity, QStringLiteral("point"));
    // The push names just the shift; its point is taken from the shift's data and selected with
    // it.
    QCOMPARE(m_env->selectedPointUuids, QList<QString>{pointUuid});
    QCOMPARE(m_env->selectedPointsName, m_env->pointModel->firstPoint()->name);
    QVERIFY(!m_env->isUsePeriodFilter);
    QCOMPARE(m_env->selectedShiftUuids, QList<QString>{shiftUuid});
    QCOMPARE(m_env->selectedShiftName,
             QStringLiteral("Смена №%1").arg(shift.value("number").toInt()));
    // The shift model has to mark the same shift as m_env, so that the picker and the applied
    // selection agree.
    QCOMPARE(m_env->shiftModel->getSelectedShiftUuids(), QList<QString>{shiftUuid});
    QVERIFY(!m_env->showPreviousPeriodAmounts);
    QVERIFY(m_env->selectedPaymentStatusKeys.isEmpty());
    QVERIFY(m_env->selectedUserIds.isEmpty());
    QCOMPARE(m_core->selectedFiltersModel()->rowCount(), 0);
    for (int row = 0; row < m_env->filteredOrdersModel->rowCount(); ++row) {
        QCOMPARE(m_env->filteredOrdersModel->index(row, 0).data(OrderModel::shiftUuidRole),
                 QVariant(shiftUuid));
    }
}

void TestAppCorePush::shiftRouteRefreshesForAShiftNotLoadedYet()
{
    const QString uuid = QStringLiteral("0b8e6f6e-1f63-4d39-8a5e-2d7c9a1b0c01");
    // Added to the fake after the core has read its shifts, so the core can learn of it just by
    // asking again.
    addShiftLike(uuid, 9001, [](QJsonObject& shift) { shift.insert("number", 9001); });

    QCOMPARE(routeToShift(uuid), QStringLiteral("false"));
    // Reading the statuses is the mark of a full refresh, the very request that must be absent
    // when the shift is already loaded.
    QVERIFY(pathsSeen().contains("/order-statuses"));
    QCOMPARE(m_env->selectedShiftUuids, QList<QString>{uuid});
    QCOMPARE(m_env->selectedShiftName, QStringLiteral("Смена №9001"));
}

void TestAppCorePush::shiftRouteForAMissingShiftKeepsTheSelection()
{
    // The period and the point chosen here are the state that has to survive the failed route.
    m_core->selectedPeriod(QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                           QDateTime(QDate(2100, 1, 1), QTime(0, 0)), "Всё время");
    const QString pointUuid = m_env->pointModel->firstPoint()->uuid;
    selectPoint(pointUuid);
    clearRequestsWhenSettled();

    QCOMPARE(routeToShift(QStringLiteral("no-such-shift")), QStringLiteral("Смена не найдена"));
    // The route did refresh before giving up, so the selection is kept through a full reload and
    // not merely left untouched.
    QVERIFY(pathsSeen().contains("/order-statuses"));
    QCOMPARE(m_env->selectEntity, QStringLiteral("point"));
    QCOMPARE(m_env->selectedPointUuids, QList<QString>{pointUuid});
    QVERIFY(m_env->isUsePeriodFilter);
    QCOMPARE(m_env->selectedPeriodName, QStringLiteral("Всё время"));
    QVERIFY(m_env->selectedShiftUuids.isEmpty());
}

void TestAppCorePush::shiftRouteSaysNotFoundOnlyOfAReadList_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<FakeFault>("shifts");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("id");
    // A default FakeFault leaves the answer as it is, so the list is read and the shift is truly
    // absent. In the two rows below the shift does exist on the service, and the message must
    // speak of the failed load.
    QTest::newRow("missing from a list read")
            << false << FakeFault() << QStringLiteral("Смена не найдена") << 9003;
    QTest::newRow("shifts answered 500") << true << FakeFault::answer(500, "{}")
                                         << QStringLiteral("Не удалось загрузить смены") << 9004;
    QTest::newRow("shifts dropped") << true << FakeFault::dropConnection()
                                    << QStringLiteral("Не удалось загрузить смены") << 9005;
}

// A shift link whose shift exists, while the shifts could not be read, is no shift not found.
void TestAppCorePush::shiftRouteSaysNotFoundOnlyOfAReadList()
{
    QFETCH(bool, exists);
    QFETCH(FakeFault, shifts);
    QFETCH(QString, told);
    QFETCH(int, id);
    // The four digits of the id complete the last group: 9004 gives 9e0f1a2b9004, twelve digits as
    // a uuid needs, and a different uuid in each row.
    const QString uuid = QStringLiteral("6a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b%1").arg(id);
    if (exists)
        addShiftLike(uuid, id);
    m_fake.setFault("GET", kNolva + "/shifts", shifts);
    clearRequestsWhenSettled();
    // Taken before the route, since the selection depends on the tests run earlier; it must be the
    // same afterwards.
    const QList<QString> chosen = m_env->selectedShiftUuids;
    QCOMPARE(routeToShift(uuid), told);
    QCOMPARE(m_env->selectedShiftUuids, chosen);
    // cleanup() clears the faults as well, but that would be too late for the update below, which
    // has to read the shifts without one.
    m_fake.clearFaults();
    // The lists are read again for the tests after.
    m_core->update();
    QVERIFY(settlePool());
}

void TestAppCorePush::shiftRouteWithoutPointSelectsTheWholeBusiness()
{
    const QString uuid = QStringLiteral("5d0c7a9e-3b2f-4c1e-9f8a-7e6d5c4b3a21");
    // Both keys go, so nothing in the shift names a point and the route has to fall back to the
    // business.
    addShiftLike(uuid, 9002, [](QJsonObject& shift) {
        shift.remove("point");
        shift.remove("point_id");
    });
    // Starting from a selected point makes the change to the business visible, in m_env and in the
    // point model alike.
    selectPoint(m_env->pointModel->firstPoint()->uuid);

    QCOMPARE(routeToShift(uuid), QStringLiteral("false"));
    QCOMPARE(m_env->selectEntity, QStringLiteral("business"));
    QVERIFY(m_env->selectedPointUuids.isEmpty());
    QVERIFY(m_env->pointModel->getSelectedPointUuids().isEmpty());
    QCOMPARE(m_env->selectedShiftUuids, QList<QString>{uuid});
}

void TestAppCorePush::loadPushSettings_data()
{
    QTest::addColumn<FakeFault>("fault");
    QTest::addColumn<QString>("calledWith");
    QTest::addColumn<QJsonObject>("pushConfig");

    const QJsonObject kept{{"kept", "1"}};
    // Expects the fake's initial switches. setPushSetting() leaves transactionStorageNotice at "0"
    // in the fake, so it has to stay declared after this test.
    QTest::newRow("key and value rows")
            << FakeFault() << "false"
            << jsonObject(R"({"openCloseChangeNotice": "1", "criticalPersonalNotice": "0",
                              "transactionStorageNotice": "1"})");
    // Rows with an empty or absent key are skipped and the last value of a repeated key wins: "a"
    // is first "1", then 0. The number stays a number and is not turned into "0".
    QTest::newRow("row without key, repeated key")
            << FakeFault::answer(200, R"([{"key": "", "value": "1"}, {"key": "a", "value": "1"},
                                         {"value": "0"}, {"key": "a", "value": 0}])")
            << "false" << jsonObject(R"({"a": 0})");
    // When there is a "config" object just its content counts, so "x" beside it is dropped.
    QTest::newRow("config object")
            << FakeFault::answer(200, R"({"config": {"openCloseChangeNotice": "0"}, "x": 1})")
            << "false" << jsonObject(R"({"openCloseChangeNotice": "0"})");
    QTest::newRow("plain object") << FakeFault::answer(200, R"({"criticalPersonalNotice": "0"})")
                                  << "false" << jsonObject(R"({"criticalPersonalNotice": "0"})");
    // A 404 counts as an answer: nothing is configured, so the old switches are replaced by an
    // empty object and the callback reports no error.
    QTest::newRow("no configuration")
            << FakeFault::answer(404, R"({"name": "Not Found", "status": 404})") << "false"
            << QJsonObject();
    QTest::newRow("server error") << FakeFault::answer(500, "{}")
                                  << NetworkException(QNetworkReply::InternalServerError).message()
                                  << kept;
}

void TestAppCorePush::loadPushSettings()
{
    QFETCH(FakeFault, fault);
    QFETCH(QString, calledWith);
    QFETCH(QJsonObject, pushConfig);

    if (fault.kind != FakeFault::None)
        m_fake.setFault("GET", kNolvaConfig, fault);
    // The marker shows whether the read replaced the switches or left them: it survives in the row
    // with the server error alone. Setting the loaded flag to false makes a later true the work of
    // this read.
    m_env->pushConfig = QJsonObject{{"kept", "1"}};
    m_env->pushConfigLoaded = false;
    CallbackRecorder recorder;
    m_core->loadPushSettings(recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    QCOMPARE(recorder.calls().first(), calledWith);
    QCOMPARE(m_env->pushConfig, pushConfig);
    // Only an answer tells what the switches are; a failed read leaves them unknown.
    QCOMPARE(m_env->pushConfigLoaded, calledWith == "false");
}

void TestAppCorePush::setPushSetting()
{
    CallbackRecorder recorder;
    m_core->setPushSetting("transactionStorageNotice", false, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    QCOMPARE(recorder.calls(), QStringList{"false"});

    // One request and no read after it, so the value checked in pushConfig below comes from the
    // core's own update.
    const QList<RecordedRequest> sent = m_fake.requestsTo(kNolvaConfig);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().method, QByteArray("PUT"));
    // The switch travels as the text "0", not as a JSON false, in a list of one row that holds
    // just the changed key.
    QCOMPARE(QJsonDocument::fromJson(sent.first().body),
             QJsonDocument::fromJson(R"([{"key": "transactionStorageNotice", "value": "0"}])"));
    QCOMPARE(m_env->pushConfig.value("transactionStorageNotice"), QJsonValue("0"));

    // The server kept it: a fresh read shows the switch off.
    CallbackRecorder reread;
    m_core->loadPushSettings(reread.function());
    QTRY_COMPARE_WITH_TIMEOUT(reread.calls().size(), 1, kHangMs);
    QCOMPARE(m_env->pushConfig.value("transactionStorageNotice"), QJsonValue("0"));
    // Sending one row must not wipe the others, so a switch that was not touched still reads "1".
    QCOMPARE(m_env->pushConfig.value("openCloseChangeNotice"), QJsonValue("1"));
}

void TestAppCorePush::refusedPushSettingKeepsTheSwitch()
{
    // Just the PUT is refused. The callback then gets the error's message, and the switch must
    // still be "1", as it was before the attempt.
    m_fake.setFault("PUT", kNolvaConfig, FakeFault::answer(500, "{}"));
    m_env->pushConfig = QJsonObject{{"openCloseChangeNotice", "1"}};
    CallbackRecorder recorder;
    m_core->setPushSetting("openCloseChangeNotice", false, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    QCOMPARE(recorder.calls().first(),
             NetworkException(QNetworkReply::InternalServerError).message());
    QCOMPARE(m_env->pushConfig.value("openCloseChangeNotice"), QJsonValue("1"));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAppCorePush test;
    // The result becomes the exit code: zero when all tests pass, nonzero otherwise.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcorepush.moc"
