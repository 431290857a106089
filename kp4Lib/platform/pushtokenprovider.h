#pragma once

#include <QJsonObject>
#include <QString>

// The device's push registration as the owner API expects it in sign-in and refresh bodies.
// The desktop has no push service, so every value is empty here; a platform that delivers
// notifications fills these in.
class PushTokenProvider
{
public:
    PushTokenProvider() = delete;

    static QString deviceToken();
    static QString osName();
    static QString pushType();

    // Inserts "push_token", "os" and "push_type", replacing keys of those names.
    static void appendRegistration(QJsonObject& body);
};
