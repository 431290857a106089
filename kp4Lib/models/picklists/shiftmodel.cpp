/*
 * Holds the shifts of the last answer by value and serves them to views, to the selection base and
 * to date questions. update() replaces the rows, and each selection flag lives in its row, so a
 * refresh drops the selection until syncSelectionByUuids sets it again. Selection changes go
 * through the base, which calls back into isRowSelected and storeRowSelected and keeps the count.
 * Row times are epoch seconds and are multiplied by 1000 for WallClock::fixedAt, with 0 standing
 * for a missing time.
 */
#include "models/picklists/shiftmodel.h"

#include "entities/wallclock.h"

#include <QJsonArray>

namespace {

QString localDate(qint64 epochSeconds)
{
    return QDateTime::fromSecsSinceEpoch(epochSeconds).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// The third rule lets an unset value written to IsSelectedRole count as deselecting; many flags
// changing at once reach the views as a model reset.
ShiftModel::ShiftModel(QObject* parent)
    : SelectableListModel({IsSelectedRole, BulkChange::ModelReset, true}, parent)
{}

int ShiftModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ShiftModel::data(const QModelIndex& index, int role) const
{
    // Both tests are needed: checkIndex() by default accepts an invalid index, while isValid()
    // alone would let through a row past the end or an index of another model.
    if (!(index.isValid() && checkIndex(index)))
        return {};
    const Shift& shift = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return shift.id;
    case PointIdRole:
        return shift.pointId;
    case UuidRole:
        return shift.uuid;
    case NumberRole:
        return shift.number;
    case CreatedAtRole:
        return shift.createdAt;
    case ClosedAtRole:
        return shift.closedAt;
    case CreatedByNameRole:
        return shift.createdByName;
    case IsClosedRole:
        return shift.isClosed;
    case PointUuidRole:
        return shift.pointUuid;
    case PointNameRole:
        return shift.pointName;
    case NameStringRole:
        return title(shift);
    case IsSelectedRole:
        return shift.isSelected;
    case RevenueRole:
        return shift.revenue;
    default:
        return {};
    }
}

QHash<int, QByteArray> ShiftModel::roleNames() const
{
    return {{IdRole, "idRole"},
            {PointIdRole, "pointIdRole"},
            {UuidRole, "uuidRole"},
            {NumberRole, "numberRole"},
            {CreatedAtRole, "createdAtRole"},
            {ClosedAtRole, "closedAtRole"},
            {CreatedByNameRole, "createdByNameRole"},
            {IsClosedRole, "isClosedRole"},
            {PointUuidRole, "pointUuidRole"},
            {PointNameRole, "pointNameRole"},
            {NameStringRole, "nameStringRole"},
            {IsSelectedRole, "isSelectedRole"},
            {RevenueRole, "revenueRole"}};
}

QString ShiftModel::getSelectedShiftsName() const
{
    // Three outcomes by count: nothing selected gives an empty text, the shift numbered 12 alone
    // gives "Смена №12", and three shifts give "3 смены".
    const QList<int> selected = selectedRows();
    if (selected.isEmpty())
        return {};
    if (selected.size() == 1)
        return tr("Смена №") + QString::number(m_rows.at(selected.first()).number);
    return QString::number(selected.size()) + tr(" смены");
}

void ShiftModel::syncSelectionByUuids(const QList<QString>& uuids)
{
    syncSelection([&](int row) { return uuids.contains(m_rows.at(row).uuid); });
}

// Takes the minimum opening and maximum closing separately, so the two may come from different
// shifts. With shifts 1000 to 2000 and 1500 to still open, and now at 5000, the result is 1000 to
// 5000.
QPair<QDateTime, QDateTime> ShiftModel::periodBoundsByUuids(const QList<QString>& uuids,
                                                            const QDateTime& now) const
{
    QDateTime start;
    QDateTime end;
    for (const Shift& shift : m_rows) {
        // A shift without an opening time is skipped whole, closing time included; otherwise 0
        // would pull the start back to the epoch.
        if (shift.createdAt < 1 || !uuids.contains(shift.uuid))
            continue;
        const QDateTime opened = WallClock::fixedAt(shift.createdAt * 1000);
        const QDateTime closed =
                shift.closedAt < 1 ? now : WallClock::fixedAt(shift.closedAt * 1000);
        if (!start.isValid() || opened < start)
            start = opened;
        if (!end.isValid() || closed > end)
            end = closed;
    }
    return {start, end};
}

void ShiftModel::update(const QJsonObject& object)
{
    beginResetModel();
    m_rows.clear();
    const QJsonArray shifts = object.value(QLatin1String("shifts")).toArray();
    for (const QJsonValue& value : shifts) {
        const QJsonObject json = value.toObject();
        // A filled deletion time keeps the shift out of the rows, so later lookups, counts and
        // periods do not see it.
        if (!json.value(QLatin1String("deleted_at")).toString().isEmpty())
            continue;
        Shift shift;
        shift.fromJson(json);
        m_rows.append(shift);
    }
    endResetModel();
    // The new rows start unselected, so the count has to be brought down to match them.
    recountSelection();
}

void ShiftModel::setShiftSelected(const QString& uuid, bool isSelected)
{
    // With duplicate uuids the first row wins. An unknown uuid becomes row -1, which
    // setRowSelected takes as "no such row".
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                    [&](const Shift& shift) { return shift.uuid == uuid; });
    setRowSelected(found == m_rows.cend() ? -1 : int(found - m_rows.cbegin()), isSelected);
}

QList<QString> ShiftModel::getSelectedShiftUuids() const
{
    QList<QString> uuids;
    for (int row : selectedRows())
        uuids.append(m_rows.at(row).uuid);
    return uuids;
}

bool ShiftModel::hasShifts(qint64 date) const
{
    // The local calendar day, as every other day range of the system: the UTC day would put
    // a shift opened shortly after local midnight on the day before.
    const QDate day = WallClock::fixedAt(date * 1000).date();
    // The range is half-open: a shift opened exactly at the next midnight belongs to the next day
    // only.
    const qint64 begin = WallClock::dayStart(day).toSecsSinceEpoch();
    const qint64 end = WallClock::dayStart(day.addDays(1)).toSecsSinceEpoch();
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const Shift& shift) {
        return shift.createdAt >= begin && shift.createdAt < end;
    });
}

// Takes the first row as the last shift, relying on the order of the answer, since the model does
// not sort. Without rows it returns number 0 and the current time, so the date is filled either
// way.
QJsonObject ShiftModel::getLastShiftDate() const
{
    if (m_rows.isEmpty()) {
        return {{QStringLiteral("number"), 0},
                {QStringLiteral("date"), QDateTime::currentSecsSinceEpoch()}};
    }
    const Shift& first = m_rows.first();
    return {{QStringLiteral("number"), first.number}, {QStringLiteral("date"), first.createdAt}};
}

QJsonObject ShiftModel::rowFilterSelection(int row) const
{
    const Shift& shift = m_rows.at(row);
    return filterChip(QStringLiteral("shift"), tr("Смена №") + QString::number(shift.number),
                      uuidChipData(shift.uuid));
}

// Gives "№12 • " and the opening date, followed by " - " and the closing date once closedAt is
// above 0.
QString ShiftModel::title(const Shift& shift)
{
    QString dates = localDate(shift.createdAt);
    if (shift.closedAt > 0)
        dates += QStringLiteral(" - ") + localDate(shift.closedAt);
    return QStringLiteral("№%1 • %2").arg(shift.number).arg(dates);
}
