/*
 * Fills an Order from JSON with fromJson, then checks its fields and the object that toJson writes
 * back. The input record uses underscore keys, while the output mixes two spellings, so the two
 * directions are checked against separate literals. Slots ending in _data supply rows, and Qt Test
 * runs the slot of the same name once per row. The date tests depend on the process time zone,
 * which initTestCase sets and cleanupTestCase puts back.
 */
#include "entities/order.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>

#include <ctime>

namespace {

// A flat order record as the analytics produce it.
QJsonObject flatOrder()
{
    // Parsed anew on each call, so a test may remove a key from its copy without touching the
    // others. The cash amount is 0 and the cashless one is not, and created_by holds 44 although
    // toJson does not write it.
    return QJsonDocument::fromJson(R"({
        "uuid": "o-1", "id": 101, "point_id": 3, "point_uuid": "p-3", "point_name": "Центр",
        "number": 17, "client_id": 9, "client_uuid": "c-9", "discount": 500,
        "total_money": 123450, "client_get_bonus": 60, "cost_price": 40000,
        "is_canceled": false, "is_returned": false, "is_partly_returned": true,
        "is_paid": true, "is_partly_paid": false, "created_by": 44,
        "table_name": "5", "hall_name": "Веранда", "status": "Закрыт", "status_color": "#00FF00",
        "user_name": "Олег", "client_name": "Анна", "client_phone_number": "+79001234567",
        "comment_text": "Без лука", "receipts": [{"uuid": "r-1"}],
        "payment_icons": ["qrc:/icons/cash.svg"], "open_date": "2024-03-01 18:05:00",
        "close_date": "2024-03-01 19:40:30", "shift_uuid": "s-1", "source_type": "delivery",
        "source": "site", "total_cash_amount": 0, "total_cashless_amount": 123450,
        "margin": 83450, "total_bonuse_expense": -10,
        "receipt_items": [{"name": "Суп", "count": 2}]
    })")
            .object();
}

} // namespace

// Qt Test finds the tests through the private slots, so a new test has to be declared there to
// run. Each test builds its own Order, and the time zone is the one thing they share.
class TestOrderEntity : public QObject
{
    Q_OBJECT

private slots:
    void emptyRecordGivesDefaults();
    void readsTheFlatRecord();
    // Qt Test calls this before the first test and cleanupTestCase after the last, whatever their
    // place in this list.
    void initTestCase();
    void cleanupTestCase();
    void dates_data();
    void dates();
    void datesReadAsQtsParserReadsThem_data();
    void datesReadAsQtsParserReadsThem();
    void paymentFlagsFollowTheAmounts_data();
    void paymentFlagsFollowTheAmounts();
    void mistypedValuesReadAsDefaults();
    void toJsonUsesTheInterfaceSpellings();
    void secondFillEmptiesMissingArrays();

private:
    // The value of TZ before the tests. Null means the variable was not set, which differs from
    // set but empty.
    QByteArray m_savedTz;
};

// A zone with summer time, so that the dates its clocks skip or pass twice are read too.
void TestOrderEntity::initTestCase()
{
    // Has to be read before the next line overwrites the variable.
    m_savedTz = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // Makes the C library take up the new TZ; changing the variable alone may leave local time
    // conversions on the zone used before.
    tzset();
}

void TestOrderEntity::cleanupTestCase()
{
    // Tests isNull and not isEmpty: an empty TZ is a setting of its own and is put back as such,
    // while an unset one is removed again.
    if (m_savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_savedTz);
    // The library keeps the New York rules until it is told to read TZ again.
    tzset();
}

void TestOrderEntity::emptyRecordGivesDefaults()
{
    Order order;
    order.fromJson({});
    QCOMPARE(order.id, 0);
    QCOMPARE(order.uuid, QString());
    QCOMPARE(order.isPaid, false);
    QCOMPARE(order.totalMoney, 0);
    QVERIFY(order.openDate.isNull());
    QVERIFY(order.closeDate.isNull());
    QVERIFY(order.receipts.isEmpty());
    QVERIFY(order.receiptItems.isEmpty());
    QVERIFY(order.paymentIcons.isEmpty());
    const QJsonObject json = order.toJson();
    // A null date is written as an empty string. A JSON null or a missing key would fail here,
    // since neither equals a string value.
    QCOMPARE(json.value(QStringLiteral("openDate")), QJsonValue(QString()));
    QCOMPARE(json.value(QStringLiteral("closeDate")), QJsonValue(QString()));
}

