/*
 * Turns a Qt network error code into an exception that can be thrown, copied and shown to the
 * user. The object stores just the code; the text is looked up each time message() is called, so a
 * translator installed after the failure still takes effect. raise() and clone() keep the concrete
 * type when the exception is handled through a KPException pointer or reference.
 */
#include "api/networkexception.h"

#include <QCoreApplication>

namespace {

// Returns string literals, so the pointer stays valid for the whole run and the caller frees
// nothing.
const char* messageFor(QNetworkReply::NetworkError code)
{
    // The texts are the service's established wording, punctuation and the Latin "C" of the
    // first two rows included; keep them byte for byte.
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return "Cервер отказал в подключении";
    case QNetworkReply::RemoteHostClosedError:
        return "Cервер преждевременно разорвал соединение";
    case QNetworkReply::HostNotFoundError:
        return "Имя хоста не найдено";
    case QNetworkReply::TimeoutError:
        return "Время ожидания подключения к серверу истекло";
    case QNetworkReply::OperationCanceledError:
        return "Запрос был отменен";
    case QNetworkReply::SslHandshakeFailedError:
        return "Не удалось установить связь по протоколу SSL/TLS";
    // Two codes share one text here, so the code cannot be told from the message; callers that
    // need to tell them apart use error().
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return "Соединение было прервано из-за отключения от сети";
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return "Запрос в настоящее время запрещен из-за политики платформы";
    case QNetworkReply::TooManyRedirectsError:
        return "Слишком много перенаправлений";
    case QNetworkReply::InsecureRedirectError:
        return "При отслеживании перенаправлений API сетевого доступа обнаружил перенаправление с "
               "зашифрованного протокола (https) на незашифрованный (http)";
    case QNetworkReply::ProxyConnectionRefusedError:
        return "В подключении к прокси-серверу было отказано";
    case QNetworkReply::ProxyConnectionClosedError:
        return "Прокси-сервер преждевременно разорвал соединение";
    case QNetworkReply::ProxyNotFoundError:
        return "Имя прокси-сервера не было найдено";
    case QNetworkReply::ProxyTimeoutError:
        return "Время ожидания подключения к прокси-серверу истекло,";
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return "Прокси-сервер требует аутентификации для выполнения запроса";
    case QNetworkReply::UnknownProxyError:
        return "Неизвестная ошибка прокси";
    case QNetworkReply::ContentAccessDenied:
        return "Требуется авторизация";
    case QNetworkReply::ContentOperationNotPermittedError:
        return "Запрошенная операция с удаленным контентом запрещена";
    case QNetworkReply::ContentNotFoundError:
        return "Контент не был найден на сервере";
    case QNetworkReply::AuthenticationRequiredError:
        return "Требуется аутентификация";
    case QNetworkReply::ContentConflictError:
        return "Запрос не удалось выполнить из-за конфликта с текущим состоянием ресурса.";
    case QNetworkReply::ContentGoneError:
        return "запрошенный ресурс больше не доступен на сервере";
    case QNetworkReply::UnknownContentError:
        return "Неизвестная ошибка запроса";
    case QNetworkReply::ProtocolUnknownError:
        return "Неизвестный протокол";
    case QNetworkReply::ProtocolFailure:
        return "Ошибка протокола";
    case QNetworkReply::InternalServerError:
        return "Внутренняя ошибка сервера";
    case QNetworkReply::OperationNotImplementedError:
        return "Сервер не поддерживает функциональность, необходимую для выполнения запроса.";
    case QNetworkReply::ServiceUnavailableError:
        return "В данный момент сервер не может обработать запрос.";
    case QNetworkReply::UnknownServerError:
        return "Неизвестная ошибка сервера";
    // Takes each code without a row above, for example NoError or ProtocolInvalidOperationError,
    // so the result is never null. Because of it the compiler's usual switch warning stays silent
    // about an enumerator that has no case.
    default:
        return "Неизвестная ошибка сети";
    }
}

} // namespace

NetworkException::NetworkException(QNetworkReply::NetworkError code)
    : m_error(code)
{}

NetworkException::~NetworkException() = default;

// Overridden so that the thrown object has this class's type: `throw *this` copies by static type,
// and the same line in a base class would slice off the code and miss handlers for
// NetworkException.
void NetworkException::raise() const
{
    throw *this;
}

// The copy is allocated with new and handed out as a raw pointer, so the caller owns it.
KPException* NetworkException::clone() const
{
    return new NetworkException(*this);
}

QString NetworkException::message() const
{
    // The Russian text is itself the lookup key, under an empty context; with no matching
    // translation installed, translate() returns it unchanged, decoded as UTF-8.
    return QCoreApplication::translate(nullptr, messageFor(m_error));
}
