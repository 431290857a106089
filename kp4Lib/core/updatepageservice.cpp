#include "core/updatepageservice.h"

#include "api/asynchttpreply.h"
#include "api/kpexception.h"
#include "api/kpnolvaapi.h"
#include "core/appenv.h"
#include "core/corelog.h"
#include "core/kpnolvapihandler.h"
#include "entities/business.h"
#include "entities/orderrecords.h"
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
#include <QJsonArray>
#include <QPromise>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

int pagesCountOf(const QJsonObject& answer)
{
    return answer.value(QLatin1String("pagesCount")).toInt();
}

QString messageOf(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const KPException*>(&error))
        return known->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

// Flags shared by the continuations of one summary run.
struct UpdatePageService::SummaryRun
{
    quint64 generation = 0;
    quint64 account = 0;
    bool topDishesFromOrders = false;
    bool ordersDone = false;
    bool pointsDone = false;
};

UpdatePageService::UpdatePageService(AppEnv* env, KPNolvaApi* api, KPNolvApiHandler* handler,
                                     QObject* parent)
    : QObject(parent)
    , env(env)
    , api(api)
    , handler(handler)
{}

QFuture<void> UpdatePageService::updateAll()
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> future = done->future();
    runStep(std::make_shared<QList<Step>>(fullRefreshSteps()), 0, api->accountGeneration(), done);
    return future;
}

bool UpdatePageService::isAccountCurrent(quint64 account) const
{
    return account == api->accountGeneration();
}

quint64 UpdatePageService::beginFirstOrdersPage()
{
    return ++ordersGeneration;
}

bool UpdatePageService::isNewestFirstOrdersPage(quint64 run) const
{
    return run == ordersGeneration;
}

QList<UpdatePageService::Step> UpdatePageService::fullRefreshSteps()
{
    IKPApi* lists = api;
    IKPApiHandler* figures = handler;
    // Page 1 of the orders counts among the first-page runs: a newer one asked for meanwhile wins.
    auto ordersRun = std::make_shared<quint64>(0);
    return {
            {"points", [lists] { return lists->requestPoints(); },
             [this, figures](const QJsonObject& answer) {
                 figures->updatePoints(answer);
                 env->business->reset();
                 handler->calculateBusinessParams();
             }},
            {"order statuses", [this] { return api->requestOrderStatuses(); },
             [this](const QJsonObject& answer) {
                 env->orderStatusesModel->update(answer);
                 env->paymentStatusFilterModel->setIsSelectedByKeys(env->selectedPaymentStatusKeys);
                 env->sourceTypeFilterModel->setIsSelectedByKeys(env->selectedSourceTypeKeys);
                 env->paymentMethodFilterModel->setIsSelectedByKeys(env->selectedPaymentMethodKeys);
             }},
            {"first orders page",
             [this, ordersRun] {
                 *ordersRun = beginFirstOrdersPage();
                 return api->requestOrdersByPage(1);
             },
             [this, ordersRun](const QJsonObject& answer) {
                 if (isNewestFirstOrdersPage(*ordersRun))
                     applyOrdersFirstPage(answer);
             }},
            {"warehouses", [lists] { return lists->requestWarehouses(); },
             [this](const QJsonObject& answer) {
                 env->warehouseModel->update(answer);
             }},
            {"categories", [this] { return api->requestWareHousesCategories(0); },
             [this](const QJsonObject& answer) {
                 env->categoryModel->update(answer);
             }},
            {"shifts", [this] { return api->requestShifts(true); },
             [this](const QJsonObject& answer) {
                 env->shiftModel->update(answer);
                 env->pointModel->updateLastGeneralShifts(answer);
             }},
            {"first staff page", [this] { return api->requestUsersByPage(1); },
             [this](const QJsonObject& answer) {
                 env->userModel->update(answer);
             }},
            {"first clients page", [this] { return api->requestClientByPage(1); },
             [this](const QJsonObject& answer) {
                 env->clientModel->update(answer);
             }},
    };
}

void UpdatePageService::runStep(std::shared_ptr<QList<Step>> steps, int index, quint64 account,
                                std::shared_ptr<QPromise<void>> done)
{
    // The account signed out or changed: the rest of its refresh belongs to nobody.
    if (index == steps->size() || !isAccountCurrent(account)) {
        finishFullRefresh(done);
        return;
    }
    const Step& step = steps->at(index);
    const char* name = step.name;
    step.request()
            .then(qApp,
                  [this, steps, index, account, done](const QJsonObject& answer) {
                      if (isAccountCurrent(account))
                          steps->at(index).apply(answer);
                      runStep(steps, index + 1, account, done);
                  })
            .onFailed(qApp, [this, name, done](const std::exception& error) {
                qCCritical(lcCore) << "UpdatePageService::updateAll" << name << messageOf(error);
                finishFullRefresh(done);
            });
}

void UpdatePageService::finishFullRefresh(const std::shared_ptr<QPromise<void>>& done)
{
    emit updateAllFinished();
    done->finish();
}

void UpdatePageService::updateDependentOnFilters()
{
    updateSummaryPage();
    updateOrdersPage();
}

void UpdatePageService::applyOrdersFirstPage(const QJsonObject& answer)
{
    static_cast<IKPApiHandler*>(handler)->updateOrdersPageInfo(answer);
    env->orderModel->paging.startListing(pagesCountOf(answer));
}

bool UpdatePageService::isCurrent(const SummaryRun& run) const
{
    return run.generation == summaryGeneration && isAccountCurrent(run.account);
}

