#include "core/appcore.h"
#include "platform/applicationfont.h"
#include "screenshotrunner.h"

#include <QCommandLineParser>
#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(kp4LibPlugin)
Q_IMPORT_QML_PLUGIN(kp4AppPlugin)

// Every icon the interface ships, as "qrc:" URLs in a stable order.
static QStringList iconUrls()
{
    QStringList urls;
    QDirIterator it(QStringLiteral(":/icons"), {QStringLiteral("*.svg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        urls << QLatin1String("qrc") + it.next();
    urls.sort();
    return urls;
}

// The kit gallery: every control in its types, sizes and states, in both themes. With
// --output it saves one PNG per page and theme and quits.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("kp4-gallery"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    ApplicationFont::install();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("output"), QStringLiteral("Save screenshots into <dir>."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("page"), QStringLiteral("Open on page <n>."),
                      QStringLiteral("n"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("theme"), QStringLiteral("Open in theme <name>."),
                      QStringLiteral("name"), QStringLiteral("dark")});
    parser.process(app);

    QQmlApplicationEngine engine;
    // In screenshot mode any QML warning fails the run, so binding errors cannot hide in a
    // picture that merely looks right.
    bool warned = false;
    QObject::connect(
            &engine, &QQmlApplicationEngine::warnings, &app,
            [&warned](const QList<QQmlError>& errors) { warned = warned || !errors.isEmpty(); });
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The drawer pages show sample rows through the application's own models.
    if (!AppCore::instance)
        AppCore::instance = new AppCore(nullptr);
    engine.setInitialProperties(
            {{QStringLiteral("iconUrls"), iconUrls()},
             {QStringLiteral("page"), parser.value(QStringLiteral("page")).toInt()},
             {QStringLiteral("themeName"), parser.value(QStringLiteral("theme"))}});
    engine.load(QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
    auto* window = engine.rootObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;

    if (!parser.isSet(QStringLiteral("output")))
        return app.exec();

    QDir output(parser.value(QStringLiteral("output")));
    if (!output.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << output.path() << '\n';
        return 1;
    }
    ScreenshotRunner runner(window, window->property("pageCount").toInt(), output);
    QObject::connect(&runner, &ScreenshotRunner::finished, &app,
                     [&warned](bool ok) { QCoreApplication::exit(ok && !warned ? 0 : 1); });
    runner.start();
    return app.exec();
}
