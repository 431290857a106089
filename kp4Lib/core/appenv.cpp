/*
 * Holds the state that the interface binds to: the account, the chosen filters and period, the
 * figures and the list models, and keeps the account part in step with the settings store and the
 * credential store. Construction sets a period, builds the models, reads the settings and then
 * asks for the stored passwords, and a save requested before they arrive is carried out once they
 * do. Changes are announced through group signals together with the general `changed`, and two
 * flags stop the one from setting off the other without end. A timer moves a period counted from
 * today when the day turns. A reset empties the account's data in place, and a change of account
 * also clears its choices.
 */
#include "core/appenv.h"

#include "core/corelog.h"
#include "core/listfailures.h"
#include "core/perioddays.h"
#include "entities/business.h"
#include "entities/point.h"
#include "entities/wallclock.h"
#include "models/journal/filtertransactionsmodel.h"
#include "models/journal/transactionmodel.h"
#include "models/orders/filteredordersmodel.h"
#include "models/orders/ordermodel.h"
#include "models/orders/orderstatusesmodel.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/filterclientsmodel.h"
#include "models/picklists/filterusermodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "models/picklists/usermodel.h"
#include "models/stock/categorymodel.h"
#include "models/stock/filteredcategorymodel.h"
#include "models/stock/filterremainsmodel.h"
#include "models/stock/filterwarehousemodel.h"
#include "models/stock/filterwriteoffmodel.h"
#include "models/stock/goodscategoriesmodel.h"
#include "models/stock/goodsmodel.h"
#include "models/stock/remainsmodel.h"
#include "models/stock/warehousemodel.h"
#include "models/stock/writeoffmodel.h"
#include "platform/credentialstore.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QScopedValueRollback>
#include <QSet>

#include <utility>

