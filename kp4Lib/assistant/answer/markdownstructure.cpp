#include "assistant/answer/markdownstructure.h"

#include "assistant/answer/markdownreads.h"

#include <QStringList>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <md4c.h>

namespace {

// The dialect QTextDocument::setMarkdown() reads by default, as the text element calls it.
constexpr unsigned kDialect = unsigned(QTextDocument::MarkdownDialectGitHub);

// One parse as a list of numbers: each block entered and left with its kind and details, and
// each piece of code or raw HTML text with where it stands in the buffer. Plain text is left
// out: a reference defined elsewhere turns it into a link without changing any block.
struct Recording
{
    const char* base = nullptr;
    QList<qint64> events;

    qint64 offsetOf(const char* text) const { return qint64(std::intptr_t(text - base)); }
};

void recordAttribute(Recording* recording, const MD_ATTRIBUTE& attribute)
{
    recording->events.append(attribute.text ? recording->offsetOf(attribute.text) : -1);
    recording->events.append(qint64(attribute.size));
}

void recordDetail(Recording* recording, MD_BLOCKTYPE type, const void* detail)
{
    QList<qint64>& events = recording->events;
    switch (type) {
    case MD_BLOCK_UL: {
        const auto* ul = static_cast<const MD_BLOCK_UL_DETAIL*>(detail);
        events << ul->is_tight << ul->mark;
        break;
    }
    case MD_BLOCK_OL: {
        const auto* ol = static_cast<const MD_BLOCK_OL_DETAIL*>(detail);
        events << ol->start << ol->is_tight << ol->mark_delimiter;
        break;
    }
    case MD_BLOCK_LI: {
        const auto* li = static_cast<const MD_BLOCK_LI_DETAIL*>(detail);
        events << li->is_task << (li->is_task ? li->task_mark : 0);
        break;
    }
    case MD_BLOCK_H:
        events << static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level;
        break;
    case MD_BLOCK_CODE: {
        const auto* code = static_cast<const MD_BLOCK_CODE_DETAIL*>(detail);
        events << code->fence_char;
        recordAttribute(recording, code->info);
        break;
    }
    case MD_BLOCK_TABLE: {
        const auto* table = static_cast<const MD_BLOCK_TABLE_DETAIL*>(detail);
        events << table->col_count << table->head_row_count << table->body_row_count;
        break;
    }
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        events << static_cast<const MD_BLOCK_TD_DETAIL*>(detail)->align;
        break;
    default:
        break;
    }
}

int onEnterBlock(MD_BLOCKTYPE type, void* detail, void* user)
{
    auto* recording = static_cast<Recording*>(user);
    if (type == MD_BLOCK_DOC)
        return 0;
    recording->events << 1 << type;
    recordDetail(recording, type, detail);
    return 0;
}

int onLeaveBlock(MD_BLOCKTYPE type, void*, void* user)
{
    auto* recording = static_cast<Recording*>(user);
    if (type == MD_BLOCK_DOC)
        return 0;
    recording->events << 2 << type;
    return 0;
}

int onSpan(MD_SPANTYPE, void*, void*)
{
    return 0;
}

int onText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* user)
{
    auto* recording = static_cast<Recording*>(user);
    if (type == MD_TEXT_CODE || type == MD_TEXT_HTML)
        recording->events << 3 << type << recording->offsetOf(text) << qint64(size);
    return 0;
}

// Offsets are counted from `base`, so parses of parts of one buffer compare.
QList<qint64> record(const char* base, qsizetype from, qsizetype to)
{
    Recording recording;
    recording.base = base;
    const MD_PARSER parser{0,      kDialect, onEnterBlock, onLeaveBlock, onSpan,
                           onSpan, onText,   nullptr,      nullptr};
    if (MarkdownReads::parse(base + from, to - from, parser, &recording) != 0)
        return {-1};
    return recording.events;
}

struct ShownBytes
{
    const char* base = nullptr;
    qsizetype size = 0;
    QList<bool>* bytes = nullptr;
};

int onShownText(MD_TEXTTYPE, const MD_CHAR* text, MD_SIZE size, void* user)
{
    const auto* shown = static_cast<ShownBytes*>(user);
    const auto at = std::uintptr_t(text);
    const auto start = std::uintptr_t(shown->base);
    // Texts outside the buffer are md4c's own (a line break, a replacement character).
    if (at < start || at + size > start + std::uintptr_t(shown->size))
        return 0;
    const qsizetype from = qsizetype(at - start);
    for (qsizetype i = from; i < from + qsizetype(size); ++i)
        (*shown->bytes)[i] = true;
    return 0;
}

