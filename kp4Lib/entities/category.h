#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

// A category of goods as the owner API sends it.
class Category : public QObject
{
    Q_OBJECT

public:
    explicit Category(QObject* parent = nullptr);
    ~Category() override;

    void fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    int id = 0;
    int parentId = 0;
    QString uuid;
    QString name;
    QJsonArray subCategories;
};
