#pragma once

#include "api/listpagereader.h"
#include "entities/memorybudget.h"
#include "entities/orderrecords.h"

#include <memory>

// In api: it is the parsing of an owner-API answer, done where the answer is read.
//
// Reads the pages of the orders list straight into OrderRecords: one parse per page and no
// QJsonObject per order, so a period of a hundred thousand orders reads in a fraction of the
// time the Qt parser alone would take. Meant for a request-pool thread; one reader per list.
// The pages fetched ahead are parsed on the threads that fetched them, into page records that
// keep their texts as they came; taking one in then costs little more than the texts' look-ups,
// so the list reads about as fast as the pages come. Eight ahead: on a loaded machine each
// fetching thread spends about as long parsing its page as waiting for it.
class OrderRecordsReader final : public ListPageReader
{
public:
    // The records, the pages read ahead and the parsers are charged to `budget` (none: to
    // nothing) as they grow; a read past it fails as too large.
    explicit OrderRecordsReader(OrderRecords& into, std::shared_ptr<MemoryBudget> budget = {});
    ~OrderRecordsReader() override;

    int pageCount(const QByteArray& body, const QString& payloadKey) override;
    qsizetype addPage(const QByteArray& body, const QString& payloadKey) override;
    void clear() override;
    Budget budget() const override;
    qint64 heldBytes() const override;
    int pagesAhead() const override { return 8; }
    std::shared_ptr<Page> readPage(const QByteArray& body,
                                   const QString& payloadKey) const override;
    qsizetype addRead(Page& page) override;

private:
    struct Parser;
    class SpareParsers;

    // Fails as too large when the budget had no room for the pages in flight.
    void checkInFlight() const;
    // The reader's own parser, grown past the kept size by a large page, goes.
    void dropGrownParser();

    OrderRecords& m_records;
    const std::shared_ptr<MemoryBudget> m_budget;
    std::unique_ptr<Parser> m_parser;
    // The parsers of the pages read apart, shared by the threads that read them.
    std::unique_ptr<SpareParsers> m_spares;
    MemoryBudget::Share m_inFlight;
    bool m_inFlightHeld = false;
};
