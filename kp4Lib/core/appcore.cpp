#include "core/appcore.h"

#include "api/asynchttpreply.h"
#include "api/badanswerexception.h"
#include "api/kpexception.h"
#include "api/networkexception.h"
#include "assistant/aichatcontroller.h"
#include "core/appenv.h"
#include "core/corelog.h"
#include "core/dataqueryservice.h"
#include "core/filtersmodel.h"
#include "core/listfailures.h"
#include "core/perioddays.h"
#include "entities/business.h"
#include "entities/client.h"
#include "entities/order.h"
#include "models/filters/paymentmethodfiltermodel.h"
#include "models/filters/paymentstatusfiltermodel.h"
#include "models/filters/sourcetypefiltermodel.h"
#include "models/journal/transactionmodel.h"
#include "models/orders/filteredordersmodel.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/filtershiftmodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "models/picklists/usermodel.h"
#include "models/stock/goodscategoriesmodel.h"
#include "models/stock/goodsmodel.h"
#include "models/stock/remainsmodel.h"
#include "models/stock/warehousemodel.h"
#include "models/stock/writeoffmodel.h"
#include "platform/allowedremoteloads.h"
#include "platform/appmetricapushbridge.h"
#include "platform/credentialstore.h"
#include "platform/urlopener.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QJsonArray>
#include <QThreadPool>

namespace {

void callBack(QJSValue callback, const QJSValueList& arguments = {})
{
    if (callback.isCallable())
        callback.call(arguments);
}

// The call an overtaken request makes: once, without data (AnswerGate).
std::function<void()> withoutData(const QJSValue& callback)
{
    return [callback] {
        callBack(callback);
    };
}

QString messageOf(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const KPException*>(&error))
        return known->message();
    return QString::fromLocal8Bit(error.what());
}

// The failure of a request with a script callback: logged and handed on while its ticket holds,
// without data once overtaken (AnswerGate).
auto failedThroughGate(const AnswerGate* gate, const AnswerGate::Ticket& ticket,
                       const QJSValue& callback, const char* where)
{
    return [gate, ticket, callback, where](const std::exception& error) {
        const AnswerGate::Verdict verdict = gate->verdict(ticket);
        if (verdict != AnswerGate::Verdict::Apply)
            logFailure(where, verdict, error);
        gate->pass(
                ticket,
                [&] {
                    const QString message = messageOf(error);
                    qCCritical(lcCore) << where << message;
                    callBack(callback, {message});
                },
                withoutData(callback));
    };
}

QString accountText(const QJsonObject& account, const char* key)
{
    return account.value(QLatin1String(key)).toString();
}

bool isStale(const std::exception& error)
{
    return dynamic_cast<const StaleAnswerException*>(&error) != nullptr;
}

// The token endpoint turned the login and password down (401, or 400 for a refused grant), as
// against a failure to reach it or a fault of the service.
bool refusedLogin(const std::exception& error)
{
    const auto* network = dynamic_cast<const NetworkException*>(&error);
    return network
           && (network->error() == QNetworkReply::AuthenticationRequiredError
               || network->error() == QNetworkReply::ProtocolInvalidOperationError);
}

bool sameLogin(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A preset period takes the days of the clock's today before anything is asked for it; the
// orders view follows.
void followToday(AppEnv* env)
{
    if (!env->followToday())
        return;
    if (env->isUsePeriodFilter)
        env->filteredOrdersModel->filterByPeriod(env->periodStart, env->periodEnd);
    env->notify(AppEnv::Selection);
}

// How long quitting waits for the request pool before it delivers what the pool's tasks queued
// meanwhile.
constexpr int kQuitStepMs = 20;

} // namespace

AppCore* AppCore::instance = nullptr;

