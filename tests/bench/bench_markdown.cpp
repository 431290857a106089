// The safe step of the assistant's answers (`safeMarkdown`, then `markdownHtml` as a block
// shown as Markdown takes it) for 4 KB and for 16 KB of each shape that is hard on a Markdown
// reader: the ratio of the times is about 4 when the step grows with the text, 16 when it grows
// with its square. Then the layout-cost estimate against the layout it estimates (the safe step,
// the HTML and a rich text element laying it out as the transcript's blocks are wide): the
// estimate must be the larger. Then an answer of link reference definitions and paragraphs that
// name them, read as its blocks (`AnswerBlocks`) streamed and from the history, at 4 KB and
// 16 KB of each. Then the longest single call of an answer's model (a flush, a step, the view's
// reading of what they changed) for each of the answers that once held the window (row 7m). It
// prints, asserts nothing.
#include "answerviewreads.h"
#include "assistant/answer/answerblocks.h"
#include "assistant/answer/markdownhtml.h"
#include "assistant/answer/markdownlayoutcost.h"
#include "assistant/answer/plainpieces.h"
#include "assistant/answer/safemarkdown.h"
#include "costlyanswers.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The least time of a few runs of `step`, in microseconds, each after `prepare`: the machine's
// load only ever adds.
template<typename Prepare, typename Step>
double leastUs(Prepare prepare, Step step)
{
    double least = 1e18;
    for (int run = 0; run < 5; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        least = std::min(least, timer.nsecsElapsed() / 1e3);
    }
    return least;
}

double leastMs(const QString& text, bool html)
{
    return leastUs([] {},
                   [&] {
                       const QString safe = safeMarkdown(text);
                       if (html)
                           markdownHtml(safe);
                   })
           / 1e3;
}

QString repeatedTo(const QString& unit, qsizetype size)
{
    return unit.repeated(int(size / unit.size()));
}

// The least time to read `markdown` as a shown block is read and lay it out in `text`, a rich
// text element.
double leastLayoutUs(QObject* text, const QString& markdown)
{
    return leastUs([text] { text->setProperty("text", QString()); },
                   [&] {
                       text->setProperty("text", markdownHtml(safeMarkdown(markdown)));
                       text->property("contentHeight"); // laid out
                   });
}

// The first piece of 64 KB of each script and of emoji, as a block shown as text is cut: its
// estimate over the layout of a plain text element as wide as the transcript's narrowest.
void plainPiecesAgainstLayout(QQmlEngine& engine)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { wrapMode: Text.WrapAtWordBoundaryOrAnywhere; "
                      "textFormat: Text.PlainText; font.pixelSize: 15; width: 320 }",
                      QUrl());
    std::unique_ptr<QObject> text(component.create());
    if (!text)
        return;
    const std::pair<const char*, QString> shapes[] = {
            {"Cyrillic prose", QStringLiteral("Выручка за неделю ровная. ")},
            {"CJK prose", QStringLiteral("营业额本周稳定增长。")},
            {"Arabic prose", QStringLiteral("الإيرادات مستقرة هذا الأسبوع. ")},
            {"a word without spaces", QStringLiteral("выручкаточки")},
            {"digits", QStringLiteral("1234567890")},
            {"emoji prose",
             QStringLiteral(
                     "Выручка 🍰 выросла ☕📈, гости 🥐 довольны "
                     "😊🎉.\n")},
            {"a line of emoji", QStringLiteral("🍰☕📈🥐😊🎉")},
    };
    for (const auto& [name, unit] : shapes) {
        PlainPieces pieces;
        pieces.setText(repeatedTo(unit, 64 * 1024), false);
        const QString piece = pieces.pieces().constFirst();
        const double estimate = PlainPieces::micros(piece);
        const double measured = leastUs([&] { text->setProperty("text", QString()); },
                                        [&] {
                                            text->setProperty("text", piece);
                                            text->property("contentHeight"); // laid out
                                        });
        std::printf("a piece of %s, %lld units: estimate %.2f ms, laid out in %.2f ms\n", name,
                    static_cast<long long>(piece.size()), estimate / 1e3, measured / 1e3);
        std::printf("goal|7e|plain piece estimate / measured layout of %s|%.2f|>= 1\n", name,
                    estimate / measured);
    }
}

