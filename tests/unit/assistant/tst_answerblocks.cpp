#include "assistant/answer/answerblocks.h"
#include "assistant/answer/markdownblocks.h"
#include "assistant/answer/markdownhtml.h"
#include "assistant/answer/markdownlayoutcost.h"
#include "assistant/answer/plainpieces.h"
#include "assistant/answer/referencedefinitions.h"
#include "assistant/answer/safemarkdown.h"
#include "assistant/answer/tableslices.h"
#include "assistant/chatmessagesmodel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <memory>

namespace {

// An answer as the agent writes them: headings, prose with links and escaped HTML, lists (one
// loose, numbered), a table, fenced code with blank lines, a quote and a rule.
const QString kAnswer = QStringLiteral(
        "# Выручка за неделю\n\n"
        "Выручка выросла на **12%**, см. [отчёт](https://help.example.net/r) и "
        "[смены](https://help.example.net/s). Тег <b>жирный</b> и &lt;i&gt; остаются текстом.\n\n"
        "1. Вокзал\n\n2. Центр\n3. Парк\n\n"
        "- кофе\n  продолжение пункта\n\n  второй абзац пункта\n- чай\n\n"
        "| Точка | Выручка |\n|---|---:|\n| Вокзал | 48 250 |\n| Центр | 31 100 |\n\n"
        "```sql\nselect 1;\n\nselect 2;\n```\n\n"
        "> Цитата\nпродолжение\n\n"
        "---\n\n"
        "    отступ кода\n\n    ещё\n\n"
        "Итог: <img src=\"http://ai.example.net/x.png\"> без картинок.");

// What the view ends with: every step an answer read anew still has, taken as frames take them.
void showAll(AnswerBlocks& blocks)
{
    for (int steps = 0; blocks.pending() && steps < 1000000; ++steps)
        blocks.step();
    QVERIFY(!blocks.pending());
}

// `text` given to both in pieces of 1 to `maxPiece` characters (none when it is 0), then
// finished.
void streamInPieces(const QString& text, int maxPiece, quint32 seed, AnswerBlocks& blocks,
                    MarkdownBlocks& cut)
{
    QRandomGenerator random(seed);
    for (qsizetype at = 0; maxPiece > 0 && at < text.size();) {
        const qsizetype piece = qMin<qsizetype>(random.bounded(1, maxPiece + 1), text.size() - at);
        blocks.append(text.mid(at, piece));
        cut.append(QStringView(text).mid(at, piece));
        at += piece;
    }
    blocks.finish();
    cut.finish();
}

QStringList blocksOf(const MarkdownBlocks& blocks)
{
    QStringList texts;
    for (qsizetype i = 0; i <= blocks.closedCount(); ++i)
        texts.append(blocks.block(i).toString());
    return texts;
}

// The text as the text element shows it, without markup.
QString shownText(const QString& markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown);
    return document.toPlainText();
}

// Its lines with text: a document that begins with a table or a code block has an empty first
// line, which the view does not show either.
QStringList shownLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

// What a document shows, paragraph by paragraph: its text and its block and character formats
// (heading, list, quote, code, emphasis, code spans, links). Empty paragraphs (the line a
// document keeps before a table or after a code block) show nothing.
QStringList described(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().trimmed().isEmpty())
            continue;
        const QTextBlockFormat format = block.blockFormat();
        QString line = QStringLiteral("h%1 q%2 code%3 list%4|")
                               .arg(format.headingLevel())
                               .arg(format.intProperty(QTextFormat::BlockQuoteLevel))
                               .arg(format.nonBreakableLines())
                               .arg(block.textList() ? int(block.textList()->format().style()) : 0);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat chars = fragment.charFormat();
            line += QStringLiteral("[%1 b%2 i%3 s%4 m%5 %6]")
                            .arg(fragment.text())
                            .arg(chars.fontWeight() > QFont::Normal)
                            .arg(chars.fontItalic())
                            .arg(chars.fontStrikeOut())
                            .arg(chars.fontFixedPitch())
                            .arg(chars.anchorHref());
        }
        lines.append(line);
    }
    return lines;
}

QStringList describedHtml(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return described(document);
}

TableSlices* slicesOf(const QModelIndex& index)
{
    return qobject_cast<TableSlices*>(index.data(AnswerBlocks::SlicesRole).value<QObject*>());
}

// The HTML a block is laid out from: its slices' when it is a table in slices.
QStringList shownHtmls(const QModelIndex& index)
{
    const TableSlices* slices = slicesOf(index);
    return slices ? slices->htmls() : QStringList{index.data(AnswerBlocks::HtmlRole).toString()};
}

QStringList describedHtmls(const QStringList& htmls)
{
    QStringList lines;
    for (const QString& html : htmls)
        lines += describedHtml(html);
    return lines;
}

// A table of `rows` rows of three cells, with links and escaped HTML in its cells.
QString tableOf(int rows)
{
    QString table = QStringLiteral("| Точка | Выручка | Заметка |\n|---|---:|:---:|\n");
    for (int row = 0; row < rows; ++row)
        table += QStringLiteral(
                         "| [Точка %1](https://help.example.net/p%1) | %2 ₽ | <b>%1</b> "
                         "&lt;i&gt; *так* |\n")
                         .arg(row)
                         .arg(1000 * row);
    return table;
}

// Labels md4c matches only when folded fully, and definitions md4c does not take (raw HTML where
// a destination would begin), with what the whole answer read at once shows of them: its lines
// and its links.
struct LabelCase
{
    const char* name;
    QString text;
    QStringList lines;
    QStringList links;
};

QList<LabelCase> labelCases()
{
    const QString s = QStringLiteral("https://help.example.net/s");
    return {
            {"Straße named, STRASSE defined",
             QStringLiteral("См. [Straße].\n\nДальше.\n\n[STRASSE]: https://help.example.net/s\n"),
             {QStringLiteral("См. Straße."), QStringLiteral("Дальше.")},
             {s}},
            {"ẞ named, SS defined",
             QStringLiteral("[ẞ]\n\n[SS]: https://help.example.net/s\n"),
             {QStringLiteral("ẞ")},
             {s}},
            {"ﬀ named, FF defined",
             QStringLiteral("[ﬀ]\n\n[FF]: https://help.example.net/s\n"),
             {QStringLiteral("ﬀ")},
             {s}},
            // CommonMark's example of full case folding, its address relative: no link stays.
            {"example 540", QStringLiteral("[ẞ]\n\n[SS]: /url\n"), {QStringLiteral("ẞ")}, {}},
            {"SS and ss named, ẞ defined first",
             QStringLiteral("[ẞ]: https://help.example.net/s\n\nСм. [SS] и [ss].\n"),
             {QStringLiteral("См. SS и ss.")},
             {s, s}},
            // CommonMark's example of a destination md4c rejects: a paragraph, raw HTML in it.
            {"example 201",
             QStringLiteral("[foo]: <bar>(baz)\n\n[foo]\n"),
             {QStringLiteral("[foo]: <bar>(baz)"), QStringLiteral("[foo]")},
             {}},
            {"example 201, foo defined after it",
             QStringLiteral("[foo]: <bar>(baz)\n\n[foo]\n\n[foo]: https://help.example.net/s\n"),
             {QStringLiteral("foo: <bar>(baz)"), QStringLiteral("foo")},
             {s, s}},
            {"rejected destination over two lines",
             QStringLiteral("[foo]: <a\nb>\n\n[foo]\n"),
             {QStringLiteral("[foo]: <a b>"), QStringLiteral("[foo]")},
             {}},
            {"rejected destination in a quote",
             QStringLiteral("> [foo]:\n> <bar>(baz)\n\n[foo]\n"),
             {QStringLiteral("[foo]: <bar>(baz)"), QStringLiteral("[foo]")},
             {}},
            {"rejected inline link",
             QStringLiteral("См. [x](<bar>(baz)).\n"),
             {QStringLiteral("См. [x](<bar>(baz)).")},
             {}},
            {"title followed by text",
             QStringLiteral("[foo]: https://help.example.net/s \"t\" ok\n\n[foo]\n"),
             {QStringLiteral("[foo]: https://help.example.net/s \"t\" ok"),
              QStringLiteral("[foo]")},
             {s}},
    };
}

} // namespace

class TestAnswerBlocks : public QObject
{
    Q_OBJECT

private slots:
    void cutsFallBetweenBlocksOnly_data();
    void cutsFallBetweenBlocksOnly();
    void streamedAnswerEndsAsTheWholeRenderedAtOnce_data();
    void streamedAnswerEndsAsTheWholeRenderedAtOnce();
    void blocksShowWhatTheWholeShows_data();
    void blocksShowWhatTheWholeShows();
    void wholeReadsLabelsAndDefinitionsAsMd4c_data();
    void wholeReadsLabelsAndDefinitionsAsMd4c();
    void emptyHeadingShowsAsInTheWhole_data();
    void emptyHeadingShowsAsInTheWhole();
    void aFlushChangesOnlyTheOpenBlock();
    void referenceDefinitionServesEveryBlock();
    void longOrDenseOpenBlockShowsAsPlainText_data();
    void longOrDenseOpenBlockShowsAsPlainText();
    void layoutCostDecidesTheOpenBlock_data();
    void layoutCostDecidesTheOpenBlock();
    void crLineEndsCountAsLineEnds_data();
    void crLineEndsCountAsLineEnds();
    void htmlShowsWhatTheMarkdownShows();
    void plainPiecesCloseOnceAndJoinToTheText_data();
    void plainPiecesCloseOnceAndJoinToTheText();
    void tableGrowsInSlicesClosedOnce();
    void longTableStreamsAsATableAtEveryStep_data();
    void longTableStreamsAsATableAtEveryStep();
    void onlyOneTableIsSliced_data();
    void onlyOneTableIsSliced();
    void capCutsAtACharacterOutsideWhatIsOpen_data();
    void capCutsAtACharacterOutsideWhatIsOpen();
    void blockIsReadWithTheDefinitionsItNames();
    void historyIsShownHalfAFrameAStep_data();
    void historyIsShownHalfAFrameAStep();
    void historyReadsSmallTablesHalfAFrameAStep();
    void streamingOnReadsTheHistoryFirst();
    void openerOnAnyLineIsFound_data();
    void openerOnAnyLineIsFound();
};

