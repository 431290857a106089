/*
 * Checks how a client card is filled from JSON and what it offers to the pages bound to it. Most
 * cases build a Client, call fromJson and compare fields or Qt properties; reading through
 * property() also covers the names under which the values are published. Numbers and texts are
 * taken only in their exact JSON type, and each fill starts from defaults. Further cases cover
 * copying, the birth date under different time zones and the change signal. The birth date test
 * changes the TZ variable of the whole process, so its steps depend on their order.
 */
#include "entities/client.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

namespace {

// A literal that fails to parse comes back as an empty object, so a typo in a test shows up as
// default values.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestClientEntity : public QObject
{
    Q_OBJECT

private slots:
    void emptyObjectGivesDefaults();
    void fillsEveryProperty();
    void numbersAreReadStrictly_data();
    void numbersAreReadStrictly();
    void secondFillLeavesNothingBehind();
    void genderKnownOrNot_data();
    void genderKnownOrNot();
    void sumsBeyondInt_data();
    void sumsBeyondInt();
    void validity_data();
    void validity();
    void copyIsUnselectedAssignmentKeepsSelection();
    void fullName_data();
    void fullName();
    void birthDateIsTheLocalDayWritten_data();
    void birthDateIsTheLocalDayWritten();
    void refillNotifiesTheBoundPage();
};

void TestClientEntity::emptyObjectGivesDefaults()
{
    Client client;
    // The braces make an empty QJsonObject, so each field below shows the value it takes when its
    // key is missing.
    client.fromJson({});
    QCOMPARE(client.id, 0);
    QCOMPARE(client.uuid, QString());
    QCOMPARE(client.phoneNumber, QString());
    QCOMPARE(client.isActive, false);
    QCOMPARE(client.isMale, false);
    QCOMPARE(client.isGenderKnown, false);
    QCOMPARE(client.bonusBalance, 0);
    QCOMPARE(client.totalSpent, 0);
    QVERIFY(client.orders.isEmpty());
    // An empty card has id 0 and no uuid, and either one is enough to make it invalid.
    QVERIFY(!client.isValid());
}

void TestClientEntity::fillsEveryProperty()
{
    Client client;
    client.fromJson(parse(R"({"id": 7, "uuid": "c-7", "card_number": "0042", "is_active": true,
        "firstname": "Анна", "lastname": "Иванова", "patronymic": "Петровна",
        "email": "a@example.org", "phone_number": "+79001234567", "date_birth": "1990-05-01",
        "is_male": false, "bonus_balance": 350, "total_spent": 1250000,
        "bonus_programm": "Постоянный", "bonus_programm_percent": 10,
        "is_bonus_programm_active": true, "orders": [{"id": 1}]})"));
    // Through the meta-object, as the client page reads them.
    QCOMPARE(client.property("id").toInt(), 7);
    QCOMPARE(client.property("uuid").toString(), QStringLiteral("c-7"));
    QCOMPARE(client.property("cardNumber").toString(), QStringLiteral("0042"));
    QCOMPARE(client.property("isActive").toBool(), true);
    QCOMPARE(client.property("firstname").toString(), QStringLiteral("Анна"));
    QCOMPARE(client.property("lastname").toString(), QStringLiteral("Иванова"));
    QCOMPARE(client.property("patronymic").toString(), QStringLiteral("Петровна"));
    QCOMPARE(client.property("email").toString(), QStringLiteral("a@example.org"));
    QCOMPARE(client.property("phoneNumber").toString(), QStringLiteral("+79001234567"));
    QCOMPARE(client.property("dateBirthday").toString(), QStringLiteral("1990-05-01"));
    QCOMPARE(client.property("bonusBalance").toInt(), 350);
    QCOMPARE(client.property("totalSpent").toInt(), 1250000);
    QCOMPARE(client.property("bonusProgramm").toString(), QStringLiteral("Постоянный"));
    QCOMPARE(client.property("bonusProgrammPercent").toInt(), 10);
    QCOMPARE(client.property("isBonusProgrammActive").toBool(), true);
    // The orders are read from the field itself, unlike the values above, and the single entry is
    // kept.
    QCOMPARE(client.orders.size(), 1);
    QVERIFY(client.isValid());
}

void TestClientEntity::numbersAreReadStrictly_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("phone");