AppCore::AppCore(QObject* parent)
    : QObject(parent)
    , env(new AppEnv)
    , client(new Client)
    , nolvaApi(env)
    , gate([this] { return nolvaApi.accountGeneration(); })
    , apiHandler(env)
    , updatePageService(env, &nolvaApi, &apiHandler, &gate)
    , m_bridge(AppMetricaPushBridge::instance())
    , m_selectedFiltersModel(new FiltersModel(env))
    , m_aiChat(new AiChatController(nullptr))
{
    env->remainsModel->setApiPtr(&nolvaApi);
    env->remainsModel->setApiHandlerPtr(&apiHandler);
    env->writeOffModel->setApiPtr(&spaApi);
    connect(&updatePageService, &UpdatePageService::updateAllFinished, this,
            &AppCore::updateFinished);
    // The chips asking for it have changed the selection, and leave its notice to the refresh.
    connect(m_selectedFiltersModel, &FiltersModel::needUpdateDependentOnFilters, this, [this] {
        updatePageService.updateDependentOnFilters();
        env->notify(AppEnv::Selection);
    });
    m_aiChat->setParent(this);
    env->clientModel->setApiPtr(&nolvaApi);
    env->userModel->setApiPtr(&nolvaApi);
    // The write-off session belongs to one account. It ends at once, on whichever thread the
    // sign-in's answer came (the session is guarded by its own lock): an end queued to this
    // thread could come after the next account's write-off sign-in had begun, and spoil it.
    connect(&nolvaApi, &KPNolvaApi::accountSessionEnded, &spaApi, &KPSpaApi::endSession,
            Qt::DirectConnection);
    // `error` carries what no screen asked for and none tells in its own failure state; the
    // window's error dialog says it. Every other failure reaches its screen with its answer (a
    // list's "error", a callback's text, AppEnv.listFailures), and the assistant's page tells
    // the assistant's own, so none is told twice. A renewal that failed to reach the service
    // is told by the requests that waited for it, on their screens; one the service refused
    // ends the session (signInRequired).
    // A session the service refused ends here, once, whichever thread met the refusal.
    connect(&nolvaApi, &IKPApi::sessionRefused, this, &AppCore::endRefusedSession,
            Qt::QueuedConnection);
    // A password the platform's store could not save or remove.
    CredentialStore::defaultStore()->setFailureHandler(
            this, [this](const QString& message) { emit error(message); });
    m_aiChat->setDomainProvider([this] { return nolvaApi.tenantHost(); });
    m_aiChat->setNolvaTokenProvider([this] { return nolvaApi.freshAccessToken(); });
    m_aiChat->setAnswerGate(&gate);
    connect(m_bridge, &AppMetricaPushBridge::pushOpened, this, &AppCore::pushPayloadOpened);
    connect(m_bridge, &AppMetricaPushBridge::pushReceived, this, &AppCore::pushPayloadReceived);
    m_pendingPushPayload = m_bridge->takePendingOpenedPayload();
    m_selectionDomain = env->domain;
    m_selectionUser = env->username;
    for (OrderModel* orders : {env->orderModel, env->clientOrderModel}) {
        orders->setApiPtr(&nolvaApi);
        orders->setApiHandlerPtr(&apiHandler);
    }
    m_queries = std::make_unique<DataQueryService>(env, client, &nolvaApi, &spaApi, &apiHandler,
                                                   &updatePageService, &gate);
    connect(m_queries.get(), &DataQueryService::clientRefilled, this, &AppCore::clientChanged);
    // A new local day moves a preset period: the figures and the orders follow it.
    connect(env, &AppEnv::periodFollowedToday, this, [this] {
        if (!env->isUsePeriodFilter)
            return;
        env->filteredOrdersModel->filterByPeriod(env->periodStart, env->periodEnd);
        if (!env->domain.isEmpty())
            updatePageService.updateDependentOnFilters();
    });
}

// The program never destroys it; tests do, after the answers in flight have settled.
AppCore::~AppCore()
{
    delete m_selectedFiltersModel;
    delete client;
    delete env;
}

void AppCore::stopEveryRead()
{
    // The write-off session ends with it (accountSessionEnded).
    nolvaApi.endSession();
    AsyncHttpReply::stopAll();
    // Each task ends at its next step now. The continuations it queued here run (they may ask
    // for more, which fails at once) until the pool has had nothing to do across a delivery.
    const auto poolDone = [] {
        return AsyncHttpReply::idle() && AsyncHttpReply::pool()->waitForDone(0);
    };
    for (;;) {
        AsyncHttpReply::pool()->waitForDone(kQuitStepMs);
        const bool done = poolDone();
        QCoreApplication::sendPostedEvents();
        if (done && poolDone())
            return;
    }
}

