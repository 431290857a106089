#include "../api/ownerapitestclient.h"
#include "../api/ownerapitesthelpers.h"
#include "api/kpnolvaapi.h"
#include "core/appenv.h"
#include "fakeownerapi.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// The fake stands in for the service in every other test and in the demo, so what it serves
// must hold together: figures that match the orders, and no answer for hosts it does not own.
class TestFakeOwnerApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersOnlyTenantsOfTheFixedHost_data();
    void answersOnlyTenantsOfTheFixedHost();
    void otherServicesShareTheServer();
    void shiftFiguresMatchTheirOrders();
    void dataHoldsTheHardCases();
    void todayLiesBeforeTheClock_data();
    void todayLiesBeforeTheClock();
    void demoAccountSignsIn();

private:
    int statusOf(const QUrl& url);

    FakeOwnerApi m_fake;
    QNetworkAccessManager m_manager;
};

void TestFakeOwnerApi::initTestCase()
{
    QVERIFY(m_fake.listen());
    TestEnvironment::useProxy(m_fake.port());
}

int TestFakeOwnerApi::statusOf(const QUrl& url)
{
    QNetworkReply* reply = m_manager.get(QNetworkRequest(url));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A limit against a hang only: a loaded machine runs this under the sanitizers.
    if (!finished.wait(30000))
        return -1;
    reply->deleteLater();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void TestFakeOwnerApi::answersOnlyTenantsOfTheFixedHost_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");
    QTest::newRow("tenant, no token") << "http://cafe.pos.example.net/nolva/v1/points" << 401;
    QTest::newRow("unknown tenant") << "http://nobody.pos.example.net/nolva/v1/points" << 404;
    QTest::newRow("other host") << "http://evil.example.com/nolva/v1/points" << 404;
    QTest::newRow("look-alike host")
            << "http://cafe.pos.example.net.evil.com/nolva/v1/points" << 404;
}

void TestFakeOwnerApi::answersOnlyTenantsOfTheFixedHost()
{
    QFETCH(QString, url);
    QFETCH(int, status);
    QCOMPARE(statusOf(QUrl(url)), status);
}

void TestFakeOwnerApi::otherServicesShareTheServer()
{
    m_fake.routeJson("GET", QStringLiteral("/api/ping"), QJsonObject{{"pong", true}});
    QCOMPARE(statusOf(QUrl(QStringLiteral("http://ai.example.net/api/ping"))), 200);
}

void TestFakeOwnerApi::shiftFiguresMatchTheirOrders()
{
    const FakeOwnerData data = FakeOwnerData::small();
    QCOMPARE(data.shifts.size(), 12);
    for (const QJsonValue& shiftValue : data.shifts) {
        const QJsonObject shift = shiftValue.toObject();
        qint64 paid = 0;
        int orders = 0;
        for (const QJsonValue& orderValue : data.orders) {
            const QJsonObject order = orderValue.toObject();
            if (order.value("shift_uuid") != shift.value("uuid")
                || !order.value("deleted_at").isNull())
                continue;
            ++orders;
            for (const QJsonValue& receipt : order.value("receipts").toArray()) {
                for (const QJsonValue& p : receipt.toObject().value("receiptPayments").toArray()) {
                    const QJsonObject payment = p.toObject();
                    const QString type =
                            payment.value("paymentType").toObject().value("type").toString();
                    if (payment.value("deleted_at").isNull()
                        && (type == "cash" || type == "cashless"))
                        paid += payment.value("amount").toInteger();
                }
            }
        }
        QCOMPARE(shift.value("revenueAndProfit").toObject().value("revenue").toInteger(), paid);
        QCOMPARE(shift.value("ordersCount").toObject().value("all").toInt(), orders);
    }
}

void TestFakeOwnerApi::dataHoldsTheHardCases()
{
    const FakeOwnerData data = FakeOwnerData::small();
    const QByteArray orders = QJsonDocument(data.orders).toJson();
    QVERIFY(orders.contains(R"("type": "return")"));
    QVERIFY(orders.contains(R"("type": "bonus")"));
    QVERIFY(orders.contains(R"("type": "cashless")"));
    QVERIFY(orders.contains(R"("type": "cash")"));
    QVERIFY(orders.contains(R"("closed_at": null)")); // open orders of the open shifts
    int deletedOrders = 0;
    for (const QJsonValue& order : data.orders)
        deletedOrders += order.toObject().value("deleted_at").isString() ? 1 : 0;
    QVERIFY(deletedOrders > 0);
    QVERIFY(QRegularExpression(QStringLiteral("\"deleted_at\": \"\\d{4}"))
                    .match(QString::fromUtf8(orders))
                    .hasMatch());
}