void TestAnswerBlocks::cutsFallBetweenBlocksOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("blocks");

    QTest::newRow("paragraphs") << "Один.\n\nДва." << QStringList{"Один.\n\n", "Два."};
    QTest::newRow("loose numbered list stays one") << "1. а\n\n2. б" << QStringList{"1. а\n\n2. б"};
    QTest::newRow("bullets stay one") << "- а\n\n* б\n\n+ в" << QStringList{"- а\n\n* б\n\n+ в"};
    QTest::newRow("item continued by indent") << "- а\n\n  ещё" << QStringList{"- а\n\n  ещё"};
    QTest::newRow("fenced code with blank lines")
            << "```\nа\n\nб\n```\n\nпосле" << QStringList{"```\nа\n\nб\n```\n\n", "после"};
    QTest::newRow("tilde fence, longer closer")
            << "~~~\nа\n\n~~\n\n~~~~\n\nпосле" << QStringList{"~~~\nа\n\n~~\n\n~~~~\n\n", "после"};
    QTest::newRow("inline code is no fence")
            << "```код```\n\nпосле" << QStringList{"```код```\n\n", "после"};
    QTest::newRow("unclosed fence keeps the rest") << "```\nа\n\nб" << QStringList{"```\nа\n\nб"};
    QTest::newRow("table then text")
            << "| а |\n|---|\n| 1 |\n\nтекст" << QStringList{"| а |\n|---|\n| 1 |\n\n", "текст"};
    QTest::newRow("no blank line, no cut") << "а\nб\n# в" << QStringList{"а\nб\n# в"};
    QTest::newRow("blank line with spaces, CRLF")
            << "а\r\n  \r\nб" << QStringList{"а\r\n  \r\n", "б"};
    QTest::newRow("reference definition keeps the cuts")
            << "[а][1]\n\nб\n\n[1]: https://help.example.net"
            << QStringList{"[а][1]\n\n", "б\n\n", "[1]: https://help.example.net"};
    QTest::newRow("comment over a blank line")
            << "<!--\nа\n\nб -->\n\nпосле" << QStringList{"<!--\nа\n\nб -->\n\n", "после"};
    // md4c's blank line holds only spaces and tabs.
    QTest::newRow("no-break space line is no blank line")
            << "а\n\u00A0\nб" << QStringList{"а\n\u00A0\nб"};
    QTest::newRow("form feed line is no blank line") << "а\n\f\nб" << QStringList{"а\n\f\nб"};
    QTest::newRow("vertical tab line is no blank line") << "а\n\v\nб" << QStringList{"а\n\v\nб"};
    QTest::newRow("lone CRs end lines") << "а\r\rб" << QStringList{"а\r\r", "б"};
    QTest::newRow("fence over a heading in a div")
            << "<div>\n```\n\n# в\n```\n\nг" << QStringList{"<div>\n```\n\n", "# в\n```\n\nг"};
}

void TestAnswerBlocks::cutsFallBetweenBlocksOnly()
{
    QFETCH(QString, text);
    QFETCH(QStringList, blocks);
    MarkdownBlocks whole;
    whole.append(text);
    whole.finish();
    QCOMPARE(blocksOf(whole), blocks);
}

// However the answer was broken into tokens, the blocks at the end are those of the whole text
// read at once, and they show what the whole text shows.
void TestAnswerBlocks::streamedAnswerEndsAsTheWholeRenderedAtOnce_data()
{
    QTest::addColumn<int>("maxPiece");
    QTest::newRow("one character") << 1;
    QTest::newRow("up to 7") << 7;
    QTest::newRow("up to 64") << 64;
    QTest::newRow("all at once") << int(kAnswer.size());
}

void TestAnswerBlocks::streamedAnswerEndsAsTheWholeRenderedAtOnce()
{
    QFETCH(int, maxPiece);
    AnswerBlocks streamed;
    QAbstractItemModelTester tester(&streamed,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QRandomGenerator random(20261216);
    for (qsizetype at = 0; at < kAnswer.size();) {
        const qsizetype piece =
                qMin<qsizetype>(random.bounded(1, maxPiece + 1), kAnswer.size() - at);
        streamed.append(kAnswer.mid(at, piece));
        at += piece;
    }
    streamed.finish();

    AnswerBlocks atOnce;
    atOnce.append(kAnswer);
    atOnce.finish();
    QCOMPARE(streamed.safeBlocks(), atOnce.safeBlocks());
    // From the history: the same rows, showing the same.
    AnswerBlocks fromHistory;
    fromHistory.setText(kAnswer, true);
    showAll(fromHistory);
    QCOMPARE(fromHistory.safeText(), atOnce.safeText());
    QCOMPARE(fromHistory.safeBlocks(), atOnce.safeBlocks());
    QStringList historyShown;
    QStringList streamedShown;
    for (int row = 0; row < fromHistory.rowCount(); ++row)
        historyShown += describedHtmls(shownHtmls(fromHistory.index(row)));
    for (int row = 0; row < atOnce.rowCount(); ++row)
        streamedShown += describedHtmls(shownHtmls(atOnce.index(row)));
    QCOMPARE(historyShown, streamedShown);

    MarkdownBlocks whole;
    whole.append(kAnswer);
    whole.finish();
    QCOMPARE(blocksOf(whole).join(QString()), kAnswer);
    // Short blocks laid out as one text share a row; a table has one of its own.
    QCOMPARE(blocksOf(whole).size(), 7);
    QCOMPARE(atOnce.rowCount(), 4);
    QStringList shown;
    for (const QString& block : atOnce.safeBlocks())
        shown.append(shownText(block));
    QCOMPARE(shownLines(shown.join(QLatin1Char('\n'))),
             shownLines(shownText(safeMarkdown(kAnswer))));
    QCOMPARE(streamed.rowCount(), atOnce.rowCount());
    for (int row = 0; row < streamed.rowCount(); ++row) {
        const QModelIndex index = streamed.index(row);
        QCOMPARE(index.data(AnswerBlocks::MarkdownRole).toString(), streamed.safeBlocks().at(row));
        QCOMPARE(shownHtmls(index), shownHtmls(atOnce.index(row)));
        QCOMPARE(describedHtmls(shownHtmls(index)),
                 describedHtml(markdownHtml(streamed.safeBlocks().at(row))));
        QCOMPARE(index.data(AnswerBlocks::PlainRole).toBool(), false);
    }
}

// Whatever the shape, the blocks at the end show the text and formats of the whole answer
// read at once, and a reference definition anywhere keeps the cuts.
void TestAnswerBlocks::blocksShowWhatTheWholeShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minBlocks");
    QTest::addColumn<int>("maxBlocks");

    const QString ref = QStringLiteral("См. [отчёт][1] и [смены][1].\n\nДальше.\n\n");
    QTest::newRow("tab-indented code") << "Текст.\n\n\tкод\n\tещё\n\nПосле *так*." << 2 << 1000;
    QTest::newRow("tab after spaces") << "Текст.\n\n  \tкод\n\nПосле." << 2 << 1000;
    QTest::newRow("multi-line reference label") << "См. [отчёт за\nнеделю].\n\nДальше.\n\n[отчёт "
                                                   "за\nнеделю]: https://help.example.net/r\n"
                                                << 2 << 1000;
    QTest::newRow("definition with its title on the next line")
            << ref + "[1]: https://help.example.net/r\n  \"Отчёт\"\n\nИтог." << 3 << 1000;
    QTest::newRow("definition at the end") << ref + "[1]: https://help.example.net/r\n"
                                           << 2 << 1000;
    QTest::newRow("definition first")
            << "[1]: https://help.example.net/r\n\n" + ref + "Итог." << 3 << 1000;
    QTest::newRow("definition in a quote") << ref + "> [1]: https://help.example.net/r\n"
                                           << 2 << 1000;
    QTest::newRow("definition in a list item") << ref + "- [1]: https://help.example.net/r\n"
                                               << 2 << 1000;
    QTest::newRow("not a definition")
            << "Текст.\n\n[Важно]: проверьте остатки\n\nДальше *так*.\n\nЕщё." << 4 << 1000;
    QTest::newRow("fence over blank lines in a list item")
            << "- пункт\n\n  ```\n  код\n\n  ещё\n  ```\n\nПосле." << 2 << 1000;
    QTest::newRow("fence closed by a longer run")
            << "````\nа\n\n```\n\nб\n`````\n\nПосле." << 2 << 1000;
    QTest::newRow("fence in a quote") << "> ```\n> а\n\n> б\n\nПосле." << 2 << 1000;
    QTest::newRow("comment over blank lines")
            << "<!--\nзаметка\n\n*ещё*\n-->\n\nПосле." << 2 << 1000;
    QTest::newRow("pre over blank lines") << "<pre>\nа\n\n*б*\n</pre>\n\nПосле." << 2 << 1000;
    QTest::newRow("script over blank lines")
            << "Текст.\n\n<script>\nа\n\n`б`\n</script>\n\nПосле." << 3 << 1000;
    QTest::newRow("processing instruction") << "<?x\nа\n\n**б** ?>\n\nПосле." << 2 << 1000;
    QTest::newRow("declaration and cdata")
            << "<!DOCTYPE x\n\n>\n\n<![CDATA[\nа\n\n]]>\n\nПосле." << 2 << 1000;
    QTest::newRow("div ends at a blank line") << "<div>\nа\n\nб *так*\n\nПосле." << 3 << 1000;
    QTest::newRow("long table in slices") << "Итог.\n\n" + tableOf(40) + "\nПосле." << 3 << 1000;
    QTest::newRow("long table at the end") << tableOf(40) << 1 << 1000;
    QTest::newRow("long table served by a later definition")
            << tableOf(20) + "| [отчёт][1] | 1 | 2 |\n\n[1]: https://help.example.net/r\n"
            << 2 << 1000;
    QTest::newRow("table with a row without a bar")
            << tableOf(3) + "Точка без черты\n\nПосле." << 2 << 1000;
    QTest::newRow("table ending in a row of one cell") << tableOf(30) + "| один |\n" << 1 << 1000;
    // What md4c reads as no blank line, a fence or a definition decides, not a reading by hand.
    QTest::newRow("no-break space line in a table")
            << tableOf(2) + "\u00A0\n| 3 | 4 | 5 |\n\nПосле *так*." << 2 << 1000;
    QTest::newRow("form feed line inside emphasis") << "*начало\n\f\nконец*\n\nПосле." << 2 << 1000;
    QTest::newRow("vertical tab line in a table")
            << tableOf(2) + "\v\n| 3 | 4 | 5 |\n\nПосле." << 2 << 1000;
    QTest::newRow("fence in a list item, a heading after a blank line")
            << "- пункт\n  ```\n  код\n\n# Заголовок\n  ```\n\nПосле." << 2 << 1000;
    QTest::newRow("fence opened by a list item")
            << "- ```\n  код\n\n  # Заголовок\n\n# Итог\n\nПосле." << 2 << 1000;
    QTest::newRow("fence line in a div")
            << "<div>\n```\n\n# Заголовок\n\n```\n</div>\n\nПосле *так*." << 1 << 1000;
    QTest::newRow("CR after a closing fence")
            << "```\nкод\n```\r\n\n# Заголовок\n\nПосле." << 3 << 1000;
    QTest::newRow("list item's fence closed by its item, then a fence")
            << "- пункт\n\n  ```\n  код\n\n# Заголовок\n```\n\nтекст *так*\n\n```\n\nПосле." << 2
            << 1000;
    QTest::newRow("CR after a closing fence, then a fence")
            << "```\nкод\n```\rтекст\n\n```\n\n# Заголовок\n\nПосле." << 1 << 1000;
    QTest::newRow("lone CR lines around a fence")
            << "```\rкод\r\r# Заголовок\r```\r\r# Итог\r\rПосле." << 2 << 1000;
    QTest::newRow("definition right after a heading")
            << "# Итоги\n[1]: https://help.example.net/r\n\nСм. [отчёт][1].\n\nДальше." << 3
            << 1000;
    QTest::newRow("definition-like line in a list item's code block")
            << "- пункт\n\n      [1]: https://help.example.net/x\n\nСм. [отчёт][1].\n\nДальше." << 3
            << 1000;
    QTest::newRow("definition-like line in fenced code")
            << "```\n[1]: https://help.example.net/x\n```\n\nСм. [отчёт][1].\n\nДальше." << 3
            << 1000;
    QTest::newRow("label matched without case and spacing")
            << "См. [Отчёт  За\nнеделю][].\n\n[отчёт за неделю]: https://help.example.net/r\n"
            << 2 << 1000;
    QTest::newRow("the first definition of a label serves it")
            << "[1]: https://help.example.net/a\n\nСм. [отчёт][1].\n\n[1]: "
               "https://help.example.net/b\n"
            << 3 << 1000;
    QTest::newRow("image named by a reference defined in another block")
            << "Смотрите ![график][1] и ![1][].\n\nДальше.\n\n[1]: https://tracker.example/p.png\n"
            << 3 << 1000;
    // CommonMark's examples of hard line breaks, one after another and as blocks of their own.
    const QStringList breaks = {"foo  \nbaz\n",
                                "foo\\\nbaz\n",
                                "foo       \nbaz\n",
                                "foo  \n     bar\n",
                                "foo\\\n     bar\n",
                                "*foo  \nbar*\n",
                                "*foo\\\nbar*\n",
                                "`code  \nspan`\n",
                                "`code\\\nspan`\n",
                                "<a href=\"foo  \nbar\">\n",
                                "<a href=\"foo\\\nbar\">\n",
                                "foo\\\n",
                                "foo  \n",
                                "### foo\\\n",
                                "### foo  \n"};
    // Qt's reader puts the text after a list item left empty into that item: no cut there
    // (shapes a fuzzer found, with vertical tabs, NUL and lone surrogates).
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    QTest::newRow("empty item, vertical tabs, lone surrogates")
            << high + "\v\n\n\na\n*     \n\n\v\n" + low + low << 1 << 1000;
    QTest::newRow("empty item, NUL, vertical tabs")
            << "\n\n*\v\v\na" + high + "\v\n\n" + QChar(0) + "a\n" + high + "*\n\n*\n\na" + high
                       + "\t  "
            << 1 << 1000;
    QTest::newRow("hard line breaks joined") << breaks.join(QString()) << 1 << 1000;
    QTest::newRow("hard line breaks as blocks") << breaks.join(QLatin1Char('\n')) << 1 << 1000;
    for (const LabelCase& item : labelCases())
        QTest::newRow(item.name) << item.text << 1 << 1000;
    // Short blocks share rows: a few per answer, not one each.
    QTest::newRow("many short paragraphs") << QStringLiteral("пK\n\n").repeated(1000) << 1000 << 60;
}

