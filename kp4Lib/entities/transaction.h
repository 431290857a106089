#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>

// An entry of the cash-register journal: a cash transaction ("replenishment", "expense") or a
// shift's opening or closing ("shiftOpen", "shiftClosed").
class Transaction : public QObject
{
    Q_OBJECT

public:
    explicit Transaction(QObject* parent = nullptr);
    ~Transaction() override;

    void fromJson(const QJsonObject& json);

    int id = 0;
    int pointId = 0;
    QString uuid;
    QString shiftUuid;
    QString type;
    QString name;
    int amount = 0;
    QString comment;
    QDateTime createdAt;
    QDateTime processedAt;
};
