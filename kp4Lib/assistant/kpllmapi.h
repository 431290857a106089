#pragma once

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class KPException;
class QNetworkReply;

// REST client of the AI service. It trades a fresh owner-API access token for an AI-service
// token at "/api/auth/init", shares one set-up between all callers that need a token
// meanwhile, renews the token once when a request meets 401, and sends every request through
// the pool runner. Answers are the body's JSON object plus "_status"; judging the status is
// the caller's business. Lives on the GUI thread, and so do all its continuations.
class KPLlmApi : public QObject
{
    Q_OBJECT

public:
    enum class Verb { Get, Post, Patch, Delete };
    using TokenProvider = std::function<QFuture<QString>()>;

    // Limits of one attempt without an answer, scaled by `LlmDelays::limit` when the request is
    // asked for, so a test shortens only the request under test.
    static constexpr int kRequestTimeoutMs = 30000;
    static constexpr int kUploadTimeoutMs = 120000;
    // The largest attachment; a file of exactly this size is accepted.
    static constexpr qint64 kMaxUploadBytes = 33554432;

    explicit KPLlmApi(QObject* parent = nullptr);

    void setDomain(const QString& domain);
    void setNolvaTokenProvider(TokenProvider provider);
    // Ends the session and everything begun under it: a set-up in flight and every answer
    // still on its way are dropped (their futures are cancelled), so nothing of one account
    // reaches the next. Called on sign-out, on an account change and when the stream is
    // refused with 401.
    void clearSession();
    bool hasSession() const { return !m_llmToken.isEmpty(); }
    // Forgets `staleToken` when it is still the session's, so the next request sets up a new
    // one; answers on their way are not touched. For a refusal met by one request (a stream
    // or a REST call answered 401): several of them renew once.
    void dropToken(const QString& staleToken);

    QString tenantDomain() const { return m_tenantDomain; }
    QString baseUrl() const { return m_baseUrl; }
    QString llmToken() const { return m_llmToken; }

    QUrl buildUrl(const QString& path) const;
    QNetworkRequest buildRequest(const QString& path) const;
    // `timeoutMs` below 0: the request limit as scaled now.
    QFuture<QJsonObject> executeRaw(Verb verb, const QString& path, const QByteArray& body,
                                    int timeoutMs = -1);
    static QJsonObject parseReply(QNetworkReply* reply);
    // Fails with `LlmSessionException` when no session can be set up (told through
    // `errorRequest` already); an answer or failure that comes after `clearSession()` is
    // dropped (the future is cancelled).
    QFuture<QJsonObject> authorizedRequest(Verb verb, const QString& path, const QByteArray& body,
                                           bool retryOn401);
    QFuture<QString> ensureSession();

    QFuture<QJsonObject> listConversations();
    QFuture<QJsonObject> createConversation();
    QFuture<QJsonObject> deleteConversation(const QString& id);
    QFuture<QJsonObject> loadMessages(const QString& id);
    QFuture<QJsonObject> continueConversation(const QString& id);
    QFuture<QJsonObject> uploadFile(const QByteArray& data, const QString& fileName,
                                    const QString& contentType);
    QFuture<QJsonObject> fileLink(const QString& fileId);
    QFuture<QJsonObject> reports(int limit, int offset);
    QFuture<QJsonObject> report(const QString& id);
    QFuture<QJsonObject> markReportRead(const QString& id);
    QFuture<QJsonObject> stopRun(const QString& runId);
    QFuture<QJsonObject> steer(const QString& runId, const QString& message);
    QFuture<QJsonObject> sendFeedback(const QString& runId, const QString& value);

    // An id as one path segment: "/", "?", "#" and the like percent-encoded.
    static QString pathSegment(const QString& id);
    // A file name safe inside the quoted filename parameter of a form-data part.
    static QString safeFileName(const QString& fileName);

signals:
    void sessionChanged();
    void errorRequest(QString errorMessage);

protected:
    // The service's fixed origin; a test subclass points it at the local fake.
    QString m_baseUrl;

private:
    QFuture<QString> initSession(int attempt);
    QFuture<QString> takeInitAnswer(const QJsonObject& answer, int attempt);
    QNetworkRequest initRequest() const;
    static void failAll(const QList<std::shared_ptr<QPromise<QString>>>& waiters,
                        const KPException& failure);
    QFuture<QJsonObject> postJson(const QString& path, const QJsonObject& body);
    // ensureSession() for a request of the client's: its failure as `LlmSessionException`.
    QFuture<QString> sessionForRequest();
    QFuture<QJsonObject> authorizedRequest(Verb verb, const QString& path, const QByteArray& body,
                                           bool retryOn401, int timeoutMs);
    // One exchange with the service under the session, asked again once after a 401.
    using Exchange = std::function<QFuture<QJsonObject>()>;
    QFuture<QJsonObject> authorized(const Exchange& exchange, bool retryOn401);
    // A GET whose answer is read as it arrives (`MessagesReader`).
    QFuture<QJsonObject> readStreamed(const QString& path);
    // The answer form: `answer` with the reply's status; a reply without one fails.
    static QJsonObject answerOf(QNetworkReply* reply, QJsonObject answer);
    // `answer` as it came, unless the session it was asked under has ended meanwhile: then
    // neither its answer nor its failure reaches the caller.
    QFuture<QJsonObject> underSession(quint64 generation, QFuture<QJsonObject> answer);

    QString m_tenantDomain;
    QString m_llmToken;
    TokenProvider m_nolvaTokenProvider;
    // The callers waiting for the set-up in flight.
    QList<std::shared_ptr<QPromise<QString>>> m_initWaiters;
    bool m_initInFlight = false;
    // Bumped by clearSession(): continuations of an older generation drop their answers.
    quint64 m_generation = 0;
};
