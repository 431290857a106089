#include "core/appcore.h"
#include "core/appstartup.h"
#include "demoservices.h"
#include "fakeaiservice.h"
#include "fakeownerapi.h"
#include "plainhttp.h"
#include "shooter.h"
#include "testenvironment.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(kp4LibPlugin)
Q_IMPORT_QML_PLUGIN(kp4AppPlugin)

namespace {

QStringList splitList(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

// The real window against the in-process demo services: signs in with the demo account and
// saves a picture of every named state (AppShots.qml) in each theme, then quits. Any QML
// warning fails the run, so a broken binding cannot hide behind a picture that looks right.
int main(int argc, char** argv)
{
    // A throwaway settings folder and an in-memory credential store: nothing of a real
    // account is read or written.
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    AppStartup::configureApplication(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("output"), QStringLiteral("Save the pictures into <dir>."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("state"),
                      QStringLiteral("Save only these states (comma-separated names)."),
                      QStringLiteral("names")});
    parser.addOption({QStringLiteral("theme"),
                      QStringLiteral("Only these themes (comma-separated: dark, light)."),
                      QStringLiteral("names"), QStringLiteral("dark,light")});
    parser.addOption({QStringLiteral("part"),
                      QStringLiteral("Walk only this part of the states (AppShots.qml's parts), "
                                     "signed in first."),
                      QStringLiteral("name")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("output"))) {
        QTextStream(stderr) << "--output <dir> is required\n";
        return 2;
    }
    QDir output(parser.value(QStringLiteral("output")));
    if (!output.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << output.path() << '\n';
        return 1;
    }

    FakeOwnerApi ownerApi;
    ownerApi.useDemoData();
    FakeAiService aiService(&ownerApi);
    aiService.addDemoData(ownerApi);
    if (!ownerApi.listen()) {
        QTextStream(stderr) << "the demo services cannot listen\n";
        return 1;
    }
    TestEnvironment::useProxy(ownerApi.port());
    AppCore::instance = new AppCore(nullptr);
    PlainHttp::use(*AppCore::instance);

    QQmlApplicationEngine engine;
    bool warned = false;
    QObject::connect(
            &engine, &QQmlApplicationEngine::warnings, &app,
            [&warned](const QList<QQmlError>& errors) { warned = warned || !errors.isEmpty(); });
    AppStartup::prepareEngine(engine);
    engine.load(AppStartup::mainUrl());
    auto* window = engine.rootObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;

    Shooter shooter(window, output);
    DemoServices services(ownerApi, aiService);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/appshots/AppShots.qml")));
    std::unique_ptr<QObject> driver(component.createWithInitialProperties(
            {{QStringLiteral("window"), QVariant::fromValue<QObject*>(window)},
             {QStringLiteral("shooter"), QVariant::fromValue<QObject*>(&shooter)},
             {QStringLiteral("services"), QVariant::fromValue<QObject*>(&services)},
             {QStringLiteral("only"), splitList(parser.value(QStringLiteral("state")))},
             {QStringLiteral("themes"), splitList(parser.value(QStringLiteral("theme")))},
             {QStringLiteral("part"), parser.value(QStringLiteral("part"))}}));
    if (!driver) {
        QTextStream(stderr) << component.errorString();
        return 1;
    }
    // Answers still on their way would reach a core that is going away: leave only once the
    // demo services have been quiet for a moment and no request task is left.
    QTimer quiet;
    qsizetype seen = -1;
    QObject::connect(&shooter, &Shooter::finished, &app, [&](bool ok) {
        const int code = ok && !warned ? 0 : 1;
        quiet.callOnTimeout(&app, [&, code] {
            const qsizetype now = ownerApi.requests().size();
            if (now == seen && TestEnvironment::poolIdle())
                QCoreApplication::exit(code);
            seen = now;
        });
        quiet.start(300);
    });
    QMetaObject::invokeMethod(driver.get(), "start");
    return app.exec();
}