namespace {

const QString passwordKey = QStringLiteral("password");
const QString accountsKey = QStringLiteral("accountsArray");
const QString domainKey = QStringLiteral("domain");
const QString usernameKey = QStringLiteral("username");

QJsonArray withoutPasswords(QJsonArray accounts)
{
    // Iterating a non-const QJsonArray yields references into it, so the assignment to `entry` at
    // the end of the loop writes the stripped object back. The array itself came in by value, so
    // the caller's passwords stay in memory.
    for (auto entry : accounts) {
        if (!entry.isObject())
            continue;
        QJsonObject account = entry.toObject();
        account.remove(passwordKey);
        entry = account;
    }
    return accounts;
}

// A missing key and a value that is not a string both read as an empty string, so the callers need
// to test for emptiness only.
QString accountText(const QJsonObject& account, const QString& key)
{
    const QJsonValue value = account.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

AppEnv::AppEnv(QObject* parent)
    : AppEnv(CredentialStore::defaultStore(), parent)
{}

// The credential store is borrowed: the destructor deletes the models, `point` and `business`, but
// not the store, which has to outlive this object.
AppEnv::AppEnv(CredentialStore* credentials, QObject* parent)
    : QObject(parent)
    , business(new Business)
    , point(new Point)
    , listFailures(new ListFailures(this))
    , currency(QStringLiteral("₽"))
    , versionName(QCoreApplication::applicationVersion())
    , versionCode(QCoreApplication::instance()
                          ? QCoreApplication::instance()->property("VERSION_CODE").toString()
                          : QString())
    , theme(QStringLiteral("dark"))
    , selectEntity(QStringLiteral("business"))
    , selectedPointsName(tr("Весь бизнес"))
    , selectedPeriodName(tr("Сегодня"))
    , m_credentials(credentials)
{
    // Both directions are connected, and the flags break the loop. A lone displayChanged emits
    // `changed` with m_followingGroup set, so spreadChanged() returns at once. A lone `changed`
    // emits all the groups with m_emittingGroups set, so followGroupSignal() returns each time.
    for (auto groupSignal :
         {&AppEnv::accountChanged, &AppEnv::displayChanged, &AppEnv::selectionChanged,
          &AppEnv::figuresChanged, &AppEnv::loadingChanged})
        connect(this, groupSignal, this, &AppEnv::followGroupSignal);
    connect(this, &AppEnv::changed, this, &AppEnv::spreadChanged);
    setPresetPeriod(0, 0, selectedPeriodName);
    m_dayTimer.setSingleShot(true);
    connect(&m_dayTimer, &QTimer::timeout, this, &AppEnv::checkToday);
    checkToday();
    createModels();
    loadSettings();
    // The account and the saved list are copied before normalizeDomains() rewrites them, because
    // the stored passwords are still filed under the old spelling. loadPasswords() has to stay
    // last: its answer may arrive before the call returns, and it works with both the copies and
    // the normalised members.
    m_loadedAccount = {domain, username};
    m_loadedAccounts = accountsArray;
    normalizeDomains();
    loadPasswords();
}

// " Kafe " becomes "kafe". The user name gets no such treatment, so two spellings of it remain two
// accounts.
QString AppEnv::normalizedDomain(const QString& typed)
{
    return typed.trimmed().toLower();
}

// Emits the signal of each group named, then `changed` once. With Account and Figures set, that is
// accountChanged, figuresChanged, changed; without m_followingGroup the last one would spread to
// all the groups. An empty set emits nothing.
void AppEnv::notify(Groups groups)
{
    if (!groups)
        return;
    emitGroupSignals(groups);
    const QScopedValueRollback following(m_followingGroup, true);
    emit changed();
}

void AppEnv::emitGroupSignals(Groups groups)
{
    // The rollback restores the earlier value instead of writing false, so a notify() called from
    // a slot leaves the flag set for the emission still running around it.
    const QScopedValueRollback emitting(m_emittingGroups, true);
    if (groups & Account)
        emit accountChanged();
    if (groups & Display)
        emit displayChanged();
    if (groups & Selection)
        emit selectionChanged();
    if (groups & Figures)
        emit figuresChanged();
    if (groups & Loading)
        emit loadingChanged();
}

// A property write emits its group's signal alone: `changed` comes from here.
void AppEnv::followGroupSignal()
{
    if (m_emittingGroups)
        return;
    const QScopedValueRollback following(m_followingGroup, true);
    emit changed();
}

// Whoever emits `changed` without naming a group may have written any member: every binding
// is brought up to date, as before the groups.
void AppEnv::spreadChanged()
{
    if (m_followingGroup)
        return;
    emitGroupSignals(AllGroups);
}

// The domain names a tenant whatever its case; entries saved by hand in another case are one
// account. The passwords are read under the keys as they stood, and the next save moves them
// under the normalised ones.
void AppEnv::normalizeDomains()
{
    domain = normalizedDomain(domain);
    QJsonArray accounts;
    QSet<QString> seen;
    for (const QJsonValue& entry : std::as_const(accountsArray)) {
        QJsonObject account = entry.toObject();
        const QString accountDomain = normalizedDomain(accountText(account, domainKey));
        // The saved list keeps one entry per domain, the first, and the user name plays no part in
        // the comparison: of "Kafe" and "kafe" only the first entry stays, now spelt "kafe".
        // Entries without a domain cannot be compared and are all kept.
        if (entry.isObject() && !accountDomain.isEmpty()) {
            if (seen.contains(accountDomain))
                continue;
            seen.insert(accountDomain);
            account.insert(domainKey, accountDomain);
        }
        accounts.append(entry.isObject() ? QJsonValue(account) : entry);
    }
    accountsArray = accounts;
}

// resetAccountScope() writes none of these properties, whichever reset it is given. A property
// that joins the reset has no place in this list.
const QStringList& AppEnv::appScopedProperties()
{
    static const QStringList names{"currency",
                                   "versionName",
                                   "versionCode",
                                   "passwordsLoaded",
                                   "theme",
                                   "accountsArray",
                                   "likeForLike",
                                   "showNotifications",
                                   "showTransactions",
                                   "showRefunds",
                                   "showRemovedPositions",
                                   "showOpeningClosing"};
    return names;
}

const QStringList& AppEnv::periodProperties()
{
    static const QStringList names{"selectedPeriodName"};
    return names;
}

// The days are offsets from today, both inclusive: -1 and -1 on a Tuesday is the whole of Monday,
// 0 and 0 is today. The offsets are remembered so that followDay() can work out the bounds again
// on a later day.
void AppEnv::setPresetPeriod(int firstDay, int lastDay, const QString& name)
{
    m_periodFollowsToday = true;
    m_periodFirstDay = firstDay;
    m_periodLastDay = lastDay;
    selectedPeriodName = name;
    const QDate today = WallClock::now().date();
    // The second copy of each bound is what followDay() compares with: once periodStart or
    // periodEnd is written directly, the pair differs and the period no longer moves with the day.
    periodStart = m_presetStart = PeriodDays::startOf(today.addDays(firstDay));
    periodEnd = m_presetEnd = PeriodDays::endOf(today.addDays(lastDay));
}

// Fixes the period to its dates: with m_periodFollowsToday off, followDay() leaves it alone when
// the day turns.
void AppEnv::setChosenPeriod(const QDateTime& start, const QDateTime& end, const QString& name)
{
    m_periodFollowsToday = false;
    periodStart = start;
    periodEnd = end;
    selectedPeriodName = name;
}

// Decides by the name whether the period is fixed or moves. A name equal to the one PeriodDays
// gives these bounds means dates picked by hand, which stay put; any other name is taken for a
// preset, and its offsets are worked out from the bounds.
void AppEnv::setPeriod(const QDateTime& start, const QDateTime& end, const QString& name)
{
    setChosenPeriod(start, end, name);
    if (name == PeriodDays::customName(start, end))
        return;
    const QDate today = WallClock::now().date();
    m_periodFollowsToday = true;
    // On a Wednesday, bounds from Monday to Wednesday give -2 and 0, so on Thursday the period
    // becomes Tuesday to Thursday. The conversion to local time comes first because the same
    // moment can fall on another date in UTC, which would put the offset out by a day.
    m_periodFirstDay = int(today.daysTo(start.toLocalTime().date()));
    m_periodLastDay = int(today.daysTo(end.toLocalTime().date()));
    m_presetStart = start;
    m_presetEnd = end;
}

// Returns whether the bounds moved and announces nothing itself: the caller has to notify the
// selection group, as checkToday() does.
bool AppEnv::followToday()
{
    return followDay(WallClock::now().date());
}

bool AppEnv::followDay(QDate today)
{
    // Bounds written past the setters are a period of their own, kept as they are.
    if (!m_periodFollowsToday || periodStart != m_presetStart || periodEnd != m_presetEnd)
        return false;
    // Recomputes the bounds from the remembered offsets. Equal bounds mean that the day has not
    // turned and count as no move, so the checks repeated through the day cause no signals.
    const QDateTime start = PeriodDays::startOf(today.addDays(m_periodFirstDay));
    const QDateTime end = PeriodDays::endOf(today.addDays(m_periodLastDay));
    if (start == periodStart && end == periodEnd)
        return false;
    periodStart = m_presetStart = start;
    periodEnd = m_presetEnd = end;
    return true;
}

void AppEnv::checkToday()
{
    const QDateTime now = WallClock::now();
    if (followDay(now.date())) {
        notify(Selection);
        emit periodFollowedToday();
    }
    // Waits until just past midnight, but between one second and one minute. With six hours left
    // it sleeps 60000 ms, with 30 seconds left 30001 ms, with 200 ms left 1000 ms. The upper limit
    // lets a changed clock be noticed without waiting for the midnight computed earlier; the lower
    // one keeps the timer from spinning.
    const qint64 untilTomorrow = now.msecsTo(WallClock::dayStart(now.date().addDays(1)));
    m_dayTimer.start(int(qBound(qint64(1000), untilTomorrow + 1, qint64(60 * 1000))));
}

// These are the choices that resetAccountScope() clears on a change of account and leaves as they
// are on any other reset.
const QStringList& AppEnv::selectionProperties()
{
    static const QStringList names{"selectEntity",
                                   "isUsePeriodFilter",
                                   "selectedPointsName",
                                   "selectedShiftName",
                                   "selectedOrderStatusName",
                                   "selectedPaymentMethodName",
                                   "selectedSourceTypeName",
                                   "orderAmountFilterEnabled",
                                   "orderAmountFilterMin",
                                   "orderAmountFilterMax",
                                   "currentNetworkId",
                                   "currentPointId",
                                   "showPreviousPeriodAmounts",
                                   "comparisonPeriodName"};
    return names;
}

// Works in memory only and raises accountScopeReset at the end, but none of the group signals. The
// saved accounts stay in accountsArray. A save() after it stores an empty domain and user name and
// drops the password of an account that has no saved entry.
void AppEnv::resetAccountScope(AccountReset reset)
{
    domain.clear();
    username.clear();
    password.clear();
    domenConfig = QJsonObject();
    domenConfigFailed = false;
    pushConfig = QJsonObject();
    pushConfigLoaded = false;
    clearAccountRows();
    clearViewFilters();
    // Only a change of account comes here, since points, shifts, staff and clients are chosen by
    // ids that belong to one tenant. After any other reset the same choices still stand for the
    // next session.
    if (reset == AccountReset::AccountChange) {
        resetOrderFilters();
        currentNetworkId = 0;
        currentPointId = 0;
        showPreviousPeriodAmounts = false;
        comparisonPeriodName.clear();
    }
    emit accountScopeReset();
}

void AppEnv::resetOrderFilters()
{
    selectEntity = QStringLiteral("business");
    selectedPointUuids.clear();
    pointModel->resetSelectedPoints();
    selectedPointsName = pointModel->getPointHeaderName();
    // The comparison is switched off here only if the period filter had been off. With the filter
    // on, it outlives this method, and resetAccountScope() clears it separately.
    if (!isUsePeriodFilter) {
        isUsePeriodFilter = true;
        showPreviousPeriodAmounts = false;
    }
    selectedShiftUuids.clear();
    selectedShiftName.clear();
    shiftModel->clearSelectedShifts();
    for (QList<QString>* keys :
         {&selectedPaymentStatusKeys, &selectedPaymentMethodKeys, &selectedSourceTypeKeys})
        keys->clear();
    for (FixedFilterListModel* fixed : std::initializer_list<FixedFilterListModel*>{
                 paymentStatusFilterModel, paymentMethodFilterModel, sourceTypeFilterModel})
        fixed->resetSelectedFilters();
    for (QString* caption :
         {&selectedOrderStatusName, &selectedPaymentMethodName, &selectedSourceTypeName})
        caption->clear();
    selectedUserIds.clear();
    userModel->resetSelectedUsers();
    selectedClientUuids.clear();
    clientModel->resetSelectedClients();
    orderAmountFilterEnabled = false;
    orderAmountFilterMin = 0;
    orderAmountFilterMax = 0;
    // The criteria of the view are held apart from the selection members above, so both have to be
    // cleared or the list would go on filtering by the old choice. The single invalidate() after
    // the last criterion filters the rows again, so a new criterion belongs above it.
    // serviceOrderModel is a separate view and is not touched here.
    FilteredOrdersModel* view = filteredOrdersModel;
    view->filterByAllBusiness(false);
    view->filterByShiftUuids({}, false);
    view->filterByPaymentStatuses({}, false);
    view->filterByPaymentMethods({}, false);
    view->filterBySourceTypes({}, false);
    view->filterByUserIds({}, false);
    view->filterByClientUuids({}, false);
    view->resetOrderAmountFilter(false);
    view->invalidate();
    filterShiftModel->filterByAllBusiness();
}

// The views a screen narrows: the next account's screens start from everything.
void AppEnv::clearViewFilters()
{
    for (FilteredOrdersModel* view : {filteredOrdersModel, serviceOrderModel})
        view->filterBySearch({});
    // The proxies come from two base classes, hence two loops. The list type is spelt out because
    // pointers to different classes in plain braces give the compiler no common type to deduce.
    for (SearchFilterProxyModel* search : std::initializer_list<SearchFilterProxyModel*>{
                 filteredPointsModel, filterShiftModel, filterClientModel, filterUserModel})
        search->setSearchText({});
    for (SourceFilterProxyModel* search : std::initializer_list<SourceFilterProxyModel*>{
                 filteredCategoryModel, filterRemainsModel, filterWriteOffModel,
                 filterWarehouseModel, filterTransactionModel})
        search->setSearchText({});
    // An id of 0 here stands for no chosen point, warehouse or category, which lets all rows
    // through.
    filterWarehouseModel->filterByPointId(0);
    filterTransactionModel->filterByPointId(0);
    filterWriteOffModel->filterByWarehouseId(0);
    filterRemainsModel->filterByWarehouseId(0);
    filterRemainsModel->filterByCategoryId(0);
    filterRemainsModel->filterByCriticalQuantity(false);
}

void AppEnv::clearAccountRows()
{
    for (OrderModel* orders : {orderModel, clientOrderModel})
        orders->clearModel();
    pointModel->clearModel();
    warehouseModel->clearModel();
    categoryModel->clearModel();
    goodsCategoriesModel->clearModel();
    remainsModel->clearModel();
    writeOffModel->clearModel();
    transactionModel->clearModel();
    shiftModel->update({});
    clientModel->update({});
    userModel->update({});
    orderStatusesModel->clearModel();
    // `business`, `point` and the models are emptied rather than replaced, so pointers already
    // handed to bindings and proxies stay valid through a reset.
    business->resetWithComparison();
    // Not read from an answer: a fresh point's.
    point->currentShiftId = 0;
    point->currentShiftNumber = 0;
    point->resetWithComparison();
    point->fromJson({});
    for (QJsonArray* figures :
         {&selectedSells, &revenueByWaiters, &revenueByClients, &revenueByHours, &topDishes,
          &previousPaymentTypes, &previousRevenueByWaiters, &previousRevenueByClients,
          &previousRevenueByHours})
        *figures = QJsonArray();
    totalSelectedSells = 0;
    previousPeriodStart = QDateTime();
    previousPeriodEnd = QDateTime();
    allOrdersCount = 0;
    ordersCountKnown = false;
    ordersAmountMin = 0;
    ordersAmountMax = 0;
    ordersAmountRangeInitialized = false;
    // As at start: nothing has been read for the next account yet.
    isLoadingSummary = isLoadingRevenueByStaff = isLoadingTopDishes = isLoadingFigures = true;
    isLoadingComparison = false;
    summaryOrdersFailed = summaryPointsFailed = summaryTopDishesFailed = false;
    comparisonFailed = false;
    // Comes after the models have been emptied, so that a mark set meanwhile through the
    // connections of watchListEnds() is wiped as well.
    listFailures->clear();
}

// In the application nothing deletes this object; tests do, and the models go with it, views
// before the lists they sit on.
AppEnv::~AppEnv()
{
    while (!m_models.isEmpty())
        delete m_models.takeLast();
    delete point;
    delete business;
}

void AppEnv::createModels()
{
    // Each list model issue adds its instance here, in the order of the property block.
    pointModel = own(new PointModel);
    // A proxy takes its source in the constructor, so the source has to be created above it. The
    // destructor deletes from the end of m_models, which is why this order also decides that a
    // view goes before its list.
    filteredPointsModel = own(new FilteredPointsModel(pointModel));
    transactionModel = own(new TransactionModel);
    filterTransactionModel = own(new FilterTransactionsModel(transactionModel));
    warehouseModel = own(new WarehouseModel);
    filterWarehouseModel = own(new FilterWarehouseModel(warehouseModel));

    orderModel = own(new OrderModel);
    orderModel->setEnv(this);
    clientOrderModel = own(new OrderModel);
    clientOrderModel->setEnv(this);
    orderStatusesModel = own(new OrderStatusesModel);

    paymentStatusFilterModel = own(new PaymentStatusFilterModel);
    paymentMethodFilterModel = own(new PaymentMethodFilterModel);
    sourceTypeFilterModel = own(new SourceTypeFilterModel);

    filteredOrdersModel = own(new FilteredOrdersModel(orderModel));
    // A second view over the same orders, with criteria of its own: filtering one does not change
    // the rows of the other.
    serviceOrderModel = own(new FilteredOrdersModel(orderModel));

    categoryModel = own(new CategoryModel);
    filteredCategoryModel = own(new FilteredCategoryModel(categoryModel));
    goodsCategoriesModel = own(new GoodsCategoriesModel);
    goodsModel = own(new GoodsModel);
    remainsModel = own(new RemainsModel);
    filterRemainsModel = own(new FilterRemainsModel(remainsModel));
    writeOffModel = own(new WriteOffModel);
    filterWriteOffModel = own(new FilterWriteOffModel(writeOffModel));

    shiftModel = own(new ShiftModel);
    // This view takes the points as well as the shifts, so both lists have to exist by now.
    filterShiftModel = own(new FilterShiftModel(shiftModel, pointModel));

    clientModel = own(new ClientModel);
    filterClientModel = own(new FilterClientsModel(clientModel));
    userModel = own(new UserModel);
    filterUserModel = own(new FilterUserModel(userModel));
    // Has to follow the creation of the order, client, staff and remains models, whose list ends
    // it connects to.
    watchListEnds();
}

// A later page that failed marks its list as a first page that failed does, until the page is
// read or a new listing starts; "Всего заказов" never counts fewer orders than are listed.
void AppEnv::watchListEnds()
{
    // The handler passes on the current failed() whichever way it changed, so the same connection
    // both sets the mark and takes it away.
    const auto watch = [this](const ListEnd* end, ListFailures::List list) {
        connect(end, &ListEnd::failedChanged, this,
                [this, end, list] { listFailures->setLaterPage(list, end->failed()); });
    };
    watch(orderModel->listEnd(), ListFailures::List::Orders);
    watch(clientModel->listEnd(), ListFailures::List::Clients);
    watch(userModel->listEnd(), ListFailures::List::Staff);
    watch(remainsModel->listEnd(), ListFailures::List::Remains);
    connect(orderModel, &OrderModel::pageAppended, this, [this] {
        // With a total of 40, a page that brings the list to 50 rows raises the total to 50; with
        // a total of 120 the same page changes nothing and no signal goes out.
        if (orderModel->rowCount() <= allOrdersCount)
            return;
        allOrdersCount = orderModel->rowCount();
        notify(Figures);
    });
}

// Reads the values as they were saved, without normalising the domain: the constructor first needs
// the old spelling for the password keys.
void AppEnv::loadSettings()
{
    domain = settings.value(domainKey).toString();
    username = settings.value(usernameKey).toString();
    theme = settings.value(QStringLiteral("theme"), QStringLiteral("dark")).toString();
    currentNetworkId = settings.value(QStringLiteral("currentNetworkId"), 0).toInt();
    currentPointId = settings.value(QStringLiteral("currentPointId"), 0).toInt();
    likeForLike = settings.value(QStringLiteral("likeForLike"), false).toBool();
    showNotifications = settings.value(QStringLiteral("showNotifications"), false).toBool();
    showTransactions = settings.value(QStringLiteral("showTransactions"), false).toBool();
    showRefunds = settings.value(QStringLiteral("showRefunds"), false).toBool();
    showRemovedPositions = settings.value(QStringLiteral("showRemovedPositions"), false).toBool();
    showOpeningClosing = settings.value(QStringLiteral("showOpeningClosing"), false).toBool();
    const QJsonDocument accounts =
            QJsonDocument::fromJson(settings.value(accountsKey).toByteArray());
    // A missing or unreadable value does not parse as an array and gives an empty list of saved
    // accounts.
    accountsArray = accounts.isArray() ? accounts.array() : QJsonArray();
}

// Asks the credential store for the passwords of the account and of the saved accounts, under
// the keys they were stored with; they may come at once or later.
void AppEnv::loadPasswords()
{
    QList<CredentialStore::Account> accounts;
    const auto ask = [&accounts](const QString& accountDomain, const QString& accountUsername) {
        const CredentialStore::Account account{accountDomain, accountUsername};
        // An account that is both signed in and saved is asked for once. The comparison is exact,
        // so two spellings of a domain are asked for separately, each under its own key. Accounts
        // without a domain or a user name have no key and are left out.
        if (!accountDomain.isEmpty() && !accountUsername.isEmpty() && !accounts.contains(account))
            accounts.append(account);
    };
    ask(m_loadedAccount.first, m_loadedAccount.second);
    for (const QJsonValue& entry : std::as_const(m_loadedAccounts)) {
        const QJsonObject account = entry.toObject();
        ask(accountText(account, domainKey), accountText(account, usernameKey));
    }
    m_credentials->readPasswords(accounts, this, [this](const CredentialStore::Passwords& stored) {
        takeStoredPasswords(stored);
    });
}

// A password left in the settings store wins over the credential store's. What was written
// while the store was asked is newer than either and stays: a sign-in meanwhile keeps its
// typed password, a sign-out its empty account.
void AppEnv::takeStoredPasswords(const CredentialStore::Passwords& stored)
{
    // m_storedPasswords mirrors what the credential store holds. writeCredential() uses it to skip
    // writes that change nothing, and syncCredentials() to find passwords that no account needs
    // any longer.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        m_storedPasswords.insert(it.key(), it.value());
    // The loaded domain is normalised for the comparison because `domain` already is, while the
    // lookup below needs the key as it was loaded.
    const bool accountAsLoaded =
            domain == normalizedDomain(m_loadedAccount.first) && username == m_loadedAccount.second;
    if (accountAsLoaded && password.isEmpty()) {
        const QString leftInSettings = settings.value(passwordKey).toString();
        password = leftInSettings.isEmpty() ? stored.value(m_loadedAccount) : leftInSettings;
    }
    fillSavedAccountPasswords(stored);
    // Both steps read m_loadedAccounts, so it is emptied only after them; that also drops the
    // passwords the copy may hold.
    movePasswordsLeftInSettings();
    m_loadedAccounts = QJsonArray();
    // Has to be set before the postponed save, or save() would put itself off again and nothing
    // would be left to run it.
    m_passwordsLoaded = true;
    if (std::exchange(m_saveAwaitingPasswords, false))
        save();
    notify(Account);
    emit passwordsLoadedChanged();
}

// A saved account without a password (one left in the settings is kept) gets the one stored
// under the key its entry had at start; of entries that differed only in the domain's case,
// the first one's, as the normalisation kept it.
void AppEnv::fillSavedAccountPasswords(const CredentialStore::Passwords& stored)
{
    CredentialStore::Passwords byAccount;
    QSet<QString> seen;
    for (const QJsonValue& entry : std::as_const(m_loadedAccounts)) {
        const QJsonObject account = entry.toObject();
        const QString loadedDomain = accountText(account, domainKey);
        const QString accountDomain = normalizedDomain(loadedDomain);
        if (seen.contains(accountDomain))
            continue;
        seen.insert(accountDomain);
        const QString accountUsername = accountText(account, usernameKey);
        // Translates keys: a password stored under "Kafe" is filed here under "kafe", the spelling
        // accountsArray uses since the normalisation. If the store had none, the value is empty.
        byAccount.insert({accountDomain, accountUsername},
                         stored.value({loadedDomain, accountUsername}));
    }
    for (auto entry : accountsArray) {
        if (!entry.isObject())
            continue;
        QJsonObject account = entry.toObject();
        // A password already in the entry, whether from the settings or written while the store
        // was being asked, is not replaced.
        if (!accountText(account, passwordKey).isEmpty())
            continue;
        account.insert(passwordKey, byAccount.value({accountText(account, domainKey),
                                                     accountText(account, usernameKey)}));
        entry = account;
    }
}

// Moves any password that an older version left in the settings store into the credential
// store and out of the settings file.
void AppEnv::movePasswordsLeftInSettings()
{
    bool accountsHeldPasswords = false;
    for (const QJsonValue& entry : std::as_const(m_loadedAccounts)) {
        const QJsonObject account = entry.toObject();
        // Tests for the key and not for a password, so that an entry with an empty password field
        // also causes the array to be rewritten without it.
        accountsHeldPasswords |= account.contains(passwordKey);
        const QString leftInSettings = accountText(account, passwordKey);
        if (!leftInSettings.isEmpty())
            writeCredential(accountText(account, domainKey), accountText(account, usernameKey),
                            leftInSettings);
    }
    if (settings.contains(passwordKey)) {
        const QString leftInSettings = settings.value(passwordKey).toString();
        // The password is handed to the credential store before it is removed from the settings,
        // and under the key as loaded; the next save() files it under the normalised domain.
        if (!leftInSettings.isEmpty())
            writeCredential(m_loadedAccount.first, m_loadedAccount.second, leftInSettings);
        settings.remove(passwordKey);
        qCInfo(lcCore) << "Moved the stored password into the credential store";
    }
    if (accountsHeldPasswords) {
        writeAccountsArray();
        qCInfo(lcCore) << "Moved the saved accounts' passwords into the credential store";
    }
}

// Saves the account, the saved accounts and the current network and point. The display switches go
// through saveSettings().
void AppEnv::save()
{
    // Until the stored passwords are in, the credentials would be written over with empty
    // ones.
    if (!m_passwordsLoaded) {
        // Several saves requested while waiting become one: takeStoredPasswords() runs it with the
        // values that hold by then, not those of the moment of the request.
        m_saveAwaitingPasswords = true;
        qCInfo(lcCore) << "The save waits for the stored passwords";
        return;
    }
    settings.setValue(domainKey, domain);
    settings.setValue(usernameKey, username);
    settings.setValue(QStringLiteral("currentNetworkId"), currentNetworkId);
    settings.setValue(QStringLiteral("currentPointId"), currentPointId);
    syncCredentials();
    writeAccountsArray();
    // Never leave a plain-text password behind, whoever wrote it.
    settings.remove(passwordKey);
}

// Involves no credentials, so unlike save() it need not wait for the stored passwords.
void AppEnv::saveSettings()
{
    settings.setValue(QStringLiteral("theme"), theme);
    settings.setValue(QStringLiteral("likeForLike"), likeForLike);
    settings.setValue(QStringLiteral("showNotifications"), showNotifications);
    settings.setValue(QStringLiteral("showTransactions"), showTransactions);
    settings.setValue(QStringLiteral("showRefunds"), showRefunds);
    settings.setValue(QStringLiteral("showRemovedPositions"), showRemovedPositions);
    settings.setValue(QStringLiteral("showOpeningClosing"), showOpeningClosing);
}

void AppEnv::writeAccountsArray()
{
    // Only the written copy loses the passwords; accountsArray keeps them, because
    // syncCredentials() takes them from there.
    const QByteArray compact =
            QJsonDocument(withoutPasswords(accountsArray)).toJson(QJsonDocument::Compact);
    settings.setValue(accountsKey, QString::fromUtf8(compact));
}

// The credential store ends up with exactly one password per account that is signed in or
// saved; the signed-in account's password wins over a stale copy in its saved entry.
void AppEnv::syncCredentials()
{
    QHash<QPair<QString, QString>, QString> wanted;
    for (const QJsonValue& entry : std::as_const(accountsArray)) {
        const QJsonObject account = entry.toObject();
        const QString accountDomain = accountText(account, domainKey);
        const QString accountUsername = accountText(account, usernameKey);
        if (!accountDomain.isEmpty() && !accountUsername.isEmpty())
            wanted.insert({accountDomain, accountUsername}, accountText(account, passwordKey));
    }
    // Inserted after the saved entries on purpose: a later insert under the same key replaces the
    // earlier one, which is how the signed-in account's password wins.
    if (!domain.isEmpty() && !username.isEmpty())
        wanted.insert({domain, username}, password);

    // keys() returns a list of its own, so entries can be removed from m_storedPasswords inside
    // the loop. After a domain was normalised, the old key "Kafe" is not wanted and is removed
    // here, and the loop below writes the password under "kafe".
    const auto stored = m_storedPasswords.keys();
    for (const auto& account : stored) {
        if (!wanted.contains(account)) {
            m_credentials->removePassword(account.first, account.second);
            m_storedPasswords.remove(account);
        }
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        writeCredential(it.key().first, it.key().second, it.value());
}

// Brings one password in the store to the given value, where an empty one means that none is to be
// kept. An account without a domain or a user name is ignored.
void AppEnv::writeCredential(const QString& accountDomain, const QString& accountUsername,
                             const QString& accountPassword)
{
    if (accountDomain.isEmpty() || accountUsername.isEmpty())
        return;
    const QPair<QString, QString> account{accountDomain, accountUsername};
    const auto stored = m_storedPasswords.constFind(account);
    // An unchanged password costs no call to the store, so repeated saves write only what differs.
    if (stored != m_storedPasswords.constEnd() && *stored == accountPassword)
        return;
    if (accountPassword.isEmpty()) {
        m_credentials->removePassword(accountDomain, accountUsername);
        m_storedPasswords.remove(account);
        return;
    }
    m_credentials->writePassword(accountDomain, accountUsername, accountPassword);
    m_storedPasswords.insert(account, accountPassword);
}
