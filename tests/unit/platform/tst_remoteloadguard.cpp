#include "fakehttpserver.h"
#include "platform/remoteloadguard.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The QML engine's network access: what the interface asks for passes, everything else is
// refused before a byte is sent.
class TestRemoteLoadGuard : public QObject
{
    Q_OBJECT

private slots:
    void allows_data();
    void allows();
    void refusedImageNeverReachesTheNetwork();
    void httpsIconIsPassedOn();
};

void TestRemoteLoadGuard::allows_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");

    const int get = QNetworkAccessManager::GetOperation;
    QTest::newRow("payment icon over https")
            << get << "https://cdn.pos.example.net/pay/sbp.png" << true;
    QTest::newRow("plain http") << get << "http://evil.example.net/a.png" << false;
    QTest::newRow("ftp") << get << "ftp://evil.example.net/a.png" << false;
    QTest::newRow("no host") << get << "https:///a.png" << false;
    QTest::newRow("relative") << get << "a.png" << false;
    QTest::newRow("post over https") << int(QNetworkAccessManager::PostOperation)
                                     << "https://cdn.pos.example.net/x" << false;
    QTest::newRow("head over https") << int(QNetworkAccessManager::HeadOperation)
                                     << "https://cdn.pos.example.net/x" << false;
}

void TestRemoteLoadGuard::allows()
{
    QFETCH(int, operation);
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(RemoteLoadGuard::allows(QNetworkAccessManager::Operation(operation),
                                     QNetworkRequest(QUrl(url))),
             allowed);
}

void TestRemoteLoadGuard::refusedImageNeverReachesTheNetwork()
{
    FakeHttpServer server;
    QVERIFY(server.listen());
    TestEnvironment::useProxy(server.port());
    QQmlEngine engine;
    RemoteLoadGuard::install(engine);
    QQmlComponent component(&engine);
    component.setData(R"(import QtQuick
        Image { source: "http://evil.example.net/pixel.png" })",
                      QUrl());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pixel\\.png")));
    const std::unique_ptr<QObject> image(component.create());
    QVERIFY2(image, qPrintable(component.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 3,
                              kHangMs); // Image.Error
    QCOMPARE(server.requests().size(), 0);
    TestEnvironment::clearProxy();
}

void TestRemoteLoadGuard::httpsIconIsPassedOn()
{
    RemoteLoadGuard guard;
    const std::unique_ptr<QNetworkAccessManager> manager(guard.create(nullptr));
    // Nothing listens on the port: the request is sent and fails on the way, not refused.
    const std::unique_ptr<QNetworkReply> reply(
            manager->get(QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:1/icon.png")))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait(kHangMs));
    QVERIFY(reply->error() != QNetworkReply::NoError);
    QVERIFY(reply->error() != QNetworkReply::ContentAccessDenied);

    const std::unique_ptr<QNetworkReply> refused(
            manager->get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:1/icon.png")))));
    QSignalSpy refusedFinished(refused.get(), &QNetworkReply::finished);
    QVERIFY(refusedFinished.wait(kHangMs));
    QCOMPARE(refused->error(), QNetworkReply::ContentAccessDenied);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestRemoteLoadGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remoteloadguard.moc"
