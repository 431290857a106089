/*
 * Sends the assistant's HTTP requests under a session token obtained by trading the owner's token
 * at the service. A typical call goes through `authorized`, which waits for `ensureSession`, runs
 * the exchange, and on a 401 drops the token and tries once more. HTTP refusals come back as
 * ordinary answers carrying `_status`, while network and session failures travel as exceptions in
 * the future. `m_generation` ties the asynchronous steps together: `clearSession` raises it, and a
 * continuation that finds another number than it captured cancels instead of delivering.
 */
#include "assistant/kpllmapi.h"

#include "api/asynchttpreply.h"
#include "api/badanswerexception.h"
#include "api/networkexception.h"
#include "assistant/ailog.h"
#include "assistant/llmapiexception.h"
#include "assistant/llmdelays.h"
#include "assistant/llmsessionexception.h"
#include "assistant/messagesreader.h"
#include "kp4config.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QPromise>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>

namespace {

// One wait for each retry, so one entry fewer than `kMaxInitAttempts`. Raising that count without
// adding a delay here would index past the end.
constexpr int kInitRetryDelaysMs[] = {400, 1200};
constexpr int kMaxInitAttempts = 3;

// A future finished by a single-shot timer on the calling thread's event loop; cancelled if
// `context` goes first.
QFuture<void> delayed(int ms, QObject* context)
{
    // Shared with the timer's functor: if the context is destroyed, the functor goes, and with it
    // the last hold on the promise, whose destructor cancels the future.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QTimer::singleShot(ms, context, [promise] { promise->finish(); });
    return promise->future();
}

// What a continuation hands on when its answer belongs to a session that has been reset.
template<typename T>
QFuture<T> dropped()
{
    // Cancelled and then finished: continuations that expect a value are skipped, so an old
    // session's caller gets neither an answer nor an error.
    QFutureInterface<T> cancelled(QFutureInterfaceBase::Started);
    cancelled.reportCanceled();
    cancelled.reportFinished();
    return cancelled.future();
}

// Turns a failure into a future, so callers meet it in the same place as a failure that arrives
// later.
template<typename T>
QFuture<T> failed(const QString& message, int status, const QString& code = {})
{
    return QtFuture::makeExceptionalFuture<T>(LlmApiException(message, status, code));
}

// A boundary that the file's bytes do not hold.
QByteArray formBoundary(const QByteArray& data)
{
    for (;;) {
        QByteArray boundary = "kp4-"
                              + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
                              + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        // A boundary found inside the data would cut the file short for the receiver, so another
        // one is drawn.
        if (!data.contains(boundary))
            return boundary;
    }
}

// The upload's form-data body with its one part, as plain bytes: a value that the request
// task owns, so no object made on this thread is used or released on a pool thread.
QByteArray formBody(const QByteArray& boundary, const QByteArray& data, const QString& fileName,
                    const QString& contentType)
{
    QByteArray body;
    // The extra 512 bytes leave room for the part's headers and both boundaries; a longer file
    // name merely makes the array grow.
    body.reserve(data.size() + 512);
    body += "--" + boundary + "\r\n";
    // Line breaks are removed because they would end the header line and let the rest of the type
    // be read as a header of its own.
    body += "Content-Type: " + contentType.toUtf8().replace('\r', "").replace('\n', "") + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\""
            + KPLlmApi::safeFileName(fileName).toUtf8() + "\"\r\n\r\n";
    body += data;
    // The line break before the closing boundary belongs to the boundary, not to the file's bytes.
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Our requests never leave the service's origin on a redirect, whatever the answer says.
void sealRequest(QNetworkRequest& request)
{
    // Keeps the request off HTTP/2, which Qt may otherwise negotiate.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
}

} // namespace

KPLlmApi::KPLlmApi(QObject* parent)
    : QObject(parent)
    , m_baseUrl(QStringLiteral(KP4_AI_ORIGIN))
{}

void KPLlmApi::setDomain(const QString& domain)
{
    // Read when a request is built, so a new domain takes effect from the next request on.
    m_tenantDomain = domain;
}

void KPLlmApi::setNolvaTokenProvider(TokenProvider provider)
{
    m_nolvaTokenProvider = std::move(provider);
}

void KPLlmApi::clearSession()
{
    m_llmToken.clear();
    // Set-ups and requests still under way captured the old number, and their continuations now
    // drop what they bring.
    ++m_generation;
    // Lets the next `ensureSession` begin a set-up of its own at once. The old one stops at its
    // generation check and so cannot clear the flag of the new one.
    m_initInFlight = false;
    // Unfinished promises cancel their futures as they go.
    m_initWaiters.clear();
    emit sessionChanged();
}

void KPLlmApi::dropToken(const QString& staleToken)
{
    // Requests that met 401 together renew once: only the first still holds the live token.
    if (m_llmToken.isEmpty() || m_llmToken != staleToken)
        return;
    // The generation stays as it is: this renews a token within the same session, and other
    // requests under way may still deliver their answers.
    m_llmToken.clear();
    emit sessionChanged();
}

QUrl KPLlmApi::buildUrl(const QString& path) const
{
    // `path` must come ready encoded; ids are put through `pathSegment` before they are joined to
    // it.
    return QUrl(m_baseUrl + path, QUrl::TolerantMode);
}

QNetworkRequest KPLlmApi::buildRequest(const QString& path) const
{
    QNetworkRequest request(buildUrl(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Takes the token held at this moment, which is why a repeated exchange has to build its
    // request anew.
    request.setRawHeader("Authorization", "Bearer " + m_llmToken.toUtf8());
    request.setRawHeader("X-KorvelPOS-Domain", m_tenantDomain.toUtf8());
    sealRequest(request);
    return request;
}

QFuture<QJsonObject> KPLlmApi::executeRaw(Verb verb, const QString& path, const QByteArray& body,
                                          int timeoutMs)
{
    const QNetworkRequest request = buildRequest(path);
    // A negative time-out selects the default limit; zero is passed on as it is.
    const int limit = timeoutMs >= 0 ? timeoutMs : LlmDelays::limit(kRequestTimeoutMs);
    QFuture<QNetworkReply*> reply;
    switch (verb) {
    case Verb::Get:
        reply = AsyncHttpReply::sendCustomRequest(request, "GET", {}, limit);
        break;
    case Verb::Post:
        reply = AsyncHttpReply::post(request, body, limit);
        break;
    case Verb::Patch:
        reply = AsyncHttpReply::sendCustomRequest(request, "PATCH", body, limit);
        break;
    case Verb::Delete:
        reply = AsyncHttpReply::sendCustomRequest(request, "DELETE", {}, limit);
        break;
    }
    // `parseReply` reads nothing but the reply, so this continuation needs no context object.
    return reply.then(&KPLlmApi::parseReply);
}

QJsonObject KPLlmApi::parseReply(QNetworkReply* reply)
{
    const QByteArray body = reply->readAll();
    // A body that is no JSON object reads as an empty one, and the caller still gets the status.
    return answerOf(reply, QJsonDocument::fromJson(body).object());
}

// Draws the line between a refusal and a failure: any HTTP status, 404 or 500 included, makes an
// answer, and only a reply without a status throws.
QJsonObject KPLlmApi::answerOf(QNetworkReply* reply, QJsonObject answer)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // Scheduled before the throw below, so the reply is released on both ways out.
    reply->deleteLater();
    // No status means that no HTTP answer came. The fallback code keeps the exception from
    // carrying NoError.
    if (status == 0)
        throw NetworkException(
                error != QNetworkReply::NoError ? error : QNetworkReply::UnknownNetworkError);
    // Inserted last, so it replaces a `_status` that the body itself may contain.
    answer.insert(QStringLiteral("_status"), status);
    return answer;
}

QFuture<QJsonObject> KPLlmApi::readStreamed(const QString& path)
{
    // Shared by the taker, which feeds it piece by piece, and the final continuation, which asks
    // it for the finished answer.
    const auto reader = std::make_shared<MessagesReader>();
    const AsyncHttpReply::BodyTaker take = [reader](const QByteArray& piece) {
        reader->take(piece);
        // Checked after each piece, so an oversized body is noticed while it arrives and not after
        // it has been read whole.
        if (reader->overCap())
            throw BadAnswerException(BadAnswerException::Kind::TooLarge);
    };
    return AsyncHttpReply::getStreamed(buildRequest(path), LlmDelays::limit(kRequestTimeoutMs),
                                       take)
            .then([reader](QNetworkReply* reply) { return answerOf(reply, reader->answer()); });
}

QFuture<QJsonObject> KPLlmApi::authorizedRequest(Verb verb, const QString& path,
                                                 const QByteArray& body, bool retryOn401)
{
    return authorizedRequest(verb, path, body, retryOn401, LlmDelays::limit(kRequestTimeoutMs));
}

QFuture<QJsonObject> KPLlmApi::authorizedRequest(Verb verb, const QString& path,
                                                 const QByteArray& body, bool retryOn401,
                                                 int timeoutMs)
{
    // The exchange captures its arguments by value, since it may run well after this call returns
    // and may run twice.
    return authorized([=] { return executeRaw(verb, path, body, timeoutMs); }, retryOn401);
}

// Takes a function instead of a running request because the retry needs a fresh one. On a 401,
// `dropToken` clears the token, the nested call waits for a new session and runs `exchange` again
// with `retryOn401` false. A second 401 is therefore handed to the caller as a plain answer.
QFuture<QJsonObject> KPLlmApi::authorized(const Exchange& exchange, bool retryOn401)
{
    const quint64 generation = m_generation;
    return sessionForRequest()
            .then(this,
                  [=](const QString& token) {
                      // The session may have been reset between the token's arrival and this
                      // continuation; the exchange is then not sent at all.
                      if (generation != m_generation)
                          return dropped<QJsonObject>();
                      return underSession(generation, exchange())
                              .then(this,
                                    [=](const QJsonObject& answer) {
                                        if (answer.value(QStringLiteral("_status")).toInt() == 401
                                            && retryOn401) {
                                            // Names the token this try began with, so one that
                                            // another request has renewed meanwhile survives.
                                            dropToken(token);
                                            return authorized(exchange, false);
                                        }
                                        return QtFuture::makeReadyFuture(answer);
                                    })
                              .unwrap();
                  })
            .unwrap();
}

// Filters an answer by the session it was asked under. The continuation takes the future itself
// and not its value, so failures of an old session are dropped as well as answers.
QFuture<QJsonObject> KPLlmApi::underSession(quint64 generation, QFuture<QJsonObject> answer)
{
    return answer
            .then(this,
                  [this, generation](QFuture<QJsonObject> finished) {
                      if (generation != m_generation)
                          return dropped<QJsonObject>();
                      try {
                          // `result` rethrows a stored exception, which the catch passes on
                          // unchanged in a new future.
                          return QtFuture::makeReadyFuture(finished.result());
                      } catch (...) {
                          return QtFuture::makeExceptionalFuture<QJsonObject>(
                                  std::current_exception());
                      }
                  })
            .unwrap();
}

// Gives the held token at once, or joins the caller to the one set-up in progress. If three
// requests start without a token, the first launches `initSession`, the other two only add their
// promises, and all three are fulfilled together.
QFuture<QString> KPLlmApi::ensureSession()
{
    if (hasSession())
        return QtFuture::makeReadyFuture(m_llmToken);
    // A future takes one continuation only, so every caller gets a promise of its own that
    // the one set-up fulfils.
    auto waiter = std::make_shared<QPromise<QString>>();
    waiter->start();
    // Entered before the set-up starts, so this caller is already in the list when the outcome is
    // handed out.
    m_initWaiters.append(waiter);
    if (m_initInFlight)
        return waiter->future();
    m_initInFlight = true;
    const quint64 generation = m_generation;
    initSession(0).then(this, [this, generation](QFuture<QString> setUp) {
        if (generation != m_generation)
            return;
        m_initInFlight = false;
        // The list is taken out before any promise is fulfilled: a continuation that runs now may
        // call `ensureSession` again and must find the state ready for a new set-up.
        const QList<std::shared_ptr<QPromise<QString>>> waiters = std::exchange(m_initWaiters, {});
        try {
            const QString token = setUp.result();
            for (const auto& waiting : waiters) {
                waiting->addResult(token);
                waiting->finish();
            }
            return;
        } catch (const KPException& failure) {
            // Emitted once per failed set-up, however many callers are waiting for it.
            emit errorRequest(failure.message());
            failAll(waiters, failure);
        } catch (...) {
            // Not one of ours: still reported in our terms.
            const KPException unknown;
            emit errorRequest(unknown.message());
            failAll(waiters, unknown);
        }
    });
    return waiter->future();
}

// A promise must be finished after its exception is set, or its future would not count as
// finished.
void KPLlmApi::failAll(const QList<std::shared_ptr<QPromise<QString>>>& waiters,
                       const KPException& failure)
{
    for (const auto& waiting : waiters) {
        waiting->setException(failure);
        waiting->finish();
    }
}

// Rewrites a failed set-up as `LlmSessionException`, which lets callers tell it from a failure of
// their own request.
QFuture<QString> KPLlmApi::sessionForRequest()
{
    // The owner has been told once through errorRequest: the callers only end their state.
    return ensureSession().then(this, [](QFuture<QString> session) {
        try {
            return session.result();
        } catch (const KPException& failure) {
            // Only a refusal by the service carries a status and a code; a network failure, for
            // one, gives status 0 and an empty code.
            const auto* refusal = dynamic_cast<const LlmApiException*>(&failure);
            throw LlmSessionException(failure.message(), refusal ? refusal->status() : 0,
                                      refusal ? refusal->code() : QString());
        }
    });
}

// Carries no Authorization header, as this request is the one that obtains the token; the owner's
// token goes in the body.
QNetworkRequest KPLlmApi::initRequest() const
{
    QNetworkRequest request(buildUrl(QStringLiteral("/api/auth/init")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-KorvelPOS-Domain", m_tenantDomain.toUtf8());
    sealRequest(request);
    return request;
}

// One try of the set-up: fetch the owner's token, post it, and let `takeInitAnswer` judge the
// reply. `attempt` counts from 0. A retry comes back here in full, so the provider is asked for
// the owner's token again.
QFuture<QString> KPLlmApi::initSession(int attempt)
{
    if (!m_nolvaTokenProvider)
        return failed<QString>(QStringLiteral("AI-сервис не настроен"), 0);
    const quint64 generation = m_generation;
    const int timeoutMs = LlmDelays::limit(kRequestTimeoutMs);
    return m_nolvaTokenProvider()
            .then(this,
                  [this, attempt, generation, timeoutMs](const QString& ownerToken) {
                      // The owner token of an account signed out meanwhile goes nowhere.
                      if (generation != m_generation)
                          return dropped<QString>();
                      const QByteArray body = compact({{QStringLiteral("token"), ownerToken}});
                      return AsyncHttpReply::post(initRequest(), body, timeoutMs)
                              .then(&KPLlmApi::parseReply)
                              .then(this,
                                    [this, attempt, generation](const QJsonObject& answer) {
                                        // Checked again after the post, as a reset during it must
                                        // not let the answer store a token for the new session.
                                        if (generation != m_generation)
                                            return dropped<QString>();
                                        return takeInitAnswer(answer, attempt);
                                    })
                              .unwrap();
                  })
            .unwrap();
}

// Ends the set-up with a token or an error, or schedules another try. `m_llmToken` is set here and
// nowhere else in this class's code.
QFuture<QString> KPLlmApi::takeInitAnswer(const QJsonObject& answer, int attempt)
{
    const int status = answer.value(QStringLiteral("_status")).toInt();
    if (status >= 200 && status <= 299) {
        const QString token = answer.value(QStringLiteral("llmToken")).toString();
        // A success status without a token is still a failure, since an empty `m_llmToken` stands
        // for having no session.
        if (token.isEmpty())
            return failed<QString>(QStringLiteral("AI-сервис вернул пустой токен"), status);
        // Stored before the signal, so its handlers already find the session in place.
        m_llmToken = token;
        emit sessionChanged();
        return QtFuture::makeReadyFuture(token);
    }
    // Needs the service's own `retryable` mark. Attempt 0 waits 400 ms and attempt 1 waits 1200
    // ms, both passed through `LlmDelays::scaled`; for attempt 2 the test 3 < 3 fails and the
    // refusal is final.
    if (answer.value(QStringLiteral("retryable")).toBool() && attempt + 1 < kMaxInitAttempts) {
        const quint64 generation = m_generation;
        qCInfo(lcAiTransport) << "session set-up refused with" << status << "- retrying";
        return delayed(LlmDelays::scaled(kInitRetryDelaysMs[attempt]), this)
                .then(this,
                      [this, attempt, generation] {
                          // The wait is long enough for a sign-out, so the session is compared
                          // once more before the next try.
                          if (generation != m_generation)
                              return dropped<QString>();
                          return initSession(attempt + 1);
                      })
                .unwrap();
    }
    const QJsonValue error = answer.value(QStringLiteral("error"));
    // The service's own text is preferred; an `error` that is missing, empty or no string gives
    // the general message with the status in it.
    const QString message =
            error.isString() && !error.toString().isEmpty()
                    ? error.toString()
                    : QStringLiteral("Не удалось подключиться к AI-сервису (%1)").arg(status);
    return failed<QString>(message, status, answer.value(QStringLiteral("code")).toString());
}

// Encodes reserved characters, so an id stays within one path segment: `a/b` becomes `a%2Fb`.
QString KPLlmApi::pathSegment(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString KPLlmApi::safeFileName(const QString& fileName)
{
    QString safe = fileName;
    for (QChar& c : safe) {
        // These characters would end the quoted name or its header line. Each becomes one
        // underscore, so `a"b.pdf` is sent as `a_b.pdf`.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n'))
            c = QLatin1Char('_');
    }
    return safe;
}

// Asks for the retry on 401, so a post made through here may be sent a second time after the token
// is renewed.
QFuture<QJsonObject> KPLlmApi::postJson(const QString& path, const QJsonObject& body)
{
    return authorizedRequest(Verb::Post, path, compact(body), true);
}

QFuture<QJsonObject> KPLlmApi::listConversations()
{
    return authorizedRequest(Verb::Get, QStringLiteral("/api/conversations"), {}, true);
}

QFuture<QJsonObject> KPLlmApi::createConversation()
{
    return postJson(QStringLiteral("/api/conversations"), {});
}

QFuture<QJsonObject> KPLlmApi::deleteConversation(const QString& id)
{
    return authorizedRequest(Verb::Delete, QStringLiteral("/api/conversations/") + pathSegment(id),
                             {}, true);
}

QFuture<QJsonObject> KPLlmApi::loadMessages(const QString& id)
{
    // Read as it arrives, a message at a time: a conversation of any length opens.
    const QString path = QStringLiteral("/api/conversations/%1/messages").arg(pathSegment(id));
    // Each try calls `readStreamed` anew and so gets a fresh reader; a refused first answer leaves
    // nothing behind in the second.
    return authorized([this, path] { return readStreamed(path); }, true);
}

QFuture<QJsonObject> KPLlmApi::continueConversation(const QString& id)
{
    return postJson(QStringLiteral("/api/conversations/%1/continue").arg(pathSegment(id)), {});
}

// Builds its request by hand instead of using `authorized`, because the body is form data and the
// time limit is the upload's own. It still waits for the session and filters the answer through
// `underSession`.
QFuture<QJsonObject> KPLlmApi::uploadFile(const QByteArray& data, const QString& fileName,
                                          const QString& contentType)
{
    // Refused before a session is set up or a body is built; the status of 0 shows that no request
    // was made.
    if (data.size() > kMaxUploadBytes)
        return failed<QJsonObject>(QStringLiteral("Файл слишком большой"), 0);
    const quint64 generation = m_generation;
    const int timeoutMs = LlmDelays::limit(kUploadTimeoutMs);
    return sessionForRequest()
            .then(this,
                  [=](const QString& token) {
                      if (generation != m_generation)
                          return dropped<QJsonObject>();
                      QNetworkRequest request(buildUrl(QStringLiteral("/api/files")));
                      request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
                      request.setRawHeader("X-KorvelPOS-Domain", m_tenantDomain.toUtf8());
                      sealRequest(request);
                      // The same boundary has to stand in the header and in the body, or the
                      // receiver cannot find the part.
                      const QByteArray boundary = formBoundary(data);
                      request.setHeader(QNetworkRequest::ContentTypeHeader,
                                        QByteArray("multipart/form-data; boundary=") + boundary);
                      const QByteArray body = formBody(boundary, data, fileName, contentType);
                      return underSession(generation, AsyncHttpReply::post(request, body, timeoutMs)
                                                              .then(&KPLlmApi::parseReply));
                  })
            .unwrap();
}

QFuture<QJsonObject> KPLlmApi::fileLink(const QString& fileId)
{
    return authorizedRequest(
            Verb::Get, QStringLiteral("/api/files/%1/link").arg(pathSegment(fileId)), {}, true);
}

QFuture<QJsonObject> KPLlmApi::reports(int limit, int offset)
{
    return authorizedRequest(
            Verb::Get, QStringLiteral("/api/reports?limit=%1&offset=%2").arg(limit).arg(offset), {},
            true);
}

QFuture<QJsonObject> KPLlmApi::report(const QString& id)
{
    return authorizedRequest(Verb::Get, QStringLiteral("/api/reports/") + pathSegment(id), {},
                             true);
}

QFuture<QJsonObject> KPLlmApi::markReportRead(const QString& id)
{
    return postJson(QStringLiteral("/api/reports/%1/read").arg(pathSegment(id)), {});
}

QFuture<QJsonObject> KPLlmApi::stopRun(const QString& runId)
{
    // The run id travels in the JSON body, so it needs no path encoding.
    return postJson(QStringLiteral("/api/chat/v2/stop"), {{QStringLiteral("runId"), runId}});
}

QFuture<QJsonObject> KPLlmApi::steer(const QString& runId, const QString& message)
{
    return postJson(QStringLiteral("/api/chat/v2/steer"),
                    {{QStringLiteral("runId"), runId}, {QStringLiteral("message"), message}});
}

QFuture<QJsonObject> KPLlmApi::sendFeedback(const QString& runId, const QString& value)
{
    // An empty value is sent as JSON null and not as an empty string.
    const QJsonValue rating = value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
    return postJson(QStringLiteral("/api/runs/%1/feedback").arg(pathSegment(runId)),
                    {{QStringLiteral("value"), rating}});
}
