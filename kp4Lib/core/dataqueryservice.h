#pragma once

#include "api/answergate.h"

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
// and returns at once; the answer passes the AnswerGate on the GUI thread and then the script
// callback is called at most once: with false or the results when the answer applied, the
// failure's text when it failed, no arguments when a newer query of its kind overtook it (it
// applies nothing), and not at all when its account signed out or was replaced meanwhile.
class DataQueryService : public QObject
{
    Q_OBJECT

public:
    // Nothing is owned; everything must outlive the service.
    DataQueryService(AppEnv* env, Client* client, KPNolvaApi* nolvaApi, KPSpaApi* spaApi,
                     KPNolvApiHandler* handler, UpdatePageService* refreshes, AnswerGate* gate,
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

    // A failure through the gate: `handle` while the ticket holds, the callback without data
    // when it was overtaken, nothing when its account has gone.
    FailureHandler failed(const char* where, const AnswerGate::Ticket& ticket,
                          const ScriptCallback& done, FailureHandler handle) const;
    FailureHandler failed(const AnswerGate::Ticket& ticket, const ScriptCallback& done,
                          const char* where) const;
    // Once `stop` is set (a newer card asked for) their failures are overtaken, not logged.
    QFuture<QJsonObject> requestClient(const QString& clientUuid, int clientId,
                                       const RequestStop& stop);
    QFuture<QJsonObject> requestClientOrders(int page, const QString& clientUuid,
                                             const RequestStop& stop);
    QFuture<QJsonObject> requestClientCard(int clientId, const RequestStop& stop);
    void applyClientInformation(const QJsonObject& result);
    void requestStockValue(AnswerGate::Kind kind, int categoryId, int wareHouseId,
                           bool withTransactions, bool withLowQuantity, const ScriptCallback& done);
    // What a first page refused for its token leads to: a session found valid and then
    // refused was revoked by the server, and is signed in again once.
    enum class WhenRefused { SignInAgain, Fail };
    void signInForWriteOffs(const AnswerGate::Ticket& ticket, const ScriptCallback& done);
    void loadWriteOffs(const AnswerGate::Ticket& ticket, const ScriptCallback& done,
                       WhenRefused refused);
    void applyFirstWriteOffPage(const QJsonObject& page, const ScriptCallback& done);
    void failFirstWriteOffPage(const QString& message, const ScriptCallback& done);

    AppEnv* env;
    Client* client;
    KPNolvaApi* nolvaApi;
    KPSpaApi* spaApi;
    KPNolvApiHandler* handler;
    UpdatePageService* refreshes;
    AnswerGate* gate;
};
