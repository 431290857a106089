/*
 * Checks the list of order statuses, which puts an "all" row first and shows only active statuses
 * after it. Each test starts with a new model under a model tester and feeds it the same
 * three-status answer, with the inactive one in the middle. It then reads roles, looks up colours
 * by name or changes an order count. Later updates replace the rows but keep the "all" row.
 */
#include "models/orders/orderstatusesmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// The title is the name in capitals, so a role that mixed the two up would show. created_at is a
// number and updated_at a string, to try both forms of a time stamp.
QJsonObject status(const char* name, const char* color, bool active)
{
    return {{"name", name},
            {"title", QString::fromUtf8(name).toUpper()},
            {"color", color},
            {"is_active", active},
            {"created_at", 1709290000},
            {"updated_at", "1709290001"}};
}

// With "old" inactive between two active ones, a filter that drops the wrong row or disturbs the
// order is noticed.
QJsonObject answer()
{
    return {{"statuses", QJsonArray{status("new", "#FF0000", true), status("old", "#00FF00", false),
                                    status("done", "#0000FF", true)}}};
}

} // namespace

class TestOrderStatusesModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void activeStatusesFollowTheAllRow();
    void fieldsAndRoles();
    void answerWithoutStatusesLeavesTheAllRow();
    void colorByName_data();
    void colorByName();
    void statusCountChangesOneCell();

private:
    std::unique_ptr<OrderStatusesModel> m_model;
};

void TestOrderStatusesModel::init()
{
    m_model = std::make_unique<OrderStatusesModel>();
    // The tester is a child of the model and is deleted with it, so no cleanup slot is needed.
    new QAbstractItemModelTester(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_model.get());
}

void TestOrderStatusesModel::activeStatusesFollowTheAllRow()
{
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    m_model->update(answer());
    // The second update must replace the rows: three remain, not five, and each update gives one
    // reset.
    m_model->update(answer());
    QCOMPARE(resets.count(), 2);
    QCOMPARE(m_model->rowCount(), 3);
    QStringList names;
    for (int row = 0; row < 3; ++row)
        names.append(m_model->index(row).data(OrderStatusesModel::nameRole).toString());
    QCOMPARE(names, QStringList({"all", "new", "done"}));
    const QModelIndex all = m_model->index(0);
    QCOMPARE(all.data(OrderStatusesModel::titleRole).toString(), QStringLiteral("Все"));
    QVERIFY(all.data(OrderStatusesModel::isActiveRole).toBool());
}

void TestOrderStatusesModel::fieldsAndRoles()
{
    m_model->update(answer());
    const QModelIndex row = m_model->index(1);
    QCOMPARE(row.data(OrderStatusesModel::titleRole).toString(), QStringLiteral("NEW"));
    QCOMPARE(row.data(OrderStatusesModel::colorRole).toString(), QStringLiteral("#FF0000"));
    QCOMPARE(row.data(OrderStatusesModel::createdAtRole).toLongLong(), 1709290000);
    // A time stamp sent as text is not a number.
    QCOMPARE(row.data(OrderStatusesModel::updatedAtRole).toLongLong(), 0);
    QCOMPARE(row.data(OrderStatusesModel::ordersCountRole).toInt(), 0);
    // ordersCountRole is the last role, so the number after it must give an invalid value.
    QVERIFY(!row.data(OrderStatusesModel::ordersCountRole + 1).isValid());

    const QHash<int, QByteArray> names = m_model->roleNames();
    const QList<QByteArray> declared{"nameRole",       "titleRole",     "colorRole",
                                     "isActiveRole",   "createdAtRole", "updatedAtRole",
                                     "ordersCountRole"};
    QCOMPARE(names.size(), declared.size());
    // Seven names take the numbers 257 to 263, where 257 is Qt::UserRole + 1. Reordering the roles
    // would break this match.
    for (int i = 0; i < declared.size(); ++i)
        QCOMPARE(names.value(257 + i), declared.at(i));
}

void TestOrderStatusesModel::answerWithoutStatusesLeavesTheAllRow()
{
    m_model->update(answer());
    // Here statuses is a string instead of an array. It is read as an empty list, so the rows of
    // the first update go and only "all" is left.
    m_model->update(QJsonObject{{"statuses", "broken"}});
    QCOMPARE(m_model->rowCount(), 1);
}

void TestOrderStatusesModel::colorByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("color");
    QTest::newRow("all") << "all"
                         << "#00000000";
    QTest::newRow("active") << "done"
                            << "#0000FF";
    // An inactive status has no row, and its colour is not found either: the lookup gives an empty
    // string, just as for an unknown name.
    QTest::newRow("inactive") << "old"
                              << "";
    QTest::newRow("case differs") << "DONE"
                                  << "";
    QTest::newRow("unknown") << "lost"
                             << "";
}

void TestOrderStatusesModel::colorByName()
{
    QFETCH(QString, name);
    QFETCH(QString, color);
    m_model->update(answer());
    QCOMPARE(m_model->colorByName(name), color);
    // The copy the flattening takes to the request pool gives the same.
    const QHash<QString, QString> colors = m_model->colorsByName();
    // Emptying the model after the copy was taken shows that the copy does not depend on the rows.
    // For "done" it still gives #0000FF.
    m_model->update({});
    QCOMPARE(colors.value(name), color);
}

void TestOrderStatusesModel::statusCountChangesOneCell()
{
    m_model->update(answer());
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->updateStatusCount("done", 4);
    // No row is called "lost", so this call changes nothing and sends no signal; the count of 1
    // below belongs to "done".
    m_model->updateStatusCount("lost", 9);
    QCOMPARE(changed.count(), 1);
    // Rows are "all" at 0, "new" at 1 and "done" at 2, as "old" is filtered out.
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
    // Naming only the changed role lets a view refresh the count without reading the other roles
    // again.
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(),
             QList<int>({OrderStatusesModel::ordersCountRole}));
    QCOMPARE(m_model->index(2).data(OrderStatusesModel::ordersCountRole).toInt(), 4);
}

// prepare runs before the application object is made, and that object lives until qExec returns.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestOrderStatusesModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderstatusesmodel.moc"
