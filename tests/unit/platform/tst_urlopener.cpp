/*
 * Runs each sample link through both openers while a handler records the addresses it is given. A
 * row holds one link and two expected verdicts, one per opener. Each verdict is checked by the
 * return value and by what reached the handler, and a refusal must also log a warning.
 */
#include "platform/urlopener.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

class TestUrlOpener : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every row, even a failed one: the handler refers to a local list of links() and
    // must not outlive it.
    void cleanup() { UrlOpener::setHandler({}); }
    void links_data();
    void links();
};

void TestUrlOpener::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("support");
    QTest::addColumn<bool>("answer");

    QTest::newRow("telephone") << "tel:+78005553535" << true << true;
    QTest::newRow("telephone without plus") << "tel:78005553535" << false << false;
    QTest::newRow("telephone with separators") << "tel:+7 800 555-35-35" << false << false;
    QTest::newRow("telephone with a code") << "tel:+7800;ext=1" << false << false;
    // Percent-encoded "*" and "#" do not get past the digits-only form either.
    QTest::newRow("telephone with a dialler code") << "tel:+7800%2A21%23" << false << false;
    // The slashes put the number where a host belongs, not in the path.
    QTest::newRow("telephone as host") << "tel://+78005553535" << false << false;
    QTest::newRow("bare plus") << "tel:+" << false << false;
    QTest::newRow("site") << "https://korvelpos.ru" << true << true;
    QTest::newRow("site page") << "https://korvelpos.ru/support?x=1" << true << true;
    // The only row where the openers disagree: plain http passes for an answer but not for
    // support.
    QTest::newRow("site over http") << "http://korvelpos.ru" << false << true;
    QTest::newRow("https without host") << "https:///etc/passwd" << false << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false << false;
    QTest::newRow("mail") << "mailto:owner@example.net" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false << false;
    QTest::newRow("own scheme") << "kpnolva://order/1" << false << false;
}

// Each kind of link opens only what its callers mean to open: the support footer's telephone
// and site, an answer's web and telephone links.
void TestUrlOpener::links()
{
    QFETCH(QString, link);
    QFETCH(bool, support);
    QFETCH(bool, answer);
    QList<QUrl> launched;
    UrlOpener::setHandler([&launched](const QUrl& url) {
        launched.append(url);
        return true;
    });
    const std::pair<bool (*)(const QUrl&), bool> openers[] = {
            {&UrlOpener::openSupportLink, support}, {&UrlOpener::openAnswerLink, answer}};
    for (const auto& [open, opened] : openers) {
        // Both openers record into the same list, so the first one's launch must not count for the
        // second.
        launched.clear();
        // Registered per refusal: a link both openers refuse needs two warnings, and a missing one
        // fails the test.
        if (!opened)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
        QCOMPARE(open(QUrl(link)), opened);
        // An accepted link must arrive exactly once and unchanged, a refused one not at all.
        QCOMPARE(launched, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
    }
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestUrlOpener test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_urlopener.moc"
