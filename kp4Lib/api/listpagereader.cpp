/*
 * Supplies the default way to handle a page fetched ahead: its bytes are kept unparsed until its
 * turn, then passed to the subclass's addPage.
 */
#include "api/listpagereader.h"

#include "api/ikpapi.h"

namespace {

class BodyPage final : public ListPageReader::Page
{
public:
    BodyPage(QByteArray body, QString payloadKey)
        : body(std::move(body))
        , payloadKey(std::move(payloadKey))
    {}

    const QByteArray body;
    const QString payloadKey;
};

} // namespace

ListPageReader::Budget ListPageReader::budget() const
{
    return {IKPApi::maxPages, IKPApi::maxListItems, IKPApi::maxListBytes};
}

std::shared_ptr<ListPageReader::Page> ListPageReader::readPage(const QByteArray& body,
                                                               const QString& payloadKey) const
{
    return std::make_shared<BodyPage>(body, payloadKey);
}

qsizetype ListPageReader::addRead(Page& page)
{
    // The cast is unchecked, so a subclass that overrides readPage with its own page type must
    // override addRead too.
    const auto& kept = static_cast<BodyPage&>(page);
    return addPage(kept.body, kept.payloadKey);
}
