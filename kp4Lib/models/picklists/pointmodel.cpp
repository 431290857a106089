/*
 * Owns the points and serves them to views, to lookups by id or uuid and to the point filter. Rows
 * come from update, which replaces them all, or one at a time from insertPoint;
 * updateLastGeneralShifts then writes shift details into the points already present, so it has to
 * run after the rows are loaded. The tick of each row is kept in its Point, and the selection
 * methods read it through selectedRows.
 */
#include "models/picklists/pointmodel.h"

#include "analytics/figuressum.h"
#include "entities/jsonread.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

namespace {

// The first open, undeleted shift of each point, in answer order.
QHash<QString, QJsonObject> openShiftsByPoint(const QJsonArray& shifts)
{
    QHash<QString, QJsonObject> open;
    for (const QJsonValue& value : shifts) {
        const QJsonObject shift = value.toObject();
        // A shift counts as open when both times are null, missing or empty, since each of these
        // reads as an empty string.
        if (!shift.value(QLatin1String("closed_at")).toString().isEmpty()
            || !shift.value(QLatin1String("deleted_at")).toString().isEmpty()) {
            continue;
        }
        const QString point = shift.value(QLatin1String("point"))
                                      .toObject()
                                      .value(QLatin1String("uuid"))
                                      .toString();
        // A later open shift of the same point is passed over: if shifts 12 and 11 are both open
        // and come in that order, 12 is kept.
        if (!open.contains(point))
            open.insert(point, shift);
    }
    return open;
}

} // namespace

PointModel::PointModel(QObject* parent)
    : SelectableListModel({IsSelectedRole, BulkChange::RowsChanged}, parent)
{}

PointModel::~PointModel() = default;

// The list is flat, so a valid parent, meaning a row, has no children.
int PointModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PointModel::data(const QModelIndex& index, int role) const
{
    if (!(index.isValid() && checkIndex(index)))
        return {};
    const Point& point = *m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return point.id;
    case NameRole:
        return point.name;
    case AddressRole:
        return point.address;
    case CurrentShiftNumberRole:
        return point.currentShiftNumber;
    case CurrentShiftCreatedAtRole:
        return point.currentShiftCreatedAt;
    case CurrentShiftClosedAtRole:
        return point.currentShiftClosedAt;
    case LastRevenueRole:
        return point.lastRevenue;
    case LastProfitRole:
        return point.lastProfit;
    case RevenueRole:
        return point.revenue;
    case ProfitRole:
        return point.profit;
    case CurrentShiftUuidRole:
        return point.currentShiftUuid;
    case CreatedShiftAmountRole:
        return point.createdShiftAmount;
    case CreatedShiftCommentRole:
        return point.createdShiftComment;
    case ClosedShiftAmountRole:
        return point.closedShiftAmount;
    case ClosedShiftCommentRole:
        return point.closedShiftComment;
    case UuidRole:
        return point.uuid;
    case IsSelectedRole:
        return point.isSelected;
    default:
        return {};
    }
}

QHash<int, QByteArray> PointModel::roleNames() const
{
    return {{IdRole, "idRole"},
            {NameRole, "nameRole"},
            {AddressRole, "addressRole"},
            {CurrentShiftNumberRole, "currentShiftNumberRole"},
            {CurrentShiftCreatedAtRole, "currentShiftCreatedAtRole"},
            {CurrentShiftClosedAtRole, "currentShiftClosedAtRole"},
            {LastRevenueRole, "lastRevenueRole"},
            {LastProfitRole, "lastProfitRole"},
            {RevenueRole, "revenueRole"},
            {ProfitRole, "profitRole"},
            {CreatedShiftAmountRole, "createdShiftAmount"},
            {CreatedShiftCommentRole, "createdShiftComment"},
            {ClosedShiftAmountRole, "closedShiftAmount"},
            {ClosedShiftCommentRole, "closedShiftComment"},
            {UuidRole, "uuidRole"},
            {IsSelectedRole, "isSelectedRole"}};
}

void PointModel::clearModel()
{
    replaceRows(m_rows, {});
}

// Takes ownership of the point: the row's smart pointer deletes it, so the caller must neither
// delete it nor insert it twice. Null is ignored.
void PointModel::insertPoint(Point* point)
{
    if (!point)
        return;
    Rows<Point> added;
    added.emplace_back(point);
    appendRows(m_rows, std::move(added));
}

