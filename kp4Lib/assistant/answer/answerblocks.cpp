#include "assistant/answer/answerblocks.h"

#include "assistant/answer/markdownhtml.h"
#include "assistant/answer/markdownlayoutcost.h"
#include "assistant/answer/markdownstructure.h"
#include "assistant/answer/safemarkdown.h"
#include "assistant/answer/tableslices.h"

#include <QJSEngine>

#include <optional>

AnswerBlocks::AnswerBlocks(QObject* parent)
    : ShownRowsModel(parent)
    , m_piecesOpen(newPieces())
    , m_slicesOpen(newSlices())
{}

PlainPieces* AnswerBlocks::newPieces()
{
    auto* pieces = new PlainPieces(this);
    QJSEngine::setObjectOwnership(pieces, QJSEngine::CppOwnership);
    return pieces;
}

TableSlices* AnswerBlocks::newSlices()
{
    auto* slices = new TableSlices(this);
    QJSEngine::setObjectOwnership(slices, QJSEngine::CppOwnership);
    return slices;
}

// The view may still hold the pieces and slices until the reset reaches it.
void AnswerBlocks::clearPieces()
{
    for (PlainPieces* pieces : std::as_const(m_piecesClosed)) {
        if (pieces)
            pieces->deleteLater();
    }
    m_piecesClosed.clear();
    m_piecesHold = false;
    for (TableSlices* slices : std::as_const(m_slicesClosed)) {
        if (slices)
            slices->deleteLater();
    }
    m_slicesClosed.clear();
    m_slicesHold = false;
}

void AnswerBlocks::clearRows()
{
    m_rowFirst.clear();
    m_safeClosed.clear();
    m_countsClosed.clear();
    m_joinableClosed.clear();
    m_openCounted = {};
    m_openCountedTo = 0;
    m_openSearched = 0;
    m_plainClosed.clear();
    m_shown.clear();
    m_linesBefore.clear();
    m_charactersBefore.clear();
    m_unsafeRows.clear();
    m_htmlClosed.clear();
    m_htmlRead.clear();
    m_rowFound.clear();
    m_wanted.clear();
    m_cursor = 0;
    m_partial.clear();
    clearPieces();
}

int AnswerBlocks::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_reading ? 1 : m_shown.count() + 1;
}

QVariant AnswerBlocks::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // While the text read anew is read, it is one row not shown yet.
    if (m_reading)
        return gapData(m_unreadCounts.textLines, m_unreadCounts.characters, role);
    const bool open = index.row() == m_shown.count();
    if (!open && m_shown.at(index.row()).gap) {
        const ShownRows::Entry& gap = m_shown.at(index.row());
        return gapData(m_linesBefore.at(gap.last + 1) - m_linesBefore.at(gap.first),
                       m_charactersBefore.at(gap.last + 1) - m_charactersBefore.at(gap.first),
                       role);
    }
    const int row = open ? int(m_safeClosed.size()) : int(m_shown.at(index.row()).first);
    switch (role) {
    case MarkdownRole:
        return open ? safeOpen() : safeClosed(row);
    case PlainRole:
        return open ? m_openPlain : m_plainClosed.at(row);
    case SourceRole:
        return rowSource(row).toString();
    case HtmlRole:
        return open ? m_htmlOpen : htmlOf(row);
    case ShownHtmlRole:
        return shownHtml(open, open ? m_htmlOpen : htmlOf(row));
    case PiecesRole:
        return QVariant::fromValue<QObject*>(open ? (m_openPlain ? m_piecesOpen : nullptr)
                                                  : m_piecesClosed.at(row));
    case SlicesRole:
        return QVariant::fromValue<QObject*>(open ? (m_openSliced ? m_slicesOpen : nullptr)
                                                  : m_slicesClosed.at(row));
    case ShownRole:
        return true;
    case BlankRole:
        // Neither text nor pieces nor slices, and an empty HTML (`markdownHtml`), known
        // without reading it.
        return open ? !m_openPlain && !m_openSliced && m_htmlOpen.isEmpty()
                    : !m_plainClosed.at(row) && !m_slicesClosed.at(row)
                               && QStringView(m_safeClosed.at(row)).trimmed().isEmpty();
    // The open row counts what streamed in and is not read yet too.
    case LinesRole:
        return open ? int(m_openCounted.textLines + (m_openCountedTo < m_openSize ? 1 : 0)
                          + m_unreadCounts.textLines)
                    : int(m_countsClosed.at(row).textLines);
    case CharactersRole:
        return open ? int(rowSource(row).size() + m_unread.size() - m_unreadAt)
                    : int(m_countsClosed.at(row).characters);
    default:
        return {};
    }
}

