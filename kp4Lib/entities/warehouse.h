/*
 * Holds one warehouse's data in plain public fields; fromJson overwrites them all without a
 * signal, so holders must read them again afterwards.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class Warehouse : public QObject
{
    Q_OBJECT

public:
    explicit Warehouse(QObject* parent = nullptr);
    ~Warehouse() override;

    void fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    int id = 0;
    QString uuid;
    int pointId = 0;
    bool isActive = false;
    QString name;
    // Value of the stock, kopecks.
    qint64 totalAmount = 0;
    QString pointUuid;
};
