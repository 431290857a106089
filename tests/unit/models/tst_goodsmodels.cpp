/*
 * Checks three models that are filled from JSON through update(): a category tree walked level by
 * level, goods shown for one category at a time, and a list of networks. In the tree, pushLvl
 * enters a row of the current level and pop goes back up, and both return the id of the category
 * that is then last on the path, or 0 at the top. The goods model holds its goods by category and
 * shows none until filterByCategoryId picks one.
 */
#include "models/picklists/networkmodel.h"
#include "models/stock/goodscategoriesmodel.h"
#include "models/stock/goodsmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Text that does not parse gives an empty object without an error, so a typo in a test's JSON
// shows up as a model without rows.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestGoodsModels : public QObject
{
    Q_OBJECT

private slots:
    void walkTheTree();
    void popOnAnEmptyPathDoesNothing();
    void indexBeyondTheLevel();
    void goodsOfOneCategory();
    void networks();
};

void TestGoodsModels::walkTheTree()
{
    GoodsCategoriesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update(json(R"({"categories": [
        {"id": 1, "name": "Кухня", "children": [{"id": 7, "name": "Супы"}]}]})"));
    QCOMPARE(model.rowCount(), 1);
    // Created after update(), so it counts the steps of the walk alone: two pushes and two pops
    // make the 4 expected at the end.
    QSignalSpy lastChanged(&model, &GoodsCategoriesModel::lastCategoryChanged);
    QCOMPARE(model.pushLvl(0), 1);
    QCOMPARE(model.lastCategory(), QStringLiteral("Кухня"));
    QCOMPARE(model.index(0, 0).data(GoodsCategoriesModel::nameRole).toString(),
             QStringLiteral("Супы"));
    QCOMPARE(model.pushLvl(0), 7);
    QCOMPARE(model.lastCategory(), QStringLiteral("Супы"));
    // "Супы" has no children, so entering it is allowed and leaves an empty level.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.pop(), 1);
    QCOMPARE(model.pop(), 0);
    QCOMPARE(model.lastCategory(), QString());
    QCOMPARE(model.index(0, 0).data(GoodsCategoriesModel::idRole).toInt(), 1);
    QCOMPARE(lastChanged.count(), 4);
}

void TestGoodsModels::popOnAnEmptyPathDoesNothing()
{
    GoodsCategoriesModel model;
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy lastChanged(&model, &GoodsCategoriesModel::lastCategoryChanged);
    QCOMPARE(model.pop(), 0);
    // At the top there is nothing to leave, so neither a reset nor a change of the last category
    // may be announced.
    QCOMPARE(reset.count(), 0);
    QCOMPARE(lastChanged.count(), 0);
}

void TestGoodsModels::indexBeyondTheLevel()
{
    GoodsCategoriesModel model;
    model.update(json(R"({"categories": [{"id": 1, "name": "Кухня"}]})"));
    // The level has one row, so index 5 names none: the id is 0 and the name empty, and the model
    // then shows no rows.
    QCOMPARE(model.pushLvl(5), 0);
    QCOMPARE(model.lastCategory(), QString());
    QCOMPARE(model.rowCount(), 0);
}

void TestGoodsModels::goodsOfOneCategory()
{
    GoodsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The goods are keyed by category id written as a string, while the filter takes the number 7.
    model.update(json(R"({"7": [{"id": 1, "name": "Чай", "measurement_unit": "шт"},
                                {"id": 2, "name": "Кофе"}]})"));
    QCOMPARE(model.rowCount(), 0);
    model.filterByCategoryId(7);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data(GoodsModel::unitRole).toString(), QStringLiteral("шт"));
    // Asking for the category already shown must not reset the model, which would make attached
    // views rebuild for nothing.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.filterByCategoryId(7);
    QCOMPARE(reset.count(), 0);
    model.filterByCategoryId(0);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.total(), 0);
}

void TestGoodsModels::networks()
{
    NetworkModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The revenue is nested under "current_shift" in the input but read as a plain role of the
    // row.
    model.update(json(R"({"networks": [{"id": 3, "name": "Сеть", "pos_type": "cafe", "points": 2,
                                         "current_shift": {"revenue": 1250.5}}]})"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data(NetworkModel::posTypeRole).toString(), QStringLiteral("cafe"));
    QCOMPARE(model.index(0, 0).data(NetworkModel::countPointsRole).toInt(), 2);
    QCOMPARE(model.index(0, 0).data(NetworkModel::revenueRole).toDouble(), 1250.5);
    QVERIFY(model.byId(3));
    QVERIFY(!model.byId(4));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestGoodsModels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_goodsmodels.moc"
