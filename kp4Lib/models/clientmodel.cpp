/*
 * Holds the clients loaded so far and their selection flags. The first page comes in through
 * update and replaces the rows; later ones are asked for by requestPage and added by appendPage.
 * Selection by uuid is translated to row numbers here and carried out by the base class.
 */
#include "clientmodel.h"

#include "kpnolvaapi.h"

namespace {

QJsonArray clientsOf(const QJsonObject& answer)
{
    // A missing or non-array "clients" reads as an empty array, which yields no rows.
    return answer.value(QLatin1String("clients")).toArray();
}

} // namespace

ClientModel::ClientModel(QObject* parent)
    : PagedSelectableListModel({IsSelectedRole, BulkChange::ModelReset}, parent)
{}

ClientModel::~ClientModel() = default;

int ClientModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ClientModel::data(const QModelIndex& index, int role) const
{
    if (!(index.isValid() && checkIndex(index)))
        return {};
    const Client& client = *m_rows.at(index.row());
    switch (role) {
    case UuidRole:
        return client.uuid;
    case NameRole:
        return name(index.row());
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

void ClientModel::update(const QJsonObject& data)
{
    startListing(data);
    // Flags of the old rows go with them; replaceRows then recounts from the new rows.
    replaceRows(m_rows, validEntities<Client>(clientsOf(data)));
}

QList<QString> ClientModel::getSelectedClientUuids() const
{
    QList<QString> uuids;
    for (int row : selectedRows())
        uuids.append(m_rows.at(row)->uuid);
    return uuids;
}

void ClientModel::syncSelectionByUuids(const QList<QString>& uuids)
{
    // Only loaded rows are compared, and a uuid without a row is not remembered for later pages.
    syncSelection([&](int row) { return uuids.contains(m_rows.at(row)->uuid); });
}

void ClientModel::setClientSelected(const QString& uuid, bool isSelected)
{
    // An unknown uuid gives row -1, which setRowSelected ignores.
    setRowSelected(rowOf(m_rows, &Client::uuid, uuid), isSelected);
}

APIFuture ClientModel::requestPage(KPNolvaApi& api, int page)
{
    return api.requestClientByPage(page);
}

void ClientModel::appendPage(const QJsonObject& answer)
{
    appendRows(m_rows, validEntities<Client>(clientsOf(answer)));
}

QJsonObject ClientModel::rowFilterSelection(int row) const
{
    // Trimmed because name() keeps its separating spaces when a part is empty: with only the first
    // name "A" it returns " A ".
    return filterChip(QStringLiteral("client"), name(row).trimmed(),
                      uuidChipData(m_rows.at(row)->uuid));
}

QString ClientModel::name(int row) const
{
    const Client& client = *m_rows.at(row);
    return QStringLiteral("%1 %2 %3").arg(client.lastname, client.firstname, client.patronymic);
}
