/*
 * Turns pages of users into rows whose selection is handled by the base class and addressed from
 * outside by user id. update replaces the rows with the first page and appendPage adds later ones,
 * both reading through usersOf. The selection methods translate between ids and row positions,
 * since the base works by row.
 */
#include "usermodel.h"

#include "kpnolvaapi.h"

namespace {

QJsonArray usersOf(const QJsonObject& answer)
{
    return answer.value(QLatin1String("users")).toArray();
}

} // namespace

UserModel::UserModel(QObject* parent)
    : PagedSelectableListModel({IsSelectedRole, BulkChange::ModelReset}, parent)
{}

UserModel::~UserModel() = default;

int UserModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant UserModel::data(const QModelIndex& index, int role) const
{
    // checkIndex also rejects an index from another model or beyond the last row, so the at()
    // calls below stay in range.
    if (!(index.isValid() && checkIndex(index)))
        return {};
    switch (role) {
    case IdRole:
        return m_rows.at(index.row())->id;
    case NameRole:
        return name(index.row());
    case IsSelectedRole:
        return m_rows.at(index.row())->isSelected;
    default:
        return {};
    }
}

QHash<int, QByteArray> UserModel::roleNames() const
{
    return {{IdRole, "idRole"}, {NameRole, "nameRole"}, {IsSelectedRole, "isSelectedRole"}};
}

void UserModel::update(const QJsonObject& data)
{
    startListing(data);
    replaceRows(m_rows, validEntities<User>(usersOf(data)));
}

QList<int> UserModel::getSelectedUserIds() const
{
    QList<int> ids;
    for (int row : selectedRows())
        ids.append(m_rows.at(row)->id);
    return ids;
}

void UserModel::syncSelectionByIds(const QList<int>& ids)
{
    // Matches loaded rows alone: an id from a page not yet read has no row here to select.
    syncSelection([&](int row) { return ids.contains(m_rows.at(row)->id); });
}

void UserModel::setUserSelected(int id, bool isSelected)
{
    setRowSelected(rowOf(m_rows, &User::id, id), isSelected);
}

APIFuture UserModel::requestPage(KPNolvaApi& api, int page)
{
    return api.requestUsersByPage(page);
}

void UserModel::appendPage(const QJsonObject& answer)
{
    appendRows(m_rows, validEntities<User>(usersOf(answer)));
}

QJsonObject UserModel::rowFilterSelection(int row) const
{
    const int id = m_rows.at(row)->id;
    // The id goes in twice, as a number and as text. Trimming matters when the first or last part
    // of the name is empty.
    return filterChip(QStringLiteral("user"), name(row).trimmed(),
                      {{QStringLiteral("id"), id}, {QStringLiteral("key"), QString::number(id)}});
}

QString UserModel::name(int row) const
{
    const User& user = *m_rows.at(row);
    // One arg call fills the three places together, so a percent sign and digit inside a name are
    // not taken for a placeholder.
    return QStringLiteral("%1 %2 %3").arg(user.lastname, user.firstname, user.patronymic);
}
