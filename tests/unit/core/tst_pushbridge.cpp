/*
 * Checks the way of a deep link from text to the running core. The parsing functions turn a link
 * into a small payload or reject it; the bridge keeps the latest accepted payload as pending and
 * emits a signal; the core hands out a link opened before it existed and relays later ones. The
 * bridge is one instance shared by the whole process, so a test that counts on its pending payload
 * first takes whatever an earlier test left. The remaining tests cover assistant errors and the
 * push fields of the registration body.
 */
#include "assistant/aichatcontroller.h"
#include "core/appcore.h"
#include "platform/appmetricapushbridge.h"
#include "platform/pushtokenprovider.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

class TestPushBridge : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void normalizedLink();
    void acceptedLinkReplacesPendingAndEmits();
    void rejectedLinkChangesNothing();
    void linkOpenedBeforeStartIsTakenOnce();
    void assistantErrorIsNotRelayed();
    void registrationKeysAreEmptyOnTheDesktop();
};

// An empty routeType marks a link that must be rejected. The uuid column is not compared for such
// rows.
void TestPushBridge::parse_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("routeType");
    QTest::addColumn<QString>("routeUuid");

    QTest::newRow("order as host") << "kpnolva://order/AbC-1"
                                   << "order"
                                   << "AbC-1";
    // Without the two slashes the link has no host, so the route comes from the first path segment
    // and the uuid from the second: "shift/u-2" gives "shift" and "u-2".
    QTest::newRow("shift as path") << "kpnolva:shift/u-2"
                                   << "shift"
                                   << "u-2";
    QTest::newRow("blank around") << "  kpnolva://order/u-3\n"
                                  << "order"
                                  << "u-3";
    QTest::newRow("scheme in capitals") << "KPNOLVA://shift/u-4"
                                        << "shift"
                                        << "u-4";
    // Only the route is folded to lower case; the uuid keeps its case, so "ORDER/UuId" gives
    // "order" and "UuId".
    QTest::newRow("route in capitals") << "kpnolva:ORDER/UuId"
                                       << "order"
                                       << "UuId";
    QTest::newRow("extra segments ignored") << "kpnolva://order/u-5/more/parts"
                                            << "order"
                                            << "u-5";
    // The empty segment between the two slashes is skipped, otherwise the uuid would come out
    // empty and the link would be rejected.
    QTest::newRow("doubled slashes") << "kpnolva://order//u-6"
                                     << "order"
                                     << "u-6";
    // Trimming has to follow percent-decoding: "%20u-7%20" becomes " u-7 " and then "u-7".
    // Trimming the raw text would leave the encoded spaces in the uuid.
    QTest::newRow("encoded spaces trimmed") << "kpnolva://order/%20u-7%20"
                                            << "order"
                                            << "u-7";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("blank") << "   "
                           << ""
                           << "";
    // The shape is right and only the scheme differs, so this row fails if the parser stops
    // checking the scheme.
    QTest::newRow("web link") << "https://order/u-8"
                              << ""
                              << "";
    // A route alone is not enough. With or without a host, a link lacking a uuid gives an empty
    // payload instead of a half-filled one.
    QTest::newRow("path with route only") << "kpnolva:order"
                                          << ""
                                          << "";
    QTest::newRow("host without path") << "kpnolva://order"
                                       << ""
                                       << "";
    QTest::newRow("unknown route") << "kpnolva://client/u-9"
                                   << ""
                                   << "";
    // The segment is present but decodes to one space, which trims to nothing and so counts as a
    // missing uuid.
    QTest::newRow("blank uuid") << "kpnolva://order/%20"
                                << ""
                                << "";
}

void TestPushBridge::parse()
{
    QFETCH(QString, link);
    QFETCH(QString, routeType);
    QFETCH(QString, routeUuid);
    const QJsonObject payload = parseNolvaDeepLink(link);
    if (routeType.isEmpty()) {
        QVERIFY2(payload.isEmpty(), qPrintable(link));
        return;
    }
    // Exactly three keys are expected, so a key added to the payload has to be added here as well.
    QCOMPARE(payload.size(), 3);
    QCOMPARE(payload.value(QStringLiteral("routeType")).toString(), routeType);
    QCOMPARE(payload.value(QStringLiteral("routeUuid")).toString(), routeUuid);
    QCOMPARE(payload.value(QStringLiteral("deeplink")).toString(), normalizedNolvaDeepLink(link));
}

void TestPushBridge::normalizedLink()
{
    QCOMPARE(normalizedNolvaDeepLink(QStringLiteral(" kpnolva://order/x ")),
             QStringLiteral("kpnolva://order/x"));
    // A foreign scheme and a blank text both normalize to an empty string, which is how a caller
    // can tell that a link is not accepted.
    QCOMPARE(normalizedNolvaDeepLink(QStringLiteral("https://example.net/order/x")), QString());
    QCOMPARE(normalizedNolvaDeepLink(QStringLiteral("  ")), QString());
}

