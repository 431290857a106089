#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Markdown as it streams in, cut into blocks that read the same alone as in the whole text. A
// cut falls only before a line that follows a blank line, begins without indent and is no list
// item, and only where md4c (`MarkdownStructure`) reads the text before it as closed there: its
// blocks and theirs after it are those of the whole. Every block but the last is closed: later
// text never changes it, so it is made safe and laid out once. The cuts depend only on the
// text, never on how it arrived; each flush reads again only the open last block, and of a long
// one a bounded piece (`kReadLength`): past that, md4c reads what stands for the block up to a
// line start at most `kReadLength` before the line it decides (`MarkdownStructure::standIn`:
// the line that opened the fence, `<pre>` or comment still open there, wherever in the block it
// opened), then the lines from there. What stands for the block is carried on as the text
// arrives, a step of at most `kReadLength` characters at a time, so no step reads the block
// from its start again. Link
// reference definitions do not stop the cutting: they are gathered apart
// (`ReferenceDefinitions`) and serve every block that names them.
class MarkdownBlocks
{
public:
    // The most of the open block before a line, and of the line, md4c reads to decide it: a
    // longer line is decided by its start.
    static constexpr qsizetype kReadLength = 4096;

    void append(QStringView text);
    // The text is complete: its last line, without a line break, counts too.
    void finish();
    void clear();

    // What md4c reads of a text's end to tell what is open there: all of a short text; of a long
    // one, what stands for it up to a line start at most `kReadLength` before its end, carried
    // from the last line that may begin a block (after a blank line, without indent) over at
    // most `kEndSteps` steps, and the text from there.
    static constexpr int kEndSteps = 8;
    static QString endOf(QStringView text);

    const QString& text() const { return m_text; }
    qsizetype closedCount() const { return m_cuts.size(); }
    // Blocks `0 .. closedCount() - 1` are closed; block `closedCount()` is the open one (it may
    // be empty).
    QStringView block(qsizetype index) const;
    // The open block ends inside fenced code, an HTML block or anything else a paragraph after
    // it would join.
    bool endsInside() const;

private:
    // What md4c reads to decide the line at `line`, up to `end`: what stands for the open block
    // up to a line start at most `kReadLength` before `line` (nothing at the block's start), then
    // the text from there.
    struct Reading
    {
        QByteArray utf8;
        // Where in the text the part read begins, and where it begins in `utf8`.
        qsizetype from = 0;
        qsizetype fromBytes = 0;
    };
    Reading readingFor(qsizetype line, qsizetype end);
    // What stands for the open block carried to the first line start at most `kReadLength`
    // before `line`.
    void carryTo(qsizetype line);
    // What stands for `text` from `*at` on, `standing` standing for what is before it, carried to
    // the first line start at most `kReadLength` before `line` (a line start after `*at`).
    static QByteArray carried(QStringView text, qsizetype* at, qsizetype line, QByteArray standing);
    void scan();
    bool cutsBefore(qsizetype line, qsizetype end);

    QString m_text;
    QList<qsizetype> m_cuts;
    // What stands for the open block before `m_standingAt`, a line start in it.
    QByteArray m_standing;
    qsizetype m_standingAt = 0;
    // Where the next line not yet decided begins.
    qsizetype m_checked = 0;
    // The line that begins there was searched for its end up to here.
    qsizetype m_searched = 0;
    // The line before it is blank.
    bool m_previousBlank = false;
    bool m_finished = false;
};