    QTest::newRow("whole numbers")
            << QByteArray(R"({"id": 12, "bonus_programm_percent": 10})") << 12 << 10 << QString();
    // JSON has one number type, so 12.0 is a whole number and is accepted as 12.
    QTest::newRow("whole number written as a fraction")
            << QByteArray(R"({"id": 12.0})") << 12 << 0 << QString();
    // A fraction is refused rather than cut: 12.5 gives 0 and not 12, so a malformed id cannot
    // turn into the id of some other client.
    QTest::newRow("fraction") << QByteArray(R"({"id": 12.5})") << 0 << 0 << QString();
    QTest::newRow("digits as text")
            << QByteArray(R"({"id": "12", "bonus_programm_percent": "10"})") << 0 << 0 << QString();
    // 3000000000 is above the int maximum of 2147483647. The result is 0, neither wrapped around
    // nor held at the limit.
    QTest::newRow("beyond int") << QByteArray(R"({"id": 3000000000})") << 0 << 0 << QString();
    QTest::newRow("boolean and null")
            << QByteArray(R"({"id": true, "bonus_programm_percent": null})") << 0 << 0 << QString();
    // The strictness works both ways: a number is not turned into text, so the phone stays empty.
    QTest::newRow("phone as a number")
            << QByteArray(R"({"phone_number": 79001234567})") << 0 << 0 << QString();
    QTest::newRow("phone as text") << QByteArray(R"({"phone_number": "79001234567"})") << 0 << 0
                                   << QStringLiteral("79001234567");
}

void TestClientEntity::numbersAreReadStrictly()
{
    QFETCH(QByteArray, json);
    Client client;
    client.fromJson(QJsonDocument::fromJson(json).object());
    QTEST(client.id, "id");
    QTEST(client.bonusProgrammPercent, "percent");
    QTEST(client.phoneNumber, "phone");
}

void TestClientEntity::secondFillLeavesNothingBehind()
{
    Client client;
    client.fromJson(parse(R"({"id": 3, "uuid": "u", "email": "e", "is_male": true,
        "orders": [1, 2]})"));
    // Only the id is given the second time. Everything else from the first fill must go, or one
    // client's details would show on another's card.
    client.fromJson(parse(R"({"id": 4})"));
    QCOMPARE(client.id, 4);
    QCOMPARE(client.uuid, QString());
    QCOMPARE(client.email, QString());
    QCOMPARE(client.isMale, false);
    QCOMPARE(client.isGenderKnown, false);
    QVERIFY(client.orders.isEmpty());
}

void TestClientEntity::genderKnownOrNot_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("male");
    // isMale alone cannot tell a woman from an unknown gender, since it is false for both. A true
    // or false in the JSON sets isGenderKnown; a missing key, null or text leaves it unset.
    QTest::newRow("true") << QByteArray(R"({"is_male": true})") << true << true;
    QTest::newRow("false") << QByteArray(R"({"is_male": false})") << true << false;
    QTest::newRow("missing") << QByteArray(R"({})") << false << false;
    QTest::newRow("null") << QByteArray(R"({"is_male": null})") << false << false;
    QTest::newRow("text") << QByteArray(R"({"is_male": "true"})") << false << false;
}

void TestClientEntity::genderKnownOrNot()
{
    QFETCH(QByteArray, json);
    Client client;
    client.fromJson(QJsonDocument::fromJson(json).object());
    // Through the meta-object, as the window reads them.
    QTEST(client.property("isGenderKnown").toBool(), "known");
    QTEST(client.property("isMale").toBool(), "male");
}

