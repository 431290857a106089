/*
 * Checks the three filter lists with fixed rows (payment statuses, payment methods, source types)
 * through the model interface they share and through the methods each one adds. Data-driven tests
 * pick a model by a string through makeModel and reach its chip method by name through rowChip;
 * the other tests create a concrete model directly. A selection is written by role, by key or by
 * title, then read back as keys, a caption, a count or JSON chips. Signal spies pin which writes
 * send dataChanged, which reset the model and which stay silent. Each test builds its own models,
 * so no selection passes from one test to another.
 */
#include "modelcolumn.h"
#include "models/filters/paymentmethodfiltermodel.h"
#include "models/filters/paymentstatusfiltermodel.h"
#include "models/filters/sourcetypefiltermodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The strings are the same ones the chips carry as their type, so a test can use one value for
// both. Any other string ends in the source type model, so a mistyped kind shows up as wrong keys
// or a wrong type, not as a null pointer.
std::unique_ptr<FixedFilterListModel> makeModel(const QString& kind)
{
    if (kind == QLatin1String("paymentStatus"))
        return std::make_unique<PaymentStatusFilterModel>();
    if (kind == QLatin1String("paymentMethod"))
        return std::make_unique<PaymentMethodFilterModel>();
    return std::make_unique<SourceTypeFilterModel>();
}

// Calls by name because each model names its chip method differently; the method must be known to
// the meta-object system and take one int. The result of invokeMethod is dropped, so a call that
// finds no such method also returns an empty object. Emptiness alone therefore proves little, and
// chipOfOneRow goes on to compare the contents of a real row.
QJsonObject rowChip(QObject* model, const char* method, int row)
{
    QJsonObject chip;
    QMetaObject::invokeMethod(model, method, Q_RETURN_ARG(QJsonObject, chip), Q_ARG(int, row));
    return chip;
}

} // namespace

// QTest runs the private slots in this order and uses a slot ending in _data to supply the rows of
// the test it is named after. Since Q_OBJECT stands in a .cpp file, the generated .moc has to be
// included at the end.
class TestFixedFilterLists : public QObject
{
    Q_OBJECT

private slots:
    void rowsAndRoles_data();
    void rowsAndRoles();
    void chipOfOneRow_data();
    void chipOfOneRow();
    void keysAndCaptionFollowTableOrder();
    void captionOfOneRowAndOfNone();
    void keysMatchCaseSensitively();
    void writingTheSelectionRoleChangesOneCell();
    void writingTheHeldValueEmitsNothing();
    void otherRolesAreNotWritable();
    void selectingByTitle();
    void chipsOfAllRowsInRowOrder();
    void resetUnselectsInOneReset();
};

void TestFixedFilterLists::rowsAndRoles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("titles");
    // Keys and titles are parallel lists in row order: the third key, "isNotPaid", belongs to the
    // third title. Reordering the rows of a model breaks this test.
    QTest::newRow("payment status")
            << "paymentStatus"
            << QStringList{"isPaid", "isPartlyPaid", "isNotPaid", "isReturned", "isPartlyReturned"}
            << QStringList{"Оплачен", "Частично оплачен", "Не оплачен", "Возврат",
                           "Частичный возврат"};
    QTest::newRow("payment method") << "paymentMethod" << QStringList{"cashless", "cash", "bonus"}
                                    << QStringList{"Карта", "Наличные", "Бонусы"};
    QTest::newRow("order type") << "orderSourceType" << QStringList{"self", "delivery", "pickup"}
                                << QStringList{"В заведении", "Доставка", "Самовывоз"};
}

void TestFixedFilterLists::rowsAndRoles()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, titles);
    auto model = makeModel(kind);
    // The tester checks the model at once and again on its signals; in QtTest mode a broken rule
    // fails the running test.
    QAbstractItemModelTester tester(model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    // The role numbers are written out instead of taken from the enum, so inserting a role before
    // one of these is noticed here.
    const QHash<int, QByteArray> expectedRoles{{Qt::UserRole + 1, "keyRole"},
                                               {Qt::UserRole + 2, "titleRole"},
                                               {Qt::UserRole + 3, "isSelectedRole"}};
    QCOMPARE(model->roleNames(), expectedRoles);
    QCOMPARE(column(*model, FixedFilterListModel::KeyRole), keys);
    QCOMPARE(column(*model, FixedFilterListModel::TitleRole), titles);
    // Comparing with a QVariant that holds false is stricter than toBool(), which would also
    // accept an invalid variant.
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->index(row, 0).data(FixedFilterListModel::IsSelectedRole), QVariant(false));
    QCOMPARE(model->selectedCount(), 0);
    QVERIFY(!model->index(0, 0).data(Qt::DisplayRole).isValid());
}

