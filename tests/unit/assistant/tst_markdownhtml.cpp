/*
 * Checks that HTML made from an assistant's Markdown holds no image, and that only certain links
 * in it stay links. The helpers read text into a QTextDocument, as a text element would, and
 * report what in it would load or act as a link. Each test first makes sure its input is a real
 * case or reads it unfiltered for comparison, then runs the conversion and looks at the result
 * with those same helpers. The last test goes through a whole ChatMessagesModel, loaded at once or
 * streamed, and follows a row to its blocks and on to their table slices.
 */
#include "assistant/answer/answerblocks.h"
#include "assistant/answer/markdownhtml.h"
#include "assistant/answer/safemarkdown.h"
#include "assistant/answer/tableslices.h"
#include "assistant/chatmessagesmodel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

using Roles = ChatMessagesModel::ChatRoles;

// Shared by most cases, so a test can search the output for this one string whatever syntax
// carried it in.
const QString kImageAddress = QStringLiteral("https://tracker.example/p.png");

// Every format a document holds anywhere (fragments, blocks, frames, table cells) that would
// load something or draw an object: an image, a background image.
QStringList loadsOf(const QTextDocument& document)
{
    QStringList found;
    // Tests that the property is there, not what it holds. The label ends up in the list a failed
    // QCOMPARE prints, and for a fragment it is the fragment's own text.
    const auto look = [&found](const QTextFormat& format, const QString& where) {
        if (format.isImageFormat() || format.hasProperty(QTextFormat::BackgroundImageUrl))
            found.append(where);
    };
    // Block iteration runs through the document in order and enters table cells too, so the text
    // of cells needs no walk of its own.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        look(block.blockFormat(), QStringLiteral("block"));
        look(block.charFormat(), QStringLiteral("block characters"));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            look(it.fragment().charFormat(), it.fragment().text());
    }
    // A queue of frames still to visit, starting with the root frame, which has a format of its
    // own. Children are added as each frame is taken, so nested tables are reached at any depth.
    QList<QTextFrame*> frames{document.rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeFirst();
        look(frame->frameFormat(), QStringLiteral("frame"));
        // A cell's format is separate from its table's frame format, so a background set on a cell
        // alone would be missed without this. A cell spanning several columns or rows may be
        // listed more than once, which is harmless as callers only ask whether the list is empty.
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column)
                    look(table->cellAt(row, column).format(), QStringLiteral("cell"));
            }
        }
        frames += frame->childFrames();
    }
    return found;
}

// The links of a document, "text>address", and whether any text outside them has a colour or
// underline of its own (a link drawn as a link without being one).
QStringList linksOf(const QTextDocument& document)
{
    QStringList links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() || !format.anchorHref().isEmpty())
                links.append(it.fragment().text() + QLatin1Char('>') + format.anchorHref());
            else if (format.hasProperty(QTextFormat::ForegroundBrush) || format.fontUnderline())
                links.append(it.fragment().text() + QLatin1String(">drawn as a link"));
        }
    }
    return links;
}

// Hands back the caller's own document, so that loading and checking fit in one expression. The
// pointer is good only as long as that document lives.
QTextDocument* readHtml(QTextDocument& document, const QString& html)
{
    document.setHtml(html);
    return &document;
}

bool readsAsImage(const QString& markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    return !loadsOf(document).isEmpty();
}

// What a text element shows of that HTML.
QString shownText(const QString& html)
{
    QTextDocument document;
    return readHtml(document, html)->toPlainText();
}

