#include "pagedlists.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>

using namespace AppCoreTest;

namespace {

// A month of a chain of fifty points at twenty orders a page.
constexpr int kAnnouncedPages = 4166;

// A request for `page` of the list paged `perPage` rows a page (the summary reads the same
// orders a hundred a page).
bool asksForPage(const RecordedRequest& request, int page, int perPage)
{
    const QUrlQuery query = FakeOwnerApi::queryOf(request);
    return query.queryItemValue("page") == QString::number(page)
           && query.queryItemValue("per-page") == (perPage ? QString::number(perPage) : QString());
}

} // namespace

// A business far larger than any one page lists page by page: however many pages the server
// announces, page 1 is shown with the server's count and the next page is read when asked for.
class TestLargeLists : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startSignedInCore(); }
    void cleanup()
    {
        m_fake.clearPageFaults();
        QVERIFY(settlePool());
    }
    void cleanupTestCase() { destroyCore(); }

    void thousandsOfAnnouncedPages_data();
    void thousandsOfAnnouncedPages();
};

void TestLargeLists::thousandsOfAnnouncedPages_data()
{
    QTest::addColumn<int>("kind");
    for (int i = 0; i < pagedKinds().size(); ++i)
        QTest::newRow(pagedKinds().at(i).name) << i;
}

void TestLargeLists::thousandsOfAnnouncedPages()
{
    QFETCH(int, kind);
    const PagedKind& paged = pagedKinds().at(kind);
    QAbstractItemModelTester tester(paged.model(m_env),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy errors(m_core, &AppCore::error);
    m_fake.announcePages(paged.path, kAnnouncedPages);
    // A list that reads its further pages by itself would learn from the fake's empty page 2
    // that the list ends there, perhaps before its count is looked at: page 2 waits.
    if (!paged.loadNextPage)
        m_fake.setFault("GET", paged.path, FakeFault::held(1));
    QVERIFY(settlePool());
    m_fake.clearRequests();

    CallbackRecorder recorder;
    paged.open(m_core, m_fake, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    QVERIFY2(recorder.calls().first() == "-" || recorder.calls().first() == "false",
             qPrintable(recorder.calls().first()));
    QTRY_COMPARE_WITH_TIMEOUT(paged.pagesCount(m_env), kAnnouncedPages, kHangMs);
    QVERIFY(paged.model(m_env)->rowCount() > 0);
    if (QByteArray(paged.name) == "orders")
        QCOMPARE(m_env->allOrdersCount, kAnnouncedPages * paged.perPage); // "Всего заказов"

    if (paged.loadNextPage)
        paged.loadNextPage(m_env);
    const auto pageTwoAsked = [&] {
        const QList<RecordedRequest> requests = m_fake.requestsTo(paged.path);
        return std::any_of(requests.begin(), requests.end(),
                           [&paged](const RecordedRequest& request) {
                               return asksForPage(request, 2, paged.perPage);
                           });
    };
    QTRY_VERIFY_WITH_TIMEOUT(pageTwoAsked(), kHangMs);
    if (!paged.loadNextPage)
        QCOMPARE(paged.pagesCount(m_env), kAnnouncedPages);
    m_fake.clearFaults();
    m_fake.releaseHeld();
    QVERIFY(settlePool());
    QCOMPARE(errors.count(), 0);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestLargeLists test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_largelists.moc"