void TestFixedFilterLists::chipOfOneRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("rows");
    QTest::newRow("payment status")
            << "paymentStatus" << QByteArray("statusToFilterSelection") << 5;
    QTest::newRow("payment method")
            << "paymentMethod" << QByteArray("methodToFilterSelection") << 3;
    QTest::newRow("order type") << "orderSourceType" << QByteArray("sourceTypeToFilterSelection")
                                << 3;
}

void TestFixedFilterLists::chipOfOneRow()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, method);
    QFETCH(int, rows);
    auto model = makeModel(kind);
    // Both sides of the valid range: with 5 rows the indexes are 0 to 4, so -1 and 5 must each
    // give an empty object.
    QVERIFY(rowChip(model.get(), method, -1).isEmpty());
    QVERIFY(rowChip(model.get(), method, rows).isEmpty());

    // Row 1 is selected and row 0 left alone, so the last check shows that the flag belongs to the
    // row asked for.
    model->setData(model->index(1, 0), true, FixedFilterListModel::IsSelectedRole);
    const QJsonObject selected = rowChip(model.get(), method, 1);
    QCOMPARE(selected.value("type").toString(), kind);
    QCOMPARE(selected.value("title").toString(),
             model->index(1, 0).data(FixedFilterListModel::TitleRole).toString());
    const QJsonObject data = selected.value("data").toObject();
    QCOMPARE(data.value("isSelected"), QJsonValue(true));
    QCOMPARE(data.value("key").toString(),
             model->index(1, 0).data(FixedFilterListModel::KeyRole).toString());
    QCOMPARE(rowChip(model.get(), method, 0).value("data").toObject().value("isSelected"),
             QJsonValue(false));
}

void TestFixedFilterLists::keysAndCaptionFollowTableOrder()
{
    PaymentStatusFilterModel model;
    model.setData(model.index(3, 0), true, FixedFilterListModel::IsSelectedRole); // "Возврат"
    model.setData(model.index(0, 0), true, FixedFilterListModel::IsSelectedRole); // "Оплачен"
    QCOMPARE(model.getSelectedFilterKeys(), (QStringList{"isPaid", "isReturned"}));
    // With two rows selected the caption is the count as text; with one it is that row's title,
    // and with none it is empty.
    QCOMPARE(model.getSelectedFiltersName(), QStringLiteral("2"));
    QCOMPARE(model.selectedCount(), 2);
}

void TestFixedFilterLists::captionOfOneRowAndOfNone()
{
    SourceTypeFilterModel model;
    QCOMPARE(model.getSelectedFiltersName(), QString());
    model.setIsSelectedByKeys({"delivery"});
    QCOMPARE(model.getSelectedFiltersName(), QStringLiteral("Доставка"));
}

void TestFixedFilterLists::keysMatchCaseSensitively()
{
    PaymentMethodFilterModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setIsSelectedByKeys({"Cash", "BONUS", "unknown"});
    QCOMPARE(model.selectedCount(), 0);
    // No key matched, yet the call still resets the model once. setIsSelectedByTitle differs: an
    // unknown title sends no reset.
    QCOMPARE(resets.count(), 1);
    model.setIsSelectedByKeys({"cash", "bonus"});
    QCOMPARE(model.getSelectedFilterKeys(), (QStringList{"cash", "bonus"}));
    // The list replaces the selection instead of adding to it, so an empty list clears both rows.
    model.setIsSelectedByKeys({});
    QCOMPARE(model.selectedCount(), 0);
}

