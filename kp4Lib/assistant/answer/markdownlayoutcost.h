#pragma once

#include <QStringView>

// What laying out a block costs the window, in microseconds: reading its safe Markdown into
// HTML (`markdownHtml`) and the text element laying that out as wide as the transcript's blocks
// are. The coefficients are taken from Qt's own reader and layout (release libraries, 320 and
// 600 px wide; `bench_markdown` prints the estimate against the measured layout for each shape):
// each character (Cyrillic prose is shaped at about 3 µs a character), each character that
// begins an inline piece (a link, an escape, an entity, an emphasis, a code span, a comment
// opener, a character reference), each table cell bar (a table row of three cells takes Qt
// about 0.8 ms) and each line break; a list costs Qt time with the square of its items (reading
// it and laying it out), counted as the square of the list items in the block. Two kinds of
// text Qt lays out far slower than prose are counted apart: emoji and symbols, which it shapes
// from a colour font's bitmaps (a 4 KB line of emoji took 0.98 s, 4 KB of prose with them
// 0.21 s), and
// a word too long for a line, which it breaks anywhere only after trying every word boundary
// (16 KB took 0.2 to 0.47 s; 512 characters of comment openers lay out within the
// estimate of their marks): each of their characters past the 512th. An over-estimate, so a
// block said to fit fits.
class MarkdownLayoutCost
{
public:
    static constexpr double kPerCharacterUs = 4.0;
    static constexpr double kPerInlineMarkUs = 35.0;
    static constexpr double kPerCellBarUs = 180.0;
    // Each line break: a line of code is a paragraph of its own in Qt's document (300 KB of
    // code took 1.4 s to lay out, 200 µs for each of its 6 800 lines).
    static constexpr double kPerLineUs = 150.0;
    // 2 000 items took 0.8 s to read and lay out, 1 000 items 0.22 s.
    static constexpr double kPerListItemPairUs = 0.3;
    // Each UTF-16 unit of an emoji or symbol (a surrogate, U+2190 to U+2BFF, a variation
    // selector), above the character's own cost: Qt reads each glyph of a colour emoji font from
    // its PNG bitmap at every shaping and again for the item's glyph nodes, and a rich text is
    // shaped more than once (a 4 KB line of emoji laid out in 0.98 s, 240 µs a unit; 4 KB of
    // prose with emoji 0.21 s; 300 µs leaves room for a loaded machine).
    static constexpr double kPerSymbolUnitUs = 300.0;
    // Each character of a run without spaces past its 512th, above the character's own cost.
    static constexpr double kPerUnbrokenUs = 8.0;
    static constexpr qsizetype kWordLength = 512;
    // One frame at 60 Hz.
    static constexpr double kFrameUs = 16667.0;

    // What the cost is counted from. Texts that begin at line starts add up: the counts of a
    // row of joined blocks are the sum of theirs.
    struct Counts
    {
        qsizetype characters = 0;
        qsizetype marks = 0;
        qsizetype bars = 0;
        qsizetype items = 0;
        qsizetype lines = 0;
        qsizetype symbolUnits = 0;
        qsizetype unbroken = 0;
        // Lines that hold more than spaces, for a height estimated before the layout.
        qsizetype textLines = 0;

        Counts& operator+=(const Counts& other);
        double micros() const;
    };
    static Counts count(QStringView markdown);
    // The UTF-16 unit is part of an emoji or a symbol Qt shapes from a fallback font.
    static bool isSymbolUnit(QChar c)
    {
        const char16_t u = c.unicode();
        return c.isSurrogate() || (u >= 0x2190 && u <= 0x2BFF) || u == 0xFE0F;
    }
    static double micros(QStringView markdown) { return count(markdown).micros(); }
    // The block can be laid out again on each flush within half a frame, so the flush and the
    // frame it changes fit about two frames together.
    static bool fitsAFlush(QStringView markdown) { return micros(markdown) <= kFrameUs / 2; }
    // The block can be laid out once (as it closes, as a history shows it) holding the window
    // for at most six frames (100 ms); one beyond it shows as its text.
    static bool fitsOnce(QStringView markdown) { return micros(markdown) <= 6 * kFrameUs; }
};
