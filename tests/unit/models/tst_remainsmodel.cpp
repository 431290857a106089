/*
 * Checks the stock list and the view that sorts and filters it. The model is filled from a JSON
 * page, and the view built on top of it is given sort keys and filters, after which the ids are
 * read back row by row as a compact picture of the order. Filters add up until each is lifted
 * again, and the sort keys apply in turn, quantity before name. Totals are taken from the model
 * itself.
 */
#include "models/stock/filterremainsmodel.h"
#include "models/stock/remainsmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QJsonObject remainsPage()
{
    // The values are picked for ties: quantities 10 and 2.5 occur twice each, so a second sort key
    // or the source order has to decide. The names mix upper and lower case to show how letters
    // are compared.
    return QJsonDocument::fromJson(R"({"remainings": [
        {"id": 1, "quantity": 10, "price": 50, "warehouse_id": 1, "is_low_quantity": false,
         "nomenclature": {"name": "banana", "category_id": 4,
                          "measurementUnit": {"short_name": "кг"}}},
        {"id": 2, "quantity": 2.5, "price": 101, "warehouse_id": 2, "is_low_quantity": true,
         "nomenclature": {"name": "Apple", "category_id": 4}},
        {"id": 3, "quantity": 10, "price": 20, "warehouse_id": 1, "is_low_quantity": false,
         "nomenclature": {"name": "cherry", "category_id": 5}},
        {"id": 4, "quantity": 2.5, "price": 7, "warehouse_id": 2, "is_low_quantity": true,
         "nomenclature": {"name": "Date", "category_id": 5}}
    ]})")
            .object();
}

QList<int> ids(const QAbstractItemModel& model)
{
    QList<int> values;
    // Reading by role through the base class lets the same helper serve both the model and the
    // view.
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, 0).data(RemainsModel::idRole).toInt());
    return values;
}

} // namespace

class TestRemainsModel : public QObject
{
    Q_OBJECT

private slots:
    void rowsFromThePage();
    void sorting_data();
    void sorting();
    void filters();
    void totalsOfACategory();
};

void TestRemainsModel::rowsFromThePage()
{
    RemainsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update(remainsPage());
    QCOMPARE(ids(model), QList<int>({1, 2, 3, 4}));
    QCOMPARE(model.index(1, 0).data(RemainsModel::quantityRole).toDouble(), 2.5);
    QCOMPARE(model.index(0, 0).data(RemainsModel::measurementRole).toString(),
             QStringLiteral("кг"));
    // An empty page must leave the rows alone; Qt has no valid row insert for an empty range.
    model.appendRemains({});
    QCOMPARE(model.rowCount(), 4);
    model.appendRemains(remainsPage().value("remainings").toArray());
    // Entries with ids that are already listed are appended again and not merged, so 4 rows become
    // 8.
    QCOMPARE(model.rowCount(), 8);
}

void TestRemainsModel::sorting_data()
{
    QTest::addColumn<bool>("byQuantity");
    QTest::addColumn<int>("quantityDirection");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<int>("nameDirection");
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("no keys: source order") << false << 0 << false << 0 << QList<int>{1, 2, 3, 4};
    QTest::newRow("quantity ascending, ties in source order")
            << true << 1 << false << 0 << QList<int>{2, 4, 1, 3};
    // Descending is not the ascending order reversed: ties stay in source order both times, so 1
    // comes before 3 and 2 before 4.
    QTest::newRow("quantity descending") << true << 2 << false << 0 << QList<int>{1, 3, 2, 4};
    // Within quantity 2.5 "Date" comes before "Apple", and within 10 "cherry" before "banana",
    // which gives 4, 2, 3, 1.
    QTest::newRow("quantity ascending, then name descending")
            << true << 1 << true << 2 << QList<int>{4, 2, 3, 1};
    // If case counted, "Date" would come before "banana" and the order would be 2, 4, 1, 3.
    QTest::newRow("name ascending ignores letter case")
            << false << 0 << true << 1 << QList<int>{2, 1, 3, 4};
    QTest::newRow("key on with direction NONE is skipped")
            << true << 0 << false << 0 << QList<int>{1, 2, 3, 4};
}

void TestRemainsModel::sorting()
{
    QFETCH(bool, byQuantity);
    QFETCH(int, quantityDirection);
    QFETCH(bool, byName);
    QFETCH(int, nameDirection);
    QFETCH(QList<int>, order);
    RemainsModel model;
    FilterRemainsModel view(&model);
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update(remainsPage());
    // The table holds the directions as plain numbers: 0 for none, 1 for ascending and 2 for
    // descending.
    view.sortByQuantity(byQuantity, FilterRemainsModel::SortParam(quantityDirection));
    view.sortByRemainsName(byName, FilterRemainsModel::SortParam(nameDirection));
    QCOMPARE(ids(view), order);
}

void TestRemainsModel::filters()
{
    RemainsModel model;
    FilterRemainsModel view(&model);
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update(remainsPage());
    view.filterByCategoryId(4);
    QCOMPARE(ids(view), QList<int>({1, 2}));
    // The category filter is still on, so of the two rows in warehouse 2 only row id 2 remains.
    view.filterByWarehouseId(2);
    QCOMPARE(ids(view), QList<int>({2}));
    // Handing in 0 lifts the category filter, and likewise the warehouse filter further down.
    view.filterByCategoryId(0);
    view.filterByCriticalQuantity(true);
    QCOMPARE(ids(view), QList<int>({2, 4}));
    view.filterByWarehouseId(0);
    view.filterByCriticalQuantity(false);
    // The name filter finds the text anywhere in the name whatever its case, and only "banana"
    // contains it.
    view.filterByName(QStringLiteral("AN"));
    QCOMPARE(ids(view), QList<int>({1}));
    view.filterByName(QString());
    QCOMPARE(view.rowCount(), 4);
}

void TestRemainsModel::totalsOfACategory()
{
    RemainsModel model;
    model.update(QJsonDocument::fromJson(R"({"remainings": [
        {"quantity": 1.5, "price": 101, "nomenclature": {"category_id": 4}},
        {"quantity": 2, "price": 50, "is_low_quantity": true, "nomenclature": {"category_id": 4}},
        {"quantity": 100, "price": 100, "nomenclature": {"category_id": 9}}]})")
                         .object());
    const QJsonObject totals = model.totalAmountByCategoryId(4, 0);
    // Category 4 is worth 1.5 x 101 + 2 x 50 = 251.5, rounded to 252. The critical total takes
    // only the row marked as low, 2 x 50 = 100, and the row of category 9 must stay out of both.
    QCOMPARE(totals.value("totalAmount").toInteger(), 252);
    QCOMPARE(totals.value("criticalTotalAmount").toInteger(), 100);
    QCOMPARE(model.countByCategoryAndWarehouseId(4, 0), 2);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestRemainsModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remainsmodel.moc"
