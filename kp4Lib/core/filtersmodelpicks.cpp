// Staff and guests are loaded page by page, so a chip may name someone whose row has not
// arrived yet. Such a choice is kept: its chip survives a new pick from the loaded rows, and the
// row is marked when its page comes.
#include "core/appenv.h"
#include "core/filtersmodel.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/usermodel.h"

namespace {

// The text must equal what the key role of the pick list gives, since the two are compared as
// strings: a user with id 7 yields "7". Any type but user is keyed by its uuid.
QString itemKey(const QJsonObject& item)
{
    const QJsonObject data = item.value(QLatin1String("data")).toObject();
    if (item.value(QLatin1String("type")).toString() == QLatin1String("user"))
        return QString::number(data.value(QLatin1String("id")).toInt());
    return data.value(QLatin1String("uuid")).toString();
}

} // namespace

// A null model in the result tells the callers that the type has no paged list.
FiltersModel::PagedPickList FiltersModel::pagedPickList(const QString& type) const
{
    if (type == QLatin1String("user"))
        return {m_env->userModel, UserModel::IdRole, UserModel::IsSelectedRole};
    if (type == QLatin1String("client"))
        return {m_env->clientModel, ClientModel::UuidRole, ClientModel::IsSelectedRole};
    return {};
}

// To be called once, when both models exist: a second call would connect the handlers again, and
// each page would be marked twice.
void FiltersModel::watchPagedPickLists()
{
    for (const char* type : {"user", "client"}) {
        const QString chipType = QLatin1String(type);
        connect(pagedPickList(chipType).model, &QAbstractItemModel::rowsInserted, this,
                [this, chipType](const QModelIndex&, int first, int last) {
                    markArrivedRows(chipType, first, last);
                });
    }
}

// Flattens the chips of a type into single items. A group chip gives the members under its
// "items", a chip without that key gives itself.
QJsonArray FiltersModel::itemsOfType(const QString& type) const
{
    QJsonArray items;
    for (const FilterSelection& chip : m_chips) {
        if (chip.type != type)
            continue;
        if (!chip.data.contains(QLatin1String("items"))) {
            appendUniqueGroupItem(items, chip.toJson());
            continue;
        }
        for (const QJsonValue& item : chip.data.value(QLatin1String("items")).toArray())
            appendUniqueGroupItem(items, item.toObject());
    }
    return items;
}

QStringList FiltersModel::loadedKeys(const QString& type) const
{
    const PagedPickList list = pagedPickList(type);
    QStringList keys;
    for (int row = 0; list.model && row < list.model->rowCount(); ++row)
        keys.append(list.model->index(row, 0).data(list.keyRole).toString());
    return keys;
}

void FiltersModel::resetPicks(const QString& type)
{
    if (type == QLatin1String("user"))
        m_env->userModel->resetSelectedUsers();
    else if (type == QLatin1String("client"))
        m_env->clientModel->resetSelectedClients();
    else
        return;
    // The chips still name the old choice at this point. Until dropChipsOfType() or
    // keepOnlyPeriodChip() lifts the mark, that choice is neither merged into a new pick nor
    // marked on arriving rows.
    m_picksReset.insert(type);
}

QJsonArray FiltersModel::withUnloadedChoices(const QString& type,
                                             const QJsonArray& selections) const
{
    if (!pagedPickList(type).model || m_picksReset.contains(type))
        return selections;
    const QStringList loaded = loadedKeys(type);
    QJsonArray merged = selections;
    for (const QJsonValue& item : itemsOfType(type)) {
        // Absence from the pick means "unticked" only for a loaded row. With chips for users 3 and
        // 8, rows 1 to 5 loaded and user 1 picked, the result is 1 and 8: 3 could have been ticked
        // and was not, 8 could not be seen.
        if (!loaded.contains(itemKey(item.toObject())))
            appendUniqueGroupItem(merged, item.toObject());
    }
    return merged;
}

void FiltersModel::markArrivedRows(const QString& type, int first, int last)
{
    if (m_picksReset.contains(type))
        return;
    QStringList chosen;
    for (const QJsonValue& item : itemsOfType(type))
        chosen.append(itemKey(item.toObject()));
    const PagedPickList list = pagedPickList(type);
    // Both ends are inclusive, as rowsInserted reports them.
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = list.model->index(row, 0);
        if (chosen.contains(index.data(list.keyRole).toString()))
            list.model->setData(index, true, list.selectedRole);
    }
}
