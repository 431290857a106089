/*
 * Checks the two list models behind conversations and reports: their role numbers and names, how
 * they read JSON answers, and which signals their changes send. Rows go in through setFromJson()
 * and are read back through roles, as a view would do. Time tests first set the process time zone,
 * since day groups and moments are expressed in local time. Malformed fields are expected to give
 * empty values while their row stays in place.
 */
#include "assistant/conversationsmodel.h"
#include "assistant/reportsmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

namespace {

// Text that does not parse as a JSON array gives an empty one, so a broken literal shows up as a
// model without rows.
QJsonArray jsonArray(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

// Values pass through toString(), so an invalid value and an empty string look the same in the
// result.
QStringList column(const QAbstractItemModel& model, int role)
{
    QStringList values;
    for (int i = 0; i < model.rowCount(); ++i)
        values << model.index(i, 0).data(role).toString();
    return values;
}

// The zone belongs to the whole process and is not restored afterwards, so a test whose result
// depends on it must set its own. tzset() makes the C library take up the new TZ value.
void setTimeZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

// The class has no data members and its tests build their own models, so the time zone is the
// state that carries over from one test to the next.
class TestAssistantListModels : public QObject
{
    Q_OBJECT

private slots:
    void conversationRoles();
    void conversationsFromJson_data();
    void conversationsFromJson();
    void prependAndRemove();
    void removeByIdTakesOnlyTheFirstOfTwins();
    void firstIdOfAnEmptyListIsEmpty();
    void reportRoles();
    void reportFields();
    void readAt_data();
    void readAt();
    void dateGroup_data();
    void dateGroup();
    void moments_data();
    void moments();
    void markRead();
    void dataOutsideTheRowsIsEmpty();
};

void TestAssistantListModels::conversationRoles()
{
    ConversationsModel model;
    const QHash<int, QByteArray> roles = model.roleNames();
    // An exact count also shows that Qt's default role names, such as "display", are not mixed in.
    QCOMPARE(roles.size(), 4);
    // Qt::UserRole is 256, so the model's own roles start at 257. Inserting a role in the middle
    // would shift the later numbers and fail here.
    QCOMPARE(roles.value(257), QByteArray("conversationId"));
    QCOMPARE(roles.value(258), QByteArray("title"));
    QCOMPARE(roles.value(259), QByteArray("updatedAt"));
    QCOMPARE(roles.value(260), QByteArray("updatedMoment"));
}

void TestAssistantListModels::conversationsFromJson_data()
{
    QTest::addColumn<QJsonArray>("answer");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("service order kept")
            << jsonArray(R"([{"id": "c2", "title": "Выручка", "updatedAt": "2025-03-01T10:00:00Z"},
                             {"id": "c1", "title": "Склад"}])")
            << QStringList{"c2", "c1"} << QStringList{"Выручка", "Склад"};
    QTest::newRow("non-string title is empty")
            << jsonArray(R"([{"id": "c1", "title": 42}, {"id": "c2", "title": null}])")
            << QStringList{"c1", "c2"} << QStringList{"", ""};
    // The number 7 keeps its place as a blank row, so row numbers still match positions in the
    // answer.
    QTest::newRow("non-object element gives an empty row")
            << jsonArray(R"([7, {"id": "c1"}])") << QStringList{"", "c1"} << QStringList{"", ""};
    QTest::newRow("empty array clears") << QJsonArray() << QStringList{} << QStringList{};
}

void TestAssistantListModels::conversationsFromJson()
{
    QFETCH(QJsonArray, answer);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, titles);

    ConversationsModel model;
    // The tester follows the model's signals and turns a broken model contract into a test
    // failure. It is declared after the model, so it is destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A row is loaded beforehand so that the second call has to replace the list: if it appended,
    // "old" would appear in front of the expected ids.
    model.setFromJson(jsonArray(R"([{"id": "old"}])"));
    model.setFromJson(answer);
    QCOMPARE(column(model, ConversationsModel::ConversationIdRole), ids);
    QCOMPARE(column(model, ConversationsModel::TitleRole), titles);
}