void TestPushBridge::acceptedLinkReplacesPendingAndEmits()
{
    AppMetricaPushBridge* bridge = AppMetricaPushBridge::instance();
    // Empties the shared bridge, so that what is taken below can only come from this test.
    bridge->takePendingOpenedPayload();
    QSignalSpy opened(bridge, &AppMetricaPushBridge::pushOpened);
    bridge->handlePushOpenedPayload(QStringLiteral("kpnolva://order/first"));
    // The second link enters as a QUrl and the first as text; both entries must feed the same
    // pending slot and the same signal.
    bridge->handleOpenUrl(QUrl(QStringLiteral("kpnolva://shift/second")));
    // Each accepted link emits, although only the last one stays pending: two signals, then a
    // single payload with "shift" and "second".
    QCOMPARE(opened.count(), 2);
    const QVariantMap pending = bridge->takePendingOpenedPayload();
    QCOMPARE(pending.value(QStringLiteral("routeType")).toString(), QStringLiteral("shift"));
    QCOMPARE(pending.value(QStringLiteral("routeUuid")).toString(), QStringLiteral("second"));
    // Taking the payload also clears it, so the same link cannot be followed twice.
    QVERIFY(bridge->takePendingOpenedPayload().isEmpty());
}

void TestPushBridge::rejectedLinkChangesNothing()
{
    AppMetricaPushBridge* bridge = AppMetricaPushBridge::instance();
    bridge->takePendingOpenedPayload();
    bridge->handlePushOpenedPayload(QStringLiteral("kpnolva://order/kept"));
    // The spy is created after the accepted link, so that link's own signal is not counted and the
    // expected count is 0.
    QSignalSpy opened(bridge, &AppMetricaPushBridge::pushOpened);
    bridge->handlePushOpenedPayload(QStringLiteral("https://example.net/"));
    QCOMPARE(opened.count(), 0);
    // A rejected link must not clear the slot either: the earlier payload is still there to be
    // taken.
    QCOMPARE(bridge->takePendingOpenedPayload().value(QStringLiteral("routeUuid")).toString(),
             QStringLiteral("kept"));
}

void TestPushBridge::linkOpenedBeforeStartIsTakenOnce()
{
    AppMetricaPushBridge::instance()->takePendingOpenedPayload();
    // No core exists yet to hear the signal, so the link can reach it only through the bridge's
    // pending payload.
    AppMetricaPushBridge::instance()->handlePushOpenedPayload(
            QStringLiteral("kpnolva:order/early"));
    AppCore core(nullptr);
    QCOMPARE(core.takePendingPushPayload().value(QStringLiteral("routeUuid")).toString(),
             QStringLiteral("early"));
    QVERIFY(core.takePendingPushPayload().isEmpty());

    QSignalSpy relayed(&core, &AppCore::pushPayloadOpened);
    AppMetricaPushBridge::instance()->handlePushOpenedPayload(QStringLiteral("kpnolva:shift/late"));
    // The count is read without running an event loop, so the relay has to happen within the call
    // that handles the link.
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(relayed.at(0).at(0).toMap().value(QStringLiteral("routeType")).toString(),
             QStringLiteral("shift"));
}

// The assistant's page tells the assistant's errors; the window's dialog, which shows the
// core's, must not tell them a second time.
void TestPushBridge::assistantErrorIsNotRelayed()
{
    AppCore core(nullptr);
    QSignalSpy errors(&core, &AppCore::error);
    // The signal is emitted by hand, so no request to a service is needed to produce an assistant
    // error.
    emit core.aiChat()->errorOccurred(QStringLiteral("Сервис недоступен"));
    QCOMPARE(errors.count(), 0);
    // The controller is a child of the core, which therefore destroys it; nobody else may delete
    // it while the core lives.
    QCOMPARE(core.aiChat()->parent(), &core);
}

void TestPushBridge::registrationKeysAreEmptyOnTheDesktop()
{
    // The "os" key starts with an old value to prove that it is overwritten and not merely left
    // alone when already present.
    QJsonObject body{{QStringLiteral("username"), QStringLiteral("u")},
                     {QStringLiteral("os"), QStringLiteral("stale")}};
    PushTokenProvider::appendRegistration(body);
    // A missing key also reads as an empty string here, so these three checks accept an absent key
    // as well as an empty one.
    QCOMPARE(body.value(QStringLiteral("push_token")).toString(), QString());
    QCOMPARE(body.value(QStringLiteral("os")).toString(), QString());
    QCOMPARE(body.value(QStringLiteral("push_type")).toString(), QString());
    QCOMPARE(body.value(QStringLiteral("username")).toString(), QStringLiteral("u"));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestPushBridge test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pushbridge.moc"
