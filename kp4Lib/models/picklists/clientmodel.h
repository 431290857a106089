#pragma once

#include "entities/client.h"
#include "models/base/pagedpersonlistmodel.h"

#include <QList>
#include <QString>

// The loyalty clients (guests) of the order filters, read page by page and chosen by uuid.
class ClientModel : public PagedPersonListModel<Client>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Roles { UuidRole = Qt::UserRole + 1, NameRole, PhoneNumberRole, IsSelectedRole };

    explicit ClientModel(QObject* parent = nullptr);
    ~ClientModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    // The first page: a new listing with its page count.
    void update(const QJsonObject& data) { startListingWith(data); }
    QList<QString> getSelectedClientUuids() const { return selectedKeys(&Client::uuid); }
    void syncSelectionByUuids(const QList<QString>& uuids)
    {
        syncSelectionByKeys(&Client::uuid, uuids);
    }
    void setClientSelected(const QString& uuid, bool isSelected)
    {
        setSelectedByKey(&Client::uuid, uuid, isSelected);
    }
    void resetSelectedClients() { clearSelection(); }

protected:
    APIFuture requestPage(KPNolvaApi& api, int page) override;
    QJsonObject rowFilterSelection(int row) const override;
};