void TestAnswerBlocks::blocksShowWhatTheWholeShows()
{
    QFETCH(QString, text);
    QFETCH(int, minBlocks);
    QFETCH(int, maxBlocks);
    const QStringList whole = describedHtml(markdownHtml(safeMarkdown(text)));
    MarkdownBlocks wholeBlocks;
    wholeBlocks.append(text);
    wholeBlocks.finish();
    QVERIFY2(wholeBlocks.closedCount() + 1 >= minBlocks,
             qPrintable(QString::number(wholeBlocks.closedCount() + 1)));
    AnswerBlocks fromHistory;
    QAbstractItemModelTester historyTester(&fromHistory,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    fromHistory.setText(text, true);
    showAll(fromHistory);
    // Whole (one piece), streamed by up to 1, 7 and 4 096 characters, and from the history.
    QStringList streamedRows;
    for (const int maxPiece : {int(text.size()), 1, 7, 4096, 0}) {
        AnswerBlocks streamed;
        QAbstractItemModelTester tester(&streamed,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        MarkdownBlocks streamedBlocks;
        streamInPieces(text, maxPiece, 20261217, streamed, streamedBlocks);
        // What one flush brings past a piece is read a step a frame.
        showAll(streamed);
        if (maxPiece > 0)
            QCOMPARE(blocksOf(streamedBlocks), blocksOf(wholeBlocks));
        const AnswerBlocks& blocks = maxPiece > 0 ? streamed : fromHistory;
        QStringList shown;
        for (int row = 0; row < blocks.rowCount(); ++row)
            shown += describedHtmls(shownHtmls(blocks.index(row)));
        QCOMPARE(shown, whole);
        QCOMPARE(blocks.safeText(), fromHistory.safeText());
        // The rows depend only on the text, not on how it streamed or whether it came whole.
        if (maxPiece == int(text.size()))
            streamedRows = blocks.safeBlocks();
        else
            QCOMPARE(blocks.safeBlocks(), streamedRows);
        QVERIFY2(blocks.rowCount() <= maxBlocks, qPrintable(QString::number(blocks.rowCount())));
    }
}

// The whole answer read at once shows labels and definitions as md4c reads the text: the safe
// step leaves raw HTML where a destination would begin as the text it is, never a definition or
// a link md4c rejected (the blocks show the same: `blocksShowWhatTheWholeShows`).
void TestAnswerBlocks::wholeReadsLabelsAndDefinitionsAsMd4c_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("links");
    for (const LabelCase& item : labelCases())
        QTest::newRow(item.name) << item.text << item.lines << item.links;
}

void TestAnswerBlocks::wholeReadsLabelsAndDefinitionsAsMd4c()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, links);
    QTextDocument whole;
    whole.setHtml(markdownHtml(safeMarkdown(text)));
    QCOMPARE(shownLines(whole.toPlainText()), lines);
    QStringList hrefs;
    for (QTextBlock block = whole.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                hrefs.append(it.fragment().charFormat().anchorHref());
        }
    }
    QCOMPARE(hrefs, links);
}

// A heading without text ("#") shows in the blocks where the whole answer shows it: at the
// start of a row of its own too, after a table or a block shown as text, or as the open block.
void TestAnswerBlocks::emptyHeadingShowsAsInTheWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("headings");

    QString list;
    for (int item = 1; item <= 2000; ++item)
        list += QStringLiteral("- Точка %1\n").arg(item);
    QTest::newRow("last block") << QStringLiteral("Текст.\n\n#") << 1;
    QTest::newRow("after a table") << tableOf(3) + QStringLiteral("\n#\n\nДальше.") << 1;
    QTest::newRow("after a table, the last block") << tableOf(3) + QStringLiteral("\n## \n") << 1;
    QTest::newRow("after a block shown as text") << list + QStringLiteral("\n# #\n\nИтог.") << 1;
    QTest::newRow("between paragraphs") << QStringLiteral("Текст.\n\n#\n\nДальше.") << 1;
    // Qt's reader leaves out one that begins a document, the whole answer too.
    QTest::newRow("first block") << QStringLiteral("#\n\nДальше.") << 0;
}

void TestAnswerBlocks::emptyHeadingShowsAsInTheWhole()
{
    QFETCH(QString, text);
    QFETCH(int, headings);
    // Each block's heading level and text, those without either left out.
    const auto outline = [](const QStringList& htmls) {
        QStringList blocks;
        for (const QString& html : htmls) {
            QTextDocument document;
            document.setHtml(html);
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                const int level = block.blockFormat().headingLevel();
                if (level > 0 || !block.text().trimmed().isEmpty())
                    blocks.append(QStringLiteral("h%1 %2").arg(level).arg(block.text()));
            }
        }
        return blocks;
    };
    const QStringList whole = outline({markdownHtml(safeMarkdown(text))});
    QCOMPARE(whole.filter(QRegularExpression(QStringLiteral("^h[1-6] $"))).size(), headings);
    AnswerBlocks fromHistory;
    fromHistory.setText(text, true);
    showAll(fromHistory);
    for (const int token : {1, 7, int(text.size()), 0}) {
        AnswerBlocks streamed;
        QAbstractItemModelTester tester(&streamed,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (qsizetype at = 0; token > 0 && at < text.size(); at += token)
            streamed.append(text.mid(at, token));
        streamed.finish();
        // What one flush brings past a piece is read a step a frame.
        showAll(streamed);
        const AnswerBlocks& blocks = token > 0 ? streamed : fromHistory;
        QStringList htmls;
        for (int row = 0; row < blocks.rowCount(); ++row) {
            const QModelIndex index = blocks.index(row);
            if (!index.data(AnswerBlocks::PlainRole).toBool())
                htmls += shownHtmls(index);
            else
                htmls +=
                        markdownHtml(safeMarkdown(index.data(AnswerBlocks::SourceRole).toString()));
        }
        QCOMPARE(outline(htmls), whole);
    }
}

