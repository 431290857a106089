/*
 * Supplies what is particular to staff in the paged person list: the "users" key of the answer,
 * the roles, the request for a page and the filter chip, while the base holds the persons.
 */
#include "models/picklists/usermodel.h"

#include "api/kpnolvaapi.h"

UserModel::UserModel(QObject* parent)
    : PagedPersonListModel(IsSelectedRole, QLatin1String("users"), parent)
{}

UserModel::~UserModel() = default;

QVariant UserModel::data(const QModelIndex& index, int role) const
{
    if (!(index.isValid() && checkIndex(index)))
        return {};
    switch (role) {
    case IdRole:
        return person(index.row()).id;
    case NameRole:
        return fullName(index.row());
    case IsSelectedRole:
        return person(index.row()).isSelected;
    default:
        return {};
    }
}

QHash<int, QByteArray> UserModel::roleNames() const
{
    return {{IdRole, "idRole"}, {NameRole, "nameRole"}, {IsSelectedRole, "isSelectedRole"}};
}

APIFuture UserModel::requestPage(KPNolvaApi& api, int page)
{
    return api.requestUsersByPage(page);
}

QJsonObject UserModel::rowFilterSelection(int row) const
{
    const int id = person(row).id;
    // The id goes into the chip twice, as a number and as the text "key". The title is trimmed
    // here, whereas NameRole shows the full name untrimmed.
    return filterChip(QStringLiteral("user"), fullName(row).trimmed(),
                      {{QStringLiteral("id"), id}, {QStringLiteral("key"), QString::number(id)}});
}
