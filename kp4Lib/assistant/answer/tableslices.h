#pragma once

#include "assistant/answer/markdownlayoutcost.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <functional>

// A block that is one pipe table, as slices of its rows for a view that lays out each slice in a
// text element of its own and stacks them: Qt lays a table out in one piece, so a long table
// closing, or growing on every flush, held the window for all its rows at once. A slice holds
// rows while its layout fits half a frame (`MarkdownLayoutCost`); a row that would not fit begins
// the next slice. Each slice is read as the table's header and delimiter lines with its rows
// (the header row shown by the first slice only), and once there are two slices every slice
// takes the column widths of the first, so the columns line up. The cuts depend only on the
// text: a closed slice never changes, and as the table grows only the last slice is read and laid
// out again, so a flush lays out half a frame of it at most (a row still arriving shows while its
// slice fits with it). Its "html" never holds the typing cursor (the view draws it after the
// table), so a slice that ends as it showed is not laid out again.
class TableSlices : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Roles {
        // The slice's HTML as shown.
        HtmlRole = Qt::UserRole + 1
    };
    Q_ENUM(Roles)

    // What a slice's layout fits: half a frame.
    static constexpr double kSliceUs = MarkdownLayoutCost::kFrameUs / 2;

    // Makes a slice's Markdown safe to read (`safeMarkdown`, the answer's definitions).
    using SafeReader = std::function<QString(const QString& markdown)>;

    explicit TableSlices(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The length of the header and delimiter lines when `block` is a pipe table and nothing else
    // (every later line begins with "|", blank lines only at its end), else 0.
    static qsizetype headLength(QStringView block);

    // The block's text: `grown` when it is the text given before with more after it, so only the
    // last slice is looked at again; `streaming` while the block is open and the answer streams
    // (its last line may still grow). False, and no slices, when Qt does not read the block as
    // one table, or while it streams when a row alone does not fit a slice (`rowBeyondASlice`).
    bool setText(QStringView block, bool grown, bool streaming, const SafeReader& safe);
    // The last `setText` failed as the streaming table has a row that alone does not fit a slice:
    // it shows as text until it closes or the answer ends.
    bool rowBeyondASlice() const { return m_rowBeyondASlice; }

    // The Markdown of the last slice as it shows: a row still arriving when the slice fits with it.
    QString openMarkdown() const;
    // The slices' HTML without the cursor, in order.
    QStringList htmls() const { return m_closed + QStringList{m_openHtml}; }

private:
    void reset();
    bool scanRows(QStringView block, bool complete, QStringList& closing);
    bool fitsTheOpenSlice(QStringView row) const;
    bool fitsAStreamedSlice(QStringView row, bool complete);
    bool closeSlice(QStringView block, qsizetype at, QStringList& closing);
    bool readOpen(QStringView block, qsizetype closedCount);
    bool readOpen(QStringView block) { return readOpen(block, m_closed.size()); }
    QString sliceHtml(const QString& markdown, bool first) const;

    SafeReader m_safe;
    QString m_head;
    double m_headCost = 0;
    QList<int> m_widths;
    QStringList m_closed;
    QString m_openHtml;
    // The open slice's rows begin at `m_openStart` of the block; complete lines up to
    // `m_scanned` are counted in `m_openCost`.
    qsizetype m_openStart = 0;
    qsizetype m_scanned = 0;
    qsizetype m_rows = 0;
    double m_openCost = 0;
    QString m_openRows;
    // A blank line ends the table: only blank lines may follow it.
    bool m_blankSeen = false;
    bool m_rowBeyondASlice = false;
    bool m_valid = false;
};
