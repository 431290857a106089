#include "core/updatepageservice.h"

#include "analytics/orderflattener.h"
#include "api/asynchttpreply.h"
#include "api/badanswerexception.h"
#include "api/kpexception.h"
#include "api/kpnolvaapi.h"
#include "core/appenv.h"
#include "core/corelog.h"
#include "core/kpnolvapihandler.h"
#include "core/listfailures.h"
#include "entities/business.h"
#include "entities/orderrecords.h"
#include "entities/point.h"
#include "models/filters/fixedfilterlistmodel.h"
#include "models/filters/paymentmethodfiltermodel.h"
#include "models/filters/paymentstatusfiltermodel.h"
#include "models/filters/sourcetypefiltermodel.h"
#include "models/orders/filteredordersmodel.h"
#include "models/orders/ordermodel.h"
#include "models/orders/orderstatusesmodel.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/filtershiftmodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "models/picklists/usermodel.h"
#include "models/stock/categorymodel.h"
#include "models/stock/warehousemodel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QPromise>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

int pagesCountOf(const QJsonObject& answer)
{
    return answer.value(QLatin1String("pagesCount")).toInt();
}

// "totalCount" as a count of orders: a whole number from 0 to the int's end, written as a
// number. Anything else (missing, text, a fraction, negative, past the int) is no count.
std::optional<int> orderCountOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double count = value.toDouble();
    if (!std::isfinite(count) || std::trunc(count) != count || count < 0
        || count > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(count);
}

bool isStale(const std::exception& error)
{
    return dynamic_cast<const StaleAnswerException*>(&error) != nullptr;
}

} // namespace

// The steps of a full refresh, in the order their answers are applied when several are there.
enum RefreshStep {
    PointsStep,
    OrderStatusesStep,
    FirstOrdersPageStep,
    WarehousesStep,
    CategoriesStep,
    ShiftsStep,
    FirstStaffPageStep,
    FirstClientsPageStep,
};

namespace {

// The list each step fills, whose failure the screen showing it tells.
ListFailures::List listOf(int step)
{
    switch (RefreshStep(step)) {
    case PointsStep:
        return ListFailures::List::Points;
    case OrderStatusesStep:
        return ListFailures::List::OrderStatuses;
    case FirstOrdersPageStep:
        return ListFailures::List::Orders;
    case WarehousesStep:
        return ListFailures::List::Warehouses;
    case CategoriesStep:
        return ListFailures::List::Categories;
    case ShiftsStep:
        return ListFailures::List::Shifts;
    case FirstStaffPageStep:
        return ListFailures::List::Staff;
    case FirstClientsPageStep:
        break;
    }
    return ListFailures::List::Clients;
}

// A list answers a failure with its rows empty and the failure's text under "error".
bool isFailedList(const QJsonObject& answer)
{
    return answer.contains(QLatin1String("error"));
}

} // namespace

// Flags shared by the continuations of one summary run.
struct UpdatePageService::SummaryRun
{
    AnswerGate::Ticket ticket;
    bool topDishesFromOrders = false;
    bool ordersDone = false;
    bool pointsDone = false;
};

// Where each step of one full refresh stands. Only the GUI thread touches it.
struct UpdatePageService::FullRefresh
{
    enum class State { Waiting, Asked, Answered, Applied, LeftOut };

    QList<Step> steps;
    QList<State> states;
    QList<QJsonObject> answers;
    // Each step's ticket, taken when it is asked for; until then the ticket of the newest
    // request of its kind when the refresh began, which a newer request overtakes.
    QList<AnswerGate::Ticket> tickets;
    quint64 account = 0;
    QPromise<void> done;
    bool readAhead = false;
    bool finished = false;
    // An answer that is already there when it is asked for comes back inside advance().
    bool advancing = false;
    bool again = false;

