#pragma once

#include "assistant/llmapiexception.h"

// A request could not be made because the AI session could not be set up. `KPLlmApi` has told
// the owner once already (`errorRequest`), so a caller ends its own state without a word.
class LlmSessionException : public LlmApiException
{
public:
    LlmSessionException(const QString& message, int status, const QString& code);
    LlmSessionException(const LlmSessionException&) = default;
    ~LlmSessionException() override;

    void raise() const override;
    KPException* clone() const override;
};
