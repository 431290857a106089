#pragma once

#include "api/answergate.h"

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
// server. Every answer passes the AnswerGate: it is applied only while its request is the newest
// of its kind and its account is the session's, so a slow answer of an older run never
// overwrites a newer one. Nothing is aborted.
class UpdatePageService : public QObject
{
    Q_OBJECT

public:
    UpdatePageService(AppEnv* env, KPNolvaApi* api, KPNolvApiHandler* handler, AnswerGate* gate,
                      QObject* parent = nullptr);

    // Every directory list of the account at once, each applied as soon as what it builds on
    // is (see fullRefreshSteps); finishes (never with an error) once every step has answered,
    // failed or been left out. A step that fails leaves out only the steps built on it. A
    // refresh whose account signs out or changes meanwhile applies nothing more. The summary's
    // orders are read ahead meanwhile, for updateSummaryAfterRefresh.
    QFuture<void> updateAll();

    // Page 1 of the orders is asked for by the refreshes and by the orders screen, each with a
    // ticket of AnswerGate::Kind::FirstOrdersPage: only the newest one is applied.
    // Page 1 under the current selection, flattened on the request pool: {"orders",
    // "pagesCount", "totalCount"}. Applying it shows its rows, the count of every order of the
    // listing, and starts the list's paging anew.
    QFuture<QJsonObject> requestFlatFirstOrdersPage();
    void applyOrdersFirstPage(const QJsonObject& page);
    // Every order filter of AppEnv set on the orders view, the emptied ones included, and the
    // view filtered once.
    void applyOrderFilters();

public slots:
    void updateDependentOnFilters();
    void updateSummaryPage();
    // The summary run that follows a full refresh: it takes the orders the refresh read ahead
    // when they were asked for the same account with the same query and selection it would
    // use at the moment they were read, and reads them itself otherwise.
    void updateSummaryAfterRefresh();
    void updateOrdersPage();
    void updateComparisonData();
    // Every figure of the summary shows its loading state, as from a new choice, until the
    // summary run that follows brings its answers (a full refresh's, or a run of its own).
    void showSummaryLoading();
    // The same, and the orders tab's count, for a session just begun: what stood before it,
    // failures of reads asked before it included, is not the account's.
    void showAccountLoading();

signals:
    void updateAllFinished();

private:
    struct Step
    {
        const char* name;
        // The kind its ticket is of: a step of its own, or one a newer request overtakes.
        AnswerGate::Kind kind;
        // Asked for with its ticket's stop, which a whole-list read heeds.
        std::function<QFuture<QJsonObject>(const RequestStop&)> request;
        std::function<void(const QJsonObject&)> apply;
        // Steps whose answers are applied before this one is asked for (its query carries
        // what they bring), and before its own answer is applied (its apply reads them).
        QList<int> askAfter;
        QList<int> applyAfter;
    };
    struct FullRefresh;
    struct SummaryRun;
    struct OrdersReadAhead;
    struct ComparisonRun;

    QList<Step> fullRefreshSteps();
    // The steps of their own kind are told apart by name.
    static QString subjectOf(const Step& step);
    void advance(const std::shared_ptr<FullRefresh>& refresh);
    bool advanceOnce(FullRefresh& refresh);
    void ask(const std::shared_ptr<FullRefresh>& refresh, int index);
    void readSummaryOrdersAhead(FullRefresh& refresh);
    bool isAccountCurrent(quint64 account) const;
    // The read ahead is no one's any more: it asks for no further page.
    void dropReadAhead();
    void finishFullRefresh(FullRefresh& refresh);
    void runSummary(std::shared_ptr<OrdersReadAhead> ahead);

    void requestSummaryOrders(const std::shared_ptr<SummaryRun>& run,
                              const std::shared_ptr<OrdersReadAhead>& ahead);
    void requestSummarySells(const std::shared_ptr<SummaryRun>& run);
    void requestSummaryPoints(const std::shared_ptr<SummaryRun>& run);
    void requestSummaryShifts(const std::shared_ptr<SummaryRun>& run);
    void failSummaryPoints();
    void applySummaryPoints(const QJsonObject& answer);
    void applySummaryShifts(const QJsonObject& answer);
    void finishSummaryIfDone(const std::shared_ptr<SummaryRun>& run);
    bool isCurrent(const SummaryRun& run) const;
    // One of the comparison run's two reads has ended while the run is current.
    void endComparisonRead(ComparisonRun& run, bool failed);
    // The figures of an orders list, worked out on the request pool.
    static QFuture<SummaryFigures> figuresOf(QFuture<std::shared_ptr<OrdersRead>> read,
                                             const SummarySelection& selection);
    void emitChanged();

    AppEnv* env;
    KPNolvaApi* api;
    KPNolvApiHandler* handler;
    AnswerGate* gate;
    // The summary's orders read by the latest full refresh, until its summary run takes them
    // or anything else asks for the summary.
    std::shared_ptr<OrdersReadAhead> ordersReadAhead;
    // Stops the orders read of the newest summary run, its own or the one read ahead it took.
    RequestStop summaryRead;
};