    bool any(const QList<int>& indexes, State state) const
    {
        return std::any_of(indexes.begin(), indexes.end(),
                           [&](int index) { return states.at(index) == state; });
    }
    bool allApplied(const QList<int>& indexes) const
    {
        return std::all_of(indexes.begin(), indexes.end(),
                           [&](int index) { return states.at(index) == State::Applied; });
    }
    bool settled() const
    {
        return std::all_of(states.begin(), states.end(), [](State state) {
            return state == State::Applied || state == State::LeftOut;
        });
    }
};

// The summary's orders a full refresh asked for, with what they were asked with. `now` is
// where a chosen shift still open ended for them: the summary run that may take them resolves
// its own query and selection at the same moment, so a clock that moved on does not set them
// apart.
struct UpdatePageService::OrdersReadAhead
{
    quint64 account = 0;
    QDateTime now;
    QString query;
    SummarySelection selection;
    RequestStop stop;
    QFuture<SummaryFigures> figures;
};

namespace {

bool sameSelection(const SummarySelection& a, const SummarySelection& b)
{
    return a.pointUuids == b.pointUuids && a.shiftUuids == b.shiftUuids
           && a.staffOfShiftsOnly == b.staffOfShiftsOnly && a.bucketsFrom == b.bucketsFrom
           && a.bucketsTo == b.bucketsTo && a.bucketsFixed == b.bucketsFixed
           && a.bucketsShape == b.bucketsShape && a.dishesFromOrders == b.dishesFromOrders;
}

} // namespace

UpdatePageService::UpdatePageService(AppEnv* env, KPNolvaApi* api, KPNolvApiHandler* handler,
                                     AnswerGate* gate, QObject* parent)
    : QObject(parent)
    , env(env)
    , api(api)
    , handler(handler)
    , gate(gate)
{}

QFuture<void> UpdatePageService::updateAll()
{
    auto refresh = std::make_shared<FullRefresh>();
    refresh->steps = fullRefreshSteps();
    refresh->states.fill(FullRefresh::State::Waiting, refresh->steps.size());
    refresh->answers.resize(refresh->steps.size());
    for (const Step& step : std::as_const(refresh->steps))
        refresh->tickets.append(gate->standing(step.kind, subjectOf(step)));
    refresh->account = gate->account();
    refresh->done.start();
    QFuture<void> future = refresh->done.future();
    // A read ahead of an earlier refresh is not this one's.
    dropReadAhead();
    advance(refresh);
    return future;
}

QString UpdatePageService::subjectOf(const Step& step)
{
    return step.kind == AnswerGate::Kind::RefreshStep ? QLatin1String(step.name) : QString();
}

bool UpdatePageService::isAccountCurrent(quint64 account) const
{
    return account == gate->account();
}

void UpdatePageService::dropReadAhead()
{
    if (ordersReadAhead)
        ordersReadAhead->stop.stop();
    ordersReadAhead.reset();
}