int onShownBlock(MD_BLOCKTYPE, void*, void*)
{
    return 0;
}

// The fence of the code block a given byte is code of.
struct FenceWatch
{
    const char* at = nullptr;
    char current = 0;
    char found = 0;
};

int onFenceEnter(MD_BLOCKTYPE type, void* detail, void* user)
{
    if (type == MD_BLOCK_CODE)
        static_cast<FenceWatch*>(user)->current =
                static_cast<const MD_BLOCK_CODE_DETAIL*>(detail)->fence_char;
    return 0;
}

int onFenceText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE, void* user)
{
    auto* watch = static_cast<FenceWatch*>(user);
    if (type == MD_TEXT_CODE && text == watch->at)
        watch->found = watch->current;
    return 0;
}

struct Later
{
    const char* base = nullptr;
    qsizetype size = 0;
    int depth = 0;
    qsizetype blockFirst = -1;
    QList<MarkdownStructure::Shown> texts;
};

int onLaterEnter(MD_BLOCKTYPE type, void*, void* user)
{
    auto* later = static_cast<Later*>(user);
    if (type == MD_BLOCK_DOC)
        return 0;
    if (later->depth++ == 0)
        later->blockFirst = -1;
    return 0;
}

int onLaterLeave(MD_BLOCKTYPE type, void*, void* user)
{
    if (type != MD_BLOCK_DOC)
        --static_cast<Later*>(user)->depth;
    return 0;
}

int onLaterText(MD_TEXTTYPE, const MD_CHAR* text, MD_SIZE size, void* user)
{
    auto* later = static_cast<Later*>(user);
    const auto at = std::uintptr_t(text);
    const auto start = std::uintptr_t(later->base);
    if (at < start || at + size > start + std::uintptr_t(later->size))
        return 0;
    const qsizetype offset = qsizetype(at - start);
    if (later->blockFirst < 0)
        later->blockFirst = offset;
    later->texts.append({offset, later->blockFirst});
    return 0;
}

int onAnyBlock(MD_BLOCKTYPE type, void*, void* user)
{
    if (type != MD_BLOCK_DOC)
        *static_cast<bool*>(user) = true;
    return 0;
}

int onAnySpan(MD_SPANTYPE, void*, void* user)
{
    *static_cast<bool*>(user) = true;
    return 0;
}

int onAnyText(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void* user)
{
    *static_cast<bool*>(user) = true;
    return 0;
}

// The first block md4c reads: whether it was entered, is a heading, and ended without a text.
struct FirstBlock
{
    bool entered = false;
    bool heading = false;
    bool empty = false;
};

// Each callback that decides stops the parse.
int onFirstEnter(MD_BLOCKTYPE type, void*, void* user)
{
    auto* first = static_cast<FirstBlock*>(user);
    if (type == MD_BLOCK_DOC)
        return 0;
    if (first->entered)
        return 1;
    first->entered = true;
    first->heading = type == MD_BLOCK_H;
    return first->heading ? 0 : 1;
}

int onFirstLeave(MD_BLOCKTYPE type, void*, void* user)
{
    auto* first = static_cast<FirstBlock*>(user);
    if (type == MD_BLOCK_H)
        first->empty = true;
    return type == MD_BLOCK_DOC ? 0 : 1;
}

int onFirstText(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void*)
{
    return 1;
}

} // namespace

bool MarkdownStructure::beginsWithEmptyHeading(QStringView markdown)
{
    // Only a first line of "#", spaces and tabs can be one: md4c is asked about no other.
    const QStringView start = markdown.trimmed();
    qsizetype next = 0;
    const QStringView line = start.first(lineEnd(start, 0, &next));
    if (!line.startsWith(QLatin1Char('#')) || !std::all_of(line.cbegin(), line.cend(), [](QChar c) {
            return c == QLatin1Char('#') || c == QLatin1Char(' ') || c == QLatin1Char('\t');
        }))
        return false;
    const QByteArray utf8 = markdown.toUtf8();
    FirstBlock first;
    const MD_PARSER parser{0,      kDialect,    onFirstEnter, onFirstLeave, onSpan,
                           onSpan, onFirstText, nullptr,      nullptr};
    MarkdownReads::parse(utf8.constData(), utf8.size(), parser, &first);
    return first.empty;
}

