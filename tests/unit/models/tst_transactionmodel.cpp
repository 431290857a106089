/*
 * Checks how a transaction model turns one journal answer into rows, totals, a 24-hour chart and
 * per-point cash amounts, and how a filter view narrows the rows to one point. Each test builds
 * its own model and feeds it JSON through update(), which comes before the getters and
 * amountsByPoinId() are read. The tests share nothing but the answer built by journal(), so none
 * depends on what an earlier one left behind.
 */
#include "models/journal/filtertransactionsmodel.h"
#include "models/journal/transactionmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

QJsonObject journal()
{
    // Income is 500 + 1000 = 1500 and expense 200 + 300 + 7 = 507. Entry 6 has no created_at but a
    // large amount, so counting it by mistake would stand out in either sum.
    return QJsonDocument::fromJson(R"({
        "transactions": [
            {"id": 1, "point_id": 3, "type": "replenishment", "amount": 500,
             "created_at": "2024-03-05 09:15:00", "processed_at": "2024-03-05 14:00:00"},
            {"id": 2, "point_id": 4, "type": "expense", "amount": 200,
             "created_at": "2024-03-05 18:40:00"},
            {"id": 3, "point_id": 3, "type": "shiftOpen", "amount": 1000,
             "created_at": "2024-03-04 09:00:00"},
            {"id": 4, "point_id": 3, "type": "shiftClosed", "amount": 300,
             "created_at": "2024-03-04 23:10:00"},
            {"id": 5, "point_id": 3, "type": "refund", "amount": 7,
             "created_at": "2024-03-04 23:30:00"},
            {"id": 6, "point_id": 4, "type": "replenishment", "amount": 99999}
        ],
        "pointsAmounts": [
            {"point_id": 3, "cashAmount": 1500, "cashlessAmount": 250},
            {"point_id": 0, "cashAmount": 4000000000, "cashlessAmount": 5000000000}
        ]})")
            .object();
}

} // namespace

class TestTransactionModel : public QObject
{
    Q_OBJECT

private slots:
    void totalsAndRunningChart();
    void emptyAnswerGivesZeroChart();
    void amountsOfOnePoint();
    void rolesOfARow();
    void filterByPoint();
};

void TestTransactionModel::totalsAndRunningChart()
{
    TransactionModel model;
    // Attached before update() so that the model's signals are checked while the rows arrive; an
    // inconsistency fails the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy incomeChanged(&model, &TransactionModel::incomeChanged);
    model.update(journal());
    QCOMPARE(model.rowCount(), 6);
    // Income: replenishment and shift opening; everything else is expense; the undated row
    // counts nowhere.
    QCOMPARE(model.getincome(), 1500);
    QCOMPARE(model.getexpense(), 507);
    QCOMPARE(incomeChanged.count(), 1);
    const QJsonArray chart = model.gethoursChart();
    QCOMPARE(chart.size(), 24);
    const auto at = [&chart](int hour, const char* key) {
        return chart.at(hour).toObject().value(QLatin1String(key)).toInteger();
    };
    QCOMPARE(at(8, "income"), 0);
    // The chart merges days by hour and keeps a running sum: 500 from 09:15 on one day and 1000
    // from 09:00 on the day before both land in hour 9.
    QCOMPARE(at(9, "income"), 1500);
    QCOMPARE(at(17, "expense"), 0);
    QCOMPARE(at(18, "expense"), 200);
    // Hour 22 has no entry of its own and carries on the 200 of hour 18; hour 23 then adds 300 and
    // 7.
    QCOMPARE(at(22, "expense"), 200);
    QCOMPARE(at(23, "expense"), 507);
    QCOMPARE(at(23, "hour"), 23);
}

void TestTransactionModel::emptyAnswerGivesZeroChart()
{
    TransactionModel model;
    model.update({});
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.gethoursChart().size(), 24);
    QCOMPARE(model.gethoursChart().last().toObject().value("income").toInteger(), 0);
}

void TestTransactionModel::amountsOfOnePoint()
{
    TransactionModel model;
    model.update(journal());
    // Created after update() so that the counts below cover the amountsByPoinId() calls alone.
    QSignalSpy cashChanged(&model, &TransactionModel::cashChanged);
    model.amountsByPoinId(0);
    // The all-points total exceeds 32 bits.
    QCOMPARE(model.getcash(), Q_INT64_C(4000000000));
    QCOMPARE(model.getcashless(), Q_INT64_C(5000000000));
    model.amountsByPoinId(3);
    QCOMPARE(model.getcash(), 1500);
    QCOMPARE(cashChanged.count(), 2);
    // Point 77 is missing from pointsAmounts: the last amounts stay and no signal goes out.
    model.amountsByPoinId(77);
    QCOMPARE(model.getcash(), 1500);
    QCOMPARE(cashChanged.count(), 2);
}

void TestTransactionModel::rolesOfARow()
{
    TransactionModel model;
    model.update(journal());
    const QModelIndex first = model.index(0, 0);
    // The time of day is cut off; a row without processed_at gives an empty text.
    QCOMPARE(first.data(TransactionModel::processedAtRole).toString(),
             QStringLiteral("2024-03-05"));
    QCOMPARE(model.index(1, 0).data(TransactionModel::processedAtRole).toString(), QString());
    QCOMPARE(first.data(TransactionModel::typeRole).toString(), QStringLiteral("replenishment"));
    QCOMPARE(first.data(TransactionModel::createdAtRole).toDateTime().time(), QTime(9, 15));
    // Pins the role's number together with its name, so renumbering the roles fails here.
    QCOMPARE(model.roleNames().value(266), QByteArray("processedAtRole"));
}

void TestTransactionModel::filterByPoint()
{
    TransactionModel model;
    FilterTransactionsModel view(&model);
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update(journal());
    view.filterByPointId(4);
    // Entries 2 and 6 belong to point 4; the undated one is filtered like the rest.
    QCOMPARE(view.rowCount(), 2);
    // The spies start after the first filtering, so they see just the repeat, which must leave the
    // view untouched.
    QSignalSpy layout(&view, &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(&view, &QAbstractItemModel::rowsRemoved);
    view.filterByPointId(4);
    QCOMPARE(layout.count() + removed.count(), 0);
    view.filterByPointId(0);
    QCOMPARE(view.rowCount(), 6);
}

int main(int argc, char** argv)
{
    // The environment is prepared before the application object exists. The result of qExec()
    // becomes the exit code, so a failed test makes the program fail.
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestTransactionModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transactionmodel.moc"
