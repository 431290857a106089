/*
 * Exposes the clients to views by role and supplies the client-specific parts of the paged,
 * selectable list: which request fetches a page and how a ticked row is described as a filter
 * chip.
 */
#include "models/picklists/clientmodel.h"

#include "api/kpnolvaapi.h"

ClientModel::ClientModel(QObject* parent)
    : PagedPersonListModel(IsSelectedRole, QLatin1String("clients"), parent)
{}

ClientModel::~ClientModel() = default;

QVariant ClientModel::data(const QModelIndex& index, int role) const
{
    // checkIndex also turns down an index of another model or one past the last row, before
    // person() is called with it.
    if (!(index.isValid() && checkIndex(index)))
        return {};
    const Client& client = person(index.row());
    switch (role) {
    case UuidRole:
        return client.uuid;
    case NameRole:
        return fullName(index.row());
    case PhoneNumberRole:
        return client.phoneNumber;
    case IsSelectedRole:
        return client.isSelected;
    default:
        return {};
    }
}

QHash<int, QByteArray> ClientModel::roleNames() const
{
    return {{UuidRole, "uuidRole"},
            {NameRole, "nameRole"},
            {PhoneNumberRole, "phoneNumberRole"},
            {IsSelectedRole, "isSelectedRole"}};
}

APIFuture ClientModel::requestPage(KPNolvaApi& api, int page)
{
    return api.requestClientByPage(page);
}

// The chip shows the name without outer spaces, while NameRole returns it untrimmed; the uuid
// identifies the client.
QJsonObject ClientModel::rowFilterSelection(int row) const
{
    return filterChip(QStringLiteral("client"), fullName(row).trimmed(),
                      uuidChipData(person(row).uuid));
}
