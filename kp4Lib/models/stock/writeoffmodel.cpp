/*
 * Loads write-off documents page by page and reports progress and failure through isLoading and
 * loadError. beginLoadingSession resets the counters and returns a session number, update stores a
 * first page, and loadAllPages then chains loadNextPage and applyPage until currentPage reaches
 * pagesCount. update leaves the page counters alone, so the caller must set them before
 * loadAllPages. A failure ends the chain through failLoad or, when the page itself carries an
 * error text, inside applyPage.
 */
#include "models/stock/writeoffmodel.h"

#include "api/badanswerexception.h"
#include "api/ikpapi.h"
#include "api/kpexception.h"
#include "api/kpspaapi.h"
#include "entities/saturating.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWriteOffs, "kp4.models.writeoffs")

namespace {

// The client answers a failed page with an empty page that carries the failure's text.
QString failureOf(const QJsonObject& answer)
{
    return answer.value(QStringLiteral("error")).toString();
}

} // namespace

WriteOffModel::WriteOffModel(QObject* parent)
    : EntityListModel(parent)
{}

QHash<int, QByteArray> WriteOffModel::roleNames() const
{
    return {{idRole, "idRole"},
            {warehouseIdRole, "warehouseIdRole"},
            {dateRole, "dateRole"},
            {warehouseNameRole, "warehouseNameRole"},
            {reasonNameRole, "reasonNameRole"},
            {commentRole, "commentRole"},
            {createdByNameRole, "createdByNameRole"},
            {amountRole, "amountRole"},
            {isProcessedRole, "isProcessedRole"},
            {itemsRole, "itemsRole"}};
}

QVariant WriteOffModel::roleValue(const WarehouseWriteOff& row, int role) const
{
    switch (role) {
    case idRole:
        return row.id;
    case warehouseIdRole:
        return row.warehouseId;
    case dateRole:
        return row.date;
    case warehouseNameRole:
        return row.warehouseName;
    case reasonNameRole:
        return row.reasonName;
    case commentRole:
        return row.comment;
    case createdByNameRole:
        return row.createdByName;
    case amountRole:
        return row.amount;
    case isProcessedRole:
        return row.isProcessed;
    case itemsRole:
        return row.items.toVariantList();
    default:
        return {};
    }
}

void WriteOffModel::update(const QJsonObject& object)
{
    // A new first page ends a running chain of reads. Its own error text, empty on success,
    // replaces the former one.
    isLoadingAllPages = false;
    setLoadError(failureOf(object));
    resetRows(entitiesFrom(object.value(QStringLiteral("writeoffs")).toArray()));
}

void WriteOffModel::appendWriteOffs(const QJsonArray& writeOffs)
{
    appendRows(entitiesFrom(writeOffs));
}

double WriteOffModel::totalAmount() const
{
    // Covers the rows loaded so far, so the sum is partial while pages are still coming or after a
    // failure.
    double total = 0;
    for (const WarehouseWriteOff* row : rows())
        addSaturating(total, row->amount);
    return total;
}

