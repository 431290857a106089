/*
 * Checks how warehouse and category lists from JSON answers end up as model rows, and what the
 * filter views on top of them let through. The warehouse model puts a made-up row for all
 * warehouses first and sums the others into it; the category model also keeps a cache of
 * sub-categories added separately. The tests feed update() and read back by role, often a whole
 * column at once, so that contents and row order are compared together. A view is created after
 * its source and so is destroyed before it.
 */
#include "modelcolumn.h"
#include "models/stock/categorymodel.h"
#include "models/stock/filteredcategorymodel.h"
#include "models/stock/filterwarehousemodel.h"
#include "models/stock/warehousemodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Entries 1 and 4 are active and not deleted, 2 is inactive, and 3 has a deletion time. A null
// deleted_at (entry 1) and a missing one (entry 4) both mean not deleted. Entry 4 bears the same
// name as the all-row, so the two have to be told apart by uuid.
const char* threeWarehouses = R"({"warehouses": [
    {"id": 1, "uuid": "w1", "point_id": 7, "is_active": true, "name": "Кухня",
     "total_amount": 1500, "point": {"uuid": "p7"}, "deleted_at": null},
    {"id": 2, "uuid": "w2", "point_id": 7, "is_active": false, "name": "Архив", "total_amount": 900},
    {"id": 3, "uuid": "w3", "point_id": 8, "is_active": true, "name": "Бар", "total_amount": 700,
     "deleted_at": "2024-01-01 10:00:00"},
    {"id": 4, "uuid": "w4", "point_id": 9, "is_active": true, "name": "Все", "total_amount": 20}
]})";

} // namespace

class TestWarehouseModels : public QObject
{
    Q_OBJECT

private slots:
    void keepsActiveWarehousesBehindTheAllRow();
    void allRowTotalDoesNotWrap();
    void repeatedUpdateKeepsOneAllRow();
    void byId();
    void pointFilter();
    void clearModelEmptiesEverything();
    void categoriesSkipDeletedAndSearchByName();
    void categoriesToArrayPutsTheMatchFirst();
    void subCategoryCache();
};

void TestWarehouseModels::keepsActiveWarehousesBehindTheAllRow()
{
    WarehouseModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update(json(threeWarehouses));
    QCOMPARE(column(model, WarehouseModel::nameRole), QStringList({"Все", "Кухня", "Все"}));
    QCOMPARE(model.index(0, 0).data(WarehouseModel::uuidRole).toString(), QStringLiteral("all"));
    // 1500 + 20 = 1520: the 900 of the inactive warehouse and the 700 of the deleted one stay out
    // of the sum.
    QCOMPARE(model.index(0, 0).data(WarehouseModel::totalAmountRole).toInt(), 1520);
    // Taken from the nested point object, not from the numeric point_id.
    QCOMPARE(model.index(1, 0).data(WarehouseModel::pointUuidRole).toString(),
             QStringLiteral("p7"));
    QCOMPARE(model.roleNames().value(257), QByteArray("idRole"));
    QCOMPARE(model.roleNames().value(263), QByteArray("pointUuidRole"));
}

void TestWarehouseModels::allRowTotalDoesNotWrap()
{
    WarehouseModel model;
    model.update(json(R"({"warehouses": [
        {"id": 1, "is_active": true, "total_amount": 2000000000},
        {"id": 2, "is_active": true, "total_amount": 2000000000}]})"));
    // Twice 2000000000 is above the signed 32-bit limit of 2147483647, so both the summing and the
    // role value need a wider type.
    QCOMPARE(model.index(0, 0).data(WarehouseModel::totalAmountRole).toLongLong(),
             Q_INT64_C(4000000000));
}

