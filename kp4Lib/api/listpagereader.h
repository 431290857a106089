#pragma once

#include <QByteArray>
#include <QString>

// Takes in the pages of one list from their bytes, so a large list can be read into whatever
// form its user needs without a QJsonObject per row. Each call fails with BadAnswerException
// the way IKPApi::pageItems and IKPApi::pageCount do for a page of the wrong shape.
class ListPageReader
{
public:
    virtual ~ListPageReader() = default;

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
};
