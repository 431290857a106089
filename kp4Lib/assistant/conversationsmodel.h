/*
 * Declares a flat list model for QML whose rows are read from JSON answers and found again by
 * conversation id. The rows live in a `JsonRows` member, which knows nothing of views, so changes
 * have to pass through this class's own methods to be announced.
 */
#pragma once

#include "assistant/jsonrows.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

// The owner's conversations with the AI service, in the service's order (newest first).
class ConversationsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    struct Conversation
    {
        QString id;
        QString title;
        QString updatedAt;
        // `updatedAt` read as the service means it, in local time; invalid when unreadable.
        QDateTime updatedMoment;

        static Conversation fromJson(const QJsonObject& object);
    };

    enum ConversationRoles {
        // Roles begin above Qt::UserRole, clear of Qt's built-in ones.
        ConversationIdRole = Qt::UserRole + 1,
        TitleRole,
        UpdatedAtRole,
        UpdatedMomentRole,
    };
    Q_ENUM(ConversationRoles)

    explicit ConversationsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    static Conversation fromJson(const QJsonObject& object)
    {
        return Conversation::fromJson(object);
    }
    void setFromJson(const QJsonArray& array);
    void prepend(const QJsonObject& object);
    void removeById(const QString& id);
    // Empty when the list has no rows.
    QString firstId() const;
    bool contains(const QString& id) const;

private:
    // The position of the first row with this id, or -1.
    int indexOfId(const QString& id) const;

    JsonRows<Conversation> m_rows;
};
