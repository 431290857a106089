/*
 * Checks how CashJournal::build() turns transactions and point shifts into two arrays, the takings
 * in pointsAmounts and the entries in transactions, and how sortNewestFirst() orders entries. The
 * cases pass the cash_shifts fixture or an empty array, together with pointA(), which has a full
 * shift, and pointB(), which has little more than a shift uuid. The expected figures rest on those
 * values, so a change to the fixture or to either helper means working them out again.
 */
#include "analytics/cashjournal.h"
#include "analytics_fixtures.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>

using namespace AnalyticsFixtures;

namespace {

// Titles by transaction type, which the journal gives its entries as their name. The inventory
// type has no title here, and transactionEntries() expects an empty name for it.
const QHash<QString, QString> kTitles{{"expense", QStringLiteral("Расход")},
                                      {"replenishment", QStringLiteral("Доход")}};

// Reads the text as local time, because the expected entries show the same wall time again:
// 22:00:00 goes in as seconds and comes back as 22:00:00.
qint64 localSeconds(const char* text)
{
    return QDateTime::fromString(QLatin1String(text), "yyyy-MM-dd hh:mm:ss").toSecsSinceEpoch();
}

CashJournal::PointShift pointA()
{
    CashJournal::PointShift point;
    point.pointId = 1;
    point.shiftNumber = 12;
    point.shiftUuid = "shift-a";
    point.openedAt = localSeconds("2024-05-01 08:00:00");
    point.closedAt = localSeconds("2024-05-01 22:00:00");
    point.openingAmount = 5000;
    point.openingComment = QStringLiteral("утро");
    point.closingAmount = 6300;
    point.closingComment = QStringLiteral("вечер");
    return point;
}

// With no opening or closing time set, this point yields takings but no shiftOpen or shiftClosed
// entry.
CashJournal::PointShift pointB()
{
    CashJournal::PointShift point;
    point.pointId = 2;
    point.shiftUuid = "shift-b";
    return point;
}

} // namespace

class TestCashJournal : public QObject
{
    Q_OBJECT

private slots:
    void takingsPerPointAndTotal();
    void entriesNewestFirst();
    void shiftEntries();
    void transactionEntries();
    void emptyAnswerAndNoPoints();
    void sortPutsUndatedLast();
};

void TestCashJournal::takingsPerPointAndTotal()
{
    const QJsonObject journal = CashJournal(kTitles).build(
            load("cash_shifts").value("transactions").toArray(), {pointA(), pointB()});
    const QJsonArray amounts = journal.value("pointsAmounts").toArray();
    QCOMPARE(amounts.size(), 3);
    // 500 in, 200 out, 1000 cash taken; the deleted 300 and the bonus 50 count nowhere.
    QCOMPARE(amounts.at(0).toObject(),
             object(R"({"point_id": 1, "cashAmount": 1300, "cashlessAmount": 700})"));
    QCOMPARE(amounts.at(1).toObject(),
             object(R"({"point_id": 2, "cashAmount": 200, "cashlessAmount": 0})"));
    // The entry with point id 0 is the sum over the points: 1300 + 200 in cash and 700 + 0
    // cashless.
    QCOMPARE(amounts.at(2).toObject(),
             object(R"({"point_id": 0, "cashAmount": 1500, "cashlessAmount": 700})"));
}

void TestCashJournal::entriesNewestFirst()
{
    const QJsonArray entries = CashJournal(kTitles)
                                       .build(load("cash_shifts").value("transactions").toArray(),
                                              {pointA(), pointB()})
                                       .value("transactions")
                                       .toArray();
    // Two of the five come from pointA()'s times, 22:00 and 08:00, with the expense of 10:00
    // between them; the other three are transactions.
    QCOMPARE(valuesOf(entries, "type"),
             (QStringList{"shiftClosed", "expense", "replenishment", "shiftOpen", "inventory"}));
}

void TestCashJournal::shiftEntries()
{
    // With no transactions passed in, the 6300 and 5000 below can only come from the point's own
    // closing and opening amounts.
    const QJsonArray entries =
            CashJournal(kTitles).build({}, {pointA()}).value("transactions").toArray();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).toObject(), object(R"({"point_id": 1, "amount": 6300,
        "comment": "вечер", "processed_at": "2024-05-01 22:00:00",
        "created_at": "2024-05-01 22:00:00", "type": "shiftClosed",
        "name": "Закрытие смены №12"})"));
    QCOMPARE(entries.at(1).toObject(), object(R"({"point_id": 1, "amount": 5000,
        "comment": "утро", "processed_at": "2024-05-01 08:00:00",
        "created_at": "2024-05-01 08:00:00", "type": "shiftOpen",
        "name": "Открытие смены №12"})"));
}

void TestCashJournal::transactionEntries()
{
    CashJournal::PointShift point = pointB();
    // Transactions are matched to a point by shift uuid, so point 2 now receives those of shift-a.
    point.shiftUuid = "shift-a";
    const QJsonArray entries =
            CashJournal(kTitles)
                    .build(load("cash_shifts").value("transactions").toArray(), {point})
                    .value("transactions")
                    .toArray();
    // No times: no shift entries; the transaction's own point id gives way to the point's.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).toObject(), object(R"({"type": "expense", "amount": 200,
        "comment": "хлеб", "created_at": "2024-05-01 10:00:00",
        "processed_at": "2024-05-01 10:00:00", "point_id": 2, "name": "Расход"})"));
    QCOMPARE(entries.at(1).toObject().value("point_id").toInt(), 2);
    QCOMPARE(entries.at(1).toObject().value("name").toString(), QStringLiteral("Доход"));
    // The third entry is the inventory one. An absent name would pass as well, since toString()
    // then gives an empty string.
    QCOMPARE(entries.at(2).toObject().value("name").toString(), QString());
}

void TestCashJournal::emptyAnswerAndNoPoints()
{
    // The total entry is present even when there are no points to add up.
    const QJsonObject onlyTotal = CashJournal(kTitles).build({}, {});
    QVERIFY(onlyTotal.value("transactions").toArray().isEmpty());
    QCOMPARE(onlyTotal.value("pointsAmounts").toArray(),
             array(R"([{"point_id": 0, "cashAmount": 0, "cashlessAmount": 0}])"));
    // A point without a current shift adds its takings entry and nothing else.
    const QJsonObject idle = CashJournal(kTitles).build({}, {pointB()});
    QVERIFY(idle.value("transactions").toArray().isEmpty());
    // One entry for the point and one for the total.
    QCOMPARE(idle.value("pointsAmounts").toArray().size(), 2);
}

void TestCashJournal::sortPutsUndatedLast()
{
    QJsonArray entries = array(R"([{"processed_at": "2024-05-01 09:00:00", "id": 1},
                                   {"id": 2},
                                   {"processed_at": "2024-05-01 10:00:00", "id": 3},
                                   {"processed_at": "1 мая", "id": 4}])");
    CashJournal::sortNewestFirst(entries);
    QCOMPARE(valuesOf(entries, "id").mid(0, 2), (QStringList{"3", "1"}));
    // Entry 2 has no date and entry 4 has one that is not in the expected pattern. Only their
    // number is checked, so their order between themselves stays open.
    QCOMPARE(valuesOf(entries, "id").mid(2).size(), 2);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestCashJournal test;
    // qExec() returns zero only when no test failed, which makes it the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cashjournal.moc"
