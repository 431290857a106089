#include "safemarkdown.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextDocument>

class TestSafeMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void sanitize_data();
    void sanitize();
    void renderedDocumentHasNoHtmlAndNoImages();
};

void TestSafeMarkdown::sanitize_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain Markdown unchanged")
            << "**48 250 ₽**, [отчёт](https://x.test) и `код`"
            << "**48 250 ₽**, [отчёт](https://x.test) и `код`";
    QTest::newRow("inline html escaped") << "a <b>b</b>"
                                         << "a \\<b>b\\</b>";
    QTest::newRow("html block escaped") << "<script>alert(1)</script>"
                                        << "\\<script>alert(1)\\</script>";
    QTest::newRow("image becomes a link") << "![график](https://evil.test/p.png)"
                                          << "\\![график](https://evil.test/p.png)";
    QTest::newRow("exclamation alone kept") << "Готово! [ссылка](https://x.test)"
                                            << "Готово! [ссылка](https://x.test)";
    QTest::newRow("code span kept") << "`<b>` и ``a ` <i>``"
                                    << "`<b>` и ``a ` <i>``";
    QTest::newRow("unclosed backtick") << "` <b>"
                                       << "` \\<b>";
    QTest::newRow("fenced block kept") << "```\n<b>![x](y)\n```\n<b>"
                                       << "```\n<b>![x](y)\n```\n\\<b>";
    QTest::newRow("tilde fence kept") << "~~~html\n<p>\n~~~"
                                      << "~~~html\n<p>\n~~~";
    QTest::newRow("author's escape kept") << "\\<b> и \\![x](y)"
                                          << "\\<b> и \\![x](y)";
}

void TestSafeMarkdown::sanitize()
{
    QFETCH(QString, markdown);
    QFETCH(QString, expected);
    QCOMPARE(safeMarkdown(markdown), expected);
}

void TestSafeMarkdown::renderedDocumentHasNoHtmlAndNoImages()
{
    QTextDocument document;
    document.setMarkdown(safeMarkdown(QStringLiteral(
            "Итог <img src=\"https://evil.test/a.png\"> ![b](https://evil.test/b.png) <b>x</b>")));
    const QString html = document.toHtml();
    QVERIFY2(!html.contains(QLatin1String("<img")), qPrintable(html));
    QVERIFY(!html.contains(QLatin1String("font-weight:700")));
    QVERIFY(document.toPlainText().contains(QLatin1String("<img src=")));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestSafeMarkdown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_safemarkdown.moc"
