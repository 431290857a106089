/*
 * Checks the bookkeeping behind paged loading without network or event loop. startListing() sets
 * the page count and puts the state on page 1, and beginNextPage() moves on and returns a
 * generation. That generation has to come back with the answer, so that one from an earlier
 * listing can be told apart and ignored.
 */
#include "models/base/pagingstate.h"

#include <QTest>

class TestPagingState : public QObject
{
    Q_OBJECT

private slots:
    void pagesInTurnUntilTheLast();
    void answerForAnOldListingIsDropped();
    void failedPageCanBeAskedAgain();
};

void TestPagingState::pagesInTurnUntilTheLast()
{
    PagingState paging;
    QVERIFY(!paging.hasNextPage());
    paging.startListing(3);
    QCOMPARE(paging.currentPage, 1);
    for (int expected = 2; expected <= 3; ++expected) {
        QVERIFY(paging.hasNextPage());
        const auto generation = paging.beginNextPage();
        QCOMPARE(paging.currentPage, expected);
        QVERIFY(paging.isLoading);
        paging.pageArrived(generation);
        QVERIFY(!paging.isLoading);
    }
    QVERIFY(!paging.hasNextPage());
}

void TestPagingState::answerForAnOldListingIsDropped()
{
    PagingState paging;
    paging.startListing(5);
    const auto old = paging.beginNextPage();
    paging.reset();
    QVERIFY(!paging.isLoading);
    QVERIFY(!paging.isCurrent(old));
    paging.startListing(2);
    paging.pageArrived(old);
    // A failure that is heeded steps currentPage back, as from 2 to 1 in
    // failedPageCanBeAskedAgain(), so a stale one must not get through.
    paging.pageFailed(old);
    QCOMPARE(paging.currentPage, 1);
    QCOMPARE(paging.pagesCount, 2);
}

void TestPagingState::failedPageCanBeAskedAgain()
{
    PagingState paging;
    paging.startListing(3);
    const auto generation = paging.beginNextPage();
    paging.pageFailed(generation);
    QVERIFY(!paging.isLoading);
    QCOMPARE(paging.currentPage, 1);
    QVERIFY(paging.hasNextPage());
    // A failure does not start a new listing, so the repeat carries the same generation.
    QCOMPARE(paging.beginNextPage(), generation);
    QCOMPARE(paging.currentPage, 2);
}

QTEST_APPLESS_MAIN(TestPagingState)

#include "tst_pagingstate.moc"
