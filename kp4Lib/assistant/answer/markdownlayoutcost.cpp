/*
 * Estimates in microseconds how long a piece of Markdown takes to lay out, without parsing it. One
 * pass over the characters tallies what costs time into a `Counts`, and `micros()` weighs those
 * tallies into a single figure. Tallies of several pieces can be added first and weighed
 * afterwards. The list item test reads ahead from a line's start; the other tallies need at most
 * the next character.
 */
#include "assistant/answer/markdownlayoutcost.h"

namespace {

// Each character counts by itself, paired or not: "**a**" gives four marks.
bool beginsInlinePiece(QChar c)
{
    switch (c.unicode()) {
    case '[':
    case '<':
    case '&':
    case '\\':
    case '`':
    case '*':
    case '_':
    case '~':
        return true;
    default:
        return false;
    }
}

// The text's end counts as a space, so a lone "-" that ends the text is already an item.
bool isMarkerSpace(QStringView text, qsizetype at)
{
    return at >= text.size() || text.at(at) == QLatin1Char(' ') || text.at(at) == QLatin1Char('\t')
           || text.at(at) == QLatin1Char('\n') || text.at(at) == QLatin1Char('\r');
}

// The character at `at` ends a line as md4c reads line ends: "\n", "\r\n" (at its "\n") or a
// lone "\r".
bool endsLine(QStringView text, qsizetype at)
{
    const QChar c = text.at(at);
    return c == QLatin1Char('\n')
           || (c == QLatin1Char('\r')
               && (at + 1 == text.size() || text.at(at + 1) != QLatin1Char('\n')));
}

// A list item begins at `from` (a line's start): any indent or quote marks, then "-", "+", "*"
// or up to nine digits with "." or ")", then a space or the line's end.
bool beginsListItem(QStringView text, qsizetype from)
{
    qsizetype at = from;
    while (at < text.size()
           && (text.at(at) == QLatin1Char(' ') || text.at(at) == QLatin1Char('\t')
               || text.at(at) == QLatin1Char('>')))
        ++at;
    if (at >= text.size())
        return false;
    const QChar first = text.at(at);
    if (first == QLatin1Char('-') || first == QLatin1Char('+') || first == QLatin1Char('*'))
        return isMarkerSpace(text, at + 1);
    // Looking at a tenth digit is enough to reject a longer number.
    qsizetype digits = 0;
    while (at + digits < text.size() && digits < 10 && text.at(at + digits).isDigit())
        ++digits;
    if (digits == 0 || digits > 9 || at + digits >= text.size())
        return false;
    const QChar after = text.at(at + digits);
    return (after == QLatin1Char('.') || after == QLatin1Char(')'))
           && isMarkerSpace(text, at + digits + 1);
}

} // namespace

// Add counts before weighing them: items are squared in `micros()`, so two lists of 10 cost 400
// pairs together but 200 when weighed apart.
MarkdownLayoutCost::Counts& MarkdownLayoutCost::Counts::operator+=(const Counts& other)
{
    characters += other.characters;
    marks += other.marks;
    bars += other.bars;
    items += other.items;
    lines += other.lines;
    textLines += other.textLines;
    symbolUnits += other.symbolUnits;
    unbroken += other.unbroken;
    return *this;
}

double MarkdownLayoutCost::Counts::micros() const
{
    // Converted before squaring, so the product is not an integer that could overflow.
    const double listItems = double(items);
    return double(characters) * kPerCharacterUs + double(marks) * kPerInlineMarkUs
           + double(bars) * kPerCellBarUs + double(lines) * kPerLineUs
           + listItems * listItems * kPerListItemPairUs + double(symbolUnits) * kPerSymbolUnitUs
           + double(unbroken) * kPerUnbrokenUs;
}

MarkdownLayoutCost::Counts MarkdownLayoutCost::count(QStringView markdown)
{
    Counts counts;
    counts.characters = markdown.size();
    bool lineStart = true;
    bool lineHasText = false;
    qsizetype word = 0;
    for (qsizetype i = 0; i < markdown.size(); ++i) {
        const QChar c = markdown.at(i);
        // Only the part of a run beyond `kWordLength` counts: a run three characters longer adds
        // 3.
        word = c.isSpace() ? 0 : word + 1;
        counts.unbroken += word > kWordLength ? 1 : 0;
        counts.symbolUnits += isSymbolUnit(c) ? 1 : 0;
        if (lineStart && beginsListItem(markdown, i))
            ++counts.items;
        // In "\r\n" only the "\n" ends the line, so the pair counts once.
        lineStart = endsLine(markdown, i);
        if (lineStart) {
            ++counts.lines;
            counts.textLines += lineHasText ? 1 : 0;
            lineHasText = false;
        } else if (!c.isSpace()) {
            lineHasText = true;
        }
        if (c == QLatin1Char('|'))
            ++counts.bars;
        else if (beginsInlinePiece(c))
            ++counts.marks;
    }
    // A last line without a line end adds to `textLines` but not to `lines`: "a\nb" gives 2 and 1.
    counts.textLines += lineHasText ? 1 : 0;
    return counts;
}
