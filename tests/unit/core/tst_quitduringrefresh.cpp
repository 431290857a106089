#include "api/asynchttpreply.h"
#include "appcorefixture.h"
#include "core/appstartup.h"
#include "testenvironment.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(kp4LibPlugin)

using namespace AppCoreTest;

namespace {

// One row a page, announcing forty pages.
QByteArray fortyPages()
{
    return R"({"items":[{"id":1,"uuid":"w1","name":"Склад"}],"_meta":{"pageCount":40,"perPage":1}})";
}

// What the window does: signs in, which runs the full refresh.
QUrl writeRoot(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("Root.qml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("import QtQuick\nimport kp4Lib\nItem {\n"
               "  Component.onCompleted: AppCore.auth(\"cafe\", \"owner@cafe.test\", \"secret\","
               " function() {})\n}\n");
    return QUrl::fromLocalFile(path);
}

} // namespace

// Quitting while a refresh reads a list of forty pages, each page held at the fake for as long
// as the test lives: the program's loop returns with the pages still unanswered, no page is
// asked for after it, and nothing is left on the request pool, so the process ends at once (and
// no continuation outlives the application, its context, which the debug build would abort on).
class TestQuitDuringRefresh : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        startFake();
        serveThreeTenants();
    }
    void quittingStopsEveryRead();
};

void TestQuitDuringRefresh::quittingStopsEveryRead()
{
    AppStartup::configureApplication(*qGuiApp);
    TestEnvironment::prepare();
    AppStartup::createCore();
    PlainHttp::use(*AppCore::instance);
    // The page count and page 1 pass; every later page waits, never answered.
    FakeFault pages = FakeFault::answer(200, fortyPages());
    pages.hold = true;
    pages.holdAfter = 2;
    m_fake.setFault("GET", kNolva + "/warehouses", pages);
    int askedAtQuit = -1;
    QObject::connect(
            &m_fake, &FakeHttpServer::requestReceived, qApp,
            [&] {
                if (askedAtQuit < 0 && m_fake.heldCount() > 0) {
                    askedAtQuit = int(m_fake.requestsTo(kNolva + "/warehouses").size());
                    QCoreApplication::exit(0);
                }
            },
            Qt::QueuedConnection);

    QTemporaryDir dir;
    QCOMPARE(AppStartup::exec(*qGuiApp, writeRoot(dir)), 0);

    // Back from the loop with nothing left to wait for, the held pages unanswered.
    QVERIFY(AsyncHttpReply::idle());
    QVERIFY(AsyncHttpReply::pool()->waitForDone(0));
    QVERIFY(askedAtQuit > 2);
    QVERIFY(m_fake.heldCount() > 0);
    // Whatever the fake has yet to read has come: no page was asked for after the quit.
    QVERIFY(TestEnvironment::waitForPostedEvents());
    QCOMPARE(int(m_fake.requestsTo(kNolva + "/warehouses").size()), askedAtQuit);
    m_fake.clearFaults();
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestQuitDuringRefresh test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitduringrefresh.moc"
