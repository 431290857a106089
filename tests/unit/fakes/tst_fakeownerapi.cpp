/*
 * Runs two fake services in one process, one with small test data and one with the demo's tenants
 * and an AI service on top, and checks that what they serve holds together. Expected figures are
 * mostly worked out again from the raw orders and then sought in the served JSON or in the
 * assistant's text. Requests reach a fake through the proxy setting, which all clients here share:
 * it points at the small fake by default, askAi() switches it for one exchange, and demoClient()
 * leaves it switched until the test sets it back. The demo fake, its tokens and its conversations
 * live for the whole run, so slots see what earlier ones added.
 */
#include "../api/ownerapitestclient.h"
#include "../api/ownerapitesthelpers.h"
#include "api/kpnolvaapi.h"
#include "core/appenv.h"
#include "demofacts.h"
#include "fakeaiservice.h"
#include "fakeownerapi.h"
#include "kp4config.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

// The fake stands in for the service in every other test and in the demo, so what it serves
// must hold together: figures that match the orders, and no answer for hosts it does not own.
class TestFakeOwnerApi : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() first and then the tests in the order of these declarations,
    // whatever the order of their bodies. A slot ending in _data is no test: it fills the rows
    // that its namesake reads with QFETCH, and the namesake runs once for each row.
    void initTestCase();
    void answersOnlyTenantsOfTheFixedHost_data();
    void answersOnlyTenantsOfTheFixedHost();
    void otherServicesShareTheServer();
    void shiftFiguresMatchTheirOrders();
    void dataHoldsTheHardCases();
    void dataAgreesWithItself_data();
    void dataAgreesWithItself();
    void todayLiesBeforeTheClock_data();
    void todayLiesBeforeTheClock();
    void demoAccountSignsIn();
    void printedLinksOpenWhatTheyName();
    void tenantsHaveBusinessesOfTheirOwn();
    void everyComparisonPeriodHasData_data();
    void everyComparisonPeriodHasData();
    void demoAssistantSpeaksOfTheDemoBusiness_data();
    void demoAssistantSpeaksOfTheDemoBusiness();
    void tenantsHaveAssistantsOfTheirOwn();
    void questionCardPeriodsAreTheDashboards_data();
    void questionCardPeriodsAreTheDashboards();
    void everyListedReportHasItsContent();
    void confirmedWriteOffIsRecorded();
    void todayStandsAcrossStarts();
    void countedWordsAgree_data();
    void countedWordsAgree();
    void demoTextsAgreeAndQuote();
    void conversationsAreDatedByTheClock();
    void reportDiscussionSpeaksOfItsDays();
    void pastReportsKnowNothingOfTodaysStock();

private:
    // Every text the demo's assistant of `domain` serves: its conversations, its reports and
    // its runs for the usual questions and for each report's own.
    QStringList everythingSaid(const QString& domain);
    // Each report of `domain`'s list, opened.
    QList<QJsonObject> reportsOf(const QString& domain);
    // The array `key` of the answer to a GET of the demo's AI service for `domain`.
    QJsonArray aiList(const QString& domain, const QString& path, const char* key);
    // The HTTP status of a plain GET without a token, or -1 if no answer comes in time. It goes to
    // whichever fake the proxy points at when it is called.
    int statusOf(const QUrl& url);
    // A request to the demo's AI service for a tenant, and its answer's body once finished.
    QByteArray askAi(const QString& domain, const QByteArray& method, const QString& path,
                     const QJsonObject& body = {});
    // A run of `domain`'s assistant in a new conversation (or `conversation`): every text it
    // streams, its events in order.
    QString runOf(const QString& domain, const QJsonObject& body, QString* conversation = nullptr);
    // Signed in to a tenant of the demo services.
    std::unique_ptr<OwnerApiTestClient<KPNolvaApi>> demoClient(AppEnv& env, const QString& domain);

    // Answers with the small data's tenants. The proxy points here unless a demo exchange is under
    // way.
    FakeOwnerApi m_fake;
    // Serves the tenants of kTenants. confirmedWriteOffIsRecorded() adds write-offs to its data,
    // so a later slot must not count on the number it started with.
    FakeOwnerApi m_demo;
    // Created in initTestCase() on top of m_demo, with this object passed as its parent.
    FakeAiService* m_demoAi = nullptr;
    // The AI service's token by tenant. The first runOf() for a domain fills its entry, which then
    // serves all later slots; askAi() sends an empty bearer token for a domain that has none yet.
    QHash<QString, QString> m_aiTokens;
    QNetworkAccessManager m_manager;
};

namespace {

// What a live order was paid in cash and cashless: the measure of the dashboard's revenue.
qint64 paidOf(const QJsonObject& order)
{
    // In kopecks. Bonus payments and deleted ones add nothing: cash 30000, bonus 5000 and a
    // deleted cashless 10000 make 30000. Whether the order itself is deleted is not looked at
    // here, so revenueOfDay() and revenueOfDays() test that first.
    qint64 paid = 0;
    for (const QJsonValue& receipt : order.value("receipts").toArray()) {
        for (const QJsonValue& p : receipt.toObject().value("receiptPayments").toArray()) {
            const QJsonObject payment = p.toObject();
            const QString type = payment.value("paymentType").toObject().value("type").toString();
            if (payment.value("deleted_at").isNull() && (type == "cash" || type == "cashless"))
                paid += payment.value("amount").toInteger();
        }
    }
    return paid;
}

// Today's revenue of the whole business, worked out from the orders themselves.
qint64 revenueOfDay(const FakeOwnerData& data, const QDate& day)
{
    qint64 revenue = 0;
    for (const QJsonValue& value : data.orders) {
        const QJsonObject order = value.toObject();
        // The stamps are texts such as "2026-03-14 09:00:00", so the ISO date as a prefix picks
        // the day without parsing. The day an order was created counts, not the day it was closed.
        if (order.value("deleted_at").isNull()
            && order.value("created_at").toString().startsWith(day.toString(Qt::ISODate)))
            revenue += paidOf(order);
    }
    return revenue;
}

// Kopecks as the home tab writes them: "52 489,00", the groups joined by no-break spaces.
QString moneyText(qint64 kopecks)
{
    // Expects zero or more. Separators go in from the right, so an insertion never shifts the
    // places still to come: 123456789 gives "1234567", then "1234 567", then "1 234 567", and the
    // result is "1 234 567,89".
    QString whole = QString::number(kopecks / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QChar(0x00A0));
    // The remainder is padded to two digits, so 5 kopecks read "0,05" and not "0,5".
    return QStringLiteral("%1,%2").arg(whole).arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}

// Keeps the order of the rows and any duplicates. A row without the key gives an empty string, so
// the result is as long as the array.
QStringList namesOf(const QJsonArray& rows, const QString& key = QStringLiteral("name"))
{
    QStringList names;
    for (const QJsonValue& row : rows)
        names.append(row.toObject().value(key).toString());
    return names;
}

// In the order of the data, which the tests rely on when they take the first or the last name as
// the point to ask about. Closed-down points are left out.
QStringList activePointNames(const FakeOwnerData& data)
{
    QStringList names;
    for (const QJsonValue& point : data.points) {
        if (point.toObject().value("is_active").toBool())
            names.append(point.toObject().value("name").toString());
    }
    return names;
}

// The revenue of the days `from`..`to` back from today, of one point or all, from the orders.
qint64 revenueOfDays(const FakeOwnerData& data, int from, int to, const QString& point = {})
{
    // Both ends are included and `from` is the older one: 7 and 0 cover eight days, today among
    // them, and 15 and 8 the eight days before those. With `from` below `to` the loop does not run
    // and the sum is 0. An empty `point` takes in the whole business.
    qint64 revenue = 0;
    for (int back = to; back <= from; ++back) {
        const QString day = QDate::currentDate().addDays(-back).toString(Qt::ISODate);
        for (const QJsonValue& value : data.orders) {
            const QJsonObject order = value.toObject();
            if (order.value("deleted_at").isNull()
                && order.value("created_at").toString().startsWith(day)
                && (point.isEmpty()
                    || order.value("point").toObject().value("name").toString() == point))
                revenue += paidOf(order);
        }
    }
    return revenue;
}

// Unlike activePointNames() this does not filter by is_active, so the first name is simply the
// first warehouse of the data.
QStringList warehouseNames(const FakeOwnerData& data)
{
    return namesOf(data.warehouses);
}

// The currency after an amount, held to it by a no-break space.
const QString kRoubles = QStringLiteral("\u00a0₽");

// The accounts m_demo serves. Checks that hold for the demo as a whole loop over both, and the
// first is also the business that m_demo.data() is compared with.
const QStringList kTenants{QStringLiteral("demo"), QStringLiteral("bistro")};

} // namespace

