#pragma once

#include "assistant/answer/markdownlayoutcost.h"
#include "assistant/answer/shownrowsmodel.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

// A block shown as its plain text, cut into pieces of a few KB for a view that lays out each in
// a text element of its own: as the block grows only its last piece changes, so a flush lays out
// what arrived, not the whole block. Its bounds are weights, what its units cost Qt to lay out
// against a unit of prose of any script (`weight`: a unit of an emoji, read from a colour font's
// bitmaps, counts `kSymbolWeight`; a unit of a run without spaces past its 512th, which Qt
// breaks only after trying every boundary, two), so a piece of emoji is as costly as one of
// prose, not as long. A piece ends after the first line end ("\n", "\r\n" or a lone "\r") past
// `kMinPiece`; a line that runs past `kMaxPiece` is cut after its last space before it (or at
// it, never inside a surrogate pair, an emoji sequence or a letter and its marks). The cuts
// depend only on the text, so a closed piece never changes; the pieces joined are the text. A piece
// cut at a line end is shown without it, as the view stacks the pieces, and its other line ends as
// "\n".
//
// The pieces that grew on (`setText` with `grown`) are shown at once while they lay out within
// half a frame, the latest first: they are what arrived; those before them, as the pieces of a
// text given anew, are shown by the steps. A text given anew (a history, a block cut anew as the
// answer ends) shows only its open last piece at first; the others are shown by `showWanted` and
// `showFromEnd`, as much as a step's budget lays out (`micros`), so a block of a mebibyte is laid
// out over frames, not in one. Until a piece is shown, each run of pieces not shown yet is one
// model row, a gap (`ShownRows`), which gives only what its height is estimated from ("lines",
// "characters").
class PlainPieces : public ShownRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Roles {
        // The piece as shown; empty for a gap.
        PieceRole = Qt::UserRole + 1,
        // The row is a piece shown, not a gap.
        ShownRole,
        // The lines and the characters of the row's text, for a height until it shows.
        LinesRole,
        CharactersRole
    };
    Q_ENUM(Roles)

    static constexpr qsizetype kMinPiece = 2048;
    static constexpr qsizetype kMaxPiece = 4096;
    // What a text element takes to lay out a piece as text and make its item, drawn by the
    // software renderer (release libraries, 320 px wide, 15 px: 4 KB of prose, Cyrillic, Latin,
    // Arabic, Hebrew or CJK, about 3 to 4 ms, of a line without spaces or of digits 4 to 5 ms, of
    // 500 short lines 2 ms): an over-estimate, as `MarkdownLayoutCost`'s, for a unit of weight.
    static constexpr double kPerPieceUs = 150.0;
    static constexpr double kPerCharacterUs = 1.0;
    static constexpr double kPerLineUs = 3.0;
    // A UTF-16 unit of an emoji or symbol weighs 60 units of prose (60 µs): Qt reads each glyph
    // of a colour emoji font from its PNG bitmap twice, as it shapes the text and as it makes
    // the item's glyph nodes, 43 to 50 µs a unit in all (a 4 KB line of emoji 0.18 s).
    static constexpr qsizetype kSymbolWeight = 60;
    // The most units a cut steps back to end a character whole (an emoji sequence, a letter and
    // its marks); a longer one is cut between whole units.
    static constexpr qsizetype kLongestCharacter = 32;
    // What a flush shows at once of the pieces that grew: half a frame.
    static constexpr double kFlushUs = MarkdownLayoutCost::kFrameUs / 2;

    explicit PlainPieces(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The block's text: `grown` when it is the text given before with more after it, so only the
    // last piece is looked at again.
    void setText(QStringView text, bool grown);

    // The pieces as they are in the text, the last one open.
    QStringList pieces() const { return m_closed + QStringList{m_open}; }
    qsizetype closedCount() const { return m_closed.size(); }
    const QString& openPiece() const { return m_open; }
    // Closed pieces not shown yet.
    qsizetype unshown() const { return m_shown.unshown(); }

    // What laying out `piece` as text costs the window.
    static double micros(QStringView piece);
    // The piece's length in units of prose it costs as much as to lay out.
    static qsizetype weight(QStringView piece);
    // The view reaches model row `row`, a gap, `at` so far into it (0 its top, 1 its bottom):
    // the piece there is shown first.
    void want(int row, qreal at);
    // Shows the pieces wanted, then those from the end backwards, while `*spent` stays within
    // `budget` (the first one whatever it costs when nothing is spent yet). True once all are.
    bool showWanted(double* spent, double budget);
    bool showFromEnd(double* spent, double budget);

private:
    static qsizetype hiddenOfGrown(const QStringList& closing, QStringView open);
    static qsizetype unitWeight(QChar c, qsizetype* run);
    static bool endsBefore(QStringView text, qsizetype from, qsizetype at);
    static qsizetype cutAfter(QStringView text, qsizetype from);
    static qsizetype lineEndAt(QStringView text, qsizetype at);
    static QString shown(QStringView piece, bool cut);
    void addClosed(const QStringList& closing);
    bool showPiece(qsizetype piece, double* spent, double budget);

    QStringList m_closed;
    QString m_open;
    qsizetype m_closedLength = 0;
    // Which closed pieces are shown; the lines and characters before each, for a gap's height;
    // the first of the pieces from the end that are all shown, and those the view asked for.
    ShownRows m_shown;
    QList<qsizetype> m_linesBefore{0};
    QList<qsizetype> m_charactersBefore{0};
    qsizetype m_cursor = 0;
    QList<qsizetype> m_wanted;
};