void TestAssistantListModels::prependAndRemove()
{
    ConversationsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFromJson(jsonArray(R"([{"id": "c1"}, {"id": "c2"}])"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.prepend(
            QJsonObject{{"id", "c3"}, {"title", "Новый"}, {"updatedAt", "2025-03-02T00:00:00Z"}});
    QCOMPARE(inserted.size(), 1);
    // The arguments of rowsInserted are parent, first and last, so at(1) is the first inserted
    // row, here the top.
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(model.firstId(), QStringLiteral("c3"));
    QCOMPARE(model.index(0).data(ConversationsModel::UpdatedAtRole).toString(),
             QStringLiteral("2025-03-02T00:00:00Z"));
    QVERIFY(model.contains(QStringLiteral("c2")));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // An unknown id must leave the list alone and send no removal signal.
    model.removeById(QStringLiteral("missing"));
    QCOMPARE(removed.size(), 0);
    model.removeById(QStringLiteral("c2"));
    QCOMPARE(removed.size(), 1);
    QVERIFY(!model.contains(QStringLiteral("c2")));
    QCOMPARE(column(model, ConversationsModel::ConversationIdRole), (QStringList{"c3", "c1"}));
}

void TestAssistantListModels::removeByIdTakesOnlyTheFirstOfTwins()
{
    ConversationsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFromJson(jsonArray(R"([{"id": "a", "title": "1"}, {"id": "b"},
                                    {"id": "a", "title": "2"}])"));
    // The titles start as "1", "", "2". Removing "a" takes the row titled "1" and leaves its twin
    // "2" after the blank title of "b".
    model.removeById(QStringLiteral("a"));
    QCOMPARE(column(model, ConversationsModel::TitleRole), (QStringList{"", "2"}));
}

void TestAssistantListModels::firstIdOfAnEmptyListIsEmpty()
{
    ConversationsModel model;
    QCOMPARE(model.firstId(), QString());
    // An empty id must not count as found just because firstId() also returns an empty string
    // here.
    QVERIFY(!model.contains(QString()));
}

void TestAssistantListModels::reportRoles()
{
    ReportsModel model;
    // The order matters: the name at position i belongs to role 257 + i, so "reportId" is 257 and
    // "createdMoment" is 267.
    const QList<QByteArray> names{"reportId",  "kind",       "title",        "periodStart",
                                  "periodEnd", "status",     "createdAt",    "dateGroup",
                                  "unread",    "hasSummary", "createdMoment"};
    const QHash<int, QByteArray> roles = model.roleNames();
    QCOMPARE(roles.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(roles.value(257 + i), names.at(i));
}

void TestAssistantListModels::reportFields()
{
    // Fixes the zone so that the day group expected below does not depend on the machine running
    // the test.
    setTimeZone("UTC");
    ReportsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFromJson(jsonArray(R"([{"id": "r1", "kind": "weekly", "title": "Неделя",
        "periodStart": "2025-02-24", "periodEnd": "2025-03-02", "status": "partial",
        "createdAt": "2025-03-03T06:00:00Z", "readAt": null, "hasSummary": true},
        {"id": "r2", "title": 5}])"));
    const QModelIndex first = model.index(0);
    QCOMPARE(first.data(ReportsModel::ReportIdRole).toString(), QStringLiteral("r1"));
    QCOMPARE(first.data(ReportsModel::KindRole).toString(), QStringLiteral("weekly"));
    QCOMPARE(first.data(ReportsModel::TitleRole).toString(), QStringLiteral("Неделя"));
    QCOMPARE(first.data(ReportsModel::PeriodStartRole).toString(), QStringLiteral("2025-02-24"));
    QCOMPARE(first.data(ReportsModel::PeriodEndRole).toString(), QStringLiteral("2025-03-02"));
    QCOMPARE(first.data(ReportsModel::StatusRole).toString(), QStringLiteral("partial"));
    QCOMPARE(first.data(ReportsModel::CreatedAtRole).toString(),
             QStringLiteral("2025-03-03T06:00:00Z"));
    QCOMPARE(first.data(ReportsModel::DateGroupRole).toString(), QStringLiteral("2025-03-03"));
    QCOMPARE(first.data(ReportsModel::UnreadRole).toBool(), true);
    QCOMPARE(first.data(ReportsModel::HasSummaryRole).toBool(), true);
    const QModelIndex second = model.index(1);
    // The second report has a number for its title and lacks the other fields: text comes back
    // empty and the flag false, without the row being lost.
    QCOMPARE(second.data(ReportsModel::TitleRole).toString(), QString());
    QCOMPARE(second.data(ReportsModel::HasSummaryRole).toBool(), false);
    QCOMPARE(second.data(ReportsModel::DateGroupRole).toString(), QString());
    QCOMPARE(model.indexOfId(QStringLiteral("r2")), 1);
    QCOMPARE(model.indexOfId(QStringLiteral("r3")), -1);
}

void TestAssistantListModels::readAt_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("unread");

    // A report counts as read when readAt is a non-empty string; null, a missing key, an empty
    // string and a number all leave it unread.
    QTest::newRow("null") << QByteArray(R"({"id": "r", "readAt": null})") << true;
    QTest::newRow("absent") << QByteArray(R"({"id": "r"})") << true;
    QTest::newRow("empty") << QByteArray(R"({"id": "r", "readAt": ""})") << true;
    QTest::newRow("not a string") << QByteArray(R"({"id": "r", "readAt": 12})") << true;
    QTest::newRow("read") << QByteArray(R"({"id": "r", "readAt": "2025-03-01T10:00:00Z"})")
                          << false;
}

void TestAssistantListModels::readAt()
{
    QFETCH(QByteArray, item);
    QFETCH(bool, unread);
    ReportsModel model;
    model.setFromJson(QJsonArray{QJsonDocument::fromJson(item).object()});
    QCOMPARE(model.index(0).data(ReportsModel::UnreadRole).toBool(), unread);
    // The role and the lookup by id must agree, since both answer the same question.
    QCOMPARE(model.isUnread(QStringLiteral("r")), unread);
}

void TestAssistantListModels::dateGroup_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("createdAt");
    QTest::addColumn<QString>("group");

    // 22:30 UTC is 01:30 in Moscow, already the next day, so the group is 2 March although the
    // text says 1 March.
    QTest::newRow("late UTC evening, three hours ahead")
            << QByteArray("Europe/Moscow") << "2025-03-01T22:30:00Z"
            << "2025-03-02";
    QTest::newRow("late UTC evening, in UTC") << QByteArray("UTC") << "2025-03-01T22:30:00Z"
                                              << "2025-03-01";
    QTest::newRow("with milliseconds, three hours ahead")
            << QByteArray("Europe/Moscow") << "2025-03-01T22:30:00.250Z"
            << "2025-03-02";
    // 01:00 at +03:00 is 22:00 UTC of the day before, so taking the first ten characters of the
    // text would give the wrong day.
    QTest::newRow("offset, seen from UTC") << QByteArray("UTC") << "2025-03-02T01:00:00+03:00"
                                           << "2025-03-01";
    QTest::newRow("no zone is local time") << QByteArray("Europe/Moscow") << "2025-03-01T23:30:00"
                                           << "2025-03-01";
    // New York is five hours behind UTC at this date, so 03:00 becomes 22:00 on 28 February,
    // crossing a month boundary.
    QTest::newRow("early UTC morning, far behind")
            << QByteArray("America/New_York") << "2025-03-01T03:00:00Z"
            << "2025-02-28";
    // Text that cannot be read as a time gives an empty group instead of a guessed day.
    QTest::newRow("not a date-time") << QByteArray("UTC") << "вчера"
                                     << "";
    QTest::newRow("empty") << QByteArray("UTC") << ""
                           << "";
}

