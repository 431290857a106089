#include "answerviewreads.h"
#include "assistant/answer/answerblocks.h"
#include "assistant/answer/markdownreads.h"
#include "assistant/answer/plainpieces.h"
#include "assistant/answer/tableslices.h"
#include "costlyanswers.h"
#include "testshard.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <functional>

// Whatever the answer's shape and size, and however it arrives, no call of its model makes md4c
// or Qt's Markdown reader read more than a bounded piece of it, nor gives the view more text to
// lay out as text than a bounded piece: the work of each call is counted in the bytes that reach
// them (`MarkdownReads`) and in the characters of pieces the view lays out, never timed. And the
// rows always add up to the text, and are the text once the answer ends.
namespace {

// The most one reading takes in (the cutter's reading of a long block's first line, the lines
// before the line it decides, the line and what follows it; a block laid out as Markdown), and
// the most one call reads in all (a piece of at most 64 K characters, its cuts and its rows).
// Reading any of these answers whole once took in 16 KB to 1 MiB at a time.
constexpr qint64 kMaxReadBytes = 32 * 1024;
constexpr qint64 kMaxCallBytes = 512 * 1024;
// The most of a block shown as text one call gives the view to lay out: a streamed piece of what
// arrived (4 K characters for text this costly) with the open piece it grew, or half a frame of
// pieces (some 11 K characters) with a row's open piece. Showing a mebibyte of text as it opened
// from the history once laid out all of it in one frame.
constexpr qsizetype kMaxLaidOut = 16 * 1024;

enum class Drive { Tokens, OneFlush, History, Replay };

} // namespace

class TestAnswerWork : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void noCallReadsMoreThanABoundedPiece_data();
    void noCallReadsMoreThanABoundedPiece();
    void aLongLineWithoutSpacesIsCutIntoWholePieces();

private:
    void call(const std::function<void()>& work);
    void checkRows(const QString& text) const;
    void stepToTheEnd();

    AnswerBlocks* m_blocks = nullptr;
    AnswerViewReads* m_view = nullptr;
    qint64 m_largestRead = 0;
    qint64 m_largestCall = 0;
    qsizetype m_largestLayout = 0;
};

void TestAnswerWork::init()
{
    if (!TestShard::takesTurn())
        QSKIP("a row of another entry");
}

// One call of the model and the view's reading of what it changed, counted together.
void TestAnswerWork::call(const std::function<void()>& work)
{
    MarkdownReads::startWork();
    m_view->startLayout();
    work();
    m_view->read();
    const MarkdownReads::Work done = MarkdownReads::work();
    m_largestRead = qMax(m_largestRead, done.largest);
    m_largestCall = qMax(m_largestCall, done.bytes);
    m_largestLayout = qMax(m_largestLayout, m_view->laidOut());
}

// The rows, shown or not, add up to the text given so far.
void TestAnswerWork::checkRows(const QString& text) const
{
    qsizetype characters = 0;
    for (int row = 0; row < m_blocks->rowCount(); ++row)
        characters += m_blocks->index(row).data(AnswerBlocks::CharactersRole).toInt();
    QCOMPARE(characters, text.size());
}

void TestAnswerWork::stepToTheEnd()
{
    for (int steps = 0; m_blocks->pending() && steps < 1000000; ++steps)
        call([this] { m_blocks->step(); });
    QVERIFY(!m_blocks->pending());
}

void TestAnswerWork::noCallReadsMoreThanABoundedPiece_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("drive");
    QTest::addColumn<int>("token");

    for (const QString& name : CostlyAnswers::names()) {
        const QString text = CostlyAnswers::answer(name);
        // A mebibyte of paragraphs is the one flush: streamed in tokens it is thousands of
        // the short paragraphs other tables stream.
        for (const int token : {7, 400, 4096}) {
            if (name == QLatin1String("paragraphs"))
                continue;
            QTest::addRow("%s, %d-character tokens", qPrintable(name), token)
                    << text << int(Drive::Tokens) << token;
        }
        QTest::addRow("%s, one flush", qPrintable(name)) << text << int(Drive::OneFlush) << 0;
        QTest::addRow("%s, from the history", qPrintable(name)) << text << int(Drive::History) << 0;
        QTest::addRow("%s, replayed", qPrintable(name)) << text << int(Drive::Replay) << 4096;
    }
}