// Each shape a block can take, at sizes about the flush's and the block's budgets: the
// estimate over the measured layout, at the narrowest and the widest text the blocks have.
void estimateAgainstLayout()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { wrapMode: Text.WrapAtWordBoundaryOrAnywhere; "
                      "textFormat: Text.RichText; font.pixelSize: 13 }",
                      QUrl());
    std::unique_ptr<QObject> text(component.create());
    if (!text)
        return;
    struct Block
    {
        const char* name;
        QString head;
        QString unit;
    };
    const Block blocks[] = {
            {"prose", QString(), QStringLiteral("Выручка за неделю ровная. ")},
            {"prose with links and escaped HTML", QString(),
             QStringLiteral("Точка [Вокзал](https://help.example.net/p1) выросла на **8%**, "
                            "&lt;i&gt; и <span>теги</span> текстом. ")},
            {"links", QString(), QStringLiteral("см. [отчёт](https://help.example.net/r) ")},
            {"emphasis", QString(), QStringLiteral("*выручка* **выросла** ")},
            {"escapes", QString(), QStringLiteral("тег \\<b\\> ")},
            {"character references", QString(), QStringLiteral("&#x3c; &amp; ")},
            {"a table of three columns",
             QStringLiteral("| Точка | Выручка | Гости |\n|---|---:|---:|\n"),
             QStringLiteral("| Точка 7 | 7000 ₽ | 7 |\n")},
            {"a table of two columns", QStringLiteral("| Точка | Выручка |\n|---|---:|\n"),
             QStringLiteral("| Точка 7 | 7000 ₽ |\n")},
            {"a list", QString(), QStringLiteral("- Точка 7: выручка 7000 ₽\n")},
            {"comment openers", QString(), QStringLiteral("<!-- заметка &#x3c; ")},
            {"code lines", QStringLiteral("```sql\n"),
             QStringLiteral("select 7 as point, sum(revenue) from orders;\n")},
            {"CJK prose", QString(), QStringLiteral("营业额本周稳定增长。")},
            {"Arabic prose", QString(), QStringLiteral("الإيرادات مستقرة هذا الأسبوع. ")},
            {"a word without spaces", QString(), QStringLiteral("выручкаточки")},
            {"emoji prose", QString(),
             QStringLiteral(
                     "Выручка 🍰 выросла ☕📈, гости 🥐 довольны "
                     "😊🎉. ")},
            {"a line of emoji", QString(), QStringLiteral("🍰☕📈🥐😊🎉")},
    };
    for (const Block& block : blocks) {
        double least = 1e18;
        for (const qsizetype size : {qsizetype(1024), qsizetype(4 * 1024), qsizetype(8 * 1024)}) {
            const QString markdown = block.head + repeatedTo(block.unit, size);
            const double estimate = MarkdownLayoutCost::micros(markdown);
            for (const int width : {320, 600}) {
                text->setProperty("width", width);
                const double measured = leastLayoutUs(text.get(), markdown);
                std::printf("%s, %lld KB, %d px: estimate %.1f ms, laid out in %.1f ms\n",
                            block.name, static_cast<long long>(size / 1024), width, estimate / 1e3,
                            measured / 1e3);
                least = std::min(least, estimate / measured);
            }
        }
        std::printf("goal|7e|layout estimate / measured layout of %s|%.2f|>= 1\n", block.name,
                    least);
    }
    plainPiecesAgainstLayout(engine);
}

// `size` characters of definitions, then as many of paragraphs each naming one of them.
QString definitionsAndReferences(qsizetype size)
{
    QString definitions;
    QString references;
    for (int label = 0; definitions.size() < size || references.size() < size; ++label) {
        if (definitions.size() < size)
            definitions += QStringLiteral("[d%1]: https://help.example.net/%1\n\n").arg(label);
        if (references.size() < size)
            references += QStringLiteral("См. [d%1].\n\n").arg(label);
    }
    return definitions + references;
}

// What the view reads of an answer's rows: each one's shown HTML, read once and then kept,
// from `from` on.
void readAsShown(const AnswerBlocks& blocks, int from = 0)
{
    for (int row = std::max(0, from); row < blocks.rowCount(); ++row)
        blocks.index(row).data(AnswerBlocks::ShownHtmlRole);
}

// An answer given whole, as a history shows it: read and shown step by step to its end.
int shownFromHistory(AnswerBlocks& blocks, const QString& text)
{
    blocks.setText(text, true);
    int steps = 0;
    for (; blocks.pending(); ++steps)
        blocks.step();
    readAsShown(blocks);
    return steps;
}

// The answer's blocks read as a run streams them (400 characters a flush, the view reading the
// rows each flush changes) and as a history shows them, at 4 KB and 16 KB of each part.
void definitionsAgainstSize()
{
    double least[2][2] = {};
    const qsizetype sizes[] = {4 * 1024, 16 * 1024};
    for (int s = 0; s < 2; ++s) {
        const QString text = definitionsAndReferences(sizes[s]);
        least[s][0] = leastUs([] {},
                              [&text] {
                                  AnswerBlocks blocks;
                                  for (qsizetype at = 0; at < text.size(); at += 400) {
                                      blocks.append(text.mid(at, 400));
                                      readAsShown(blocks, blocks.rowCount() - 2);
                                  }
                                  blocks.finish();
                                  readAsShown(blocks);
                              });
        least[s][1] = leastUs([] {},
                              [&text] {
                                  AnswerBlocks blocks;
                                  shownFromHistory(blocks, text);
                              });
    }
    const char* ways[] = {"streamed", "from the history"};
    for (int way = 0; way < 2; ++way) {
        std::printf("definitions and references %s: %.1f / %.1f ms (4 KB / 16 KB of each)\n",
                    ways[way], least[0][way] / 1e3, least[1][way] / 1e3);
        std::printf("goal|7d|answer blocks, 16 KB / 4 KB of definitions and references, %s|%.2f|"
                    "<= 5\n",
                    ways[way], least[1][way] / std::max(least[0][way], 1e-3));
    }
}