// The order matters: a port can be used only once its server listens, and the demo data must be in
// m_demo before the AI service takes it over. A failed QVERIFY here makes Qt Test skip all the
// tests. The proxy is left at m_fake, the state the tests start from.
void TestFakeOwnerApi::initTestCase()
{
    QVERIFY(m_fake.listen());
    TestEnvironment::useProxy(m_fake.port());
    m_demo.useDemoData();
    QVERIFY(m_demo.listen());
    m_demoAi = new FakeAiService(&m_demo, this);
    m_demoAi->addDemoData(m_demo);
    m_demoAi->setDefaultStreamPlan({});
}

// Returns null if the sign-in hangs or fails, so a caller has to check the pointer before its
// first request. The proxy stays at m_demo on return, because the caller's own requests must go
// there too; the caller sets it back to m_fake when done. The client keeps a pointer to `env`,
// which therefore has to outlive it.
std::unique_ptr<OwnerApiTestClient<KPNolvaApi>> TestFakeOwnerApi::demoClient(AppEnv& env,
                                                                             const QString& domain)
{
    TestEnvironment::useProxy(m_demo.port());
    auto api = std::make_unique<OwnerApiTestClient<KPNolvaApi>>(&env);
    APIFuture auth =
            api->requestAuth(domain, QStringLiteral("demo@example.net"), QStringLiteral("demo"));
    if (!finishes(auth) || !failureOf(auth).isEmpty())
        return nullptr;
    return api;
}

// Sends one request and waits in a local event loop until it has finished. The status is not
// looked at, so the body of an error answer comes back like any other; a hang gives an empty
// array, which parses to an empty JSON object further on. The proxy is back at m_fake on return,
// so callers need not care about it.
QByteArray TestFakeOwnerApi::askAi(const QString& domain, const QByteArray& method,
                                   const QString& path, const QJsonObject& body)
{
    TestEnvironment::useProxy(m_demo.port());
    QNetworkRequest request(QUrl(QStringLiteral("http://ai.example.net") + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The AI service has one host for all tenants, so this header says which business is meant.
    // The dot and the host are adjacent literals joined at compile time, which works only as long
    // as KP4_OWNER_API_HOST is a string literal.
    request.setRawHeader("X-KorvelPOS-Domain", (domain + "." KP4_OWNER_API_HOST).toUtf8());
    request.setRawHeader("Authorization", "Bearer " + m_aiTokens.value(domain).toUtf8());
    // A GET without a body sends no bytes at all, while a POST without one sends an empty JSON
    // object, as the calls that open a conversation do.
    QNetworkReply* reply = m_manager.sendCustomRequest(
            request, method,
            body.isEmpty() && method == "GET" ? QByteArray() : QJsonDocument(body).toJson());
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // isFinished() is asked first because a reply that was already done would not emit the signal
    // again, and the wait would then run to its limit.
    const bool done = reply->isFinished() || finished.wait(kHangMs);
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    TestEnvironment::useProxy(m_fake.port());
    return done ? reply->readAll() : QByteArray();
}

// Signs the tenant in on first use, opens a conversation if none is given, and returns the raw
// event stream, names of events included ("event: plan"). `conversation` works both ways: null
// means a new conversation whose id is dropped, a pointer to an empty string receives the new id,
// and a pointer to an id continues that conversation. Passing the same string twice is how a test
// confirms a plan it was just given.
QString TestFakeOwnerApi::runOf(const QString& domain, const QJsonObject& body,
                                QString* conversation)
{
    // One sign-in for each domain is enough for the whole program. This has to come before the
    // other calls below, since askAi() reads the token from the hash.
    if (!m_aiTokens.contains(domain)) {
        m_aiTokens.insert(domain, QJsonDocument::fromJson(askAi(domain, "POST", "/api/auth/init",
                                                                {{"token", "owner"}}))
                                          .object()
                                          .value("llmToken")
                                          .toString());
    }
    QString id = conversation && !conversation->isEmpty() ? *conversation : QString();
    if (id.isEmpty())
        id = QJsonDocument::fromJson(askAi(domain, "POST", "/api/conversations"))
                     .object()
                     .value("id")
                     .toString();
    if (conversation)
        *conversation = id;
    // The id is inserted last, so it replaces any conversationId the caller's body may hold.
    QJsonObject start = body;
    start.insert("conversationId", id);
    return QString::fromUtf8(askAi(domain, "POST", "/api/chat/v2", start));
}

// The host name in the address is never looked up: the proxy receives the full address, which is
// what lets the tests use made-up hosts and check how the fake tells them apart.
int TestFakeOwnerApi::statusOf(const QUrl& url)
{
    QNetworkReply* reply = m_manager.get(QNetworkRequest(url));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A limit against a hang only: a loaded machine runs this under the sanitizers.
    if (!finished.wait(kHangMs))
        return -1;
    reply->deleteLater();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void TestFakeOwnerApi::answersOnlyTenantsOfTheFixedHost_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");
    // 401 and 404 tell two cases apart: the host was recognised as a tenant but no token came with
    // the request, or the host is not one the service answers for.
    QTest::newRow("tenant, no token") << "http://cafe.pos.example.net/nolva/v1/points" << 401;
    QTest::newRow("unknown tenant") << "http://nobody.pos.example.net/nolva/v1/points" << 404;
    QTest::newRow("other host") << "http://evil.example.com/nolva/v1/points" << 404;
    // This host begins with a real tenant's full name and goes on, so a comparison by prefix or by
    // substring would let it through; the name has to end where the fixed host ends.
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
    // The route is given by method and path, without a host. A request to a host outside the owner
    // API's must therefore reach it and not end in the 404 that unknown tenants get.
    m_fake.routeJson("GET", QStringLiteral("/api/ping"), QJsonObject{{"pong", true}});
    QCOMPARE(statusOf(QUrl(QStringLiteral("http://ai.example.net/api/ping"))), 200);
}

// Works out each shift's revenue and number of orders from the orders that carry its uuid and
// compares them with the figures stored in the shift. Deleted orders count in neither, open ones
// count in both. Payments follow the rule of paidOf(): cash and cashless only, none that was
// deleted.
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
    // toJson() indents by default and writes a space after each colon. The patterns below contain
    // that space, so a compact document would match none of them.
    const QByteArray orders = QJsonDocument(data.orders).toJson();
    QVERIFY(orders.contains(R"("type": "return")"));
    QVERIFY(orders.contains(R"("type": "bonus")"));
    QVERIFY(orders.contains(R"("type": "cashless")"));
    QVERIFY(orders.contains(R"("type": "cash")"));
    QVERIFY(orders.contains(R"("closed_at": null)")); // open orders of the open shifts
    int deletedOrders = 0;
    // A deleted order has a text in deleted_at, a live one null, so isString() tells them apart.
    for (const QJsonValue& order : data.orders)
        deletedOrders += order.toObject().value("deleted_at").isString() ? 1 : 0;
    QVERIFY(deletedOrders > 0);
    // An empty text would pass the count above; four digits right after the quote show that a date
    // is written there.
    QVERIFY(QRegularExpression(QStringLiteral("\"deleted_at\": \"\\d{4}"))
                    .match(QString::fromUtf8(orders))
                    .hasMatch());
}

// The row "tests" stands for the small data set, which belongs to no tenant of m_demo. The other
// rows are domains, passed to dataOf() as they are.
void TestFakeOwnerApi::dataAgreesWithItself_data()
{
    QTest::addColumn<QString>("business");
    QTest::newRow("tests") << "tests";
    for (const QString& domain : kTenants)
        QTest::newRow(qPrintable(domain)) << domain;
}

// What an order, a line or a good says of itself holds: a table and its hall only for an order
// eaten in, "с собой" only on one taken away, goods counted in pieces whole in the remains and
// in the write-offs.
void TestFakeOwnerApi::dataAgreesWithItself()
{
    QFETCH(QString, business);
    const FakeOwnerData data =
            business == "tests" ? FakeOwnerData::small() : m_demo.dataOf(business);
    QSet<QString> kinds;
    int notes = 0;
    for (const QJsonValue& value : data.orders) {
        const QJsonObject order = value.toObject();
        const QString kind = order["source_type"].toString();
        kinds.insert(kind);
        // A missing or null table turns into an empty object, so its name and its hall's name read
        // as empty. The two comparisons below work in both directions: an order eaten in must have
        // both, any other must have neither.
        const QJsonObject table = order["table"].toObject();
        QCOMPARE(!table["name"].toString().isEmpty(), kind == "self");
        QCOMPARE(!table["hall"]["name"].toString().isEmpty(), kind == "self");
        for (const QJsonValue& receipt : order["receipts"].toArray()) {
            for (const QJsonValue& item : receipt["receiptItems"].toArray()) {
                const QString note = item["comment"].toString();
                // A line without a note passes, and so does any note that does not speak of taking
                // away.
                QVERIFY2(!note.contains("с собой") || kind == "pickup", qPrintable(note));
                notes += note.isEmpty() ? 0 : 1;
            }
        }
    }
    // All three kinds have to occur, and at least one note, or the checks in the loop would pass
    // without having tested anything.
    QCOMPARE(kinds, (QSet<QString>{"self", "pickup", "delivery"}));
    QVERIFY(notes > 0);
    // Only goods whose unit is "шт" have to be whole: 2.0 passes and 2.5 fails, while 2.5 of a
    // good in another unit passes.
    const auto whole = [](const QJsonValue& good, double quantity) {
        return good["measurementUnit"]["short_name"].toString() != "шт"
               || quantity == std::round(quantity);
    };
    int pieces = 0;
    for (const QJsonValue& row : data.remainings) {
        const double quantity = row["quantity"].toDouble();
        QVERIFY2(whole(row["nomenclature"], quantity), qPrintable(QString::number(quantity)));
        pieces += row["nomenclature"]["measurementUnit"]["short_name"].toString() == "шт" ? 1 : 0;
    }
    for (const QJsonValue& writeOff : data.writeOffs) {
        for (const QJsonValue& line : writeOff["warehouseWriteoffItems"].toArray())
            QVERIFY(whole(line["nomenclature"], line["quantity"].toDouble()));
    }
    // At least one good counted in pieces must be in stock, or the lambda above would have had
    // nothing to refuse.
    QVERIFY(pieces > 0);
}

// `asItComes` chooses between the two ways the demo lays out today; the small data has no such
// choice, so its rows leave it false. The clocks lie around the edges: just after midnight,
// between the openings of the points, and at the last second of the day.
void TestFakeOwnerApi::todayLiesBeforeTheClock_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QTime>("clock");
    QTest::addColumn<bool>("asItComes");
    for (const QTime& clock : {QTime(0, 5), QTime(0, 40), QTime(9, 10), QTime(23, 59, 59)})
        QTest::addRow("tests at %s", qPrintable(clock.toString("hh:mm:ss")))
                << false << clock << false;
    // The demo's business is large: once, where its hours are squeezed the most.
    QTest::newRow("demo at 00:05:00") << true << QTime(0, 5) << false;
    // Today as it comes: at night, before the first orders are done, after, and late.
    for (const QTime& clock :
         {QTime(0, 5), QTime(2, 30), QTime(8, 40), QTime(9, 40), QTime(12, 0), QTime(18, 10)})
        QTest::addRow("demo as it comes at %s", qPrintable(clock.toString("hh:mm:ss")))
                << true << clock << true;
}