// Why the steps may overlap: only the first orders page carries the points in its query (their
// ids), and the shifts' bounds when shifts are chosen, so it is asked for once both lists are
// applied, as it saw them when the steps ran one by one. Its rows take their colours from the
// order statuses, and it is flattened on the request pool as soon as it comes, so it waits for
// the statuses too. The shifts mark the points' last shifts, so they are applied after the
// points. The other lists read nothing of each other. The points' figures and the
// shifts end as they did: points first, the shifts on them.
// Each step's ticket is its own kind, overtaken by the same step of a newer refresh, but for two:
// page 1 of the orders counts among the first-page requests, and any summary run overtakes the
// points (they carry the figures of the choice they were asked under), so a choice made
// meanwhile wins.
QList<UpdatePageService::Step> UpdatePageService::fullRefreshSteps()
{
    IKPApiHandler* figures = handler;
    using Kind = AnswerGate::Kind;
    return {
            {"points",
             Kind::RefreshPoints,
             [this](const RequestStop& stop) { return api->requestPoints(stop); },
             [this, figures](const QJsonObject& answer) {
                 // A list that could not be read carries no figures: the rows and the figures
                 // stay, and the summary run after the refresh reads them again.
                 if (isFailedList(answer))
                     return;
                 figures->updatePoints(answer);
                 env->business->reset();
                 handler->calculateBusinessParams();
             },
             {},
             {}},
            {"order statuses",
             Kind::RefreshStep,
             [this](const RequestStop& stop) { return api->requestOrderStatuses(stop); },
             [this](const QJsonObject& answer) {
                 env->orderStatusesModel->update(answer);
                 env->paymentStatusFilterModel->setIsSelectedByKeys(env->selectedPaymentStatusKeys);
                 env->sourceTypeFilterModel->setIsSelectedByKeys(env->selectedSourceTypeKeys);
                 env->paymentMethodFilterModel->setIsSelectedByKeys(env->selectedPaymentMethodKeys);
             },
             {},
             {}},
            {"first orders page",
             Kind::FirstOrdersPage,
             [this](const RequestStop&) {
                 // The count is read again with the rows: none shows until this page is
                 // applied, or its failure told.
                 env->ordersCountKnown = false;
                 env->notify(AppEnv::Figures);
                 return requestFlatFirstOrdersPage();
             },
             [this](const QJsonObject& page) { applyOrdersFirstPage(page); },
             {PointsStep, ShiftsStep, OrderStatusesStep},
             {}},
            {"warehouses",
             Kind::RefreshStep,
             [this](const RequestStop& stop) { return api->requestWarehouses(stop); },
             [this](const QJsonObject& answer) { env->warehouseModel->update(answer); },
             {},
             {}},
            {"categories",
             Kind::RefreshStep,
             [this](const RequestStop& stop) { return api->requestWareHousesCategories(0, stop); },
             [this](const QJsonObject& answer) { env->categoryModel->update(answer); },
             {},
             {}},
            {"shifts",
             Kind::RefreshStep,
             [this](const RequestStop& stop) { return api->requestShifts(true, stop); },
             [this](const QJsonObject& answer) {
                 env->shiftModel->update(answer);
                 env->pointModel->updateLastGeneralShifts(answer);
             },
             {},
             {PointsStep}},
            {"first staff page",
             Kind::RefreshStep,
             [this](const RequestStop&) { return api->requestUsersByPage(1); },
             [this](const QJsonObject& answer) { env->userModel->update(answer); },
             {},
             {}},
            {"first clients page",
             Kind::RefreshStep,
             [this](const RequestStop&) { return api->requestClientByPage(1); },
             [this](const QJsonObject& answer) { env->clientModel->update(answer); },
             {},
             {}},
    };
}

void UpdatePageService::advance(const std::shared_ptr<FullRefresh>& refresh)
{
    if (refresh->advancing) {
        refresh->again = true;
        return;
    }
    refresh->advancing = true;
    do {
        refresh->again = false;
        for (int index = 0; index < refresh->steps.size(); ++index) {
            if (refresh->states.at(index) == FullRefresh::State::Waiting
                && refresh->allApplied(refresh->steps.at(index).askAfter)
                && isAccountCurrent(refresh->account))
                ask(refresh, index);
        }
        readSummaryOrdersAhead(*refresh);
    } while (advanceOnce(*refresh) || refresh->again);
    refresh->advancing = false;
    if (!refresh->finished && refresh->settled())
        finishFullRefresh(*refresh);
}

