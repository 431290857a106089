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
// one a bounded piece (`kReadLength`): past that, md4c reads the block's first line, a blank line
// and the lines of the last `kReadLength` characters before the line it decides. Link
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
    // one, as of a line far into a long block (below), the first line of the last block that may
    // begin before its last `kReadLength` characters, a blank line, and those characters.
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
    // What md4c reads to decide the line at `line`, up to `end`: the open block from its start,
    // or far into a long block its first line, a blank line, then the text from a line start at
    // most `kReadLength` before `line`.
    struct Reading
    {
        QByteArray utf8;
        // Where in the text the part read begins, and where it begins in `utf8`.
        qsizetype from = 0;
        qsizetype fromBytes = 0;
    };
    Reading readingFor(qsizetype line, qsizetype end) const;
    void scan();
    bool cutsBefore(qsizetype line, qsizetype end);

    QString m_text;
    QList<qsizetype> m_cuts;
    // Where the next line not yet decided begins.
    qsizetype m_checked = 0;
    // The line that begins there was searched for its end up to here.
    qsizetype m_searched = 0;
    // The line before it is blank.
    bool m_previousBlank = false;
    bool m_finished = false;
};
