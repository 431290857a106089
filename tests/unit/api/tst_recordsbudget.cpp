#include "api/asynchttpreply.h"
#include "api/badanswerexception.h"
#include "api/orderrecordsreader.h"
#include "entities/memorybudget.h"
#include "entities/orderrecords.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

using Kind = BadAnswerException::Kind;

// An orders page of `rows` rows made by `row`.
QByteArray pageOf(int rows, const std::function<QByteArray(int)>& row)
{
    QByteArray page = R"({"_meta":{"pageCount":1},"items":[)";
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            page += ',';
        page += row(i);
    }
    return page + "]}";
}

QByteArray emptyRows(int rows)
{
    return pageOf(rows, [](int) { return QByteArray("{}"); });
}

// Every row with a point of its own: a text of eight characters seen once.
QByteArray distinctTexts(int rows)
{
    return pageOf(rows, [](int i) {
        return R"({"point_uuid":")" + QByteArray::number(10000000 + i) + "\"}";
    });
}

// The kind of the bad answer `read` fails with, or -1 when it reads.
int failureOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const BadAnswerException& e) {
        return int(e.kind());
    }
    return -1;
}

// What the allocator holds for a text of `size` ASCII bytes kept twice (UTF-16 to show, UTF-8
// as read and as the index's key) with its slot in each table and its node in the index,
// worked out from the allocator's rule rather than from the records' own sums.
qint64 textCost(qsizetype size)
{
    const qint64 header = 16; // a Qt array's reference count, flags and capacity
    return MemoryBudget::allocated(header + (size + 1) * 2)
           + MemoryBudget::allocated(header + size + 1) + qint64(sizeof(QString))
           + qint64(sizeof(QByteArray)) + qint64(sizeof(QByteArray)) + 8;
}

// What a reader holds for the page it takes in and the pages on their way, each at the
// answer's cap, from its start to its end.
qint64 inFlight()
{
    OrderRecords records;
    return qint64(OrderRecordsReader(records).pagesAhead() + 1)
           * MemoryBudget::allocated(AsyncHttpReply::maxAnswerBytes);
}

} // namespace

// One budget for what the order records of an account's reads hold at once: charged as the
// records, the pages read ahead and their parsers are allocated, shared by every read, and a
// read past it fails as too large while it reads, before the page is held whole.
class TestRecordsBudget : public QObject
{
    Q_OBJECT

private slots:
    void heldAsAllocated_data();
    void heldAsAllocated();
    void pageAheadChargedWhileRead();
    void readsShareOneBudget();
    void pastTheBudgetWhileParsing_data();
    void pastTheBudgetWhileParsing();
    void noRoomForThePagesInFlight();
    void sharesGiveBack();
};

void TestRecordsBudget::heldAsAllocated_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<qint64>("lowest");
    QTest::addColumn<qint64>("highest");
    constexpr int rows = 20000;
    const qint64 order = qint64(sizeof(OrderRecords::Order));
    // The tables grow by doubling: up to twice what their rows need, besides a few KiB of
    // tables every list has.
    const qint64 fixed = 64 * 1024;
    QTest::newRow("empty rows") << emptyRows(rows) << rows * order << 2 * rows * order + fixed;
    const qint64 text = textCost(8);
    QTest::newRow("distinct short texts") << distinctTexts(rows) << rows * (order + text)
                                          << 2 * rows * (order + text) + rows * 64 + fixed;
}

// What the budget holds once a list is read is what its records hold, which is what their
// allocations cost: a short text costs far more than its bytes.
void TestRecordsBudget::heldAsAllocated()
{
    QFETCH(QByteArray, page);
    QFETCH(qint64, lowest);
    QFETCH(qint64, highest);
    auto budget = std::make_shared<MemoryBudget>(qint64(1) << 30);
    OrderRecords records;
    {
        OrderRecordsReader reader(records, budget);
        reader.addRead(*reader.readPage(page, QString()));
    }
    QCOMPARE(budget->held(), records.heldBytes());
    QVERIFY2(records.heldBytes() >= lowest, qPrintable(QString::number(records.heldBytes())));
    QVERIFY2(records.heldBytes() <= highest, qPrintable(QString::number(records.heldBytes())));
    records.clear();
    QVERIFY(budget->held() < 64 * 1024);
}

// A page read ahead holds its rows and its parser until it is taken in; the parser of a page
// past the kept size goes when the page is read.
void TestRecordsBudget::pageAheadChargedWhileRead()
{
    auto budget = std::make_shared<MemoryBudget>(qint64(1) << 30);
    OrderRecords records;
    const QByteArray page = distinctTexts(2000);
    {
        OrderRecordsReader reader(records, budget);
        const qint64 before = budget->held();
        std::shared_ptr<ListPageReader::Page> ahead = reader.readPage(page, QString());
        // The rows of the page and the kept parser, nothing of the records yet.
        QCOMPARE(records.orders().size(), size_t(0));
        QVERIFY(budget->held() >= before + 2000 * qint64(sizeof(OrderRecords::Order)));
        reader.addRead(*ahead);
        ahead.reset();
        // The parser kept for the next pages is still charged.
        QVERIFY(budget->held() > records.heldBytes() + page.size());
    }
    QCOMPARE(budget->held(), records.heldBytes());
}