// Applies what may be applied and leaves out what can no longer be; true when anything moved.
bool UpdatePageService::advanceOnce(FullRefresh& refresh)
{
    using State = FullRefresh::State;
    // The account signed out or changed: the rest of its refresh belongs to nobody.
    const bool current = isAccountCurrent(refresh.account);
    bool moved = false;
    for (int index = 0; index < refresh.steps.size(); ++index) {
        const Step& step = refresh.steps.at(index);
        State& state = refresh.states[index];
        const bool waiting = state == State::Waiting;
        if (!waiting && state != State::Answered)
            continue;
        // A step built on one that failed has nothing sound to ask for or to apply to.
        if (!current || refresh.any(step.applyAfter, State::LeftOut)
            || (waiting && refresh.any(step.askAfter, State::LeftOut))) {
            state = State::LeftOut;
            refresh.answers[index] = QJsonObject();
            // Left out for a list it builds on that failed: this one has not been read either,
            // unless a newer request of its kind stands for it.
            if (gate->holds(refresh.tickets.at(index)))
                env->listFailures->set(listOf(index), true);
            moved = true;
        } else if (!waiting && refresh.allApplied(step.applyAfter)) {
            const QJsonObject answer = std::exchange(refresh.answers[index], QJsonObject());
            // Overtaken by a newer request of its kind: that one's answer fills what this
            // one would have, and the steps built on it go on.
            if (gate->holds(refresh.tickets.at(index))) {
                env->listFailures->set(listOf(index), isFailedList(answer));
                step.apply(answer);
            }
            state = State::Applied;
            moved = true;
        }
    }
    return moved;
}

void UpdatePageService::ask(const std::shared_ptr<FullRefresh>& refresh, int index)
{
    refresh->states[index] = FullRefresh::State::Asked;
    const Step& step = refresh->steps.at(index);
    refresh->tickets[index] = gate->ask(step.kind, subjectOf(step));
    step.request(refresh->tickets.at(index).stop)
            .then(qApp,
                  [this, refresh, index](const QJsonObject& answer) {
                      refresh->answers[index] = answer;
                      refresh->states[index] = FullRefresh::State::Answered;
                      advance(refresh);
                  })
            .onFailed(qApp, [this, refresh, index](const std::exception& error) {
                const AnswerGate::Verdict verdict = gate->verdict(refresh->tickets.at(index));
                logFailure(QStringLiteral("UpdatePageService::updateAll ")
                                   + QLatin1String(refresh->steps.at(index).name),
                           verdict, error);
                // Overtaken, it counts as applied for the steps built on it, as an answer that
                // came would: the newer request's answer fills what it would have.
                const bool overtaken = verdict == AnswerGate::Verdict::Overtaken || isStale(error);
                refresh->states[index] =
                        overtaken ? FullRefresh::State::Applied : FullRefresh::State::LeftOut;
                if (verdict == AnswerGate::Verdict::Apply && !overtaken)
                    env->listFailures->set(listOf(index), true);
                advance(refresh);
            });
}

// The summary's orders query carries only the period, or the chosen shifts' bounds: in a period
// it may go out at once, with shifts chosen once the shifts are applied. The summary run after
// the refresh takes it only when it would ask the same (updateSummaryAfterRefresh).
void UpdatePageService::readSummaryOrdersAhead(FullRefresh& refresh)
{
    if (refresh.readAhead || refresh.finished || !isAccountCurrent(refresh.account))
        return;
    const bool shiftsChosen = !env->isUsePeriodFilter && !env->selectedShiftUuids.isEmpty();
    if (shiftsChosen && refresh.states.at(ShiftsStep) != FullRefresh::State::Applied)
        return;
    refresh.readAhead = true;
    auto ahead = std::make_shared<OrdersReadAhead>();
    ahead->account = refresh.account;
    ahead->now = WallClock::fixedAt(QDateTime::currentMSecsSinceEpoch());
    ahead->query = api->orderRecordsQuery(ahead->now);
    ahead->selection =
            handler->summarySelection(env->periodStart, env->periodEnd, shiftsChosen, ahead->now);
    ahead->figures =
            figuresOf(api->requestOrderRecords(ahead->query, ahead->stop), ahead->selection);
    ordersReadAhead = ahead;
}

void UpdatePageService::finishFullRefresh(FullRefresh& refresh)
{
    refresh.finished = true;
    emit updateAllFinished();
    refresh.done.finish();
}

void UpdatePageService::updateDependentOnFilters()
{
    updateSummaryPage();
    updateOrdersPage();
}

