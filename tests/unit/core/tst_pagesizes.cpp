#include "api/badanswerexception.h"
#include "pagedlists.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>

using namespace AppCoreTest;

namespace {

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

constexpr int kAnnouncedPages = 3;

} // namespace

// A page holds at most the rows it was asked for. A page holding more, as page 1 or as a later
// page, is a bad answer told as the list's failure; none of its rows is built, and no frame
// builds more rows than a page is asked for.
class TestPageSizes : public AppCoreFixture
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

    void pageHoldsWhatWasAsked_data();
    void pageHoldsWhatWasAsked();

private:
    const PagedKind* m_kind = nullptr;
    void openFirstPage(CallbackRecorder& recorder);
};

void TestPageSizes::pageHoldsWhatWasAsked_data()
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

void TestPageSizes::openFirstPage(CallbackRecorder& recorder)
{
    m_kind->open(m_core, m_fake, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    QVERIFY(settlePool());
}

void TestPageSizes::pageHoldsWhatWasAsked()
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
    m_fake.announcePages(m_kind->path, kAnnouncedPages);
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
            QCOMPARE(m_kind->pagesCount(m_env), kAnnouncedPages);
        }
        if (orders) // "Всего заказов": the server's count of a sound page, else as it was.
            QCOMPARE(m_env->allOrdersCount,
                     sound ? kAnnouncedPages * m_kind->pageRows : countBefore);
        return;
    }

    QCOMPARE(m_kind->firstPageFailure(m_core, recorder.failures()), QString());
    QCOMPARE(m_kind->pagesCount(m_env), kAnnouncedPages);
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
        QCOMPARE(m_env->allOrdersCount, kAnnouncedPages * m_kind->pageRows);
        QVERIFY(m_env->allOrdersCount >= model->rowCount());
    }
    if (sound)
        return;
    // The failed page is not asked for again by the next scroll: the owner sees why first.
    m_kind->loadNextPage(m_env);
    QVERIFY(settlePool());
    QCOMPARE(m_fake.requestsTo(m_kind->path).size(), 1);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestPageSizes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagesizes.moc"
