#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A loyalty client. One instance is the card shown on the client page (AppCore.client), whose
// rows are bound to it: `changed` fires when the card is filled again. The clients list holds
// further ones by value.
class Client : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int id MEMBER id NOTIFY changed)
    Q_PROPERTY(QString uuid MEMBER uuid NOTIFY changed)
    Q_PROPERTY(QString cardNumber MEMBER cardNumber NOTIFY changed)
    Q_PROPERTY(bool isActive MEMBER isActive NOTIFY changed)
    Q_PROPERTY(QString firstname MEMBER firstname NOTIFY changed)
    Q_PROPERTY(QString lastname MEMBER lastname NOTIFY changed)
    Q_PROPERTY(QString patronymic MEMBER patronymic NOTIFY changed)
    Q_PROPERTY(QString email MEMBER email NOTIFY changed)
    Q_PROPERTY(QString phoneNumber MEMBER phoneNumber NOTIFY changed)
    Q_PROPERTY(QString dateBirthday MEMBER dateBirthday NOTIFY changed)
    Q_PROPERTY(bool isMale MEMBER isMale NOTIFY changed)
    Q_PROPERTY(bool isGenderKnown MEMBER isGenderKnown NOTIFY changed)
    // As script numbers, exact far beyond the int range (to 2^53).
    Q_PROPERTY(double bonusBalance READ bonusBalanceAmount NOTIFY changed)
    Q_PROPERTY(double totalSpent READ totalSpentAmount NOTIFY changed)
    Q_PROPERTY(QString bonusProgramm MEMBER bonusProgramm NOTIFY changed)
    Q_PROPERTY(int bonusProgrammPercent MEMBER bonusProgrammPercent NOTIFY changed)
    Q_PROPERTY(bool isBonusProgrammActive MEMBER isBonusProgrammActive NOTIFY changed)
    Q_PROPERTY(QJsonArray orders MEMBER orders NOTIFY changed)
    Q_PROPERTY(QString ordersError MEMBER ordersError NOTIFY changed)
    // The first and the last name, each only when non-empty, one space apart.
    Q_PROPERTY(QString fullName READ fullName NOTIFY changed)
    // The local calendar day that "date_birth" names, at its local midnight; null when it names
    // none.
    Q_PROPERTY(QVariant birthDate READ birthDate NOTIFY changed)

public:
    explicit Client(QObject* parent = nullptr);
    // A copy is a new, unselected row without a parent.
    Client(const Client& other);
    // Copies the client's data; the row keeps its own selection and parent.
    Client& operator=(const Client& other);
    ~Client() override;

    // Reads every field, so a key missing from the object resets it.
    void fromJson(const QJsonObject& json);
    // The card's own orders could not be read along with it.
    void setOrdersError(const QString& error);
    bool isValid() const;
    double bonusBalanceAmount() const { return double(bonusBalance); }
    double totalSpentAmount() const { return double(totalSpent); }
    QString fullName() const;
    QVariant birthDate() const;
    // A birth date is a day of the calendar, not a moment: it is read from its year, month and
    // day (a date-time keeps its day as written), never through a time zone. No text, other
    // text, or a day that does not exist ("1990-02-31", "0000-00-00") is no date.
    static QDate birthDateOf(const QString& text);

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

signals:
    void changed();

private:
    void copyDataFrom(const Client& other);
};
