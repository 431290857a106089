#include "assistant/answer/markdownhtml.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace {

// Inside one edit the reader's cursor never asks the layout where it stands: outside it, each
// piece it inserts lays its paragraph out again, so a paragraph of many pieces (comment or
// emphasis openers, character references, code spans) took time with the square of them.
void readMarkdown(QTextDocument& document, const QString& safeMarkdown)
{
    document.setUndoRedoEnabled(false);
    QTextCursor edit(&document);
    edit.beginEditBlock();
    document.setMarkdown(safeMarkdown, QTextDocument::MarkdownDialectGitHub);
    edit.endEditBlock();
}

// Read from its start marker on, the HTML would lose its first block's format (a heading's
// level); the end marker, inside the last paragraph, is where the view puts its cursor.
QString fragmentHtml(const QTextDocument& document)
{
    return QTextDocumentFragment(&document).toHtml().remove(QLatin1String("<!--StartFragment-->"));
}

// The document's only content is one table: no text outside it.
QTextTable* onlyTable(const QTextDocument& document)
{
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    auto* table = frames.size() == 1 ? qobject_cast<QTextTable*>(frames.first()) : nullptr;
    if (!table)
        return nullptr;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!QTextCursor(block).currentTable() && !block.text().trimmed().isEmpty())
            return nullptr;
    }
    return table;
}

} // namespace

QString markdownHtml(const QString& safeMarkdown)
{
    if (safeMarkdown.trimmed().isEmpty())
        return {};
    QTextDocument document;
    readMarkdown(document, safeMarkdown);
    return fragmentHtml(document);
}

QString markdownTableHtml(const QString& safeMarkdown, const QList<int>& columnPercents,
                          bool withHeader)
{
    QTextDocument document;
    readMarkdown(document, safeMarkdown);
    QTextTable* table = onlyTable(document);
    if (!table || table->rows() < (withHeader ? 1 : 2))
        return {};
    if (!columnPercents.isEmpty()) {
        QTextTableFormat format = table->format();
        QList<QTextLength> widths;
        for (int column = 0; column < table->columns(); ++column)
            widths.append(QTextLength(QTextLength::PercentageLength,
                                      columnPercents.value(column, 100 / table->columns())));
        format.setColumnWidthConstraints(widths);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(format);
    }
    if (!withHeader)
        table->removeRows(0, 1);
    return fragmentHtml(document);
}

QList<int> markdownTableWidths(const QString& safeMarkdown)
{
    QTextDocument document;
    readMarkdown(document, safeMarkdown);
    QTextTable* table = onlyTable(document);
    if (!table)
        return {};
    QList<qsizetype> longest(table->columns(), 1);
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            const qsizetype length = cell.lastPosition() - cell.firstPosition();
            longest[column] = qMax(longest.at(column), length);
        }
    }
    // In proportion to each column's longest cell, none under half an equal share.
    const int columns = table->columns();
    const double floor = 50.0 / columns;
    double total = 0;
    for (const qsizetype length : std::as_const(longest))
        total += double(length);
    QList<double> shares;
    double sum = 0;
    for (const qsizetype length : std::as_const(longest)) {
        shares.append(qMax(floor, 100.0 * double(length) / total));
        sum += shares.last();
    }
    QList<int> percents;
    int given = 0;
    for (int column = 0; column < columns; ++column) {
        const int percent =
                column == columns - 1 ? 100 - given : int(shares.at(column) * 100.0 / sum);
        percents.append(percent);
        given += percent;
    }
    return percents;
}

QString htmlWithCursor(const QString& html)
{
    static const QString kCursor = QStringLiteral(" \u258D");
    static const QString kEnd = QStringLiteral("<!--EndFragment-->");
    if (html.isEmpty())
        return kCursor;
    QString shown = html;
    if (shown.contains(kEnd))
        return shown.replace(kEnd, kCursor + kEnd);
    // A document that ends in a table has no end marker: the cursor follows the table.
    static const QString kBodyEnd = QStringLiteral("</body>");
    return shown.replace(kBodyEnd,
                         QLatin1String("<p>") + kCursor + QLatin1String("</p>") + kBodyEnd);
}