// A run of rows not shown yet gives only what its height is estimated from.
QVariant AnswerBlocks::gapData(qsizetype lines, qsizetype characters, int role)
{
    switch (role) {
    case ShownRole:
    case BlankRole:
    case PlainRole:
        return false;
    case LinesRole:
        return int(lines);
    case CharactersRole:
        return int(characters);
    case PiecesRole:
    case SlicesRole:
        return QVariant::fromValue<QObject*>(nullptr);
    case MarkdownRole:
    case SourceRole:
    case HtmlRole:
    case ShownHtmlRole:
        return QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> AnswerBlocks::roleNames() const
{
    return {{MarkdownRole, "markdown"}, {PlainRole, "plain"},          {SourceRole, "source"},
            {HtmlRole, "html"},         {PiecesRole, "pieces"},        {ShownHtmlRole, "shownHtml"},
            {SlicesRole, "slices"},     {ShownRole, "shown"},          {BlankRole, "blank"},
            {LinesRole, "lines"},       {CharactersRole, "characters"}};
}

QString AnswerBlocks::shownHtml(bool open, const QString& html) const
{
    return !open || m_finished ? html : htmlWithCursor(html);
}

// The text of a row: its blocks, from the first to the next row's first (the open row: the
// open block).
QStringView AnswerBlocks::rowSource(qsizetype row) const
{
    if (row >= m_rowFirst.size())
        return m_blocks.block(m_blocks.closedCount());
    const QStringView first = m_blocks.block(m_rowFirst.at(row));
    const qsizetype end =
            row + 1 < m_rowFirst.size() ? m_rowFirst.at(row + 1) : m_blocks.closedCount();
    const QStringView last = m_blocks.block(end - 1);
    const qsizetype from = first.data() - m_blocks.text().constData();
    const qsizetype to = last.data() + last.size() - m_blocks.text().constData();
    return QStringView(m_blocks.text()).sliced(from, to - from);
}

// A text read anew that is still being read reads what streams on as more of it; else a piece
// of what arrived is read now, and the rest a step a frame.
void AnswerBlocks::append(const QString& text)
{
    if (text.isEmpty())
        return;
    const bool wasPending = pending();
    m_unread += text;
    const MarkdownLayoutCost::Counts counts = MarkdownLayoutCost::count(text);
    m_unreadCounts.characters += counts.characters;
    m_unreadCounts.textLines += counts.textLines;
    if (m_reading)
        emit dataChanged(index(0), index(0), {LinesRole, CharactersRole});
    else
        readStreamed();
    if (pending() != wasPending)
        emit pendingChanged();
}

void AnswerBlocks::finish()
{
    const bool wasPending = pending();
    if (m_reading) {
        // The last piece read ends it.
        m_finished = true;
    } else if (m_unreadAt < m_unread.size()) {
        m_finishing = true;
    } else {
        finishBlocks(m_blocks.closedCount());
    }
    if (pending() != wasPending)
        emit pendingChanged();
}

// The answer's end: its last line counts, its open block is laid out as the whole is.
void AnswerBlocks::finishBlocks(qsizetype closedBefore)
{
    m_blocks.finish();
    m_finished = true;
    closeBlocks(closedBefore, true);
}

// The next piece of what streamed in: its blocks closed into rows and the open block made
// anew, as a flush of that piece would.
void AnswerBlocks::readStreamed()
{
    const qsizetype piece = nextPiece();
    const QStringView read = QStringView(m_unread).sliced(m_unreadAt, piece);
    const MarkdownLayoutCost::Counts counts = MarkdownLayoutCost::count(read);
    m_unreadCounts.characters -= counts.characters;
    m_unreadCounts.textLines = qMax<qsizetype>(0, m_unreadCounts.textLines - counts.textLines);
    const qsizetype closedBefore = m_blocks.closedCount();
    m_blocks.append(read);
    m_unreadAt += piece;
    sizeNextPiece(piece, m_blocks.closedCount() - closedBefore, 0);
    // The view lays out at once what a streamed piece closes: no more than half a frame of it (a
    // table's layout costs more than reading its slices).
    const double layoutPerCharacter = counts.micros() / double(qMax<qsizetype>(1, piece));
    m_pieceSize = qBound(kFirstPiece, qMin(m_pieceSize, qsizetype(kStepUs / layoutPerCharacter)),
                         kMaxPiece);
    if (m_unreadAt < m_unread.size()) {
        closeBlocks(closedBefore, false);
        return;
    }
    m_unread.clear();
    m_unreadAt = 0;
    m_unreadCounts = {};
    if (m_finishing) {
        m_finishing = false;
        finishBlocks(closedBefore);
    } else {
        closeBlocks(closedBefore, false);
    }
}

void AnswerBlocks::setText(const QString& text, bool finished)
{
    const bool wasPending = pending();
    beginResetModel();
    m_blocks.clear();
    m_definitions.clear();
    clearRows();
    m_openUnsliced = false;
    m_finished = finished;
    m_finishing = false;
    m_unread = text;
    m_unreadAt = 0;
    m_unreadCounts = MarkdownLayoutCost::count(text);
    m_pieceSize = kFirstPiece;
    m_reading = true;
    if (readPiece())
        endReading();
    endResetModel();
    if (pending() != wasPending)
        emit pendingChanged();
}

// The next piece of the text read anew, never half a surrogate pair: its blocks are cut, their
// definitions gathered and their rows placed, none shown. The next piece is as long as the
// blocks this one held let the scan of it fit half a frame (`kScanPerBlockUs`,
// `kScanPerCharacterUs`). True when all of it is read.
qsizetype AnswerBlocks::nextPiece() const
{
    const QStringView unread = QStringView(m_unread).sliced(m_unreadAt);
    qsizetype piece = qMin(m_pieceSize, unread.size());
    if (piece < unread.size() && unread.at(piece).isLowSurrogate())
        ++piece;
    return piece;
}

// The next piece as long as the blocks this one held, and the tables' slices read of them, let
// the cutting fit half a frame: thousands of small tables are as many tables read into HTML.
void AnswerBlocks::sizeNextPiece(qsizetype piece, qsizetype blocks, double slicesUs)
{
    const double perCharacter =
            kScanPerCharacterUs
            + (kScanPerBlockUs * double(blocks) + slicesUs) / double(qMax<qsizetype>(1, piece));
    m_pieceSize = qBound(kFirstPiece, qsizetype(kStepUs / perCharacter), kMaxPiece);
}

// What reading the slices of the tables among the rows from `fromRow` cost.
double AnswerBlocks::slicesReadUs(qsizetype fromRow) const
{
    double us = 0;
    for (qsizetype row = fromRow; row < m_slicesClosed.size(); ++row) {
        if (const TableSlices* slices = m_slicesClosed.at(row))
            us += kSliceReadUs * slices->rowCount()
                  + kSliceReadPerCharacterUs * double(rowSource(row).size());
    }
    return us;
}

bool AnswerBlocks::readPiece()
{
    const qsizetype piece = nextPiece();
    const qsizetype closedBefore = m_blocks.closedCount();
    m_blocks.append(QStringView(m_unread).sliced(m_unreadAt, piece));
    m_unreadAt += piece;
    const bool all = m_unreadAt == m_unread.size();
    if (all && m_finished)
        m_blocks.finish();
    const qsizetype closedNow = m_blocks.closedCount();
    gatherDefinitions(closedBefore, all && m_finished);
    countClosed(closedBefore);
    const qsizetype rowsBefore = m_rowFirst.size();
    addRows(placeClosed(closedBefore, closedNow), closedBefore, false);
    sizeNextPiece(piece, closedNow - closedBefore, slicesReadUs(rowsBefore));
    return all;
}

// The text read anew is all read: its rows, with the definitions it holds, are gaps the view
// is given the end of. Inside a reset of the model.
void AnswerBlocks::endReading()
{
    m_reading = false;
    m_unread.clear();
    m_unreadAt = 0;
    m_unreadCounts = {};
    if (m_finished)
        serveLateDefinitions(false);
    hideRows();
    const QStringView openText = m_blocks.block(m_blocks.closedCount());
    setOpen(openText, showsPlain(openText, openCounts(), !m_finished));
    // The open block shown as text lays out its last piece in the same step.
    showRows(false, m_openPlain ? PlainPieces::micros(m_piecesOpen->openPiece()) : 0);
}

// Every closed row one gap, with the sums its gaps' heights are estimated from.
void AnswerBlocks::hideRows()
{
    const qsizetype rows = m_safeClosed.size();
    m_shown.hideAll(rows);
    m_partial.clear();
    m_cursor = rows;
    m_linesBefore = {0};
    m_charactersBefore = {0};
    for (const MarkdownLayoutCost::Counts& counts : std::as_const(m_countsClosed)) {
        m_linesBefore.append(m_linesBefore.last() + counts.textLines);
        m_charactersBefore.append(m_charactersBefore.last() + counts.characters);
    }
}

// Shows `row` unless it is shown or would take the step past its budget (one row always fits). A
// row shown as text costs what of its pieces is shown with it: its last piece at least, and
// those before it while they fit; the rest follow in later steps.
bool AnswerBlocks::showRow(qsizetype row, double* spent, bool tell)
{
    if (m_shown.isShown(row))
        return true;
    PlainPieces* pieces = m_piecesClosed.at(row);
    const double cost =
            pieces ? PlainPieces::micros(pieces->openPiece()) : m_countsClosed.at(row).micros();
    if (*spent > 0 && *spent + cost > kStepUs)
        return false;
    *spent += cost;
    const ShownRows::Notify notify = rowsNotify();
    m_shown.show(row, tell ? &notify : nullptr);
    if (pieces) {
        showLater(pieces);
        showPieces(spent, false);
    }
    return true;
}

// Half a frame of rows, with what the step laid out already (`spent`): those wanted, the pieces
// wanted of rows shown as text, the rest of those pieces (of the latest rows first), then the rows
// from the end backwards.
void AnswerBlocks::showRows(bool tell, double spent)
{
    qsizetype served = 0;
    while (served < m_wanted.size() && showRow(m_wanted.at(served), &spent, tell))
        ++served;
    m_wanted.remove(0, served);
    showPieces(&spent, true);
    showPieces(&spent, false);
    while (m_cursor > 0 && showRow(m_cursor - 1, &spent, tell))
        --m_cursor;
}

// The pieces not shown yet of the rows shown as text, those wanted only or all, while the step's
// budget lasts; pieces all shown are done with.
void AnswerBlocks::showPieces(double* spent, bool wanted)
{
    for (qsizetype i = m_partial.size() - 1; i >= 0; --i) {
        PlainPieces* pieces = m_partial.at(i);
        const bool done =
                wanted ? pieces->showWanted(spent, kStepUs) : pieces->showFromEnd(spent, kStepUs);
        if (done)
            m_partial.removeAt(i);
        else if (!wanted)
            break;
    }
}

// Pieces given anew that the view shows (a row shown, the open block) are shown a step at a
// time.
void AnswerBlocks::showLater(PlainPieces* pieces)
{
    if (pieces->unshown() > 0 && !m_partial.contains(pieces))
        m_partial.append(pieces);
}

void AnswerBlocks::step()
{
    if (!m_reading && m_unreadAt < m_unread.size()) {
        readStreamed();
        if (!pending())
            emit pendingChanged();
        return;
    }
    if (m_reading) {
        if (!readPiece())
            return;
        beginResetModel();
        endReading();
        endResetModel();
        if (!pending())
            emit pendingChanged();
        return;
    }
    if (!pending())
        return;
    showRows(true);
    if (!pending()) {
        m_wanted.clear();
        emit pendingChanged();
    }
}

void AnswerBlocks::wantPiece(int modelRow, int pieceRow, qreal at)
{
    if (m_reading || modelRow < 0 || modelRow > m_shown.count())
        return;
    PlainPieces* pieces = nullptr;
    if (modelRow == m_shown.count())
        pieces = m_openPlain ? m_piecesOpen : nullptr;
    else if (!m_shown.at(modelRow).gap)
        pieces = m_piecesClosed.at(m_shown.at(modelRow).first);
    if (pieces)
        pieces->want(pieceRow, at);
}

void AnswerBlocks::want(int modelRow, qreal at)
{
    if (modelRow < 0 || modelRow >= m_shown.count() || !m_shown.at(modelRow).gap)
        return;
    // The row whose estimated lines reach that far into the gap, counted as the view estimates
    // a row's height: its lines, and its characters wrapped at some forty to a line.
    const ShownRows::Entry gap = m_shown.at(modelRow);
    const auto units = [this](qsizetype row) {
        return double(m_linesBefore.at(row)) + double(m_charactersBefore.at(row)) / 40;
    };
    const double target = units(gap.first)
                          + qBound(0.0, double(at), 1.0) * (units(gap.last + 1) - units(gap.first));
    qsizetype row = gap.first;
    for (qsizetype low = gap.first, high = gap.last; low <= high;) {
        const qsizetype middle = (low + high) / 2;
        if (units(middle + 1) < target) {
            low = middle + 1;
        } else {
            row = middle;
            high = middle - 1;
        }
    }
    if (!m_wanted.contains(row))
        m_wanted.append(row);
}

QString AnswerBlocks::safe(const QString& markdown)
{
    return safeMarkdown(markdown);
}

QString AnswerBlocks::closing(QStringView markdown)
{
    return MarkdownStructure::closing(MarkdownBlocks::endOf(markdown));
}

QStringList AnswerBlocks::safeBlocks() const
{
    QStringList blocks;
    for (qsizetype row = 0; row < m_safeClosed.size(); ++row)
        blocks.append(safeClosed(row));
    return blocks + QStringList{safeOpen()};
}

// A row shown as text is not read as Markdown: its Markdown is its text escaped, made when asked
// for.
QString AnswerBlocks::safeClosed(qsizetype row) const
{
    return m_plainClosed.at(row) ? escapedMarkdown(rowSource(row)) : m_safeClosed.at(row);
}

// The open block's counts up to the start of its last line, kept as it grows: only what arrived
// since is looked at.
void AnswerBlocks::countOpen()
{
    const QStringView open = m_blocks.block(m_blocks.closedCount());
    qsizetype lastStart = m_openCountedTo;
    for (qsizetype i = qMax(m_openSearched, m_openCountedTo); i < open.size(); ++i) {
        if (open.at(i) == QLatin1Char('\n'))
            lastStart = i + 1;
    }
    m_openSearched = open.size();
    if (lastStart > m_openCountedTo) {
        m_openCounted += MarkdownLayoutCost::count(
                open.sliced(m_openCountedTo, lastStart - m_openCountedTo));
        m_openCountedTo = lastStart;
    }
}

// The counts of `text` from `from`, a line start, whose first line has no line break before
// `searched`. A first line longer than a block laid out as Markdown is counted by its length alone
// (its block shows as text whatever it holds), so a long line is not read again as it grows.
MarkdownLayoutCost::Counts AnswerBlocks::countFrom(QStringView text, qsizetype from,
                                                   qsizetype searched)
{
    if (text.size() - from <= kMarkdownLength)
        return MarkdownLayoutCost::count(text.sliced(from));
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), qMax(from, searched));
    const qsizetype firstEnd = lineEnd < 0 ? text.size() : lineEnd + 1;
    if (firstEnd - from <= kMarkdownLength)
        return MarkdownLayoutCost::count(text.sliced(from));
    MarkdownLayoutCost::Counts counts;
    counts.characters = firstEnd - from;
    counts.lines = lineEnd < 0 ? 0 : 1;
    counts.textLines = 1;
    counts += MarkdownLayoutCost::count(text.sliced(firstEnd));
    return counts;
}