// Field names and keys do not match one to one: totalBonusExpense is read from
// total_bonuse_expense, and isPartlyReturned from is_partly_returned.
void TestOrderEntity::readsTheFlatRecord()
{
    Order order;
    order.fromJson(flatOrder());
    QCOMPARE(order.uuid, QStringLiteral("o-1"));
    QCOMPARE(order.id, 101);
    QCOMPARE(order.pointId, 3);
    QCOMPARE(order.pointUuid, QStringLiteral("p-3"));
    QCOMPARE(order.number, 17);
    QCOMPARE(order.clientId, 9);
    QCOMPARE(order.discount, 500);
    QCOMPARE(order.totalMoney, 123450);
    QCOMPARE(order.clientGetBonus, 60);
    QCOMPARE(order.costPrice, 40000);
    QCOMPARE(order.isPartlyReturned, true);
    QCOMPARE(order.isPaid, true);
    QCOMPARE(order.createdBy, 44);
    QCOMPARE(order.hallName, QStringLiteral("Веранда"));
    QCOMPARE(order.clientPhoneNumber, QStringLiteral("+79001234567"));
    QCOMPARE(order.commentText, QStringLiteral("Без лука"));
    QCOMPARE(order.shiftUuid, QStringLiteral("s-1"));
    QCOMPARE(order.sourceType, QStringLiteral("delivery"));
    QCOMPARE(order.source, QStringLiteral("site"));
    QCOMPARE(order.margin, 83450);
    // The sign is kept: a negative expense is not clamped to 0.
    QCOMPARE(order.totalBonusExpense, -10);
    QCOMPARE(order.receipts.size(), 1);
    QCOMPARE(order.receiptItems.size(), 1);
}

void TestOrderEntity::dates_data()
{
    QTest::addColumn<QJsonValue>("openDate");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("pattern") << QJsonValue(QStringLiteral("2024-03-01 18:05:07"))
                             << QDateTime(QDate(2024, 3, 1), QTime(18, 5, 7), Qt::LocalTime);
    // A default QDateTime in the expected column means that the field must stay null. ISO text
    // with a T is refused although the date and time in it are valid.
    QTest::newRow("ISO with T") << QJsonValue(QStringLiteral("2024-03-01T18:05:07")) << QDateTime();
    QTest::newRow("date only") << QJsonValue(QStringLiteral("2024-03-01")) << QDateTime();
    // As seconds since 1970 this is 2024-03-01 15:05:07 UTC, a real instant, but a JSON number is
    // not read as a date.
    QTest::newRow("epoch number") << QJsonValue(1709305507) << QDateTime();
}

void TestOrderEntity::dates()
{
    QFETCH(QJsonValue, openDate);
    QFETCH(QDateTime, expected);
    Order order;
    order.fromJson({{QStringLiteral("open_date"), openDate}});
    // Compared first, so that a null date fails here with a plain message and the checks below run
    // for real dates alone.
    QCOMPARE(order.openDate.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(order.openDate, expected);
        // Held with its offset: the local wall time, read without the zone.
        QCOMPARE(order.openDate.timeSpec(), Qt::OffsetFromUTC);
        // Equality of QDateTime compares instants, whatever zone they are shown in. 18:05:07 in
        // New York on this day is 23:05:07 UTC, so a value held in UTC would pass the equality
        // check and fail on the time.
        QCOMPARE(order.openDate.date(), expected.date());
        QCOMPARE(order.openDate.time(), expected.time());
    }
}

