#pragma once

#include "api/listpagereader.h"
#include "entities/orderrecords.h"

#include <memory>

// In api: it is the parsing of an owner-API answer, done where the answer is read.
//
// Reads the pages of the orders list straight into OrderRecords: one parse per page and no
// QJsonObject per order, so a period of a hundred thousand orders reads in a fraction of the
// time the Qt parser alone would take. Meant for a request-pool thread; one reader per list.
class OrderRecordsReader final : public ListPageReader
{
public:
    explicit OrderRecordsReader(OrderRecords& into);
    ~OrderRecordsReader() override;

    int pageCount(const QByteArray& body, const QString& payloadKey) override;
    qsizetype addPage(const QByteArray& body, const QString& payloadKey) override;
    void clear() override;
    int pagesAhead() const override { return 2; }

private:
    struct Parser;

    OrderRecords& m_records;
    std::unique_ptr<Parser> m_parser;
};