// Just after midnight as late in the evening: nothing of the data lies ahead of the clock.
// Squeezed, today's open shifts already hold orders, one after another in their order; as it
// comes, today keeps the business's hours: a point's shift is there once the clock has passed
// its opening, with the orders done by then, each at its usual time.
void TestFakeOwnerApi::todayLiesBeforeTheClock()
{
    QFETCH(bool, demo);
    QFETCH(QTime, clock);
    QFETCH(bool, asItComes);
    // A fixed date, so the outcome does not depend on the day the test is run.
    const QDate today(2026, 3, 14);
    const QDateTime now(today, clock);
    const FakeOwnerData data =
            demo ? FakeOwnerData::demo(now, asItComes ? FakeToday::AsItComes : FakeToday::Squeezed)
                 : FakeOwnerData::small(now);
    // In the same format as the stamps in the data, from the year down to the second, so comparing
    // the texts compares the times.
    const QString nowText = FakeOwnerData::timeText(now);
    const QString todayText = today.toString("yyyy-MM-dd");
    const QStringList stamps{"created_at", "closed_at", "deleted_at", "processed_at"};
    QStringList ahead;
    // Walks objects and arrays to any depth and notes each stamp later than the clock. It is a
    // std::function because the lambda calls itself by name. A null stamp, such as closed_at of an
    // open order, reads as an empty text, which sorts before any time and passes.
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
    // Starts at the clock, which no opening may exceed, and is lowered to the earliest opening
    // found. Without a shift today it stays at the clock.
    QString firstOpened = nowText;
    for (const QJsonValue& shiftValue : data.shifts) {
        const QJsonObject shift = shiftValue.toObject();
        if (!shift.value("created_at").toString().startsWith(todayText))
            continue;
        ++todaysShifts;
        firstOpened = std::min(firstOpened, shift.value("created_at").toString());
        // Today's shifts must still be open at any clock, even at 23:59:59.
        QVERIFY(shift.value("closed_at").isNull());
        QStringList created;
        for (const QJsonValue& order : data.orders) {
            if (order.toObject().value("shift_uuid") == shift.value("uuid"))
                created.append(order.toObject().value("created_at").toString());
        }
        // A squeezed day must have orders in each open shift. As the day comes, a shift that has
        // just opened may have none yet.
        QVERIFY(asItComes || !created.isEmpty());
        // The first order stands half an hour after the opening, so a shift opened at 08:30 has
        // its first at 09:00. This reads created.first(), which means that a shift's orders have
        // to be stored oldest first.
        if (asItComes && !created.isEmpty()) {
            const QDateTime opened = QDateTime::fromString(shift.value("created_at").toString(),
                                                           "yyyy-MM-dd hh:mm:ss");
            QCOMPARE(created.first(), FakeOwnerData::timeText(opened.addSecs(30 * 60)));
        }
        for (qsizetype i = 0; i < created.size(); ++i) {
            QVERIFY(created.at(i).startsWith(todayText));
            QVERIFY(created.at(i) >= shift.value("created_at").toString());
            // Strictly later, so two orders of one shift may not share a second, however tightly
            // the hours are squeezed.
            if (i > 0)
                QVERIFY2(created.at(i) > created.at(i - 1), qPrintable(created.join(", ")));
        }
    }
    // Every point but the closed-down one; as it comes, those that have opened (from 08:30,
    // five minutes apart).
    int opened = 0;
    // Index 2 is the closed-down point. At 08:40 the openings are 08:30, 08:35, 08:45, 08:50 and
    // 08:55, so two have passed and `opened` is 2; at 02:30 it is 0 and from 08:55 on it is 5. The
    // condition of the ?: is the whole expression before it, so a squeezed day counts all five.
    for (const int point : {0, 1, 3, 4, 5})
        opened += !asItComes || QTime(8, 30).addSecs(5 * 60 * point) <= clock ? 1 : 0;
    QCOMPARE(todaysShifts, demo ? opened : 2);
    // mid(11) drops the date and the space after it, leaving the time. With no shift today there
    // is no opening to compare.
    if (asItComes && todaysShifts > 0)
        QCOMPARE(firstOpened.mid(11), "08:30:00");
    // Once the clock has passed the day's usual hours, they are kept as they are.
    if (clock.hour() == 23)
        QCOMPARE(firstOpened.mid(11), "08:30:00");
}

