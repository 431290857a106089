#include "assistant/answer/safemarkdown.h"

#include "assistant/answer/markdownreads.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <md4c.h>

namespace {

// The dialect QTextDocument::setMarkdown() reads by default, as the text element calls it.
constexpr unsigned kDialect = unsigned(QTextDocument::MarkdownDialectGitHub);
// Rewriting raw HTML can change how the text around it parses; a few rounds settle any real
// answer, and a text that still does not settle is shown with all its punctuation escaped.
constexpr int kMaxRounds = 4;

struct Range
{
    qsizetype from = 0;
    qsizetype to = 0; // exclusive
};

// What one parse found that the text element would load or interpret as markup.
struct Findings
{
    const char* base = nullptr;
    qsizetype size = 0;
    QList<Range> html;
    QList<Range> code;
    // Every text md4c shows, in order.
    QList<Range> shown;
    int images = 0;
    int htmlBlocks = 0;
    bool failed = false;

    bool clean() const { return !failed && html.isEmpty() && images == 0 && htmlBlocks == 0; }

    // Text pointers that point into the input (others are the parser's own constant strings).
    bool inside(const char* text, qsizetype length, Range* range) const
    {
        const auto at = std::uintptr_t(text);
        const auto start = std::uintptr_t(base);
        if (at < start || at + std::uintptr_t(length) > start + std::uintptr_t(size))
            return false;
        range->from = qsizetype(at - start);
        range->to = range->from + length;
        return true;
    }
};

int onEnterBlock(MD_BLOCKTYPE type, void*, void* user)
{
    if (type == MD_BLOCK_HTML)
        ++static_cast<Findings*>(user)->htmlBlocks;
    return 0;
}

int onEnterSpan(MD_SPANTYPE type, void*, void* user)
{
    if (type == MD_SPAN_IMG)
        ++static_cast<Findings*>(user)->images;
    return 0;
}

int onLeaveBlock(MD_BLOCKTYPE, void*, void*)
{
    return 0;
}

int onLeaveSpan(MD_SPANTYPE, void*, void*)
{
    return 0;
}

int onText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* user)
{
    auto* findings = static_cast<Findings*>(user);
    Range range;
    if (!findings->inside(text, qsizetype(size), &range))
        return 0;
    findings->shown.append(range);
    if (type == MD_TEXT_HTML)
        findings->html.append(range);
    else if (type == MD_TEXT_CODE)
        findings->code.append(range);
    return 0;
}

Findings scan(const QByteArray& utf8)
{
    Findings findings;
    findings.base = utf8.constData();
    findings.size = utf8.size();
    const MD_PARSER parser{0,           kDialect, onEnterBlock, onLeaveBlock, onEnterSpan,
                           onLeaveSpan, onText,   nullptr,      nullptr};
    findings.failed = MarkdownReads::parse(utf8.constData(), utf8.size(), parser, &findings) != 0;
    std::sort(findings.shown.begin(), findings.shown.end(),
              [](const Range& a, const Range& b) { return a.from < b.from; });
    return findings;
}

