#include "assistant/answer/safemarkdown.h"
#include "fakehttpserver.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocument>

#include <memory>

namespace {

const QString kProbeHost = QStringLiteral("probe.example.net");

// Records the address of every request the QML engine makes, from whichever thread, and
// passes it on to the network (the local fake, through the proxy).
class CountingFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager* create(QObject* parent) override { return new Manager(this, parent); }

    QStringList take()
    {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_urls, {});
    }

private:
    class Manager : public QNetworkAccessManager
    {
    public:
        Manager(CountingFactory* factory, QObject* parent)
            : QNetworkAccessManager(parent)
            , m_factory(factory)
        {}

    protected:
        QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                     QIODevice* data) override
        {
            {
                const QMutexLocker lock(&m_factory->m_mutex);
                m_factory->m_urls.append(request.url().toString());
            }
            return QNetworkAccessManager::createRequest(operation, request, data);
        }

    private:
        CountingFactory* m_factory;
    };

    QMutex m_mutex;
    QStringList m_urls;
};

} // namespace

class TestSafeMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sanitize_data();
    void sanitize();
    void renderedDocumentHasNoHtmlAndNoImages();
    void shownTextFetchesNothing_data();
    void shownTextFetchesNothing();
    void unfilteredTextWouldFetch_data();
    void unfilteredTextWouldFetch();

private:
    QStringList fetchedWhileShowing(const QString& markdown);

    std::unique_ptr<FakeHttpServer> m_server;
    CountingFactory m_factory;
    std::unique_ptr<QQmlEngine> m_engine;
    int m_probes = 0;
};

void TestSafeMarkdown::initTestCase()
{
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->listen());
    TestEnvironment::useProxy(m_server->port());
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->setNetworkAccessManagerFactory(&m_factory);
}

void TestSafeMarkdown::cleanupTestCase()
{
    m_engine.reset();
    TestEnvironment::clearProxy();
}

void TestSafeMarkdown::sanitize_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain Markdown unchanged")
            << "**48 250 ₽**, [отчёт](https://x.test) и `код`"
            << "**48 250 ₽**, [отчёт](https://x.test) и `код`";
    QTest::newRow("inline html escaped") << "a <b>b</b>"
                                         << "a \\<b\\>b\\<\\/b\\>";
    QTest::newRow("html block escaped") << "<script>alert(1)</script>"
                                        << "\\<script\\>alert\\(1\\)\\<\\/script\\>";
    QTest::newRow("image becomes a link") << "![график](https://evil.test/p.png)"
                                          << "\\![график](https://evil.test/p.png)";
    QTest::newRow("exclamation alone kept") << "Готово! [ссылка](https://x.test)"
                                            << "Готово! [ссылка](https://x.test)";
    QTest::newRow("code span kept") << "`<b>` и ``a ` <i>``"
                                    << "`<b>` и ``a ` <i>``";
    QTest::newRow("unclosed backtick") << "` <b>"
                                       << "` \\<b\\>";
    QTest::newRow("fenced block kept") << "```\n<b>![x](y)\n```\n<b>"
                                       << "```\n<b>![x](y)\n```\n\\<b\\>";
    QTest::newRow("tilde fence kept") << "~~~html\n<p>\n~~~"
                                      << "~~~html\n<p>\n~~~";
    QTest::newRow("author's escape kept") << "\\<b> и \\![x](y)"
                                          << "\\<b> и \\![x](y)";
    QTest::newRow("code span across lines")
            << "`x\n` <img src=\"http://e.test/a.png\">"
            << "`x\n` \\<img src\\=\\\"http\\:\\/\\/e\\.test\\/a\\.png\\\"\\>";
    QTest::newRow("backtick in a fence's info string") << "```a`\n<i>"
                                                       << "```a`\n\\<i\\>";
    // Raw HTML where a destination md4c rejected began stays text: the mark before it is escaped
    // too, so no definition or link swallows it.
    QTest::newRow("definition md4c rejects") << "[foo]: <bar>(baz)\n\n[foo]"
                                             << "[foo]\\: \\<bar\\>(baz)\n\n[foo]";
    QTest::newRow("link md4c rejects") << "[x](<bar>(baz))"
                                       << "[x]\\(\\<bar\\>(baz))";
    // The spaces before the line break inside the tag make a hard break once it is text: the
    // rest of the answer keeps its Markdown.
    QTest::newRow("tag over a hard line break") << "<a href=\"foo  \nbar\">\n\n*так*"
                                                << "\\<a href\\=\\\"foo  \nbar\\\"\\>\n\n*так*";
    // A NUL shows as md4c's replacement character, so no text of the tag was lost.
    QTest::newRow("tag over a line that begins with NUL")
            << QStringLiteral("<a href=\"foo\n") + QChar(0) + QStringLiteral("bar\">\n\n*так*")
            << QStringLiteral("\\<a href\\=\\\"foo\n") + QChar(0)
                       + QStringLiteral("bar\\\"\\>\n\n*так*");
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

