#pragma once

#include "api/answergate.h"
#include "api/kpnolvaapi.h"
#include "api/kpspaapi.h"
#include "core/appenv.h"
#include "core/kpnolvapihandler.h"
#include "core/updatepageservice.h"

#include <QDateTime>
#include <QFuture>
#include <QJSValue>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AiChatController;
class AppMetricaPushBridge;
class Client;
class DataQueryService;
class FiltersModel;
class QJSEngine;
Q_MOC_INCLUDE("assistant/aichatcontroller.h")
Q_MOC_INCLUDE("entities/client.h")
Q_MOC_INCLUDE("core/filtersmodel.h")
class QQmlEngine;

// The only door from QML into the native core. Created once by the entry function before the
// interface loads and never destroyed; QML gets it through the singleton factory below.
class AppCore : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppCore)
    QML_SINGLETON
    Q_PROPERTY(AppEnv* env READ getenv NOTIFY envChanged)
    Q_PROPERTY(Client* client READ getclient NOTIFY clientChanged)
    Q_PROPERTY(FiltersModel* selectedFiltersModel READ selectedFiltersModel CONSTANT)
    Q_PROPERTY(AiChatController* aiChat READ aiChat CONSTANT)

public:
    // No default constructor on purpose: the QML engine would otherwise build its own
    // instance with `new AppCore` and ignore create().
    explicit AppCore(QObject* parent);
    ~AppCore() override;

    static AppCore* instance;
    static AppCore* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    AppEnv* getenv() const { return env; }
    Client* getclient() const { return client; }
    FiltersModel* selectedFiltersModel() const { return m_selectedFiltersModel; }
    AiChatController* aiChat() const { return m_aiChat; }

    // The program quits: every read stops at once and its answers land nowhere. The sessions
    // end in memory only (nothing is saved: the next start signs in with the stored account),
    // no request goes out any more, and what waits for an answer stops waiting. Returns once
    // the request pool is idle and what its tasks left for this thread has run, while the
    // application, the context of those continuations, still exists.
    void stopEveryRead();

public slots:
    // Signs in and calls back without data once the account is shown; a refusal calls back with
    // its text and whether the server turned the login and password down (true) rather than
    // failing to answer.
    void auth(const QString& domain, const QString& username, const QString& password,
              const QJSValue& callback);
    QFuture<void> update();
    // Reads the domain configuration again while its last read failed (the account page as
    // it opens; the pull does it too).
    void readDomainConfigAgain();
    // The same refresh, calling back once it has ended: with false after its answers were
    // applied, without data when a newer full refresh overtook it, never when its account has
    // gone (AnswerGate). The pull to refresh follows the refresh it started by it.
    void update(const QJSValue& callback);
    void selectedPoints();
    void selectedBusiness();
    void selectedShifts();
    void selectedPeriod(const QDateTime& periodStart, const QDateTime& periodEnd,
                        const QString& periodName);
    void selectedComparisonPeriod(const QString& comparisonPeriodName);
    void disableComparisonPeriod();
    // "Повторить" of the home tab's and the staff page's failure note: the summary of the
    // choice on screen read again, each figure loading until its answer.
    void retrySummary();
    // "Повторить" of the orders tab: page 1 of the choice on screen read again.
    void retryOrders();
    void selectedOrderStatuses();
    void resetOrderStatuses();
    void selectedOrderSourceTypes();
    void resetOrderSourceTypes();
    void aplySelectedFilters(int orderAmountMinRubles, int orderAmountMaxRubles,
                             bool filterByOrderAmount);
    void filterGoodsByCategoryIndex(int index);
    void popFilterGoods();
    // Queries of single screens: each returns at once and calls its callback at most once, on
    // the GUI thread, with false or its results on success, the error's text on a failure, no
    // arguments when a newer request of its kind overtook it, and not at all when its account
    // has gone (AnswerGate).
    void getClientInformation(const QString& clientUuid, int clientId, const QJSValue& cb);
    void getSubCategories(int categoryId, int warehouseId, const QJSValue& callback);
    void getRemainings(bool withTransactions, int categoryId, int wareHouseId,
                       const QJSValue& callback);
    void getWarehouseTotal(int wareHouseId, const QJSValue& callback);
    void getCategoryTotal(int categoryId, int wareHouseId, bool withTransactions,
                          const QJSValue& callback);
    void getWriteOffs(const QJSValue& callback);
    void refreshOrdersInfo(const QJSValue& callback);
    void getTransactionsInfo(const QJSValue& callback);
    void getSellsInfo(const QJSValue& callback);