bool isAsciiPunctuation(char c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`')
           || (c >= '{' && c <= '~');
}

// One flag per byte: set where one of the ranges covers it.
QList<bool> maskOf(const QList<Range>& ranges, qsizetype size)
{
    QList<bool> mask(size, false);
    for (const Range& range : ranges)
        std::fill(mask.begin() + range.from, mask.begin() + range.to, true);
    return mask;
}

// An odd run of backslashes before `at` escapes the character there.
bool escaped(const QByteArray& utf8, qsizetype at)
{
    qsizetype backslashes = 0;
    while (at - backslashes > 0 && utf8.at(at - backslashes - 1) == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// Raw HTML: every ASCII punctuation character backslash-escaped, which no Markdown construct
// survives. Images: the "!" escaped, which leaves a link. The bytes at `breaks` are escaped too.
// `starts` (where raw HTML made text begins) is moved to the output, with the HTML found now.
QByteArray neutralize(const QByteArray& utf8, const Findings& findings,
                      const QList<qsizetype>& breaks, QList<qsizetype>* starts)
{
    const QList<bool> html = maskOf(findings.html, utf8.size());
    const QList<bool> code = maskOf(findings.code, utf8.size());
    QList<bool> broken(utf8.size(), false);
    for (const qsizetype at : breaks)
        broken[at] = true;
    QList<bool> start(utf8.size(), false);
    for (const qsizetype at : std::as_const(*starts))
        start[at] = true;
    for (const Range& range : findings.html)
        start[range.from] = true;
    starts->clear();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 8 + 16);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        const bool image = c == '!' && i + 1 < utf8.size() && utf8.at(i + 1) == '[' && !code.at(i)
                           && !escaped(utf8, i);
        if ((html.at(i) && isAsciiPunctuation(c)) || image || broken.at(i))
            out += '\\';
        if (start.at(i))
            starts->append(out.size());
        out += c;
    }
    return out;
}

bool isShown(const Findings& findings, qsizetype at)
{
    const auto it = std::upper_bound(
            findings.shown.cbegin(), findings.shown.cend(), at,
            [](qsizetype offset, const Range& range) { return offset < range.from; });
    return it != findings.shown.cbegin() && std::prev(it)->to > at;
}

// Raw HTML made text must show as text: escaped, an HTML opener that began a link's or a
// definition's destination md4c rejected ("[foo]: <bar>(baz)" is a paragraph) may make it one
// md4c takes, and the text would vanish into it. Where md4c no longer shows such a text, the
// ":" or "(" before it (past white space and quote marks) is escaped as well, which leaves the
// paragraph md4c read. False when no such mark is found. White space that ends a line is no such
// text: escaped or not, md4c folds it into the line break ("foo  " before a line end).
bool breaksBefore(const QByteArray& utf8, const Findings& findings, const QList<qsizetype>& starts,
                  QList<qsizetype>* breaks)
{
    breaks->clear();
    for (const qsizetype start : starts) {
        // Spaces and tabs at a line's end show as the line break they make, or as nothing; a
        // NUL shows as the replacement character md4c gives for it, never text of the input.
        qsizetype first = start;
        while (first < utf8.size()
               && (utf8.at(first) == ' ' || utf8.at(first) == '\t' || utf8.at(first) == '\0'))
            ++first;
        if (first == utf8.size() || utf8.at(first) == '\n' || utf8.at(first) == '\r'
            || isShown(findings, first))
            continue;
        // Before the backslash that escapes the text's first character.
        qsizetype mark = start - (start > 0 && utf8.at(start - 1) == '\\' ? 2 : 1);
        while (mark >= 0 && QByteArrayView(" \t\r\n>").contains(utf8.at(mark)))
            --mark;
        if (mark < 0 || (utf8.at(mark) != ':' && utf8.at(mark) != '(') || escaped(utf8, mark))
            return false;
        breaks->append(mark);
    }
    return true;
}

QByteArray escapeAllPunctuation(const QByteArray& utf8)
{
    QByteArray out;
    out.reserve(utf8.size() * 2);
    for (const char c : utf8) {
        if (isAsciiPunctuation(c))
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

QString safeMarkdown(const QString& markdown)
{
    QByteArray utf8 = markdown.toUtf8();
    Findings findings = scan(utf8);
    if (findings.clean())
        return markdown;
    QList<qsizetype> starts;
    QList<qsizetype> breaks;
    bool settled = false;
    for (int round = 0; round < kMaxRounds && !settled; ++round) {
        utf8 = neutralize(utf8, findings, breaks, &starts);
        findings = scan(utf8);
        if (!breaksBefore(utf8, findings, starts, &breaks))
            break;
        settled = findings.clean() && breaks.isEmpty();
    }
    if (!settled)
        utf8 = escapeAllPunctuation(markdown.toUtf8());
    return QString::fromUtf8(utf8);
}

QString escapedMarkdown(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4 + 16);
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && isAsciiPunctuation(char(c.unicode())))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}
