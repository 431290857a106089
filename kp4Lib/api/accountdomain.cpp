/*
 * Reduces what was typed as the account domain to one lower-case label, or to an empty text that
 * signIn turns into the exception below before any request goes out.
 */
#include "api/accountdomain.h"

#include <QCoreApplication>

namespace AccountDomain {

bool isLabel(const QString& text)
{
    if (text.isEmpty() || text.size() > 63)
        return false;
    if (text.startsWith(QLatin1Char('-')) || text.endsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : text) {
        // Compared by range, since QChar::isLetter would also accept Cyrillic and other letters
        // outside ASCII.
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!letter && !digit && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

QString normalized(const QString& typed)
{
    // Trimmed before the check, so " Shop-1 " gives "shop-1", while "my shop" keeps its inner
    // blank and gives an empty text.
    const QString label = typed.trimmed().toLower();
    return isLabel(label) ? label : QString();
}

} // namespace AccountDomain

AccountDomainException::~AccountDomainException() = default;

void AccountDomainException::raise() const
{
    throw *this;
}

KPException* AccountDomainException::clone() const
{
    return new AccountDomainException(*this);
}

QString AccountDomainException::message() const
{
    return QCoreApplication::translate(nullptr,
                                       "Неверный домен: допустимы только латинские буквы, цифры "
                                       "и дефис, без точек и пробелов");
}