void TestFakeOwnerApi::demoAccountSignsIn()
{
    AppEnv env;
    const auto api = demoClient(env, QStringLiteral("demo"));
    QVERIFY(api);
    APIFuture page = api->requestOrdersByPage(1);
    QVERIFY(finishes(page));
    // A full page holds 20 orders. The six points counted below include the closed-down one, which
    // the service lists as well.
    QCOMPARE(page.result().value("orders").toArray().size(), 20);
    APIFuture points = api->requestPoints();
    QVERIFY(finishes(points));
    QCOMPARE(points.result().value("points").toArray().size(), 6);
    TestEnvironment::useProxy(m_fake.port());
}

// The links the demo services print: three orders that the order route finds on the first
// page of today's orders (all it reads beyond the orders on show), each with three receipts,
// and a shift of today.
void TestFakeOwnerApi::printedLinksOpenWhatTheyName()
{
    const QList<FakeSampleLink> links = m_demo.data().sampleLinks();
    // Three orders and then one shift; the loop and links.last() below depend on that order.
    QCOMPARE(links.size(), 4);
    AppEnv env;
    const auto api = demoClient(env, QStringLiteral("demo"));
    QVERIFY(api);
    APIFuture page = api->requestOrdersByPage(1);
    QVERIFY(finishes(page));
    // The first page by uuid, so that a link's id finds its order at once. An id that is not on
    // the page gives an empty object, which is what the check below looks for.
    QHash<QString, QJsonObject> firstPage;
    for (const QJsonValue& order : page.result().value("orders").toArray())
        firstPage.insert(order.toObject().value("uuid").toString(), order.toObject());
    for (const FakeSampleLink& link : links.mid(0, 3)) {
        QVERIFY2(link.link.startsWith("kpnolva://order/"), qPrintable(link.link));
        const QJsonObject order = firstPage.value(link.link.mid(16));
        QVERIFY2(!order.isEmpty(), qPrintable(link.what + " is not on the first page"));
        QCOMPARE(order.value("receipts").toArray().size(), 3);
        QCOMPARE(link.what,
                 QStringLiteral("order №%1 with 3 receipts").arg(order.value("number").toString()));
    }
    QVERIFY2(links.last().link.startsWith("kpnolva://shift/"), qPrintable(links.last().link));
    APIFuture shifts = api->requestShifts(true);
    QVERIFY(finishes(shifts));
    QJsonObject shift;
    for (const QJsonValue& value : shifts.result().value("shifts").toArray()) {
        if (value.toObject().value("uuid").toString() == links.last().link.mid(16))
            shift = value.toObject();
    }
    QVERIFY2(!shift.isEmpty(), "the shift link names no shift the service has");
    QVERIFY(shift.value("created_at")
                    .toString()
                    .startsWith(QDate::currentDate().toString(Qt::ISODate)));
    // The text printed beside the link must name the same number and point as the shift the link
    // opens, not merely any shift of today.
    QCOMPARE(links.last().what,
             QStringLiteral("shift №%1 of %2")
                     .arg(shift.value("number").toInt())
                     .arg(shift.value("point").toObject().value("name").toString()));
    TestEnvironment::useProxy(m_fake.port());
}

// A switch of account shows another business: no point, address, staff member (by mail or by
// name), guest (by name or telephone) or order of one tenant is the other's, and their figures
// differ. Nor does a tenant list one staff member's or guest's name twice.
void TestFakeOwnerApi::tenantsHaveBusinessesOfTheirOwn()
{
    // What was seen of each tenant, each entry with its kind in front: a guest and a staff member
    // with the same name do not clash, and a failure says what was shared.
    QHash<QString, QSet<QString>> seenOf;
    QHash<QString, qint64> revenueOf;
    for (const QString& domain : {QStringLiteral("demo"), QStringLiteral("bistro")}) {
        AppEnv env;
        const auto api = demoClient(env, domain);
        QVERIFY2(api, qPrintable(domain));
        APIFuture points = api->requestPoints();
        APIFuture users = api->requestUsersByPage(1);
        APIFuture page = api->requestOrdersByPage(1);
        QVERIFY(finishes(points) && finishes(users) && finishes(page));
        const QJsonArray pointRows = points.result().value("points").toArray();
        QCOMPARE(namesOf(pointRows), namesOf(m_demo.dataOf(domain).points));
        // A reference into the hash, good only while nothing else is inserted into seenOf; the
        // next tenant's entry is made in the next round.
        QSet<QString>& seen = seenOf[domain];
        for (const QString& name : namesOf(pointRows))
            seen.insert("point " + name);
        const QJsonArray staff = users.result().value("users").toArray();
        // The first page has to hold the whole staff, since only that page is requested.
        QCOMPARE(staff.size(), m_demo.dataOf(domain).users.size());
        for (const QString& mail : namesOf(staff, "email"))
            seen.insert("staff " + mail);
        QSet<QString> names;
        for (const QJsonValue& user : staff) {
            const QString name = user["firstname"].toString() + ' ' + user["lastname"].toString();
            QVERIFY2(!names.contains(name), qPrintable(domain + " lists twice " + name));
            names.insert(name);
            seen.insert("staff name " + name);
        }
        for (const QString& address : namesOf(pointRows, "address"))
            seen.insert("address " + address);
        QSet<QString> guests;
        // Goes on until the page number reaches pagesCount; a missing count reads as 0 and ends
        // the loop after the first page. The inner `page` hides the future of the same name, which
        // is used again after the loop.
        for (int page = 1;; ++page) {
            APIFuture clients = api->requestClientByPage(page);
            QVERIFY(finishes(clients));
            for (const QJsonValue& client : clients.result().value("clients").toArray()) {
                const QString name =
                        QStringList{client["lastname"].toString(), client["firstname"].toString(),
                                    client["patronymic"].toString()}
                                .join(' ');
                QVERIFY2(!guests.contains(name), qPrintable(domain + " lists twice " + name));
                guests.insert(name);
                seen.insert("guest " + name);
                seen.insert("telephone " + client["phone_number"].toString());
            }
            if (page >= clients.result().value("pagesCount").toInt())
                break;
        }
        // Names were shown above to be unique, so an equal count means that the paging neither
        // dropped a guest nor served one twice.
        QCOMPARE(guests.size(), m_demo.dataOf(domain).clients.size());
        const QJsonArray orders = page.result().value("orders").toArray();
        QVERIFY(!orders.isEmpty());
        for (const QString& uuid : namesOf(orders, "uuid"))
            seen.insert("order " + uuid);
        // Worked out from the tenant's whole data, as the page of orders fetched above may hold
        // only part of the day.
        revenueOf[domain] = revenueOfDay(m_demo.dataOf(domain), QDate::currentDate());
    }
    QCOMPARE(m_demo.dataOf("demo").points.size(), 6);
    QCOMPARE(m_demo.dataOf("bistro").points.size(), 2);
    // The intersection of the two sets. Any entry left in it is something both businesses show,
    // and the message lists them all.
    const QSet<QString> shared = seenOf.value("demo") & seenOf.value("bistro");
    QVERIFY2(shared.isEmpty(), qPrintable(QStringList(shared.begin(), shared.end()).join(", ")));
    QVERIFY(revenueOf.value("demo") > 0 && revenueOf.value("bistro") > 0);
    QVERIFY(revenueOf.value("demo") != revenueOf.value("bistro"));
    TestEnvironment::useProxy(m_fake.port());
}

