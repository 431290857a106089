#pragma once

#include "api/kpexception.h"

// The AI service refused to open a session (or cannot be reached as configured). The status
// and the service's error code ride along with the text shown to the user.
class LlmApiException : public KPException
{
public:
    LlmApiException(const QString& message, int status, const QString& code);
    LlmApiException(const LlmApiException&) = default;
    ~LlmApiException() override;

    void raise() const override;
    KPException* clone() const override;
    QString message() const override;

    int status() const { return m_status; }
    QString code() const { return m_code; }

private:
    QString m_message;
    int m_status = 0;
    QString m_code;
};
