#pragma once

#include "api/iownerselection.h"
#include "entities/business.h"
#include "entities/point.h"
#include "models/base/idisplaysettings.h"
#include "models/filters/paymentmethodfiltermodel.h"
#include "models/filters/paymentstatusfiltermodel.h"
#include "models/filters/sourcetypefiltermodel.h"
#include "models/picklists/filteredpointsmodel.h"
#include "models/picklists/filtershiftmodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class CategoryModel;
class ClientModel;
class CredentialStore;
class FilterClientsModel;
class FilterRemainsModel;
class FilterTransactionsModel;
class FilterUserModel;
class FilterWarehouseModel;
class FilterWriteOffModel;
class FilteredCategoryModel;
class FilteredOrdersModel;
class GoodsCategoriesModel;
class GoodsModel;
class OrderModel;
class OrderStatusesModel;
class RemainsModel;
class TransactionModel;
class UserModel;
class WarehouseModel;
class WriteOffModel;
class ListFailures;
// Headers kept out of this one (the staff and clients entities have common names).
Q_MOC_INCLUDE("core/listfailures.h")
Q_MOC_INCLUDE("models/stock/categorymodel.h")
Q_MOC_INCLUDE("models/picklists/clientmodel.h")
Q_MOC_INCLUDE("models/picklists/filterclientsmodel.h")
Q_MOC_INCLUDE("models/stock/filteredcategorymodel.h")
Q_MOC_INCLUDE("models/orders/filteredordersmodel.h")
Q_MOC_INCLUDE("models/stock/filterremainsmodel.h")
Q_MOC_INCLUDE("models/journal/filtertransactionsmodel.h")
Q_MOC_INCLUDE("models/picklists/filterusermodel.h")
Q_MOC_INCLUDE("models/stock/filterwarehousemodel.h")
Q_MOC_INCLUDE("models/stock/filterwriteoffmodel.h")
Q_MOC_INCLUDE("models/stock/goodscategoriesmodel.h")
Q_MOC_INCLUDE("models/stock/goodsmodel.h")
Q_MOC_INCLUDE("models/orders/ordermodel.h")
Q_MOC_INCLUDE("models/orders/orderstatusesmodel.h")
Q_MOC_INCLUDE("models/stock/remainsmodel.h")
Q_MOC_INCLUDE("models/journal/transactionmodel.h")
Q_MOC_INCLUDE("models/picklists/usermodel.h")
Q_MOC_INCLUDE("models/stock/warehousemodel.h")
Q_MOC_INCLUDE("models/stock/writeoffmodel.h")