MarkdownLayoutCost::Counts AnswerBlocks::openCounts() const
{
    MarkdownLayoutCost::Counts counts = m_openCounted;
    counts += countFrom(m_blocks.block(m_blocks.closedCount()), m_openCountedTo, m_openSearched);
    return counts;
}

// The counts of the blocks closed from `closedBefore`: the first, the open block it was, from its
// counts kept as it grew; then the new open block's.
void AnswerBlocks::countClosed(qsizetype closedBefore)
{
    m_flushFirst = closedBefore;
    m_flushCounts.clear();
    for (qsizetype i = closedBefore; i < m_blocks.closedCount(); ++i) {
        const QStringView block = m_blocks.block(i);
        if (i == closedBefore && m_openCountedTo <= block.size()) {
            MarkdownLayoutCost::Counts counts = m_openCounted;
            counts += countFrom(block, m_openCountedTo, m_openSearched);
            m_flushCounts.append(counts);
        } else {
            m_flushCounts.append(MarkdownLayoutCost::count(block));
        }
    }
    if (m_blocks.closedCount() > closedBefore) {
        m_openCounted = {};
        m_openCountedTo = 0;
        m_openSearched = 0;
    }
    countOpen();
}

const QString& AnswerBlocks::safeOpen() const
{
    if (!m_safeOpenMade) {
        const QStringView open = m_blocks.block(m_blocks.closedCount());
        m_safeOpen = m_openPlain ? escapedMarkdown(open) : safeMarkdown(open.toString());
        m_safeOpenMade = true;
    }
    return m_safeOpen;
}