AppCore* AppCore::create(QQmlEngine*, QJSEngine*)
{
    Q_ASSERT(instance);
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QVariantMap AppCore::takePendingPushPayload()
{
    QVariantMap pending;
    pending.swap(m_pendingPushPayload);
    return pending;
}

void AppCore::auth(const QString& domain, const QString& username, const QString& password,
                   const QJSValue& callback)
{
    m_renewingByPassword = false;
    signIn(
            domain, username, password, [callback] { callBack(callback); },
            [callback](const QString& message, bool loginRefused) {
                callBack(callback, {message, loginRefused});
            });
}

void AppCore::signIn(const QString& domain, const QString& username, const QString& password,
                     SignedIn signedInDone, Refused refused)
{
    const QString label = AppEnv::normalizedDomain(domain);
    // The session this sign-in starts. A sign-out or another session meanwhile ends this one
    // without a word (the account it was asked for never comes). Once its session has begun,
    // it is named and read for as long as it stands, also when a newer sign-in was asked
    // meanwhile: the names shown are always the session's (the newer one's session replaces
    // it, or the newer one is refused and this one stays). Its callback comes only while no
    // newer sign-in was asked.
    const AnswerGate::Ticket ticket =
            gate.askFor(nolvaApi.accountGeneration() + 1, AnswerGate::Kind::SignIn);
    const auto sessionStands = [this, ticket] {
        if (!gate.accountHolds(ticket))
            throw StaleAnswerException();
    };
    // AppEnv keeps the signed-in account until the new one is accepted: a refused sign-in
    // must never show or save the refused account as the current one.
    nolvaApi.requestAuth(label, username, password)
            .then(qApp,
                  [this, ticket, sessionStands, label, username, password](const QJsonObject&) {
                      sessionStands();
                      signedIn(label, username, password);
                      return readDomainConfig(ticket);
                  })
            .unwrap()
            .then(qApp,
                  [this, sessionStands] {
                      sessionStands();
                      return update();
                  })
            .unwrap()
            .then(qApp,
                  [this, ticket, signedInDone] {
                      if (!gate.holds(ticket))
                          throw StaleAnswerException();
                      signedInDone();
                  })
            .onFailed(qApp, [this, ticket, refused](const std::exception& error) {
                const AnswerGate::Verdict verdict = failedSignIn(ticket, error);
                logFailure(QStringLiteral("AppCore::auth"), verdict, error);
                if (verdict == AnswerGate::Verdict::Apply)
                    refused(messageOf(error), refusedLogin(error));
            });
}

void AppCore::endRefusedSession(quint64 generation)
{
    if (generation != nolvaApi.accountGeneration() || m_signingOut || env->domain.isEmpty())
        return;
    // Nothing more leaves with the refused token, and what waited for it lands nowhere; the
    // assistant's waits end with it (its chat stays for the same account).
    nolvaApi.endSession();
    m_aiChat->endSessionWaits();
    if (m_sessionRenewedByPassword || env->password.isEmpty()) {
        askToSignInAgain();
        return;
    }
    qCInfo(lcCore) << "session refused: signing in again with the stored password";
    m_renewingByPassword = true;
    signIn(
            env->domain, env->username, env->password, [] {},
            [this](const QString&, bool) { askToSignInAgain(); });
}

// The account stays named (the sign-in page shows its domain and user name) while nothing of
// its session does: the pull ends, the lists empty, and the next sign-in reads every screen.
void AppCore::askToSignInAgain()
{
    const QString domain = env->domain;
    const QString username = env->username;
    const QString password = env->password;
    nolvaApi.endSession();
    resetAccount(AppEnv::AccountReset::SignOut);
    env->domain = domain;
    env->username = username;
    env->password = password;
    env->notify(AppEnv::AllGroups);
    emit signInRequired(tr("Сервер завершил сеанс. Войдите снова."));
}

void AppCore::readDomainConfigAgain()
{
    if (!env->domenConfigFailed || env->domain.isEmpty())
        return;
    readDomainConfig(gate.ask(AnswerGate::Kind::DomainConfig))
            .onFailed(qApp, [](const StaleAnswerException&) {});
}

// The sign-in goes on without the configuration: the account page tells that it could not be
// read, rather than showing an unknown subscription as the server's answer.
QFuture<void> AppCore::readDomainConfig(const AnswerGate::Ticket& ticket)
{
    // The sign-in's read stands while its session does; a read again, while no newer one was
    // asked either.
    const auto applies = [this](const AnswerGate::Ticket& asked) {
        return asked.kind == AnswerGate::Kind::SignIn ? gate.accountHolds(asked)
                                                      : gate.holds(asked);
    };
    return nolvaApi.requestDomenConfig().then(
            qApp, [this, ticket, applies](QFuture<QJsonObject> read) {
                QJsonObject config;
                bool failed = false;
                try {
                    config = read.result();
                } catch (const StaleAnswerException&) {
                    throw;
                } catch (const std::exception& error) {
                    if (!applies(ticket))
                        throw StaleAnswerException();
                    failed = true;
                    logFailure(QStringLiteral("AppCore::readDomainConfig"),
                               AnswerGate::Verdict::Apply, error);
                }
                if (!applies(ticket))
                    throw StaleAnswerException();
                env->domenConfig = config;
                env->domenConfigFailed = failed;
                env->notify(AppEnv::Account);
            });
}

// Every failure but a refused sign-in comes after the session began, cut short (stale): the
// refusal is told while no newer sign-in was asked and the session it was asked under still
// stands, so a newer sign-in or a sign-out ends it without a word.
AnswerGate::Verdict AppCore::failedSignIn(const AnswerGate::Ticket& ticket,
                                          const std::exception& error) const
{
    if (isStale(error) || gate.standing(AnswerGate::Kind::SignIn).number != ticket.number)
        return AnswerGate::Verdict::Overtaken;
    return nolvaApi.accountGeneration() + 1 == ticket.account ? AnswerGate::Verdict::Apply
                                                              : AnswerGate::Verdict::AccountGone;
}

void AppCore::signedIn(const QString& domain, const QString& username, const QString& password)
{
    // What the previous account left in lists the refresh does not read again (write-offs,
    // remains, the cash journal, a client's card) must not show under this one, and the ids
    // it chose must not filter this one's data. Any new session, the same account signed in
    // again included, ends what waited for the one before: those answers never come (their
    // account has gone), so the pull, the assistant's turn, an opened report or a history would
    // wait for ever. The same account keeps its choice.
    const bool accountChanged =
            !m_selectionDomain.isEmpty()
            && (m_selectionDomain != domain || !sameLogin(m_selectionUser, username));
    if (accountChanged) {
        resetAccount(AppEnv::AccountReset::AccountChange);
    } else if (m_sessionBegun) {
        // The same account keeps its chat: only what waited ends, and the conversation shown
        // is read again.
        m_aiChat->renewSession();
        resetAccount(AppEnv::AccountReset::SignOut);
    }
    m_sessionBegun = true;
    m_sessionRenewedByPassword = m_renewingByPassword;
    m_renewingByPassword = false;
    env->domain = domain;
    env->username = username;
    env->password = password;
    m_selectionDomain = domain;
    m_selectionUser = username;
    const QJsonObject entry{{"domain", domain},
                            {"username", username},
                            {"password", password},
                            {"theme", env->theme},
                            {"currentNetworkId", env->currentNetworkId},
                            {"currentPointId", env->currentPointId}};
    env->accountsArray = apiHandler.selectAccountsArray(entry);
    env->save();
    env->selectEntity = QStringLiteral("business");
    // The account's figures are on their way: none of what stood before shows meanwhile.
    updatePageService.showAccountLoading();
    env->notify(AppEnv::AllGroups);
}

void AppCore::resetAccount(AppEnv::AccountReset reset)
{
    env->resetAccountScope(reset);
    // The payment icons of the account's orders: the next account's orders name their own.
    AllowedRemoteLoads::clear();
    client->fromJson({});
    emit clientChanged();
    if (reset == AppEnv::AccountReset::AccountChange) {
        m_aiChat->resetState();
        // The chips name the previous account's points, shifts, staff and clients; the period
        // is no id of it and stays, with its chip.
        m_selectedFiltersModel->keepOnlyPeriodChip();
    }
}

QFuture<void> AppCore::update()
{
    followToday(env);
    // A newer full refresh reapplies the selection and runs the summary itself.
    const AnswerGate::Ticket ticket = gate.ask(AnswerGate::Kind::FullRefresh);
    // Every figure is read again: none shows until the summary after the refresh brings it.
    updatePageService.showSummaryLoading();
    return updatePageService.updateAll().then(qApp, [this, ticket] {
        if (!gate.holds(ticket))
            return;
        reapplySelection();
        updatePageService.updateSummaryAfterRefresh();
    });
}

void AppCore::update(const QJSValue& callback)
{
    readDomainConfigAgain();
    QFuture<void> refresh = update();
    // The ticket update() has just taken.
    const AnswerGate::Ticket ticket = gate.standing(AnswerGate::Kind::FullRefresh);
    refresh.then(qApp, [this, ticket, callback] {
        gate.pass(
                ticket, [&] { callBack(callback, {false}); }, withoutData(callback));
    });
}

// The refresh has replaced the lists: the view shows what the owner chose meanwhile, emptied
// choices included. Marks are set only for a choice that is made, so rows picked and not yet
// applied stay picked.
void AppCore::reapplySelection()
{
    if (env->selectedPointUuids.isEmpty()) {
        env->filterShiftModel->filterByAllBusiness();
    } else {
        env->pointModel->setIsSelectedByUuids(env->selectedPointUuids);
        env->filterShiftModel->filterByPoints(env->selectedPointUuids);
    }
    if (!env->selectedShiftUuids.isEmpty())
        env->shiftModel->setSelectedByUuids(env->selectedShiftUuids);
    if (!env->selectedPaymentStatusKeys.isEmpty())
        env->paymentStatusFilterModel->setIsSelectedByKeys(env->selectedPaymentStatusKeys);
    if (!env->selectedSourceTypeKeys.isEmpty())
        env->sourceTypeFilterModel->setIsSelectedByKeys(env->selectedSourceTypeKeys);
    if (!env->selectedPaymentMethodKeys.isEmpty())
        env->paymentMethodFilterModel->setIsSelectedByKeys(env->selectedPaymentMethodKeys);
    updatePageService.applyOrderFilters();
}

void AppCore::selectedPoints()
{
    env->selectEntity = QStringLiteral("point");
    env->selectedPointUuids = env->pointModel->getSelectedPointUuids();
    env->selectedPointsName = env->pointModel->getPointHeaderName();
    updatePageService.updateDependentOnFilters();
    env->notify(AppEnv::Selection);
}

void AppCore::selectedBusiness()
{
    env->selectEntity = QStringLiteral("business");
    env->selectedPointUuids.clear();
    env->pointModel->resetSelectedPoints();
    env->selectedPointsName = env->pointModel->getPointHeaderName();
    m_selectedFiltersModel->removeFiltersOfType(QStringLiteral("point"), false);
    env->business->reset();
    apiHandler.calculateBusinessParams();
    updatePageService.updateDependentOnFilters();
    env->notify(AppEnv::Selection);
}

void AppCore::selectedShifts()
{
    env->isUsePeriodFilter = false;
    env->selectedShiftUuids = env->shiftModel->getSelectedShiftUuids();
    env->selectedShiftName = env->shiftModel->getSelectedShiftsName();
    m_selectedFiltersModel->removeFiltersOfType(QStringLiteral("period"), false);
    env->showPreviousPeriodAmounts = false;
    updatePageService.updateDependentOnFilters();
    env->notify(AppEnv::Selection);
}

void AppCore::selectedPeriod(const QDateTime& periodStart, const QDateTime& periodEnd,
                             const QString& periodName)
{
    env->isUsePeriodFilter = true;
    env->setPeriod(periodStart, periodEnd, periodName);
    env->shiftModel->clearSelectedShifts();
    env->selectedShiftUuids.clear();
    m_selectedFiltersModel->removeFiltersOfType(QStringLiteral("shift"), false);
    m_selectedFiltersModel->removeFiltersOfType(QStringLiteral("period"), false);
    updatePageService.updateDependentOnFilters();
    env->notify(AppEnv::Selection);
}

void AppCore::selectedComparisonPeriod(const QString& comparisonPeriodName)
{
    env->comparisonPeriodName = comparisonPeriodName;
    env->showPreviousPeriodAmounts = true;
    updatePageService.updateComparisonData();
    env->notify(AppEnv::Selection);
}

void AppCore::disableComparisonPeriod()
{
    env->showPreviousPeriodAmounts = false;
    env->notify(AppEnv::Selection);
}

void AppCore::retrySummary()
{
    updatePageService.updateSummaryPage();
}

void AppCore::retryOrders()
{
    // The statuses give the rows their colours: without them page 1 is not read either.
    if (env->listFailures->orderStatuses)
        update();
    else
        updatePageService.updateOrdersPage();
}

void AppCore::selectedOrderStatuses()
{
    env->selectedPaymentStatusKeys = env->paymentStatusFilterModel->getSelectedFilterKeys();
    env->selectedOrderStatusName = env->paymentStatusFilterModel->getSelectedFiltersName();
    env->filteredOrdersModel->filterByPaymentStatuses(env->selectedPaymentStatusKeys);
    env->notify(AppEnv::Selection);
}

void AppCore::resetOrderStatuses()
{
    env->selectedPaymentStatusKeys.clear();
    env->selectedOrderStatusName.clear();
    env->paymentStatusFilterModel->resetSelectedFilters();
    env->filteredOrdersModel->filterByPaymentStatuses({});
    m_selectedFiltersModel->removeFiltersOfType(QStringLiteral("paymentStatus"), false);
    env->notify(AppEnv::Selection);
}

void AppCore::selectedOrderSourceTypes()
{
    env->selectedSourceTypeKeys = env->sourceTypeFilterModel->getSelectedFilterKeys();
    env->selectedSourceTypeName = env->sourceTypeFilterModel->getSelectedFiltersName();
    env->filteredOrdersModel->filterBySourceTypes(env->selectedSourceTypeKeys);
    env->notify(AppEnv::Selection);
}

void AppCore::resetOrderSourceTypes()
{
    env->selectedSourceTypeKeys.clear();
    env->selectedSourceTypeName.clear();
    env->sourceTypeFilterModel->resetSelectedFilters();
    env->filteredOrdersModel->filterBySourceTypes({});
    m_selectedFiltersModel->removeFiltersOfType(QStringLiteral("orderSourceType"), false);
    env->notify(AppEnv::Selection);
}

void AppCore::aplySelectedFilters(int orderAmountMinRubles, int orderAmountMaxRubles,
                                  bool filterByOrderAmount)
{
    m_selectedFiltersModel->aplySelectedFilters(orderAmountMinRubles, orderAmountMaxRubles,
                                                filterByOrderAmount);
}

void AppCore::filterGoodsByCategoryIndex(int index)
{
    env->goodsModel->filterByCategoryId(env->goodsCategoriesModel->pushLvl(index));
}

void AppCore::popFilterGoods()
{
    env->goodsModel->filterByCategoryId(env->goodsCategoriesModel->pop());
}

void AppCore::getClientInformation(const QString& clientUuid, int clientId, const QJSValue& cb)
{
    m_queries->getClientInformation(clientUuid, clientId, cb);
}

// The warehouse takes no part: sub-categories are the same in every warehouse.
void AppCore::getSubCategories(int categoryId, int, const QJSValue& callback)
{
    m_queries->getSubCategories(categoryId, callback);
}

void AppCore::getRemainings(bool withTransactions, int categoryId, int wareHouseId,
                            const QJSValue& callback)
{
    m_queries->getRemainings(withTransactions, categoryId, wareHouseId, callback);
}

void AppCore::getWarehouseTotal(int wareHouseId, const QJSValue& callback)
{
    m_queries->getWarehouseTotal(wareHouseId, callback);
}

void AppCore::getCategoryTotal(int categoryId, int wareHouseId, bool withTransactions,
                               const QJSValue& callback)
{
    m_queries->getCategoryTotal(categoryId, wareHouseId, withTransactions, callback);
}

void AppCore::getWriteOffs(const QJSValue& callback)
{
    m_queries->getWriteOffs(callback);
}

void AppCore::refreshOrdersInfo(const QJSValue& callback)
{
    followToday(env);
    m_queries->refreshOrdersInfo(callback);
}

void AppCore::getTransactionsInfo(const QJSValue& callback)
{
    m_queries->getTransactionsInfo(callback);
}

void AppCore::getSellsInfo(const QJSValue& callback)
{
    m_queries->getSellsInfo(callback);
}

void AppCore::logout()
{
    m_sessionBegun = false;
    m_aiChat->resetState();
    // Nothing more leaves with the account's token, and whatever it asked for lands nowhere.
    nolvaApi.endSession();
    resetAccount(AppEnv::AccountReset::SignOut);
    env->save();
    env->notify(AppEnv::AllGroups);
}

void AppCore::logoutWithPushCleanup(const QJSValue& callback)
{
    const AnswerGate::Ticket ticket = gate.ask(AnswerGate::Kind::SignOutWithCleanup);
    const auto overtaken = withoutData(callback);
    const auto signedOut = [this, ticket, callback, overtaken] {
        gate.pass(
                ticket,
                [&] {
                    logout();
                    callBack(callback, {false});
                },
                overtaken);
    };
    const auto failed =
            failedThroughGate(&gate, ticket, callback, "AppCore::logoutWithPushCleanup");
    m_signingOut = true;
    nolvaApi.requestLogout()
            .then(qApp, [signedOut](const QJsonObject&) { signedOut(); })
            .onFailed(qApp,
                      [this, signedOut, failed](const std::exception& error) {
                          // A session the service no longer knows has nothing left to sign out of
                          // there.
                          const auto* network = dynamic_cast<const NetworkException*>(&error);
                          if (network
                              && network->error() == QNetworkReply::AuthenticationRequiredError)
                              signedOut();
                          else
                              failed(error);
                      })
            .then(qApp, [this, ticket] {
                if (gate.standing(AnswerGate::Kind::SignOutWithCleanup).number == ticket.number)
                    m_signingOut = false;
            });
}

void AppCore::removeAccount(const QJSValue& callback)
{
    const QString current = env->domain;
    const QString user = env->username;
    QJsonArray accounts = env->accountsArray;
    int removed = -1;
    for (int i = 0; i < accounts.size(); ++i) {
        const QJsonObject account = accounts.at(i).toObject();
        if (accountText(account, "domain") == current
            && sameLogin(accountText(account, "username"), user)) {
            removed = i;
            break;
        }
    }
    if (removed < 0) {
        callBack(callback, {true});
        return;
    }
    accounts.removeAt(removed);
    env->accountsArray = accounts;
    // Forgotten before the save, so a failed switch to the next account can never bring the
    // removed one back at the next start.
    env->domain.clear();
    env->username.clear();
    env->password.clear();
    env->save();
    env->notify(AppEnv::Account);
    // The removed account's session and data end here, whichever account follows.
    logout();
    if (accounts.isEmpty()) {
        callBack(callback, {false});
        return;
    }
    const QJsonObject next = accounts.at(qMin(removed, int(accounts.size()) - 1)).toObject();
    auth(accountText(next, "domain"), accountText(next, "username"), accountText(next, "password"),
         callback);
}

bool AppCore::openSupportLink(const QUrl& url)
{
    return UrlOpener::openSupportLink(url);
}

// Notification routes and the server's notification switches.

namespace {

QVariantMap shiftPayloadByUuid(const ShiftModel* shifts, const QString& uuid)
{
    if (uuid.isEmpty() || !shifts)
        return {};
    for (int row = 0; row < shifts->rowCount(); ++row) {
        const QModelIndex index = shifts->index(row);
        if (shifts->data(index, ShiftModel::UuidRole).toString() == uuid)
            return {{QStringLiteral("pointUuid"),
                     shifts->data(index, ShiftModel::PointUuidRole).toString()}};
    }
    return {};
}

// Back to the selection of a fresh start: the whole business, today, nothing filtered.
void clearFiltersForShiftDeepLink(AppEnv* env, FiltersModel* filters)
{
    filters->clearAll();
    env->resetOrderFilters();
    env->showPreviousPeriodAmounts = false;
    env->isUsePeriodFilter = true;
    env->setPresetPeriod(0, 0, QStringLiteral("Сегодня"));
    env->filteredOrdersModel->filterByPeriod(env->periodStart, env->periodEnd, false);
}

// The server hands the switches out as [{"key", "value"}], or as an object under "config".
QJsonObject normalizedPushConfig(const QJsonObject& answer)
{
    const QJsonValue items = answer.value(QLatin1String("items"));
    if (items.isArray()) {
        QJsonObject flat;
        for (const QJsonValue& item : items.toArray()) {
            const QJsonObject entry = item.toObject();
            const QString key = entry.value(QLatin1String("key")).toString();
            if (!key.isEmpty())
                flat.insert(key, entry.value(QLatin1String("value")));
        }
        return flat;
    }
    const QJsonValue config = answer.value(QLatin1String("config"));
    if (config.isObject())
        return config.toObject();
    return answer;
}

bool isMissingConfiguration(const std::exception& error)
{
    const auto* network = dynamic_cast<const NetworkException*>(&error);
    return network && network->error() == QNetworkReply::ContentNotFoundError;
}

} // namespace

QVariantMap AppCore::findOrderForPush(const QString& orderUuid, int orderId)
{
    const OrderModel* orders = env->orderModel;
    if (!orderUuid.isEmpty()) {
        if (const Order* order = orders->byUuid(orderUuid))
            return order->toJson().toVariantMap();
    }
    if (orderId <= 0)
        return {};
    for (int row = 0; row < orders->rowCount(); ++row) {
        const QModelIndex index = orders->index(row);
        if (orders->data(index, OrderModel::idRole).toInt() != orderId)
            continue;
        if (const Order* order =
                    orders->byUuid(orders->data(index, OrderModel::uuidRole).toString()))
            return order->toJson().toVariantMap();
    }
    return {};
}

void AppCore::selectShiftForPush(const QString& shiftUuid, const QJSValue& callback)
{
    // A route still loading when the account goes calls back never; one overtaken by a newer
    // route calls back without data.
    const AnswerGate::Ticket ticket = gate.ask(AnswerGate::Kind::ShiftRoute);
    if (!shiftPayloadByUuid(env->shiftModel, shiftUuid).isEmpty()) {
        applyShiftRoute(shiftUuid, callback);
        return;
    }
    const auto overtaken = withoutData(callback);
    update().then(qApp,
                  [this, ticket, shiftUuid, callback, overtaken] {
                      gate.pass(
                              ticket, [&] { applyShiftRoute(shiftUuid, callback); }, overtaken);
                  })
            .onFailed(qApp,
                      failedThroughGate(&gate, ticket, callback, "AppCore::selectShiftForPush"));
}

void AppCore::applyShiftRoute(const QString& shiftUuid, const QJSValue& callback)
{
    const QVariantMap shift = shiftPayloadByUuid(env->shiftModel, shiftUuid);
    if (shift.isEmpty()) {
        // Only a list that was read can say the shift is not in it.
        callBack(callback, {env->listFailures->shifts ? tr("Не удалось загрузить смены")
                                                      : tr("Смена не найдена")});
        return;
    }
    clearFiltersForShiftDeepLink(env, m_selectedFiltersModel);
    FilteredOrdersModel* view = env->filteredOrdersModel;
    const QString pointUuid = shift.value(QStringLiteral("pointUuid")).toString();
    if (!pointUuid.isEmpty()) {
        env->selectEntity = QStringLiteral("point");
        env->selectedPointUuids = {pointUuid};
        env->pointModel->syncSelectionByUuids(env->selectedPointUuids);
        env->selectedPointsName = env->pointModel->getPointHeaderName();
        env->filterShiftModel->filterByPoints(env->selectedPointUuids);
        view->filterByPointUuids(env->selectedPointUuids, false);
    }
    env->isUsePeriodFilter = false;
    env->selectedShiftUuids = {shiftUuid};
    env->shiftModel->syncSelectionByUuids(env->selectedShiftUuids);
    env->selectedShiftName = env->shiftModel->getSelectedShiftsName();
    view->filterByShiftUuids(env->selectedShiftUuids, false);
    view->invalidate();
    env->notify(AppEnv::Selection);
    updatePageService.updateDependentOnFilters();
    callBack(callback, {false});
}

void AppCore::loadPushSettings(const QJSValue& callback)
{
    // A change asked for after the read overtakes it: the read would set the switch back.
    const AnswerGate::Ticket ticket = gate.ask(AnswerGate::Kind::PushSettingsRead);
    const auto apply = [this, callback](const QJsonObject& config) {
        env->pushConfig = config;
        env->pushConfigLoaded = true;
        env->notify(AppEnv::Account);
        callBack(callback, {false});
    };
    const auto overtaken = withoutData(callback);
    nolvaApi.requestNolvaConfig()
            .then(qApp,
                  [this, ticket, apply, overtaken](const QJsonObject& answer) {
                      gate.pass(
                              ticket, [&] { apply(normalizedPushConfig(answer)); }, overtaken);
                  })
            .onFailed(
                    qApp, [this, ticket, apply, callback, overtaken](const std::exception& error) {
                        const AnswerGate::Verdict verdict = gate.verdict(ticket);
                        if (verdict != AnswerGate::Verdict::Apply)
                            logFailure(QStringLiteral("AppCore::loadPushSettings"), verdict, error);
                        gate.pass(
                                ticket,
                                [&] {
                                    // No configuration on the server yet: the switches show their
                                    // defaults.
                                    if (isMissingConfiguration(error)) {
                                        apply(QJsonObject());
                                        return;
                                    }
                                    const QString message = messageOf(error);
                                    qCCritical(lcCore) << "AppCore::loadPushSettings" << message;
                                    callBack(callback, {message});
                                },
                                overtaken);
                    });
}

void AppCore::setPushSetting(const QString& key, bool enabled, const QJSValue& callback)
{
    const QString value = enabled ? QStringLiteral("1") : QStringLiteral("0");
    const QJsonArray change{
            QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}}};
    // The read on its way would set the switch back; a newer tap of the same switch wins.
    gate.overtake(AnswerGate::Kind::PushSettingsRead);
    const AnswerGate::Ticket ticket = gate.ask(AnswerGate::Kind::PushSettingChange, key);
    const auto overtaken = withoutData(callback);
    nolvaApi.updateNolvaConfig(change)
            .then(qApp,
                  [this, ticket, callback, key, value, overtaken](const QJsonObject&) {
                      gate.pass(
                              ticket,
                              [&] {
                                  env->pushConfig.insert(key, value);
                                  env->notify(AppEnv::Account);
                                  callBack(callback, {false});
                              },
                              overtaken);
                  })
            .onFailed(qApp, failedThroughGate(&gate, ticket, callback, "AppCore::setPushSetting"));
}