bool MarkdownStructure::showsNothing(QStringView markdown)
{
    const QByteArray utf8 = markdown.toUtf8();
    bool shows = false;
    const MD_PARSER parser{0,         kDialect,  onAnyBlock, onAnyBlock, onAnySpan,
                           onAnySpan, onAnyText, nullptr,    nullptr};
    return MarkdownReads::parse(utf8.constData(), utf8.size(), parser, &shows) == 0 && !shows;
}

QList<MarkdownStructure::Shown> MarkdownStructure::shownTexts(const QByteArray& utf8)
{
    Later later;
    later.base = utf8.constData();
    later.size = utf8.size();
    const MD_PARSER parser{0,      kDialect,    onLaterEnter, onLaterLeave, onSpan,
                           onSpan, onLaterText, nullptr,      nullptr};
    MarkdownReads::parse(utf8.constData(), utf8.size(), parser, &later);
    std::sort(later.texts.begin(), later.texts.end(),
              [](const Shown& a, const Shown& b) { return a.at < b.at; });
    return later.texts;
}

bool MarkdownStructure::splitsAt(const QByteArray& utf8, qsizetype at, qsizetype end)
{
    const char* base = utf8.constData();
    const QList<qint64> whole = record(base, 0, end);
    return whole == record(base, 0, at) + record(base, at, end) && whole.value(0) != -1;
}

bool MarkdownStructure::endsClosed(QStringView markdown)
{
    const QByteArray utf8 = (markdown.toString() + QLatin1String("\n\nx\n")).toUtf8();
    return splitsAt(utf8, utf8.size() - 2, utf8.size());
}

char MarkdownStructure::openFence(QStringView markdown)
{
    // A paragraph after the text would be code of that fence.
    const QByteArray utf8 = (markdown.toString() + QLatin1String("\n\nx\n")).toUtf8();
    FenceWatch watch;
    watch.at = utf8.constData() + utf8.size() - 2;
    const MD_PARSER parser{0,      kDialect,    onFenceEnter, onShownBlock, onSpan,
                           onSpan, onFenceText, nullptr,      nullptr};
    MarkdownReads::parse(utf8.constData(), utf8.size(), parser, &watch);
    return watch.found;
}

QString MarkdownStructure::closing(QStringView markdown)
{
    static const QString kBlank = QStringLiteral("\n\n");
    if (endsClosed(markdown))
        return kBlank;
    QStringList closers;
    if (const char fence = openFence(markdown)) {
        // At least as long as the run that opened it.
        qsizetype longest = 3;
        qsizetype run = 0;
        for (const QChar c : markdown) {
            run = c == QLatin1Char(fence) ? run + 1 : 0;
            longest = qMax(longest, run);
        }
        closers.append(QLatin1Char('\n') + QString(longest, QLatin1Char(fence))
                       + QLatin1Char('\n'));
    }
    closers.append(QStringLiteral("\n--> ?> ]]> > </script> </pre> </style> </textarea>\n"));
    for (const QString& closer : std::as_const(closers)) {
        if (endsClosed(markdown.toString() + closer))
            return closer + QLatin1Char('\n');
    }
    return kBlank;
}

QList<bool> MarkdownStructure::shownBytes(const QByteArray& utf8)
{
    QList<bool> bytes(utf8.size(), false);
    ShownBytes shown{utf8.constData(), utf8.size(), &bytes};
    const MD_PARSER parser{0,      kDialect,    onShownBlock, onShownBlock, onSpan,
                           onSpan, onShownText, nullptr,      nullptr};
    MarkdownReads::parse(utf8.constData(), utf8.size(), parser, &shown);
    return bytes;
}

qsizetype MarkdownStructure::lineEnd(QStringView text, qsizetype from, qsizetype* next)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            *next = i + 1;
            return i;
        }
        if (c == QLatin1Char('\r')) {
            // A CR at the very end may still be followed by its LF.
            if (i + 1 == text.size()) {
                *next = -1;
                return i;
            }
            *next = text.at(i + 1) == QLatin1Char('\n') ? i + 2 : i + 1;
            return i;
        }
    }
    *next = -1;
    return text.size();
}

bool MarkdownStructure::isBlank(QStringView line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}
