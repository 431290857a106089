#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A loyalty client. One instance is the card shown on the client page (AppCore.client); the
// clients list holds further ones by value. The properties have no change signal: the page
// reads them when it opens.
class Client : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString uuid MEMBER uuid)
    Q_PROPERTY(QString cardNumber MEMBER cardNumber)
    Q_PROPERTY(bool isActive MEMBER isActive)
    Q_PROPERTY(QString firstname MEMBER firstname)
    Q_PROPERTY(QString lastname MEMBER lastname)
    Q_PROPERTY(QString patronymic MEMBER patronymic)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString phoneNumber MEMBER phoneNumber)
    Q_PROPERTY(QString dateBirthday MEMBER dateBirthday)
    Q_PROPERTY(bool isMale MEMBER isMale)
    Q_PROPERTY(bool isGenderKnown MEMBER isGenderKnown)
    // As script numbers, exact far beyond the int range (to 2^53).
    Q_PROPERTY(double bonusBalance READ bonusBalanceAmount)
    Q_PROPERTY(double totalSpent READ totalSpentAmount)
    Q_PROPERTY(QString bonusProgramm MEMBER bonusProgramm)
    Q_PROPERTY(int bonusProgrammPercent MEMBER bonusProgrammPercent)
    Q_PROPERTY(bool isBonusProgrammActive MEMBER isBonusProgrammActive)
    Q_PROPERTY(QJsonArray orders MEMBER orders)
    Q_PROPERTY(QString ordersError MEMBER ordersError)

public:
    explicit Client(QObject* parent = nullptr);
    // A copy is a new, unselected row without a parent.
    Client(const Client& other);
    // Copies the client's data; the row keeps its own selection and parent.
    Client& operator=(const Client& other);
    ~Client() override;

    // Reads every field, so a key missing from the object resets it.
    void fromJson(const QJsonObject& json);
    bool isValid() const;
    double bonusBalanceAmount() const { return double(bonusBalance); }
    double totalSpentAmount() const { return double(totalSpent); }

    int id = 0;
    QString uuid;
    QString cardNumber;
    bool isActive = false;
    QString firstname;
    QString lastname;
    QString patronymic;
    QString email;
    QString phoneNumber;
    QString dateBirthday;
    bool isMale = false;
    // The card said male or female; a card that says nothing (or null) leaves it unknown,
    // which is not the same as female.
    bool isGenderKnown = false;
    // Sums of a client's whole history: beyond the int range for a regular of a large chain.
    qint64 bonusBalance = 0;
    qint64 totalSpent = 0;
    QString bonusProgramm;
    int bonusProgrammPercent = 0;
    bool isBonusProgrammActive = false;
    QJsonArray orders;
    // Why the client's orders could not be read along with the card; empty when they were.
    // Not part of the card's JSON: the client-information query sets it after filling.
    QString ordersError;

    // Selection in the clients list; only that model touches it.
    bool isSelected = false;

private:
    void copyDataFrom(const Client& other);
};
