/*
 * Keeps the ordered list of pending filter chips, serves it to views as a flat model, and turns it
 * into plain lists of keys, uuids and ids. A chip carries either one choice or, once
 * normalizeChipList has run, an "items" array with the merged choices of its type; the collecting
 * code reads both shapes. Chips are compared by type first, then by key, title, id or uuid
 * depending on that type. collectChipSelections is the step between the chips and the applied
 * selection, and it changes nothing itself.
 */
#include "core/filtersmodel.h"

#include <QJsonValue>

#include <algorithm>

namespace {

// A period is neither groupable nor keyed, so it is tested for by name. Appending and normalising
// both leave at most one such chip.
const QString periodType = QStringLiteral("period");

// The groupable types in the order their grouped chips take after normalising.
const QStringList& groupableTypes()
{
    // Built once on first use, so the returned reference stays valid. A type added here also needs
    // its branch in groupedTitleForType and in collectGroupItems, or its chip has no title and its
    // items are not collected.
    static const QStringList types{QStringLiteral("point"), QStringLiteral("shift"),
                                   QStringLiteral("user"), QStringLiteral("client")};
    return types;
}

int itemId(const QJsonObject& item)
{
    // An absent or non-numeric id gives 0, which appendUnique later leaves out of the collected
    // ids.
    return item.value(QLatin1String("data")).toObject().value(QLatin1String("id")).toInt();
}

QString itemUuid(const QJsonObject& item)
{
    return item.value(QLatin1String("data")).toObject().value(QLatin1String("uuid")).toString();
}

} // namespace

FiltersModel::FiltersModel(AppEnv* env, QObject* parent)
    : QAbstractListModel(parent)
    , m_env(env)
{
    watchPagedPickLists();
}

int FiltersModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is itself a chip, and chips have no children; without the 0 the whole list
    // would appear again under each row.
    return parent.isValid() ? 0 : count();
}

QVariant FiltersModel::data(const QModelIndex& index, int role) const
{
    // Rejects an index of another model or one past the end, so the at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FilterSelection& chip = m_chips.at(index.row());
    switch (role) {
    case TypeRole:
        return chip.type;
    case TitleRole:
        return chip.title;
    case DataRole:
        return chip.data;
    default:
        return {};
    }
}

QHash<int, QByteArray> FiltersModel::roleNames() const
{
    return {{TypeRole, "typeRole"}, {TitleRole, "titleRole"}, {DataRole, "dataRole"}};
}

QString FiltersModel::pendingPeriodTitle() const
{
    // Without a period chip the object is empty and so is the title.
    return pendingPeriodData().value(QLatin1String("title")).toString();
}

QJsonObject FiltersModel::pendingPeriodData() const
{
    for (const FilterSelection& chip : m_chips) {
        if (chip.type == periodType)
            return chip.toJson();
    }
    return {};
}

bool FiltersModel::isGroupableFilterType(const QString& type)
{
    return groupableTypes().contains(type);
}

bool FiltersModel::isKeyedFilterType(const QString& type)
{
    return type == QLatin1String("paymentStatus") || type == QLatin1String("orderSourceType")
           || type == QLatin1String("paymentMethod");
}

QString FiltersModel::groupedTitleForType(const QString& type, int n)
{
    if (type == QLatin1String("point"))
        return tr("Точки: %1").arg(n);
    if (type == QLatin1String("shift"))
        return tr("Смены: %1").arg(n);
    if (type == QLatin1String("user"))
        return tr("Официанты: %1").arg(n);
    if (type == QLatin1String("client"))
        return tr("Гости: %1").arg(n);
    return {};
}

bool FiltersModel::hasChip(const FilterSelection& chip) const
{
    const QString key = chip.key();
    for (const FilterSelection& held : m_chips) {
        if (held.type != chip.type)
            continue;
        // A chip without a key can only be recognised by its title. With a key the title is
        // ignored, so the same choice under another caption still counts as held.
        if (key.isEmpty() ? held.title == chip.title : held.key() == key)
            return true;
    }
    return false;
}

QJsonObject FiltersModel::selectionJsonByRow(int row) const
{
    // A row such as -1 gives an empty object instead of reaching at(), which requires a row in
    // range.
    if (row < 0 || row >= count())
        return {};
    return m_chips.at(row).toJson();
}

void FiltersModel::appendSelectedFilter(const QJsonObject& obj)
{
    beginResetModel();
    const FilterSelection chip = FilterSelection::fromJson(obj);
    const QString key = chip.key();
    // A new period or groupable chip displaces every held chip of its type. Any other chip
    // displaces only the one with its own key: with a and b held, a new a leaves b followed by the
    // new a. An empty key displaces nothing.
    const bool replacesType = chip.type == periodType || isGroupableFilterType(chip.type);
    m_chips.removeIf([&](const FilterSelection& held) {
        if (held.type != chip.type)
            return false;
        return replacesType || (!key.isEmpty() && held.key() == key);
    });
    m_chips.append(chip);
    endResetModel();
    emit changed();
}

void FiltersModel::clearAll()
{
    if (m_chips.isEmpty())
        return;
    beginResetModel();
    m_chips.clear();
    m_picksReset.clear();
    endResetModel();
    emit changed();
}

FilterSelection FiltersModel::groupedChip(const QString& type, const QJsonArray& items)
{
    const int n = int(items.size());
    return {QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("count"), n}}, type,
            groupedTitleForType(type, n)};
}