// A flush changes only the open row; a block that closes joins the last row while both fit a
// flush (that row and the open one change), else it becomes a row of its own.
void TestAnswerBlocks::aFlushChangesOnlyTheOpenBlock()
{
    AnswerBlocks blocks;
    QAbstractItemModelTester tester(&blocks,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    blocks.append(QStringLiteral("Первый абзац.\n\nВторой"));
    QCOMPARE(blocks.rowCount(), 2);
    QSignalSpy changed(&blocks, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&blocks, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&blocks, &QAbstractItemModel::modelReset);
    blocks.append(QStringLiteral(" абзац растёт"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toModelIndex().row(), 1);
    QCOMPARE(inserted.size(), 0);
    changed.clear();
    blocks.append(QStringLiteral(".\n\n<b>Третий</b>"));
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(blocks.rowCount(), 2);
    QList<int> rows;
    for (const QList<QVariant>& change : std::as_const(changed))
        rows.append(change.first().toModelIndex().row());
    QCOMPARE(rows, (QList<int>{0, 1}));
    QCOMPARE(blocks.safeBlocks(), (QStringList{"Первый абзац.\n\nВторой абзац растёт.\n\n",
                                               safeMarkdown(QStringLiteral("<b>Третий</b>"))}));
    QVERIFY(blocks.index(0)
                    .data(AnswerBlocks::HtmlRole)
                    .toString()
                    .contains(QStringLiteral("Второй абзац растёт.")));
    // A block that does not fit the last row with it begins a row of its own, from the HTML it
    // was read to while open.
    const QString longer = QStringLiteral("Выручка ровная. ").repeated(120);
    blocks.append(QStringLiteral("\n\n") + longer);
    QCOMPARE(blocks.rowCount(), 2);
    const QString openHtml = blocks.index(1).data(AnswerBlocks::HtmlRole).toString();
    inserted.clear();
    blocks.append(QStringLiteral("\n\nИтог."));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(blocks.rowCount(), 3);
    QCOMPARE(blocks.index(1).data(AnswerBlocks::HtmlRole).toString(), openHtml);
    QCOMPARE(blocks.index(1).data(AnswerBlocks::SourceRole).toString(), longer + "\n\n");
    QCOMPARE(reset.size(), 0);
}

// A definition that comes after the blocks that use it keeps the cuts and serves them once the
// answer ends.
void TestAnswerBlocks::referenceDefinitionServesEveryBlock()
{
    AnswerBlocks blocks;
    QAbstractItemModelTester tester(&blocks,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    blocks.append(QStringLiteral("См. [отчёт][1].\n\nДальше.\n\n"));
    QCOMPARE(blocks.rowCount(), 2);
    QSignalSpy reset(&blocks, &QAbstractItemModel::modelReset);
    blocks.append(QStringLiteral("[1]: https://help.example.net/r\n"));
    blocks.finish();
    QCOMPARE(blocks.rowCount(), 2);
    QCOMPARE(reset.size(), 0);
    QVERIFY(blocks.index(0)
                    .data(AnswerBlocks::HtmlRole)
                    .toString()
                    .contains(QLatin1String("<a href=\"https://help.example.net/r\">")));
}

// An open block whose layout would take more than half a frame shows as its text until it
// closes, and every block ends as Markdown.
void TestAnswerBlocks::longOrDenseOpenBlockShowsAsPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QList<bool>>("plain");

    const QString escapes = QStringLiteral("тег &lt;b&gt; ").repeated(512);
    QString table = QStringLiteral("| Точка | Выручка |\n|---|---:|\n");
    for (int row = 0; row < 100; ++row)
        table += QStringLiteral("| Точка %1 | %2 |\n").arg(row).arg(1000 * row);

    QTest::newRow("short paragraph")
            << QStringLiteral("Выручка за неделю.") << false << QList<bool>{false};
    QTest::newRow("dense paragraph") << escapes << false << QList<bool>{true};
    // A table is laid out again only in its last slice.
    QTest::newRow("long table") << table << false << QList<bool>{false};
    QTest::newRow("long table whose rows are not all rows")
            << table + QStringLiteral("Точка без черты\n") << false << QList<bool>{true};
    QTest::newRow("closed dense block, short open one")
            << escapes + QStringLiteral("\n\nИтог.") << false << QList<bool>{false, false};
    QTest::newRow("dense paragraph, answer ended") << escapes << true << QList<bool>{false};
    QTest::newRow("long table, answer ended") << table << true << QList<bool>{false};
    QString list;
    for (int item = 1; item <= 2000; ++item)
        list += QStringLiteral("- Точка %1\n").arg(item);
    // Qt lays a list out in time with the square of its items: too long to be laid out even once.
    QTest::newRow("2000-item list, answer ended") << list << true << QList<bool>{true};
    QTest::newRow("2000-item list, closed")
            << list + QStringLiteral("\nИтог.") << false << QList<bool>{true, false};
}

void TestAnswerBlocks::longOrDenseOpenBlockShowsAsPlainText()
{
    QFETCH(QString, text);
    QFETCH(bool, finished);
    QFETCH(QList<bool>, plain);
    AnswerBlocks streamed;
    QAbstractItemModelTester tester(&streamed,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // In pieces of what one flush of a fast run holds: each piece of a block that still fits a
    // flush is read as Markdown again, which the sanitizer build makes slow for a dense block.
    for (qsizetype at = 0; at < text.size(); at += 400)
        streamed.append(text.mid(at, 400));
    if (finished)
        streamed.finish();
    AnswerBlocks atOnce;
    atOnce.setText(text, finished);
    showAll(atOnce);

    MarkdownBlocks blocks;
    blocks.append(text);
    if (finished)
        blocks.finish();
    for (const AnswerBlocks* model : {&streamed, &atOnce}) {
        QCOMPARE(model->rowCount(), plain.size());
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            QCOMPARE(index.data(AnswerBlocks::PlainRole).toBool(), plain.at(row));
            QCOMPARE(index.data(AnswerBlocks::SourceRole).toString(), blocks.block(row));
            // A plain block is not read as Markdown while it shows as text, not even to make it
            // safe: its Markdown is its text escaped.
            QCOMPARE(index.data(AnswerBlocks::MarkdownRole).toString(),
                     plain.at(row) ? escapedMarkdown(blocks.block(row))
                                   : safeMarkdown(blocks.block(row).toString()));
            QCOMPARE(index.data(AnswerBlocks::HtmlRole).toString().isEmpty() && !slicesOf(index),
                     plain.at(row));
            // It is shown in pieces that hold its text; the others have none.
            const auto* pieces = qobject_cast<PlainPieces*>(
                    index.data(AnswerBlocks::PiecesRole).value<QObject*>());
            QCOMPARE(pieces != nullptr, plain.at(row));
            if (pieces)
                QCOMPARE(pieces->pieces().join(QString()), blocks.block(row));
        }
    }
    // The pieces depend only on the text, not on how it arrived.
    for (int row = 0; row < streamed.rowCount(); ++row) {
        const auto piecesOf = [row](const AnswerBlocks& model) {
            const auto* pieces = qobject_cast<PlainPieces*>(
                    model.index(row).data(AnswerBlocks::PiecesRole).value<QObject*>());
            return pieces ? pieces->pieces() : QStringList();
        };
        QCOMPARE(piecesOf(streamed), piecesOf(atOnce));
    }
}

// The estimate of the layout's cost, against half a frame (8 ms): what the view lays out again
// on each flush and what it shows as text until the block closes.
void TestAnswerBlocks::layoutCostDecidesTheOpenBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");

    QString table = QStringLiteral("| Точка | Выручка | Гости |\n|---|---:|---:|\n");
    for (int row = 0; row < 6; ++row)
        table += QStringLiteral("| Точка %1 | %2 ₽ | %3 |\n")
                         .arg(row)
                         .arg(1000 * row)
                         .arg(row);
    QString longTable = table;
    for (int row = 6; row < 100; ++row)
        longTable += QStringLiteral("| Точка %1 | %2 ₽ | %3 |\n")
                             .arg(row)
                             .arg(1000 * row)
                             .arg(row);
    const QString links = QStringLiteral("см. [отчёт](https://help.example.net/r) ");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("sentence") << QStringLiteral("Выручка за неделю выросла.") << true;
    QTest::newRow("1 KB of prose") << QStringLiteral("Выручка ровная. ").repeated(64) << true;
    QTest::newRow("4 KB of prose") << QStringLiteral("Выручка ровная. ").repeated(256) << false;
    QTest::newRow("64 KB of prose") << QStringLiteral("Выручка ровная. ").repeated(4096) << false;
    QTest::newRow("16 links") << links.repeated(16) << true;
    QTest::newRow("1024 links") << links.repeated(1024) << false;
    QTest::newRow("32 escapes") << QStringLiteral("тег \\<b\\> ").repeated(32) << true;
    QTest::newRow("1024 escapes") << QStringLiteral("тег \\<b\\> ").repeated(1024) << false;
    QTest::newRow("6-row table") << table << true;
    QTest::newRow("100-row table") << longTable << false;
    const auto list = [](int items) {
        QString text;
        for (int item = 1; item <= items; ++item)
            text += QStringLiteral("- пункт\n");
        return text;
    };
    QTest::newRow("30-item list") << list(30) << true;
    QTest::newRow("400-item list") << list(400) << false;
    QTest::newRow("512 characters of comment openers")
            << QStringLiteral("<!--").repeated(128) << true;
    QTest::newRow("4 KB of comment openers") << QStringLiteral("<!--").repeated(1024) << false;
    QTest::newRow("16 KB of comment openers") << QStringLiteral("<!--").repeated(4096) << false;
    QTest::newRow("16 KB of character references")
            << QStringLiteral("&#x3c;").repeated(2730) << false;
    QTest::newRow("400 items in a quote") << QStringLiteral("> - пункт\n").repeated(400) << false;
    // Emoji and long words cost Qt far more than prose of their length: 1.5 KB of prose fits,
    // of prose with emoji or of one word it does not.
    QTest::newRow("1.5 KB of prose")
            << QStringLiteral("Выручка ровная, гости рады. ").repeated(54) << true;
    QTest::newRow("1.5 KB of prose with emoji")
            << QStringLiteral("Выручка 🍰 ровная ☕📈, гости 😊. ").repeated(54) << false;
    QTest::newRow("a line of emoji")
            << QStringLiteral("🍰☕📈🥐😊🎉").repeated(64) << false;
    QTest::newRow("1.5 KB of words of 60 letters")
            << (QStringLiteral("в").repeated(60) + QLatin1Char(' ')).repeated(25) << true;
    QTest::newRow("a word of 1.5 KB") << QStringLiteral("выручка").repeated(220) << false;
}

void TestAnswerBlocks::layoutCostDecidesTheOpenBlock()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QCOMPARE(MarkdownLayoutCost::fitsAFlush(text), fits);
    QVERIFY(MarkdownLayoutCost::micros(text + QLatin1Char('[')) > MarkdownLayoutCost::micros(text));
}