void TestOrderEntity::datesReadAsQtsParserReadsThem_data()
{
    QTest::addColumn<QString>("text");
    // Where Qt's parser gives no time for a wall time that exists as a date and a time: the
    // instant it reads as instead, with its offset.
    QTest::addColumn<QString>("instead");
    // An empty second column means that the test asks Qt's parser for the expected value. Such a
    // row does not say itself whether its text is valid.
    QTest::newRow("afternoon") << "2024-03-01 18:05:07" << QString();
    QTest::newRow("midnight") << "2024-03-01 00:00:00" << QString();
    QTest::newRow("last second") << "2024-12-31 23:59:59" << QString();
    QTest::newRow("leap day") << "2024-02-29 12:00:00" << QString();
    // 2023 is not a leap year, so the text has the right form but names no real date. The rows
    // down to year 0 likewise keep the form and put one part out of range.
    QTest::newRow("no leap day") << "2023-02-29 12:00:00" << QString();
    QTest::newRow("month 13") << "2024-13-01 12:00:00" << QString();
    QTest::newRow("day 0") << "2024-03-00 12:00:00" << QString();
    QTest::newRow("hour 24") << "2024-03-01 24:00:00" << QString();
    QTest::newRow("minute 60") << "2024-03-01 12:60:00" << QString();
    QTest::newRow("year 0") << "0000-03-01 12:00:00" << QString();
    QTest::newRow("letter in the year") << "20a4-03-01 12:00:00" << QString();
    QTest::newRow("sign in the year") << "-024-03-01 12:00:00" << QString();
    QTest::newRow("one-digit month") << "2024-3-01 12:00:00" << QString();
    QTest::newRow("one-digit hour") << "2024-03-01 8:05:07" << QString();
    // The pattern is 19 characters long and this text has 20; the one-digit hour above has 18.
    QTest::newRow("trailing space") << "2024-03-01 18:05:07 " << QString();
    QTest::newRow("leading space") << " 2024-03-01 18:05:07" << QString();
    QTest::newRow("slashes") << "2024/03/01 18:05:07" << QString();
    // These are digits to Unicode but not ASCII ones, and the text still has 19 characters, so a
    // length check alone would not tell it apart.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٢٠٢٤-03-01 18:05:07") << QString();
    // New York's clocks skip 02:00 to 03:00 on 2026-03-08 and go through 01:00 twice on
    // 2026-11-01: a skipped time reads as the first instant after the gap, a repeated one as its
    // first occurrence, as Qt's parser also reads it.
    QTest::newRow("clocks skip it") << "2026-03-08 02:30:00"
                                    << "2026-03-08T03:00:00.000-04:00";
    // The first 01:30 is at offset -04:00, which is 05:30 UTC; the second, at -05:00, is 06:30
    // UTC. The first is expected.
    QTest::newRow("clocks pass it twice") << "2026-11-01 01:30:00" << QString();
    QTest::newRow("after the change") << "2026-11-01 02:30:00" << QString();
}

// The service's form is read by hand for speed; every text must read as Qt's parser reads it,
// but for a time the clocks skip, which Qt leaves without a time.
void TestOrderEntity::datesReadAsQtsParserReadsThem()
{
    QFETCH(QString, text);
    QFETCH(QString, instead);
    // For the skipped 02:30 the row gives 03:00 at -04:00, which is 07:00 UTC, the moment the
    // clocks jump. toLocalTime turns it into New York time, so that date, time and offset can be
    // compared below.
    const QDateTime expected =
            instead.isEmpty() ? QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                              : QDateTime::fromString(instead, Qt::ISODateWithMs).toLocalTime();
    // Checks the row itself: a replacement instant may be given just where Qt's parser yields no
    // valid time. If Qt came to read such a text, this would fail and show that the row needs
    // another look.
    QVERIFY(instead.isEmpty()
            || !QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
    Order order;
    order.fromJson({{QStringLiteral("open_date"), text}});
    QCOMPARE(order.openDate.isValid(), expected.isValid());
    // A text that cannot be read must leave the field null, not merely invalid, since a QDateTime
    // can be invalid without being null.
    QCOMPARE(order.openDate.isNull(), !expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(order.openDate, expected);
        // Two values can be the same instant with different offsets, so the offset needs a check
        // of its own.
        QCOMPARE(order.openDate.offsetFromUtc(), expected.offsetFromUtc());
        QCOMPARE(order.openDate.date(), expected.date());
        QCOMPARE(order.openDate.time(), expected.time());
    }
}

void TestOrderEntity::paymentFlagsFollowTheAmounts_data()
{
    QTest::addColumn<int>("cash");
    QTest::addColumn<int>("cashless");
    QTest::addColumn<int>("bonus");
    QTest::addColumn<bool>("hasCash");
    QTest::addColumn<bool>("hasCashless");
    QTest::addColumn<bool>("hasBonus");
    QTest::newRow("cashless only") << 0 << 500 << 0 << false << true << false;
    QTest::newRow("all three") << 1 << 1 << 1 << true << true << true;
    // A flag stands for an amount above zero, not for one that differs from zero: -100 gives
    // false.
    QTest::newRow("negative bonus") << 0 << 0 << -100 << false << false << false;
}

void TestOrderEntity::paymentFlagsFollowTheAmounts()
{
    QFETCH(int, cash);
    QFETCH(int, cashless);
    QFETCH(int, bonus);
    Order order;
    order.fromJson({{QStringLiteral("total_cash_amount"), cash},
                    {QStringLiteral("total_cashless_amount"), cashless},
                    {QStringLiteral("total_bonuse_expense"), bonus}});
    // QTEST fetches the named column itself, which is why the three expected flags are not fetched
    // above.
    QTEST(order.isContainsCashPayment, "hasCash");
    QTEST(order.isContainsCashlessPayment, "hasCashless");
    QTEST(order.isContainsBonusPayment, "hasBonus");
}

void TestOrderEntity::mistypedValuesReadAsDefaults()
{
    Order order;
    order.fromJson(QJsonDocument::fromJson(R"({"id": "12", "number": 12.0, "is_paid": 1,
        "receipts": {"uuid": "r"}, "status": 5, "total_money": 99.9})")
                           .object());
    // The text "12" is not converted to a number.
    QCOMPARE(order.id, 0);
    // 12.0 is a whole number, so it is read as 12 although it is written with a fraction part.
    QCOMPARE(order.number, 12);
    QCOMPARE(order.isPaid, false);
    QVERIFY(order.receipts.isEmpty());
    QCOMPARE(order.status, QString());
    // 99.9 becomes the default 0; it is neither cut to 99 nor rounded to 100.
    QCOMPARE(order.totalMoney, 0);
}

