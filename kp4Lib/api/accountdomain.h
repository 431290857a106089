#pragma once

#include "api/kpexception.h"

#include <QString>

// The account domain becomes the first label of the tenant's host name, so it is accepted only
// as one DNS label: ASCII letters, digits and hyphens, 1 to 63 characters, no hyphen at either
// end. Anything else ("evil.com/", "a.b", a blank) would let typed text pick the host that
// receives the password.
namespace AccountDomain {

// The label trimmed and in lower case, or an empty text when the input is not one label.
QString normalized(const QString& typed);
bool isLabel(const QString& text);

} // namespace AccountDomain

// Sign-in refused before anything was sent because the domain cannot name a tenant host.
class AccountDomainException : public KPException
{
public:
    AccountDomainException() = default;
    AccountDomainException(const AccountDomainException&) = default;
    ~AccountDomainException() override;

    void raise() const override;
    KPException* clone() const override;
    QString message() const override;
};
