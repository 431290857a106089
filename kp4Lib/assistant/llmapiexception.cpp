/*
 * Carries a service failure that raise() throws and clone() copies under its own type, so handlers
 * for LlmApiException still match the copy.
 */
#include "assistant/llmapiexception.h"

LlmApiException::LlmApiException(const QString& message, int status, const QString& code)
    : m_message(message)
    , m_status(status)
    , m_code(code)
{}

LlmApiException::~LlmApiException() = default;

void LlmApiException::raise() const
{
    throw *this;
}

KPException* LlmApiException::clone() const
{
    return new LlmApiException(*this);
}

QString LlmApiException::message() const
{
    return m_message;
}
