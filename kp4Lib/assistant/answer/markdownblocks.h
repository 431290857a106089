#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Markdown as it streams in, cut into blocks that read the same alone as in the whole text. A
// cut falls only before a line that follows a blank line, begins without indent and is no list
// item, and only where md4c (`MarkdownStructure`) reads the text before it as closed there: its
// blocks and theirs after it are those of the whole. Every block but the last is closed: later
// text never changes it, so it is made safe and laid out once. The cuts depend only on the
// text, never on how it arrived; each flush reads again only the open last block. Link
// reference definitions do not stop the cutting: they are gathered apart
// (`ReferenceDefinitions`) and serve every block that names them.
class MarkdownBlocks
{
public:
    void append(QStringView text);
    // The text is complete: its last line, without a line break, counts too.
    void finish();
    void clear();

    const QString& text() const { return m_text; }
    qsizetype closedCount() const { return m_cuts.size(); }
    // Blocks `0 .. closedCount() - 1` are closed; block `closedCount()` is the open one (it may
    // be empty).
    QStringView block(qsizetype index) const;
    // The open block ends inside fenced code, an HTML block or anything else a paragraph after
    // it would join.
    bool endsInside() const;

private:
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