void TestWarehouseModels::repeatedUpdateKeepsOneAllRow()
{
    WarehouseModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update(json(threeWarehouses));
    // The second answer replaces the rows of the first, and the all-row is not added a second
    // time.
    model.update(json(R"({"warehouses": [{"id": 5, "is_active": true, "name": "Склад"}]})"));
    QCOMPARE(column(model, WarehouseModel::nameRole), QStringList({"Все", "Склад"}));
    // A value of the wrong type counts as an empty list: the all-row stays, with its total back at
    // 0.
    model.update(json(R"({"warehouses": "not an array"})"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data(WarehouseModel::totalAmountRole).toInt(), 0);
}

void TestWarehouseModels::byId()
{
    WarehouseModel model;
    model.update(json(threeWarehouses));
    // Id 0 finds the all-row, with the same total as in the row itself; an unknown id gives an
    // empty object.
    const QJsonObject all = model.byId(0);
    QCOMPARE(all, json(R"({"id": 0, "uuid": "all", "point_id": 0, "is_active": false,
                           "name": "Все", "total_amount": 1520, "point_uuid": ""})"));
    QVERIFY(model.byId(42).isEmpty());
}

void TestWarehouseModels::pointFilter()
{
    WarehouseModel model;
    FilterWarehouseModel view(&model);
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update(json(threeWarehouses));
    // The real warehouse named "Все" belongs to a point and is not shown as the all-row.
    QCOMPARE(column(view, WarehouseModel::uuidRole), QStringList({"all", "w1"}));
    view.filterByPointId(7);
    QCOMPARE(column(view, WarehouseModel::uuidRole), QStringList({"w1"}));
    // w4 is in the model all along, but the view shows it once its own point is chosen.
    view.filterByPointId(9);
    QCOMPARE(column(view, WarehouseModel::uuidRole), QStringList({"w4"}));
    // Point 0 lifts the filter, which also brings back the all-row that a chosen point hides.
    view.filterByPointId(0);
    QCOMPARE(column(view, WarehouseModel::uuidRole), QStringList({"all", "w1"}));
}

void TestWarehouseModels::clearModelEmptiesEverything()
{
    WarehouseModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update(json(threeWarehouses));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clearModel();
    // Even the all-row goes, unlike after an update() without warehouses.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(reset.count(), 1);
}

void TestWarehouseModels::categoriesSkipDeletedAndSearchByName()
{
    CategoryModel model;
    FilteredCategoryModel view(&model);
    QAbstractItemModelTester modelTester(&model,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester viewTester(&view,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update(json(R"({"categories": [
        {"id": 1, "uuid": "c1", "name": "Напитки", "parent_id": 0, "sub_categories": [{"id": 9}]},
        {"id": 2, "uuid": "c2", "name": "Десерты", "deleted_at": "2024-02-02 00:00:00"},
        {"id": 3, "uuid": "c3", "name": "Горячие напитки", "deleted_at": null},
        "not an object"
    ]})"));
    // The deleted category is dropped, while the entry that is not an object still takes up a row.
    QCOMPARE(column(model, CategoryModel::nameRole),
             QStringList({"Напитки", "Горячие напитки", ""}));
    QCOMPARE(model.index(0, 0).data(CategoryModel::subCategoriesRole).toJsonArray().size(), 1);
    // The search matches any part of the name regardless of case, so it finds the first category
    // as well as the one with a word in front.
    view.filterByName(QStringLiteral("напитки"));
    QCOMPARE(column(view, CategoryModel::uuidRole), QStringList({"c1", "c3"}));
    view.filterByName(QString());
    QCOMPARE(view.rowCount(), 3);
}

void TestWarehouseModels::categoriesToArrayPutsTheMatchFirst()
{
    CategoryModel model;
    model.update(json(R"({"categories": [{"id": 1, "uuid": "a"}, {"id": 2, "uuid": "b"},
                                         {"id": 3, "uuid": "c"}, {"id": 4, "uuid": "d"}]})"));
    const auto ids = [](const QJsonArray& array) {
        QList<int> values;
        for (const QJsonValue& value : array)
            values.append(value.toObject().value(QStringLiteral("id")).toInt());
        return values;
    };
    // The match moves to the front and the others keep their order; without a match the order
    // stays as received.
    QCOMPARE(ids(model.categoriesToArray(QStringLiteral("c"))), QList<int>({3, 1, 2, 4}));
    QCOMPARE(ids(model.categoriesToArray(QStringLiteral("none"))), QList<int>({1, 2, 3, 4}));
    // All five keys are present although the source held just id and uuid. QJsonObject returns its
    // keys sorted, hence the order here.
    QCOMPARE(model.categoriesToArray(QStringLiteral("a")).first().toObject().keys(),
             QStringList({"id", "name", "parent_id", "sub_categories", "uuid"}));
}

void TestWarehouseModels::subCategoryCache()
{
    CategoryModel model;
    const QJsonArray first{QJsonObject{{"id", 50}}};
    const QJsonArray second{QJsonObject{{"id", 60}}};
    // Asking for a category that was never appended gives an empty array.
    QVERIFY(model.getSubCategories(6).isEmpty());
    // A failed or empty answer is not kept: the next answer for the category fills it.
    model.appendSubCategories(5, {});
    model.appendSubCategories(5, first);
    QCOMPARE(model.getSubCategories(5), first);
    model.appendSubCategories(5, second);
    // The first non-empty answer wins: 60 does not replace 50.
    QCOMPARE(model.getSubCategories(5), first);
    // update() drops the cache along with the categories, so sub-categories have to be appended
    // again afterwards.
    model.update(json(R"({"categories": []})"));
    QVERIFY(model.getSubCategories(5).isEmpty());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestWarehouseModels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_warehousemodels.moc"
