/*
 * Keeps the conversation list as rows of `JsonRows` and turns each change into the matching Qt
 * model notification. A row is built from one JSON object by `Conversation::fromJson`, whether it
 * comes in a whole list through `setFromJson` or singly through `prepend`. Views then read it role
 * by role through `data`. Lookups by id go through `indexOfId`.
 */
#include "assistant/conversationsmodel.h"

#include "assistant/servicetime.h"

ConversationsModel::Conversation
ConversationsModel::Conversation::fromJson(const QJsonObject& object)
{
    const QString updatedAt = object.value(QLatin1String("updatedAt")).toString();
    // A missing key or a value that is no string reads as empty text, so an incomplete object
    // still gives a row.
    return {object.value(QLatin1String("id")).toString(),
            object.value(QLatin1String("title")).toString(), updatedAt,
            ServiceTime::localMoment(updatedAt)};
}

ConversationsModel::ConversationsModel(QObject* parent)
    : QAbstractListModel(parent)
{}

int ConversationsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant ConversationsModel::data(const QModelIndex& index, int role) const
{
    const Conversation* row = m_rows.at(index);
    if (!row)
        return {};
    switch (role) {
    case ConversationIdRole:
        return row->id;
    case TitleRole:
        return row->title;
    case UpdatedAtRole:
        return row->updatedAt;
    case UpdatedMomentRole:
        // An unreadable time is handed out as an empty QVariant instead of an invalid date.
        return row->updatedMoment.isValid() ? QVariant(row->updatedMoment) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> ConversationsModel::roleNames() const
{
    return {{ConversationIdRole, "conversationId"},
            {TitleRole, "title"},
            {UpdatedAtRole, "updatedAt"},
            {UpdatedMomentRole, "updatedMoment"}};
}

void ConversationsModel::setFromJson(const QJsonArray& array)
{
    beginResetModel();
    m_rows.assign(array);
    endResetModel();
}

void ConversationsModel::prepend(const QJsonObject& object)
{
    // The range is announced before the rows change, as Qt requires; views would otherwise keep
    // stale indexes.
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.insert(0, Conversation::fromJson(object));
    endInsertRows();
}

void ConversationsModel::removeById(const QString& id)
{
    const int position = indexOfId(id);
    // An unknown id leaves the rows alone and sends no notification.
    if (position < 0)
        return;
    beginRemoveRows(QModelIndex(), position, position);
    m_rows.removeAt(position);
    endRemoveRows();
}

QString ConversationsModel::firstId() const
{
    return m_rows.isEmpty() ? QString() : m_rows.at(0).id;
}

bool ConversationsModel::contains(const QString& id) const
{
    return indexOfId(id) >= 0;
}

int ConversationsModel::indexOfId(const QString& id) const
{
    return m_rows.indexWhere([&id](const Conversation& row) { return row.id == id; });
}