// The summary's and the comparison's records are held together: what both hold is charged to
// one budget, and the second read fails once the first leaves no room.
void TestRecordsBudget::readsShareOneBudget()
{
    const QByteArray page = distinctTexts(20000);
    qint64 one = 0;
    qint64 reading = 0;
    {
        auto measure = std::make_shared<MemoryBudget>(qint64(1) << 30);
        OrderRecords records;
        {
            OrderRecordsReader reader(records, measure);
            reader.addRead(*reader.readPage(page, QString()));
        }
        one = records.heldBytes();
        reading = measure->peak();
    }
    QVERIFY(reading > one);
    auto budget = std::make_shared<MemoryBudget>(qint64(1) << 30);
    OrderRecords summary;
    OrderRecords comparison;
    {
        OrderRecordsReader first(summary, budget);
        first.addRead(*first.readPage(page, QString()));
        OrderRecordsReader second(comparison, budget);
        second.addRead(*second.readPage(page, QString()));
    }
    QCOMPARE(budget->held(), summary.heldBytes() + comparison.heldBytes());

    // Room for one read while it reads, and for half the records of another besides.
    auto tight = std::make_shared<MemoryBudget>(reading + one / 2);
    OrderRecords held;
    OrderRecords refused;
    {
        OrderRecordsReader first(held, tight);
        first.addRead(*first.readPage(page, QString()));
    }
    OrderRecordsReader second(refused, tight);
    QCOMPARE(failureOf([&] { second.addRead(*second.readPage(page, QString())); }),
             int(Kind::TooLarge));
    QCOMPARE(held.orders().size(), size_t(20000));
    QVERIFY(tight->peak() <= tight->limit());
}

void TestRecordsBudget::pastTheBudgetWhileParsing_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("ahead");
    // A page of empty rows holds about twenty bytes of records for each of its three bytes.
    const QByteArray empty = emptyRows(300000);
    const QByteArray texts = distinctTexts(50000);
    QTest::newRow("empty rows, page ahead") << empty << true;
    QTest::newRow("empty rows, page taken in") << empty << false;
    QTest::newRow("distinct short texts, page ahead") << texts << true;
    QTest::newRow("distinct short texts, page taken in") << texts << false;
}

// A page whose records would not fit fails as too large, the budget never passed while it was
// read, and nothing of it stays held.
void TestRecordsBudget::pastTheBudgetWhileParsing()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, ahead);
    // Room for the page and its parser, not for its rows.
    const qint64 limit = inFlight() + 17 * qint64(page.size()) + 64 * 1024;
    auto budget = std::make_shared<MemoryBudget>(limit);
    OrderRecords records;
    {
        OrderRecordsReader reader(records, budget);
        const int failure = failureOf([&] {
            if (ahead)
                reader.readPage(page, QString());
            else
                reader.addPage(page, QString());
        });
        QCOMPARE(failure, int(Kind::TooLarge));
        QVERIFY(budget->peak() <= limit);
        reader.clear();
    }
    QCOMPARE(budget->held(), records.heldBytes());
    QVERIFY(records.orders().empty());
}

// A read for which the budget has not even room for its pages in flight fails at once.
void TestRecordsBudget::noRoomForThePagesInFlight()
{
    auto budget = std::make_shared<MemoryBudget>(inFlight() - 1);
    OrderRecords records;
    OrderRecordsReader reader(records, budget);
    QCOMPARE(failureOf([&] { reader.pageCount(emptyRows(1), QString()); }), int(Kind::TooLarge));
    QCOMPARE(failureOf([&] { reader.readPage(emptyRows(1), QString()); }), int(Kind::TooLarge));
    QVERIFY(budget->held() < 64 * 1024);
}

void TestRecordsBudget::sharesGiveBack()
{
    auto budget = std::make_shared<MemoryBudget>(1000);
    MemoryBudget::Share first(budget);
    QVERIFY(first.resize(600));
    MemoryBudget::Share second(budget);
    QVERIFY(!second.resize(500));
    QCOMPARE(second.bytes(), qint64(0));
    QVERIFY(second.resize(400));
    QCOMPARE(budget->held(), qint64(1000));
    first = MemoryBudget::Share();
    QCOMPARE(budget->held(), qint64(400));
    {
        MemoryBudget::Share moved(std::move(second));
        QCOMPARE(budget->held(), qint64(400));
    }
    QCOMPARE(budget->held(), qint64(0));
}

QTEST_GUILESS_MAIN(TestRecordsBudget)

#include "tst_recordsbudget.moc"