private:
    std::unique_ptr<DataQueryService> m_queries;

public slots:
    QVariantMap takePendingPushPayload();
    void logout();
    void logoutWithPushCleanup(const QJSValue& callback);
    void removeAccount(const QJSValue& callback);
    // The support telephone ("tel:+digits") and site (https) of the sign-in page.
    bool openSupportLink(const QUrl& url);

    // Notification routes and the server's notification switches.
    QVariantMap findOrderForPush(const QString& orderUuid, int orderId);
    void selectShiftForPush(const QString& shiftUuid, const QJSValue& callback);
    void loadPushSettings(const QJSValue& callback);
    void setPushSetting(const QString& key, bool enabled, const QJSValue& callback);

signals:
    void envChanged();
    void clientChanged();
    // A failure no screen asked for and none tells itself: the window's error dialog shows it.
    void error(QString message);
    // The service refused the session and signing in with the stored password did not mend it
    // (or there is none): the owner signs in again, the account's domain and user name kept.
    void signInRequired(QString message);
    void changed();
    void updateFinished();
    void pushPayloadOpened(QVariantMap payload);
    void pushPayloadReceived(QVariantMap payload);

private:
    AppEnv* env;
    // The card of the client page, refilled by the client-information query.
    Client* client;

public:
    KPNolvaApi nolvaApi;
    KPSpaApi spaApi;

private:
    // Every answer of the owner API passes it before it reaches the state or a callback.
    AnswerGate gate;

    // Ends as `signedIn` (the account shown) or `refused` (its text, and whether the server
    // turned the login and password down); neither when overtaken or its account has gone.
    using SignedIn = std::function<void()>;
    using Refused = std::function<void(const QString& message, bool loginRefused)>;
    void signIn(const QString& domain, const QString& username, const QString& password,
                SignedIn signedIn, Refused refused);
    void signedIn(const QString& domain, const QString& username, const QString& password);
    // The service refused the session `generation`: it ends, and the same account signs in
    // once more with the password the credential store holds, unless that session was itself
    // such a sign-in's or there is no password; otherwise the owner is asked to sign in.
    void endRefusedSession(quint64 generation);
    void askToSignInAgain();
    // The domain configuration of the session `ticket` began, or the failure to read it, kept
    // while that session stands; it fails only as stale.
    QFuture<void> readDomainConfig(const AnswerGate::Ticket& ticket);
    // The one reset of the account scope, with what the core holds beside AppEnv: the client
    // card, and on a change of account the assistant and the chips.
    void resetAccount(AppEnv::AccountReset reset);
    void reapplySelection();
    // What a sign-in's failure comes to by the gate's rule.
    AnswerGate::Verdict failedSignIn(const AnswerGate::Ticket& ticket,
                                     const std::exception& error) const;
    // Makes the shift (and its point) the whole selection, or reports it missing.
    void applyShiftRoute(const QString& shiftUuid, const QJSValue& callback);

    KPNolvApiHandler apiHandler;

public:
    UpdatePageService updatePageService;

private:
    AppMetricaPushBridge* m_bridge;
    FiltersModel* m_selectedFiltersModel;
    AiChatController* m_aiChat;
    QVariantMap m_pendingPushPayload;
    // The account whose ids the selection and the assistant hold: the stored account at start,
    // then the last one signed in. A sign-out keeps it, so signing in to another tenant or as
    // another user after a sign-out still starts afresh.
    QString m_selectionDomain;
    QString m_selectionUser;
    // A session has begun since the start or the last sign-out: the next one ends what waits
    // for it.
    bool m_sessionBegun = false;
    // The sign-in on its way, and the session it began, used the stored password after the
    // service refused the session before.
    bool m_renewingByPassword = false;
    bool m_sessionRenewedByPassword = false;
    // A sign-out at the service is on its way: a refusal it meets ends the session anyway.
    bool m_signingOut = false;
};
