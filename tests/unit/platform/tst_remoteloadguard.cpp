/*
 * Checks the rule for remote loads at two levels: as a static question about an operation and a
 * request, and at work, inside a QML engine and through a network manager the guard creates. The
 * list of permitted addresses is shared static state, so a test lists what it needs before it
 * asks. The engine test points traffic at a local server and counts what arrives; the manager test
 * tells a refusal from an ordinary network failure by the reply's error code. The last test
 * exercises the list alone.
 */
#include "fakehttpserver.h"
#include "platform/allowedremoteloads.h"
#include "platform/remoteloadguard.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The QML engine's network access: what the interface asks for (the addresses the core put in
// `AllowedRemoteLoads`) passes, everything else is refused before a byte is sent.
class TestRemoteLoadGuard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row too, so the icon listed by one row of allows()
    // cannot decide the next.
    void init() { AllowedRemoteLoads::clear(); }
    void allows_data();
    void allows();
    void refusedImageNeverReachesTheNetwork_data();
    void refusedImageNeverReachesTheNetwork();
    void httpsIconIsPassedOn();
    void oldestAddressesGoFirst();
};

void TestRemoteLoadGuard::allows_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");

    const int get = QNetworkAccessManager::GetOperation;
    const QString icon = QStringLiteral("https://cdn.pos.example.net/pay/sbp.png");
    QTest::newRow("payment icon over https") << icon << get << icon << true;
    // QUrl lowercases the scheme while parsing, so both spellings are one address.
    QTest::newRow("the icon spelled with a capital scheme")
            << "HTTPS://cdn.pos.example.net/pay/sbp.png" << get << icon << true;
    // An empty first cell lists nothing: https alone is not enough.
    QTest::newRow("https address no order names") << QString() << get << icon << false;
    QTest::newRow("another file of the icon's host")
            << icon << get << "https://cdn.pos.example.net/pay/other.png" << false;
    QTest::newRow("the icon with a query")
            << icon << get << "https://cdn.pos.example.net/pay/sbp.png?u=owner" << false;
    // From here to "relative" the requested address is itself listed, so the refusal comes from
    // its form and not from its absence.
    QTest::newRow("plain http") << "http://evil.example.net/a.png" << get
                                << "http://evil.example.net/a.png" << false;
    QTest::newRow("ftp") << "ftp://evil.example.net/a.png" << get << "ftp://evil.example.net/a.png"
                         << false;
    QTest::newRow("no host") << "https:///a.png" << get << "https:///a.png" << false;
    QTest::newRow("relative") << "a.png" << get << "a.png" << false;
    // Address and listing match in this row and the next, which leaves the operation as the only
    // ground for refusal.
    QTest::newRow("post over https")
            << icon << int(QNetworkAccessManager::PostOperation) << icon << false;
    QTest::newRow("head over https")
            << icon << int(QNetworkAccessManager::HeadOperation) << icon << false;
}

void TestRemoteLoadGuard::allows()
{
    QFETCH(QString, listed);
    QFETCH(int, operation);
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    if (!listed.isEmpty())
        AllowedRemoteLoads::allow(QUrl(listed));
    QCOMPARE(RemoteLoadGuard::allows(QNetworkAccessManager::Operation(operation),
                                     QNetworkRequest(QUrl(url))),
             allowed);
}

void TestRemoteLoadGuard::refusedImageNeverReachesTheNetwork_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("plain http") << "http://evil.example.net/pixel.png";
    QTest::newRow("https no order names") << "https://evil.example.net/pixel.png";
}

void TestRemoteLoadGuard::refusedImageNeverReachesTheNetwork()
{
    QFETCH(QString, url);
    // An icon the interface does load is listed: others of the same kind are not let through.
    AllowedRemoteLoads::allow(QUrl(QStringLiteral("https://cdn.pos.example.net/pay/sbp.png")));
    FakeHttpServer server;
    QVERIFY(server.listen());
    // A request that slipped through would arrive at this server instead of the host named in the
    // row.
    TestEnvironment::useProxy(server.port());
    QQmlEngine engine;
    // Must precede create(): the image asks for its source as soon as it exists.
    RemoteLoadGuard::install(engine);
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nImage { source: \"%1\" }").arg(url).toUtf8(),
                      QUrl());
    // Also a check: Qt Test fails the test if the expected warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pixel\\.png")));
    const std::unique_ptr<QObject> image(component.create());
    QVERIFY2(image, qPrintable(component.errorString()));
    // The load ends asynchronously. Counting requests before the error status is reached would
    // find zero whatever the guard did.
    QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 3,
                              kHangMs); // Image.Error
    QCOMPARE(server.requests().size(), 0);
    TestEnvironment::clearProxy();
}

void TestRemoteLoadGuard::httpsIconIsPassedOn()
{
    RemoteLoadGuard guard;
    // Created without a parent, so the pointer owns it; declared after the guard, it is destroyed
    // first.
    const std::unique_ptr<QNetworkAccessManager> manager(guard.create(nullptr));
    AllowedRemoteLoads::allow(QUrl(QStringLiteral("https://127.0.0.1:1/icon.png")));
    // Nothing listens on the port: the request is sent and fails on the way, not refused.
    const std::unique_ptr<QNetworkReply> reply(
            manager->get(QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:1/icon.png")))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait(kHangMs));
    QVERIFY(reply->error() != QNetworkReply::NoError);
    // Which network error comes back may vary, so the test only rules out success and the code
    // that marks a refusal.
    QVERIFY(reply->error() != QNetworkReply::ContentAccessDenied);

    // Each address differs from the listed one in a single part: the scheme, then the file name.
    for (const char* address : {"http://127.0.0.1:1/icon.png", "https://127.0.0.1:1/other.png"}) {
        const std::unique_ptr<QNetworkReply> refused(
                manager->get(QNetworkRequest(QUrl(QString::fromLatin1(address)))));
        QSignalSpy refusedFinished(refused.get(), &QNetworkReply::finished);
        // wait() sees only signals emitted while it runs, so a refused reply has to finish from
        // the event loop, not inside get().
        QVERIFY(refusedFinished.wait(kHangMs));
        QCOMPARE(refused->error(), QNetworkReply::ContentAccessDenied);
    }
}

// The list is bounded: past its size the address added first is the first to go.
void TestRemoteLoadGuard::oldestAddressesGoFirst()
{
    const auto address = [](int number) {
        return QUrl(QStringLiteral("https://cdn.pos.example.net/pay/%1.png").arg(number));
    };
    // The bound is inclusive, which adds one address too many. With room for 3, adding 0, 1, 2 and
    // 3 would leave 1, 2 and 3.
    for (int number = 0; number <= AllowedRemoteLoads::kMaxAddresses; ++number)
        AllowedRemoteLoads::allow(address(number));
    QVERIFY(!AllowedRemoteLoads::allows(address(0)));
    QVERIFY(AllowedRemoteLoads::allows(address(1)));
    QVERIFY(AllowedRemoteLoads::allows(address(AllowedRemoteLoads::kMaxAddresses)));
    // Added again, an address kept does not push another out.
    AllowedRemoteLoads::allow(address(1));
    QVERIFY(AllowedRemoteLoads::allows(address(2)));
    AllowedRemoteLoads::clear();
    // Address 1 was still listed before clear(), so its absence is clear()'s doing.
    QVERIFY(!AllowedRemoteLoads::allows(address(1)));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestRemoteLoadGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remoteloadguard.moc"