// Matches shifts to points by uuid and changes the matching points in place. A point without an
// open shift in the answer keeps its earlier values.
void PointModel::updateLastGeneralShifts(const QJsonObject& data)
{
    const QHash<QString, QJsonObject> open =
            openShiftsByPoint(data.value(QLatin1String("shifts")).toArray());
    // Returning before the reset spares the views a full reload, which would cost them their
    // scroll position and current item.
    if (open.isEmpty())
        return;
    // Many rows and several roles may change at once, so one reset stands in for separate
    // dataChanged signals. The Point objects themselves stay, and pointers to them remain valid.
    beginResetModel();
    for (const auto& point : m_rows) {
        const auto shift = open.constFind(point->uuid);
        if (shift == open.cend())
            continue;
        const QDateTime opened = JsonRead::toDateTime(shift->value(QLatin1String("created_at")));
        // An unreadable or zero opening time leaves the stored one alone, while the number and
        // uuid below are still taken over.
        if (opened.isValid() && opened.toSecsSinceEpoch() > 0)
            point->currentShiftCreatedAt = opened.toSecsSinceEpoch();
        // The cash journal names the shift by its number and finds its cash movements and
        // takings by its uuid.
        point->currentShiftNumber = JsonRead::toInt(shift->value(QLatin1String("number")));
        point->currentShiftUuid = JsonRead::toText(shift->value(QLatin1String("uuid")));
    }
    endResetModel();
}

// The model keeps ownership of the returned point. The pointer must not be held across update or
// clearModel, which replace the rows. The same goes for byUuid and firstPoint.
Point* PointModel::byId(int id) const
{
    const int row = rowOf(m_rows, &Point::id, id);
    return row < 0 ? nullptr : m_rows.at(row).get();
}

Point* PointModel::byUuid(const QString& uuid) const
{
    const int row = rowOf(m_rows, &Point::uuid, uuid);
    return row < 0 ? nullptr : m_rows.at(row).get();
}

Point* PointModel::firstPoint() const
{
    return m_rows.empty() ? nullptr : m_rows.front().get();
}

QList<int> PointModel::listIds() const
{
    QList<int> ids;
    for (const auto& point : m_rows)
        ids.append(point->id);
    return ids;
}

// The result follows row order, not the order of the request, and skips unknown uuids. With rows
// a, b, c of ids 1, 2, 3, asking for {c, x, a} gives {1, 3}. Do not pair the two lists by
// position.
QList<int> PointModel::idsByUuids(const QList<QString>& uuids) const
{
    QList<int> ids;
    for (const auto& point : m_rows) {
        if (uuids.contains(point->uuid))
            ids.append(point->id);
    }
    return ids;
}

// Gives the uuids in the order in which selectedRows lists the rows.
QList<QString> PointModel::getSelectedPointUuids() const
{
    QList<QString> uuids;
    for (int row : selectedRows())
        uuids.append(m_rows.at(row)->uuid);
    return uuids;
}

// Adds up the figures of the ticked rows; the uuid argument plays no part, so the selection has to
// be in place before the call. The sum is a new Point that is not a row of the model, and the
// model keeps no pointer to it, so it passes to the caller.
Point* PointModel::resultPointBySelectedUuids(const QList<QString>&) const
{
    auto* sum = new Point;
    // The summer works on the Point it was given, so finish has to run after the last add and
    // before the Point is handed out.
    FiguresSum figures(*sum);
    for (int row : selectedRows())
        figures.add(*m_rows.at(row));
    figures.finish();
    return sum;
}

// No tick stands for the whole business, one tick shows that point's name, and more show a count:
// three ticked points give "Точек: 3".
QString PointModel::getPointHeaderName() const
{
    const QList<int> selected = selectedRows();
    if (selected.isEmpty())
        return tr("Весь бизнес");
    if (selected.size() == 1)
        return m_rows.at(selected.first())->name;
    return tr("Точек: ") + QString::number(selected.size());
}

// The test answers true just for rows whose uuid is listed, so a listed uuid without a row has no
// effect.
void PointModel::syncSelectionByUuids(const QList<QString>& uuids)
{
    syncSelection([&](int row) { return uuids.contains(m_rows.at(row)->uuid); });
}

// The new rows are built in full before the model is touched, so views never see a half-read list.
// An answer without "points" leaves the model empty.
void PointModel::update(const QJsonObject& data)
{
    Rows<Point> rows;
    const QJsonArray points = data.value(QLatin1String("points")).toArray();
    for (const QJsonValue& value : points) {
        auto point = std::make_unique<Point>();
        point->fromJson(value.toObject());
        rows.push_back(std::move(point));
    }
    replaceRows(m_rows, std::move(rows));
}

void PointModel::setPointSelected(const QString& uuid, bool isSelected)
{
    setRowSelected(rowOf(m_rows, &Point::uuid, uuid), isSelected);
}

bool PointModel::isRowSelected(int row) const
{
    return m_rows.at(row)->isSelected;
}

// Writes the flag that IsSelectedRole reads and sends no signal itself, so code that calls it
// directly has to tell the views.
void PointModel::storeRowSelected(int row, bool selected)
{
    m_rows.at(row)->isSelected = selected;
}

// The chip pairs the name, for display, with the uuid, by which setPointSelected can find the row
// again.
QJsonObject PointModel::rowFilterSelection(int row) const
{
    const Point& point = *m_rows.at(row);
    return filterChip(QStringLiteral("point"), point.name, uuidChipData(point.uuid));
}