void TestClientEntity::sumsBeyondInt_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("spent");
    QTest::addColumn<qint64>("bonuses");
    // 2147483648 is one more than an int can hold. The sums are kept in 64 bits, so here the value
    // passes unchanged, while an id of that size would be read as 0.
    QTest::newRow("just past int")
            << QByteArray(R"({"total_spent": 2147483648, "bonus_balance": 2147483650})")
            << Q_INT64_C(2147483648) << Q_INT64_C(2147483650);
    // The balance may also be negative, and is kept below the int range too.
    QTest::newRow("far past int") << QByteArray(
            R"({"total_spent": 900000000000, "bonus_balance": -3000000000})")
                                  << Q_INT64_C(900000000000) << Q_INT64_C(-3000000000);
    // The wider type does not loosen the reading: 10.5 and the text "7" both give 0.
    QTest::newRow("fraction") << QByteArray(R"({"total_spent": 10.5, "bonus_balance": "7"})")
                              << Q_INT64_C(0) << Q_INT64_C(0);
}

void TestClientEntity::sumsBeyondInt()
{
    QFETCH(QByteArray, json);
    Client client;
    client.fromJson(QJsonDocument::fromJson(json).object());
    // Read with toLongLong because toInt could not return the values in the first two rows.
    QTEST(client.property("totalSpent").toLongLong(), "spent");
    QTEST(client.property("bonusBalance").toLongLong(), "bonuses");
}

void TestClientEntity::validity_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("valid");
    // A valid client needs both a uuid and an id above zero, so each of the failing rows breaks
    // just one of the two conditions.
    QTest::newRow("uuid, id 0") << QStringLiteral("u") << 0 << false;
    QTest::newRow("no uuid, id 5") << QString() << 5 << false;
    QTest::newRow("uuid, id 5") << QStringLiteral("u") << 5 << true;
    QTest::newRow("uuid, negative id") << QStringLiteral("u") << -1 << false;
}

void TestClientEntity::validity()
{
    QFETCH(QString, uuid);
    QFETCH(int, id);
    Client client;
    // The fields are set directly, which keeps the JSON rules out of this check and allows a pair
    // such as a uuid with id -1.
    client.uuid = uuid;
    client.id = id;
    QTEST(client.isValid(), "valid");
}

void TestClientEntity::copyIsUnselectedAssignmentKeepsSelection()
{
    // The owner is declared before its child, so the child is destroyed first and leaves the
    // owner's list of children. In the other order the owner would try to delete an object that
    // lives on the stack.
    QObject owner;
    Client selected(&owner);
    selected.fromJson(parse(R"({"id": 5, "uuid": "a", "firstname": "A"})"));
    selected.isSelected = true;

    // The copy takes the data but neither the selection nor the parent, so it belongs to nobody
    // until it is given an owner.
    const Client copy(selected);
    QCOMPARE(copy.isSelected, false);
    QCOMPARE(copy.parent(), nullptr);
    QCOMPARE(copy.id, 5);
    QCOMPARE(copy.firstname, QStringLiteral("A"));

    Client other;
    other.fromJson(parse(R"({"id": 6, "uuid": "b", "firstname": "B"})"));
    // Assignment changes the data from id 5 to id 6 while the target keeps its selection and its
    // place under the owner.
    selected = other;
    QCOMPARE(selected.isSelected, true);
    QCOMPARE(selected.parent(), &owner);
    QCOMPARE(selected.id, 6);
    QCOMPARE(selected.firstname, QStringLiteral("B"));

    QList<Client> rows;
    // Appending goes through the copy constructor, so a selected client arrives in the list
    // unselected. Selection has to be set on the element in the list.
    rows.append(selected);
    QCOMPARE(rows.first().isSelected, false);
}

void TestClientEntity::fullName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("name");
    QTest::newRow("both") << "Анна"
                          << "Петрова"
                          << "Анна Петрова";
    QTest::newRow("last only") << ""
                               << "Петрова"
                               << "Петрова";
    QTest::newRow("first only") << "Анна"
                                << ""
                                << "Анна";
    // The space is added only between two names that are present, so two empty names give an empty
    // string and not a lone space.
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void TestClientEntity::fullName()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    Client client;
    client.fromJson({{"firstname", first}, {"lastname", last}});
    QTEST(client.property("fullName").toString(), "name");
}

