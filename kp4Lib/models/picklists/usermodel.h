#pragma once

#include "entities/user.h"
#include "models/base/pagedpersonlistmodel.h"

#include <QList>

// The staff of the order filters, read page by page and chosen by id.
class UserModel : public PagedPersonListModel<User>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Roles { IdRole = Qt::UserRole + 1, NameRole, IsSelectedRole };

    explicit UserModel(QObject* parent = nullptr);
    ~UserModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    // The first page: a new listing with its page count.
    void update(const QJsonObject& data) { startListingWith(data); }
    QList<int> getSelectedUserIds() const { return selectedKeys(&User::id); }
    void syncSelectionByIds(const QList<int>& ids) { syncSelectionByKeys(&User::id, ids); }
    void setUserSelected(int id, bool isSelected) { setSelectedByKey(&User::id, id, isSelected); }
    void resetSelectedUsers() { clearSelection(); }

protected:
    APIFuture requestPage(KPNolvaApi& api, int page) override;
    QJsonObject rowFilterSelection(int row) const override;
};
