#pragma once

#include "api/ikpapi.h"
#include "api/iownerselection.h"
#include "api/kpexception.h"
#include "api/ownerquery.h"
#include "api/requeststop.h"
#include "entities/wallclock.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QPair>

#include <functional>
#include <memory>

class MemoryBudget;
struct OrdersRead;

// The owner-API client that signs in and does nearly all the work under "/nolva/v1". Requests
// are made on the GUI thread, where they copy what they need of the selection; the exchanges
// and the reading of answers run on the global thread pool.
class KPNolvaApi : public IKPApi
{
    Q_OBJECT

public:
    explicit KPNolvaApi(const IOwnerSelection* env, QObject* parent = nullptr);

    // "<domain>.<host>" of the signed-in tenant, for the assistant.
    QString tenantHost() const;
    // The access token, refreshed first when it has expired (the old one if that fails).
    QFuture<QString> freshAccessToken();

    // The local sign-out: the session ends and nothing more leaves with its token.
    void endSession();

    // The comparison period for the chosen one.
    QPair<QDateTime, QDateTime> previousPeriodBounds() const;

    // What the order records of this client's reads may hold at once, charged as allocated:
    // the summary's and the comparison's, and those of a read overtaken but still running
    // (also one for an account that has ended, until it stops). Past it a read fails as too
    // large. Far beyond two years of a large business (about 250 MB each).
    static constexpr qint64 defaultRecordsBudget = 1536LL * 1024 * 1024;
    const std::shared_ptr<MemoryBudget>& recordsBudget() const { return m_recordsBudget; }
    // A budget of `limit` bytes for the reads asked for from now (benchmarks and tests).
    void setRecordsBudget(qint64 limit);

public slots:
    APIFuture requestAuth(const QString& domain, const QString& login,
                          const QString& password) override;
    APIFuture requestRefreshToken() override;
    APIFuture requestLogout();

    // The reads of whole lists ask for no further page once `stop` is set (a read overtaken)
    // and fail with StaleAnswerException.
    APIFuture requestPoints() override;
    APIFuture requestPoints(const RequestStop& stop);
    APIFuture requestShifts(bool isIgnorePeriod = false, const RequestStop& stop = {});
    APIFuture requestWarehouses() override;
    APIFuture requestWarehouses(const RequestStop& stop);
    APIFuture requestTransactions() override;
    APIFuture requestTransactions(const RequestStop& stop);

    APIFuture requestOrders() override;
    APIFuture requestOrdersByPage(int page);
    APIFuture requestClientOrders(int page, const QString& clientUuid);
    APIFuture requestPreviousPeriodShifts(const RequestStop& stop = {});
    APIFuture requestPreviousPeriodOrders();
    APIFuture requestShiftSells(const QList<int>& pointIds);

    // The orders of requestOrders() and requestPreviousPeriodOrders() read straight into
    // records on the request pool. A list that could not be read comes empty with the
    // failure's text; an answer for a session that ended, or a read stopped by `stop` before
    // its last page, fails with StaleAnswerException.
    QFuture<std::shared_ptr<OrdersRead>> requestOrderRecords(const RequestStop& stop = {});
    QFuture<std::shared_ptr<OrdersRead>>
    requestPreviousPeriodOrderRecords(const RequestStop& stop = {});
    // The query requestOrderRecords() sends, a chosen shift still open ending at `now`, and the
    // read of a query made earlier: a caller that read ahead can tell whether what it read is
    // what it would ask for now with the moment the read was made at.
    QString orderRecordsQuery(const QDateTime& now) const;
    QFuture<std::shared_ptr<OrdersRead>> requestOrderRecords(const QString& query,
                                                             const RequestStop& stop = {});

    APIFuture requestClientByPage(int page);
    APIFuture requestUsersByPage(int page);
    APIFuture requestWareHousesCategories(int parentId = 0, const RequestStop& stop = {});
    APIFuture requestWareHousesRemainings(int categoryId = 0, int warehouseId = 0,
                                          bool withTransactions = false,
                                          const RequestStop& stop = {});
    APIFuture requestRemainingsByPage(int page, bool withTransactions = true, int categoryId = 0,
                                      int warehouseId = 0);

    APIFuture requestNolvaConfig();
    APIFuture updateNolvaConfig(const QJsonArray& changes);
    // These end as overtaken (StaleAnswerException, nothing told) once `stop` is set. The
    // domain configuration's failure passes on, unreported: the sign-in tells it.
    APIFuture requestDomenConfig(const RequestStop& stop = {});
    APIFuture requestOrderStatuses(const RequestStop& stop = {});
    APIFuture requestClientInfo(int clientId) override;
    APIFuture requestClientInfo(int clientId, const RequestStop& stop);

signals:
    // A failure that no caller is handed, so none tells it: a session that could not be
    // renewed, a domain configuration that could not be read. Every other failure passes on
    // to its caller, or comes in its answer under "error".
    void errorRequest(QString errorMessage);
    // The session now belongs to another account, or its account signed out: whatever was
    // kept for the previous account must go.
    void accountSessionEnded();

protected:
    void reportError(const QString& message) override;

private:
    using Reader = std::function<QJsonObject(QNetworkReply*)>;

    QFuture<std::shared_ptr<OrdersRead>> readOrderRecords(const QString& path,
                                                          const RequestStop& stop);
    // One page of a list as the callers read it: {key: rows, "pagesCount": count}. Read on the
    // request pool, so a page holding more than the `maxRows` it was asked for fails there,
    // before any row of it reaches the window's thread.
    static QJsonObject pageOf(const QJsonObject& answer, const QString& key, int maxRows);
    // The selection of the moment; a chosen shift still open ends at `now`.
    QuerySelection takeSelection(
            const QDateTime& now = WallClock::fixedAt(QDateTime::currentMSecsSinceEpoch())) const;
    // One exchange with the standard headers after the expiry rule. Once `stop` is set, or its
    // account has gone, it fails with StaleAnswerException, its failure unreported.
    APIFuture exchange(const QByteArray& verb, const QString& path, const QByteArray& body,
                       bool http2Allowed, Reader read, const RequestStop& stop = {});
    // One page of a list: {key: its items, "pagesCount": the page count}; failures pass on.
    APIFuture requestPage(const QString& path, const QString& key, int maxRows);
    // Ends a failure in an empty answer (logged when `log`); an overtaken one passes on.
    std::function<QJsonObject(const KPException&)> emptyOnFailure(const char* where, bool log);
    // The failure's own message, or the general one when it has none.
    static QString failureText(const KPException& e);

    const IOwnerSelection* env;
    std::shared_ptr<MemoryBudget> m_recordsBudget;
};
