#include "animationclock.h"
#include "core/appcore.h"
#include "core/appstartup.h"
#include "core/qttranslations.h"
#include "platform/applicationfont.h"
#include "platform/appmetricapushbridge.h"
#include "platform/qtdialogoverrides.h"
#include "qmlaiservice.h"
#include "qmlcredentials.h"
#include "qmlheldinputs.h"
#include "qmlliveobjects.h"
#include "qmlloadedlibraries.h"
#include "qmlnetworkcount.h"
#include "qmlopenedlinks.h"
#include "qmlownerapi.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QJSValue>
#include <QLocale>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(kp4LibPlugin)
Q_IMPORT_QML_PLUGIN(kp4AppPlugin)

// Hands the QML tests the same modules and the same native singleton the application uses,
// its clients pointed at the fake owner API and the fake AI service beside it, links recorded
// instead of launched and network loads of the engine counted.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // A notification opened before the program started, as a suite may ask for.
        const QString openedLink = qEnvironmentVariable("KP4_QML_OPENED_LINK");
        if (!openedLink.isEmpty())
            AppMetricaPushBridge::instance()->handlePushOpenedPayload(openedLink);
        // The font and Qt's own texts as the application shows them, whatever the test's locale.
        ApplicationFont::install();
        QtTranslations::install();
        if (!AppCore::instance)
            AppCore::instance = new AppCore(nullptr);
        QmlOwnerApi::install(*AppCore::instance);
        QmlAiService::install(QmlOwnerApi::server());
        QmlOpenedLinks::install();
        QmlLoadedLibraries::install();
        QmlLiveObjects::install();
        QmlHeldInputs::install();
        QmlCredentials::install();
        qmlRegisterSingletonType("kp4Test", 1, 0, "Waits", [](QQmlEngine*, QJSEngine* engine) {
            QJSValue waits = engine->newObject();
            waits.setProperty(QStringLiteral("hang"), kHangMs);
            return waits;
        });
        qmlRegisterSingletonType<AnimationClock>(
                "kp4Test", 1, 0, "AnimationClock",
                [](QQmlEngine*, QJSEngine*) -> QObject* { return new AnimationClock; });
    }

    void cleanupTestCase() { QmlOwnerApi::settle(); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QtDialogOverrides::install(*engine);
        // Every test engine counts and refuses the loads it is asked for: no test reaches
        // the network through a picture or a link in shown text.
        QmlNetworkCount::install(*engine);
    }
};

static void prepareEnvironment()
{
    TestEnvironment::prepare();
    const QString locale = qEnvironmentVariable("KP4_QML_LOCALE");
    if (!locale.isEmpty())
        QLocale::setDefault(QLocale(locale));
}
Q_CONSTRUCTOR_FUNCTION(prepareEnvironment)

QUICK_TEST_MAIN_WITH_SETUP(kp4, Setup)

#include "tst_qml.moc"
