#include "api/badanswerexception.h"
#include "core/listfailures.h"
#include "pagedlists.h"
#include "testenvironment.h"
#include "testshard.h"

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

// The rows a model takes in, counted as they come. Each insertion or reset is made in one go
// on the window's thread, so the largest of them is the most row work one frame can hold.
class RowsBuilt
{
public:
    explicit RowsBuilt(QAbstractItemModel* model)
    {
        QObject::connect(
                model, &QAbstractItemModel::rowsInserted, &m_scope,
                [this](const QModelIndex&, int first, int last) { add(last - first + 1); });
        QObject::connect(model, &QAbstractItemModel::modelReset, &m_scope,
                         [this, model] { add(model->rowCount()); });
    }

    int total = 0;
    int largest = 0;

private:
    void add(int rows)
    {
        total += rows;
        largest = std::max(largest, rows);
    }

    QObject m_scope;
};

// The lists of the table: every one read page by page as the owner scrolls.
const QStringList kScrolled{"orders", "a guest's orders", "guests", "staff", "remains"};

// The pages the lists of the table announce: page 2 is there to be read.
constexpr int kPagesOfSizeTable = 3;

} // namespace

// A business far larger than any one page lists page by page: however many pages the server
// announces, page 1 is shown with the server's count and the next page is read when asked for.
// A page holds at most the rows it was asked for: one holding more, as page 1 or as a later
// page, is a bad answer told as the list's failure; none of its rows is built, and no frame
// builds more rows than a page is asked for.
class TestLargeLists : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startSignedInCore(); }
    void init()
    {
        if (!TestShard::takesTurn())
            QSKIP("a row of another entry");
    }
    void cleanup()
    {
        m_fake.clearPageFaults();
        QVERIFY(settlePool());
    }
    void cleanupTestCase() { destroyCore(); }

    void thousandsOfAnnouncedPages_data();
    void thousandsOfAnnouncedPages();
    void pageHoldsWhatWasAsked_data();
    void pageHoldsWhatWasAsked();
    void totalCountOfEveryShape_data();
    void totalCountOfEveryShape();

private:
    const PagedKind* m_kind = nullptr;
    void openFirstPage(CallbackRecorder& recorder);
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

void TestLargeLists::pageHoldsWhatWasAsked_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    for (int i = 0; i < pagedKinds().size(); ++i) {
        const PagedKind& kind = pagedKinds().at(i);
        if (!kScrolled.contains(QLatin1String(kind.name)))
            continue;
        for (int page : {1, 2}) {
            for (int rows : {kind.pageRows, kind.pageRows + 1, 1000, 200000}) {
                QTest::addRow("%s, page %d of %d rows", kind.name, page, rows) << i << page << rows;
            }
        }
    }
}