// `comparison` is the name the client finds in its environment; the empty one stands for the day
// before.
void TestFakeOwnerApi::everyComparisonPeriodHasData_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("comparison");
    QTest::newRow("today, a day before") << 1 << "";
    QTest::newRow("today, a week before") << 1 << "Неделя";
    QTest::newRow("today, a month before") << 1 << "Месяц";
    QTest::newRow("today, a year before") << 1 << "Год";
    QTest::newRow("a week, a year before") << 7 << "Год";
    QTest::newRow("a month, a year before") << 30 << "Год";
}

// The demo's history reaches back past a year and a month: every comparison it offers has
// orders that were paid.
void TestFakeOwnerApi::everyComparisonPeriodHasData()
{
    QFETCH(int, days);
    QFETCH(QString, comparison);
    AppEnv env;
    const auto api = demoClient(env, QStringLiteral("demo"));
    QVERIFY(api);
    const QDate today = QDate::currentDate();
    // Today counts as one of the days: 1 starts today, 7 starts six days ago. The end is the last
    // millisecond of today, so the period covers whole days whatever the time of the run.
    env.periodStart = today.addDays(1 - days).startOfDay();
    env.periodEnd = QDateTime(today, QTime(23, 59, 59, 999));
    env.comparisonPeriodName = comparison;
    // The request takes no arguments: it works out the earlier period from the three values just
    // set in env, so they have to be set before it.
    APIFuture previous = api->requestPreviousPeriodOrders();
    QVERIFY(finishes(previous));
    QCOMPARE(failureOf(previous), QString());
    const QJsonArray orders = previous.result().value("orders").toArray();
    qint64 paid = 0;
    for (const QJsonValue& order : orders)
        paid += paidOf(order.toObject());
    QVERIFY2(paid > 0,
             qPrintable(QStringLiteral("%1 orders paid %2").arg(orders.size()).arg(paid)));
    TestEnvironment::useProxy(m_fake.port());
}

void TestFakeOwnerApi::demoAssistantSpeaksOfTheDemoBusiness_data()
{
    // The expected texts come from the same data the assistant is given, so nothing here has to
    // change when the demo's figures or names do.
    const FakeOwnerData& data = m_demo.data();
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("attached");
    QTest::addColumn<QString>("ends");
    QTest::addColumn<QStringList>("says");
    // Today's revenue as the home tab shows it, and today's best point.
    QTest::newRow("today's revenue")
            << "Какая выручка сегодня?" << false << "done"
            << QStringList{moneyText(revenueOfDay(data, QDate::currentDate())) + kRoubles};
    QTest::newRow("a comparison asks first")
            << "Сравни выручку точек" << false << "ask_user" << activePointNames(data);
    // The message has the form that the question card sends back: a line with the period and a
    // line with the points. The answer has to name the point in quotes.
    const QString point = activePointNames(data).first();
    QTest::newRow("the answer compares") << "Период: Неделя\nТочки: " + point << false << "done"
                                         << QStringList{"«" + point + "»"};
    // The first active warehouse, found here by is_active and not taken simply as the first of the
    // list.
    QString warehouse;
    for (const QJsonValue& value : data.warehouses) {
        if (warehouse.isEmpty() && value.toObject().value("is_active").toBool())
            warehouse = value.toObject().value("name").toString();
    }
    QTest::newRow("a write-off plan") << "Спиши просрочку" << false << "plan"
                                      << QStringList{"«" + warehouse + "»", warehouse};
    QTest::newRow("a file") << "Выгрузи продажи за неделю в таблицу" << false << "done"
                            << QStringList{"Продажи за неделю.xlsx"};
    QTest::newRow("an attachment") << "Проверь накладную" << true << "done"
                                   << QStringList{"Вторая страница накладной не читается"};
}

// The demo's assistant speaks of the business on the screen: its figures, points and warehouse,
// with the run each kind of question brings.
void TestFakeOwnerApi::demoAssistantSpeaksOfTheDemoBusiness()
{
    QFETCH(QString, question);
    QFETCH(bool, attached);
    QFETCH(QString, ends);
    QFETCH(QStringList, says);
    QJsonObject body{{"conversationId", "c1"}, {"message", question}};
    if (attached)
        body.insert("attachments", QJsonArray{"file-1"});
    // Asks for the script directly, without server, token or stored conversation, so a failure
    // here lies in the script itself and not in its delivery.
    const QList<FakeAiEvent> run =
            FakeAiService::demoScriptFor(m_demo.data(), QDateTime::currentDateTime(), body);
    QVERIFY(!run.isEmpty());
    QCOMPARE(run.last().type, ends);
    // All events as one text. Compact JSON escapes ASCII quotes and line breaks but leaves «», ₽
    // and the no-break space as they are, so the expected texts can be sought unchanged.
    QString said;
    for (const FakeAiEvent& event : run)
        said += QString::fromUtf8(QJsonDocument(event.data).toJson(QJsonDocument::Compact));
    for (const QString& text : says)
        QVERIFY2(said.contains(text), qPrintable(text + " not in " + said));
}

// Each tenant's assistant is its own: what it says in its conversations, its reports and its
// answers names its own points and warehouses, and nothing of the other tenant's business.
void TestFakeOwnerApi::tenantsHaveAssistantsOfTheirOwn()
{
    // Everything each tenant's assistant said, gathered in full before the comparison: the first
    // loop shows that a tenant names its own business, the second that it never names the other's.
    // Without the first, an assistant that said nothing would pass the second.
    QHash<QString, QString> said;
    for (const QString& domain : kTenants) {
        QString& all = said[domain];
        for (const char* question :
             {"Какая выручка сегодня?", "Сравни выручку точек", "Спиши просрочку",
              "Выгрузи продажи за неделю в таблицу", "Период: Месяц"})
            all += runOf(domain, {{"message", QString::fromUtf8(question)}});
        // Asked after the runs, so the list holds the conversations they opened as well as the
        // demo's own, and the messages of all of them are read.
        const QJsonArray conversations = aiList(domain, "/api/conversations", "conversations");
        QVERIFY(conversations.size() >= 2);
        for (const QJsonValue& conversation : conversations)
            all += QString::fromUtf8(askAi(domain, "GET",
                                           "/api/conversations/"
                                                   + conversation.toObject().value("id").toString()
                                                   + "/messages"));
        const QJsonArray reports = aiList(domain, "/api/reports?limit=30&offset=0", "reports");
        QVERIFY(reports.size() >= 5);
        for (const QJsonValue& report : reports)
            all += QString::fromUtf8(askAi(
                    domain, "GET", "/api/reports/" + report.toObject().value("id").toString()));
        const FakeOwnerData& own = m_demo.dataOf(domain);
        const QString today = moneyText(revenueOfDay(own, QDate::currentDate())) + kRoubles;
        QVERIFY2(all.contains(today), qPrintable(domain + ": " + today));
        // Of its own business only the active points and the first warehouse have to be named.
        for (const QString& text : activePointNames(own) + warehouseNames(own).mid(0, 1))
            QVERIFY2(all.contains(text), qPrintable(domain + " never names " + text));
    }
    for (const QString& domain : kTenants) {
        const FakeOwnerData& other = m_demo.dataOf(domain == "demo" ? "bistro" : "demo");
        // Of the other business nothing may be named, so this takes all its points and warehouses,
        // closed-down ones included.
        for (const QString& text : namesOf(other.points) + warehouseNames(other))
            QVERIFY2(!said.value(domain).contains(text), qPrintable(domain + " names " + text));
    }
}