// A lone CR ends a line as md4c reads it, for the layout estimate too: an answer with CR line
// ends is counted, joined into rows and laid out as the same answer with LF ends.
void TestAnswerBlocks::crLineEndsCountAsLineEnds_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("short paragraphs") << QStringLiteral("пK\n\n").repeated(4000);
    QTest::newRow("list items") << QStringLiteral("- пункт\n").repeated(300);
    QString code = QStringLiteral("```\n");
    for (int line = 0; line < 200; ++line)
        code += QStringLiteral("select %1;\n").arg(line);
    QTest::newRow("code lines") << code + QStringLiteral("```\n\nИтог.");
    QTest::newRow("prose lines") << QStringLiteral("Выручка ровная,\nсм. отчёт.\n\n").repeated(200);
}

void TestAnswerBlocks::crLineEndsCountAsLineEnds()
{
    QFETCH(QString, text);
    const QString cr = QString(text).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QString crlf = QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const MarkdownLayoutCost::Counts lf = MarkdownLayoutCost::count(text);
    for (const QString& ends : {cr, crlf}) {
        const MarkdownLayoutCost::Counts counts = MarkdownLayoutCost::count(ends);
        QCOMPARE(counts.lines, lf.lines);
        QCOMPARE(counts.textLines, lf.textLines);
        QCOMPARE(counts.items, lf.items);
        QCOMPARE(counts.marks, lf.marks);
    }
    QCOMPARE(MarkdownLayoutCost::micros(cr), MarkdownLayoutCost::micros(text));
    // Streamed, CR ends make the rows LF ends make, each as costly to lay out.
    const auto rowsOf = [](const QString& answer) {
        AnswerBlocks blocks;
        for (qsizetype at = 0; at < answer.size(); at += 400)
            blocks.append(answer.mid(at, 400));
        blocks.finish();
        QList<double> costs;
        for (int row = 0; row < blocks.rowCount(); ++row)
            costs.append(MarkdownLayoutCost::micros(
                    blocks.index(row).data(AnswerBlocks::SourceRole).toString()));
        return costs;
    };
    const QList<double> lfRows = rowsOf(text);
    QCOMPARE(rowsOf(cr), lfRows);
    // CRLF ends add a character a line.
    const qsizetype crlfRows = rowsOf(crlf).size();
    QVERIFY2(crlfRows >= lfRows.size() && crlfRows <= lfRows.size() * 11 / 10 + 1,
             qPrintable(QStringLiteral("%1 against %2").arg(crlfRows).arg(lfRows.size())));
}

// The HTML a block is laid out from shows the text its Markdown shows and takes the same room
// at the same width, and nothing the safe Markdown escaped comes back as markup.
void TestAnswerBlocks::htmlShowsWhatTheMarkdownShows()
{
    const QString safe = safeMarkdown(kAnswer);
    QTextDocument fromMarkdown;
    fromMarkdown.setMarkdown(safe);
    QTextDocument fromHtml;
    fromHtml.setHtml(markdownHtml(safe));
    QCOMPARE(shownLines(fromHtml.toPlainText()), shownLines(fromMarkdown.toPlainText()));
    for (const qreal width : {240.0, 600.0}) {
        fromMarkdown.setTextWidth(width);
        fromHtml.setTextWidth(width);
        QCOMPARE(fromHtml.size().height(), fromMarkdown.size().height());
    }
    QVERIFY(markdownHtml(safe).contains(QLatin1String("<a href=\"https://help.example.net/r\">")));
    QVERIFY(!markdownHtml(safe).contains(QLatin1String("<img")));
    QVERIFY(!markdownHtml(safe).contains(QLatin1String("<b>")));
    QCOMPARE(markdownHtml(QStringLiteral(" \n")), QString());
}

// A text shown plain grows in pieces: at each flush the pieces joined are the text so far, a piece
// once closed never changes again (nor is its row told of a change), each closed piece holds
// between the two bounds and ends at a line break where a line allows it, and the pieces are
// those of the same text given at once.
void TestAnswerBlocks::plainPiecesCloseOnceAndJoinToTheText_data()
{
    QTest::addColumn<QString>("text");

    QString code;
    for (int line = 0; code.size() < 40 * 1024; ++line)
        code += QStringLiteral("select %1 as point, sum(revenue) from orders;\n").arg(line);
    QTest::newRow("lines of code") << code;
    QTest::newRow("one line with spaces") << QStringLiteral("<!-- заметка &#x3c; ").repeated(2000);
    QTest::newRow("one line without spaces") << QStringLiteral("а").repeated(20000);
    // A cut never splits a character outside the basic plane.
    QTest::newRow("surrogate pairs") << QStringLiteral("x🙂🙂🙂").repeated(3000);
    QTest::newRow("blank lines and a long line") << QStringLiteral("строка\n\n").repeated(700)
                                                            + QStringLiteral("ы").repeated(9000)
                                                            + QStringLiteral("\r\nконец");
    // Lines that end in a lone "\r", or in "\r\n", end pieces as "\n" does.
    QTest::newRow("lone CR line ends") << QStringLiteral("строка выручки\r").repeated(2000);
    QTest::newRow("CRLF line ends") << QStringLiteral("строка выручки\r\n").repeated(2000);
}

void TestAnswerBlocks::plainPiecesCloseOnceAndJoinToTheText()
{
    // A piece is shown with its line ends as "\n".
    const auto shownLines = [](QString piece) {
        return piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    };
    QFETCH(QString, text);
    PlainPieces pieces;
    QAbstractItemModelTester tester(&pieces,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&pieces, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&pieces, &QAbstractItemModel::modelReset);
    QRandomGenerator random(7);
    QStringList closed;
    for (qsizetype at = 0; at < text.size();) {
        at = qMin(text.size(), at + random.bounded(1, 3000));
        changed.clear();
        // Every row but the open one holds pieces closed before (or a run of them not shown yet).
        const int rowsBefore = pieces.rowCount() - 1;
        pieces.setText(QStringView(text).first(at), true);
        QCOMPARE(pieces.pieces().join(QString()), text.first(at));
        QCOMPARE(pieces.pieces().first(closed.size()), closed);
        for (const QList<QVariant>& change : std::as_const(changed))
            QVERIFY(change.first().toModelIndex().row() >= rowsBefore);
        closed = pieces.pieces().first(pieces.closedCount());
    }
    QCOMPARE(reset.size(), 0);
    // What a flush did not show at once, the steps show.
    double spent = 0;
    QVERIFY(pieces.showFromEnd(&spent, 1e12));
    QCOMPARE(pieces.rowCount(), pieces.closedCount() + 1);
    QVERIFY(pieces.closedCount() >= text.size() / PlainPieces::kMaxPiece);
    qsizetype start = 0;
    for (int row = 0; row < pieces.closedCount(); ++row) {
        const QString& piece = closed.at(row);
        // The bounds are of the piece's weight; a cut the length forces steps back to end a
        // character whole.
        QVERIFY(PlainPieces::weight(piece) >= PlainPieces::kMinPiece - 1);
        QVERIFY(PlainPieces::weight(piece) <= PlainPieces::kMaxPiece);
        QVERIFY(!piece.back().isHighSurrogate());
        // A line end is "\n", "\r\n" or a lone "\r"; one is in reach where what comes before it
        // weighs at least the lower bound and with it at most the upper.
        static const QRegularExpression lineEndChar(QStringLiteral("[\r\n]"));
        static const QRegularExpression trailingEnd(QStringLiteral("(\r\n|\n|\r)$"));
        const QStringView from = QStringView(text).sliced(start);
        bool lineInReach = false;
        for (qsizetype end = text.indexOf(lineEndChar, start); end >= 0;
             end = text.indexOf(lineEndChar, end + 1)) {
            if (PlainPieces::weight(from.first(end - start + 1)) > PlainPieces::kMaxPiece)
                break;
            if (PlainPieces::weight(from.first(end - start)) >= PlainPieces::kMinPiece - 1) {
                lineInReach = true;
                break;
            }
        }
        const QRegularExpressionMatch trailing = trailingEnd.match(piece);
        QCOMPARE(trailing.hasMatch(), lineInReach);
        // Shown without the line end the next piece stands for.
        QCOMPARE(pieces.index(row).data(PlainPieces::PieceRole).toString(),
                 shownLines(lineInReach ? piece.chopped(trailing.capturedLength()) : piece));
        start += piece.size();
    }
    PlainPieces atOnce;
    atOnce.setText(text, false);
    QCOMPARE(atOnce.pieces(), pieces.pieces());
}