void TestLargeLists::openFirstPage(CallbackRecorder& recorder)
{
    m_kind->open(m_core, m_fake, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    QVERIFY(settlePool());
}

void TestLargeLists::pageHoldsWhatWasAsked()
{
    QFETCH(int, kind);
    QFETCH(int, page);
    QFETCH(int, rows);
    m_kind = &pagedKinds().at(kind);
    QAbstractItemModel* model = m_kind->model(m_env);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const bool sound = rows <= m_kind->pageRows;
    const QString tooLarge = BadAnswerException(BadAnswerException::Kind::TooLarge).message();
    const bool orders = QByteArray(m_kind->name) == "orders";
    m_fake.announcePages(m_kind->path, kPagesOfSizeTable);
    if (page == 1)
        m_fake.fillPage(m_kind->path, 1, rows);
    QVERIFY(settlePool());
    const int countBefore = m_env->allOrdersCount;

    auto built = std::make_unique<RowsBuilt>(model);
    CallbackRecorder recorder;
    openFirstPage(recorder);
    if (page == 1) {
        const QString told = m_kind->firstPageFailure(m_core, recorder.failures());
        QCOMPARE(told, sound ? QString() : m_kind->firstPageMarked ? "marked" : tooLarge);
        QCOMPARE(built->total, sound ? rows : 0);
        QVERIFY(built->largest <= m_kind->pageRows);
        if (sound) {
            QCOMPARE(model->rowCount(), rows);
            QCOMPARE(m_kind->pagesCount(m_env), kPagesOfSizeTable);
        }
        if (orders) // "Всего заказов": the server's count of a sound page, else as it was.
            QCOMPARE(m_env->allOrdersCount,
                     sound ? kPagesOfSizeTable * m_kind->pageRows : countBefore);
        return;
    }

    QCOMPARE(m_kind->firstPageFailure(m_core, recorder.failures()), QString());
    QCOMPARE(m_kind->pagesCount(m_env), kPagesOfSizeTable);
    const int rowsBefore = model->rowCount();
    m_fake.fillPage(m_kind->path, 2, rows);
    m_fake.clearRequests();
    built = std::make_unique<RowsBuilt>(model);
    m_kind->loadNextPage(m_env);
    QVERIFY(settlePool());
    QTRY_VERIFY_WITH_TIMEOUT(m_fake.requestsTo(m_kind->path).size() == 1, kHangMs);
    QVERIFY(settlePool());
    QCOMPARE(m_kind->laterPageFailure(m_env), sound ? QString() : tooLarge);
    if (m_kind->marked)
        QCOMPARE(m_env->listFailures->failed(*m_kind->marked), !sound);
    QCOMPARE(model->rowCount(), rowsBefore + (sound ? rows : 0));
    QCOMPARE(built->total, sound ? rows : 0);
    QVERIFY(built->largest <= m_kind->pageRows);
    if (orders) {
        QCOMPARE(m_env->allOrdersCount, kPagesOfSizeTable * m_kind->pageRows);
        QVERIFY(m_env->allOrdersCount >= model->rowCount());
    }
    if (sound)
        return;
    // The failed page is not asked for again by the next scroll: the owner sees why first.
    m_kind->loadNextPage(m_env);
    QVERIFY(settlePool());
    QCOMPARE(m_fake.requestsTo(m_kind->path).size(), 1);
}

// "Всего заказов" of a page 1 of 20 rows whose "totalCount" comes in every shape: a whole number
// from 0 to the int's end is the count, never below the rows listed; anything else is a bad
// answer, and the count is the rows listed.
void TestLargeLists::totalCountOfEveryShape_data()
{
    QTest::addColumn<QJsonValue>("totalCount");
    QTest::addColumn<int>("shown");
    QTest::newRow("a count") << QJsonValue(57) << 57;
    QTest::newRow("the int's end") << QJsonValue(2147483647.0) << 2147483647;
    QTest::newRow("fewer than listed") << QJsonValue(5) << 20;
    QTest::newRow("zero") << QJsonValue(0) << 20;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 20;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 20;
    QTest::newRow("text") << QJsonValue(QStringLiteral("57")) << 20;
    QTest::newRow("negative") << QJsonValue(-5) << 20;
    QTest::newRow("fractional") << QJsonValue(57.5) << 20;
    QTest::newRow("past the int") << QJsonValue(2147483648.0) << 20;
    QTest::newRow("past 64 bits") << QJsonValue(1e20) << 20;
    QTest::newRow("an object") << QJsonValue(QJsonObject{{"value", 57}}) << 20;
}

void TestLargeLists::totalCountOfEveryShape()
{
    QFETCH(QJsonValue, totalCount);
    QFETCH(int, shown);
    const QString path = kNolva + "/orders";
    QAbstractItemModelTester tester(m_env->orderModel,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_fake.announcePages(path, kPagesOfSizeTable);
    m_fake.announceTotalCount(path, totalCount);
    m_fake.fillPage(path, 1, 20);
    QVERIFY(settlePool());
    // The orders tab's read of page 1 for the choice on screen.
    m_core->updatePageService.updateOrdersPage();
    QVERIFY(!m_env->ordersCountKnown);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->ordersCountKnown, kHangMs);
    QCOMPARE(m_env->orderModel->rowCount(), 20);
    QCOMPARE(m_env->allOrdersCount, shown);
    QVERIFY(!m_env->listFailures->orders);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestLargeLists test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_largelists.moc"