void TestFakeOwnerApi::questionCardPeriodsAreTheDashboards_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<int>("from");
    for (const QString& domain : kTenants) {
        // "7 дней" and "30 дней" as the period presets make them: from D(-7) and D(-31).
        QTest::newRow(qPrintable(domain + " week")) << domain << "Неделя"
                                                    << "За 7 дней" << 7;
        QTest::newRow(qPrintable(domain + " month")) << domain << "Месяц"
                                                     << "За 30 дней" << 31;
        QTest::newRow(qPrintable(domain + " quarter")) << domain << "Квартал"
                                                       << "За квартал" << 91;
    }
}

// The question card's answer honours the period picked: the chosen point's revenue over the
// days the dashboard's preset covers, through today, against as many days just before.
void TestFakeOwnerApi::questionCardPeriodsAreTheDashboards()
{
    QFETCH(QString, domain);
    QFETCH(QString, period);
    QFETCH(QString, opens);
    QFETCH(int, from);
    const FakeOwnerData& data = m_demo.dataOf(domain);
    // The last active point, so that an answer that always took the first one would fail. The
    // other active points must not appear at all, which the end of the test checks.
    const QString point = activePointNames(data).last();
    const QJsonObject body{{"conversationId", "c1"},
                           {"message", "Период: " + period + "\nТочки: " + point}};
    const QList<FakeAiEvent> run =
            FakeAiService::demoScriptFor(data, QDateTime::currentDateTime(), body);
    QString answer;
    for (const FakeAiEvent& event : run) {
        // The answer arrives in pieces, and an expected text may run across two of them, so the
        // pieces are joined before the search.
        if (event.type == "token")
            answer += event.data.value("text").toString();
    }
    const QDate today = QDate::currentDate();
    QVERIFY2(answer.startsWith(opens + ", " + today.addDays(-from).toString("dd.MM")),
             qPrintable(answer));
    // Today is counted as well, so 7 gives eight days: 7 to 0 days back, compared with 15 to 8.
    // For the quarter it is 92 days, compared with 183 to 92.
    const int length = from + 1;
    const QString now = moneyText(revenueOfDays(data, from, 0, point));
    const QString before = moneyText(revenueOfDays(data, from + length, length, point));
    QVERIFY2(answer.contains("«" + point + "»: **" + now + "\u00a0₽**"),
             qPrintable(now + " not in " + answer));
    // A comparison with nothing would prove little, so the earlier period must have revenue too.
    QVERIFY(revenueOfDays(data, from + length, length, point) > 0);
    QVERIFY2(answer.contains(today.addDays(-from - length).toString("dd.MM")), qPrintable(before));
    for (const QString& other : activePointNames(data).mid(0, activePointNames(data).size() - 1))
        QVERIFY2(!answer.contains(other), qPrintable(other));
}

// Every report of each tenant's list opens with a summary and blocks worked out for its days:
// the revenue of a summary of days is that of the orders of those days.
void TestFakeOwnerApi::everyListedReportHasItsContent()
{
    for (const QString& domain : kTenants) {
        // Run for its effect and not for its answer: it signs the tenant in, and the requests for
        // the list and the reports below send the token it stores.
        runOf(domain, {{"message", "Какая выручка сегодня?"}});
        const QJsonArray reports = aiList(domain, "/api/reports?limit=30&offset=0", "reports");
        QCOMPARE(reports.size(), 6);
        const QDate today = QDate::currentDate();
        for (const QJsonValue& item : reports) {
            const QString id = item.toObject().value("id").toString();
            const QJsonObject report =
                    QJsonDocument::fromJson(askAi(domain, "GET", "/api/reports/" + id)).object();
            const QString what = domain + " " + id;
            QCOMPARE(report.value("title"), item.toObject().value("title"));
            QVERIFY2(!report.value("summary").toString().isEmpty(), qPrintable(what));
            const QJsonArray blocks = report.value("blocks").toArray();
            QVERIFY2(blocks.size() >= 3, qPrintable(what));
            for (const QJsonValue& block : blocks) {
                const QJsonObject shown = block.toObject();
                // Blocks keep their content under `items` or under `rows`, depending on their
                // type; one with neither would show as empty.
                QVERIFY2(!shown.value("items").toArray().isEmpty()
                                 || !shown.value("rows").toArray().isEmpty(),
                         qPrintable(what + " " + shown.value("type").toString()));
            }
            const QString kind = report.value("kind").toString();
            const QStringList titles{"Сводка дня", "Итоги недели", "Итоги года",
                                     "Остатки на складе"};
            const QStringList kinds{"daily", "weekly", "yearly", "stock"};
            // The two lists go together by position. An unknown kind has the index -1, for which
            // value() gives an empty text, so it fails here against any real title.
            QCOMPARE(report.value("title").toString(), titles.value(kinds.indexOf(kind)));
            // Days back from today, the form revenueOfDays() takes: a week that ended yesterday
            // has `from` 7 and `to` 1, and 7 - 1 + 1 gives its length of 7.
            const int from = QDate::fromString(report.value("periodStart").toString(), Qt::ISODate)
                                     .daysTo(today);
            const int to = QDate::fromString(report.value("periodEnd").toString(), Qt::ISODate)
                                   .daysTo(today);
            const int length = kind == "daily"    ? 1
                               : kind == "weekly" ? 7
                               : kind == "yearly" ? 365
                                                  : 1;
            QCOMPARE(from - to + 1, length);
            // A stock report has no revenue to compare, so it is checked for the name of the
            // warehouse instead.
            if (kind == "stock") {
                QVERIFY2(report.value("summary").toString().contains(
                                 warehouseNames(m_demo.dataOf(domain)).first()),
                         qPrintable(what));
                continue;
            }
            // The position is part of the check: the figures come as the first block and the
            // revenue as the first item in it.
            const QJsonObject kpi = blocks.first().toObject();
            QCOMPARE(kpi.value("type").toString(), "kpi");
            const QJsonObject revenue = kpi.value("items").toArray().first().toObject();
            QCOMPARE(revenue.value("label").toString(), "Выручка");
            QCOMPARE(revenue.value("value").toString(),
                     moneyText(revenueOfDays(m_demo.dataOf(domain), from, to)) + kRoubles);
        }
    }
}