void TestAnswerWork::noCallReadsMoreThanABoundedPiece()
{
    QFETCH(QString, text);
    QFETCH(int, drive);
    QFETCH(int, token);
    AnswerBlocks blocks;
    QAbstractItemModelTester tester(&blocks,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    AnswerViewReads view(&blocks);
    m_blocks = &blocks;
    m_view = &view;
    m_largestRead = 0;
    m_largestCall = 0;
    m_largestLayout = 0;

    // In tokens of `token` characters; of an answer past 256 KB, tokens of 7 only for its last
    // 64 KB, where its blocks are longest (the rest in tokens of 4 096), to keep the table's time.
    const auto stream = [&](qsizetype from, qsizetype to) {
        int calls = 0;
        const qsizetype small = text.size() > 256 * 1024 && token < 400 ? to - 64 * 1024 : from;
        for (qsizetype at = from; at < to;) {
            const qsizetype size = at < small ? 4096 : token;
            const QString piece = text.mid(at, qMin<qsizetype>(size, to - at));
            call([&] { blocks.append(piece); });
            // And a frame's step while something is pending, as the view makes one a frame.
            if (blocks.pending())
                call([&] { blocks.step(); });
            at += piece.size();
            if (++calls % 997 == 0)
                checkRows(text.left(at));
        }
    };
    switch (Drive(drive)) {
    case Drive::Tokens:
        stream(0, text.size());
        break;
    case Drive::OneFlush:
        call([&] { blocks.append(text); });
        checkRows(text);
        break;
    case Drive::History:
        call([&] { blocks.setText(text, true); });
        checkRows(text);
        break;
    case Drive::Replay: {
        // Streamed to two thirds, cut back to one third as a resumed stream replays it, and
        // streamed on from there: the first append after the replay comes while it is read.
        const qsizetype third = text.size() / 3;
        stream(0, 2 * third);
        call([&] { blocks.setText(text.left(third), false); });
        checkRows(text.left(third));
        stream(third, text.size());
        break;
    }
    }
    if (Drive(drive) != Drive::History)
        call([&] { blocks.finish(); });
    stepToTheEnd();

    QVERIFY2(m_largestRead <= kMaxReadBytes, qPrintable(QString::number(m_largestRead)));
    QVERIFY2(m_largestCall <= kMaxCallBytes, qPrintable(QString::number(m_largestCall)));
    QVERIFY2(m_largestLayout <= kMaxLaidOut, qPrintable(QString::number(m_largestLayout)));
    checkRows(text);
    // Once the answer ends, every row is shown and the rows are the text.
    QString joined;
    for (int row = 0; row < blocks.rowCount(); ++row) {
        const QModelIndex index = blocks.index(row);
        QVERIFY(index.data(AnswerBlocks::ShownRole).toBool());
        joined += index.data(AnswerBlocks::SourceRole).toString();
    }
    QCOMPARE(joined, text);
}

// A line of a mebibyte with no space and no line break is cut into pieces of the longest length,
// each whole, never half a surrogate pair, and the pieces are the line.
void TestAnswerWork::aLongLineWithoutSpacesIsCutIntoWholePieces()
{
    const QString line = QStringLiteral("*_🙂").repeated(256 * 1024);
    PlainPieces pieces;
    QAbstractItemModelTester tester(&pieces,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (qsizetype at = 0; at < line.size(); at += 4000) {
        qsizetype end = qMin(line.size(), at + 4000);
        pieces.setText(QStringView(line).first(end), at > 0);
    }
    const QStringList all = pieces.pieces();
    QCOMPARE(all.join(QString()), line);
    // Each as heavy as the longest, but for the units a cut steps back not to split an emoji.
    for (qsizetype piece = 0; piece + 1 < all.size(); ++piece) {
        QVERIFY(PlainPieces::weight(all.at(piece))
                > PlainPieces::kMaxPiece - 2 * PlainPieces::kSymbolWeight);
        QVERIFY(PlainPieces::weight(all.at(piece)) <= PlainPieces::kMaxPiece);
        QVERIFY(!all.at(piece).back().isHighSurrogate());
    }
}

QTEST_MAIN(TestAnswerWork)
#include "tst_answerwork.moc"