// A block too costly to lay out once, or longer than `kMarkdownLength`, shows as its text; so
// does an open block too costly to lay out again on each flush, until it closes. An open table
// streams in slices whatever its length, as a flush lays out only its last slice, unless a row
// alone is too costly for a slice (see `sliceOpen`);
// once it closes or the answer ends it is judged by its cost as any block, never by its length
// (a table is read a slice at a time).
bool AnswerBlocks::showsPlain(QStringView text, const MarkdownLayoutCost::Counts& counts, bool open)
{
    const bool table = TableSlices::headLength(text) > 0;
    if (open && table)
        return false;
    if (counts.micros() > 6 * MarkdownLayoutCost::kFrameUs)
        return true;
    return !table
           && (text.size() > kMarkdownLength
               || (open && counts.micros() > MarkdownLayoutCost::kFrameUs / 2));
}

// The definitions of the blocks closed from `closedBefore`, and of the last one too once the
// text is complete.
void AnswerBlocks::gatherDefinitions(qsizetype closedBefore, bool complete)
{
    for (qsizetype i = closedBefore; i < m_blocks.closedCount() + (complete ? 1 : 0); ++i) {
        // md4c reads no block longer than a block laid out as Markdown.
        if (m_blocks.block(i).size() <= kMarkdownLength)
            m_definitions.scan(m_blocks.block(i));
    }
}

