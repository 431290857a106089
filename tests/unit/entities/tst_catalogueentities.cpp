/*
 * Feeds small JSON objects to the entities' parsers and compares the resulting fields with
 * expected values. Most cases call fromJson on a local entity, while Network comes from a static
 * parse that returns a new object. The shared theme is tolerance: a missing key or a value of the
 * wrong type gives a default instead of an error, and filling an entity again must not keep values
 * of the previous fill. Functions ending in _data supply the rows for the test of the same name,
 * which runs once for each row.
 */
#include "entities/category.h"
#include "entities/network.h"
#include "entities/remains.h"
#include "entities/transaction.h"
#include "entities/user.h"
#include "entities/warehouse.h"
#include "entities/warehousewriteoff.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// Text that does not parse gives a null document, whose object() is empty. A typo in a literal
// therefore shows up as default values in the entity, not as a parse error.
QJsonObject object(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Staff, cash journal, warehouse, remains, write-off, category and network entities.
class TestCatalogueEntities : public QObject
{
    Q_OBJECT

private slots:
    void userValidity_data();
    void userValidity();
    void userCopyIsUnselectedAssignmentKeepsSelection();
    void transactionDates();
    void warehouseReadsNestedPointUuid();
    void remainsPriceIsCutTowardZero_data();
    void remainsPriceIsCutTowardZero();
    void remainsWithoutNomenclature();
    void writeOffAmountRoundsHalfAwayFromZero_data();
    void writeOffAmountRoundsHalfAwayFromZero();
    void writeOffDate_data();
    void writeOffDate();
    void writeOffDateInSkippedHour_data();
    void writeOffDateInSkippedHour();
    void writeOffAuthor_data();
    void writeOffAuthor();
    void writeOffLines();
    void categoryRoundTrip();
    void networkParse();
};

void TestCatalogueEntities::userValidity_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::newRow("id 0") << QByteArray(R"({"id": 0, "firstname": "A"})") << false;
    // An id sent as text is not converted, so "15" does not make a valid user although the number
    // 15 does.
    QTest::newRow("id as digits") << QByteArray(R"({"id": "15"})") << false;
    // The id alone decides here: the row has no name at all and still expects a valid user.
    QTest::newRow("id 15") << QByteArray(R"({"id": 15})") << true;
}

void TestCatalogueEntities::userValidity()
{
    QFETCH(QByteArray, json);
    User user;
    user.fromJson(object(json));
    QTEST(user.isValid(), "valid");
}

void TestCatalogueEntities::userCopyIsUnselectedAssignmentKeepsSelection()
{
    User selected;
    selected.fromJson(object(R"({"id": 3, "firstname": "Олег", "lastname": "Сидоров",
        "patronymic": "Ильич"})"));
    selected.isSelected = true;
    // Selection is state of the one object and not part of the data, so the copy constructor
    // starts unselected while the names are carried over.
    const User copy(selected);
    QCOMPARE(copy.isSelected, false);
    QCOMPARE(copy.lastname, QStringLiteral("Сидоров"));
    QCOMPARE(copy.patronymic, QStringLiteral("Ильич"));

    User other;
    other.fromJson(object(R"({"id": 4, "firstname": "Иван"})"));
    // Assignment replaces the data but leaves the target's own selection. The last name goes from
    // "Сидоров" to empty because the source has none, so empty values are copied as well.
    selected = other;
    QCOMPARE(selected.isSelected, true);
    QCOMPARE(selected.id, 4);
    QCOMPARE(selected.lastname, QString());
}