// Where an answer row shows or gives an image: its content (empty for an answer) read as
// Markdown, each block's Markdown alone, each HTML a block or a slice of a table gives. Empty
// when nowhere.
QString imageIn(const ChatMessagesModel& model, int row, QStringList* htmls = nullptr)
{
    const QModelIndex index = model.index(row);
    if (readsAsImage(index.data(Roles::ContentRole).toString()))
        return QStringLiteral("content");
    // The role carries a plain QObject pointer. If it is not an AnswerBlocks the function returns
    // a non-empty text, so the caller's isEmpty() check fails rather than passing a row nobody
    // looked at.
    auto* blocks = qobject_cast<AnswerBlocks*>(index.data(Roles::BlocksRole).value<QObject*>());
    if (!blocks)
        return QStringLiteral("no blocks");
    // Every row as the view ends up given it.
    for (int steps = 0; blocks->pending() && steps < 1000000; ++steps)
        blocks->step();
    // Stepping has ended by now, because nothing is pending or because the cap of a million steps
    // was reached, which keeps a model that never settles from hanging the test.
    for (int at = 0; at < blocks->rowCount(); ++at) {
        // The order of this list matters: HtmlRole comes first, then ShownHtmlRole, then the
        // slices, and the mid(1) below relies on it.
        const QModelIndex block = blocks->index(at);
        QStringList given{block.data(AnswerBlocks::HtmlRole).toString(),
                          block.data(AnswerBlocks::ShownHtmlRole).toString()};
        if (const auto* slices = qobject_cast<TableSlices*>(
                    block.data(AnswerBlocks::SlicesRole).value<QObject*>())) {
            for (int slice = 0; slice < slices->rowCount(); ++slice)
                given.append(slices->index(slice).data(TableSlices::HtmlRole).toString());
        }
        // Looks for a real tag. Text that merely spells one out has its bracket escaped as &lt;
        // and does not match.
        for (const QString& html : std::as_const(given)) {
            if (html.contains(QLatin1String("<img")))
                return QStringLiteral("block %1: %2").arg(at).arg(html);
        }
        // A block's Markdown can name an image without its HTML holding one, so it is read by
        // itself as well.
        if (readsAsImage(block.data(AnswerBlocks::MarkdownRole).toString()))
            return QStringLiteral("block %1's Markdown").arg(at);
        // Drops HtmlRole and keeps the rest, so the alt text the caller looks for must be in
        // ShownHtmlRole or a slice. An early return leaves the list with only the blocks before
        // the one that failed.
        if (htmls)
            *htmls += given.mid(1);
    }
    return {};
}

// A plain table of `rows` rows, long enough to be laid out in slices, with `cell` in its first
// and last rows.
QString longTable(const QString& cell, int rows)
{
    // With rows = 24, rows 0 and 23 hold the cell, rows 1 to 22 read "Точка 1" to "Точка 22", and
    // the amounts run from 0 to 23000. The cell is filled in before the amount, so it must not
    // contain a marker such as %2 itself.
    QString table = QStringLiteral("| Точка | Выручка |\n|---|---:|\n");
    for (int row = 0; row < rows; ++row)
        table += QStringLiteral("| %1 | %2 ₽ |\n")
                         .arg(row == 0 || row == rows - 1 ? cell
                                                          : QStringLiteral("Точка %1").arg(row))
                         .arg(1000 * row);
    return table;
}

} // namespace

// The HTML the assistant gives its text elements: made of a document walked so it holds no
// image and no link but http, https and tel, whatever Markdown it was read from.
class TestMarkdownHtml : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the one ending in _data fills the table, and its partner
    // runs once for each row of it.
    void walkLeavesNothingThatLoads_data();
    void walkLeavesNothingThatLoads();
    void onlyWebAndTelephoneLinksStayLinks_data();
    void onlyWebAndTelephoneLinksStayLinks();
    void noAnswerShowsAnImage_data();
    void noAnswerShowsAnImage();
};

