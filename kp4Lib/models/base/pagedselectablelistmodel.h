#pragma once

#include "api/asynchttpreply.h"
#include "models/base/listend.h"
#include "models/base/pagingstate.h"
#include "models/base/selectablelistmodel.h"

#include <QJsonArray>

class KPNolvaApi;

// A pick list that the owner API hands out in pages (clients, staff): the refresh hands in the
// first page, later pages the list asks for itself, one at a time.
class PagedSelectableListModel : public SelectableListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    QML_UNCREATABLE("Reached only through AppEnv")
    // Where the list ends: the next page's read and its failure.
    Q_PROPERTY(ListEnd* listEnd READ listEnd CONSTANT)

public:
    // Kept, not owned; a null client is ignored and the previous one kept.
    void setApiPtr(KPNolvaApi* api);

    int pagesCount() const { return m_paging.pagesCount; }
    int currentPage() const { return m_paging.currentPage; }
    bool isLoading() const { return m_paging.isLoading; }
    ListEnd* listEnd() const { return m_listEnd; }

public slots:
    void loadNextPage();

protected:
    PagedSelectableListModel(SelectionRules rules, QObject* parent);

    virtual APIFuture requestPage(KPNolvaApi& api, int page) = 0;
    // Appends the valid entries of one later page.
    virtual void appendPage(const QJsonObject& answer) = 0;

    // The first page arrived from the refresh: answers still due for the old listing are
    // dropped when they come.
    void startListing(const QJsonObject& firstPage);

    // The entries of an answer's array that make a row, in order.
    template<typename Entity>
    static Rows<Entity> validEntities(const QJsonArray& items)
    {
        Rows<Entity> rows;
        for (const QJsonValue& item : items) {
            auto entity = std::make_unique<Entity>();
            entity->fromJson(item.toObject());
            if (entity->isValid())
                rows.push_back(std::move(entity));
        }
        return rows;
    }

private:
    KPNolvaApi* m_api = nullptr;
    PagingState m_paging;
    ListEnd* m_listEnd;
};
