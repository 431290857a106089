#pragma once

#include <QStringView>

// What laying out a block costs the window, in microseconds: reading its safe Markdown into
// HTML (`markdownHtml`) and the text element laying that out 600 px wide. The coefficients
// were measured from Qt's own reader and layout (release libraries, a machine under load):
// each character, each character that begins an inline piece (a link, an escape, an entity,
// an emphasis, a code span) and each table cell bar. An over-estimate, so a block said to fit
// fits.
class MarkdownLayoutCost
{
public:
    static constexpr double kPerCharacterUs = 0.75;
    static constexpr double kPerInlineMarkUs = 25.0;
    static constexpr double kPerCellBarUs = 90.0;
    // One frame at 60 Hz.
    static constexpr double kFrameUs = 16667.0;

    static double micros(QStringView markdown);
    // The block can be laid out again on each flush without the window missing more than about
    // two frames.
    static bool fitsAFlush(QStringView markdown) { return micros(markdown) <= 2 * kFrameUs; }
};
