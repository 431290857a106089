#include "assistant/answer/markdownlayoutcost.h"
#include "assistant/answer/plainpieces.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextLayout>

// What Qt itself lays out of a text, against what the transcript counts it to cost. Qt's time is
// not measured here (it depends on the machine): Qt shapes the text, as wide and in the font the
// transcript's blocks take, and says which glyphs it drew from which font; each glyph then costs
// what it was measured to cost in a release build (a text element laying it out and making its
// glyph nodes): a glyph of a colour font, whose bitmaps Qt decodes from PNG each time, 90 µs as
// plain text and 480 µs as rich text, any other glyph 1 µs (rich: 2 µs).
class TestLayoutCost : public QObject
{
    Q_OBJECT

private slots:
    void piecesFitAStepByWhatQtLaysOut_data();
    void piecesFitAStepByWhatQtLaysOut();
    void blockEstimateCoversWhatQtLaysOut_data();
    void blockEstimateCoversWhatQtLaysOut();
    void cutsEndWhatQtDrawsAsOneCharacter_data();
    void cutsEndWhatQtDrawsAsOneCharacter();
    void aFlushShowsHalfAFrameOfWhatArrived_data();
    void aFlushShowsHalfAFrameOfWhatArrived();
};

namespace {

constexpr double kStepUs = MarkdownLayoutCost::kFrameUs / 2;

struct Glyphs
{
    qsizetype colour = 0;
    qsizetype other = 0;

    double micros(double perColour, double perOther) const
    {
        return double(colour) * perColour + double(other) * perOther;
    }
};

bool isColourFont(const QRawFont& font)
{
    for (const char* table : {"CBDT", "COLR", "sbix", "SVG "}) {
        if (!font.fontTable(table).isEmpty())
            return true;
    }
    return false;
}

// The glyphs Qt lays `text` out in, 320 px wide in the transcript's 15 px font.
Glyphs laidOut(const QString& text)
{
    QFont font;
    font.setPixelSize(15);
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    Glyphs glyphs;
    layout.beginLayout();
    for (qreal y = 0;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(320);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const qsizetype count = run.glyphIndexes().size();
        (isColourFont(run.rawFont()) ? glyphs.colour : glyphs.other) += count;
    }
    return glyphs;
}

QString repeatedTo(const QString& unit, qsizetype size)
{
    return unit.repeated(int(size / unit.size()) + 1);
}

// A sentence of prose with emoji, ended by `end`.
QString emojiProse(const QString& end)
{
    const QString first = QStringLiteral("Выручка 🍰 выросла ☕📈, ");
    return first + QStringLiteral("гости 🥐 довольны 😊🎉.") + end;
}

bool anyColourGlyph()
{
    return laidOut(QStringLiteral("🍰😊")).colour > 0;
}

} // namespace

// Every script, and emoji alone, in prose and in words too long for a line.
void TestLayoutCost::piecesFitAStepByWhatQtLaysOut_data()
{
    QTest::addColumn<QString>("text");

    const qsizetype size = 24 * 1024;
    QTest::newRow("Cyrillic prose")
            << repeatedTo(QStringLiteral("Выручка за неделю ровная, гости рады. "), size);
    QTest::newRow("Latin lines") << repeatedTo(QStringLiteral("Revenue is steady this week.\n"),
                                               size);
    QTest::newRow("Arabic prose") << repeatedTo(QStringLiteral("الإيرادات مستقرة هذا الأسبوع. "),
                                                size);
    QTest::newRow("Hebrew prose") << repeatedTo(QStringLiteral("ההכנסות יציבות השבוע. "), size);
    QTest::newRow("CJK prose") << repeatedTo(QStringLiteral("营业额本周稳定增长。"), size);
    QTest::newRow("Devanagari prose")
            << repeatedTo(QStringLiteral("इस सप्ताह राजस्व स्थिर है। "), size);
    QTest::newRow("emoji prose") << repeatedTo(emojiProse(QStringLiteral("\n\n")), size);
    QTest::newRow("a line of emoji") << repeatedTo(QStringLiteral("🍰☕📈🥐😊🎉"), size);
    QTest::newRow("emoji with spaces") << repeatedTo(QStringLiteral("🍰 😊 "), size);
    QTest::newRow("emoji sequences")
            << repeatedTo(QStringLiteral("👩‍👩‍👧👍🏽🇷🇺❤️1️⃣"), size);
    QTest::newRow("a word without spaces") << repeatedTo(QStringLiteral("выручкаточки"), size);
    QTest::newRow("digits") << repeatedTo(QStringLiteral("1234567890"), size);
}