void TestCatalogueEntities::transactionDates()
{
    Transaction transaction;
    transaction.fromJson(object(R"({"id": 1, "point_id": 2, "uuid": "t", "shift_uuid": "s",
        "type": "expense", "name": "Инкассация", "amount": 150000, "comment": "банк",
        "created_at": "2024-03-01 10:00:00", "processed_at": "2024-03-01T10:05:00"})"));
    QCOMPARE(transaction.type, QStringLiteral("expense"));
    QCOMPARE(transaction.amount, 150000);
    QCOMPARE(transaction.createdAt, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    // Only the form with a space between date and time is read here. The same kind of moment
    // written with a "T" gives a null date, while created_at above is parsed.
    QVERIFY(transaction.processedAt.isNull());
}

void TestCatalogueEntities::warehouseReadsNestedPointUuid()
{
    Warehouse warehouse;
    warehouse.fromJson(object(R"({"id": 5, "uuid": "w", "point_id": 2, "is_active": true,
        "name": "Кухня", "total_amount": 990000, "point": {"uuid": "p-2"}})"));
    // The uuid comes from the nested point object on reading but is written back as a flat
    // point_uuid, so the output does not mirror the input's shape.
    QCOMPARE(warehouse.pointUuid, QStringLiteral("p-2"));
    QCOMPARE(warehouse.toJson().value(QStringLiteral("point_uuid")).toString(),
             QStringLiteral("p-2"));
    QCOMPARE(warehouse.toJson().value(QStringLiteral("total_amount")).toInt(), 990000);

    // The same object is filled again on purpose: a point given as text must clear the earlier
    // "p-2", and the missing is_active must turn true back into false.
    warehouse.fromJson(object(R"({"id": 5, "point": "p-2"})"));
    QCOMPARE(warehouse.pointUuid, QString());
    QCOMPARE(warehouse.isActive, false);
}

void TestCatalogueEntities::remainsPriceIsCutTowardZero_data()
{
    QTest::addColumn<QJsonValue>("price");
    QTest::addColumn<int>("expected");
    QTest::newRow("12.9") << QJsonValue(12.9) << 12;
    // Cutting toward zero gives -5, where rounding down would give -6.
    QTest::newRow("-5.5") << QJsonValue(-5.5) << -5;
    QTest::newRow("text") << QJsonValue(QStringLiteral("12")) << 0;
    // 1e12 does not fit an int, and a plain cast of such a double is undefined in C++. The price
    // is expected to stop at the nearest limit of int instead.
    QTest::newRow("far beyond int") << QJsonValue(1e12) << std::numeric_limits<int>::max();
    QTest::newRow("far below int") << QJsonValue(-1e12) << std::numeric_limits<int>::min();
}

void TestCatalogueEntities::remainsPriceIsCutTowardZero()
{
    QFETCH(QJsonValue, price);
    Remains remains;
    // The object is built in code because the row holds a ready QJsonValue. The quantity of 2.5
    // shows that only the price loses its fraction.
    remains.fromJson({{QStringLiteral("price"), price}, {QStringLiteral("quantity"), 2.5}});
    QTEST(remains.price, "expected");
    QCOMPARE(remains.quantity, 2.5);
}

void TestCatalogueEntities::remainsWithoutNomenclature()
{
    Remains remains;
    remains.fromJson(object(R"({"id": 1, "nomenclature": {"name": "Мука", "category_id": 4,
        "measurementUnit": {"short_name": "кг"}}, "is_low_quantity": true, "warehouse_id": 2})"));
    QCOMPARE(remains.name, QStringLiteral("Мука"));
    QCOMPARE(remains.measurement, QStringLiteral("кг"));
    QCOMPARE(remains.categoryId, 4);
    QCOMPARE(remains.isCritical, true);
    // The second fill has no nomenclature, so the name, unit and category that came from it must
    // go back to their defaults, as must the low quantity mark.
    remains.fromJson(object(R"({"id": 1})"));
    QCOMPARE(remains.name, QString());
    QCOMPARE(remains.measurement, QString());
    QCOMPARE(remains.categoryId, 0);
    QCOMPARE(remains.isCritical, false);
}

void TestCatalogueEntities::writeOffAmountRoundsHalfAwayFromZero_data()
{
    QTest::addColumn<QJsonValue>("amount");
    QTest::addColumn<double>("expected");
    QTest::newRow("100.5") << QJsonValue(100.5) << 101.0;
    // Halves move away from zero on both sides: -100.5 becomes -101, while adding 0.5 and rounding
    // down would give -100.
    QTest::newRow("-100.5") << QJsonValue(-100.5) << -101.0;
    QTest::newRow("100.4") << QJsonValue(100.4) << 100.0;
    // The text "100" is not converted to a number and counts as 0.
    QTest::newRow("text") << QJsonValue(QStringLiteral("100")) << 0.0;
}

