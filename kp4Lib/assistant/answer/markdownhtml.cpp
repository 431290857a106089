#include "assistant/answer/markdownhtml.h"

#include "assistant/answer/markdownreads.h"
#include "assistant/answer/markdownstructure.h"
#include "platform/urlopener.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace {

// What a format may hold that loads something: an image's address and its other properties,
// a background image.
bool loadsSomething(int property)
{
    return property == QTextFormat::BackgroundImageUrl
           || (property >= QTextFormat::ImageName && property < QTextFormat::FullWidthSelection);
}

// A character that stands for an object drawn in its place (an image, or one a handler draws).
bool isObjectCharacter(const QTextFormat& format)
{
    const int type = format.objectType();
    return format.isCharFormat()
           && (type == QTextFormat::ImageObject || type >= QTextFormat::UserObject);
}

bool hasTexture(const QTextFormat& format)
{
    return format.hasProperty(QTextFormat::BackgroundBrush)
           && format.brushProperty(QTextFormat::BackgroundBrush).style() == Qt::TexturePattern;
}

bool hasForeignLink(const QTextFormat& format)
{
    return (format.boolProperty(QTextFormat::IsAnchor)
            || format.hasProperty(QTextFormat::AnchorHref))
           && !isShownLink(format.stringProperty(QTextFormat::AnchorHref));
}

bool needsMending(const QTextFormat& format)
{
    if (isObjectCharacter(format) || hasTexture(format) || hasForeignLink(format))
        return true;
    const QMap<int, QVariant> properties = format.properties();
    return std::any_of(properties.keyBegin(), properties.keyEnd(), loadsSomething);
}

// The format without what loads something, and a foreign link as plain text: no address, no
// link colour, no underline.
template<typename Format>
Format mended(const Format& format)
{
    Format safe;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (!loadsSomething(it.key()))
            safe.setProperty(it.key(), it.value());
    }
    if (isObjectCharacter(format))
        safe.clearProperty(QTextFormat::ObjectType);
    if (hasTexture(safe))
        safe.clearProperty(QTextFormat::BackgroundBrush);
    if (hasForeignLink(safe)) {
        for (const int property :
             {int(QTextFormat::IsAnchor), int(QTextFormat::AnchorHref),
              int(QTextFormat::ForegroundBrush), int(QTextFormat::TextUnderlineStyle)})
            safe.clearProperty(property);
    }
    return safe;
}

// An object character (an image) becomes its alt text; other fragments keep their text.
void mendFragments(QTextDocument& document, const QTextBlock& block)
{
    struct Mend
    {
        int position;
        int length;
        QTextCharFormat format;
        QString text;
    };
    QList<Mend> mends;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!needsMending(format))
            continue;
        const bool object = isObjectCharacter(format);
        // Within the paragraph: a break in the alt text would begin a block of its own.
        QString alt = format.stringProperty(QTextFormat::ImageAltText);
        for (const QChar brk : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::ParagraphSeparator)})
            alt.replace(brk, QLatin1Char(' '));
        mends.append({fragment.position(), fragment.length(), mended(format),
                      object ? alt.repeated(fragment.length()) : fragment.text()});
    }
    QTextCursor cursor(&document);
    // From the end, so the positions before stay where they were.
    for (auto mend = mends.crbegin(); mend != mends.crend(); ++mend) {
        cursor.setPosition(mend->position);
        cursor.setPosition(mend->position + mend->length, QTextCursor::KeepAnchor);
        cursor.insertText(mend->text, mend->format);
    }
}

void mendBlock(QTextDocument& document, const QTextBlock& block)
{
    QTextCursor cursor(block);
    if (needsMending(block.blockFormat()))
        cursor.setBlockFormat(mended(block.blockFormat()));
    if (needsMending(block.charFormat()))
        cursor.setBlockCharFormat(mended(block.charFormat()));
    mendFragments(document, block);
}

// Frames, tables and their cells may carry a background image of their own.
void mendFrames(QTextFrame& frame)
{
    if (needsMending(frame.frameFormat()))
        frame.setFrameFormat(mended(frame.frameFormat()));
    if (auto* table = qobject_cast<QTextTable*>(&frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                if (needsMending(cell.format()))
                    cell.setFormat(mended(cell.format()));
            }
        }
    }
    for (QTextFrame* child : frame.childFrames())
        mendFrames(*child);
}

// Inside one edit the reader's cursor never asks the layout where it stands: outside it, each
// piece it inserts lays its paragraph out again, so a paragraph of many pieces (comment or
// emphasis openers, character references, code spans) took time with the square of them.
void readMarkdown(QTextDocument& document, const QString& safeMarkdown)
{
    document.setUndoRedoEnabled(false);
    QTextCursor edit(&document);
    edit.beginEditBlock();
    MarkdownReads::read(document, safeMarkdown);
    removeImagesAndForeignLinks(document);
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

bool isShownLink(const QString& href)
{
    return UrlOpener::isAnswerLink(QUrl(href));
}

void removeImagesAndForeignLinks(QTextDocument& document)
{
    const QList<QTextFormat> formats = document.allFormats();
    if (std::none_of(formats.cbegin(), formats.cend(), needsMending))
        return;
    QTextCursor edit(&document);
    edit.beginEditBlock();
    mendFrames(*document.rootFrame());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        mendBlock(document, block);
    edit.endEditBlock();
}

QString markdownHtml(const QString& safeMarkdown, bool afterBlocks)
{
    if (safeMarkdown.trimmed().isEmpty())
        return {};
    QTextDocument document;
    if (!afterBlocks || !MarkdownStructure::beginsWithEmptyHeading(safeMarkdown)) {
        readMarkdown(document, safeMarkdown);
        return fragmentHtml(document);
    }
    // Read after a paragraph of its own, which is taken out again: the heading keeps its block.
    readMarkdown(document, QStringLiteral("x\n\n") + safeMarkdown);
    QTextCursor cursor(&document);
    cursor.setPosition(document.begin().next().position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (!document.isEmpty())
        return fragmentHtml(document);
    // A fragment of a document without text keeps no block format: the document's own HTML,
    // without the default font its body names, so the text element's font stays the default.
    static const QRegularExpression kBody(QStringLiteral("<body[^>]*>"));
    return document.toHtml().replace(kBody, QStringLiteral("<body>"));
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