// The state of the signed-in account: credentials, display settings, saved accounts, the
// current selection with its captions, the figures the analytics fill, the loading flags and the
// list models the screens show. Lives on the GUI thread for the whole run.
//
// The properties fall into groups, each with its notify signal, so that a write re-evaluates
// only the bindings of its group: the account (accountChanged), the display switches
// (displayChanged), the selection with its captions (selectionChanged), the figures
// (figuresChanged) and the loading and failure flags of the summary (loadingChanged). A QML
// write of a different value emits its group's signal (an equal value emits nothing); native
// code that writes the members calls `notify` once after its writes with the groups it wrote.
// `changed` follows every group signal, once per write or per `notify`, for the callers that
// want to hear of any change. Emitted on its own, `changed` stands for a change of every group.
// The members without a property are read and written directly by the native code.
class AppEnv : public QObject, public IOwnerSelection, public IDisplaySettings
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(Business* business READ getbusiness NOTIFY businessChanged)
    Q_PROPERTY(Point* point READ getpoint NOTIFY pointChanged)
    Q_PROPERTY(QString currency READ getcurrency NOTIFY currencyChanged)
    Q_PROPERTY(QString versionName READ getversionName NOTIFY versionNameChanged)
    Q_PROPERTY(QString versionCode READ getversionCode NOTIFY versionCodeChanged)
    Q_PROPERTY(QString domain MEMBER domain NOTIFY accountChanged)
    Q_PROPERTY(QString username MEMBER username NOTIFY accountChanged)
    Q_PROPERTY(QString password MEMBER password NOTIFY accountChanged)
    // The stored passwords have come from the credential store (`password` and the saved
    // accounts' "password" hold them); false while the store is still asked.
    Q_PROPERTY(bool passwordsLoaded READ passwordsLoaded NOTIFY passwordsLoadedChanged)
    Q_PROPERTY(QString theme MEMBER theme NOTIFY displayChanged)
    Q_PROPERTY(QString selectEntity MEMBER selectEntity NOTIFY selectionChanged)
    Q_PROPERTY(QJsonArray accountsArray MEMBER accountsArray NOTIFY accountChanged)
    Q_PROPERTY(QJsonObject domenConfig MEMBER domenConfig NOTIFY accountChanged)
    // The sign-in could not read `domenConfig`: the account page says so instead of showing an
    // unknown subscription as if the server had none.
    Q_PROPERTY(bool domenConfigFailed MEMBER domenConfigFailed NOTIFY accountChanged)
    Q_PROPERTY(QJsonObject pushConfig MEMBER pushConfig NOTIFY accountChanged)
    // The current account's server has answered for `pushConfig`: until then nobody knows what
    // its switches are.
    Q_PROPERTY(bool pushConfigLoaded MEMBER pushConfigLoaded NOTIFY accountChanged)
    Q_PROPERTY(bool isUsePeriodFilter MEMBER isUsePeriodFilter NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedPointsName MEMBER selectedPointsName NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedShiftName MEMBER selectedShiftName NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedPeriodName MEMBER selectedPeriodName NOTIFY selectionChanged)
    Q_PROPERTY(
            QString selectedOrderStatusName MEMBER selectedOrderStatusName NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedPaymentMethodName MEMBER selectedPaymentMethodName NOTIFY
                       selectionChanged)
    Q_PROPERTY(QString selectedSourceTypeName MEMBER selectedSourceTypeName NOTIFY selectionChanged)
    Q_PROPERTY(int allOrdersCount MEMBER allOrdersCount NOTIFY figuresChanged)
    // "Всего заказов" stands for the listing on screen: false from the moment a new listing is
    // asked for until its page 1 is applied, so no earlier choice's count shows meanwhile.
    Q_PROPERTY(bool ordersCountKnown MEMBER ordersCountKnown NOTIFY figuresChanged)
    Q_PROPERTY(int ordersAmountMin MEMBER ordersAmountMin NOTIFY figuresChanged)
    Q_PROPERTY(int ordersAmountMax MEMBER ordersAmountMax NOTIFY figuresChanged)
    Q_PROPERTY(bool ordersAmountRangeInitialized MEMBER ordersAmountRangeInitialized NOTIFY
                       figuresChanged)
    Q_PROPERTY(
            bool orderAmountFilterEnabled MEMBER orderAmountFilterEnabled NOTIFY selectionChanged)
    Q_PROPERTY(int orderAmountFilterMin MEMBER orderAmountFilterMin NOTIFY selectionChanged)
    Q_PROPERTY(int orderAmountFilterMax MEMBER orderAmountFilterMax NOTIFY selectionChanged)
    Q_PROPERTY(int currentNetworkId MEMBER currentNetworkId NOTIFY accountChanged)
    Q_PROPERTY(int currentPointId MEMBER currentPointId NOTIFY accountChanged)
    Q_PROPERTY(bool likeForLike MEMBER likeForLike NOTIFY displayChanged)
    Q_PROPERTY(
            bool showPreviousPeriodAmounts MEMBER showPreviousPeriodAmounts NOTIFY selectionChanged)
    Q_PROPERTY(bool showNotifications MEMBER showNotifications NOTIFY displayChanged)
    Q_PROPERTY(bool showTransactions MEMBER showTransactions NOTIFY displayChanged)
    Q_PROPERTY(bool showRefunds MEMBER showRefunds NOTIFY displayChanged)
    Q_PROPERTY(bool showRemovedPositions MEMBER showRemovedPositions NOTIFY displayChanged)
    Q_PROPERTY(bool showOpeningClosing MEMBER showOpeningClosing NOTIFY displayChanged)
    Q_PROPERTY(QJsonArray selectedSells MEMBER selectedSells NOTIFY figuresChanged)
    // As a script number, exact far beyond the int range (to 2^53).
    Q_PROPERTY(double totalSelectedSells READ totalSelectedSellsAmount NOTIFY figuresChanged)
    Q_PROPERTY(QJsonArray revenueByWaiters MEMBER revenueByWaiters NOTIFY figuresChanged)
    Q_PROPERTY(QJsonArray revenueByClients MEMBER revenueByClients NOTIFY figuresChanged)
    Q_PROPERTY(QJsonArray revenueByHours MEMBER revenueByHours NOTIFY figuresChanged)
    Q_PROPERTY(QJsonArray topDishes MEMBER topDishes NOTIFY figuresChanged)
    Q_PROPERTY(QJsonArray previousPaymentTypes MEMBER previousPaymentTypes NOTIFY figuresChanged)
    Q_PROPERTY(QDateTime previousPeriodStart MEMBER previousPeriodStart NOTIFY figuresChanged)
    Q_PROPERTY(QDateTime previousPeriodEnd MEMBER previousPeriodEnd NOTIFY figuresChanged)
    Q_PROPERTY(QString comparisonPeriodName MEMBER comparisonPeriodName NOTIFY selectionChanged)
    Q_PROPERTY(QJsonArray previousRevenueByWaiters MEMBER previousRevenueByWaiters NOTIFY
                       figuresChanged)
    Q_PROPERTY(QJsonArray previousRevenueByClients MEMBER previousRevenueByClients NOTIFY
                       figuresChanged)
    Q_PROPERTY(
            QJsonArray previousRevenueByHours MEMBER previousRevenueByHours NOTIFY figuresChanged)
    Q_PROPERTY(bool isLoadingSummary MEMBER isLoadingSummary NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingRevenueByStaff MEMBER isLoadingRevenueByStaff NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingTopDishes MEMBER isLoadingTopDishes NOTIFY loadingChanged)
    // The tiles and the figure rows (the points and their period's shifts) are on their way
    // for the choice on screen: from the choice, the pull or the sign-in until that read ends.
    Q_PROPERTY(bool isLoadingFigures MEMBER isLoadingFigures NOTIFY loadingChanged)
    // The comparison of the choice on screen is on its way: its badges and previous figures
    // are not this choice's until both of its reads have ended.
    Q_PROPERTY(bool isLoadingComparison MEMBER isLoadingComparison NOTIFY loadingChanged)
    // The latest summary refresh could not read its orders (revenue over time, by staff and by
    // client), its points (figures, payment types) or its top dishes: the cards say so
    // instead of "no data".
    Q_PROPERTY(bool summaryOrdersFailed MEMBER summaryOrdersFailed NOTIFY loadingChanged)
    Q_PROPERTY(bool summaryPointsFailed MEMBER summaryPointsFailed NOTIFY loadingChanged)
    Q_PROPERTY(bool summaryTopDishesFailed MEMBER summaryTopDishesFailed NOTIFY loadingChanged)
    // The latest comparison could not read the previous period's shifts or orders: its figures
    // are not the period's, and the home tab says so instead of comparing with an empty period.
    Q_PROPERTY(bool comparisonFailed MEMBER comparisonFailed NOTIFY loadingChanged)
    // The lists the refresh could not read, each a flag of its own (ListFailures).
    Q_PROPERTY(ListFailures* listFailures MEMBER listFailures CONSTANT)
    // List models, constant, in the order they are created. Each model adds its line in its
    // own paragraph so that parallel additions merge cleanly.
    // pointModel (PointModel)
    Q_PROPERTY(PointModel* pointModel MEMBER pointModel CONSTANT)

    // filteredPointsModel (FilteredPointsModel over pointModel)
    Q_PROPERTY(FilteredPointsModel* filteredPointsModel MEMBER filteredPointsModel CONSTANT)

    // transactionModel (TransactionModel)
    Q_PROPERTY(TransactionModel* transactionModel MEMBER transactionModel CONSTANT)

    // filterTransactionModel (over transactionModel)
    Q_PROPERTY(
            FilterTransactionsModel* filterTransactionModel MEMBER filterTransactionModel CONSTANT)

    // warehouseModel (WarehouseModel)
    Q_PROPERTY(WarehouseModel* warehouseModel MEMBER warehouseModel CONSTANT)

    // filterWarehouseModel (FilterWarehouseModel over warehouseModel)
    Q_PROPERTY(FilterWarehouseModel* filterWarehouseModel MEMBER filterWarehouseModel CONSTANT)

    // orderModel (OrderModel)
    Q_PROPERTY(OrderModel* orderModel MEMBER orderModel CONSTANT)

    // clientOrderModel (OrderModel: the orders of the client on the client page)
    Q_PROPERTY(OrderModel* clientOrderModel MEMBER clientOrderModel CONSTANT)

    // orderStatusesModel (OrderStatusesModel)
    Q_PROPERTY(OrderStatusesModel* orderStatusesModel MEMBER orderStatusesModel CONSTANT)

    // paymentStatusFilterModel (PaymentStatusFilterModel)
    Q_PROPERTY(PaymentStatusFilterModel* paymentStatusFilterModel MEMBER paymentStatusFilterModel
                       CONSTANT)

    // paymentMethodFilterModel (PaymentMethodFilterModel)
    Q_PROPERTY(PaymentMethodFilterModel* paymentMethodFilterModel MEMBER paymentMethodFilterModel
                       CONSTANT)

    // sourceTypeFilterModel (SourceTypeFilterModel)
    Q_PROPERTY(SourceTypeFilterModel* sourceTypeFilterModel MEMBER sourceTypeFilterModel CONSTANT)

    // filteredOrdersModel (FilteredOrdersModel over orderModel)
    Q_PROPERTY(FilteredOrdersModel* filteredOrdersModel MEMBER filteredOrdersModel CONSTANT)

    // serviceOrderModel (FilteredOrdersModel over orderModel)
    Q_PROPERTY(FilteredOrdersModel* serviceOrderModel MEMBER serviceOrderModel CONSTANT)

    // categoryModel (CategoryModel)
    Q_PROPERTY(CategoryModel* categoryModel MEMBER categoryModel CONSTANT)

    // filteredCategoryModel (FilteredCategoryModel over categoryModel)
    Q_PROPERTY(FilteredCategoryModel* filteredCategoryModel MEMBER filteredCategoryModel CONSTANT)

    // goodsCategoriesModel (GoodsCategoriesModel)
    Q_PROPERTY(GoodsCategoriesModel* goodsCategoriesModel MEMBER goodsCategoriesModel CONSTANT)

    // goodsModel (GoodsModel)
    Q_PROPERTY(GoodsModel* goodsModel MEMBER goodsModel CONSTANT)

    // remainsModel (RemainsModel)
    Q_PROPERTY(RemainsModel* remainsModel MEMBER remainsModel CONSTANT)

    // filterRemainsModel (FilterRemainsModel over remainsModel)
    Q_PROPERTY(FilterRemainsModel* filterRemainsModel MEMBER filterRemainsModel CONSTANT)

    // writeOffModel (WriteOffModel)
    Q_PROPERTY(WriteOffModel* writeOffModel MEMBER writeOffModel CONSTANT)

    // filterWriteOffModel (FilterWriteOffModel over writeOffModel)
    Q_PROPERTY(FilterWriteOffModel* filterWriteOffModel MEMBER filterWriteOffModel CONSTANT)

    // shiftModel (ShiftModel)
    Q_PROPERTY(ShiftModel* shiftModel MEMBER shiftModel CONSTANT)

    // filterShiftModel (FilterShiftModel over shiftModel, with pointModel)
    Q_PROPERTY(FilterShiftModel* filterShiftModel MEMBER filterShiftModel CONSTANT)

    // clientModel (ClientModel)
    Q_PROPERTY(ClientModel* clientModel MEMBER clientModel CONSTANT)

    // filterClientModel (FilterClientsModel over clientModel)
    Q_PROPERTY(FilterClientsModel* filterClientModel MEMBER filterClientModel CONSTANT)

    // userModel (UserModel)
    Q_PROPERTY(UserModel* userModel MEMBER userModel CONSTANT)

    // filterUserModel (FilterUserModel over userModel)
    Q_PROPERTY(FilterUserModel* filterUserModel MEMBER filterUserModel CONSTANT)

