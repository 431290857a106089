#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Markdown as it streams in, cut into top-level blocks that read the same alone as in the whole
// text: a cut falls only before a line that begins a new block after a blank line (not
// indented, not a list item, not inside a fenced code block or an HTML block that runs to its
// end marker: a comment, "<pre>", "<script>"...). Every block but the last is closed: later
// text never changes it, so it is made safe and laid out once. The cuts depend only on the
// text, never on how it arrived. Link reference definitions do not stop the cutting: they are
// gathered apart (`ReferenceDefinitions`) and serve every block.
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
    // The text scanned so far ends inside a fenced code block or an HTML block.
    bool endsInside() const;

private:
    void scan(bool toEnd);
    void scanLine(qsizetype from, qsizetype to);
    void cutEarly(qsizetype from);

    QString m_text;
    QList<qsizetype> m_cuts;
    // Where the next line not yet scanned begins.
    qsizetype m_scanned = 0;
    bool m_previousBlank = false;
    // The end marker of the HTML block the scan is in ("": none).
    QString m_htmlEnd;
    // The fence of the code block the scan is in: its character and length (0: none).
    QChar m_fenceChar;
    qsizetype m_fenceLength = 0;
};
