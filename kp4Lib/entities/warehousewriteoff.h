#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

// A write-off document with its lines, from a page of the second owner-API client.
class WarehouseWriteOff : public QObject
{
    Q_OBJECT

public:
    explicit WarehouseWriteOff(QObject* parent = nullptr);
    ~WarehouseWriteOff() override;

    void fromJson(const QJsonObject& json);

    int id = 0;
    int warehouseId = 0;
    // The processing time, or the creation time while the document is unprocessed.
    QDateTime date;
    QString warehouseName;
    QString reasonName;
    QString comment;
    // The author's name, or "Терминал" for a write-off made at a terminal.
    QString createdByName;
    // Kopecks, a whole number.
    double amount = 0.0;
    bool isProcessed = false;
    // {"nomenclatureId", "name", "measurement", "quantity", "amount"} per line.
    QJsonArray items;
};