// The page is flattened on the request pool with what its query was made of: the GUI thread
// only makes its rows.
QFuture<QJsonObject> UpdatePageService::requestFlatFirstOrdersPage()
{
    return api->requestOrdersByPage(1).then(
            AsyncHttpReply::pool(),
            [flattener = handler->ordersFlattener()](const QJsonObject& answer) {
                QJsonObject page = KPNolvApiHandler::flatOrdersPageOf(answer, flattener);
                page.insert(QLatin1String("pagesCount"), pagesCountOf(answer));
                page.insert(QLatin1String("totalCount"), answer.value(QLatin1String("totalCount")));
                return page;
            });
}

void UpdatePageService::applyOrdersFirstPage(const QJsonObject& page)
{
    env->listFailures->set(ListFailures::List::Orders, false);
    handler->applyFlatOrdersPage(page);
    env->orderModel->paging.startListing(pagesCountOf(page));
    // A count that is no count is a bad answer: the rows listed are what is known. Never fewer
    // than those.
    const int listed = env->orderModel->rowCount();
    env->allOrdersCount = std::max(
            orderCountOf(page.value(QLatin1String("totalCount"))).value_or(listed), listed);
    env->ordersCountKnown = true;
    env->notify(AppEnv::Figures);
}

bool UpdatePageService::isCurrent(const SummaryRun& run) const
{
    return gate->holds(run.ticket);
}

// The summary steps write the loading and failure flags together with the figures they wait for.
void UpdatePageService::emitChanged()
{
    env->notify(AppEnv::Loading | AppEnv::Figures);
}

void UpdatePageService::updateSummaryPage()
{
    dropReadAhead();
    runSummary(nullptr);
}

void UpdatePageService::updateSummaryAfterRefresh()
{
    std::shared_ptr<OrdersReadAhead> ahead = std::exchange(ordersReadAhead, nullptr);
    // What the summary would ask for at the read's moment: anything chosen since, or another
    // account, and the read ahead is not its answer.
    const bool shiftsChosen = !env->isUsePeriodFilter && !env->selectedShiftUuids.isEmpty();
    if (ahead
        && (!isAccountCurrent(ahead->account) || ahead->query != api->orderRecordsQuery(ahead->now)
            || !sameSelection(ahead->selection,
                              handler->summarySelection(env->periodStart, env->periodEnd,
                                                        shiftsChosen, ahead->now)))) {
        ahead->stop.stop();
        ahead.reset();
    }
    runSummary(std::move(ahead));
}

// A failure told before gives way to the loading state: it is told again only if the read to
// come fails too.
void UpdatePageService::showSummaryLoading()
{
    env->isLoadingSummary = true;
    env->isLoadingFigures = true;
    env->isLoadingRevenueByStaff = true;
    env->isLoadingTopDishes = true;
    env->summaryOrdersFailed = false;
    env->summaryPointsFailed = false;
    env->summaryTopDishesFailed = false;
    // Each comparison run raises its own mark; this one is read again by the run to come.
    if (env->showPreviousPeriodAmounts) {
        env->isLoadingComparison = true;
        env->comparisonFailed = false;
    }
    emitChanged();
}

void UpdatePageService::showAccountLoading()
{
    showSummaryLoading();
    env->ordersCountKnown = false;
    env->listFailures->set(ListFailures::List::Orders, false);
    env->notify(AppEnv::Figures);
}

void UpdatePageService::runSummary(std::shared_ptr<OrdersReadAhead> ahead)
{
    auto run = std::make_shared<SummaryRun>();
    run->ticket = gate->ask(AnswerGate::Kind::Summary);
    // The points a full refresh reads carry the figures of the choice it was asked under.
    gate->overtake(AnswerGate::Kind::RefreshPoints);
    // The orders read of the run overtaken asks for no further page, the read ahead included.
    summaryRead.stop();
    summaryRead = ahead ? ahead->stop : run->ticket.stop;
    // Every figure of the run shows its loading state until its own read ends.
    showSummaryLoading();
    // With shifts chosen the sales query cannot express the selection; the orders can.
    run->topDishesFromOrders = !env->isUsePeriodFilter && !env->selectedShiftUuids.isEmpty();

    requestSummaryOrders(run, ahead);
    if (!run->topDishesFromOrders)
        requestSummarySells(run);
    updateComparisonData();
    requestSummaryPoints(run);
}