void TestCatalogueEntities::writeOffAmountRoundsHalfAwayFromZero()
{
    QFETCH(QJsonValue, amount);
    WarehouseWriteOff writeOff;
    writeOff.fromJson({{QStringLiteral("amount"), amount}});
    QTEST(writeOff.amount, "expected");
}

void TestCatalogueEntities::writeOffDate_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QDateTime>("expected");
    // With both dates present the processing date wins, so the result is 2 March and not 1 March.
    QTest::newRow("processed") << QByteArray(
            R"({"processed_at": "2024-03-02 12:00:00", "created_at": "2024-03-01 09:00:00"})")
                               << QDateTime(QDate(2024, 3, 2), QTime(12, 0));
    // An empty string counts as absent, the same as null in the next row, so created_at is used in
    // both cases.
    QTest::newRow("empty processed_at takes created_at")
            << QByteArray(R"({"processed_at": "", "created_at": "2024-03-01 09:00:00"})")
            << QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    QTest::newRow("null processed_at takes created_at")
            << QByteArray(R"({"processed_at": null, "created_at": "2024-03-01 09:00:00"})")
            << QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    // With nothing to read the date stays invalid; the current time is not put in its place.
    QTest::newRow("both missing") << QByteArray("{}") << QDateTime();
}

void TestCatalogueEntities::writeOffDate()
{
    QFETCH(QByteArray, json);
    QFETCH(QDateTime, expected);
    WarehouseWriteOff writeOff;
    writeOff.fromJson(object(json));
    QCOMPARE(writeOff.date, expected);
}

// A wall time a clock change skips reads as the first instant after the gap, as every other
// service time does, and never as no date.
void TestCatalogueEntities::writeOffDateInSkippedHour_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("expected");
    // Clocks in Santiago went from 00:00 straight to 01:00 that day, so 00:30 never existed. It
    // reads as 01:00 at the new offset of -03:00.
    QTest::newRow("Santiago, midnight skipped")
            << QByteArray("America/Santiago") << QStringLiteral("2024-09-08 00:30:00")
            << QStringLiteral("2024-09-08T01:00:00-03:00");
    // Here 02:00 became 03:00. The expected value is 03:00, the end of the gap, and not 03:30,
    // which would be the written time moved on by the length of the gap.
    QTest::newRow("Berlin, the spring gap")
            << QByteArray("Europe/Berlin") << QStringLiteral("2024-03-31 02:30:00")
            << QStringLiteral("2024-03-31T03:00:00+02:00");
}

void TestCatalogueEntities::writeOffDateInSkippedHour()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, time);
    QFETCH(QString, expected);
    // The written times carry no offset and are read as local time, so the zone has to be in place
    // before fromJson and remain so through both passes of the loop.
    const TestEnvironment::LocalZone local(zone);
    // Each key is given alone, so the fallback to created_at is held to the same rule as
    // processed_at.
    for (const char* key : {"processed_at", "created_at"}) {
        WarehouseWriteOff writeOff;
        writeOff.fromJson({{QLatin1String(key), time}});
        QVERIFY2(writeOff.date.isValid(), key);
        // Qt prints a local time in ISO form without its offset. Converting to a fixed offset
        // first puts "-03:00" or "+02:00" into the text, so the comparison covers the exact
        // instant and not only the wall time.
        QCOMPARE(writeOff.date.toOffsetFromUtc(writeOff.date.offsetFromUtc()).toString(Qt::ISODate),
                 expected);
    }
}

void TestCatalogueEntities::writeOffAuthor_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("author");
    QTest::newRow("both names") << QByteArray(
            R"({"createdBy": {"userGeneral": {"firstname": "Анна", "lastname": "Котова"}}})")
                                << QStringLiteral("Анна Котова");
    // With one name missing the other stands alone, with no space left in front of it.
    QTest::newRow("last name only")
            << QByteArray(R"({"createdBy": {"userGeneral": {"lastname": "Котова"}}})")
            << QStringLiteral("Котова");
    QTest::newRow("no author") << QByteArray("{}") << QStringLiteral("Терминал");
    // An author given as plain text is not shown as a name; it falls back to the same label as a
    // missing author.
    QTest::newRow("author not an object")
            << QByteArray(R"({"createdBy": "admin"})") << QStringLiteral("Терминал");
}

