#pragma once

#include "entities/point.h"
#include "models/base/selectablelistmodel.h"

#include <QList>
#include <QString>

// The account's points of sale and the point selection that the figures, the shifts list and
// the orders follow. Owns the Point of every row.
class PointModel : public SelectableListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        NameRole,
        AddressRole,
        CurrentShiftNumberRole,
        CurrentShiftCreatedAtRole,
        CurrentShiftClosedAtRole,
        LastRevenueRole,
        LastProfitRole,
        RevenueRole,
        ProfitRole,
        CurrentShiftUuidRole, // read by the cash journal; not published to QML
        CreatedShiftAmountRole,
        CreatedShiftCommentRole,
        ClosedShiftAmountRole,
        ClosedShiftCommentRole,
        UuidRole,
        IsSelectedRole,
    };

    explicit PointModel(QObject* parent = nullptr);
    ~PointModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void clearModel();
    // Appends a row; the model owns the point from then on.
    void insertPoint(Point* point);
    // Sets each point's current-shift opening time from its first open shift in the answer.
    void updateLastGeneralShifts(const QJsonObject& data);

    Point* byId(int id) const;
    Point* byUuid(const QString& uuid) const;
    Point* firstPoint() const;
    QList<int> listIds() const;
    // Ids of the rows whose uuid is listed, in row order.
    QList<int> idsByUuids(const QList<QString>& uuids) const;
    QList<QString> getSelectedPointUuids() const;
    // A new parentless point, owned by the caller, holding the sum of the selected rows. The
    // flags decide: callers pass the uuids they have just applied with setIsSelectedByUuids.
    Point* resultPointBySelectedUuids(const QList<QString>& uuids) const;
    // None: "Весь бизнес"; one: its name; more: "Точек: <count>".
    QString getPointHeaderName() const;
    void syncSelectionByUuids(const QList<QString>& uuids);
    void setIsSelectedByUuids(const QList<QString>& uuids) { syncSelectionByUuids(uuids); }

public slots:
    void update(const QJsonObject& data);
    void setPointSelected(const QString& uuid, bool isSelected);
    void resetSelectedPoints() { clearSelection(); }

protected:
    bool isRowSelected(int row) const override;
    void storeRowSelected(int row, bool selected) override;
    QJsonObject rowFilterSelection(int row) const override;

private:
    Rows<Point> m_rows;
};
