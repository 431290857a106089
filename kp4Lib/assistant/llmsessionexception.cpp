/*
 * Overrides raise() and clone() again, because the inherited ones would throw and copy a plain
 * LlmApiException, losing this type.
 */
#include "assistant/llmsessionexception.h"

LlmSessionException::LlmSessionException(const QString& message, int status, const QString& code)
    : LlmApiException(message, status, code)
{}

LlmSessionException::~LlmSessionException() = default;

void LlmSessionException::raise() const
{
    throw *this;
}

KPException* LlmSessionException::clone() const
{
    return new LlmSessionException(*this);
}