void TestOrderEntity::toJsonUsesTheInterfaceSpellings()
{
    Order order;
    order.fromJson(flatOrder());
    const QJsonObject json = order.toJson();

    // Some keys keep their underscores, such as point_uuid and shift_uuid, and others are renamed:
    // client_phone_number comes out as client_number and comment_text as comment. Dates are
    // written as Qt's text form with English names and without an offset, although the fields are
    // held with one.
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "uuid": "o-1", "id": 101, "pointId": 3, "point_uuid": "p-3", "point_name": "Центр",
        "number": 17, "clientId": 9, "clientUuid": "c-9", "discount": 500,
        "totalMoney": 123450, "clientGetBonus": 60, "costPrice": 40000,
        "isCanceled": false, "isReturned": false, "isPartlyReturned": true,
        "isPaid": true, "isPartlyPaid": false, "tableName": "5", "hallName": "Веранда",
        "status": "Закрыт", "statusColor": "#00FF00", "userName": "Олег", "clientName": "Анна",
        "client_number": "+79001234567", "comment": "Без лука", "receipts": [{"uuid": "r-1"}],
        "paymentIcons": ["qrc:/icons/cash.svg"], "openDate": "Fri Mar 1 18:05:00 2024",
        "closeDate": "Fri Mar 1 19:40:30 2024", "shift_uuid": "s-1",
        "source_type": "delivery", "source": "site", "totalCashAmount": 0,
        "totalCashlessAmount": 123450, "margin": 83450, "totalBonuseExpense": -10,
        "receiptItems": [{"name": "Суп", "count": 2}]
    })")
                                         .object();
    // Compares whole objects, so a key added to toJson, dropped from it or respelled fails here
    // until the literal is changed too.
    QCOMPARE(json, expected);
    // The equality above already implies these. They name values that an Order holds after the
    // fill, such as 44 for createdBy, and that toJson leaves out.
    QVERIFY(!json.contains(QStringLiteral("created_by")));
    QVERIFY(!json.contains(QStringLiteral("createdBy")));
    QVERIFY(!json.contains(QStringLiteral("isContainsCashPayment")));
}

void TestOrderEntity::secondFillEmptiesMissingArrays()
{
    Order order;
    order.fromJson(flatOrder());
    QJsonObject withoutReceipts = flatOrder();
    withoutReceipts.remove(QStringLiteral("receipts"));
    order.fromJson(withoutReceipts);
    // The first fill put one receipt here. An Order may be filled again, so a missing key has to
    // clear the array and not leave the old entries.
    QVERIFY(order.receipts.isEmpty());
    QCOMPARE(order.receiptItems.size(), 1);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestOrderEntity test;
    // qExec returns the number of failed tests, so the process exits with 0 when they pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderentity.moc"
