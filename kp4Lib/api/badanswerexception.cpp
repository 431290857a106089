/*
 * Gives unusable and stale answers their type across threads: QFuture keeps an exception through
 * clone and throws it again through raise, so each class overrides both.
 */
#include "api/badanswerexception.h"

#include <QCoreApplication>

BadAnswerException::BadAnswerException(Kind kind)
    : m_kind(kind)
{}

BadAnswerException::~BadAnswerException() = default;

void BadAnswerException::raise() const
{
    throw *this;
}

KPException* BadAnswerException::clone() const
{
    return new BadAnswerException(*this);
}

QString BadAnswerException::message() const
{
    switch (m_kind) {
    case Kind::NotJson:
        return QCoreApplication::translate(nullptr, "Не удалось прочитать ответ сервера");
    case Kind::WrongShape:
        return QCoreApplication::translate(nullptr, "Сервер прислал ответ неожиданного вида");
    case Kind::UnexpectedStatus:
        return QCoreApplication::translate(nullptr, "Сервер ответил неожиданным статусом");
    case Kind::TooLarge:
        return QCoreApplication::translate(nullptr, "Ответ сервера слишком велик");
    case Kind::TooManyPages:
        return QCoreApplication::translate(nullptr, "Сервер прислал слишком много страниц");
    case Kind::NoAccessToken:
        return QCoreApplication::translate(nullptr, "Сервер не выдал ключ доступа");
    }
    // Reached only if m_kind holds none of the listed values; without a default label the compiler
    // can warn about a new kind that has no text.
    return KPException::message();
}

StaleAnswerException::~StaleAnswerException() = default;

void StaleAnswerException::raise() const
{
    // Throws the exact type, which the list readers catch ahead of KPException to pass it on
    // without reporting a failure.
    throw *this;
}

KPException* StaleAnswerException::clone() const
{
    return new StaleAnswerException(*this);
}
