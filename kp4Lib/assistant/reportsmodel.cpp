/*
 * Holds the reports in m_rows and serves them to a view by role. Report::fromJson() derives the
 * local moment, the day group and the unread flag up front, so data() only hands out stored
 * fields. setFromJson() replaces the whole set under a model reset; after that the one change made
 * in place is markRead(), which finds its row by id and announces just the unread role.
 */
#include "assistant/reportsmodel.h"

#include "assistant/servicetime.h"

ReportsModel::Report ReportsModel::Report::fromJson(const QJsonObject& object)
{
    Report report;
    report.reportId = object.value(QLatin1String("id")).toString();
    report.kind = object.value(QLatin1String("kind")).toString();
    report.title = object.value(QLatin1String("title")).toString();
    report.periodStart = object.value(QLatin1String("periodStart")).toString();
    report.periodEnd = object.value(QLatin1String("periodEnd")).toString();
    report.status = object.value(QLatin1String("status")).toString();
    report.createdAt = object.value(QLatin1String("createdAt")).toString();
    report.createdMoment = ServiceTime::localMoment(report.createdAt);
    // The group is the local day, not the day written in the text: "2024-05-01T23:30:00Z" at UTC+3
    // falls under "2024-05-02". An unreadable time has a null date, which prints as "", so such
    // reports share the empty group.
    report.dateGroup = report.createdMoment.date().toString(Qt::ISODate);
    // null, absent, not a string and "" all mean the owner has not opened it yet
    report.unread = object.value(QLatin1String("readAt")).toString().isEmpty();
    report.hasSummary = object.value(QLatin1String("hasSummary")).toBool();
    return report;
}

ReportsModel::ReportsModel(QObject* parent)
    : QAbstractListModel(parent)
{}

int ReportsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant ReportsModel::data(const QModelIndex& index, int role) const
{
    const Report* row = m_rows.at(index);
    if (!row)
        return {};
    switch (role) {
    case ReportIdRole:
        return row->reportId;
    case KindRole:
        return row->kind;
    case TitleRole:
        return row->title;
    case PeriodStartRole:
        return row->periodStart;
    case PeriodEndRole:
        return row->periodEnd;
    case StatusRole:
        return row->status;
    case CreatedAtRole:
        return row->createdAt;
    case DateGroupRole:
        return row->dateGroup;
    case UnreadRole:
        return row->unread;
    case HasSummaryRole:
        return row->hasSummary;
    case CreatedMomentRole:
        // An unreadable time reaches the view as no value rather than as an invalid date-time.
        return row->createdMoment.isValid() ? QVariant(row->createdMoment) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> ReportsModel::roleNames() const
{
    return {{ReportIdRole, "reportId"},
            {KindRole, "kind"},
            {TitleRole, "title"},
            {PeriodStartRole, "periodStart"},
            {PeriodEndRole, "periodEnd"},
            {StatusRole, "status"},
            {CreatedAtRole, "createdAt"},
            {DateGroupRole, "dateGroup"},
            {UnreadRole, "unread"},
            {HasSummaryRole, "hasSummary"},
            {CreatedMomentRole, "createdMoment"}};
}

QString ReportsModel::dateGroupOf(const QString& text)
{
    // Keep this conversion and format the same as in Report::fromJson(), or a day computed here
    // would stop matching the dateGroup of the rows.
    return ServiceTime::localMoment(text).date().toString(Qt::ISODate);
}

void ReportsModel::setFromJson(const QJsonArray& array)
{
    beginResetModel();
    m_rows.assign(array);
    endResetModel();
}

int ReportsModel::indexOfId(const QString& id) const
{
    return m_rows.indexWhere([&id](const Report& row) { return row.reportId == id; });
}

void ReportsModel::markRead(const QString& id)
{
    const int position = indexOfId(id);
    // An unknown id or a report already read changes nothing and emits nothing, so repeated calls
    // cost the view no update.
    if (position < 0 || !m_rows.at(position).unread)
        return;
    m_rows[position].unread = false;
    const QModelIndex changed = index(position);
    emit dataChanged(changed, changed, {UnreadRole});
}

bool ReportsModel::isUnread(const QString& id) const
{
    const int position = indexOfId(id);
    // An unknown id counts as not unread.
    return position >= 0 && m_rows.at(position).unread;
}
