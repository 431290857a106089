/*
 * Supplies empty registration values and writes them into a request body, so the three keys are
 * present even without a token.
 */
#include "platform/pushtokenprovider.h"

QString PushTokenProvider::deviceToken()
{
    return {};
}

QString PushTokenProvider::osName()
{
    return {};
}

QString PushTokenProvider::pushType()
{
    return {};
}

void PushTokenProvider::appendRegistration(QJsonObject& body)
{
    body.insert(QStringLiteral("push_token"), deviceToken());
    body.insert(QStringLiteral("os"), osName());
    body.insert(QStringLiteral("push_type"), pushType());
}