public:
    // Loads the settings and the saved accounts and asks the default credential store for
    // their passwords, which may come later (`passwordsLoaded`).
    explicit AppEnv(QObject* parent = nullptr);
    // The same with a given credential store, which must outlive this object.
    AppEnv(CredentialStore* credentials, QObject* parent);
    ~AppEnv() override;

    // The selection as the owner-API client reads it (appenvselection.cpp).
    Chosen chosenSelection() const override;
    QPair<QDateTime, QDateTime> shiftsBounds(const QList<QString>& shiftUuids,
                                             const QDateTime& now) const override;
    // The comparison period's bounds; notifies Figures when they change.
    void setPreviousPeriod(const QDateTime& start, const QDateTime& end);

    // Trimmed and in lower case: the one form of a domain in the store, the saved accounts, the
    // credential keys and the session.
    static QString normalizedDomain(const QString& typed);

    enum Group {
        Account = 0x1,
        Display = 0x2,
        Selection = 0x4,
        Figures = 0x8,
        Loading = 0x10,
        AllGroups = Account | Display | Selection | Figures | Loading,
    };
    Q_DECLARE_FLAGS(Groups, Group)
    // Emits the signals of the given groups, then `changed` once: what native code calls after
    // writing the members.
    void notify(AppEnv::Groups groups);

    // The account scope: everything bound to the signed-in account. `resetAccountScope` is the
    // one reset of it, run on sign-out, on removal and on every change of account: the
    // account's strings and server settings, every row, figure and loading flag, and every
    // view's filter (search texts included) go back to what a fresh start shows. The owner's
    // choice (`selectionProperties`) stays over a sign-out, for the same account signing in
    // again, and is reset too when the account changes. What belongs to the app and outlives
    // every account is named by `appScopedProperties`. Emits `accountScopeReset` alone, for the
    // long-lived fields of the interface that feed these views; the caller notifies the
    // groups.
    enum class AccountReset { SignOut, AccountChange };
    void resetAccountScope(AccountReset reset);
    // Every order filter off and nothing chosen, the period aside: the whole business, no
    // shift, status, payment method, order type, staff, client or amount filter.
    void resetOrderFilters();
    // The properties that belong to the app, never to an account.
    static const QStringList& appScopedProperties();
    // The properties of the owner's choice, kept over a sign-out and reset on a change of
    // account.
    static const QStringList& selectionProperties();
    // The chosen period (with `periodStart` and `periodEnd`): no id of an account, it is kept
    // over every reset.
    static const QStringList& periodProperties();

    // The chosen period is one of two kinds. A preset names days counted from today ("Сегодня"
    // 0 to 0, "Вчера" -1 to -1, "7 дней" -7 to 0): it is worked out again from the clock
    // (`WallClock::now`) at every refresh and when the local day changes. A period chosen in
    // the calendar keeps its days. Each reads the date once. Neither notifies.
    void setPresetPeriod(int firstDay, int lastDay, const QString& name);
    void setChosenPeriod(const QDateTime& start, const QDateTime& end, const QString& name);
    // A period handed over with its days and name: chosen in the calendar when the name is the
    // calendar's name of its days, a preset counted from today otherwise.
    void setPeriod(const QDateTime& start, const QDateTime& end, const QString& name);
    // A preset's days from the clock's day; true when they moved. Notifies nothing.
    // Bounds written to `periodStart` and `periodEnd` directly stay as written.
    bool followToday();

    Business* getbusiness() const { return business; }
    Point* getpoint() const { return point; }
    QString getcurrency() const override { return currency; }
    QString gettheme() const override { return theme; }
    double totalSelectedSellsAmount() const { return double(totalSelectedSells); }
    QString getversionName() const { return versionName; }
    QString getversionCode() const { return versionCode; }
    bool passwordsLoaded() const { return m_passwordsLoaded; }

    Business* business;
    Point* point;
    ListFailures* listFailures;
    QString currency;
    QString versionName;
    QString versionCode;
    QString domain;
    QString username;
    QString password;
    QString theme;
    QString selectEntity;
    // One object per account domain: "domain", "username", "password" (memory only, from the
    // credential store), "theme", "currentNetworkId", "currentPointId".
    QJsonArray accountsArray;
    QJsonObject domenConfig;
    bool domenConfigFailed = false;
    QJsonObject pushConfig;
    bool pushConfigLoaded = false;
    QList<QString> selectedPointUuids;
    bool isUsePeriodFilter = true;
    QDateTime periodStart;
    QDateTime periodEnd;
    QList<QString> selectedShiftUuids;
    QList<QString> selectedPaymentStatusKeys;
    QList<QString> selectedPaymentMethodKeys;
    bool orderAmountFilterEnabled = false;
    // Kopecks.
    int orderAmountFilterMin = 0;
    int orderAmountFilterMax = 0;
    QList<QString> selectedSourceTypeKeys;
    QList<int> selectedUserIds;
    QList<QString> selectedClientUuids;
    QString selectedPointsName;
    QString selectedShiftName;
    QString selectedPeriodName;
    QString selectedOrderStatusName;
    QString selectedPaymentMethodName;
    QString selectedSourceTypeName;
    int allOrdersCount = 0;
    bool ordersCountKnown = false;
    // Kopecks; set once per account.
    int ordersAmountMin = 0;
    int ordersAmountMax = 0;
    bool ordersAmountRangeInitialized = false;
    int currentNetworkId = 0;
    int currentPointId = 0;
    bool likeForLike = false;
    bool showPreviousPeriodAmounts = false;
    bool showNotifications = false;
    bool showTransactions = false;
    bool showRefunds = false;
    bool showRemovedPositions = false;
    bool showOpeningClosing = false;
    QJsonArray selectedSells;
    qint64 totalSelectedSells = 0;
    QJsonArray revenueByWaiters;
    QJsonArray revenueByClients;
    QJsonArray revenueByHours;
    QJsonArray topDishes;
    QJsonArray previousPaymentTypes;
    QDateTime previousPeriodStart;
    QDateTime previousPeriodEnd;
    QString comparisonPeriodName;
    QJsonArray previousRevenueByWaiters;
    QJsonArray previousRevenueByClients;
    QJsonArray previousRevenueByHours;
    bool isLoadingSummary = true;
    bool isLoadingRevenueByStaff = true;
    bool isLoadingTopDishes = true;
    bool isLoadingFigures = true;
    bool isLoadingComparison = false;
    bool summaryOrdersFailed = false;
    bool summaryPointsFailed = false;
    bool summaryTopDishesFailed = false;
    bool comparisonFailed = false;

    // List models (see the property block above for their order).
    // pointModel
    PointModel* pointModel = nullptr;

    // filteredPointsModel
    FilteredPointsModel* filteredPointsModel = nullptr;

    // transactionModel
    TransactionModel* transactionModel = nullptr;

    // filterTransactionModel
    FilterTransactionsModel* filterTransactionModel = nullptr;

    // warehouseModel
    WarehouseModel* warehouseModel = nullptr;

    // filterWarehouseModel
    FilterWarehouseModel* filterWarehouseModel = nullptr;

    // orderModel
    OrderModel* orderModel = nullptr;

    // clientOrderModel
    OrderModel* clientOrderModel = nullptr;

    // orderStatusesModel
    OrderStatusesModel* orderStatusesModel = nullptr;

    // paymentStatusFilterModel
    PaymentStatusFilterModel* paymentStatusFilterModel = nullptr;

    // paymentMethodFilterModel
    PaymentMethodFilterModel* paymentMethodFilterModel = nullptr;

    // sourceTypeFilterModel
    SourceTypeFilterModel* sourceTypeFilterModel = nullptr;

    // filteredOrdersModel
    FilteredOrdersModel* filteredOrdersModel = nullptr;

    // serviceOrderModel
    FilteredOrdersModel* serviceOrderModel = nullptr;

    // categoryModel
    CategoryModel* categoryModel = nullptr;

    // filteredCategoryModel
    FilteredCategoryModel* filteredCategoryModel = nullptr;

    // goodsCategoriesModel
    GoodsCategoriesModel* goodsCategoriesModel = nullptr;

    // goodsModel
    GoodsModel* goodsModel = nullptr;

    // remainsModel
    RemainsModel* remainsModel = nullptr;

    // filterRemainsModel
    FilterRemainsModel* filterRemainsModel = nullptr;

    // writeOffModel
    WriteOffModel* writeOffModel = nullptr;

    // filterWriteOffModel
    FilterWriteOffModel* filterWriteOffModel = nullptr;

    // shiftModel
    ShiftModel* shiftModel = nullptr;

    // filterShiftModel
    FilterShiftModel* filterShiftModel = nullptr;

    // clientModel
    ClientModel* clientModel = nullptr;

    // filterClientModel
    FilterClientsModel* filterClientModel = nullptr;

    // userModel
    UserModel* userModel = nullptr;

    // filterUserModel
    FilterUserModel* filterUserModel = nullptr;

    // The platform settings store, user scope.
    QSettings settings;

