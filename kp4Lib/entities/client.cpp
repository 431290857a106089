/*
 * Holds one client's data, filled from a JSON object by fromJson or from another client by
 * copyDataFrom. Filling a card takes two steps in a fixed order: fromJson resets every card field
 * and the orders error, then setOrdersError may add the reason the orders are absent. Both emit
 * changed, which refreshes bound properties, the computed fullName and birthDate among them.
 */
#include "entities/client.h"

#include "entities/jsonread.h"
#include "entities/wallclock.h"

#include <QRegularExpression>

Client::Client(QObject* parent)
    : QObject(parent)
{}

Client::Client(const Client& other)
    : QObject(nullptr)
{
    // QObject cannot be copied, so the base starts afresh and only the data is taken over.
    copyDataFrom(other);
}

Client& Client::operator=(const Client& other)
{
    if (this != &other)
        copyDataFrom(other);
    return *this;
}

Client::~Client() = default;

// Each field is listed by hand, so a field added to the class must be added here too or copies
// lose it. Copying emits no changed, and isSelected is left out because it belongs to the row.
void Client::copyDataFrom(const Client& other)
{
    id = other.id;
    uuid = other.uuid;
    cardNumber = other.cardNumber;
    isActive = other.isActive;
    firstname = other.firstname;
    lastname = other.lastname;
    patronymic = other.patronymic;
    email = other.email;
    phoneNumber = other.phoneNumber;
    dateBirthday = other.dateBirthday;
    isMale = other.isMale;
    isGenderKnown = other.isGenderKnown;
    bonusBalance = other.bonusBalance;
    totalSpent = other.totalSpent;
    bonusProgramm = other.bonusProgramm;
    bonusProgrammPercent = other.bonusProgrammPercent;
    isBonusProgrammActive = other.isBonusProgrammActive;
    orders = other.orders;
    ordersError = other.ordersError;
}

void Client::fromJson(const QJsonObject& json)
{
    using namespace JsonRead;
    id = toInt(json.value(QLatin1String("id")));
    uuid = toText(json.value(QLatin1String("uuid")));
    cardNumber = toText(json.value(QLatin1String("card_number")));
    isActive = toBool(json.value(QLatin1String("is_active")));
    firstname = toText(json.value(QLatin1String("firstname")));
    lastname = toText(json.value(QLatin1String("lastname")));
    patronymic = toText(json.value(QLatin1String("patronymic")));
    email = toText(json.value(QLatin1String("email")));
    phoneNumber = toText(json.value(QLatin1String("phone_number")));
    dateBirthday = toText(json.value(QLatin1String("date_birth")));
    // Only a real true or false counts as known. A null, a missing key or the text "true" leaves
    // both flags false.
    const QJsonValue gender = json.value(QLatin1String("is_male"));
    isGenderKnown = gender.isBool();
    isMale = toBool(gender);
    bonusBalance = toInt64(json.value(QLatin1String("bonus_balance")));
    totalSpent = toInt64(json.value(QLatin1String("total_spent")));
    bonusProgramm = toText(json.value(QLatin1String("bonus_programm")));
    bonusProgrammPercent = toInt(json.value(QLatin1String("bonus_programm_percent")));
    isBonusProgrammActive = toBool(json.value(QLatin1String("is_bonus_programm_active")));
    orders = toArray(json.value(QLatin1String("orders")));
    // An error left from the previous card must not survive, so setOrdersError has to come after
    // this call.
    ordersError.clear();
    emit changed();
}

void Client::setOrdersError(const QString& error)
{
    ordersError = error;
    emit changed();
}

QString Client::fullName() const
{
    QStringList parts;
    for (const QString& part : {firstname, lastname}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

QDate Client::birthDateOf(const QString& text)
{
    // Takes a date alone or one followed by T or a space, so "1990-05-17T23:30:00Z" gives 17 May
    // whatever the time zone. Unlike $, \z also refuses a trailing line break.
    static const QRegularExpression pattern(
            QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ].*)?\\z"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const int year = match.captured(1).toInt();
    if (year < 1)
        return {};
    // An impossible day is an invalid date.
    return QDate(year, match.captured(2).toInt(), match.captured(3).toInt());
}

QVariant Client::birthDate() const
{
    const QDate day = birthDateOf(dateBirthday);
    // A variant holding nullptr reaches QML as null, while an empty variant would arrive as
    // undefined.
    if (!day.isValid())
        return QVariant::fromValue(nullptr);
    return WallClock::dayStart(day);
}

bool Client::isValid() const
{
    return !uuid.isEmpty() && id > 0;
}
