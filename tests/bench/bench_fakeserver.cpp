// The owner-API fake for the benchmarks in a process of its own, so neither its work nor its
// memory is counted to the application measured. Its orders are GeneratedOrders' pages, made
// once at start; every request it answers is logged (URL and token) for the raw replay.
// Given "empty" or "texts" for the orders, it is a hostile server instead: every orders page is
// an answer at its cap of empty rows, or of rows each with a short text of its own, and the
// list announces a thousand of them. Given "oversized-first" or "oversized-later", its orders
// list announces three pages of twenty and sends 200 000 orders as page 1, or as page 2 after a
// page 1 of twenty.
#include "api/asynchttpreply.h"
#include "fakeownerapi.h"
#include "generatedorders.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextStream>
#include <QUrlQuery>

namespace {

// A page just under the answers' cap of rows made by `row` (given the row's number).
QByteArray hostilePage(int page, bool texts)
{
    const qsizetype room = AsyncHttpReply::maxAnswerBytes - 64;
    QByteArray body = R"({"_meta":{"pageCount":1000},"items":[)";
    body.reserve(room + 64);
    for (qint64 i = 0;; ++i) {
        const QByteArray row = texts ? R"({"point_uuid":")"
                                               + QByteArray::number(qint64(page) * 10000000 + i)
                                               + "\"}"
                                     : QByteArray("{}");
        if (body.size() + row.size() + 3 > room)
            break;
        if (i > 0)
            body += ',';
        body += row;
    }
    return body + "]}";
}

// Page `page` of `perPage` rows (fewer than the pages made hold, as the orders tab asks), cut
// from the page made that holds them: the list is what the pages made are, in pages of that size.
QByteArray smallPage(const QList<QByteArray>& pages, int orderCount, int page, int perPage)
{
    const qint64 first = qint64(page - 1) * perPage;
    const qsizetype made = qsizetype(first / GeneratedOrders::kPerPage);
    QJsonArray items;
    if (made < pages.size()) {
        const QJsonArray rows =
                QJsonDocument::fromJson(pages.at(made)).object().value("items").toArray();
        const qsizetype from = qsizetype(first % GeneratedOrders::kPerPage);
        for (qsizetype i = from; i < std::min(rows.size(), from + perPage); ++i)
            items.append(rows.at(i));
    }
    const QJsonObject meta{{"pageCount", (orderCount + perPage - 1) / perPage},
                           {"totalCount", orderCount},
                           {"perPage", perPage}};
    return QJsonDocument(QJsonObject{{"items", items}, {"_meta", meta}})
            .toJson(QJsonDocument::Compact);
}

// An orders page of `rows` small orders of their own, announcing three pages of twenty.
QByteArray ordersPage(int page, int rows)
{
    QByteArray body = R"({"_meta":{"pageCount":3,"totalCount":60},"items":[)";
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            body += ',';
        const QByteArray n = QByteArray::number(qint64(page) * 1000000 + i);
        body += R"({"id":)" + n + R"(,"uuid":"o-)" + n + R"(","number":)" + n + "}";
    }
    return body + "]}";
}

// The page a server ignoring the page size sends: 200 000 orders for a page of twenty.
QByteArray oversizedPage(int page, bool later)
{
    constexpr int kOversized = 200000;
    if (page == 1)
        return ordersPage(1, later ? 20 : kOversized);
    return ordersPage(page, page == 2 && later ? kOversized : 20);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        QTextStream(stderr) << "usage: bench_fakeserver <orders> <port-file> <request-log>\n";
        return 2;
    }
    const bool hostile =
            args.at(1) == QLatin1String("empty") || args.at(1) == QLatin1String("texts");
    const bool texts = args.at(1) == QLatin1String("texts");
    const bool oversized = args.at(1).startsWith(QLatin1String("oversized-"));
    const bool later = args.at(1) == QLatin1String("oversized-later");
    const int orderCount = hostile || oversized ? 0 : args.at(1).toInt();
    // Made a page at a time: a million orders as one QJsonArray would take gigabytes.
    const QList<QByteArray> pages = GeneratedOrders::pages(orderCount);
    qint64 bytes = 0;
    for (const QByteArray& page : pages)
        bytes += page.size();

    FakeOwnerApi fake(FakeOwnerData::small());
    fake.route("GET", QStringLiteral("/nolva/v1/orders"),
               [&pages, hostile, texts, oversized, later,
                orderCount](const RecordedRequest& request, const FakeResponderPtr& responder) {
                   const QUrlQuery query(request.url);
                   const int page = qMax(1, query.queryItemValue(QStringLiteral("page")).toInt());
                   const int perPage = query.queryItemValue(QStringLiteral("per-page")).toInt();
                   if (oversized)
                       responder->respond(200, oversizedPage(page, later));
                   else if (!hostile && perPage > 0 && perPage < GeneratedOrders::kPerPage)
                       responder->respond(200, smallPage(pages, orderCount, page, perPage));
                   else if (hostile)
                       responder->respond(200, hostilePage(page, texts));
                   else if (page <= pages.size())
                       responder->respond(200, pages.at(page - 1));
                   else
                       responder->respond(200, "{\"items\": [], \"_meta\": {\"pageCount\": 0}}");
               });
    QFile log(args.at(3));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QObject::connect(&fake, &FakeHttpServer::requestReceived, &app,
                     [&log](const RecordedRequest& request) {
                         log.write(request.method + '\t' + request.url.toEncoded() + '\t'
                                   + request.header("Authorization") + '\n');
                         log.flush();
                     });
    if (!fake.listen())
        return 1;
    // Written whole or not at all: whoever waits for the file reads the port once it is there.
    QSaveFile portFile(args.at(2));
    if (!portFile.open(QIODevice::WriteOnly))
        return 1;
    portFile.write(QByteArray::number(fake.port()) + ' ' + QByteArray::number(bytes));
    if (!portFile.commit())
        return 1;
    return app.exec();
}