// A confirmed write-off plan is recorded in the tenant's owner API: the newest write-off, of
// the goods the plan named, at their price, and their remains lowered.
void TestFakeOwnerApi::confirmedWriteOffIsRecorded()
{
    for (const QString& domain : kTenants) {
        // Kept as a number, because the data behind dataOf() changes while the test runs.
        const qsizetype before = m_demo.dataOf(domain).writeOffs.size();
        QString conversation;
        // The id of the new conversation is stored in `conversation`, and the two confirmations
        // below have to use it: a plan belongs to the conversation it was made in. The plan by
        // itself must not record anything.
        const QString plan = runOf(domain, {{"message", "Спиши просроченное"}}, &conversation);
        QVERIFY(plan.contains("event: plan"));
        QCOMPARE(m_demo.dataOf(domain).writeOffs.size(), before);
        const QString done = runOf(
                domain, {{"message", ""}, {"confirm", QJsonObject{{"operations", QJsonArray{}}}}},
                &conversation);
        const FakeOwnerData& data = m_demo.dataOf(domain);
        QCOMPARE(data.writeOffs.size(), before + 1);
        // The newest write-off stands first in the list, so the one just recorded is the first
        // row.
        const QJsonObject row = data.writeOffs.first().toObject();
        const QJsonArray items = row.value("warehouseWriteoffItems").toArray();
        QCOMPARE(items.size(), 3);
        double amount = 0;
        for (const QJsonValue& item : items) {
            // The sum of the lines, which must equal the total of the write-off. The answer has to
            // name the same sum, written by moneyText(), so the amounts are in kopecks.
            amount += item.toObject().value("amount").toDouble();
            QVERIFY2(plan.contains(item.toObject()
                                           .value("nomenclature")
                                           .toObject()
                                           .value("name")
                                           .toString()),
                     qPrintable(plan));
        }
        QCOMPARE(row.value("amount").toDouble(), amount);
        QVERIFY(amount > 0);
        // The write-off is booked on the first warehouse of the data.
        QCOMPARE(row.value("warehouse_id").toInt(),
                 data.warehouses.first().toObject().value("id").toInt());
        QVERIFY2(done.contains("списание проведено") && done.contains(moneyText(qint64(amount))),
                 qPrintable(done));
        // Confirmed once: a second confirmation records nothing.
        runOf(domain, {{"message", ""}, {"confirm", QJsonObject{}}}, &conversation);
        QCOMPARE(m_demo.dataOf(domain).writeOffs.size(), before + 1);
    }
}

// The result of qExec() becomes the exit code, so it is zero only if no test failed. The .moc file
// included after this function holds the meta-object code of the test class; a class with Q_OBJECT
// that is declared in a .cpp file does not link without it.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestFakeOwnerApi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fakeownerapi.moc"

// Started twice on one day, the demo finds today's orders where the first start had them: each
// order of the earlier start stands at the same time with the same number and total, the later
// start has more of the day, and neither has anything ahead of its clock.
void TestFakeOwnerApi::todayStandsAcrossStarts()
{
    // A fixed date again, so that both starts fall on the same day whenever the test is run.
    const QDate today(2026, 3, 14);
    const QString todayText = today.toString(Qt::ISODate);
    QStringList ahead;
    // Builds the demo anew as a start at `clock` would and returns today's orders by uuid. Along
    // the way it puts any stamp later than that clock into `ahead`, which is checked once for both
    // starts.
    const auto todaysOrders = [&](const QTime& clock) {
        QHash<QString, QJsonObject> orders;
        const FakeOwnerData data =
                FakeOwnerData::demo(QDateTime(today, clock), FakeToday::AsItComes);
        for (const QJsonValue& value : data.orders) {
            const QJsonObject order = value.toObject();
            if (!order.value("created_at").toString().startsWith(todayText))
                continue;
            orders.insert(order.value("uuid").toString(), order);
            const QString limit = FakeOwnerData::timeText(QDateTime(today, clock));
            for (const char* stamp : {"created_at", "closed_at", "deleted_at"}) {
                if (order.value(QLatin1String(stamp)).toString() > limit)
                    ahead.append(order.value(QLatin1String(stamp)).toString());
            }
        }
        return orders;
    };
    const QHash<QString, QJsonObject> noon = todaysOrders(QTime(12, 0));
    const QHash<QString, QJsonObject> evening = todaysOrders(QTime(17, 30));
    QVERIFY2(ahead.isEmpty(), qPrintable(ahead.join(", ")));
    QVERIFY(!noon.isEmpty());
    // Five and a half hours later there must be more orders, or the comparison below would say
    // nothing about a day that goes on.
    QVERIFY2(evening.size() > noon.size(), qPrintable(QString::number(evening.size())));
    // Goes from the earlier start to the later one: each order known at noon must still be there
    // under the same uuid, with the same time, number and id. Orders only the evening has are
    // allowed.
    for (auto it = noon.cbegin(); it != noon.cend(); ++it) {
        QVERIFY2(evening.contains(it.key()), qPrintable(it.key()));
        const QJsonObject later = evening.value(it.key());
        for (const char* key : {"created_at", "number", "id"})
            QCOMPARE(later.value(QLatin1String(key)), it.value().value(QLatin1String(key)));
    }
}

void TestFakeOwnerApi::countedWordsAgree_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Russian picks the form by the last digit: 1 takes the first, 2 to 4 the second, the rest the
    // third, except that numbers ending in 11 to 14 take the third. So 112 is "позиций", since it
    // ends in 12, while 192 is "позиции" and 1001 is "позиция".
    const QList<QPair<int, QString>> cases{
            {0, "0 позиций"},     {1, "1 позиция"},      {2, "2 позиции"},     {4, "4 позиции"},
            {5, "5 позиций"},     {11, "11 позиций"},    {12, "12 позиций"},   {14, "14 позиций"},
            {21, "21 позиция"},   {22, "22 позиции"},    {111, "111 позиций"}, {112, "112 позиций"},
            {192, "192 позиции"}, {1001, "1001 позиция"}};
    for (const auto& [count, text] : cases)
        QTest::newRow(qPrintable(text)) << count << text;
}

void TestFakeOwnerApi::countedWordsAgree()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    // The forms go in the order one, few, many.
    QCOMPARE(DemoFacts::counted(count, "позиция", "позиции", "позиций"), text);
}

// An answer that is empty, is no JSON or lacks the key gives an empty array and no error, so
// callers that need rows check the size.
QJsonArray TestFakeOwnerApi::aiList(const QString& domain, const QString& path, const char* key)
{
    return QJsonDocument::fromJson(askAi(domain, "GET", path))
            .object()
            .value(QLatin1String(key))
            .toArray();
}

// One request for each entry, in the order of the list. The token has to be in m_aiTokens by then,
// as for any askAi() call.
QList<QJsonObject> TestFakeOwnerApi::reportsOf(const QString& domain)
{
    QList<QJsonObject> opened;
    const QJsonArray reports = aiList(domain, "/api/reports?limit=30&offset=0", "reports");
    for (const QJsonValue& item : reports)
        opened.append(QJsonDocument::fromJson(
                              askAi(domain, "GET", "/api/reports/" + item["id"].toString()))
                              .object());
    return opened;
}

QStringList TestFakeOwnerApi::everythingSaid(const QString& domain)
{
    QStringList said;
    // One question for each kind of run. Only the one about the invoice brings an attachment; the
    // others send an empty list.
    for (const char* question :
         {"Какая выручка сегодня?", "Сравни выручку точек", "Спиши просрочку",
          "Выгрузи продажи за неделю в таблицу", "Период: Месяц", "Проверь накладную"})
        said.append(runOf(domain, {{"message", QString::fromUtf8(question)},
                                   {"attachments", QString::fromUtf8(question).startsWith("Проверь")
                                                           ? QJsonArray{"file-1"}
                                                           : QJsonArray{}}}));
    // Listed after the runs above, so their stored messages are read too, and before the
    // discussions below, whose texts are taken from their streams.
    const QJsonArray conversations = aiList(domain, "/api/conversations", "conversations");
    for (const QJsonValue& conversation : conversations)
        said.append(QString::fromUtf8(askAi(domain, "GET",
                                            "/api/conversations/"
                                                    + conversation.toObject().value("id").toString()
                                                    + "/messages")));
    for (const QJsonObject& report : reportsOf(domain)) {
        said.append(QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact)));
        said.append(runOf(domain, {{"message", report.value("discussPrompt").toString()}}));
    }
    return said;
}