void WriteOffModel::setIsLoading(bool loading)
{
    // Equal values emit nothing, so repeated calls within one load cause no extra binding updates.
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void WriteOffModel::setLoadError(const QString& error)
{
    if (m_loadError == error)
        return;
    m_loadError = error;
    emit loadErrorChanged();
}

int WriteOffModel::beginLoadingSession()
{
    isLoadingAllPages = false;
    pagesCount = 0;
    currentPage = 0;
    // An answer from the old session will be ignored and so cannot clear this flag. Left set, it
    // would keep loadNextPage from asking for pages.
    isPageLoading = false;
    setLoadError({});
    setIsLoading(true);
    return ++loadingSession;
}

void WriteOffModel::loadAllPages()
{
    // With page 1 of 3 loaded this reads pages 2 and 3; with 1 of 1 it just ends the load.
    if (currentPage < pagesCount) {
        isLoadingAllPages = true;
        loadNextPage();
    } else {
        finishLoad();
    }
}

void WriteOffModel::finishLoad()
{
    isLoadingAllPages = false;
    setIsLoading(false);
}

void WriteOffModel::loadNextPage()
{
    // One request at a time: a second one would ask for the same page, since currentPage advances
    // in applyPage.
    if (isPageLoading)
        return;
    if (currentPage >= pagesCount || !m_api) {
        finishLoad();
        return;
    }
    const int page = currentPage + 1;
    // Copied by value into the handlers, because the member may have moved on by the time they
    // run.
    const int session = loadingSession;
    isPageLoading = true;
    setIsLoading(true);
    // Passing this as the context runs the handlers in the model's thread, so they may change rows
    // and emit signals without locking.
    m_api->requestWriteOffsByPage(page)
            .then(this,
                  [this, page, session](const QJsonObject& answer) {
                      if (isLoadingSessionActive(session))
                          applyPage(page, answer);
                  })
            .onFailed(this,
                      [this, session](const KPException& e) {
                          // The session's account has gone; the clearing that follows ends the
                          // load.
                          if (dynamic_cast<const StaleAnswerException*>(&e))
                              return;
                          qCCritical(lcWriteOffs) << "WriteOffModel::loadNextPage" << e.message();
                          // Exceptions of other types fall to the plain onFailed that follows,
                          // which has no message of its own and shows the default KPException
                          // text.
                          failLoad(session, e.message());
                      })
            .onFailed(this, [this, session] { failLoad(session, KPException().message()); })
            // A page that never comes must not leave the list loading for good.
            .onCanceled(this, [this, session] { failLoad(session, KPException().message()); });
}

void WriteOffModel::failLoad(int session, const QString& message)
{
    if (!isLoadingSessionActive(session))
        return;
    // currentPage and pagesCount stay untouched, so a later loadNextPage asks for the same page
    // again: after a failure on page 3, currentPage is still 2.
    isPageLoading = false;
    setLoadError(message);
    finishLoad();
}

void WriteOffModel::applyPage(int page, const QJsonObject& answer)
{
    QString failure = failureOf(answer);
    const QJsonArray rows = answer.value(QStringLiteral("writeoffs")).toArray();
    // An error text forces the count to 0, so the tests below see the end: if page 2 of 5 carries
    // an error, 2 >= 0 stops the chain.
    pagesCount = failure.isEmpty() ? answer.value(QStringLiteral("pagesCount")).toInt() : 0;
    currentPage = page;
    // A server may announce more pages than it has: an empty page is the end, as in every list.
    if (rows.isEmpty())
        pagesCount = qMin(pagesCount, page);
    // A page that would pass the limit is refused whole, not cut, and setting pagesCount to this
    // page ends the reading. Rows already loaded stay.
    if (rowCount() + rows.size() > IKPApi::maxListItems) {
        failure = BadAnswerException(BadAnswerException::Kind::TooLarge).message();
        pagesCount = page;
    } else {
        appendWriteOffs(rows);
    }
    // Must be cleared before the loadNextPage call below, which returns at once while the flag is
    // set.
    isPageLoading = false;
    // A page that failed before and came now leaves the list no longer short of it.
    setLoadError(failure);
    // isLoading stays true across chained pages, so a busy indicator does not flicker between
    // them.
    if (isLoadingAllPages && currentPage < pagesCount) {
        loadNextPage();
        return;
    }
    if (currentPage >= pagesCount)
        isLoadingAllPages = false;
    setIsLoading(false);
}

void WriteOffModel::clearModel()
{
    // The new session number keeps answers still on their way from adding rows to the cleared
    // list.
    ++loadingSession;
    isLoadingAllPages = false;
    pagesCount = 0;
    currentPage = 0;
    isPageLoading = false;
    setIsLoading(false);
    resetRows({});
}

void WriteOffModel::setApiPtr(KPSpaApi* api)
{
    m_api = api;
}