// Each piece, laid out by Qt, fits half a frame, and its estimate (what a step counts it at) is at
// least what Qt laid out, so a step that counts half a frame lays out no more.
void TestLayoutCost::piecesFitAStepByWhatQtLaysOut()
{
    QFETCH(QString, text);
    if (!anyColourGlyph())
        QSKIP("no colour emoji font here");
    PlainPieces pieces;
    pieces.setText(text, false);
    QVERIFY(pieces.closedCount() > 0);
    for (const QString& piece : pieces.pieces()) {
        const double qt = laidOut(piece).micros(90.0, 1.0) + PlainPieces::kPerPieceUs;
        QVERIFY2(qt <= kStepUs,
                 qPrintable(QStringLiteral("%1 µs for %2 units").arg(qt).arg(piece.size())));
        QVERIFY2(PlainPieces::micros(piece) >= qt,
                 qPrintable(QStringLiteral("%1 µs estimated, %2 µs laid out")
                                    .arg(PlainPieces::micros(piece))
                                    .arg(qt)));
    }
}

// Blocks about as costly as half a frame (what decides whether an open block is laid out again at
// each flush, and how many blocks join a row).
void TestLayoutCost::blockEstimateCoversWhatQtLaysOut_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("Cyrillic prose")
            << QStringLiteral("Выручка за неделю ровная, гости рады. ").repeated(50);
    QTest::newRow("CJK prose") << QStringLiteral("营业额本周稳定增长。").repeated(200);
    QTest::newRow("Arabic prose") << QStringLiteral("الإيرادات مستقرة هذا الأسبوع. ").repeated(60);
    QTest::newRow("emoji prose") << emojiProse(QString()).repeated(4);
    QTest::newRow("a line of emoji") << QStringLiteral("🍰☕📈🥐😊🎉").repeated(6);
    QTest::newRow("one emoji in prose")
            << QStringLiteral("Выручка ровная, гости рады. ").repeated(40) + QStringLiteral("😊");
}

void TestLayoutCost::blockEstimateCoversWhatQtLaysOut()
{
    QFETCH(QString, text);
    if (!anyColourGlyph())
        QSKIP("no colour emoji font here");
    const double qt = laidOut(text).micros(480.0, 2.0);
    QVERIFY2(MarkdownLayoutCost::micros(text) >= qt,
             qPrintable(QStringLiteral("%1 µs estimated, %2 µs laid out")
                                .arg(MarkdownLayoutCost::micros(text))
                                .arg(qt)));
}

void TestLayoutCost::cutsEndWhatQtDrawsAsOneCharacter_data()
{
    QTest::addColumn<QString>("text");

    // Lines without spaces, so every cut is one the length forces.
    QTest::newRow("families, skin tones, flags, keycaps") << repeatedTo(
            QStringLiteral("👩‍👩‍👧👍🏽🇷🇺🇫🇷❤️1️⃣🏳️‍🌈"),
            12 * 1024);
    // A run of flags whose first cut would fall between the two halves of a flag.
    QTest::newRow("flags after letters")
            << QStringLiteral("ы").repeated(100) + repeatedTo(QStringLiteral("🇷🇺🇫🇷"), 12 * 1024);
    // Seven units, so a cut falls before a mark.
    QTest::newRow("letters and their marks")
            << repeatedTo(QStringLiteral("е\u0301ё\u0308\u0301ا\u064E"), 12 * 1024);
}

