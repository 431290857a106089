#include "fakeaiservice.h"
#include "fakeownerapi.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

// Notification links worth a look, for the demo application's --open-link.
static void printSampleLinks(const FakeOwnerData& data)
{
    QTextStream out(stdout);
    for (const FakeSampleLink& link : data.sampleLinks())
        out << link.what << ": scripts/run --demo --open-link " << link.link << Qt::endl;
}

// The demo owner API and AI service on one local port, acting as an HTTP proxy for every
// tenant host so the application's URLs stay as in production.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on (0: any)."),
                      QStringLiteral("port"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("port-file"), QStringLiteral("Write the port here."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("slow"),
                      QStringLiteral("Every answer comes this many seconds late, to see what the "
                                     "app shows while it waits (0: at once)."),
                      QStringLiteral("seconds"), QStringLiteral("0")});
    parser.process(app);

    // A six-point business with more than a year of history, and a second tenant of its own;
    // the accounts are those README.md gives. Today's orders keep their hours from one start
    // of the day to the next, each there once the clock has reached it.
    FakeOwnerApi ownerApi;
    ownerApi.useDemoData(QDateTime::currentDateTime(), FakeToday::AsItComes);
    const double slowSeconds = parser.value(QStringLiteral("slow")).toDouble();
    ownerApi.setAnswerDelay(int(qBound(0.0, slowSeconds, 600.0) * 1000));
    if (!ownerApi.listen(parser.value(QStringLiteral("port")).toUShort())) {
        QTextStream(stderr) << "cannot listen\n";
        return 1;
    }
    // The AI service answers on the same port, under "/api/...", each tenant with an assistant
    // of its own on its own business.
    FakeAiService aiService(&ownerApi);
    aiService.addDemoData(ownerApi);
    const QString portText = QString::number(ownerApi.port());
    if (parser.isSet(QStringLiteral("port-file"))) {
        QFile file(parser.value(QStringLiteral("port-file")));
        if (file.open(QIODevice::WriteOnly))
            file.write(portText.toUtf8());
    }
    QTextStream(stdout) << "demo services on 127.0.0.1:" << portText << Qt::endl;
    printSampleLinks(ownerApi.data());
    return app.exec();
}
