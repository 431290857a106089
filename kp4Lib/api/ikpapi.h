#pragma once

#include "api/asynchttpreply.h"
#include "api/listpagereader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class KPException;

Q_DECLARE_LOGGING_CATEGORY(lcApi)

// Common base of the owner-API clients: where the tenant's API lives, the session's tokens and
// the requests every client offers. The session is written by reading continuations on pool
// threads and read by requests made on the GUI thread, so it sits behind one lock and is only
// ever copied out whole.
class IKPApi : public QObject
{
    Q_OBJECT

public:
    // How a client's answers and failures look. The main client turns most failures into empty
    // lists; the second client hands them on. Under "/spa/v1" list pages sit inside "data".
    struct ListForm
    {
        QString payloadKey;
        bool http2Allowed = false;
        bool failuresPassOn = false;
    };

    IKPApi(const QString& basePath, const ListForm& form, QObject* parent);

    QString getHost() const { return host; }
    QString getDomain() const;
    // Numbers the sessions: it moves on when a sign-in succeeds and when the session ends. An
    // answer is for the account that is signed in only while the number it was asked under
    // still stands.
    quint64 accountGeneration() const;
    // Forgets domain and tokens: nothing more goes out for the account.
    void endSession();

    // Caps on what a server can make a client read in one go for one list of QJsonObjects:
    // rows, the bytes of the pages taken in (held as QJsonObjects, about three times as many),
    // and pages. Every page but the last holds a row, so a list of more pages than rows could
    // not be held anyway; a list paged by its user (one page per request) has no page cap but
    // the range of the count.
    static constexpr qsizetype maxListItems = 200000;
    static constexpr qint64 maxListBytes = 128LL * 1024 * 1024;
    static constexpr int maxPages = int(maxListItems);

signals:
    // The service refused the session `generation`: its renewal was turned down (401, or 400
    // for a refused grant), or a request sent with its token was refused as unauthenticated
    // (401). Once per session; a failure to reach the service is no refusal.
    void sessionRefused(quint64 generation);

public slots:
    virtual APIFuture requestAuth(const QString& domain, const QString& login,
                                  const QString& password) = 0;
    virtual APIFuture requestRefreshToken() = 0;
    virtual APIFuture requestPoints() = 0;
    virtual APIFuture requestOrders() = 0;
    virtual APIFuture requestClientInfo(int clientId) = 0;
    virtual APIFuture requestWarehouses() = 0;
    virtual APIFuture requestTransactions() = 0;

protected:
    struct Session
    {
        QString domain;
        QString login;
        QString accessToken;
        QString refreshToken;
        qint64 tokenExpiry = 0;
        quint64 generation = 0;
    };
    enum class Headers { Standard, TokenEndpoint };
    // A request refreshes the token at most once, also across the pages of a list.
    struct RefreshBudget
    {
        bool available = true;
    };
    // Issues a request with the session it goes out under, which is the asking account's.
    using Issue = std::function<APIFuture(RefreshBudget, const Session&)>;

    // Seams for tests: the clock, and the one place every request leaves the client.
    virtual qint64 currentSecs() const;
    virtual QFuture<QNetworkReply*> send(const QNetworkRequest& request, const QByteArray& verb,
                                         const QByteArray& body);
    // A failure no caller is handed (a refresh of the session that failed); the main client
    // emits it.
    virtual void reportError(const QString& message);

    Session session() const;
    bool isCurrent(const Session& held) const;
    // The tokens of a token answer with the expiry rule: answer second + "expires_in" (clamped
    // to a year) - 60. Without a non-empty text "access_token" the answer is refused with
    // BadAnswerException.
    void readTokens(const QJsonObject& answer, Session& into) const;
    // Stores a refresh answer's tokens in the session of that generation; an answer for a
    // session that has ended is refused with StaleAnswerException.
    void storeTokens(const QJsonObject& answer, quint64 generation);
    // The session of a sign-in, unless a newer sign-in was asked for or the session changed
    // since it was asked for.
    bool startSession(Session next, quint64 attempt, quint64 from);
    // No newer sign-in was asked for since `attempt`, and the session it was asked under still
    // stands.
    bool isLatestSignIn(quint64 attempt, quint64 from) const;
    // endSession, only while the session of `generation` is still the one held.
    void endSessionOf(quint64 generation);
    bool tokenExpired() const;

    bool isTenantHost(const QString& hostName) const;
    QUrl buildUrl(const QString& domain, const QString& path) const;
    QNetworkRequest makeRequest(const Session& session, const QString& path, Headers headers,
                                bool http2Allowed) const;
    QFuture<QNetworkReply*> get(const Session& session, const QString& path, bool http2Allowed);
    // A request with the standard headers for `session`: its answer of 401 refuses the session
    // while the token it was sent with is the one held, within its time.
    QFuture<QNetworkReply*> sendWithToken(const Session& session, const QNetworkRequest& request,
                                          const QByteArray& verb, const QByteArray& body);
    // Tells sessionRefused once for the session of `generation` while it is still held.
    void refuseSession(quint64 generation);
    bool holdsGoodToken(quint64 generation, const QString& token) const;
    QFuture<QNetworkReply*> postToken(const QString& domain, QJsonObject fields);
    // Password grant for a domain that is one label; on success the session becomes this
    // account's. Fails with AccountDomainException (nothing sent) or NetworkException.
    APIFuture signIn(const QString& domain, const QString& login, const QString& password);
    // Refresh-token grant of the held session; fails with the exchange's error. The first
    // failure with a refresh token is reported (reportError), a repeat of it only logged.
    APIFuture refreshTokens();
    // The refresh of this client's session: the one in flight when there is one, so requests
    // that find the token expiring together send one grant and go on with its tokens; a new
    // one (requestRefreshToken) when the token still needs it, otherwise an empty answer.
    APIFuture sharedRefresh();
    static QJsonObject readJson(QNetworkReply* reply) { return AsyncHttpReply::readJson(reply); }