void UpdatePageService::requestSummaryOrders(const std::shared_ptr<SummaryRun>& run,
                                             const std::shared_ptr<OrdersReadAhead>& ahead)
{
    // The figures are worked out on the request pool from what is chosen now; the GUI thread
    // only takes the small results, and only while the run is current.
    QFuture<SummaryFigures> figures =
            ahead ? ahead->figures
                  : figuresOf(api->requestOrderRecords(run->ticket.stop),
                              handler->summarySelection(env->periodStart, env->periodEnd,
                                                        run->topDishesFromOrders));
    figures.then(qApp,
                 [this, run](const SummaryFigures& figures) {
                     if (!isCurrent(*run))
                         return;
                     env->summaryOrdersFailed = !figures.error.isEmpty();
                     handler->applySummaryFigures(figures);
                     if (run->topDishesFromOrders) {
                         env->summaryTopDishesFailed = env->summaryOrdersFailed;
                         env->isLoadingTopDishes = false;
                     }
                     env->isLoadingRevenueByStaff = false;
                     emitChanged();
                     run->ordersDone = true;
                     finishSummaryIfDone(run);
                 })
            .onFailed(qApp, [this, run](const std::exception& error) {
                logFailure(QStringLiteral("UpdatePageService::updateSummaryPage orders"),
                           gate->verdict(run->ticket), error);
                if (!isCurrent(*run))
                    return;
                env->summaryOrdersFailed = true;
                env->isLoadingRevenueByStaff = false;
                if (run->topDishesFromOrders) {
                    env->summaryTopDishesFailed = true;
                    env->topDishes = QJsonArray();
                    env->isLoadingTopDishes = false;
                }
                run->ordersDone = true;
                finishSummaryIfDone(run);
                emitChanged();
            });
}

QFuture<SummaryFigures> UpdatePageService::figuresOf(QFuture<std::shared_ptr<OrdersRead>> read,
                                                     const SummarySelection& selection)
{
    return read.then(AsyncHttpReply::pool(),
                     [selection](const std::shared_ptr<OrdersRead>& orders) {
                         SummaryFigures figures = SummaryFigures::of(orders->records, selection);
                         figures.error = orders->error;
                         // The records go here, on the pool, not with the last future on the GUI
                         // thread.
                         orders->records = OrderRecords();
                         return figures;
                     });
}

void UpdatePageService::requestSummarySells(const std::shared_ptr<SummaryRun>& run)
{
    const QList<int> pointIds = env->pointModel->idsByUuids(env->selectedPointUuids);
    api->requestShiftSells(pointIds)
            .then(qApp,
                  [this, run](const QJsonObject& answer) {
                      if (!isCurrent(*run))
                          return;
                      env->summaryTopDishesFailed = answer.contains(QLatin1String("error"));
                      handler->updateTopDishes(answer);
                      env->isLoadingTopDishes = false;
                      emitChanged();
                  })
            .onFailed(qApp, [this, run](const std::exception& error) {
                logFailure(QStringLiteral("UpdatePageService::updateSummaryPage sells"),
                           gate->verdict(run->ticket), error);
                if (!isCurrent(*run))
                    return;
                env->summaryTopDishesFailed = true;
                env->isLoadingTopDishes = false;
                emitChanged();
            });
}