// Thousands of short blocks read as the history shows them: the time, the steps it takes and the
// rows they make.
void shortParagraphs()
{
    const QString text = QStringLiteral("пK\n\n").repeated(4000);
    int rows = 0;
    int steps = 0;
    const double us = leastUs([] {},
                              [&] {
                                  AnswerBlocks blocks;
                                  steps = shownFromHistory(blocks, text);
                                  rows = blocks.rowCount();
                              });
    std::printf("4 000 short paragraphs from the history: %.1f ms in %d steps, %d rows\n", us / 1e3,
                steps, rows);
}

// The longest single call, in microseconds, of the answer `text` streamed by 400 characters (a
// step after each flush while one is pending, as the view makes one a frame), in one flush, and
// from the history, the view reading what each call changed.
double longestCallUs(const QString& text)
{
    double longest = 0;
    const auto timed = [&longest](AnswerViewReads& view, const std::function<void()>& work) {
        QElapsedTimer timer;
        timer.start();
        work();
        view.read();
        longest = std::max(longest, timer.nsecsElapsed() / 1e3);
    };
    for (int way = 0; way < 3; ++way) {
        AnswerBlocks blocks;
        AnswerViewReads view(&blocks);
        if (way == 0) {
            for (qsizetype at = 0; at < text.size(); at += 400) {
                timed(view, [&] { blocks.append(text.mid(at, 400)); });
                if (blocks.pending())
                    timed(view, [&] { blocks.step(); });
            }
        } else if (way == 1) {
            timed(view, [&] { blocks.append(text); });
        } else {
            timed(view, [&] { blocks.setText(text, true); });
        }
        if (way != 2)
            timed(view, [&] { blocks.finish(); });
        while (blocks.pending())
            timed(view, [&] { blocks.step(); });
    }
    return longest;
}

void longestCalls()
{
    for (const QString& name : CostlyAnswers::names()) {
        const double us = longestCallUs(CostlyAnswers::answer(name));
        std::printf("goal|7m|longest single call / half a frame, %s|%.2f|<= 1\n", qPrintable(name),
                    us / (MarkdownLayoutCost::kFrameUs / 2));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    struct Shape
    {
        const char* name;
        QString unit;
    };
    const Shape shapes[] = {
            {"comment openers", QStringLiteral("<!--")},
            {"character references", QStringLiteral("&#x3c;")},
            {"named entities", QStringLiteral("&amp;")},
            {"processing instructions", QStringLiteral("<?")},
            {"declarations", QStringLiteral("<!A ")},
            {"CDATA openers", QStringLiteral("<![CDATA[")},
            {"tag openers", QStringLiteral("<a ")},
            {"emphasis openers", QStringLiteral("*a")},
            {"code span openers", QStringLiteral("`a")},
            {"bracket openers", QStringLiteral("[a")},
            {"links", QStringLiteral("[a](https://help.example.net) ")},
            {"escapes", QStringLiteral("\\<b\\> ")},
            {"table rows", QStringLiteral("| Точка | 1 ₽ |\n")},
            {"list items", QStringLiteral("- пункт\n")},
            {"prose", QStringLiteral("Выручка ровная. ")},
    };
    for (const Shape& shape : shapes) {
        const QString small = repeatedTo(shape.unit, 4 * 1024);
        const QString large = repeatedTo(shape.unit, 16 * 1024);
        const double safeSmall = leastMs(small, false);
        const double safeLarge = leastMs(large, false);
        const double htmlSmall = leastMs(small, true);
        const double htmlLarge = leastMs(large, true);
        std::printf("%s: safe %.2f / %.2f ms, safe and HTML %.2f / %.2f ms (4 KB / 16 KB)\n",
                    shape.name, safeSmall, safeLarge, htmlSmall, htmlLarge);
        std::printf("goal|7s|safe step, 16 KB / 4 KB of %s|%.2f|<= 5\n", shape.name,
                    safeLarge / std::max(safeSmall, 1e-3));
        std::printf("goal|7h|safe step and HTML, 16 KB / 4 KB of %s|%.2f|<= 5\n", shape.name,
                    htmlLarge / std::max(htmlSmall, 1e-3));
    }
    estimateAgainstLayout();
    definitionsAgainstSize();
    shortParagraphs();
    longestCalls();
    std::fflush(stdout);
    return 0;
}
