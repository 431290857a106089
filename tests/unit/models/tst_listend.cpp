#include "api/badanswerexception.h"
#include "api/networkexception.h"
#include "models/base/listend.h"
#include "orderfixtures.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace OrderFixtures;

// Where a list read page by page ends, under every way a page's read can end: an error answer
// (and a page refused as too large) is told and waits for the owner's try again, a read that
// ends without a page is told too, and a read for an account that has gone tells nothing.
class TestListEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void pageEnds_data();
    void pageEnds();
    void newListingEndsTheFailure();

private:
    PagingState m_paging;
    std::unique_ptr<ListEnd> m_end;
    std::unique_ptr<FakeOrderPages> m_pages;
    int m_taken = 0;
};

void TestListEnd::init()
{
    m_paging = PagingState();
    m_pages = std::make_unique<FakeOrderPages>();
    m_end = std::make_unique<ListEnd>(m_paging, "TestListEnd", nullptr);
    m_taken = 0;
    m_end->setRead(m_pages->request(), [this](const QJsonObject&) { ++m_taken; });
    m_paging.startListing(3);
}

void TestListEnd::pageEnds_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("told");
    QTest::newRow("answer") << "answer" << QString();
    QTest::newRow("error answer") << "error"
                                  << NetworkException(QNetworkReply::InternalServerError).message();
    QTest::newRow("too many rows")
            << "too large" << BadAnswerException(BadAnswerException::Kind::TooLarge).message();
    QTest::newRow("no page") << "cancel" << KPException().message();
    QTest::newRow("account gone") << "stale" << QString();
}

void TestListEnd::pageEnds()
{
    QFETCH(QString, ending);
    QFETCH(QString, told);
    QSignalSpy failures(m_end.get(), &ListEnd::failedChanged);
    m_end->readNext();
    QVERIFY(m_end->loading());
    m_end->readNext();
    QCOMPARE(m_pages->requestedPages(), QList<int>({2}));
    if (ending == "answer")
        m_pages->answer(0, page({"a"}));
    else if (ending == "error")
        m_pages->fail(0, NetworkException(QNetworkReply::InternalServerError));
    else if (ending == "too large")
        m_pages->fail(0, BadAnswerException(BadAnswerException::Kind::TooLarge));
    else if (ending == "stale")
        m_pages->fail(0, StaleAnswerException());
    else
        m_pages->cancel(0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_end->loading(), kHangMs);
    QCOMPARE(m_end->failureText(), told);
    QCOMPARE(m_end->failed(), !told.isEmpty());
    QCOMPARE(failures.count(), told.isEmpty() ? 0 : 1);
    QCOMPARE(m_taken, ending == "answer" ? 1 : 0);
    QCOMPARE(m_paging.currentPage, ending == "answer" ? 2 : 1);

    // The next scroll asks again only where nothing was told; a failure waits for the owner.
    m_end->readNext();
    const int expected = told.isEmpty() ? 2 : 1;
    QCOMPARE(m_pages->requestedPages().size(), expected);
    if (told.isEmpty())
        return;
    m_end->retry();
    QVERIFY(!m_end->failed());
    QCOMPARE(m_pages->requestedPages(), QList<int>({2, 2}));
    m_pages->answer(1, page({"a"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_taken, 1, kHangMs);
    QVERIFY(!m_end->failed());
}

void TestListEnd::newListingEndsTheFailure()
{
    m_end->readNext();
    m_pages->fail(0, NetworkException(QNetworkReply::RemoteHostClosedError));
    QTRY_VERIFY_WITH_TIMEOUT(m_end->failed(), kHangMs);
    m_paging.startListing(4);
    QVERIFY(!m_end->failed());
    m_end->readNext();
    QCOMPARE(m_pages->requestedPages(), QList<int>({2, 2}));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestListEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listend.moc"