void UpdatePageService::emitChanged()
{
    emit env->changed();
}

void UpdatePageService::updateSummaryPage()
{
    auto run = std::make_shared<SummaryRun>();
    run->generation = ++summaryGeneration;
    run->account = api->accountGeneration();
    env->isLoadingSummary = true;
    env->isLoadingRevenueByStaff = true;
    env->isLoadingTopDishes = true;
    env->summaryOrdersFailed = false;
    env->summaryPointsFailed = false;
    env->summaryTopDishesFailed = false;
    emitChanged();
    // With shifts chosen the sales query cannot express the selection; the orders can.
    run->topDishesFromOrders = !env->isUsePeriodFilter && !env->selectedShiftUuids.isEmpty();

    requestSummaryOrders(run);
    if (!run->topDishesFromOrders)
        requestSummarySells(run);
    updateComparisonData();
    requestSummaryPoints(run);
}

void UpdatePageService::requestSummaryOrders(const std::shared_ptr<SummaryRun>& run)
{
    // The figures are worked out on the request pool from what is chosen now; the GUI thread
    // only takes the small results, and only while the run is current.
    const SummarySelection selection =
            handler->summarySelection(env->periodStart, env->periodEnd, run->topDishesFromOrders);
    figuresOf(api->requestOrderRecords(), selection)
            .then(qApp,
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
                qCCritical(lcCore)
                        << "UpdatePageService::updateSummaryPage orders" << messageOf(error);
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
                qCCritical(lcCore)
                        << "UpdatePageService::updateSummaryPage sells" << messageOf(error);
                if (!isCurrent(*run))
                    return;
                env->summaryTopDishesFailed = true;
                env->isLoadingTopDishes = false;
                emitChanged();
            });
}

void UpdatePageService::requestSummaryPoints(const std::shared_ptr<SummaryRun>& run)
{
    static_cast<IKPApi*>(api)
            ->requestPoints()
            .then(qApp,
                  [this, run](const QJsonObject& answer) {
                      if (!isCurrent(*run))
                          return;
                      env->summaryPointsFailed = answer.contains(QLatin1String("error"));
                      applySummaryPoints(answer);
                      if (env->isUsePeriodFilter) {
                          api->requestShifts(true)
                                  .then(qApp,
                                        [this, run](const QJsonObject& shifts) {
                                            if (!isCurrent(*run))
                                                return;
                                            applySummaryShifts(shifts);
                                            emitChanged();
                                        })
                                  .onFailed(qApp, [](const std::exception& error) {
                                      qCCritical(lcCore)
                                              << "UpdatePageService::updateSummaryPage shifts"
                                              << messageOf(error);
                                  });
                      }
                      run->pointsDone = true;
                      finishSummaryIfDone(run);
                      emitChanged();
                  })
            .onFailed(qApp, [this, run](const std::exception& error) {
                qCCritical(lcCore)
                        << "UpdatePageService::updateSummaryPage points" << messageOf(error);
                if (!isCurrent(*run))
                    return;
                env->summaryPointsFailed = true;
                env->isLoadingSummary = false;
                emitChanged();
            });
}

void UpdatePageService::applySummaryPoints(const QJsonObject& answer)
{
    static_cast<IKPApiHandler*>(handler)->updatePoints(answer);
    env->pointModel->setIsSelectedByUuids(env->selectedPointUuids);
    env->business->reset();
    handler->calculateBusinessParams();
    const std::unique_ptr<Point> chosen(
            env->pointModel->resultPointBySelectedUuids(env->selectedPointUuids));
    handler->updateEnvPoint(*chosen);
    applySummaryShifts(answer);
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

void UpdatePageService::updateComparisonData()
{
    if (!env->showPreviousPeriodAmounts)
        return;
    const quint64 generation = ++comparisonGeneration;
    auto current = [this, generation, account = api->accountGeneration()] {
        return generation == comparisonGeneration && isAccountCurrent(account);
    };
    auto logFailure = [](const std::exception& error) {
        qCCritical(lcCore) << "UpdatePageService::updateComparisonData" << messageOf(error);
    };
    api->requestPreviousPeriodShifts()
            .then(qApp,
                  [this, current](const QJsonObject& answer) {
                      if (!current())
                          return;
                      handler->updatePreviousPaymentTypes(answer);
                      handler->updatePreviousPeriodSummary(answer);
                  })
            .onFailed(qApp, logFailure);
    // The comparison period's bounds are stored by the request, so the selection comes after.
    QFuture<std::shared_ptr<OrdersRead>> orders = api->requestPreviousPeriodOrderRecords();
    figuresOf(orders, handler->previousSummarySelection())
            .then(qApp,
                  [this, current](const SummaryFigures& figures) {
                      if (!current())
                          return;
                      handler->applyPreviousSummaryFigures(figures);
                  })
            .onFailed(qApp, logFailure);
}

void UpdatePageService::updateOrdersPage()
{
    env->orderModel->resetModel();
    const quint64 generation = beginFirstOrdersPage();
    api->requestOrdersByPage(1)
            .then(qApp,
                  [this, generation,
                   account = api->accountGeneration()](const QJsonObject& answer) {
                      if (!isNewestFirstOrdersPage(generation) || !isAccountCurrent(account))
                          return;
                      applyOrdersFirstPage(answer);
                      applyOrderFilters();
                  })
            .onFailed(qApp, [](const std::exception& error) {
                qCCritical(lcCore) << "UpdatePageService::updateOrdersPage" << messageOf(error);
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
