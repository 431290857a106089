#pragma once

#include "entities/salesfigures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A point of sale with the figures of its shifts: a row of the points list, the sum over the
// chosen rows, or AppEnv.point (the chosen points taken together).
class Point : public SalesFigures
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int currentShiftId MEMBER currentShiftId NOTIFY changed)
    Q_PROPERTY(int currentShiftNumber MEMBER currentShiftNumber NOTIFY changed)
    // Epoch seconds, 64-bit; QML reads them as numbers.
    Q_PROPERTY(double currentShiftCreatedAt READ readCurrentShiftCreatedAt WRITE
                       writeCurrentShiftCreatedAt NOTIFY changed)
    Q_PROPERTY(double currentShiftClosedAt READ readCurrentShiftClosedAt WRITE
                       writeCurrentShiftClosedAt NOTIFY changed)

public:
    explicit Point(QObject* parent = nullptr);
    ~Point() override;

    // Fills the point from a points-list object that carries its summed shift figures under
    // "shift"; every key is read, so a missing one resets its figure. Emits `changed` once.
    // Selection, comparison figures and the current-shift details are left as they are.
    void fromJson(const QJsonObject& json);

    // Adds up payment-type entries by "uuid": amounts summed, the first entry of each uuid
    // keeps its other keys, uuids in the order first seen (entries of `a`, then of `b`).
    static QJsonArray mergePaymentTypes(const QJsonArray& a, const QJsonArray& b);

    double readCurrentShiftCreatedAt() const { return double(currentShiftCreatedAt); }
    void writeCurrentShiftCreatedAt(double value) { assignWide(currentShiftCreatedAt, value); }
    double readCurrentShiftClosedAt() const { return double(currentShiftClosedAt); }
    void writeCurrentShiftClosedAt(double value) { assignWide(currentShiftClosedAt, value); }

    int currentShiftId = 0;
    int currentShiftNumber = 0;
    qint64 currentShiftCreatedAt = 0;
    qint64 currentShiftClosedAt = 0;

    QString uuid;
    // Selection in the points list; only that model writes it.
    bool isSelected = false;
    QString currentShiftUuid;
    int createdShiftAmount = 0;
    QString createdShiftComment;
    int closedShiftAmount = 0;
    QString closedShiftComment;
};
