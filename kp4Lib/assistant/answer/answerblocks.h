#pragma once

#include "assistant/answer/markdownblocks.h"
#include "assistant/answer/plainpieces.h"
#include "assistant/answer/referencedefinitions.h"
#include "assistant/answer/tableslices.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One answer of the transcript as its Markdown blocks, each made safe (`safeMarkdown`) on its
// own and read with the answer's link reference definitions it names, for a view that lays out
// every row in an item of its own. A row is one block, or closed blocks joined while their
// layout fits half a frame (`MarkdownLayoutCost`; from the history, six frames, as no row is
// read again), so an answer of thousands of short paragraphs is some rows, not thousands of
// items. While the answer streams only
// the open last block, and the last row it closes into, changes again, and it is made safe only
// while it is laid out as Markdown; a closed block is done once, so a flush costs what arrived,
// not the whole answer. There is always one row, the open block. Each row is also given as the
// HTML of its Markdown (`markdownHtml`), which the view lays out in time in proportion to the
// text. An open block whose layout would take more than half a frame is shown as its plain
// text while it grows, which interprets nothing; it is laid out as Markdown once it closes or
// the answer ends. A block whose layout would hold the window for more than six frames even
// once (a list of hundreds of items) always shows as its text. A block shown as text is given
// in pieces (`PlainPieces`), so a flush lays out only the piece that grew; a table laid out as
// Markdown is given in slices of its rows (`TableSlices`), so a flush, or the table closing,
// lays out only its last slice. Blocks shown as text or in slices are rows of their own.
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
//   AnswerBlocks          the rows the transcript lays out
class AnswerBlocks : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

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
        SlicesRole
    };
    Q_ENUM(Roles)

    explicit AnswerBlocks(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(const QString& text);
    // The answer is complete.
    void finish();
    // The answer read anew (history, a replay cutting it back).
    void setText(const QString& text, bool finished);

    // Markdown made safe, as each block is (`safeMarkdown`).
    static QString safe(const QString& markdown);
    // What to add after an answer's text so that what follows it is a block of its own (an open
    // fence closed first, then a blank line).
    static QString closing(QStringView markdown);

    // The rows' safe Markdown, in order (a row of joined blocks: theirs joined).
    QStringList safeBlocks() const;
    // The same, joined: the closed blocks' text is kept joined as they close.
    QString safeText() const { return m_safeClosedText + safeOpen(); }

private:
    static bool showsPlain(QStringView text, bool open);
    static bool joinable(QStringView text);
    QString shownHtml(bool open, const QString& html) const;
    void gatherDefinitions(qsizetype block);
    QString readable(const QString& safe, bool last, int* found = nullptr) const;
    QStringView rowSource(qsizetype row) const;
    TableSlices::SafeReader sliceReader() const;
    void appendSlices(qsizetype block, bool plain, bool grown);
    bool sliceOpen(QStringView openText);
    TableSlices* newSlices();
    void serveLateDefinitions();
    QList<bool> placeClosed(qsizetype closedBefore, qsizetype closedNow, bool once) const;
    void appendRow(qsizetype block, bool reuseOpen);
    void joinLastRow(qsizetype block);
    void readRows();
    void appendPieces(QStringView text, bool plain, bool grown);
    void closeBlocks(qsizetype closedBefore, bool finished);
    void setOpen(QStringView openText, bool plain);
    const QString& safeOpen() const;
    PlainPieces* newPieces();
    void clearPieces();
    void clearRows();

    MarkdownBlocks m_blocks;
    ReferenceDefinitions m_definitions;
    // Per closed row: its first block, its safe Markdown, HTML and whether it shows as text.
    QList<qsizetype> m_rowFirst;
    QStringList m_safeClosed;
    QStringList m_htmlClosed;
    QString m_safeClosedText;
    QList<bool> m_plainClosed;
    // How many of the definitions each closed row names its HTML was read with; rows whose HTML
    // is still to be read (`m_unreadRows`, in order).
    QList<int> m_rowFound;
    QList<qsizetype> m_unreadRows;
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
    TableSlices* m_slicesOpen = nullptr;
    bool m_slicesHold = false;
    bool m_openSliced = false;
    // The open block looked like a table but does not read as one in slices.
    bool m_openUnsliced = false;
};
