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

// A top-level block as `standIn` reads it: its kind, and where its first text (of a list, the
// first text of its last item) stands and whether that text is code of a fence.
struct TopBlock
{
    MD_BLOCKTYPE type = MD_BLOCK_DOC;
    qsizetype anchor = -1;
    bool anchorInFence = false;
};

struct StandInWatch
{
    const char* base = nullptr;
    qsizetype size = 0;
    // Where the probe's text begins: whatever is read from there on is not the text's own.
    qsizetype probeAt = 0;
    int depth = 0;
    bool inFence = false;
    TopBlock current;
    TopBlock previous;
    // The block the probe's text is read in, once seen.
    bool probeSeen = false;
    TopBlock probe;
};

int onStandInEnter(MD_BLOCKTYPE type, void* detail, void* user)
{
    auto* watch = static_cast<StandInWatch*>(user);
    if (type == MD_BLOCK_DOC)
        return 0;
    if (watch->depth == 0) {
        watch->previous = watch->current;
        watch->current = TopBlock{type};
    } else if (watch->depth == 1 && type == MD_BLOCK_LI) {
        watch->current.anchor = -1;
    }
    if (type == MD_BLOCK_CODE)
        watch->inFence = static_cast<const MD_BLOCK_CODE_DETAIL*>(detail)->fence_char != 0;
    ++watch->depth;
    return 0;
}

int onStandInLeave(MD_BLOCKTYPE type, void*, void* user)
{
    auto* watch = static_cast<StandInWatch*>(user);
    if (type == MD_BLOCK_DOC)
        return 0;
    if (type == MD_BLOCK_CODE)
        watch->inFence = false;
    --watch->depth;
    return 0;
}

int onStandInText(MD_TEXTTYPE, const MD_CHAR* text, MD_SIZE, void* user)
{
    auto* watch = static_cast<StandInWatch*>(user);
    const auto at = std::uintptr_t(text);
    const auto start = std::uintptr_t(watch->base);
    if (at < start || at >= start + std::uintptr_t(watch->size))
        return 0;
    const qsizetype offset = qsizetype(at - start);
    if (offset >= watch->probeAt) {
        if (!watch->probeSeen) {
            watch->probeSeen = true;
            watch->probe = watch->current;
        }
        return 0;
    }
    if (watch->current.anchor < 0) {
        watch->current.anchor = offset;
        watch->current.anchorInFence = watch->inFence;
    }
    return 0;
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Where the line that holds `at` begins.
qsizetype lineStartOf(const QByteArray& utf8, qsizetype at)
{
    while (at > 0 && !isLineEnd(utf8.at(at - 1)))
        --at;
    return at;
}

qsizetype lineEndOf(const QByteArray& utf8, qsizetype at)
{
    while (at < utf8.size() && !isLineEnd(utf8.at(at)))
        ++at;
    return at;
}

bool blankBytes(const QByteArray& utf8, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (utf8.at(i) != ' ' && utf8.at(i) != '\t')
            return false;
    }
    return true;
}

// Where the line before the line beginning at `lineStart` begins, -1 at the first line.
qsizetype previousLineStart(const QByteArray& utf8, qsizetype lineStart)
{
    if (lineStart == 0)
        return -1;
    qsizetype end = lineStart - 1;
    if (end > 0 && utf8.at(end) == '\n' && utf8.at(end - 1) == '\r')
        --end;
    return lineStartOf(utf8, end);
}

// The start of the last line with more than spaces and tabs before the line that holds `at`.
qsizetype lastFilledLineBefore(const QByteArray& utf8, qsizetype at)
{
    for (qsizetype line = previousLineStart(utf8, lineStartOf(utf8, at)); line >= 0;
         line = previousLineStart(utf8, line)) {
        if (!blankBytes(utf8, line, lineEndOf(utf8, line)))
            return line;
    }
    return -1;
}

