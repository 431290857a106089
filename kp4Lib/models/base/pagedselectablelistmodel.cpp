/*
 * Ties a paged pick list to its ListEnd, which asks for pages through requestPage and hands them
 * to appendPage.
 */
#include "models/base/pagedselectablelistmodel.h"

#include "api/kpnolvaapi.h"

PagedSelectableListModel::PagedSelectableListModel(SelectionRules rules, QObject* parent)
    : SelectableListModel(rules, parent)
    , m_listEnd(new ListEnd(m_paging, "PagedSelectableListModel::loadNextPage", this))
{
    // m_api needs no check here: loadNextPage tests it, retry() follows an earlier failed read,
    // and setApiPtr never puts null back.
    m_listEnd->setRead([this](int page) { return requestPage(*m_api, page); },
                       [this](const QJsonObject& answer) { appendPage(answer); });
}

void PagedSelectableListModel::setApiPtr(KPNolvaApi* api)
{
    if (api)
        m_api = api;
}

void PagedSelectableListModel::loadNextPage()
{
    if (m_api)
        m_listEnd->readNext();
}

void PagedSelectableListModel::startListing(const QJsonObject& firstPage)
{
    m_paging.startListing(firstPage.value(QLatin1String("pagesCount")).toInt());
}
