#include "platform/urlopener.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

class TestUrlOpener : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { UrlOpener::setHandler({}); }
    void supportLinks_data();
    void supportLinks();
};

void TestUrlOpener::supportLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");

    QTest::newRow("telephone") << "tel:+78005553535" << true;
    QTest::newRow("telephone without plus") << "tel:78005553535" << false;
    QTest::newRow("telephone with separators") << "tel:+7 800 555-35-35" << false;
    QTest::newRow("telephone with a code") << "tel:+7800;ext=1" << false;
    QTest::newRow("telephone with a dialler code") << "tel:+7800%2A21%23" << false;
    QTest::newRow("telephone as host") << "tel://+78005553535" << false;
    QTest::newRow("bare plus") << "tel:+" << false;
    QTest::newRow("site") << "https://korvelpos.ru" << true;
    QTest::newRow("site page") << "https://korvelpos.ru/support?x=1" << true;
    QTest::newRow("site over http") << "http://korvelpos.ru" << false;
    QTest::newRow("https without host") << "https:///etc/passwd" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("mail") << "mailto:owner@example.net" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUrlOpener::supportLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    QList<QUrl> launched;
    UrlOpener::setHandler([&launched](const QUrl& url) {
        launched.append(url);
        return true;
    });
    if (!opened)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
    QCOMPARE(UrlOpener::openSupportLink(QUrl(link)), opened);
    QCOMPARE(launched.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(launched.constFirst(), QUrl(link));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestUrlOpener test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_urlopener.moc"