// The line at `start` with an LF: a longer one than `longest` as its start and its end, never
// half a character.
QByteArray lineWithEnd(const QByteArray& utf8, qsizetype start, qsizetype longest)
{
    const qsizetype end = lineEndOf(utf8, start);
    if (end - start <= longest)
        return utf8.sliced(start, end - start) + '\n';
    const auto continues = [&utf8](qsizetype at) {
        return (uchar(utf8.at(at)) & 0xC0) == 0x80;
    };
    qsizetype head = start + longest / 2;
    while (head > start && continues(head))
        --head;
    qsizetype tail = end - longest / 2;
    while (tail < end && continues(tail))
        ++tail;
    return utf8.sliced(start, head - start) + utf8.sliced(tail, end - tail) + '\n';
}

// The text ends with a line of spaces and tabs only (a line end after it or not).
bool endsWithBlankLine(const QByteArray& utf8)
{
    if (utf8.isEmpty())
        return false;
    qsizetype end = utf8.size();
    if (utf8.at(end - 1) == '\n')
        --end;
    if (end > 0 && utf8.at(end - 1) == '\r')
        --end;
    return blankBytes(utf8, lineStartOf(utf8, end), end);
}

// Whether the last list item md4c left held no text, and none came after it.
struct EmptyItem
{
    bool hasText = false;
    bool pending = false;
};

int onItemEnter(MD_BLOCKTYPE type, void*, void* user)
{
    if (type == MD_BLOCK_LI)
        static_cast<EmptyItem*>(user)->hasText = false;
    return 0;
}

int onItemLeave(MD_BLOCKTYPE type, void*, void* user)
{
    auto* item = static_cast<EmptyItem*>(user);
    if (type == MD_BLOCK_LI) {
        item->pending = !item->hasText;
        item->hasText = true;
    }
    return 0;
}

int onItemText(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void* user)
{
    auto* item = static_cast<EmptyItem*>(user);
    item->hasText = true;
    item->pending = false;
    return 0;
}

} // namespace

bool MarkdownStructure::endsInEmptyItem(const QByteArray& utf8, qsizetype at)
{
    EmptyItem item;
    const MD_PARSER parser{0,      kDialect,   onItemEnter, onItemLeave, onSpan,
                           onSpan, onItemText, nullptr,     nullptr};
    MarkdownReads::parse(utf8.constData(), at, parser, &item);
    return item.pending;
}

QByteArray MarkdownStructure::standIn(const QByteArray& utf8, qsizetype longest)
{
    // A paragraph after a blank line shows what is open: code or HTML begun before takes it in.
    const QByteArray probed = utf8 + "\n\nx\n";
    StandInWatch watch;
    watch.base = probed.constData();
    watch.size = probed.size();
    watch.probeAt = probed.size() - 2;
    const MD_PARSER parser{0,      kDialect,      onStandInEnter, onStandInLeave, onSpan,
                           onSpan, onStandInText, nullptr,        nullptr};
    MarkdownReads::parse(probed.constData(), probed.size(), parser, &watch);
    const bool open = watch.probeSeen
                      && (watch.probe.type == MD_BLOCK_CODE || watch.probe.type == MD_BLOCK_HTML);
    const TopBlock last = open ? watch.probe : watch.previous;
    if (!open
        && (last.type == MD_BLOCK_CODE || last.type == MD_BLOCK_HTML || last.type == MD_BLOCK_DOC))
        return {};
    qsizetype line = -1;
    if (last.anchor < 0)
        line = lastFilledLineBefore(probed, watch.probeAt);
    else if (last.anchorInFence)
        line = lastFilledLineBefore(probed, last.anchor);
    else
        line = lineStartOf(probed, last.anchor);
    if (line < 0 || line >= utf8.size())
        return {};
    QByteArray standing = lineWithEnd(utf8, line, longest);
    if (endsWithBlankLine(utf8))
        standing += '\n';
    return standing;
}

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