public slots:
    // Writes the account keys and the saved accounts, and leaves the credential store holding
    // exactly the current and the saved accounts' passwords. Emits nothing. Before the stored
    // passwords have come it writes nothing and is done once they are in.
    void save();
    // Writes the theme and the display switches. Emits nothing.
    void saveSettings();

signals:
    void changed();
    void accountChanged();
    void displayChanged();
    void selectionChanged();
    void figuresChanged();
    void loadingChanged();
    void businessChanged();
    void pointChanged();
    void currencyChanged();
    void versionNameChanged();
    void versionCodeChanged();
    void passwordsLoadedChanged();
    // The account scope has been reset (`resetAccountScope`).
    void accountScopeReset();
    // The local day has changed and moved the days of a preset period (already notified).
    void periodFollowedToday();

public slots:
    // Whether the local day has changed: what the day timer calls, at the next day's start
    // and at least once a minute (the clock may be set or the zone changed meanwhile).
    void checkToday();

private:
    void createModels();
    void watchListEnds();
    bool followDay(QDate today);
    void clearAccountRows();
    void clearViewFilters();
    void emitGroupSignals(AppEnv::Groups groups);
    void followGroupSignal();
    void spreadChanged();
    // Keeps a model this object created so the destructor can release it.
    template<typename Model>
    Model* own(Model* model)
    {
        m_models.append(model);
        return model;
    }
    void loadSettings();
    void loadPasswords();
    void takeStoredPasswords(const QHash<QPair<QString, QString>, QString>& stored);
    void fillSavedAccountPasswords(const QHash<QPair<QString, QString>, QString>& stored);
    void movePasswordsLeftInSettings();
    void normalizeDomains();
    void writeCredential(const QString& accountDomain, const QString& accountUsername,
                         const QString& accountPassword);
    void syncCredentials();
    void writeAccountsArray();

    CredentialStore* m_credentials;
    // Set while this object emits group signals itself, which then bring no `changed` of
    // their own.
    bool m_emittingGroups = false;
    // Set while this object emits `changed` after a group signal, which then is no change of
    // every group.
    bool m_followingGroup = false;
    QList<QObject*> m_models;
    // The passwords this object knows to be in the credential store, by domain and user name:
    // what it read at start and what it wrote since. A credential that no account claims any
    // more is removed by `save`.
    QHash<QPair<QString, QString>, QString> m_storedPasswords;
    // The account and the saved accounts as the settings held them at start, before their
    // domains were normalised: the keys their passwords are stored under.
    QPair<QString, QString> m_loadedAccount;
    QJsonArray m_loadedAccounts;
    bool m_passwordsLoaded = false;
    // The chosen period is a preset: its days counted from today.
    bool m_periodFollowsToday = true;
    int m_periodFirstDay = 0;
    int m_periodLastDay = 0;
    // The bounds the preset gave last.
    QDateTime m_presetStart;
    QDateTime m_presetEnd;
    QTimer m_dayTimer;
    // A save was asked for before the passwords came.
    bool m_saveAwaitingPasswords = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AppEnv::Groups)