void UpdatePageService::requestSummaryPoints(const std::shared_ptr<SummaryRun>& run)
{
    api->requestPoints(run->ticket.stop)
            .then(qApp,
                  [this, run](const QJsonObject& answer) {
                      if (!isCurrent(*run))
                          return;
                      env->isLoadingFigures = false;
                      if (isFailedList(answer))
                          failSummaryPoints();
                      else
                          applySummaryPoints(answer);
                      if (env->isUsePeriodFilter) {
                          requestSummaryShifts(run);
                      }
                      run->pointsDone = true;
                      finishSummaryIfDone(run);
                      emitChanged();
                  })
            .onFailed(qApp, [this, run](const std::exception& error) {
                logFailure(QStringLiteral("UpdatePageService::updateSummaryPage points"),
                           gate->verdict(run->ticket), error);
                if (!isCurrent(*run))
                    return;
                failSummaryPoints();
                env->isLoadingFigures = false;
                env->isLoadingSummary = false;
                emitChanged();
            });
}

// The shifts of every point, to mark each point's last shift; a list that could not be read is
// marked failed.
void UpdatePageService::requestSummaryShifts(const std::shared_ptr<SummaryRun>& run)
{
    api->requestShifts(true, run->ticket.stop)
            .then(qApp,
                  [this, run](const QJsonObject& shifts) {
                      if (!isCurrent(*run))
                          return;
                      env->listFailures->set(ListFailures::List::Shifts, isFailedList(shifts));
                      applySummaryShifts(shifts);
                      emitChanged();
                  })
            .onFailed(qApp, [this, run](const std::exception& error) {
                logFailure(QStringLiteral("UpdatePageService::updateSummaryPage shifts"),
                           gate->verdict(run->ticket), error);
                if (!isCurrent(*run))
                    return;
                env->listFailures->set(ListFailures::List::Shifts, true);
                emitChanged();
            });
}

void UpdatePageService::applySummaryPoints(const QJsonObject& answer)
{
    env->summaryPointsFailed = false;
    env->listFailures->set(ListFailures::List::Points, false);
    static_cast<IKPApiHandler*>(handler)->updatePoints(answer);
    env->pointModel->setIsSelectedByUuids(env->selectedPointUuids);
    env->business->reset();
    handler->calculateBusinessParams();
    const std::unique_ptr<Point> chosen(
            env->pointModel->resultPointBySelectedUuids(env->selectedPointUuids));
    handler->updateEnvPoint(*chosen);
    applySummaryShifts(answer);
}

// The points or their period's shifts could not be read: no figure stands for the choice on
// the screen. The rows stay (their names fill the points drawer); the figures of the business
// and of the chosen points are cleared, so none of an earlier choice passes for this one's,
// and the screen shows the failure in their place.
void UpdatePageService::failSummaryPoints()
{
    env->summaryPointsFailed = true;
    env->listFailures->set(ListFailures::List::Points, true);
    env->business->reset();
    env->point->reset();
}

void UpdatePageService::applySummaryShifts(const QJsonObject& answer)
{
    env->pointModel->updateLastGeneralShifts(answer);
    env->shiftModel->update(answer);
    env->shiftModel->setSelectedByUuids(env->selectedShiftUuids);
    if (env->selectedPointUuids.isEmpty())
        env->filterShiftModel->filterByAllBusiness();
    else
        env->filterShiftModel->filterByPoints(env->selectedPointUuids);
}

void UpdatePageService::finishSummaryIfDone(const std::shared_ptr<SummaryRun>& run)
{
    if (!isCurrent(*run) || !run->ordersDone || !run->pointsDone)
        return;
    env->isLoadingSummary = false;
    emitChanged();
}

// The comparison's two reads, its shifts and its orders: asked, the comparison is loading (an
// earlier failure gives way); the failure mark goes up with the first of them that fails, and
// the loading mark comes down with it or once both have been applied.
struct UpdatePageService::ComparisonRun
{
    AnswerGate::Ticket ticket;
    int reading = 2;
    bool failed = false;
};

