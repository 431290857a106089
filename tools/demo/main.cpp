#include "fakeaiservice.h"
#include "fakeownerapi.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

// Notification links of today's orders worth a look on the order page, for the demo
// application's --open-link.
static void printSampleLinks(const FakeOwnerData& data)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QTextStream out(stdout);
    int printed = 0;
    for (const QJsonValue& value : data.orders) {
        const QJsonObject order = value.toObject();
        const int receipts = int(order.value(QLatin1String("receipts")).toArray().size());
        if (receipts < 3 || !order.value(QLatin1String("deleted_at")).isNull()
            || !order.value(QLatin1String("created_at")).toString().startsWith(today))
            continue;
        out << "order with " << receipts << " receipts: kpnolva://order/"
            << order.value(QLatin1String("uuid")).toString() << Qt::endl;
        if (++printed == 3)
            break;
    }
}

// The demo owner API (and, as they land, the other demo services) on one local port, acting
// as an HTTP proxy for every tenant host so the application's URLs stay as in production.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on (0: any)."),
                      QStringLiteral("port"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("port-file"), QStringLiteral("Write the port here."),
                      QStringLiteral("file")});
    parser.process(app);

    // A month of a six-point business; the account is the one README.md gives.
    FakeOwnerApi ownerApi(FakeOwnerData::demo());
    if (!ownerApi.listen(parser.value(QStringLiteral("port")).toUShort())) {
        QTextStream(stderr) << "cannot listen\n";
        return 1;
    }
    // The AI service answers on the same port, under "/api/...".
    FakeAiService aiService(&ownerApi);
    aiService.addDemoData();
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