// Answers that make the text element load an address when shown as they came: both ways past
// the line filter that came before, fences in fences, lists, tables, references and links.
static void addFetchingAnswers()
{
    QTest::addColumn<QString>("markdown");
    QTest::newRow("code span across lines") << "`x\n` ![a](http://evil.example.net/a.png) `";
    QTest::newRow("backtick in a fence's info string")
            << "```a`\n![b](http://evil.example.net/b.png)\n";
    QTest::newRow("fence after a nested fence")
            << "````\n```\n````\n![c](http://evil.example.net/c.png)";
    QTest::newRow("images in a list") << "- пункт <img src=\"http://evil.example.net/d.png\">\n"
                                         "  - ![x](http://evil.example.net/e.png)";
    QTest::newRow("Markdown table")
            << "| a | b |\n|---|---|\n| <img src=\"http://evil.example.net/h.png\"> | "
               "![x](http://evil.example.net/i.png) |";
    QTest::newRow("reference image") << "![x][r]\n\n[r]: http://evil.example.net/j.png";
    QTest::newRow("image inside a link")
            << "[![x](http://evil.example.net/k.png)](https://ok.example.net)";
    QTest::newRow("quoted image") << "> ![x](http://evil.example.net/l.png)";
}

void TestSafeMarkdown::shownTextFetchesNothing_data()
{
    addFetchingAnswers();
    // Raw HTML: escaping an HTML block turns the lines inside it into Markdown, where an image
    // must be caught again.
    QTest::newRow("image inside an html block")
            << "<div>\n![x](http://evil.example.net/f.png)\n</div>";
    QTest::newRow("html table with an image")
            << "<table><tr><td><img src=\"http://evil.example.net/g.png\"></td></tr></table>";
    QTest::newRow("inline html image") << "a <img src=\"http://evil.example.net/o.png\"> b";
    QTest::newRow("style sheet")
            << "<link rel=\"stylesheet\" href=\"http://evil.example.net/s.css\">\ntext";
    QTest::newRow("entities") << "&lt;img src=\"http://evil.example.net/m.png\"&gt;";
    QTest::newRow("autolink") << "<http://evil.example.net/n.png>";
}

void TestSafeMarkdown::shownTextFetchesNothing()
{
    QFETCH(QString, markdown);
    QCOMPARE(fetchedWhileShowing(safeMarkdown(markdown)), QStringList());
}

void TestSafeMarkdown::unfilteredTextWouldFetch_data()
{
    addFetchingAnswers();
}

// The harness sees a fetch when there is one: every answer above does load an address when it
// is shown as it came.
void TestSafeMarkdown::unfilteredTextWouldFetch()
{
    QFETCH(QString, markdown);
    QVERIFY(!fetchedWhileShowing(markdown).isEmpty());
}

// Shows the text in a real text element, then loads a probe image once the text is laid out.
// The probe's failure comes back only after the image loader has sent every request queued
// before it, so the requests recorded by then are all the text made.
QStringList TestSafeMarkdown::fetchedWhileShowing(const QString& markdown)
{
    QQmlComponent component(m_engine.get());
    component.setData(R"(import QtQuick
        Window {
            property alias text: body.text
            property alias probe: probeImage.source
            readonly property int probeStatus: probeImage.status
            width: 360; height: 640; visible: true
            Text { id: body; width: parent.width; wrapMode: Text.Wrap
                   textFormat: Text.MarkdownText }
            Image { id: probeImage }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(
            component.createWithInitialProperties({{QStringLiteral("text"), markdown}}));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        qWarning() << component.errorString();
        return {QStringLiteral("<no window>")};
    }
    if (!QTest::qWaitForWindowExposed(window))
        return {QStringLiteral("<not exposed>")};
    window->grabWindow(); // laid out and drawn: every image it shows has been asked for
    const QString probe = QStringLiteral("http://%1/%2.png").arg(kProbeHost).arg(++m_probes);
    window->setProperty("probe", probe);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("probe")));
    if (!QTest::qWaitFor([&] { return window->property("probeStatus").toInt() == 3; }, kHangMs))
        return {QStringLiteral("<probe never failed>")};
    QStringList fetched = m_factory.take();
    fetched.removeAll(probe);
    return fetched;
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestSafeMarkdown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_safemarkdown.moc"