void UpdatePageService::updateComparisonData()
{
    if (!env->showPreviousPeriodAmounts)
        return;
    auto run = std::make_shared<ComparisonRun>();
    run->ticket = gate->ask(AnswerGate::Kind::Comparison);
    // Its badges wait for both reads; an earlier failure gives way to the loading state.
    env->isLoadingComparison = true;
    env->comparisonFailed = false;
    emitChanged();
    // The cards show the comparison period's bounds before its answers come, if they ever do.
    const auto [previousStart, previousEnd] = api->previousPeriodBounds();
    env->setPreviousPeriod(previousStart, previousEnd);
    auto failed = [this, run](const std::exception& error) {
        logFailure(QStringLiteral("UpdatePageService::updateComparisonData"),
                   gate->verdict(run->ticket), error);
        endComparisonRead(*run, true);
    };
    api->requestPreviousPeriodShifts(run->ticket.stop)
            .then(qApp,
                  [this, run](const QJsonObject& answer) {
                      if (!gate->holds(run->ticket))
                          return;
                      handler->updatePreviousPaymentTypes(answer);
                      handler->updatePreviousPeriodSummary(answer);
                      endComparisonRead(*run, isFailedList(answer));
                  })
            .onFailed(qApp, failed);
    QFuture<std::shared_ptr<OrdersRead>> orders =
            api->requestPreviousPeriodOrderRecords(run->ticket.stop);
    figuresOf(orders, handler->previousSummarySelection())
            .then(qApp,
                  [this, run](const SummaryFigures& figures) {
                      if (!gate->holds(run->ticket))
                          return;
                      handler->applyPreviousSummaryFigures(figures);
                      endComparisonRead(*run, !figures.error.isEmpty());
                  })
            .onFailed(qApp, failed);
}

void UpdatePageService::endComparisonRead(ComparisonRun& run, bool failed)
{
    if (!gate->holds(run.ticket))
        return;
    --run.reading;
    run.failed = run.failed || failed;
    // Told failed with the first read that fails; loaded once both were applied.
    const bool mark = run.failed;
    const bool loading = run.reading > 0 && !run.failed;
    if (mark == env->comparisonFailed && loading == env->isLoadingComparison)
        return;
    env->comparisonFailed = mark;
    env->isLoadingComparison = loading;
    emitChanged();
}

void UpdatePageService::updateOrdersPage()
{
    // The new listing's count and failure are its own: loading until its page 1 ends.
    env->orderModel->resetModel();
    env->allOrdersCount = 0;
    env->ordersCountKnown = false;
    env->listFailures->set(ListFailures::List::Orders, false);
    env->notify(AppEnv::Figures);
    const AnswerGate::Ticket ticket = gate->ask(AnswerGate::Kind::FirstOrdersPage);
    requestFlatFirstOrdersPage()
            .then(qApp,
                  [this, ticket](const QJsonObject& page) {
                      if (!gate->holds(ticket))
                          return;
                      applyOrdersFirstPage(page);
                      applyOrderFilters();
                  })
            .onFailed(qApp, [this, ticket](const std::exception& error) {
                logFailure(QStringLiteral("UpdatePageService::updateOrdersPage"),
                           gate->verdict(ticket), error);
                if (gate->holds(ticket))
                    env->listFailures->set(ListFailures::List::Orders, true);
            });
}

void UpdatePageService::applyOrderFilters()
{
    FilteredOrdersModel* view = env->filteredOrdersModel;
    if (env->selectedPointUuids.isEmpty())
        view->filterByAllBusiness(false);
    else
        view->filterByPointUuids(env->selectedPointUuids, false);
    if (env->isUsePeriodFilter)
        view->filterByPeriod(env->periodStart, env->periodEnd, false);
    else
        view->filterByShiftUuids(env->selectedShiftUuids, false);
    view->filterByPaymentStatuses(env->selectedPaymentStatusKeys, false);
    view->filterByPaymentMethods(env->selectedPaymentMethodKeys, false);
    view->filterBySourceTypes(env->selectedSourceTypeKeys, false);
    if (env->orderAmountFilterEnabled)
        view->filterByOrderAmount(env->orderAmountFilterMin, env->orderAmountFilterMax, false);
    else
        view->resetOrderAmountFilter(false);
    view->filterByUserIds(env->selectedUserIds, false);
    view->filterByClientUuids(env->selectedClientUuids, false);
    view->invalidate();
}