void TestCatalogueEntities::writeOffAuthor()
{
    QFETCH(QByteArray, json);
    WarehouseWriteOff writeOff;
    writeOff.fromJson(object(json));
    QTEST(writeOff.createdByName, "author");
}

void TestCatalogueEntities::writeOffLines()
{
    WarehouseWriteOff writeOff;
    // The second item has no nomenclature on purpose. It must still yield a line, with an empty
    // name and unit rather than missing keys.
    writeOff.fromJson(object(R"({"id": 9, "warehouse_id": 2, "comment": "бой",
        "is_processed": true, "warehouse": {"name": "Бар"},
        "warehouseWriteoffReason": {"name": "Порча"},
        "warehouseWriteoffItems": [
            {"nomenclature_id": 11, "quantity": 1.5, "amount": 250.5,
             "nomenclature": {"name": "Бокал", "measurementUnit": {"short_name": "шт"}}},
            {"nomenclature_id": 12, "quantity": 2, "amount": 99.4}]})"));
    QCOMPARE(writeOff.warehouseName, QStringLiteral("Бар"));
    QCOMPARE(writeOff.reasonName, QStringLiteral("Порча"));
    QCOMPARE(writeOff.isProcessed, true);
    // Each line is flattened: the nested name and unit move up beside the quantity. Amounts are
    // rounded to whole numbers, 250.5 to 251 and 99.4 to 99, while the quantity keeps its 1.5.
    // Array comparison also fixes the order of the items.
    const QJsonArray expected = QJsonDocument::fromJson(R"([
        {"nomenclatureId": 11, "name": "Бокал", "measurement": "шт", "quantity": 1.5, "amount": 251},
        {"nomenclatureId": 12, "name": "", "measurement": "", "quantity": 2, "amount": 99}])")
                                        .array();
    QCOMPARE(writeOff.items, expected);
}

void TestCatalogueEntities::categoryRoundTrip()
{
    Category category;
    // sub_categories is an object here where a list is expected. It is read as no children, and
    // toJson still writes the key, with an empty array.
    category.fromJson(object(R"({"id": 3, "parent_id": 1, "uuid": "k", "name": "Напитки",
        "sub_categories": {"id": 4}})"));
    QCOMPARE(category.toJson(), object(R"({"id": 3, "parent_id": 1, "uuid": "k", "name": "Напитки",
                 "sub_categories": []})"));
}

void TestCatalogueEntities::networkParse()
{
    // parse hands over a new object that the caller has to delete, hence the unique_ptr.
    const std::unique_ptr<Network> network(Network::parse(object(R"({"id": 2, "name": "Сеть",
        "printlogo_base64": "iVBOR", "pos_type": "cafe", "points": 4,
        "last_shift": {"profit": 10.5, "revenue": 20}, "current_shift": {"profit": 1, "revenue": 2}})")));
    // A parent would delete the network as well, so the lack of one is what makes sole ownership
    // by the unique_ptr correct.
    QCOMPARE(network->parent(), nullptr);
    QCOMPARE(network->property("id").toInt(), 2);
    // The input has no address key, so this text is supplied by the entity and not copied from the
    // JSON.
    QCOMPARE(network->property("address").toString(), QStringLiteral("Сеть кафе"));
    QCOMPARE(network->property("logoBase64").toString(), QStringLiteral("iVBOR"));
    QCOMPARE(network->property("posType").toString(), QStringLiteral("cafe"));
    QCOMPARE(network->property("countPoints").toInt(), 4);
    // The last shift fills the properties with the "last" prefix and the current shift those
    // without it. All four sums differ, so a mix-up between shifts or between profit and revenue
    // would be caught.
    QCOMPARE(network->property("lastProfitSum").toDouble(), 10.5);
    QCOMPARE(network->property("lastRevenueSum").toDouble(), 20.0);
    QCOMPARE(network->property("profitSum").toDouble(), 1.0);
    QCOMPARE(network->property("revenueSum").toDouble(), 2.0);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestCatalogueEntities test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_catalogueentities.moc"
