/*
 * Declares a paged list of users that plugs its own row storage into a shared selection and paging
 * base class. The protected overrides are the hooks for that base: they request a page, append its
 * rows and read or write one row's selected flag.
 */
#pragma once

#include "pagedselectablelistmodel.h"
#include "user.h"

#include <QList>

// The staff of the order filters, read page by page and chosen by id.
class UserModel : public PagedSelectableListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Roles { IdRole = Qt::UserRole + 1, NameRole, IsSelectedRole };

    explicit UserModel(QObject* parent = nullptr);
    ~UserModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    // The first page: a new listing with its page count.
    void update(const QJsonObject& data);
    // Ids come in the order selectedRows gives and cover loaded users alone.
    QList<int> getSelectedUserIds() const;
    void syncSelectionByIds(const QList<int>& ids);
    void setUserSelected(int id, bool isSelected);
    void resetSelectedUsers() { clearSelection(); }

protected:
    APIFuture requestPage(KPNolvaApi& api, int page) override;
    void appendPage(const QJsonObject& answer) override;
    bool isRowSelected(int row) const override { return m_rows.at(row)->isSelected; }
    // Writes the flag and emits no signal itself, so views learn nothing from a direct call.
    void storeRowSelected(int row, bool selected) override
    {
        m_rows.at(row)->isSelected = selected;
    }
    QJsonObject rowFilterSelection(int row) const override;

private:
    QString name(int row) const;

    // The row-based overrides index this with at(), so their row must be within rowCount.
    Rows<User> m_rows;
};