// A birth date is a local calendar day: its day as written, whatever the time zone (both sides
// of UTC); a day that does not exist is no date.
void TestClientEntity::birthDateIsTheLocalDayWritten_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QJsonValue>("text");
    QTest::addColumn<QDate>("day");
    const QDate may17(1990, 5, 17);
    for (const QByteArray zone : {"America/Los_Angeles", "Asia/Tokyo"}) {
        // Starts a row with the zone already filled in and returns it, so the calls below stream
        // only the text and the day. The zone is part of the tag because the same cases run once
        // for each zone and need distinct names.
        const auto row = [&zone](const char* tag) -> QTestData& {
            return QTest::newRow((zone + ": " + tag).constData()) << zone;
        };
        row("date") << QJsonValue("1990-05-17") << may17;
        // Midnight UTC on 17 May is still 16 May in Los Angeles. Converting the moment to local
        // time would lose a day there, so the written day has to be taken as it stands.
        row("date-time in UTC keeps its day") << QJsonValue("1990-05-17T00:00:00Z") << may17;
        // Taken as UTC, 23:30 would already be 18 May in Tokyo, so this row guards the eastern
        // side.
        row("owner-API date-time") << QJsonValue("1990-05-17 23:30:00") << may17;
        row("31 February") << QJsonValue("1990-02-31") << QDate();
        row("all zeros") << QJsonValue("0000-00-00") << QDate();
        row("month 13") << QJsonValue("1990-13-01") << QDate();
        // The whole text has to match: even a line break after a correct date makes it no date.
        row("trailing line") << QJsonValue("1990-05-17\n") << QDate();
        row("empty") << QJsonValue("") << QDate();
        row("garbage") << QJsonValue("не дата") << QDate();
        // The digits look like a date, but a JSON number is not text and is not interpreted.
        row("not text") << QJsonValue(19900517) << QDate();
        row("null") << QJsonValue() << QDate();
    }
}

void TestClientEntity::birthDateIsTheLocalDayWritten()
{
    QFETCH(QByteArray, zone);
    QFETCH(QJsonValue, text);
    QFETCH(QDate, day);
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", zone);
    // Changing the variable alone may not reach the C library's time functions, so tzset makes
    // them read it again. This has to come before fromJson and the local time conversions below.
    tzset();
    Client client;
    client.fromJson({{"date_birth", text}});
    const QVariant birthDate = client.property("birthDate");
    if (!day.isValid()) {
        // No date is published as a null value and not as an invalid QDateTime, so the check is on
        // the type held in the variant.
        QCOMPARE(birthDate.typeId(), QMetaType::Nullptr);
    } else {
        const QDateTime moment = birthDate.toDateTime();
        QCOMPARE(moment.toLocalTime().date(), day);
        // The moment is the first of its day in the zone under test, so any shift between UTC and
        // local time would show in either the date or the time.
        QCOMPARE(moment.toLocalTime().time(), QTime(0, 0));
    }
    qputenv("TZ", previous);
    tzset();
}

// The client page is bound to the one card: a refill, and the orders' failure set after it,
// must reach it.
void TestClientEntity::refillNotifiesTheBoundPage()
{
    Client client;
    QSignalSpy changed(&client, &Client::changed);
    client.fromJson({{"firstname", "Анна"}});
    // One fill gives one signal however many fields it sets, so the page is refreshed once.
    QCOMPARE(changed.count(), 1);
    // The setter sends its own signal, as the error can arrive after the card has already been
    // filled and shown.
    client.setOrdersError("Нет связи");
    QCOMPARE(changed.count(), 2);
    QCOMPARE(client.property("ordersError").toString(), "Нет связи");
    // A refill also wipes the error of the earlier orders read. The error therefore has to be set
    // after fromJson, or it would be lost.
    client.fromJson({});
    QCOMPARE(client.property("ordersError").toString(), QString());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestClientEntity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cliententity.moc"
