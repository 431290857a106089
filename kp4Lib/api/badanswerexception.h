#pragma once

#include "api/kpexception.h"

// An answer that arrived but cannot be used: it does not parse, has the wrong shape, came with
// a status that is not a success, or is larger than the client will read. The user is told that
// the server answered wrongly, never shown an empty list as if there were no data.
class BadAnswerException : public KPException
{
public:
    enum class Kind {
        NotJson,
        WrongShape,
        UnexpectedStatus,
        TooLarge,
        TooManyPages,
        NoAccessToken,
    };

    explicit BadAnswerException(Kind kind);
    BadAnswerException(const BadAnswerException&) = default;
    ~BadAnswerException() override;

    void raise() const override;
    KPException* clone() const override;
    QString message() const override;

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The answer belongs to an account that has signed out or been replaced meanwhile, or to a list
// read its asker no longer wants. It is dropped without a word: the account it was for is no
// longer on the screen, and the request that overtook the read has an answer of its own.
class StaleAnswerException : public KPException
{
public:
    StaleAnswerException() = default;
    StaleAnswerException(const StaleAnswerException&) = default;
    ~StaleAnswerException() override;

    void raise() const override;
    KPException* clone() const override;
};
