/*
 * Runs ChatReports against a fake local service and checks its list, its opened report, its unread
 * count and the requests it sends. Each test gets a fresh backend, API client and ChatReports from
 * init(), puts reports into the fake, calls load() and then drives open(), close() or reset().
 * Answers arrive asynchronously, so results are polled with a timeout, and settle() comes before
 * checks that something did not happen. The fake can hold an answer back or refuse it, which is
 * how late and failed answers are staged.
 */
#include "assistant/chatreports.h"
#include "assistant/reportsmodel.h"
#include "chattest_helpers.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace ChatTest;

class TestChatReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportsListedOpenedAndMarkedRead();
    void reportAnswerForAClosedReportIsDropped();
    void failedReportLoad_data();
    void failedReportLoad();
    void reportAnswerWithoutIdIsNoReport();
    void failedReportsRefreshKeepsTheRowsUntilTheNextOne();
    void resetDropsTheRowsAndAnAnswerOnItsWay();

private:
    // The list loaded once, as the session's start does.
    void load();

    Backend m_backend;
    FakeAiService* m_ai = nullptr;
    std::unique_ptr<TestLlmApi> m_api;
    std::unique_ptr<ChatReports> m_reports;
    std::unique_ptr<QSignalSpy> m_errors;
    // Watches the list model through every test and turns a breach of the item model rules, such
    // as wrong row signals, into a test failure.
    std::unique_ptr<QAbstractItemModelTester> m_listTester;
};

void TestChatReports::initTestCase()
{
    LlmDelays::setFactor(kDelayFactor);
}

