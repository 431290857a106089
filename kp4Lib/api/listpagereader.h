#pragma once

#include "api/requeststop.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Takes in the pages of one list from their bytes, so a large list can be read into whatever
// form its user needs without a QJsonObject per row. Each call fails with BadAnswerException
// the way IKPApi::pageItems and IKPApi::pageCount do for a page of the wrong shape.
class ListPageReader
{
public:
    // One page's rows read apart from the list, waiting for their turn.
    class Page
    {
    public:
        virtual ~Page() = default;
    };

    // What one list may make the client hold: far beyond what a real business sends, and within
    // memory. More pages announced fail the list with TooManyPages, more rows or bytes with
    // TooLarge.
    struct Budget
    {
        int pages = 0;
        qsizetype rows = 0;
        qint64 bytes = 0;
    };

    virtual ~ListPageReader() = default;

    // The budget of every list read into QJsonObjects (IKPApi's caps); a reader that keeps
    // less per row sets its own.
    virtual Budget budget() const;
    // The bytes the rows taken in hold, as the budget counts them.
    virtual qint64 heldBytes() const = 0;

    // The page count a page announces. `payloadKey` names the member that holds "items" and
    // "_meta", or is empty when the page itself holds them.
    virtual int pageCount(const QByteArray& body, const QString& payloadKey) = 0;
    // Takes in the rows of one page; returns how many rows it held.
    virtual qsizetype addPage(const QByteArray& body, const QString& payloadKey) = 0;
    // Forgets every row taken in: the list failed.
    virtual void clear() = 0;
    // How many pages past the one being taken in may be on their way meanwhile. A reader whose
    // pages take about as long to read as to fetch sets it, so the fetching goes on while it
    // reads; a list that ends early (a server announcing more pages than it has) then costs
    // that many exchanges more, never more rows.
    virtual int pagesAhead() const { return 0; }

    // A page fetched ahead is read by readPage on the thread that fetched it, while earlier
    // pages are still being taken in, so it must touch none of the reader's rows; addRead takes
    // its rows in, in page order, and returns how many rows it held. A page that fails to read
    // fails when its turn comes, as addPage would. By default the page keeps its bytes for
    // addPage; a reader that reads pages itself overrides both.
    virtual std::shared_ptr<Page> readPage(const QByteArray& body, const QString& payloadKey) const;
    virtual qsizetype addRead(Page& page);

    // Once `stop` is set the list asks for no further page and fails with StaleAnswerException.
    void stopWhen(RequestStop stop) { m_stop = std::move(stop); }
    bool stopped() const { return m_stop.stopped(); }

private:
    RequestStop m_stop;
};
