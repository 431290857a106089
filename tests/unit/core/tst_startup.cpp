/*
 * Runs the application's start-up code against small QML roots written to a temporary directory,
 * and checks the settings it applies and the exit code it returns. The tests share one
 * QGuiApplication, so whatever configuring it changes would carry over to the later ones.
 */
#include "core/appcore.h"
#include "core/appstartup.h"
#include "testenvironment.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(kp4LibPlugin)

namespace {

QUrl writeRoot(const QTemporaryDir& dir, const QByteArray& qml)
{
    const QString path = dir.filePath(QStringLiteral("Root.qml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(qml);
    return QUrl::fromLocalFile(path);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void configureApplication();
    void rootThatFailsToLoadExitsWithMinusOne();
    void normalCloseReturnsTheLoopsCode();
};

void TestStartup::configureApplication()
{
    AppStartup::configureApplication(*qGuiApp);
    // The version and its code are spelled out here, so raising either one means changing this
    // test too.
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.2.0"));
    QCOMPARE(qApp->property("VERSION_CODE").toString(), QStringLiteral("154"));
    QVERIFY(!QCoreApplication::organizationName().isEmpty());
    QVERIFY(!QCoreApplication::applicationName().isEmpty());
    // Keep the rest of the run in the test's settings scope.
    TestEnvironment::prepare();
}

void TestStartup::rootThatFailsToLoadExitsWithMinusOne()
{
    QTemporaryDir dir;
    // Item has no such property, so the root cannot be created. Start-up must then return -1
    // instead of running a loop with no window.
    const QUrl root = writeRoot(dir, "import QtQuick\nItem { noSuchProperty: 1 }\n");
    QCOMPARE(AppStartup::exec(*qGuiApp, root), -1);
}

void TestStartup::normalCloseReturnsTheLoopsCode()
{
    QTemporaryDir dir;
    // The exit is deferred because it has no effect before the event loop runs, and onCompleted
    // fires while the root is still loading. Code 3 differs from both 0 and -1, so it can only be
    // the loop's own.
    const QUrl root = writeRoot(dir, "import QtQuick\nimport kp4Lib\nItem {\n"
                                     "  property var env: AppCore.env\n"
                                     "  Component.onCompleted: Qt.callLater(Qt.exit, 3)\n}\n");
    QCOMPARE(AppStartup::exec(*qGuiApp, root), 3);
    QVERIFY(AppCore::instance);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