void TestChatReports::init()
{
    QVERIFY(m_backend.start());
    m_ai = &m_backend.ai();
    m_api = makeApi();
    m_reports = std::make_unique<ChatReports>(m_api.get(), nullptr);
    m_errors = spyShownErrors(m_reports.get(), &ChatReports::errorOccurred, m_api.get());
    m_listTester = std::make_unique<QAbstractItemModelTester>(
            m_reports->list(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestChatReports::cleanup()
{
    // Answers still under way must come back while their receiver exists. After that the order
    // matters: the tester and the spy go before the objects they watch, and ChatReports goes
    // before the client whose raw pointer it was given.
    m_backend.settle();
    m_listTester.reset();
    m_errors.reset();
    m_reports.reset();
    m_api.reset();
    m_ai = nullptr;
    m_backend.stop();
}

void TestChatReports::load()
{
    m_reports->load();
    // Counts the requests recorded since the backend started, so this helper works only as the
    // first load of a test. Later reloads call m_reports->load() directly.
    QTRY_COMPARE_WITH_TIMEOUT(m_backend.requests("GET", QStringLiteral("/api/reports")).size(), 1,
                              kHangMs);
    m_backend.settle();
}

void TestChatReports::reportsListedOpenedAndMarkedRead()
{
    m_ai->addReport(json(R"({"id": "r1", "title": "Неделя", "createdAt": "2026-01-15T10:00:00Z",
                             "readAt": null, "summary": "Всё хорошо", "blocks": [],
                             "discussPrompt": "Обсудим неделю"})"));
    m_ai->addReport(json(R"({"id": "r2", "title": "Месяц", "readAt": "2026-01-10T10:00:00Z"})"));
    load();
    QTRY_COMPARE_WITH_TIMEOUT(m_reports->list()->rowCount(), 2, kHangMs);
    // Only r1 counts: its "readAt" is null, while r2 has a date.
    QCOMPARE(m_reports->unread(), 1);
    QCOMPARE(QUrlQuery(m_backend.requests("GET", QStringLiteral("/api/reports")).first().url)
                     .toString(),
             QStringLiteral("limit=30&offset=0"));

    QSignalSpy loading(m_reports.get(), &ChatReports::loadingChanged);
    m_reports->open(QStringLiteral("r1"));
    // Must be checked before the event loop runs again: loading starts within open() itself, and
    // the report is empty until its answer comes.
    QVERIFY(m_reports->loading());
    QVERIFY(m_reports->opened().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!m_reports->loading(), kHangMs);
    QCOMPARE(m_reports->opened().value("summary").toString(), QStringLiteral("Всё хорошо"));
    // The row turns read without waiting for the POST to be answered; the request itself is
    // awaited just below.
    QVERIFY(!m_reports->list()->isUnread(QStringLiteral("r1")));
    QCOMPARE(m_reports->unread(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(
            m_backend.requests("POST", QStringLiteral("/api/reports/r1/read")).size(), 1, kHangMs);

    // Opening a report that is already read does not mark it again.
    m_reports->open(QStringLiteral("r2"));
    QTRY_COMPARE_WITH_TIMEOUT(m_reports->opened().value("title").toString(),
                              QStringLiteral("Месяц"), kHangMs);
    // Gives a stray POST time to arrive; without it the count of 0 could pass merely because the
    // request was still on its way.
    m_backend.settle();
    QCOMPARE(m_backend.requests("POST", QStringLiteral("/api/reports/r2/read")).size(), 0);
    m_reports->close();
    QVERIFY(m_reports->opened().isEmpty());
    QVERIFY(!m_reports->loading());
    QCOMPARE(m_errors->size(), 0);
}

void TestChatReports::reportAnswerForAClosedReportIsDropped()
{
    m_ai->addReport(json(R"({"id": "r1", "title": "Неделя"})"));
    load();
    QTRY_COMPARE_WITH_TIMEOUT(m_reports->unread(), 1, kHangMs);
    // Holding the answer guarantees that close() comes first, whatever the timing.
    m_ai->hold(QStringLiteral("/api/reports/r1"));
    m_reports->open(QStringLiteral("r1"));
    m_reports->close();
    QTRY_COMPARE_WITH_TIMEOUT(m_backend.requests("GET", QStringLiteral("/api/reports/r1")).size(),
                              1, kHangMs);
    m_ai->release(QStringLiteral("/api/reports/r1"));
    m_backend.settle(); // the late answer has come back
    QVERIFY(m_reports->opened().isEmpty());
    QVERIFY(!m_reports->loading());
    // A report closed before its answer came was never shown, so it stays unread here and no read
    // request goes to the service.
    QVERIFY(m_reports->list()->isUnread(QStringLiteral("r1")));
    QCOMPARE(m_backend.requests("POST", QStringLiteral("/api/reports/r1/read")).size(), 0);
}

void TestChatReports::failedReportLoad_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("refused") << 404;
    QTest::newRow("no answer") << 0;
}

void TestChatReports::failedReportLoad()
{
    QFETCH(int, status);
    m_ai->addReport(json(R"({"id": "r1", "title": "Неделя"})"));
    load();
    // The refusal stands for up to 50 requests, so repeating the request cannot load the report.
    // However many attempts are made, one error is expected.
    m_ai->refuseNext(QStringLiteral("/api/reports/r1"), status, {}, 50);
    m_reports->open(QStringLiteral("r1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Не удалось загрузить отчёт"));
    QVERIFY(!m_reports->loading());
    QVERIFY(m_reports->opened().isEmpty());
}

void TestChatReports::reportAnswerWithoutIdIsNoReport()
{
    m_ai->addReport(json(R"({"id": "r1", "title": "Неделя"})"));
    load();
    // The answer succeeds with 200 but lacks an "id". It must end like a failed load: one error,
    // nothing opened, and the row still unread.
    m_ai->refuseNext(QStringLiteral("/api/reports/r1"), 200,
                     json(R"({"title": "Неделя", "summary": "Без номера"})"));
    m_reports->open(QStringLiteral("r1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Не удалось загрузить отчёт"));
    QVERIFY(!m_reports->loading());
    QVERIFY(m_reports->opened().isEmpty());
    QVERIFY(m_reports->list()->isUnread(QStringLiteral("r1")));
    m_backend.settle();
    QCOMPARE(m_backend.requests("POST", QStringLiteral("/api/reports/r1/read")).size(), 0);
}

void TestChatReports::failedReportsRefreshKeepsTheRowsUntilTheNextOne()
{
    m_ai->addReport(json(R"({"id": "r1", "title": "Неделя"})"));
    load();
    QCOMPARE(m_reports->list()->rowCount(), 1);
    QVERIFY(!m_reports->loadFailed());
    // Refuses one list request only, so the reload further down gets through.
    m_ai->refuseNext(QStringLiteral("/api/reports"), 500);
    m_reports->load();
    QTRY_VERIFY_WITH_TIMEOUT(m_reports->loadFailed(), kHangMs);
    QCOMPARE(m_reports->list()->rowCount(), 1);
    QCOMPARE(m_reports->unread(), 1);

    m_ai->addReport(json(R"({"id": "r2", "title": "Месяц"})"));
    m_reports->load();
    QTRY_VERIFY_WITH_TIMEOUT(!m_reports->loadFailed(), kHangMs);
    QCOMPARE(m_reports->list()->rowCount(), 2);
    // A failed list refresh shows through loadFailed() alone; no error message is raised for it.
    QCOMPARE(m_errors->size(), 0);
}

// An account change while a report is opening: the rows go at once, and neither the report's
// answer nor a refused list of the previous account shows up afterwards.
void TestChatReports::resetDropsTheRowsAndAnAnswerOnItsWay()
{
    m_ai->addReport(json(R"({"id": "r1", "title": "Неделя"})"));
    load();
    // Both answers are held so that reset() falls while the report and the list are still under
    // way. The list's answer is a 500, which would set loadFailed() if it were still heeded.
    m_ai->hold(QStringLiteral("/api/reports/r1"));
    m_ai->hold(QStringLiteral("/api/reports"));
    m_reports->open(QStringLiteral("r1"));
    m_ai->refuseNext(QStringLiteral("/api/reports"), 500);
    m_reports->load();
    QTRY_COMPARE_WITH_TIMEOUT(m_backend.requests("GET", QStringLiteral("/api/reports/r1")).size(),
                              1, kHangMs);
    // Two, because load() at the top of the test already made the first list request.
    QTRY_COMPARE_WITH_TIMEOUT(m_backend.requests("GET", QStringLiteral("/api/reports")).size(), 2,
                              kHangMs);

    m_reports->reset();
    QCOMPARE(m_reports->list()->rowCount(), 0);
    QCOMPARE(m_reports->unread(), 0);
    QVERIFY(!m_reports->loading());
    m_ai->release(QStringLiteral("/api/reports/r1"));
    m_ai->release(QStringLiteral("/api/reports"));
    // Both released answers must have come back by now, or the checks below would pass before
    // there was anything to drop.
    m_backend.settle();
    QVERIFY(m_reports->opened().isEmpty());
    QVERIFY(!m_reports->loadFailed());
    QCOMPARE(m_errors->size(), 0);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestChatReports test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chatreports.moc"