void TestAssistantListModels::dateGroup()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, createdAt);
    QFETCH(QString, group);
    setTimeZone(zone);
    QCOMPARE(ReportsModel::dateGroupOf(createdAt), group);
}

void TestAssistantListModels::moments_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("local");

    QTest::newRow("UTC instant, three hours ahead")
            << QByteArray("Europe/Moscow") << "2025-03-01T22:30:00Z"
            << "2025-03-02 01:30";
    // 03:05 UTC less five hours is 22:05 on the previous day, so both date and hour must shift.
    QTest::newRow("UTC instant, far behind")
            << QByteArray("America/New_York") << "2025-03-01T03:05:00Z"
            << "2025-02-28 22:05";
    QTest::newRow("offset") << QByteArray("UTC") << "2025-03-02T01:00:00+03:00"
                            << "2025-03-01 22:00";
    QTest::newRow("milliseconds") << QByteArray("UTC") << "2025-03-01T08:15:00.999Z"
                                  << "2025-03-01 08:15";
    // Without a zone the time is taken as already local, so it comes back unshifted even far from
    // UTC.
    QTest::newRow("no zone is local time")
            << QByteArray("America/New_York") << "2025-03-01T23:30:00"
            << "2025-03-01 23:30";
    // An empty expected value stands for no moment at all: the role must then return an invalid
    // variant.
    QTest::newRow("not a date-time") << QByteArray("UTC") << "вчера"
                                     << "";
    QTest::newRow("empty") << QByteArray("UTC") << ""
                           << "";
}

