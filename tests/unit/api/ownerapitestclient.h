#pragma once

#include <QFuture>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <atomic>

// What a client handed to the network, seen before it leaves (the wire cannot show whether
// HTTP/2 was allowed).
struct SentRequest
{
    QUrl url;
    QByteArray verb;
    QVariant http2Allowed;
};

// An owner-API client as the tests drive it: plain http to the fake, a clock the test sets,
// and a record of every request it sent.
template<typename Client>
class OwnerApiTestClient : public Client
{
public:
    template<typename... Args>
    explicit OwnerApiTestClient(Args&&... args)
        : Client(std::forward<Args>(args)...)
    {
        this->scheme = QStringLiteral("http");
    }

    // 0 follows the real clock.
    std::atomic<qint64> now{0};

    qint64 tokenExpiry() const { return this->session().tokenExpiry; }
    QString accessToken() const { return this->session().accessToken; }
    QString refreshToken() const { return this->session().refreshToken; }

    QList<SentRequest> sent() const
    {
        QMutexLocker locker(&m_lock);
        return m_sent;
    }
    void clearSent()
    {
        QMutexLocker locker(&m_lock);
        m_sent.clear();
    }

protected:
    qint64 currentSecs() const override
    {
        const qint64 fixed = now.load();
        return fixed != 0 ? fixed : Client::currentSecs();
    }

    QFuture<QNetworkReply*> send(const QNetworkRequest& request, const QByteArray& verb,
                                 const QByteArray& body) override
    {
        {
            QMutexLocker locker(&m_lock);
            m_sent.append({request.url(), verb,
                           request.attribute(QNetworkRequest::Http2AllowedAttribute)});
        }
        return Client::send(request, verb, body);
    }

private:
    mutable QMutex m_lock;
    QList<SentRequest> m_sent;
};
