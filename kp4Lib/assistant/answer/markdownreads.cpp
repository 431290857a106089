/*
 * Adds each text's UTF-8 size to a tally before md4c or Qt's reader parses it, so a parse that
 * fails or is stopped by a callback still counts in full.
 */
#include "assistant/answer/markdownreads.h"

#include <QString>
#include <QTextDocument>

#include <md4c.h>

namespace {

// One tally per thread, so counting needs no lock.
thread_local MarkdownReads::Work t_work;

void count(qint64 bytes)
{
    t_work.bytes += bytes;
    // Readings of 300 and then 200 bytes leave `bytes` at 500 and `largest` at 300.
    t_work.largest = qMax(t_work.largest, bytes);
}

} // namespace

int MarkdownReads::parse(const char* text, qsizetype size, const MD_PARSER& parser, void* user)
{
    count(size);
    return md_parse(text, MD_SIZE(size), &parser, user);
}

void MarkdownReads::read(QTextDocument& document, const QString& markdown)
{
    // Qt's reader hands md4c the text as UTF-8.
    count(markdown.toUtf8().size());
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
}

MarkdownReads::Work MarkdownReads::work()
{
    return t_work;
}

void MarkdownReads::startWork()
{
    t_work = Work();
}