// A table streaming into an answer grows in slices: at each flush only the last slice changes (a
// closed one is never read or told of a change again), each slice fits a flush, the slices show
// the header once and line their columns up, and they are those of the table given at once.
void TestAnswerBlocks::tableGrowsInSlicesClosedOnce()
{
    const QString text = tableOf(60);
    AnswerBlocks streamed;
    QAbstractItemModelTester blocksTester(&streamed,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    streamed.append(text.first(80));
    TableSlices* slices = slicesOf(streamed.index(0));
    QVERIFY(slices);
    QAbstractItemModelTester tester(slices, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(slices, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(slices, &QAbstractItemModel::modelReset);
    QRandomGenerator random(11);
    QStringList closed;
    for (qsizetype at = 80; at < text.size();) {
        const qsizetype next = qMin(text.size(), at + random.bounded(1, 400));
        changed.clear();
        streamed.append(text.sliced(at, next - at));
        at = next;
        QCOMPARE(slicesOf(streamed.index(0)), slices);
        QCOMPARE(slices->htmls().first(closed.size()), closed);
        for (const QList<QVariant>& change : std::as_const(changed))
            QVERIFY(change.first().toModelIndex().row() >= closed.size());
        closed = slices->htmls().first(slices->rowCount() - 1);
        // No slice holds the typing cursor: the view draws it after the table.
        QVERIFY(!slices->index(slices->rowCount() - 1)
                         .data(TableSlices::HtmlRole)
                         .toString()
                         .contains(QStringLiteral("\u258D")));
    }
    // The table closes as the next block begins, then the answer ends: its slices stay as they
    // showed, the last one too (its rows were complete), so none is laid out again.
    const QStringList shown = slices->htmls();
    changed.clear();
    QSignalSpy inserted(slices, &QAbstractItemModel::rowsInserted);
    streamed.append(QStringLiteral("\nИтог."));
    streamed.finish();
    QCOMPARE(streamed.rowCount(), 2);
    QCOMPARE(slicesOf(streamed.index(0)), slices);
    QCOMPARE(slices->htmls(), shown);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(reset.size(), 0);
    QVERIFY(slices->rowCount() >= 4);
    QVERIFY(!slices->index(slices->rowCount() - 1)
                     .data(TableSlices::HtmlRole)
                     .toString()
                     .contains(QStringLiteral("\u258D")));

    AnswerBlocks atOnce;
    atOnce.setText(text + QStringLiteral("\nИтог."), true);
    showAll(atOnce);
    QCOMPARE(shownHtmls(atOnce.index(0)), slices->htmls());
    QCOMPARE(describedHtmls(slices->htmls()), describedHtml(markdownHtml(safeMarkdown(text))));
    // Each slice fits a flush, and all take the first slice's column widths.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString head = lines.at(0) + QLatin1Char('\n') + lines.at(1) + QLatin1Char('\n');
    qsizetype row = 2;
    QList<QTextLength> widths;
    for (const QString& html : slices->htmls()) {
        QTextDocument slice;
        slice.setHtml(html);
        QCOMPARE(slice.rootFrame()->childFrames().size(), 1);
        const auto* table = qobject_cast<QTextTable*>(slice.rootFrame()->childFrames().first());
        QVERIFY(table);
        if (widths.isEmpty())
            widths = table->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 3);
        QCOMPARE(table->format().columnWidthConstraints(), widths);
        const qsizetype rows = table->rows() - (row == 2 ? 1 : 0);
        QVERIFY(rows > 0);
        QVERIFY(MarkdownLayoutCost::fitsAFlush(head + lines.mid(row, rows).join('\n')));
        row += rows;
    }
    QCOMPARE(row, lines.size());
}

// A table streams as a table in slices at every step once its head has arrived, however the
// tokens fall, a flush laying out at most half a frame of its last slice: never as text
// meanwhile, unless a row arrives that alone takes a slice past half a frame (`textOnce`), from
// which on it shows as text until the answer ends, never back. Once it ends it is what the
// whole answer read at once shows: a table, or its text when it is too costly to lay out once.
void TestAnswerBlocks::longTableStreamsAsATableAtEveryStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("token");
    QTest::addColumn<bool>("plainAtEnd");
    QTest::addColumn<bool>("textOnce");

    QString narrow = QStringLiteral("| Точка |\n|---|\n");
    for (int row = 0; row < 150; ++row)
        narrow += QStringLiteral("| Точка %1 |\n").arg(row);
    for (const int token : {7, 61}) {
        QTest::addRow("60 rows by %d", token) << tableOf(60) << token << false << false;
        QTest::addRow("150 rows by %d", token) << tableOf(150) << token << true << false;
    }
    QTest::newRow("60 rows by 1") << tableOf(60) << 1 << false << false;
    QTest::newRow("150 rows of one column by 1") << narrow << 1 << false << false;
    QTest::newRow("150 rows of one column by 61, CR line ends")
            << QString(narrow).replace(QLatin1Char('\n'), QLatin1Char('\r')) << 61 << false
            << false;
    // Rows that alone take a slice past half a frame: the table, laid out once as it ends, or
    // too costly for that (cells of words thousands of characters long).
    const auto longRows = [](const QString& cell, int rows) {
        return tableOf(2) + QStringLiteral("| %1 | 1 | 2 |\n").arg(cell).repeated(rows);
    };
    QTest::newRow("rows longer than a slice")
            << longRows(QStringLiteral("выручка ").repeated(300), 3) << 61 << false << true;
    QTest::newRow("cells of a long word")
            << longRows(QStringLiteral("выручка").repeated(430), 6) << 400 << true << true;
    QTest::newRow("a long row by 1")
            << longRows(QStringLiteral("выручка ").repeated(300), 1) << 1 << false << true;
}

void TestAnswerBlocks::longTableStreamsAsATableAtEveryStep()
{
    QFETCH(QString, text);
    QFETCH(int, token);
    QFETCH(bool, plainAtEnd);
    QFETCH(bool, textOnce);
    AnswerBlocks streamed;
    QAbstractItemModelTester tester(&streamed,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    const qsizetype head = TableSlices::headLength(text);
    QVERIFY(head > 0);
    TableSlices* slices = nullptr;
    std::unique_ptr<QAbstractItemModelTester> slicesTester;
    QStringList closed;
    bool asText = false;
    for (qsizetype at = 0; at < text.size(); at += token) {
        streamed.append(text.mid(at, token));
        if (at + token < head)
            continue;
        QCOMPARE(streamed.rowCount(), 1);
        const QModelIndex table = streamed.index(0);
        const bool plain = table.data(AnswerBlocks::PlainRole).toBool();
        QVERIFY2(plain == asText || (textOnce && plain), qPrintable(QString::number(at)));
        asText = plain;
        if (plain) {
            QVERIFY(!slicesOf(table));
            continue;
        }
        if (!slices) {
            slices = slicesOf(table);
            QVERIFY(slices);
            slicesTester = std::make_unique<QAbstractItemModelTester>(
                    slices, QAbstractItemModelTester::FailureReportingMode::QtTest);
        }
        QCOMPARE(slicesOf(table), slices);
        QCOMPARE(slices->htmls().first(closed.size()), closed);
        closed = slices->htmls().first(slices->rowCount() - 1);
        const QString open = slices->openMarkdown();
        const qsizetype rows =
                MarkdownLayoutCost::count(QStringView(open).sliced(TableSlices::headLength(open)))
                        .textLines;
        QVERIFY2(MarkdownLayoutCost::fitsAFlush(open),
                 qPrintable(QStringLiteral("%1 µs in %2 rows")
                                    .arg(MarkdownLayoutCost::micros(open))
                                    .arg(rows)));
    }
    QCOMPARE(asText, textOnce);
    streamed.finish();

    AnswerBlocks atOnce;
    atOnce.setText(text, true);
    showAll(atOnce);
    QCOMPARE(streamed.rowCount(), 1);
    const QModelIndex end = streamed.index(0);
    QCOMPARE(end.data(AnswerBlocks::PlainRole).toBool(), plainAtEnd);
    QCOMPARE(atOnce.index(0).data(AnswerBlocks::PlainRole).toBool(), plainAtEnd);
    QCOMPARE(streamed.safeBlocks(), atOnce.safeBlocks());
    QCOMPARE(shownHtmls(end), shownHtmls(atOnce.index(0)));
    if (!plainAtEnd)
        QCOMPARE(describedHtmls(shownHtmls(end)), describedHtml(markdownHtml(safeMarkdown(text))));
}

// Only a block that is one pipe table and nothing else is laid out in slices; any other shape
// is one text, as Qt reads it.
void TestAnswerBlocks::onlyOneTableIsSliced_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sliced");

    QTest::newRow("table") << tableOf(3) << true;
    QTest::newRow("indented table") << "   | а | б |\n   |---|---|\n   | 1 | 2 |\n" << true;
    QTest::newRow("no delimiter row") << QStringLiteral("| а | б |\n| 1 | 2 |\n") << false;
    QTest::newRow("rows without a leading bar") << "| а | б |\n|---|---|\n1 | 2\n" << false;
    QTest::newRow("paragraph before") << "Итог:\n| а | б |\n|---|---|\n| 1 | 2 |\n" << false;
    QTest::newRow("code fence") << QStringLiteral("```\n| а |\n|---|\n```\n") << false;
}

void TestAnswerBlocks::onlyOneTableIsSliced()
{
    QFETCH(QString, text);
    QFETCH(bool, sliced);
    AnswerBlocks blocks;
    blocks.setText(text, true);
    showAll(blocks);
    QCOMPARE(blocks.rowCount(), 1);
    QCOMPARE(slicesOf(blocks.index(0)) != nullptr, sliced);
    QCOMPARE(describedHtmls(shownHtmls(blocks.index(0))),
             describedHtml(markdownHtml(safeMarkdown(text))));
}

// However the answer reaches the cap, what is kept ends at a character (never half a surrogate
// pair) and outside anything open, and the note is a paragraph of its own.
void TestAnswerBlocks::capCutsAtACharacterOutsideWhatIsOpen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("streamed");

    const qsizetype cap = ChatMessagesModel::kMaxAnswerLength;
    const auto upTo = [cap](QString text, const QString& unit) {
        while (text.size() <= cap + 10)
            text += unit;
        return text;
    };
    const QString code = QStringLiteral("select 1; -- *не курсив*\n");
    const QList<std::pair<const char*, QString>> shapes = {
            {"prose", upTo(QString(), QStringLiteral("Выручка *ровная*. "))},
            {"open fence at the cut", upTo(QStringLiteral("```sql\n"), code)},
            {"long tilde fence at the cut", upTo(QStringLiteral("~~~~~~\n~~~\n"), code)},
            {"open comment at the cut", upTo(QStringLiteral("<!--\n"), code)},
            {"surrogate pair at the cut",
             QStringLiteral("а").repeated(cap - 1) + QStringLiteral("🙂🙂 конец")},
            {"long last line after a blank line",
             upTo(QStringLiteral("Начало.\n\n").repeated(cap / 9 - 4000),
                  QStringLiteral("слово "))},
            {"paragraph after a closed fence",
             upTo(QStringLiteral("```\nкод\n```\n\n"), QStringLiteral("Выручка. "))},
    };
    for (const auto& [name, text] : shapes) {
        QTest::addRow("%s, streamed", name) << text << true;
        QTest::addRow("%s, from the history", name) << text << false;
    }
}