// The blocks closed from `closedBefore` as `joins` places them, joined into the last row or rows
// of their own, the first one the open block it was when `reuseOpen`.
void AnswerBlocks::addRows(const QList<bool>& joins, qsizetype closedBefore, bool reuseOpen)
{
    for (qsizetype i = closedBefore; i < closedBefore + joins.size(); ++i) {
        if (joins.at(i - closedBefore))
            joinLastRow(i);
        else
            appendRow(i, reuseOpen && i == closedBefore);
    }
    readRows();
}

// What a row is read as: its safe Markdown with the definitions it names after it, made safe
// again together (a reference may name an image only with its definition), unless it is the
// open block ending inside code or the like, which would take them in.
QString AnswerBlocks::readable(const QString& safe, bool last, int* found) const
{
    int named = 0;
    const QString definitions =
            m_definitions.count() == 0
                    ? QString()
                    : m_definitions.definitionsOf(ReferenceDefinitions::labelsIn(safe), &named);
    if (found)
        *found = named;
    if (named == 0 || (last && m_blocks.endsInside()))
        return safe;
    return safeMarkdown(safe + QLatin1String("\n\n") + definitions);
}

TableSlices::SafeReader AnswerBlocks::sliceReader() const
{
    return [this](const QString& markdown) {
        return readable(safeMarkdown(markdown), false);
    };
}

