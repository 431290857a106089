/*
 * Fills and copies a staff member; the copy operations are written out because QObject has none.
 */
#include "entities/user.h"

#include "entities/jsonread.h"

User::User(QObject* parent)
    : QObject(parent)
{}

User::User(const User& other)
    : QObject(nullptr)
    , id(other.id)
    , firstname(other.firstname)
    , lastname(other.lastname)
    , patronymic(other.patronymic)
{}

User& User::operator=(const User& other)
{
    // A new data field must be added here and in the copy constructor, or copies silently lose it.
    id = other.id;
    firstname = other.firstname;
    lastname = other.lastname;
    patronymic = other.patronymic;
    return *this;
}

User::~User() = default;

void User::fromJson(const QJsonObject& json)
{
    id = JsonRead::toInt(json.value(QLatin1String("id")));
    firstname = JsonRead::toText(json.value(QLatin1String("firstname")));
    lastname = JsonRead::toText(json.value(QLatin1String("lastname")));
    patronymic = JsonRead::toText(json.value(QLatin1String("patronymic")));
}

bool User::isValid() const
{
    // The default id 0 is not valid; the names are not looked at.
    return id > 0;
}