void TestMarkdownHtml::walkLeavesNothingThatLoads_data()
{
    // Each row fills either the markdown or the html column, and the test picks its reader by
    // whether html is empty.
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown");

    const QString u = kImageAddress;
    QTest::newRow("inline image") << "а ![график](" + u + ") б" << QString() << "а график б";
    QTest::newRow("reference defined after")
            << "Смотрите ![график][1]\n\n[1]: " + u << QString() << "Смотрите график";
    QTest::newRow("alt with emphasis and an entity")
            << "![гр *а* &amp; фик](" + u + ")" << QString() << "гр а & фик";
    // Neighbouring images with equal formats can share one text fragment, so putting one alt text
    // in place of a fragment would show "а". Expecting "аа" asks for one alt text per image.
    QTest::newRow("two images side by side")
            << "![а](" + u + ")![а](" + u + ")" << QString() << "аа";
    QTest::newRow("image in a link")
            << "[![график](" + u + ")](https://help.example.net/)" << QString() << "график";
    // The line breaks come from the empty block before the table, the end of each cell and the
    // empty block after the table.
    QTest::newRow("image in a table cell")
            << "| a |\n|---|\n| ![график](" + u + ") |" << QString() << "\na\nграфик\n";
    QTest::newRow("image in HTML") << QString() << "<p>а <img src=\"" + u + "\" alt=\"x\">б</p>"
                                   << "а xб";
    QTest::newRow("image without alt") << QString() << "<p>а<img src=\"" + u + "\">б</p>"
                                       << "аб";
    // From here on the image is a background held in a cell, frame or block format, with no image
    // in the text, so the shown text is just what was written.
    QTest::newRow("cell background")
            << QString() << "<table><tr><td background=\"" + u + "\">x</td></tr></table>"
            << "\nx\n";
    QTest::newRow("table background")
            << QString() << "<table background=\"" + u + "\"><tr><td>x</td></tr></table>"
            << "\nx\n";
    QTest::newRow("paragraph background image")
            << QString() << "<p style=\"background-image:url(" + u + ")\">y</p>"
            << "y";
    QTest::newRow("page background") << QString() << "<body background=\"" + u + "\">z</body>"
                                     << "z";
}

void TestMarkdownHtml::walkLeavesNothingThatLoads()
{
    QFETCH(QString, markdown);
    QFETCH(QString, html);
    QFETCH(QString, shown);
    QTextDocument document;
    if (html.isEmpty())
        document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    else
        document.setHtml(html);
    // Without this, a case whose input never loaded anything would pass for no reason.
    QVERIFY(!loadsOf(document).isEmpty());
    // Changes the document in place, so everything checked from here on is the walked document.
    removeImagesAndForeignLinks(document);
    QCOMPARE(loadsOf(document), QStringList());
    QCOMPARE(document.toPlainText(), shown);
    const QString out = document.toHtml();
    // Both searches are needed: a background would leave the address without an img tag, and an
    // image could keep its tag with another address.
    QVERIFY2(!out.contains(kImageAddress), qPrintable(out));
    QVERIFY2(!out.contains(QLatin1String("<img")), qPrintable(out));
    // Read again as the text element reads it, it loads nothing either.
    QTextDocument again;
    QCOMPARE(loadsOf(*readHtml(again, out)), QStringList());
    // The HTML cases end here, as markdownHtml() takes Markdown. The others go through the whole
    // conversion and must show the same text as the walk alone.
    if (!markdown.isEmpty()) {
        const QString given = markdownHtml(markdown);
        QVERIFY2(!given.contains(kImageAddress), qPrintable(given));
        QCOMPARE(shownText(given), shown);
    }
}

void TestMarkdownHtml::onlyWebAndTelephoneLinksStayLinks_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("links");

    // Builds the entry linksOf() writes for a link on "к", such as "к>tel:+70000000000".
    const auto kept = [](const QString& href) {
        return QStringList{QStringLiteral("к>") + href};
    };
    QTest::newRow("https") << "См. [к](https://help.example.net/a)."
                           << kept("https://help.example.net/a");
    QTest::newRow("http") << "См. [к](http://help.example.net/b)."
                          << kept("http://help.example.net/b");
    QTest::newRow("tel") << "См. [к](tel:+70000000000)." << kept("tel:+70000000000");
    // The scheme is matched whatever its case, and the address must come through as written,
    // capitals included.
    QTest::newRow("capital scheme")
            << "См. [к](HTTPS://help.example.net/a)." << kept("HTTPS://help.example.net/a");
    QTest::newRow("reference to a web address") << "См. [к][1].\n\n[1]: https://help.example.net/r"
                                                << kept("https://help.example.net/r");
    QTest::newRow("bare web address")
            << "См. www.example.net." << QStringList{"www.example.net>http://www.example.net"};
    // An empty list asks for more than no address: linksOf() also reports text that is still
    // coloured or underlined.
    const QStringList none;
    QTest::newRow("javascript") << "См. [к](javascript:alert(1))." << none;
    QTest::newRow("file") << "См. [к](file:///etc/passwd)." << none;
    QTest::newRow("data") << "См. [к](data:text/html;base64,PHA+)." << none;
    QTest::newRow("mailto") << "См. [к](mailto:owner@example.net)." << none;
    QTest::newRow("bare mail address") << "Пишите owner@example.net." << none;
    QTest::newRow("own scheme") << "Заказ <kpnolva://order/1>." << none;
    QTest::newRow("relative") << "См. [к](orders/1)." << none;
    QTest::newRow("no scheme, a host") << "См. [к](//evil.example.net/x)." << none;
    QTest::newRow("https without a host") << "См. [к](https:///x)." << none;
    QTest::newRow("tel without a number") << "См. [к](tel:)." << none;
    // Percent-decoded this is +7800*21#, so it holds more than a plain number, unlike the tel case
    // that is kept.
    QTest::newRow("tel a dialler acts on") << "См. [к](tel:+7800%2A21%23)." << none;
    QTest::newRow("reference to javascript") << "См. [к][1].\n\n[1]: javascript:alert(1)" << none;
    // The only row with ** in it, which turns on the bold check at the end of the test.
    QTest::newRow("emphasis in a foreign link") << "См. [**к**](javascript:alert(1))." << none;
}

