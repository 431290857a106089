#include "appcorefixture.h"
#include "models/picklists/pointmodel.h"
#include "testenvironment.h"

#include <QGuiApplication>

using namespace AppCoreTest;

// The summary's orders reads overtaken one after another on a long period: a read of its own,
// as it costs as much as a table of the answer gate's rows.
class TestSummaryReadStops : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startFake(); }
    void init() { createCore(); }
    void cleanup()
    {
        m_fake.clearFaults();
        m_fake.releaseHeld();
        destroyCore();
    }

    void overtakenSummaryReadsAskForNoFurtherPage();
};

// Four quick choices of points on a long period: the reads they overtake ask for no page past
// those already on their way, so the summary's orders pages stay within one whole read and
// the pages in flight when the last choice was made.
void TestSummaryReadStops::overtakenSummaryReadsAskForNoFurtherPage()
{
    FakeOwnerData::Size size;
    size.sparseDays = 1200;
    size.ordersPerSparseShift = 3;
    FakeOwnerData data = FakeOwnerData::generate(size, QDateTime::currentDateTime());
    data.accounts = FakeOwnerData::small().accounts;
    m_fake.setData(data);
    signIn("cafe", "owner@cafe.test", "secret");
    const QString ordersPath = kNolva + "/orders";
    const auto summaryPages = [&] {
        int pages = 0;
        for (const RecordedRequest& request : m_fake.requests())
            pages += request.path() == ordersPath && request.url.query().contains("per-page=100")
                             ? 1
                             : 0;
        return pages;
    };
    const auto choose = [&](const QString& uuid) {
        m_env->pointModel->resetSelectedPoints();
        m_env->pointModel->setPointSelected(uuid, true);
        m_core->selectedPoints();
    };
    // Two points with a long history each, and how many pages one whole read of each takes.
    QStringList points;
    int wholeRead = 0;
    for (int row = 0; row < m_env->pointModel->rowCount() && points.size() < 2; ++row) {
        const QString uuid =
                m_env->pointModel->data(m_env->pointModel->index(row), PointModel::UuidRole)
                        .toString();
        clearRequestsWhenSettled();
        choose(uuid);
        settleSummary();
        if (summaryPages() <= 12)
            continue;
        points.append(uuid);
        wholeRead = qMax(wholeRead, summaryPages());
    }
    QCOMPARE(points.size(), 2);

    // Page 2 of each read waits, so every read is overtaken with pages still to ask for.
    clearRequestsWhenSettled();
    m_fake.setFault("GET", ordersPath, FakeFault::whereQueryHas(FakeFault::held(), "&page=2"));
    for (int choice = 0; choice < 4; ++choice) {
        choose(points.at(choice % 2));
        QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount("GET", ordersPath), choice + 1, kHangMs);
    }
    m_fake.clearFaults();
    const int inFlight = summaryPages();
    m_fake.releaseHeld();
    settleSummary();
    QVERIFY2(summaryPages() <= inFlight + wholeRead,
             qPrintable(QStringLiteral("%1 pages, %2 in flight, %3 a read")
                                .arg(summaryPages())
                                .arg(inFlight)
                                .arg(wholeRead)));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestSummaryReadStops test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_summaryreadstops.moc"
