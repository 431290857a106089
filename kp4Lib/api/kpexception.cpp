/*
 * Throws and copies errors by static type, so a derived class must override raise() and clone() to
 * stay whole.
 */
#include "api/kpexception.h"

#include <QCoreApplication>

KPException::~KPException() = default;

void KPException::raise() const
{
    throw *this;
}

KPException* KPException::clone() const
{
    return new KPException(*this);
}

QString KPException::message() const
{
    return QCoreApplication::translate(nullptr, "Неизвестная ошибка");
}
