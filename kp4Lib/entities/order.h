#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

// One order as the screens show it, filled from the flat order record that the analytics build
// from an orders answer. A row of the order list models, which own it.
class Order : public QObject
{
    Q_OBJECT

public:
    explicit Order(QObject* parent = nullptr);
    ~Order() override;

    // Reads every key, so a key missing from the record resets its field.
    void fromJson(const QJsonObject& json);
    // The order for the interface; the key spellings are what the QML pages read.
    QJsonObject toJson() const;

    QString uuid;
    int id = 0;
    int pointId = 0;
    QString pointUuid;
    QString pointName;
    int number = 0;
    int clientId = 0;
    QString clientUuid;
    int discount = 0;
    int totalMoney = 0;
    int clientGetBonus = 0;
    int costPrice = 0;
    bool isCanceled = false;
    bool isReturned = false;
    bool isPartlyReturned = false;
    bool isPaid = false;
    bool isPartlyPaid = false;
    int createdBy = 0;
    QString tableName;
    QString hallName;
    QString status;
    QString statusColor;
    QString userName;
    QString clientName;
    QString clientPhoneNumber;
    QString commentText;
    QJsonArray receipts;
    QJsonArray paymentIcons;
    QDateTime openDate;
    QDateTime closeDate;
    QString shiftUuid;
    QString sourceType;
    QString source;
    int totalCashAmount = 0;
    int totalCashlessAmount = 0;
    int margin = 0;
    int totalBonusExpense = 0;
    QJsonArray receiptItems;
    bool isContainsCashPayment = false;
    bool isContainsCashlessPayment = false;
    bool isContainsBonusPayment = false;
};