void TestFakeOwnerApi::todayLiesBeforeTheClock_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QTime>("clock");
    for (const QTime& clock : {QTime(0, 5), QTime(0, 40), QTime(9, 10), QTime(23, 59, 59)})
        QTest::addRow("tests at %s", qPrintable(clock.toString("hh:mm:ss"))) << false << clock;
    // The demo's business is large: once, where its hours are squeezed the most.
    QTest::newRow("demo at 00:05:00") << true << QTime(0, 5);
}

// Just after midnight as late in the evening: nothing of the data lies ahead of the clock, and
// today's open shifts already hold orders, one after another in their order.
void TestFakeOwnerApi::todayLiesBeforeTheClock()
{
    QFETCH(bool, demo);
    QFETCH(QTime, clock);
    const QDate today(2026, 3, 14);
    const QDateTime now(today, clock);
    const FakeOwnerData data = demo ? FakeOwnerData::demo(now) : FakeOwnerData::small(now);
    const QString nowText = FakeOwnerData::timeText(now);
    const QString todayText = today.toString("yyyy-MM-dd");
    const QStringList stamps{"created_at", "closed_at", "deleted_at", "processed_at"};
    QStringList ahead;
    const std::function<void(const QJsonValue&)> collectAhead = [&](const QJsonValue& value) {
        if (value.isArray()) {
            for (const QJsonValue& v : value.toArray())
                collectAhead(v);
            return;
        }
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (stamps.contains(it.key()) && it.value().toString() > nowText)
                ahead.append(it.key() + ' ' + it.value().toString());
            else if (it.value().isObject() || it.value().isArray())
                collectAhead(it.value());
        }
    };
    for (const QJsonArray* rows : {&data.shifts, &data.orders, &data.writeOffs})
        collectAhead(*rows);
    QVERIFY2(ahead.isEmpty(), qPrintable(ahead.join(", ")));
    int todaysShifts = 0;
    QString firstOpened = nowText;
    for (const QJsonValue& shiftValue : data.shifts) {
        const QJsonObject shift = shiftValue.toObject();
        if (!shift.value("created_at").toString().startsWith(todayText))
            continue;
        ++todaysShifts;
        firstOpened = std::min(firstOpened, shift.value("created_at").toString());
        QVERIFY(shift.value("closed_at").isNull());
        QStringList created;
        for (const QJsonValue& order : data.orders) {
            if (order.toObject().value("shift_uuid") == shift.value("uuid"))
                created.append(order.toObject().value("created_at").toString());
        }
        QVERIFY(!created.isEmpty());
        for (qsizetype i = 0; i < created.size(); ++i) {
            QVERIFY(created.at(i).startsWith(todayText));
            QVERIFY(created.at(i) >= shift.value("created_at").toString());
            if (i > 0)
                QVERIFY2(created.at(i) > created.at(i - 1), qPrintable(created.join(", ")));
        }
    }
    QCOMPARE(todaysShifts, demo ? 5 : 2); // every point but the closed-down one
    // Once the clock has passed the day's usual hours, they are kept as they are.
    if (clock.hour() == 23)
        QCOMPARE(firstOpened.mid(11), "08:30:00");
}

void TestFakeOwnerApi::demoAccountSignsIn()
{
    FakeOwnerApi demo(FakeOwnerData::demo());
    QVERIFY(demo.listen());
    TestEnvironment::useProxy(demo.port());
    AppEnv env;
    OwnerApiTestClient<KPNolvaApi> api(&env);
    APIFuture auth = api.requestAuth(QStringLiteral("demo"), QStringLiteral("demo@example.net"),
                                     QStringLiteral("demo"));
    QVERIFY(finishes(auth));
    QCOMPARE(failureOf(auth), QString());
    APIFuture page = api.requestOrdersByPage(1);
    QVERIFY(finishes(page));
    QCOMPARE(page.result().value("orders").toArray().size(), 20);
    APIFuture points = api.requestPoints();
    QVERIFY(finishes(points));
    QCOMPARE(points.result().value("points").toArray().size(), 6);
    TestEnvironment::useProxy(m_fake.port());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestFakeOwnerApi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fakeownerapi.moc"