void TestMarkdownHtml::onlyWebAndTelephoneLinksStayLinks()
{
    QFETCH(QString, markdown);
    QFETCH(QStringList, links);
    // The same Markdown read without the filter, to compare the plain text with.
    QTextDocument read;
    read.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    const QString html = markdownHtml(markdown);
    QTextDocument shown;
    QCOMPARE(linksOf(*readHtml(shown, html)), links);
    // The text stays, with what else it was: only the link goes.
    QCOMPARE(shown.toPlainText(), read.toPlainText());
    if (markdown.contains(QLatin1String("**"))) {
        QTextCursor bold(&shown);
        // A cursor's charFormat() is that of the character before it, hence the + 1: in "См. к."
        // the letter is at 4 and the cursor goes to 5.
        bold.setPosition(int(shown.toPlainText().indexOf(QStringLiteral("к"))) + 1);
        QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
    }
}

// Every way Markdown names an image, in every kind of block, the definition first or last,
// whole, from the history and streamed in pieces: no HTML any role gives holds an image, the
// row's content read as Markdown makes none, and the image's alt text shows.
void TestMarkdownHtml::noAnswerShowsAnImage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("alt");
    QTest::addColumn<bool>("sliced");

    // Name, Markdown and the alt text expected to show. In the collapsed and shortcut forms the
    // label doubles as the alt text, so "1" is expected.
    const QList<std::tuple<const char*, QString, QString>> images{
            {"inline", "![график](" + kImageAddress + ")", "график"},
            {"full reference", "![график][1]", "график"},
            {"collapsed reference", "![1][]", "1"},
            {"shortcut reference", "![1]", "1"},
            {"in a link", "[![график][1]](https://help.example.net/)", "график"},
    };
    using Kind = QString (*)(const QString&);
    // The lambdas capture nothing, so they convert to plain function pointers and fit in one list.
    const QList<std::pair<const char*, Kind>> kinds{
            {"paragraph",
             [](const QString& image) {
                 return "Смотрите " + image + " сейчас.";
             }},
            {"heading",
             [](const QString& image) {
                 return "## Выручка " + image;
             }},
            {"list item",
             [](const QString& image) {
                 return "- пункт " + image + "\n- второй";
             }},
            {"quote",
             [](const QString& image) {
                 return "> цитата " + image;
             }},
            {"table cell",
             [](const QString& image) {
                 return "| a | b |\n|---|---|\n| " + image + " | 2 |";
             }},
            {"long table in slices",
             [](const QString& image) {
                 // 24 rows must stay enough for the model to cut the table into at least two
                 // slices, as the test checks that count.
                 return longTable(image, 24);
             }},
            {"html-looking text",
             [](const QString& image) {
                 return "<span title=\"x\">" + image
                        + "</span> <img src=\"https://tracker.example/raw.png\"> &lt;b&gt;";
             }},
    };
    // Only the reference forms need this line. The inline image carries its own address and leaves
    // the definition unused.
    const QString definition = "[1]: " + kImageAddress;
    for (const auto& [imageName, image, alt] : images) {
        for (const auto& [kindName, kind] : kinds) {
            const QString block = kind(image);
            // Compares the characters, where == on two const char pointers would compare
            // addresses.
            const bool sliced = QByteArray(kindName) == "long table in slices";
            QTest::addRow("%s, %s, definition first", imageName, kindName)
                    << definition + "\n\n" + block + "\n\nДальше." << alt << sliced;
            // Streamed in small pieces, this order shows the reference before its address is
            // known, and the definition turns it into an image only at the end. The blank line
            // matters, since a definition cannot interrupt a paragraph. With 5 images, 7 kinds and
            // 2 orders the table has 70 rows.
            QTest::addRow("%s, %s, definition last", imageName, kindName)
                    << "Начало.\n\n" + block + "\n\n" + definition + "\n"
                    << alt << sliced;
        }
    }
}

