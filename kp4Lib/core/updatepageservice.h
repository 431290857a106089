#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>

class AppEnv;
class KPException;
class KPNolvaApi;
class KPNolvApiHandler;
struct OrdersRead;
struct SummaryFigures;
struct SummarySelection;
template<typename T>
class QPromise;

// Chains owner-API requests into the refreshes that keep AppEnv and its models in step with the
// server. Runs are numbered per kind: an answer is applied only while its run is the newest of
// its kind, so a slow answer of an older run never overwrites a newer one. Nothing is aborted.
class UpdatePageService : public QObject
{
    Q_OBJECT

public:
    UpdatePageService(AppEnv* env, KPNolvaApi* api, KPNolvApiHandler* handler,
                      QObject* parent = nullptr);

    // Everything, one request after another; finishes (never with an error) when it ended.
    // A refresh whose account signs out or changes meanwhile stops and applies nothing more.
    QFuture<void> updateAll();

    // Page 1 of the orders is asked for by the refreshes and by the orders screen: each asks
    // for a run number, and only the answer of the newest run is applied.
    quint64 beginFirstOrdersPage();
    bool isNewestFirstOrdersPage(quint64 run) const;

public slots:
    void updateDependentOnFilters();
    void updateSummaryPage();
    void updateOrdersPage();
    void updateComparisonData();

signals:
    void updateAllFinished();

private:
    struct Step
    {
        const char* name;
        std::function<QFuture<QJsonObject>()> request;
        std::function<void(const QJsonObject&)> apply;
    };
    struct SummaryRun;

    QList<Step> fullRefreshSteps();
    void runStep(std::shared_ptr<QList<Step>> steps, int index, quint64 account,
                 std::shared_ptr<QPromise<void>> done);
    bool isAccountCurrent(quint64 account) const;
    void finishFullRefresh(const std::shared_ptr<QPromise<void>>& done);

    void applyOrdersFirstPage(const QJsonObject& answer);
    void applyOrderFilters();
    void requestSummaryOrders(const std::shared_ptr<SummaryRun>& run);
    void requestSummarySells(const std::shared_ptr<SummaryRun>& run);
    void requestSummaryPoints(const std::shared_ptr<SummaryRun>& run);
    void applySummaryPoints(const QJsonObject& answer);
    void applySummaryShifts(const QJsonObject& answer);
    void finishSummaryIfDone(const std::shared_ptr<SummaryRun>& run);
    bool isCurrent(const SummaryRun& run) const;
    // The figures of an orders list, worked out on the request pool.
    static QFuture<SummaryFigures> figuresOf(QFuture<std::shared_ptr<OrdersRead>> read,
                                             const SummarySelection& selection);
    void emitChanged();

    AppEnv* env;
    KPNolvaApi* api;
    KPNolvApiHandler* handler;
    quint64 ordersGeneration = 0;
    quint64 summaryGeneration = 0;
    quint64 comparisonGeneration = 0;
};
