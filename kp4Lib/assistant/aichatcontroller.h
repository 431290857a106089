#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The assistant's controller as the core sees it: providers of the tenant host and of a fresh
// owner-API token, a reset for sign-out, and the error signal the core relays.
class AiChatController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using DomainProvider = std::function<QString()>;
    using TokenProvider = std::function<QFuture<QString>()>;

    explicit AiChatController(QObject* parent);

    void setDomainProvider(DomainProvider provider);
    void setNolvaTokenProvider(TokenProvider provider);

    Q_INVOKABLE void resetState();

signals:
    void errorOccurred(QString message);

private:
    DomainProvider m_domainProvider;
    TokenProvider m_tokenProvider;
};