void TestMarkdownHtml::noAnswerShowsAnImage()
{
    QFETCH(QString, text);
    QFETCH(QString, alt);
    QFETCH(bool, sliced);
    // Read as Markdown as it came, the answer has an image: the case is one.
    QVERIFY(readsAsImage(text));
    // The direct path without a model: the whole text made safe, then converted in one go.
    const QString whole = markdownHtml(safeMarkdown(text));
    QVERIFY2(!whole.contains(QLatin1String("<img")), qPrintable(whole));

    // 0 stands for loading from the history; the others are characters per streamed piece. 1 stops
    // at every possible point, 7 cuts the syntax at uneven places, and text.size() sends
    // everything at once.
    for (const int piece : {0, 1, 7, 4096, int(text.size())}) {
        // A fresh model for each size, so nothing carries over. The tester is attached before the
        // first change to watch all of them, and being declared later it is destroyed before the
        // model.
        ChatMessagesModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (piece == 0) {
            model.loadFromMessagesJson(
                    QJsonArray{QJsonObject{{"role", "user"}, {"content", "Вопрос"}},
                               QJsonObject{{"role", "assistant"}, {"content", text}}});
        } else {
            // Streamed: no state on the way shows an image either.
            for (qsizetype at = 0; at < text.size(); at += piece) {
                // mid() cuts the last piece short where the text ends. imageIn() then steps the
                // blocks until none is pending, so each new piece arrives at a settled row.
                model.appendToLastText(text.mid(at, piece));
                const QString found = imageIn(model, model.rowCount() - 1);
                QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("at %1: ").arg(at) + found));
            }
            model.finalizeStream(QString());
        }
        // The answer is the last row, whether it was streamed or loaded after the user's question.
        const int row = model.rowCount() - 1;
        QStringList htmls;
        const QString found = imageIn(model, row, &htmls);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("pieces of %1: ").arg(piece) + found));
        // Joins the text of all shown HTML, so that an answer which lost its image together with
        // the alt text fails too.
        QString shown;
        for (const QString& html : std::as_const(htmls))
            shown += shownText(html);
        QVERIFY2(shown.contains(alt), qPrintable(shown));
        // Not null here: without blocks imageIn() would have returned a text and the check above
        // would have ended the test.
        const auto* blocks = qobject_cast<AnswerBlocks*>(
                model.index(row).data(Roles::BlocksRole).value<QObject*>());
        // The long table is laid out in slices, each of which was looked at.
        int slices = 0;
        // Keeps the largest slice count of any block, or 0 if no block has slices. Only the long
        // table has to reach 2.
        for (int at = 0; at < blocks->rowCount(); ++at) {
            if (const auto* table = qobject_cast<TableSlices*>(
                        blocks->index(at).data(AnswerBlocks::SlicesRole).value<QObject*>()))
                slices = qMax(slices, table->rowCount());
        }
        QVERIFY2(!sliced || slices >= 2, qPrintable(QString::number(slices)));
    }
}

// Supplies main() with an application object. The .moc file is included because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMarkdownHtml)
#include "tst_markdownhtml.moc"