// The first of equal chips wins here, while appendSelectedFilter keeps the newest. Only periods
// and keyed types are checked for repeats; a chip of another type is appended as it is.
void FiltersModel::appendUniqueChipSelection(QList<FilterSelection>& list,
                                             const FilterSelection& chip) const
{
    const QString key = chip.key();
    const bool duplicate =
            std::any_of(list.cbegin(), list.cend(), [&](const FilterSelection& held) {
                if (held.type != chip.type)
                    return false;
                if (chip.type == periodType)
                    return true;
                if (!isKeyedFilterType(chip.type))
                    return false;
                return key.isEmpty() ? held.title == chip.title : held.key() == key;
            });
    if (!duplicate)
        list.append(chip);
}

// Users are told apart by numeric id, the other types by uuid. Two items of one type that both
// lack a uuid count as equal, and the first is kept.
void FiltersModel::appendUniqueGroupItem(QJsonArray& array, const QJsonObject& item) const
{
    const QString type = item.value(QLatin1String("type")).toString();
    const bool isUser = type == QLatin1String("user");
    for (const QJsonValue& value : std::as_const(array)) {
        const QJsonObject held = value.toObject();
        if (held.value(QLatin1String("type")).toString() != type)
            continue;
        if (isUser ? itemId(held) == itemId(item) : itemUuid(held) == itemUuid(item))
            return;
    }
    array.append(item);
}

// Merges the groupable chips into one per type and moves them behind the rest. Chips for user 7, a
// period, user 9 and user 7 again become the period and one user chip with items 7 and 9, count 2.
// A lone choice also becomes a group of one, and running this again gives the same list.
void FiltersModel::normalizeChipList()
{
    QList<FilterSelection> chips;
    QMap<QString, QJsonArray> groups;
    for (const FilterSelection& chip : std::as_const(m_chips)) {
        if (!isGroupableFilterType(chip.type)) {
            appendUniqueChipSelection(chips, chip);
            continue;
        }
        // operator[] inserts an empty array for a type met for the first time, and the reference
        // lets the appends below write straight into the map.
        QJsonArray& items = groups[chip.type];
        if (chip.data.contains(QLatin1String("items"))) {
            for (const QJsonValue& item : chip.data.value(QLatin1String("items")).toArray())
                appendUniqueGroupItem(items, item.toObject());
        } else {
            appendUniqueGroupItem(items, chip.toJson());
        }
    }
    // The merging above reads m_chips, so the list is replaced only after it has finished.
    beginResetModel();
    m_chips = chips;
    for (const QString& type : groupableTypes()) {
        const QJsonArray items = groups.value(type);
        // A chip whose "items" array is empty leaves its type without items, and so without a
        // chip.
        if (!items.isEmpty())
            m_chips.append(groupedChip(type, items));
    }
    endResetModel();
    emit changed();
}

void FiltersModel::appendUnique(QStringList& list, const QString& value)
{
    if (!value.isEmpty() && !list.contains(value))
        list.append(value);
}

void FiltersModel::appendUnique(QList<int>& list, int value)
{
    if (value > 0 && !list.contains(value))
        list.append(value);
}

void FiltersModel::collectGroupItems(CollectedChipSelections& out, const QJsonObject& item) const
{
    // The item's own type picks the list, not the type of the chip around it; an item without a
    // type adds nothing.
    const QString type = item.value(QLatin1String("type")).toString();
    if (type == QLatin1String("point"))
        appendUnique(out.pointUuids, itemUuid(item));
    else if (type == QLatin1String("shift"))
        appendUnique(out.shiftUuids, itemUuid(item));
    else if (type == QLatin1String("client"))
        appendUnique(out.clientUuids, itemUuid(item));
    else if (type == QLatin1String("user"))
        appendUnique(out.userIds, itemId(item));
}

void FiltersModel::absorbGroupableChip(CollectedChipSelections& out,
                                       const FilterSelection& chip) const
{
    // A chip that is not grouped yet has the same type and data fields in its JSON as a group's
    // item, so it is collected as one.
    if (!chip.data.contains(QLatin1String("items"))) {
        collectGroupItems(out, chip.toJson());
        return;
    }
    for (const QJsonValue& item : chip.data.value(QLatin1String("items")).toArray())
        collectGroupItems(out, item.toObject());
}

void FiltersModel::absorbKeyedChip(CollectedChipSelections& out, const FilterSelection& chip) const
{
    const QString key = chip.key();
    if (chip.type == QLatin1String("paymentStatus"))
        appendUnique(out.paymentStatusKeys, key);
    else if (chip.type == QLatin1String("paymentMethod"))
        appendUnique(out.paymentMethodKeys, key);
    else if (chip.type == QLatin1String("orderSourceType"))
        appendUnique(out.sourceTypeKeys, key);
}

CollectedChipSelections FiltersModel::collectChipSelections() const
{
    CollectedChipSelections out;
    for (const FilterSelection& chip : m_chips) {
        if (chip.type == periodType) {
            out.hasPeriod = true;
            // The chip is kept whole because processPeriodSelection needs its title as well as its
            // data.
            out.periodSelection = chip.toJson();
        } else if (isGroupableFilterType(chip.type)) {
            absorbGroupableChip(out, chip);
        } else {
            absorbKeyedChip(out, chip);
        }
    }
    return out;
}
