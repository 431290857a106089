#pragma once

#include "api/newestrequest.h"

#include <QFuture>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class AppEnv;
class Client;
class KPNolvApiHandler;
class KPNolvaApi;
class KPSpaApi;
class ScriptCallback;
class UpdatePageService;

// The on-demand queries of single screens: the client card, the warehouse screens, the
// write-offs, the first orders page, the cash journal and the sales. Each starts its requests
// and returns at once; the answer is applied on the GUI thread and then the script callback is
// called at most once. An answer that a newer query of the same kind has overtaken applies
// nothing, so a slow answer never fills a screen that asked again, and its callback still comes
// with no failure and no figures (`NewestRequest`); an answer asked for under an account that
// has signed out or been replaced since is dropped with its callback.
class DataQueryService : public QObject
{
    Q_OBJECT

public:
    // Nothing is owned; everything must outlive the service.
    DataQueryService(AppEnv* env, Client* client, KPNolvaApi* nolvaApi, KPSpaApi* spaApi,
                     KPNolvApiHandler* handler, UpdatePageService* refreshes,
                     QObject* parent = nullptr);

    void getClientInformation(const QString& clientUuid, int clientId, const QJSValue& callback);
    void getSubCategories(int categoryId, const QJSValue& callback);
    void getRemainings(bool withTransactions, int categoryId, int wareHouseId,
                       const QJSValue& callback);
    // The stock totals call back with the amounts, then the failure's text: (total, error)
    // and (total, critical, error). A failed read gives undefined amounts and the text, never
    // zeros that would pass for an empty stock.
    void getWarehouseTotal(int wareHouseId, const QJSValue& callback);
    void getCategoryTotal(int categoryId, int wareHouseId, bool withTransactions,
                          const QJSValue& callback);
    void getWriteOffs(const QJSValue& callback);
    void refreshOrdersInfo(const QJSValue& callback);
    void getTransactionsInfo(const QJSValue& callback);
    void getSellsInfo(const QJSValue& callback);

    // The stock value of a remains list and the part of it in rows low in quantity, each
    // summed over price × quantity and rounded once at the end, halves away from zero.
    struct StockValue
    {
        double total = 0;
        double lowQuantity = 0;
    };
    static StockValue stockValueOf(const QJsonArray& remainings);

signals:
    void clientRefilled();

private:
    using FailureHandler = std::function<void(const std::exception&)>;

    quint64 account() const;
    bool isCurrent(quint64 asked) const;
    // Failures of a query asked under an account that has gone since are dropped unseen.
    FailureHandler unlessStale(quint64 asked, FailureHandler handle) const;
    QFuture<QJsonObject> requestClient(const QString& clientUuid, int clientId);
    QFuture<QJsonObject> requestClientOrders(int page, const QString& clientUuid);
    QFuture<QJsonObject> requestClientCard(int clientId);
    void applyClientInformation(const QJsonObject& result);
    void requestStockValue(NewestRequest& kind, int categoryId, int wareHouseId,
                           bool withTransactions, bool withLowQuantity, const ScriptCallback& done);
    // What a first page refused for its token leads to: a session found valid and then
    // refused was revoked by the server, and is signed in again once.
    enum class WhenRefused { SignInAgain, Fail };
    void signInForWriteOffs(const ScriptCallback& done);
    void loadWriteOffs(const ScriptCallback& done, WhenRefused refused);
    void applyFirstWriteOffPage(int session, const QJsonObject& page, const ScriptCallback& done);
    void failFirstWriteOffPage(int session, const QString& message, const ScriptCallback& done);

    AppEnv* env;
    Client* client;
    KPNolvaApi* nolvaApi;
    KPSpaApi* spaApi;
    KPNolvApiHandler* handler;
    UpdatePageService* refreshes;
    NewestRequest clientQuery;
    NewestRequest warehouseTotalQuery;
    NewestRequest categoryTotalQuery;
};