// Whether each block closed from `closedBefore` joins the row before it: both are laid out as
// Markdown in one text, and together they fit a flush, as the last row is read again when a
// block joins it and a step shows half a frame of rows. The rows depend only on the blocks.
QList<bool> AnswerBlocks::placeClosed(qsizetype closedBefore, qsizetype closedNow) const
{
    QList<bool> joins;
    // What the last row, while blocks may join it, is counted from.
    std::optional<MarkdownLayoutCost::Counts> row;
    if (!m_rowFirst.isEmpty() && m_joinableClosed.last())
        row = m_countsClosed.last();
    for (qsizetype i = closedBefore; i < closedNow; ++i) {
        const MarkdownLayoutCost::Counts& counts = m_flushCounts.at(i - m_flushFirst);
        const bool fits = joinable(m_blocks.block(i), counts);
        bool join = false;
        if (fits && row) {
            MarkdownLayoutCost::Counts joined = *row;
            joined += counts;
            join = joined.micros() <= MarkdownLayoutCost::kFrameUs / 2;
            if (join)
                row = joined;
        }
        joins.append(join);
        if (!join)
            row = fits ? std::optional(counts) : std::nullopt;
    }
    return joins;
}

// A closed block as a row of its own: made safe, and read as Markdown unless it shows as its
// text. The open block read before as it now closes (`reuseOpen`) needs no second reading.
void AnswerBlocks::appendRow(qsizetype i, bool reuseOpen)
{
    const QStringView text = m_blocks.block(i);
    const MarkdownLayoutCost::Counts& counts = m_flushCounts.at(i - m_flushFirst);
    const bool plain = showsPlain(text, counts, false);
    appendPieces(text, plain, reuseOpen && m_piecesHold);
    appendSlices(i, plain, reuseOpen && m_slicesHold);
    const bool sliced = m_slicesClosed.last() != nullptr;
    reuseOpen = reuseOpen && !m_openPlain && !m_openSliced && m_openSize == text.size()
                && m_openDefinitions == m_definitions.count();
    m_rowFirst.append(i);
    // A block shown as text is not read as Markdown (`safeClosed`).
    m_safeClosed.append(reuseOpen ? m_safeOpen : plain ? QString() : safeMarkdown(text.toString()));
    m_countsClosed.append(counts);
    m_joinableClosed.append(!plain && !sliced && TableSlices::headLength(text) == 0);
    m_htmlClosed.append(reuseOpen ? m_htmlOpen : QString());
    m_htmlRead.append(reuseOpen || plain || sliced);
    m_plainClosed.append(plain);
    m_shown.append();
    int found = reuseOpen ? m_openFound : 0;
    if (sliced)
        readable(m_safeClosed.last(), false, &found);
    m_rowFound.append(found);
}