// Both lists read their times alike, and the day group is the day of the same moment.
void TestAssistantListModels::moments()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QFETCH(QString, local);
    setTimeZone(zone);
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm");

    ReportsModel reports;
    QAbstractItemModelTester reportsTester(&reports,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    QJsonObject report{{QStringLiteral("id"), QStringLiteral("r")},
                       {QStringLiteral("createdAt"), text}};
    reports.setFromJson(QJsonArray{report});
    const QVariant created = reports.index(0).data(ReportsModel::CreatedMomentRole);
    QCOMPARE(created.isValid(), !local.isEmpty());
    // toString() prints a date-time in its own time spec, so the model has to hand out local time;
    // a UTC value would print 22:30 where 01:30 is expected.
    QCOMPARE(created.toDateTime().toString(format), local);
    // The first ten characters of the expected text are its date: "2025-03-02 01:30" gives
    // "2025-03-02". An empty text stays empty, matching the empty group of an unreadable time.
    QCOMPARE(reports.index(0).data(ReportsModel::DateGroupRole).toString(), local.left(10));

    ConversationsModel conversations;
    QAbstractItemModelTester conversationsTester(
            &conversations, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QJsonObject conversation{{QStringLiteral("id"), QStringLiteral("c")},
                             {QStringLiteral("updatedAt"), text}};
    conversations.setFromJson(QJsonArray{conversation});
    const QVariant updated = conversations.index(0).data(ConversationsModel::UpdatedMomentRole);
    QCOMPARE(updated.isValid(), !local.isEmpty());
    QCOMPARE(updated.toDateTime().toString(format), local);
}

void TestAssistantListModels::markRead()
{
    ReportsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFromJson(jsonArray(R"([{"id": "r1"}, {"id": "r2", "readAt": "2025-03-01"}])"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Neither call changes anything, as r2 is already read and the other id is unknown, so views
    // must not be told to refresh.
    model.markRead(QStringLiteral("r2"));
    model.markRead(QStringLiteral("missing"));
    QCOMPARE(changed.size(), 0);
    // An unknown id is reported as not unread, the same answer as for a read report.
    QVERIFY(!model.isUnread(QStringLiteral("missing")));
    model.markRead(QStringLiteral("r1"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    // The third argument of dataChanged lists the changed roles. Naming just the unread role
    // spares views from re-reading the rest of the row; an empty list would mean that all roles
    // may have changed.
    QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{ReportsModel::UnreadRole});
    QVERIFY(!model.isUnread(QStringLiteral("r1")));
    // Marking the same report again must be silent, so the count stays at one.
    model.markRead(QStringLiteral("r1"));
    QCOMPARE(changed.size(), 1);
}

void TestAssistantListModels::dataOutsideTheRowsIsEmpty()
{
    ReportsModel reports;
    reports.setFromJson(jsonArray(R"([{"id": "r1"}])"));
    // Three ways to miss are tried: a row past the last one, a role the model does not provide,
    // and an invalid index. They must give an invalid variant, not an empty string.
    QVERIFY(!reports.data(reports.index(1), ReportsModel::ReportIdRole).isValid());
    QVERIFY(!reports.data(reports.index(0), Qt::DisplayRole).isValid());
    QVERIFY(!reports.data(QModelIndex(), ReportsModel::ReportIdRole).isValid());
    ConversationsModel conversations;
    conversations.setFromJson(jsonArray(R"([{"id": "c1"}])"));
    QVERIFY(!conversations.data(conversations.index(1), ConversationsModel::TitleRole).isValid());
    QVERIFY(!conversations.data(conversations.index(0), Qt::DisplayRole).isValid());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestAssistantListModels test;
    // The value from qExec becomes the exit code, so a failed test makes the program return
    // non-zero.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_assistantlistmodels.moc"
