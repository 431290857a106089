#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

// What md4c, the parser Qt's Markdown reader uses (same GitHub dialect), reads as the blocks of
// a text: the one reading that decides where an answer may be cut, what is still open at its
// end and which of its lines show nothing. Every question is answered by md4c parsing UTF-8
// text, never by a reading of Markdown written by hand.
class MarkdownStructure
{
public:
    // The blocks md4c reads in `utf8[0, end)` are those it reads in `utf8[0, at)` followed by
    // those of `utf8[at, end)`, with the same kinds, levels, lists, fences and the same code and
    // raw HTML text: `utf8[0, at)` is complete and closed where `at` begins. `at` is a line start.
    static bool splitsAt(const QByteArray& utf8, qsizetype at, qsizetype end);
    // The last thing md4c reads in `utf8[0, at)` is a list item without text: Qt's reader puts
    // the next text it reads, a paragraph after the list too, into that item.
    static bool endsInEmptyItem(const QByteArray& utf8, qsizetype at);
    // A paragraph after the text and a blank line would be a block of its own: the text does
    // not end inside fenced code, an HTML block or a list item that would take it in.
    static bool endsClosed(QStringView markdown);
    // The fence character of fenced code the text ends inside ('`' or '~'), else 0.
    static char openFence(QStringView markdown);
    // What to add after the text so that what follows it stands as blocks of their own: a blank
    // line, after the closing fence of fenced code left open or a line with every end marker of
    // an HTML block that runs to one.
    static QString closing(QStringView markdown);
    // Each text md4c shows (where its bytes start) with where the first text of its top-level
    // block starts, in order: a line holding a text whose block showed one before the line
    // belongs to a block begun on an earlier line.
    struct Shown
    {
        qsizetype at = 0;
        qsizetype blockFirst = 0;
        bool operator<(qsizetype offset) const { return at < offset; }
    };
    static QList<Shown> shownTexts(const QByteArray& utf8);
    // A short text that leaves open for the lines after it what `utf8` leaves open at its end, so
    // that md4c reads a line after a blank line after it as after `utf8`: the line that opened
    // the fenced code or HTML block `utf8` ends inside; else the first line of its last block
    // (of a list, of its last item; of one begun by a fence, the fence's line), none after
    // closed code or HTML; each ends in a line end, and a blank line follows where `utf8` ends
    // with one. A line longer than `longest` bytes stands as its start and its end.
    static QByteArray standIn(const QByteArray& utf8, qsizetype longest);
    // md4c reads the text as nothing that shows: no block, span or text (only definitions,
    // blank lines).
    static bool showsNothing(QStringView markdown);
    // The first block md4c reads is a heading without text ("#").
    static bool beginsWithEmptyHeading(QStringView markdown);
    // For each byte of `utf8`: md4c shows it (text, code or raw HTML points at it).
    static QList<bool> shownBytes(const QByteArray& utf8);

    // Where the line that holds `from` ends (before its "\n", "\r\n" or "\r"), and where the
    // next one begins (`*next`, -1 when no line break follows yet).
    static qsizetype lineEnd(QStringView text, qsizetype from, qsizetype* next);
    // md4c's blank line: only spaces and tabs.
    static bool isBlank(QStringView line);
};