// A closed block added to the last row, which is read again once the flush's blocks are in.
void AnswerBlocks::joinLastRow(qsizetype i)
{
    const QStringView block = m_blocks.block(i);
    m_safeClosed.last() += safeMarkdown(block.toString());
    m_countsClosed.last() += m_flushCounts.at(i - m_flushFirst);
    const qsizetype row = m_safeClosed.size() - 1;
    m_htmlRead[row] = false;
    // The open block it was is read no more: its pieces and slices begin anew.
    m_piecesHold = false;
    m_slicesHold = false;
    if (m_unsafeRows.isEmpty() || m_unsafeRows.last() != row)
        m_unsafeRows.append(row);
}

// A row joined of blocks each made safe alone is made safe again as a whole, so no block in it
// makes another an image or raw HTML (a definition serving a reference beside it); a row that
// is safe already comes back unchanged. Its HTML is read when it is asked for.
void AnswerBlocks::readRows()
{
    for (const qsizetype row : std::as_const(m_unsafeRows))
        m_safeClosed[row] = safeMarkdown(m_safeClosed.at(row));
    m_unsafeRows.clear();
}

// A row's HTML, with the definitions it names as they stand when it is first asked for.
const QString& AnswerBlocks::htmlOf(qsizetype row) const
{
    if (!m_htmlRead.at(row)) {
        m_htmlClosed[row] =
                markdownHtml(readable(m_safeClosed.at(row), false, &m_rowFound[row]), row > 0);
        m_htmlRead[row] = true;
    }
    return m_htmlClosed.at(row);
}

// The pieces of a closed block shown as text: those of the open block it was (`grown`), which
// lays out again only the piece that grew, or new ones.
void AnswerBlocks::appendPieces(QStringView text, bool plain, bool grown)
{
    if (grown && plain) {
        m_piecesOpen->setText(text, true);
        m_piecesClosed.append(m_piecesOpen);
        showLater(m_piecesOpen);
        m_piecesOpen = newPieces();
    } else if (plain) {
        m_piecesClosed.append(newPieces());
        m_piecesClosed.last()->setText(text, false);
        showLater(m_piecesClosed.last());
    } else {
        m_piecesClosed.append(nullptr);
    }
    m_piecesHold = false;
}

// The slices of a closed block that is a table laid out as Markdown: those of the open block it
// was (`grown`), which reads again only its last slice, or new ones; null for any other block.
void AnswerBlocks::appendSlices(qsizetype block, bool plain, bool grown)
{
    const QStringView text = m_blocks.block(block);
    TableSlices* slices = nullptr;
    if (!plain && TableSlices::headLength(text) > 0) {
        slices = grown ? m_slicesOpen : newSlices();
        if (grown)
            m_slicesOpen = newSlices();
        if (!slices->setText(text, grown, false, sliceReader())) {
            slices->deleteLater();
            slices = nullptr;
        }
    }
    m_slicesClosed.append(slices);
    m_slicesHold = false;
}

// The open block as a table in slices, when it is one: a flush lays out its last slice only,
// which holds half a frame of rows at most. An open block that could not be read in slices once
// never can: its head and rows only grow. A table with a row too costly for a slice shows as
// text while it streams (`setOpen`), and is read in slices again once the answer ends.
bool AnswerBlocks::sliceOpen(QStringView openText)
{
    if (m_openUnsliced || TableSlices::headLength(openText) == 0)
        return false;
    m_slicesHold = m_slicesOpen->setText(openText, m_slicesHold, !m_finished, sliceReader());
    m_openUnsliced = !m_slicesHold && !m_slicesOpen->rowBeyondASlice();
    return m_slicesHold;
}

