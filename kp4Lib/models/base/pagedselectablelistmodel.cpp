#include "models/base/pagedselectablelistmodel.h"

#include "api/kpexception.h"
#include "api/kpnolvaapi.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcModels, "kp4.models")
} // namespace

void PagedSelectableListModel::setApiPtr(KPNolvaApi* api)
{
    if (api)
        m_api = api;
}

void PagedSelectableListModel::loadNextPage()
{
    if (!m_api || m_paging.isLoading || !m_paging.hasNextPage())
        return;
    static constexpr const char* where = Q_FUNC_INFO;
    const auto generation = m_paging.beginNextPage();
    requestPage(*m_api, m_paging.currentPage)
            .then(this,
                  [this, generation](const QJsonObject& answer) {
                      if (!m_paging.isCurrent(generation))
                          return;
                      appendPage(answer);
                      m_paging.pageArrived(generation);
                  })
            .onFailed(this,
                      [this, generation](const KPException& error) {
                          qCCritical(lcModels) << where << error.message();
                          m_paging.pageFailed(generation);
                      })
            .onFailed(this,
                      [this, generation] {
                          qCCritical(lcModels) << where << "unexpected failure of a page";
                          m_paging.pageFailed(generation);
                      })
            // A page that never comes must not leave the list loading for good.
            .onCanceled(this, [this, generation] { m_paging.pageFailed(generation); });
}

void PagedSelectableListModel::startListing(const QJsonObject& firstPage)
{
    m_paging.startListing(firstPage.value(QLatin1String("pagesCount")).toInt());
}