void TestAnswerBlocks::capCutsAtACharacterOutsideWhatIsOpen()
{
    QFETCH(QString, text);
    QFETCH(bool, streamed);
    ChatMessagesModel transcript;
    if (streamed) {
        for (qsizetype at = 0; at < text.size(); at += 64 * 1024)
            transcript.appendToLastText(text.mid(at, 64 * 1024));
        transcript.finalizeStream(QString());
    } else {
        transcript.loadFromMessagesJson(
                QJsonArray{QJsonObject{{"role", "assistant"}, {"content", text}}});
    }
    QCOMPARE(transcript.rowCount(), 1);
    const QString content = transcript.rows().first().content;
    QVERIFY(content.isValidUtf16());
    qsizetype kept = ChatMessagesModel::kMaxAnswerLength;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    QVERIFY(content.startsWith(text.left(kept)));
    // A pair the cap falls inside is kept whole when half of it was already shown.
    QVERIFY(!content.startsWith(text.left(ChatMessagesModel::kMaxAnswerLength + 2)));
    QVERIFY(content.endsWith(ChatMessagesModel::capNote()));
    // The note is the last block, shown as a paragraph in italics, not as code or text.
    auto* blocks = transcript.rows().first().blocks.get();
    showAll(*blocks);
    const QModelIndex note = blocks->index(blocks->rowCount() - 1);
    QCOMPARE(note.data(AnswerBlocks::SourceRole).toString(), ChatMessagesModel::capNote());
    QCOMPARE(describedHtml(note.data(AnswerBlocks::HtmlRole).toString()),
             QStringList{QStringLiteral("h0 q0 code0 list0|[Ответ длиннее 1 МиБ, остальное не "
                                        "показано. b0 i1 s0 m0 ]")});
}

// A block is read with the definitions it names, however they are spelled (case folded fully, as
// md4c matches labels), each made safe once as it is found and every one of a label in the
// answer's order, so md4c takes the first; a line md4c shows is no definition.
void TestAnswerBlocks::blockIsReadWithTheDefinitionsItNames()
{
    ReferenceDefinitions definitions;
    definitions.scan(QStringLiteral("[a]: https://help.example.net/a\n"
                                    "[Б  в]: https://help.example.net/b \"Отчёт\"\n\n"
                                    "> [c]: https://help.example.net/c\n"));
    definitions.scan(QStringLiteral("# Итоги\n[d]: https://help.example.net/d\n"));
    definitions.scan(QStringLiteral("```\n[e]: https://help.example.net/e\n```\n"));
    definitions.scan(QStringLiteral("Текст\n[f]: https://help.example.net/f\n"));
    definitions.scan(QStringLiteral("[a]: https://help.example.net/other\n"));
    definitions.scan(QStringLiteral("[Важно]: проверьте остатки\n"));
    definitions.scan(QStringLiteral("[STRASSE]: https://help.example.net/s\n"
                                    "[SS]: https://help.example.net/ss\n"
                                    "[FF]: https://help.example.net/ff\n"));
    QCOMPARE(definitions.count(), 8);

    struct Case
    {
        QString text;
        QString read;
    };
    const QList<Case> cases = {
            {QStringLiteral("Нет ссылок."), QString()},
            {QStringLiteral("См. [x][A]."),
             QStringLiteral("[a]: https://help.example.net/a\n"
                            "[a]: https://help.example.net/other\n")},
            {QStringLiteral("[Straße], [ẞ] и [ﬀ]"),
             QStringLiteral("[STRASSE]: https://help.example.net/s\n"
                            "[SS]: https://help.example.net/ss\n"
                            "[FF]: https://help.example.net/ff\n")},
            {QStringLiteral("[б В][] и [c], [d]"),
             QStringLiteral("[Б  в]: https://help.example.net/b \"Отчёт\"\n"
                            "[c]: https://help.example.net/c\n"
                            "[d]: https://help.example.net/d\n")},
            {QStringLiteral("[e] и [f] и [важно]"), QString()},
    };
    for (const Case& item : cases) {
        int found = -1;
        QCOMPARE(definitions.definitionsOf(ReferenceDefinitions::labelsIn(item.text), &found),
                 item.read);
        QCOMPARE(found, int(item.read.count(QLatin1Char('\n'))));
    }
}

QTEST_MAIN(TestAnswerBlocks)
namespace {

// The model's rows as the view has them: for each, whether it is shown and its text; of a row
// shown as text, how many of its closed pieces are shown and what the pieces shown cost.
struct Given
{
    bool shown = false;
    QString source;
    bool inPieces = false;
    qsizetype piecesShown = 0;
    double piecesCost = 0;
};

QList<Given> givenRows(const AnswerBlocks& blocks)
{
    QList<Given> rows;
    for (int row = 0; row < blocks.rowCount(); ++row) {
        const QModelIndex index = blocks.index(row);
        Given given{index.data(AnswerBlocks::ShownRole).toBool(),
                    index.data(AnswerBlocks::SourceRole).toString()};
        if (const auto* pieces = qobject_cast<PlainPieces*>(
                    index.data(AnswerBlocks::PiecesRole).value<QObject*>())) {
            given.inPieces = true;
            for (int piece = 0; piece < pieces->rowCount(); ++piece) {
                const QModelIndex at = pieces->index(piece);
                if (!at.data(PlainPieces::ShownRole).toBool())
                    continue;
                given.piecesShown += piece + 1 < pieces->rowCount() ? 1 : 0;
                given.piecesCost += PlainPieces::micros(at.data(PlainPieces::PieceRole).toString());
            }
        }
        rows.append(given);
    }
    return rows;
}

// The rows shown and the closed pieces shown of rows shown as text.
qsizetype shownCount(const QList<Given>& rows)
{
    qsizetype shown = 0;
    for (const Given& row : rows)
        shown += row.shown ? 1 + row.piecesShown : 0;
    return shown;
}

// What the rows shown cost to lay out, each counted once by its text, a row shown as text by the
// pieces of it shown.
double shownCost(const QList<Given>& rows)
{
    double cost = 0;
    for (const Given& row : rows) {
        if (row.shown)
            cost += row.inPieces ? row.piecesCost : MarkdownLayoutCost::micros(row.source);
    }
    return cost;
}

// A row not shown gives nothing to lay out, and the rows, shown or not, cover the whole text.
void checkRowsCover(const AnswerBlocks& blocks, const QString& text)
{
    qsizetype characters = 0;
    for (int row = 0; row < blocks.rowCount(); ++row) {
        const QModelIndex index = blocks.index(row);
        characters += index.data(AnswerBlocks::CharactersRole).toInt();
        if (index.data(AnswerBlocks::ShownRole).toBool())
            continue;
        QCOMPARE(index.data(AnswerBlocks::ShownHtmlRole).toString(), QString());
        QCOMPARE(index.data(AnswerBlocks::PiecesRole).value<QObject*>(), nullptr);
        QCOMPARE(index.data(AnswerBlocks::SlicesRole).value<QObject*>(), nullptr);
    }
    QCOMPARE(characters, text.size());
}

// What one step showed: once the text is read, the rows at its end; after that at least one
// row, and half a frame of them or one row whatever it costs.
void checkStep(const QList<Given>& before, const QList<Given>& after)
{
    if (before.size() == 1 && !before.first().shown) {
        if (after.size() > 1) {
            QVERIFY(after.last().shown);
            // The row before it too, unless the open row's own pieces took the step.
            QVERIFY(after.at(after.size() - 2).shown || after.last().inPieces);
            QVERIFY2(shownCost(after) <= AnswerBlocks::kStepUs || shownCount(after) == 2,
                     qPrintable(QString::number(shownCost(after))));
        }
        return;
    }
    const double added = shownCost(after) - shownCost(before);
    const qsizetype rowsAdded = shownCount(after) - shownCount(before);
    QVERIFY(rowsAdded >= 1);
    QVERIFY2(added <= AnswerBlocks::kStepUs + 1 || rowsAdded == 1,
             qPrintable(QStringLiteral("%1 µs in %2 rows").arg(added).arg(rowsAdded)));
}

// Every row shown, and the rows and what they show those of the answer streamed.
void compareWithStreamed(const AnswerBlocks& blocks, const QString& text)
{
    AnswerBlocks streamed;
    for (qsizetype at = 0; at < text.size(); at += 400)
        streamed.append(text.mid(at, 400));
    streamed.finish();
    QCOMPARE(blocks.safeBlocks(), streamed.safeBlocks());
    QCOMPARE(blocks.rowCount(), streamed.rowCount());
    for (int row = 0; row < blocks.rowCount(); ++row) {
        QVERIFY(blocks.index(row).data(AnswerBlocks::ShownRole).toBool());
        QCOMPARE(shownHtmls(blocks.index(row)), shownHtmls(streamed.index(row)));
    }
}

} // namespace

