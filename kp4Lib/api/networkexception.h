#pragma once

#include "api/kpexception.h"

#include <QNetworkReply>

// A failed network exchange. The Russian text is picked per Qt error code; HTTP error statuses
// arrive here already mapped to Qt's codes (401 as AuthenticationRequiredError and so on).
class NetworkException : public KPException
{
public:
    explicit NetworkException(QNetworkReply::NetworkError code);
    NetworkException(const NetworkException&) = default;
    ~NetworkException() override;

    void raise() const override;
    KPException* clone() const override;
    QString message() const override;

    QNetworkReply::NetworkError error() const { return m_error; }

private:
    QNetworkReply::NetworkError m_error;
};