// A cut the length forces falls where a character Qt draws ends (a grapheme's boundary), so no
// emoji sequence, flag or letter with its marks shows split across two pieces.
void TestLayoutCost::cutsEndWhatQtDrawsAsOneCharacter()
{
    QFETCH(QString, text);
    // Streamed a unit at a time, so the text ends at every place a cut looks at.
    PlainPieces pieces;
    for (qsizetype at = 1; at <= text.size(); ++at)
        pieces.setText(QStringView(text).first(at), at > 1);
    QCOMPARE(pieces.pieces().join(QString()), text);
    PlainPieces atOnce;
    atOnce.setText(text, false);
    QCOMPARE(atOnce.pieces(), pieces.pieces());
    QVERIFY(pieces.closedCount() > 2);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const QStringList all = pieces.pieces();
    qsizetype end = 0;
    for (qsizetype piece = 0; piece < pieces.closedCount(); ++piece) {
        const QString& closed = all.at(piece);
        end += closed.size();
        graphemes.setPosition(end);
        QVERIFY2(graphemes.isAtBoundary(), qPrintable(QStringLiteral("a cut at %1").arg(end)));
        QVERIFY(PlainPieces::weight(closed) <= PlainPieces::kMaxPiece);
    }
}

void TestLayoutCost::aFlushShowsHalfAFrameOfWhatArrived_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flush");
    // Some of what arrives waits for the steps: what arrived costs more than half a frame.
    QTest::addColumn<bool>("waits");

    const QString emoji = repeatedTo(QStringLiteral("🍰☕📈🥐😊🎉"), 32 * 1024);
    QTest::newRow("a line of emoji by 400") << emoji << 400 << true;
    QTest::newRow("a line of emoji by 4 000") << emoji << 4000 << true;
    QTest::newRow("emoji prose by 400")
            << repeatedTo(emojiProse(QStringLiteral("\n")), 32 * 1024) << 400 << false;
    QTest::newRow("prose by 4 000")
            << repeatedTo(QStringLiteral("Выручка за неделю ровная, гости рады.\n"), 64 * 1024)
            << 4000 << false;
}

// A flush shows at once what arrived while it lays out within half a frame (the piece that grew
// and the open one whatever they cost); what it left is shown by the steps, half a frame each,
// and in the end every piece is shown.
void TestLayoutCost::aFlushShowsHalfAFrameOfWhatArrived()
{
    QFETCH(QString, text);
    QFETCH(int, flush);
    QFETCH(bool, waits);
    PlainPieces pieces;
    QAbstractItemModelTester tester(&pieces,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&pieces, &QAbstractItemModel::rowsInserted);
    bool waited = false;
    for (qsizetype at = 0; at < text.size(); at += flush) {
        inserted.clear();
        const int wasOpen = pieces.rowCount() - 1;
        pieces.setText(QStringView(text).first(qMin(text.size(), at + flush)), true);
        // The rows the flush inserted, after the one that was open and grew.
        double shown =
                PlainPieces::micros(pieces.index(wasOpen).data(PlainPieces::PieceRole).toString());
        for (int row = wasOpen + 1; row < pieces.rowCount(); ++row) {
            const QModelIndex index = pieces.index(row);
            waited = waited || !index.data(PlainPieces::ShownRole).toBool();
            shown += PlainPieces::micros(index.data(PlainPieces::PieceRole).toString());
        }
        const double open = PlainPieces::micros(pieces.openPiece());
        QVERIFY2(shown <= PlainPieces::kFlushUs + open,
                 qPrintable(QStringLiteral("%1 µs shown").arg(shown)));
        // A step shows half a frame of what waits.
        double spent = 0;
        const qsizetype unshown = pieces.unshown();
        pieces.showFromEnd(&spent, PlainPieces::kFlushUs);
        QVERIFY(pieces.unshown() < unshown || unshown == 0);
        QVERIFY(spent <= PlainPieces::kFlushUs || unshown - pieces.unshown() == 1);
    }
    QCOMPARE(waited, waits);
    double spent = 0;
    QVERIFY(pieces.showFromEnd(&spent, 1e12));
    QCOMPARE(pieces.rowCount(), pieces.closedCount() + 1);
    QCOMPARE(pieces.pieces().join(QString()), text);
}

QTEST_MAIN(TestLayoutCost)
#include "tst_layoutcost.moc"
