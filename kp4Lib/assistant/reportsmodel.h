#pragma once

#include "assistant/jsonrows.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

// The business reports that the AI service generated, in the service's order; the reports page
// groups them by the owner's local calendar day of creation.
class ReportsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    struct Report
    {
        QString reportId;
        QString kind;
        QString title;
        QString periodStart;
        QString periodEnd;
        QString status;
        QString createdAt;
        QString dateGroup;
        // `createdAt` read as the service means it, in local time; invalid when unreadable.
        QDateTime createdMoment;
        bool unread = true;
        bool hasSummary = false;

        static Report fromJson(const QJsonObject& object);
    };

    enum ReportRoles {
        ReportIdRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,
        PeriodStartRole,
        PeriodEndRole,
        StatusRole,
        CreatedAtRole,
        DateGroupRole,
        UnreadRole,
        HasSummaryRole,
        CreatedMomentRole,
    };
    Q_ENUM(ReportRoles)

    explicit ReportsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    static Report fromJson(const QJsonObject& object) { return Report::fromJson(object); }
    // "yyyy-MM-dd" of the local day of an ISO 8601 date-time, empty when it does not parse.
    static QString dateGroupOf(const QString& text);
    void setFromJson(const QJsonArray& array);
    int indexOfId(const QString& id) const;
    void markRead(const QString& id);
    bool isUnread(const QString& id) const;

private:
    JsonRows<Report> m_rows;
};