// A plain open block is not read as Markdown at all until it closes. An open table whose rows
// do not read as one table shows as text too, when it is too costly to lay out on each flush.
void AnswerBlocks::setOpen(QStringView openText, bool plain)
{
    m_openSliced = !plain && sliceOpen(openText);
    m_openPlain =
            plain || (!m_openSliced && !m_finished && !MarkdownLayoutCost::fitsAFlush(openText));
    if (m_openPlain) {
        m_piecesOpen->setText(openText, m_piecesHold);
        m_piecesHold = true;
        showLater(m_piecesOpen);
    } else {
        m_partial.removeOne(m_piecesOpen);
    }
    m_openSize = openText.size();
    m_safeOpenMade = false;
    m_openDefinitions = m_definitions.count();
    m_openFound = 0;
    m_htmlOpen = m_openPlain || m_openSliced
                         ? QString()
                         : markdownHtml(readable(safeOpen(), true, &m_openFound),
                                        !m_safeClosed.isEmpty());
}

// The blocks closed since `closedBefore` are made safe once, joined into the last row or rows
// of their own; the open block is made safe anew.
void AnswerBlocks::closeBlocks(qsizetype closedBefore, bool finished)
{
    const qsizetype closedNow = m_blocks.closedCount();
    gatherDefinitions(closedBefore, finished);
    countClosed(closedBefore);
    const QStringView openText = m_blocks.block(closedNow);
    if (closedNow == closedBefore) {
        // The open block only grows: the same length is the same text. Shown as text, it stays
        // so until it closes or the answer ends, as its cost only grows with it: its cost is not
        // counted again on each flush.
        const bool plain =
                (m_openPlain && !finished) || showsPlain(openText, openCounts(), !finished);
        // A table's last line counts once the answer ends, which may begin a slice.
        if (openText.size() != m_openSize || plain != m_openPlain
            || m_openDefinitions != m_definitions.count() || (finished && m_openSliced)) {
            setOpen(openText, plain);
            emit dataChanged(index(m_shown.count()), index(m_shown.count()));
        } else if (finished) {
            emit dataChanged(index(m_shown.count()), index(m_shown.count()), {ShownHtmlRole});
        }
    } else {
        const QList<bool> joins = placeClosed(closedBefore, closedNow);
        const int rowsBefore = m_shown.count();
        const int added = int(joins.count(false));
        if (added > 0)
            beginInsertRows(QModelIndex(), rowsBefore + 1, rowsBefore + added);
        addRows(joins, closedBefore, true);
        const bool joinedBefore = joins.first();
        m_openUnsliced = false;
        setOpen(openText, showsPlain(openText, openCounts(), !finished));
        if (added > 0)
            endInsertRows();
        // The last row the blocks joined, and the row that was open.
        if (joinedBefore)
            emit dataChanged(index(rowsBefore - 1), index(rowsBefore - 1));
        emit dataChanged(index(rowsBefore), index(rowsBefore));
    }
    if (finished)
        serveLateDefinitions(true);
}

// Once the answer ends, a closed row that names a definition that came after it is read again
// with them: once per row at most, so the answer's end costs what it holds.
void AnswerBlocks::serveLateDefinitions(bool tell)
{
    if (m_definitions.count() == 0)
        return;
    for (qsizetype row = 0; row < m_safeClosed.size(); ++row) {
        if (m_plainClosed.at(row))
            continue;
        // A row not read yet reads them all when it is.
        if (!m_slicesClosed.at(row) && !m_htmlRead.at(row))
            continue;
        int found = 0;
        m_definitions.definitionsOf(ReferenceDefinitions::labelsIn(m_safeClosed.at(row)), &found);
        if (found == m_rowFound.at(row))
            continue;
        if (m_slicesClosed.at(row)) {
            m_slicesClosed.at(row)->setText(rowSource(row), false, false, sliceReader());
            m_rowFound[row] = found;
        } else {
            m_htmlRead[row] = false;
        }
        if (tell && m_shown.isShown(row)) {
            const int at = m_shown.modelRowOf(row);
            emit dataChanged(index(at), index(at));
        }
    }
}