void TestAnswerBlocks::historyIsShownHalfAFrameAStep_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("many short paragraphs") << QStringLiteral("пK\n\n").repeated(4000);
    QString prose;
    for (int paragraph = 0; paragraph < 300; ++paragraph)
        prose += QStringLiteral("Абзац %1: выручка за неделю выросла на **12%%**, средний чек "
                                "тоже; см. [отчёт](https://help.example.net/r%1).\n\n")
                         .arg(paragraph);
    QTest::newRow("long prose") << prose;
    QTest::newRow("long table among paragraphs")
            << prose.left(4000) + tableOf(400) + QStringLiteral("\n") + prose.left(4000);
    QString list;
    for (int item = 1; item <= 2000; ++item)
        list += QStringLiteral("- Точка %1\n").arg(item);
    QTest::newRow("list too long to lay out") << prose.left(6000) + list;
    // Pieces of the text fall inside pairs, line breaks and lines.
    QTest::newRow("pairs and CRLF across pieces")
            << QStringLiteral("Выручка 📈 за день\r\n\r\n").repeated(700);
    QTest::newRow("one long line") << QStringLiteral("Начало.\n\n")
                                              + QStringLiteral("выручка ").repeated(5000)
                                              + QStringLiteral("\n\nКонец.");
}

// From the history an answer is read a piece a step, then given to the view from its end,
// half a frame of layout a step: first the rows the view reaches, then the rest backwards. A
// row not shown gives nothing to lay out; the rows always cover the whole text, so its height
// can be estimated; at the end the rows are those of the answer streamed.
void TestAnswerBlocks::historyIsShownHalfAFrameAStep()
{
    QFETCH(QString, text);
    AnswerBlocks blocks;
    QAbstractItemModelTester tester(&blocks,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy pendingChanged(&blocks, &AnswerBlocks::pendingChanged);
    blocks.setText(text, true);
    QVERIFY(blocks.pending());
    int steps = 0;
    bool wanted = false;
    for (; blocks.pending() && steps < 100000; ++steps) {
        checkRowsCover(blocks, text);
        const QList<Given> before = givenRows(blocks);
        // Once the rows are there, the view asks for the first; or, the rows all shown, for the
        // first piece not shown yet of a row shown as text.
        const bool wantsRow = !wanted && blocks.rowCount() > 2 && !before.first().shown;
        if (wantsRow)
            blocks.want(0, 0);
        PlainPieces* wantedPieces = nullptr;
        int wantedPiece = -1;
        for (int row = 0; !wanted && !wantsRow && row < blocks.rowCount() && !wantedPieces; ++row) {
            auto* pieces = qobject_cast<PlainPieces*>(
                    blocks.index(row).data(AnswerBlocks::PiecesRole).value<QObject*>());
            for (int piece = 0; pieces && piece < pieces->rowCount() && !wantedPieces; ++piece) {
                if (pieces->index(piece).data(PlainPieces::ShownRole).toBool())
                    continue;
                blocks.wantPiece(row, piece, 0);
                wantedPieces = pieces;
                wantedPiece = piece;
            }
        }
        wanted = wanted || wantsRow || wantedPieces;
        blocks.step();
        const QList<Given> after = givenRows(blocks);
        checkStep(before, after);
        if (wantsRow && before.size() > 1)
            QVERIFY(after.first().shown && text.startsWith(after.first().source));
        if (wantedPieces)
            QVERIFY(wantedPieces->index(wantedPiece).data(PlainPieces::ShownRole).toBool());
    }
    QVERIFY(!blocks.pending());
    QVERIFY(wanted);
    QVERIFY(steps > 2);
    QCOMPARE(pendingChanged.count(), 2);
    compareWithStreamed(blocks, text);
}

// Reading an answer of thousands of small tables anew, each is read into the HTML of its slice
// as its piece of the text is read: a step reads half a frame of them (or the 4 KB of its
// piece at least), not a piece sized for the cutting into blocks alone.
void TestAnswerBlocks::historyReadsSmallTablesHalfAFrameAStep()
{
    const QString table = QStringLiteral("| а | б |\n|---|---|\n| 1 | 2 |\n\n");
    const QString text = table.repeated(3000);
    AnswerBlocks blocks;
    QAbstractItemModelTester tester(&blocks,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    blocks.setText(text, true);
    const double perTable = AnswerBlocks::kSliceReadUs
                            + AnswerBlocks::kSliceReadPerCharacterUs * double(table.size() - 1);
    const qsizetype inAPiece = AnswerBlocks::kFirstPiece / table.size() + 2;
    const qsizetype mostTables = qMax(qsizetype(AnswerBlocks::kStepUs / perTable), inAPiece);
    qsizetype read = blocks.findChildren<TableSlices*>().size();
    qsizetype steps = 0;
    for (; blocks.pending() && steps < 100000; ++steps) {
        blocks.step();
        const qsizetype now = blocks.findChildren<TableSlices*>().size();
        QVERIFY2(now - read <= mostTables, qPrintable(QString::number(now - read)));
        read = now;
    }
    QVERIFY(!blocks.pending());
    // Every table was read, a slice each.
    QVERIFY(read >= 3000);
    compareWithStreamed(blocks, text);
}

// An answer read anew and still being read when more of it streams in reads the rest first:
// what it ends with is the answer streamed.
void TestAnswerBlocks::streamingOnReadsTheHistoryFirst()
{
    const QString text = QStringLiteral("пK\n\n").repeated(3000) + QStringLiteral("Итог.");
    AnswerBlocks replayed;
    QAbstractItemModelTester tester(&replayed,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    replayed.setText(text.left(9000), false);
    QVERIFY(replayed.pending());
    QCOMPARE(replayed.rowCount(), 1);
    replayed.append(text.mid(9000));
    replayed.finish();
    showAll(replayed);
    compareWithStreamed(replayed, text);
}

// What opens code or HTML over blank lines, with lines that would be blocks of their own outside
// it, and the line that closes it.
struct Opener
{
    const char* name;
    QString open;
    QString indent;
    QString close;
};

// An answer whose second block holds `opener` on its first line, on its second, or after more
// than 4 096 characters of a paragraph, and runs past 4 096 characters after it: the blocks
// md4c reads in it, one by one.
QStringList openerAnswer(const Opener& opener, int position)
{
    QString block;
    if (position == 1)
        block = QStringLiteral("Вот запрос:\n");
    if (position == 2) {
        for (int line = 0; line < 45; ++line)
            block += QStringLiteral("Строка %1 пояснения: что запрос выбирает, из каких таблиц и "
                                    "почему именно так, с примерами.\n")
                             .arg(line);
    }
    block += opener.open + QLatin1Char('\n');
    for (int line = 0; line < 50; ++line)
        block += opener.indent
                 + QStringLiteral("select * from orders where id = %1 and point = 'Вокзал' order "
                                  "by created_at desc;\n\n")
                           .arg(line)
                 + opener.indent
                 + (line % 2 ? QStringLiteral("# не заголовок %1\n\n")
                             : QStringLiteral("- не пункт %1\n\n"))
                           .arg(line);
    block += opener.close + QStringLiteral("\n\n");
    // No cut falls before a list item: it may go on with a list before it.
    const QString start = QStringLiteral("Начало.\n\n");
    if (block.at(0).isDigit())
        return {start + block, QStringLiteral("После *так*.\n\n"),
                QStringLiteral("```\nкод\n```\n\n"), QStringLiteral("Итог.")};
    return {start, block, QStringLiteral("После *так*.\n\n"), QStringLiteral("```\nкод\n```\n\n"),
            QStringLiteral("Итог.")};
}

// Wherever on the lines of a block a fence, `<pre>` or comment opens, however far the block
// runs, the cuts fall around it as md4c reads the whole answer: streamed by 7 and by 400
// characters, and from the history, the same blocks show the same as the whole.
void TestAnswerBlocks::openerOnAnyLineIsFound_data()
{
    QTest::addColumn<QStringList>("blocks");
    const QList<Opener> openers = {
            {"backtick fence", QStringLiteral("```sql  запрос"), {}, QStringLiteral("```")},
            {"tilde fence", QStringLiteral("~~~~ python x=1"), {}, QStringLiteral("~~~~~")},
            {"fence in a list item", QStringLiteral("1. Выполните:\n   ```sql"),
             QStringLiteral("   "), QStringLiteral("   ```")},
            {"pre", QStringLiteral("<pre class=\"sql\">"), {}, QStringLiteral("</pre>")},
            {"comment", QStringLiteral("<!-- заметка"), {}, QStringLiteral("-->")},
    };
    const char* positions[] = {"on the first line", "on a later line", "past 4 096 characters"};
    for (const Opener& opener : openers) {
        for (int position = 0; position < 3; ++position)
            QTest::addRow("%s %s", opener.name, positions[position])
                    << openerAnswer(opener, position);
    }
}

void TestAnswerBlocks::openerOnAnyLineIsFound()
{
    QFETCH(QStringList, blocks);
    const QString text = blocks.join(QString());
    QVERIFY(text.size() - text.indexOf(QLatin1String("select"))
            > MarkdownBlocks::kReadLength + 512);
    const QStringList whole = describedHtml(markdownHtml(safeMarkdown(text)));
    AnswerBlocks fromHistory;
    QAbstractItemModelTester historyTester(&fromHistory,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    fromHistory.setText(text, true);
    showAll(fromHistory);
    // Whole, streamed by up to 7 and 400 characters, and from the history (0).
    for (const int maxPiece : {int(text.size()), 7, 400, 0}) {
        AnswerBlocks streamed;
        QAbstractItemModelTester tester(&streamed,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        MarkdownBlocks cut;
        streamInPieces(text, maxPiece, 20261218, streamed, cut);
        showAll(streamed);
        if (maxPiece > 0)
            QCOMPARE(blocksOf(cut), blocks);
        const AnswerBlocks& shown = maxPiece > 0 ? streamed : fromHistory;
        QStringList described;
        for (int row = 0; row < shown.rowCount(); ++row) {
            QVERIFY(!shown.index(row).data(AnswerBlocks::PlainRole).toBool());
            described += describedHtmls(shownHtmls(shown.index(row)));
        }
        QCOMPARE(described, whole);
        QCOMPARE(shown.safeText(), fromHistory.safeText());
    }
}

#include "tst_answerblocks.moc"
