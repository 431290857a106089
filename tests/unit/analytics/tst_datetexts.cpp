// One table of date texts through every reader of the owner API's: the row entities (orders,
// cash-journal entries, write-offs, shifts), the orders records of the figures, the revenue
// chart and the shift totals. Each reads a text as the same wall time, or each refuses it.
#include "analytics/revenuebuckets.h"
#include "analytics/shifttotals.h"
#include "api/orderrecordsreader.h"
#include "entities/jsonread.h"
#include "entities/order.h"
#include "entities/orderrecords.h"
#include "entities/transaction.h"
#include "entities/wallclock.h"
#include "entities/warehousewriteoff.h"
#include "models/picklists/shift.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// What a reader made of a text: the wall time, or invalid where it refused it.
using Reader = std::function<WallClock(const QString& text)>;

WallClock wallOf(const QDateTime& moment)
{
    return moment.isValid() ? WallClock::of(moment) : WallClock{};
}

// The hour column of 5 March 2024 the chart put a paid order of this time in, as a wall time
// of that hour; invalid where the order counted in no column.
WallClock chartHourOf(const QString& text)
{
    const QDate day(2024, 3, 5);
    const RevenueBuckets buckets(WallClock::dayStart(day), WallClock::dayEnd(day), true);
    const QJsonArray orders{QJsonObject{{QStringLiteral("close_date"), text},
                                        {QStringLiteral("total_cash_amount"), 100}}};
    const QJsonArray columns = buckets.aggregate(orders);
    for (int hour = 0; hour < columns.size(); ++hour) {
        if (columns.at(hour).toObject().value(QLatin1String("revenue")).toInteger() != 0)
            return {day, QTime(hour, 0)};
    }
    return {};
}

QList<QPair<const char*, Reader>> readers()
{
    return {
            {"WallClock::fromText",
             [](const QString& text) {
                 return WallClock::fromText(text);
             }},
            {"JsonRead::toDateTime",
             [](const QString& text) {
                 return wallOf(JsonRead::toDateTime(text));
             }},
            {"an order's opening",
             [](const QString& text) {
                 Order order;
                 order.fromJson({{QStringLiteral("open_date"), text}});
                 return wallOf(order.openDate);
             }},
            {"a cash entry's processing",
             [](const QString& text) {
                 Transaction entry;
                 entry.fromJson({{QStringLiteral("processed_at"), text}});
                 return wallOf(entry.processedAt);
             }},
            {"a write-off's date",
             [](const QString& text) {
                 WarehouseWriteOff writeOff;
                 writeOff.fromJson({{QStringLiteral("created_at"), text}});
                 return wallOf(writeOff.date);
             }},
            {"a shift's opening",
             [](const QString& text) {
                 Shift shift;
                 shift.fromJson({{QStringLiteral("created_at"), text}});
                 return shift.createdAt > 0 ? wallOf(QDateTime::fromSecsSinceEpoch(shift.createdAt))
                                            : WallClock{};
             }},
            {"the orders records",
             [](const QString& text) {
                 OrderRecords records;
                 OrderRecordsReader reader(records);
                 const QJsonObject order{{QStringLiteral("closed_at"), text}};
                 reader.addPage(
                         QJsonDocument(QJsonObject{{QStringLiteral("items"), QJsonArray{order}}})
                                 .toJson(),
                         QString());
                 return records.orders().empty() ? WallClock{} : records.orders().front().moment;
             }},
            {"the shift totals' latest shift",
             [](const QString& text) {
                 // The later shift's tables count only when its opening reads as later.
                 ShiftTotals totals;
                 totals.addShift(
                         {{QStringLiteral("created_at"), QStringLiteral("2024-03-04 09:00:00")},
                          {QStringLiteral("tablesCount"),
                           QJsonObject{{QStringLiteral("all"), 1}}}});
                 totals.addShift({{QStringLiteral("created_at"), text},
                                  {QStringLiteral("tablesCount"),
                                   QJsonObject{{QStringLiteral("all"), 2}}}});
                 return totals.tableAll == 2 ? WallClock::fromText(text) : WallClock{};
             }},
    };
}

} // namespace

class TestDateTexts : public QObject
{
    Q_OBJECT

private slots:
    void everyReaderReadsAlike_data();
    void everyReaderReadsAlike();
};

void TestDateTexts::everyReaderReadsAlike_data()
{
    QTest::addColumn<QString>("text");
    // The wall time every reader gives (in Moscow), or none.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    const auto read = [](const char* text, QDate date, QTime time) {
        QTest::newRow(text) << QString::fromUtf8(text) << date << time;
    };
    const auto refused = [](const char* text) {
        QTest::newRow(text) << QString::fromUtf8(text) << QDate() << QTime();
    };
    const QDate day(2024, 3, 5);
    // The owner API writes its times in one pattern, local time; every other form is refused
    // by every reader, so no figure counts an order its list shows without a time.
    read("2024-03-05 10:00:00", day, {10, 0});
    read("2024-03-05 00:00:00", day, {0, 0});
    read("2024-03-05 23:59:59", day, {23, 59, 59});
    refused("2024-03-05T10:00:00");
    refused("2024-03-05T07:00:00Z");
    refused("2024-03-05T10:00:00+03:00");
    refused("2024-03-05 10:00:00+03:00");
    refused("2024-03-05T10:00:00.250");
    refused("2024-03-05 10:00:00.250");
    refused("2024-03-05T10:00");
    refused("2024-03-05 10:00");
    refused("2024-03-04T24:00:00");
    refused("2024-03-04 24:00:00");
    refused("2024-03-05");
    refused("2024-03-05 10:00:00 ");
    refused("");
    refused("05.03.2024 10:00");
    refused("2024-02-30 10:00:00");
    refused("2024-03-05 25:00:00");
    refused("вчера");
}

void TestDateTexts::everyReaderReadsAlike()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    const TestEnvironment::LocalZone local("Europe/Moscow");
    for (const auto& [name, reader] : readers()) {
        const WallClock wall = reader(text);
        QVERIFY2(wall.date == date && wall.time == time,
                 qPrintable(QStringLiteral("%1 read %2 %3")
                                    .arg(QLatin1String(name), wall.date.toString(Qt::ISODate),
                                         wall.time.toString(Qt::ISODateWithMs))));
    }
    // The chart counts by the hour: its column is the hour of the time read.
    const WallClock hour = chartHourOf(text);
    QCOMPARE(hour.date, date);
    QCOMPARE(hour.time, time.isValid() ? QTime(time.hour(), 0) : QTime());
}

QTEST_GUILESS_MAIN(TestDateTexts)
#include "tst_datetexts.moc"