    // The expiry rule: a refresh first when the token has expired, then the request, issued
    // on this object's thread. The issued request learns whether it may still refresh, and is
    // handed the session taken at the moment it goes out: only while that is still the session
    // of the account that asked for it, otherwise nothing goes out and the request fails with
    // StaleAnswerException (a sign-out, or another sign-in, during the refresh).
    APIFuture withFreshToken(const Issue& issue);

    // Blocking helpers for pool tasks (they wait with PoolWaitGuard). Each works for the
    // session it is given and fails with StaleAnswerException once that session has ended, so
    // a list never reads a later account's pages with an earlier account's query or token.
    QJsonObject getBlocking(const Session& held, const QString& path, bool http2Allowed);
    // The same exchange, the body unparsed (after the checks of AsyncHttpReply::readBody).
    QByteArray getBodyBlocking(const Session& held, const QString& path, bool http2Allowed);
    // getBodyBlocking and the page read by `reader` (ListPageReader::readPage), as a task of
    // its own on the request pool.
    QFuture<std::shared_ptr<ListPageReader::Page>>
    readPageOnPool(const Session& held, const QString& path, const ListPageReader& reader);
    // A refresh takes the renewed tokens of the same account into `held`.
    void refreshIfExpired(Session& held, RefreshBudget& budget);
    // A failure that ends in an empty list leaves its message in `error` when one is given.
    int pagesCountRequest(const QString& path, const Session& held, QString* error = nullptr);
    // Pages 1 to pageCount, ending early at an empty or short page; more rows or bytes than the
    // reader's budget fail the list.
    QJsonArray pagesInfoRequest(int pageCount, const QString& path, Session& held,
                                RefreshBudget& budget, QString* error = nullptr);
    // Asks for no further page once `stop` is set, failing with StaleAnswerException.
    QJsonArray readList(const QString& path, Session& held, RefreshBudget& budget,
                        QString* error = nullptr, const RequestStop& stop = {});
    // The same three with the rows going to `reader`, which is cleared when the list fails.
    int pagesCountRequest(const QString& path, const Session& held, ListPageReader& reader,
                          QString* error);
    void pagesInfoRequest(int pageCount, const QString& path, Session& held, RefreshBudget& budget,
                          ListPageReader& reader, QString* error);
    void readList(const QString& path, Session& held, RefreshBudget& budget, ListPageReader& reader,
                  QString* error = nullptr);
    void reportListFailure(const char* where, const KPException& e, const QString& path,
                           QString* error);
    // A list read no longer wanted (stopped, or its session ended): its failure is no failure
    // to tell, the read ends as overtaken.
    bool unwanted(const Session& held, const ListPageReader& reader) const;
    // The part of an answer that holds "items" and "_meta" (inside "data" under "/spa/v1").
    QJsonObject listPage(const QJsonObject& answer) const;
    // The rows and the page count of one page of a list paged by its user: missing reads as
    // none, the wrong type (a row that is not an object included), or a page count that is not
    // a whole number from 0 to the largest int, fails with BadAnswerException. However many
    // pages a list has, one page is read at a time.
    static QJsonArray pageItems(const QJsonObject& page);
    // The same for a page asked for `maxRows` rows: one that holds more is no answer to what
    // was asked and fails as too large, before any row is looked at.
    static QJsonArray pageItems(const QJsonObject& page, int maxRows);
    static int pageCount(const QJsonObject& page);
    // {key: whole list} as one pool task, after the expiry rule. A list that could not be read
    // comes empty with the failure's text under "error", so a caller can tell it from a list
    // with nothing in it. Once `stop` is set no further page is asked for and the list fails
    // with StaleAnswerException.
    APIFuture requestWholeList(const QString& key, const QString& path,
                               const RequestStop& stop = {});
    static void noteError(QJsonObject& answer, const QString& error);
    static void noteFailure(QString* error, const KPException& e);

    // The three bonus programme keys the client card carries beside the client's own.
    static QJsonObject withBonusProgramme(QJsonObject card);
    QJsonValue payload(const QJsonObject& answer, const QString& key) const;

    // The build's scheme; tests reach their fakes over plain http by changing it.
    QString scheme;
    const QString host;
    const QString basePath;
    const ListForm form;
    const QString apiVersionName = QStringLiteral("0.0.1");
    const QString apiVersionCode = QStringLiteral("1");
    const QString appName = QStringLiteral("nolva");

private:
    struct RefreshInFlight;
    // With m_sessionLock held.
    void endHeldSession();
    // Hands the refresh's answer or failure to every request that waited for it.
    void settleRefresh(const std::shared_ptr<RefreshInFlight>& refresh, APIFuture done);
    // True the first time a refresh with this session's refresh token fails.
    bool firstRefreshFailure(const Session& held);

    mutable QMutex m_sessionLock;
    Session m_session;
    // The refresh in flight, shared by every request that waits for it.
    std::shared_ptr<RefreshInFlight> m_refresh;
    // The session and refresh token whose refresh failure has been reported.
    quint64 m_failedRefreshGeneration = 0;
    QString m_failedRefreshToken;
    bool m_refreshFailureReported = false;
    // The session whose refusal has been told.
    quint64 m_refusedGeneration = 0;
    // Counts the sign-ins asked for: only the latest may start a session.
    quint64 m_signInAttempts = 0;
};
