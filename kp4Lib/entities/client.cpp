#include "entities/client.h"

#include "entities/jsonread.h"

Client::Client(QObject* parent)
    : QObject(parent)
{}

Client::Client(const Client& other)
    : QObject(nullptr)
{
    copyDataFrom(other);
}

Client& Client::operator=(const Client& other)
{
    if (this != &other)
        copyDataFrom(other);
    return *this;
}

Client::~Client() = default;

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
    const QJsonValue gender = json.value(QLatin1String("is_male"));
    isGenderKnown = gender.isBool();
    isMale = toBool(gender);
    bonusBalance = toInt64(json.value(QLatin1String("bonus_balance")));
    totalSpent = toInt64(json.value(QLatin1String("total_spent")));
    bonusProgramm = toText(json.value(QLatin1String("bonus_programm")));
    bonusProgrammPercent = toInt(json.value(QLatin1String("bonus_programm_percent")));
    isBonusProgrammActive = toBool(json.value(QLatin1String("is_bonus_programm_active")));
    orders = toArray(json.value(QLatin1String("orders")));
    ordersError.clear();
}

bool Client::isValid() const
{
    return !uuid.isEmpty() && id > 0;
}
