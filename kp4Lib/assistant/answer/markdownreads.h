#pragma once

#include <QtGlobal>

class QString;
class QTextDocument;
struct MD_PARSER;

// Every reading of Markdown on an answer's way to the screen goes through here: md4c's parse and
// Qt's Markdown reader (which parses with md4c again and builds a document). So what reaches them
// is counted in one place, in bytes of UTF-8 on the calling thread: the work a call of the
// answer's model does inside them, which a test bounds and a benchmark reports.
class MarkdownReads
{
public:
    struct Work
    {
        // Bytes read in all, and by the largest single reading.
        qint64 bytes = 0;
        qint64 largest = 0;
    };

    // md_parse of `size` bytes.
    static int parse(const char* text, qsizetype size, const MD_PARSER& parser, void* user);
    // QTextDocument::setMarkdown in the dialect the text element reads (GitHub's).
    static void read(QTextDocument& document, const QString& markdown);

    // What the calling thread has read so far; `startWork` begins the count again.
    static Work work();
    static void startWork();
};
