#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// The stock of one item in one warehouse. A line is worth quantity times price.
class Remains : public QObject
{
    Q_OBJECT

public:
    explicit Remains(QObject* parent = nullptr);
    ~Remains() override;

    void fromJson(const QJsonObject& json);

    QString name;
    int id = 0;
    // In the item's unit, which may be fractional (kilograms, litres).
    double quantity = 0.0;
    // Unit price, kopecks.
    int price = 0;
    int warehouseId = 0;
    bool isCritical = false;
    QString measurement;
    int categoryId = 0;
};