// Whatever the demo's assistant says, a counted word takes the form its number asks for, a
// name with quotes of its own, set in quotes, has the inner ones as „…“, a sum holds together
// and pieces are whole.
void TestFakeOwnerApi::demoTextsAgreeAndQuote()
{
    // Each family is given as one, few and many, the order that DemoFacts::counted() takes. In the
    // last three the second and third forms are the same word.
    const QList<QStringList> families{{"позиция", "позиции", "позиций"},
                                      {"чеку", "чекам", "чекам"},
                                      {"заказу", "заказам", "заказам"},
                                      {"склада", "складов", "складов"}};
    QString forms;
    for (const QStringList& family : families)
        forms += (forms.isEmpty() ? "" : "|") + family.join('|');
    // The look-behind keeps the regex from starting inside a number or after a decimal comma. The
    // look-ahead refuses a form that is only the start of a longer word, as "склада" is in
    // "складам"; for that \w has to know Cyrillic letters, which is what the Unicode option
    // provides.
    const QRegularExpression counted(QStringLiteral("(?<![\\d,])(\\d+) (%1)(?!\\w)").arg(forms),
                                     QRegularExpression::UseUnicodePropertiesOption);
    // A money text never breaks: no plain space between its groups or before its currency.
    const QRegularExpression brokenMoney(QStringLiteral("\\d \\d{3}(?!\\d)|\\d ₽"));
    // Pieces are counted whole, and a dish of none sold is not among those sold.
    const QRegularExpression brokenPieces(QStringLiteral("\\d,\\d+ шт|\\b0 шт"));
    int countsSeen = 0;
    int moneySeen = 0;
    bool nestedSeen = false;
    for (const QString& domain : kTenants) {
        for (const QString& text : everythingSaid(domain)) {
            QVERIFY2(!brokenMoney.match(text).hasMatch(), qPrintable(text));
            QVERIFY2(!brokenPieces.match(text).hasMatch(), qPrintable(text));
            moneySeen += int(text.count(QStringLiteral("\u00a0₽")));
            for (auto match = counted.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                // Finds the family by the word that matched, then writes the count anew with that
                // family and compares the whole: "21 позиций" fails because counted() gives "21
                // позиция".
                for (const QStringList& family : families) {
                    if (!family.contains(found.captured(2)))
                        continue;
                    QCOMPARE(found.captured(0),
                             DemoFacts::counted(found.captured(1).toLongLong(), family.at(0),
                                                family.at(1), family.at(2)));
                    ++countsSeen;
                }
            }
            // Text that already has „…“ inside «…» comes back unchanged, so any difference means
            // that a nested name was quoted the wrong way.
            QCOMPARE(DemoFacts::nestedQuotes(text), text);
            nestedSeen = nestedSeen || text.contains("«Бистро „Пристань“»");
        }
    }
    // Lower bounds, so that the test fails if the texts stop containing what it looks for, instead
    // of passing with nothing checked.
    QVERIFY(countsSeen >= 6);
    QVERIFY(moneySeen >= 20);
    QVERIFY(nestedSeen);
}

// A conversation is dated by the clock: the demo's own were held earlier today, and one made
// now, or taken up again by a run, reads the moment it was.
void TestFakeOwnerApi::conversationsAreDatedByTheClock()
{
    // The time of each conversation by its id, read anew from the service at each call. An id that
    // is missing, or a time that cannot be parsed, gives an invalid QDateTime.
    const auto listed = [this](const QString& domain) {
        QHash<QString, QDateTime> times;
        const QJsonArray conversations = aiList(domain, "/api/conversations", "conversations");
        for (const QJsonValue& conversation : conversations)
            times.insert(conversation["id"].toString(),
                         QDateTime::fromString(conversation["updatedAt"].toString(), Qt::ISODate));
        return times;
    };
    // Set back by just under a second, so that a stamp cut to whole seconds does not look too
    // early: one made at 10:00:05.700 reads 10:00:05, which lies before 10:00:05.600 but after
    // 10:00:04.601. The check on the demo's own conversations adds the 999 ms back to get the true
    // start.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-999);
    for (const QString& domain : kTenants) {
        const QHash<QString, QDateTime> demo = listed(domain);
        for (const char* id : {"conv-demo", "conv-demo-long"}) {
            QVERIFY(demo.value(id).isValid());
            QVERIFY(demo.value(id) <= before.addMSecs(999));
            QCOMPARE(demo.value(id).toLocalTime().date(), QDate::currentDate());
        }
        // Empty on the way in, so runOf() opens a new conversation and stores its id here for the
        // lookup.
        QString id;
        runOf(domain, {{"message", "Какая выручка сегодня?"}}, &id);
        const QDateTime made = listed(domain).value(id);
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QVERIFY2(made >= before && made <= after, qPrintable(made.toString(Qt::ISODate)));
    }
}

// "Обсудить с ИИ" of a report asks of its own days, and the answer is of those days: their
// revenue, not today's.
void TestFakeOwnerApi::reportDiscussionSpeaksOfItsDays()
{
    const QDate today = QDate::currentDate();
    int discussed = 0;
    for (const QString& domain : kTenants) {
        const FakeOwnerData& data = m_demo.dataOf(domain);
        for (const QJsonObject& report : reportsOf(domain)) {
            // A stock report has no revenue of its own days that an answer could repeat.
            if (report["kind"].toString() == "stock")
                continue;
            // Both ends as days back from today, as revenueOfDays() expects them.
            const int from =
                    QDate::fromString(report["periodStart"].toString(), Qt::ISODate).daysTo(today);
            const int to =
                    QDate::fromString(report["periodEnd"].toString(), Qt::ISODate).daysTo(today);
            const QString answer = runOf(domain, {{"message", report["discussPrompt"].toString()}});
            const QString theirs = moneyText(revenueOfDays(data, from, to)) + kRoubles;
            QVERIFY2(answer.contains(theirs), qPrintable(domain + " " + report["id"].toString()
                                                         + ": " + theirs + " not in " + answer));
            const QString todays = moneyText(revenueOfDay(data, today)) + kRoubles;
            // If the two sums happen to be equal, the text that is asked for would also be the
            // text that is ruled out, so this check is made only when they differ.
            if (todays != theirs)
                QVERIFY2(!answer.contains(todays), qPrintable(answer));
            ++discussed;
        }
    }
    // Two tenants with six reports each make twelve, less the two on stock. The count shows that
    // the loop really ran over the reports and was not handed empty lists.
    QCOMPARE(discussed, 10);
}

// A report of days long past advises nothing on the stock, which the demo knows only as of
// today; one of yesterday does.
void TestFakeOwnerApi::pastReportsKnowNothingOfTodaysStock()
{
    for (const QString& domain : kTenants) {
        const QString warehouse = warehouseNames(m_demo.dataOf(domain)).first();
        // The whole body as text, so the name is found in whichever part of the report it stands.
        const auto reportText = [&](const char* id) {
            return QString::fromUtf8(askAi(domain, "GET", "/api/reports/" + QString(id)));
        };
        // The report of yesterday must name the warehouse. That also shows that this search finds
        // the name where it is present, which gives the negative checks below their meaning.
        QVERIFY(reportText("rep-day").contains(warehouse));
        for (const char* id : {"rep-week-past", "rep-year"})
            QVERIFY2(!reportText(id).contains(warehouse), qPrintable(domain + " " + id));
    }
}