void TestFixedFilterLists::writingTheSelectionRoleChangesOneCell()
{
    PaymentStatusFilterModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(2, 0), true, FixedFilterListModel::IsSelectedRole));
    QCOMPARE(changes.count(), 1);
    // Arguments 0 and 1 of dataChanged are the corners of the changed range, here the same cell;
    // argument 2 lists the changed roles.
    QCOMPARE(changes.at(0).at(0).toModelIndex(), model.index(2, 0));
    QCOMPARE(changes.at(0).at(1).toModelIndex(), model.index(2, 0));
    QCOMPARE(changes.at(0).at(2).value<QList<int>>(),
             QList<int>{FixedFilterListModel::IsSelectedRole});
    QCOMPARE(model.getSelectedFilterKeys(), QStringList{"isNotPaid"});
    QVERIFY(!model.setData(QModelIndex(), true, FixedFilterListModel::IsSelectedRole));
}

void TestFixedFilterLists::writingTheHeldValueEmitsNothing()
{
    SourceTypeFilterModel model;
    model.setData(model.index(0, 0), true, FixedFilterListModel::IsSelectedRole);
    // Created after the first write, so it counts just the repeated one. That write still returns
    // true: the value is accepted although nothing changes.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(0, 0), true, FixedFilterListModel::IsSelectedRole));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(model.selectedCount(), 1);
}

void TestFixedFilterLists::otherRolesAreNotWritable()
{
    PaymentStatusFilterModel model;
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(!model.setData(model.index(0, 0), "Другое", FixedFilterListModel::TitleRole));
    QVERIFY(!model.setData(model.index(0, 0), "x", FixedFilterListModel::KeyRole));
    QCOMPARE(model.index(0, 0).data(FixedFilterListModel::TitleRole).toString(),
             QStringLiteral("Оплачен"));
    QCOMPARE(changes.count(), 0);
}

void TestFixedFilterLists::selectingByTitle()
{
    PaymentStatusFilterModel model;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setIsSelectedByTitle(QStringLiteral("Нет такого"), true);
    QCOMPARE(resets.count(), 0);
    model.setIsSelectedByTitle(QStringLiteral("Возврат"), true);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.getSelectedFilterKeys(), QStringList{"isReturned"});
}

void TestFixedFilterLists::chipsOfAllRowsInRowOrder()
{
    SourceTypeFilterModel model;
    model.setIsSelectedByKeys({"pickup"});
    const QJsonArray chips = model.sourceTypeToFilterPage();
    QCOMPARE(chips.size(), 3);
    QStringList keys;
    // A missing "data" or "key" reads as an empty string, so a malformed chip fails the list
    // comparison below.
    for (const QJsonValue& chip : chips)
        keys.append(chip["data"]["key"].toString());
    QCOMPARE(keys, (QStringList{"self", "delivery", "pickup"}));
    QCOMPARE(chips.at(2)["data"]["isSelected"], QJsonValue(true));
    QCOMPARE(chips.at(0)["data"]["isSelected"], QJsonValue(false));

    PaymentStatusFilterModel statuses;
    QCOMPARE(statuses.statusesToFilterPage().size(), 5);
    QCOMPARE(statuses.statusesToFilterPage().at(4)["type"].toString(),
             QStringLiteral("paymentStatus"));
}

void TestFixedFilterLists::resetUnselectsInOneReset()
{
    PaymentStatusFilterModel statuses;
    PaymentMethodFilterModel methods;
    statuses.setIsSelectedByKeys({"isPaid", "isNotPaid"});
    methods.setIsSelectedByKeys({"cash"});
    // Created after the selections are made, because setIsSelectedByKeys resets the model too and
    // would be counted.
    QSignalSpy resets(&statuses, &QAbstractItemModel::modelReset);
    statuses.resetSlected();
    methods.resetSelected();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(statuses.selectedCount(), 0);
    QCOMPARE(methods.selectedCount(), 0);
    statuses.setIsSelectedByKeys({"isPaid"});
    statuses.resetSelectedFilters();
    QCOMPARE(statuses.getSelectedFilterKeys(), QStringList());
}

int main(int argc, char** argv)
{
    // A hand-written main lets the environment be prepared before the application object exists,
    // which QTEST_MAIN would not allow.
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestFixedFilterLists test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fixedfilterlists.moc"
