#pragma once

#include "assistant/answer/markdownblocks.h"
#include "assistant/answer/markdownlayoutcost.h"
#include "assistant/answer/plainpieces.h"
#include "assistant/answer/referencedefinitions.h"
#include "assistant/answer/shownrowsmodel.h"
#include "assistant/answer/tableslices.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One answer of the transcript as its Markdown blocks, each made safe (`safeMarkdown`) on its
// own and read with the answer's link reference definitions it names, for a view that lays out
// every row in an item of its own. A row is one block, or closed blocks joined while their
// layout fits half a frame (`MarkdownLayoutCost`), so an answer of thousands of short
// paragraphs is some rows, not thousands of items; the rows depend only on the blocks, never
// on how the text arrived. While the answer streams only the open last block, and the last row
// it closes into, changes again, and it is made safe only while it is laid out as Markdown; a
// closed block is done once, so a flush costs what arrived, not the whole answer. There is
// always one row, the open block. Each row is also given as the HTML of its Markdown
// (`markdownHtml`), read when it is first asked for, which the view lays out in time in
// proportion to the text. An open block whose layout would take more than half a frame is
// shown as its plain text while it grows, which interprets nothing; it is laid out as Markdown
// once it closes or the answer ends. A block whose layout would hold the window for more than
// six frames even once (a list of hundreds of items) always shows as its text. A block shown
// as text is given in pieces (`PlainPieces`), so a flush lays out only the piece that grew; a
// table laid out as Markdown is given in slices of its rows (`TableSlices`), so a flush lays out
// only its last slice and the table closing none that showed its rows complete. Blocks shown as
// text or in slices are rows of their own.
//
// An answer read anew (`setText`: from the history) is read and given to the view half a frame
// a step (`pending`, `step`, one step a frame): it is cut into blocks in pieces of the text,
// one row not shown while it is; then its rows are gaps, runs of rows not shown yet, one model
// row each (`ShownRows`), and the rows at its end are shown; then, a step at a time, those the
// view reaches (`want`) and the rest from the end backwards. A gap gives no text, pieces or
// slices, only what its height is estimated from ("lines", "characters"), so opening a long
// answer makes some items and lays out half a frame of it, whatever its size. Streaming on
// (`append`, `finish`) reads the rest of the text first.
//
// The one entry point of an answer's way to the screen, which runs in this order (each in a
// file of its own beside this one):
//   MarkdownStructure     md4c's reading of the blocks: where the text is closed, what is open
//   MarkdownBlocks        the cuts between blocks, where md4c reads the text before them closed
//   ReferenceDefinitions  the definitions, each made safe once; a block reads those it names
//   safeMarkdown          the safe step of each block's Markdown
//   markdownHtml          the HTML of the document Qt's reader makes of it
//   MarkdownLayoutCost    what laying a block out costs: text or Markdown, rows, slices
//   PlainPieces           a block shown as text, in pieces
//   TableSlices           a table laid out in slices of its rows
//   ShownRows             which rows the view is given, and the gaps of those not yet
//   AnswerBlocks          the rows the transcript lays out
class AnswerBlocks : public ShownRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
    // Rows are still to be shown: the view calls `step` once a frame until none is.
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    enum Roles {
        MarkdownRole = Qt::UserRole + 1,
        // The block is shown as its text, as it arrived, not laid out as Markdown.
        PlainRole,
        SourceRole,
        // The safe Markdown as HTML, for a text element in rich text.
        HtmlRole,
        // A `PlainPieces` of the block's text while it is shown as text, else null.
        PiecesRole,
        // The HTML as the text element shows it: while the answer streams, the open block's
        // ends in the typing cursor. One role for both, so a block that closes is laid out once,
        // not once as it loses the cursor and again with its last text.
        ShownHtmlRole,
        // A `TableSlices` of the block while it is a table laid out as Markdown in slices (its
        // "html" is then empty), else null.
        SlicesRole,
        // The row gives the view its text, pieces or slices (see `step`).
        ShownRole,
        // The row shows nothing: no text, pieces or slices (an empty open block).
        BlankRole,
        // The lines that hold text and the characters of the row's text, for a height until it
        // shows.
        LinesRole,
        CharactersRole
    };
    Q_ENUM(Roles)

    // What a step lays out or reads at most (or one row, whatever it costs).
    static constexpr double kStepUs = MarkdownLayoutCost::kFrameUs / 2;
    // What cutting a text read anew into blocks costs, for the pieces it is read in (release
    // libraries: 4 000 blocks of a few characters take some 14 ms): each block, as md4c reads
    // the text around each cut, and each character.
    static constexpr double kScanPerBlockUs = 3.5;
    static constexpr double kScanPerCharacterUs = 0.25;
    // What reading a closed table's slices into HTML costs the piece it closes in (release
    // libraries: Qt's reader and its HTML take some 110 µs for a slice of one row of three
    // cells, 1.2 ms for one of 30 rows): each slice, and each character of the table.
    static constexpr double kSliceReadUs = 80.0;
    static constexpr double kSliceReadPerCharacterUs = 1.25;
    static constexpr qsizetype kFirstPiece = 4096;
    static constexpr qsizetype kMaxPiece = 16 * kFirstPiece;
    // The longest block laid out as Markdown (but a table in slices, read a slice at a time): a
    // longer one shows as its text, so md4c and Qt's reader never read more than this of it at
    // once (md4c takes time with the square of the lines of a paragraph of links or images).
    static constexpr qsizetype kMarkdownLength = 16384;

    explicit AnswerBlocks(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // More of the answer: a piece of it is read now, the rest a step a frame (`pending`).
    void append(const QString& text);
    // The answer is complete, once all of it is read.
    void finish();
    // The answer read anew (history, a replay cutting it back): read a piece a step, then its
    // rows shown from its end; the rest is `pending`.
    void setText(const QString& text, bool finished);

    bool pending() const
    {
        return m_reading || m_unreadAt < m_unread.size() || m_shown.unshown() > 0
               || !m_partial.isEmpty();
    }
    // Reads the next piece of a text read anew or streamed in, or shows half a frame of the rows
    // still to be shown: those wanted first, in the order asked, then from the end backwards.
    Q_INVOKABLE void step();
    // The view reaches `row`, a run of rows not shown yet, `at` so far into it (0 its top, 1 its
    // bottom): the row there is shown at the next step.
    Q_INVOKABLE void want(int row, qreal at);
    // The same for a row shown as text: the view reaches `pieceRow` of its pieces, a run of
    // pieces not shown yet.
    Q_INVOKABLE void wantPiece(int row, int pieceRow, qreal at);

    // Markdown made safe, as each block is (`safeMarkdown`).
    static QString safe(const QString& markdown);
    // What to add after an answer's text so that what follows it is a block of its own (an open
    // fence closed first, then a blank line).
    static QString closing(QStringView markdown);

    // The rows' safe Markdown, in order (a row of joined blocks: theirs joined).
    QStringList safeBlocks() const;
    // The same, joined.
    QString safeText() const { return safeBlocks().join(QString()); }

signals:
    void pendingChanged();

private:
    static bool showsPlain(QStringView text, const MarkdownLayoutCost::Counts& counts, bool open);
    static bool joinable(QStringView text, const MarkdownLayoutCost::Counts& counts)
    {
        return !showsPlain(text, counts, false) && TableSlices::headLength(text) == 0;
    }
    QString safeClosed(qsizetype row) const;
    void countOpen();
    static MarkdownLayoutCost::Counts countFrom(QStringView text, qsizetype from,
                                                qsizetype searched);
    MarkdownLayoutCost::Counts openCounts() const;
    void countClosed(qsizetype closedBefore);
    QString shownHtml(bool open, const QString& html) const;
    void gatherDefinitions(qsizetype closedBefore, bool complete);
    void addRows(const QList<bool>& joins, qsizetype closedBefore, bool reuseOpen);
    QString readable(const QString& safe, bool last, int* found = nullptr) const;
    QStringView rowSource(qsizetype row) const;
    TableSlices::SafeReader sliceReader() const;
    void appendSlices(qsizetype block, bool plain, bool grown);
    bool sliceOpen(QStringView openText);
    TableSlices* newSlices();
    void serveLateDefinitions(bool tell);
    QList<bool> placeClosed(qsizetype closedBefore, qsizetype closedNow) const;
    void appendRow(qsizetype block, bool reuseOpen);
    void joinLastRow(qsizetype block);
    void readRows();
    const QString& htmlOf(qsizetype row) const;
    static QVariant gapData(qsizetype lines, qsizetype characters, int role);
    qsizetype nextPiece() const;
    void sizeNextPiece(qsizetype piece, qsizetype blocks, double slicesUs);
    double slicesReadUs(qsizetype fromRow) const;
    bool readPiece();
    void endReading();
    void readStreamed();
    void finishBlocks(qsizetype closedBefore);
    void hideRows();
    bool showRow(qsizetype row, double* spent, bool tell);
    void showRows(bool tell, double spent = 0);
    void showPieces(double* spent, bool wanted);
    void showLater(PlainPieces* pieces);
    void appendPieces(QStringView text, bool plain, bool grown);
    void closeBlocks(qsizetype closedBefore, bool finished);
    void setOpen(QStringView openText, bool plain);
    const QString& safeOpen() const;
    PlainPieces* newPieces();
    void clearPieces();
    void clearRows();

    MarkdownBlocks m_blocks;
    ReferenceDefinitions m_definitions;
    // Per closed row: its first block, its safe Markdown, what its layout is counted from,
    // whether it shows as text and whether the view is given it.
    QList<qsizetype> m_rowFirst;
    QStringList m_safeClosed;
    QList<MarkdownLayoutCost::Counts> m_countsClosed;
    // The row's first block is laid out as Markdown in one text: blocks may join the row.
    QList<bool> m_joinableClosed;
    // The counts of the blocks closed by the flush being placed, from `m_flushFirst`; the open
    // block's up to the start of its last line (`m_openCountedTo`, from its start), and how far
    // its text was searched for that line's start.
    QList<MarkdownLayoutCost::Counts> m_flushCounts;
    qsizetype m_flushFirst = 0;
    MarkdownLayoutCost::Counts m_openCounted;
    qsizetype m_openCountedTo = 0;
    qsizetype m_openSearched = 0;
    QList<bool> m_plainClosed;

    // Rows of joined blocks to be made safe again as a whole once the flush's blocks are in.
    QList<qsizetype> m_unsafeRows;
    // Each closed row's HTML, read when first asked for, and how many of the definitions it
    // names it was read with.
    mutable QStringList m_htmlClosed;
    mutable QList<bool> m_htmlRead;
    mutable QList<int> m_rowFound;
    // The rows the view is given, those it asked for, and the first of the rows from the end
    // that are all shown; the lines and characters before each row, for a gap's height.
    ShownRows m_shown;
    // The text read anew while it is read, or streamed in and not read yet, a piece a step: how
    // far, what the next piece holds and what the whole (read anew) or the rest (streamed) is
    // counted as, for its height until then; the answer ends once the rest is read.
    bool m_reading = false;
    QString m_unread;
    qsizetype m_unreadAt = 0;
    qsizetype m_pieceSize = kFirstPiece;
    MarkdownLayoutCost::Counts m_unreadCounts;
    bool m_finishing = false;
    QList<qsizetype> m_wanted;
    qsizetype m_cursor = 0;
    QList<qsizetype> m_linesBefore;
    QList<qsizetype> m_charactersBefore;
    int m_openDefinitions = 0;
    int m_openFound = 0;
    // Made only when asked for while the open block shows as plain text.
    mutable QString m_safeOpen;
    mutable bool m_safeOpenMade = false;
    QString m_htmlOpen;
    qsizetype m_openSize = 0;
    bool m_openPlain = false;
    bool m_finished = false;
    // The pieces of each closed row shown as text (null for the others) and of the open block.
    QList<PlainPieces*> m_piecesClosed;
    PlainPieces* m_piecesOpen = nullptr;
    // The open pieces hold a start of the open block, which has only grown since.
    bool m_piecesHold = false;
    // The slices of each closed row that is a table laid out in slices (null for the others) and of
    // the open block; like the pieces, the open slices hold a start of the open block.
    QList<TableSlices*> m_slicesClosed;
    // The pieces the view is given with pieces not shown yet, in the order they were given.
    QList<PlainPieces*> m_partial;
    TableSlices* m_slicesOpen = nullptr;
    bool m_slicesHold = false;
    bool m_openSliced = false;
    // The open block looked like a table but does not read as one in slices.
    bool m_openUnsliced = false;
};
