/*
 * Checks which addresses ChatLinks hands to the system when a link comes from an answer and when
 * the service gives it as a generated file's address. A replaced UrlOpener handler collects the
 * addresses in m_opened, and a spy collects the errors shown, so one attempt is expected to leave
 * a trace in just one of the two. Both lists are emptied between attempts.
 */
#include "assistant/chatlinks.h"
#include "chattest_helpers.h"
#include "platform/urlopener.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace ChatTest;

class TestChatLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serviceLinks_data();
    void serviceLinks();

private:
    Backend m_backend;
    std::unique_ptr<TestLlmApi> m_api;
    std::unique_ptr<ChatLinks> m_links;
    std::unique_ptr<QSignalSpy> m_errors;
    QList<QUrl> m_opened;
};

void TestChatLinks::initTestCase()
{
    LlmDelays::setFactor(kDelayFactor);
    // The handler is installed once for all rows and writes to a member, which is why init()
    // empties m_opened.
    UrlOpener::setHandler([this](const QUrl& url) {
        m_opened.append(url);
        return true;
    });
}

void TestChatLinks::init()
{
    m_opened.clear();
    QVERIFY(m_backend.start());
    m_api = makeApi();
    m_links = std::make_unique<ChatLinks>(m_api.get(), nullptr);
    m_errors = spyShownErrors(m_links.get(), &ChatLinks::errorOccurred, m_api.get());
}

// The spy and the links object go before the api they were built on.
void TestChatLinks::cleanup()
{
    m_backend.settle();
    m_errors.reset();
    m_links.reset();
    m_api.reset();
    m_backend.stop();
}

void TestChatLinks::serviceLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    // A generated file's address: a web page only.
    QTest::addColumn<bool>("fileOpened");
    QTest::newRow("https") << "https://help.example.net/sales" << true << true;
    QTest::newRow("http") << "http://help.example.net/sales" << true << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false << false;
    QTest::newRow("script") << "javascript:alert(1)" << false << false;
    // Only a link in an answer may start a call; a file's address may not.
    QTest::newRow("phone") << "tel:+70000000000" << true << false;
    // %2A and %23 decode to * and #, which makes this a dialling code, not a plain number, so it
    // is refused.
    QTest::newRow("phone a dialler acts on") << "tel:+7000%2A21%23" << false << false;
    QTest::newRow("custom scheme") << "kpnolva://order/1" << false << false;
    QTest::newRow("no host") << "https:///path" << false << false;
}

void TestChatLinks::serviceLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    QFETCH(bool, fileOpened);

    // A link inside an answer or a source.
    m_links->openLink(link);
    QCOMPARE(m_opened.size(), opened ? 1 : 0);
    QCOMPARE(m_errors->size(), opened ? 0 : 1);

    // The same link given by the service as a generated file's address.
    m_opened.clear();
    m_errors->clear();
    // Status 200 makes this an ordinary reply whose url is the link under test.
    m_backend.ai().refuseNext(QStringLiteral("/api/files/f1/link"), 200,
                              QJsonObject{{"url", link}});
    m_links->openGeneratedFile(QStringLiteral("f1"));
    // The reply is asynchronous: wait for one outcome of either kind, then see which it was.
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size() + m_opened.size(), 1, kHangMs);
    QCOMPARE(m_opened.size(), fileOpened ? 1 : 0);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestChatLinks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chatlinks.moc"
