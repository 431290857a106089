/*
 * Prices Markdown in one pass, counting apart the characters that cost more than plain text.
 */
#include "assistant/markdownlayoutcost.h"

namespace {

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

} // namespace

double MarkdownLayoutCost::micros(QStringView markdown)
{
    qsizetype marks = 0;
    qsizetype bars = 0;
    for (const QChar c : markdown) {
        if (c == QLatin1Char('|'))
            ++bars;
        else if (beginsInlinePiece(c))
            ++marks;
    }
    // Marks and bars are paid for as characters too: "a|*b" costs 4 * 0.75 + 25 + 90 = 118.
    return double(markdown.size()) * kPerCharacterUs + double(marks) * kPerInlineMarkUs
           + double(bars) * kPerCellBarUs;
}
