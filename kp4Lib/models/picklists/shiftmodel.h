#pragma once

#include "entities/wallclock.h"
#include "models/base/selectablelistmodel.h"
#include "models/picklists/shift.h"

#include <QDateTime>
#include <QList>
#include <QPair>

// The cash-register shifts and the shift selection that the figures and the orders follow when
// shifts are chosen instead of a period.
class ShiftModel : public SelectableListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        PointIdRole,
        UuidRole,
        NumberRole,
        CreatedAtRole,
        ClosedAtRole,
        CreatedByNameRole,
        IsClosedRole,
        PointUuidRole,
        PointNameRole,
        NameStringRole,
        IsSelectedRole,
        RevenueRole,
    };

    explicit ShiftModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // None: empty; one: "Смена №<number>"; more: "<count> смены".
    QString getSelectedShiftsName() const;
    void syncSelectionByUuids(const QList<QString>& uuids);
    void setSelectedByUuids(const QList<QString>& uuids) { syncSelectionByUuids(uuids); }
    // The earliest opening and the latest closing of the listed shifts; a shift still open
    // closes at `now`. Both invalid when no listed shift has an opening time.
    QPair<QDateTime, QDateTime> periodBoundsByUuids(
            const QList<QString>& uuids,
            const QDateTime& now = WallClock::fixedAt(QDateTime::currentMSecsSinceEpoch())) const;

public slots:
    void update(const QJsonObject& object);
    void clearSelectedShifts() { clearSelection(); }
    void setShiftSelected(const QString& uuid, bool isSelected);
    QList<QString> getSelectedShiftUuids() const;
    int selectedShiftsCount() const { return int(selectedRows().size()); }
    // Whether a shift was opened on the local calendar day that holds `date` (epoch seconds).
    bool hasShifts(qint64 date) const;
    QJsonObject getLastShiftDate() const;

protected:
    bool isRowSelected(int row) const override { return m_rows.at(row).isSelected; }
    void storeRowSelected(int row, bool selected) override { m_rows[row].isSelected = selected; }
    QJsonObject rowFilterSelection(int row) const override;

private:
    static QString title(const Shift& shift);

    QList<Shift> m_rows;
};
