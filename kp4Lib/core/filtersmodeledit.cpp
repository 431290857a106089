// Editing the chip list on behalf of the filter screens and the selection drawers.
#include "core/filtersmodel.h"

#include <algorithm>

// Removes rows without signalling it, so the caller must wrap the call in beginResetModel() and
// endResetModel().
void FiltersModel::dropChipsOfType(const QString& type)
{
    // The chips of the type change: a reset of its pick list has been taken in.
    m_picksReset.remove(type);
    // Shift and period chips exclude each other, so dropping either type takes the other along:
    // with chips shift, period and client, dropping "shift" leaves only client. For other types
    // this stays empty and nothing extra goes.
    const QString coupled = type == QLatin1String("shift")    ? QStringLiteral("period")
                            : type == QLatin1String("period") ? QStringLiteral("shift")
                                                              : QString();
    m_chips.removeIf([&](const FilterSelection& chip) {
        return chip.type == type || (!coupled.isEmpty() && chip.type == coupled);
    });
}

void FiltersModel::replaceFiltersOfType(const QString& type, const QJsonArray& selections)
{
    // Has to be read before dropChipsOfType(), which removes both the chips these choices come
    // from and the reset mark that decides whether they still count.
    const QJsonArray kept = withUnloadedChoices(type, selections);
    beginResetModel();
    dropChipsOfType(type);
    // A groupable type reaches the else branch only when kept is empty. Since kept starts from the
    // selections, the loop there then adds nothing, and no empty group chip appears.
    if (isGroupableFilterType(type) && !kept.isEmpty()) {
        m_chips.append(groupedChip(type, kept));
    } else {
        for (const QJsonValue& selection : selections)
            m_chips.append(FilterSelection::fromJson(selection.toObject()));
    }
    endResetModel();
    emit changed();
    syncSelectionModels();
}

void FiltersModel::removeFiltersOfType(const QString& type, bool applyRemoval)
{
    beginResetModel();
    dropChipsOfType(type);
    endResetModel();
    if (applyRemoval)
        applyFilterRemovalByType(type, {});
    emit changed();
}

void FiltersModel::keepOnlyPeriodChip()
{
    beginResetModel();
    m_picksReset.clear();
    m_chips.removeIf(
            [](const FilterSelection& chip) { return chip.type != QLatin1String("period"); });
    endResetModel();
    emit changed();
}

// A chip of a keyed type is matched by its key, so a namesake with another key stays. Other types,
// and a keyed type whose key is empty, are matched by title.
void FiltersModel::removeSelectedFilter(const QJsonObject& obj)
{
    const FilterSelection removed = FilterSelection::fromJson(obj);
    const QString key = removed.key();
    const bool byKey = !key.isEmpty() && isKeyedFilterType(removed.type);
    beginResetModel();
    const qsizetype before = m_chips.size();
    m_chips.removeIf([&](const FilterSelection& chip) {
        if (chip.type != removed.type)
            return false;
        return byKey ? chip.key() == key : chip.title == removed.title;
    });
    const bool found = m_chips.size() != before;
    endResetModel();
    if (!found)
        return;
    // The chip is already gone here, so the keyed filters are worked out from the chips that
    // remain.
    if (isKeyedFilterType(removed.type))
        applyKeyedFiltersFromChips(removed.type);
    else
        applyFilterRemovalByType(removed.type, obj);
    emit changed();
}

void FiltersModel::removeAtRow(int row)
{
    if (row < 0 || row >= count())
        return;
    beginResetModel();
    // The chip is taken out as a copy, because its type and JSON are still needed after the row is
    // gone.
    const FilterSelection removed = m_chips.takeAt(row);
    endResetModel();
    if (isKeyedFilterType(removed.type))
        applyKeyedFiltersFromChips(removed.type);
    else
        applyFilterRemovalByType(removed.type, removed.toJson());
    emit changed();
}

void FiltersModel::toggleFilter(const QJsonObject& obj)
{
    if (hasChip(FilterSelection::fromJson(obj))) {
        removeSelectedFilter(obj);
        return;
    }
    appendSelectedFilter(obj);
    syncSelectionModels();
}

// Presets are compared by title. With "Week" pending, "Week" again only removes it, while "Month"
// removes "Week", drops the shift chips and is then appended.
void FiltersModel::togglePeriodFilter(const QJsonObject& periodJson)
{
    const QString title = periodJson.value(QLatin1String("title")).toString();
    const QString pending = pendingPeriodTitle();
    if (title == pending) {
        removeSelectedFilter(pendingPeriodData());
        return;
    }
    if (!pending.isEmpty())
        removeSelectedFilter(pendingPeriodData());
    // A period and shifts exclude each other: a preset drops the shifts picked, as the custom
    // period does.
    if (std::any_of(m_chips.cbegin(), m_chips.cend(), [](const FilterSelection& chip) {
            return chip.type == QLatin1String("shift");
        }))
        removeFiltersOfType(QStringLiteral("shift"), false);
    appendSelectedFilter(periodJson);
    syncSelectionModels();
}
