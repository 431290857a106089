#include "core/dataqueryservice.h"

#include "api/badanswerexception.h"
#include "api/kpexception.h"
#include "api/kpnolvaapi.h"
#include "api/kpspaapi.h"
#include "api/networkexception.h"
#include "core/appenv.h"
#include "core/corelog.h"
#include "core/kpnolvapihandler.h"
#include "core/listfailures.h"
#include "core/scriptcallback.h"
#include "core/updatepageservice.h"
#include "entities/client.h"
#include "entities/jsonread.h"
#include "entities/saturating.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/pointmodel.h"
#include "models/stock/categorymodel.h"
#include "models/stock/remainsmodel.h"
#include "models/stock/writeoffmodel.h"

#include <QCoreApplication>

#include <cmath>

namespace {

int pagesCountOf(const QJsonObject& answer)
{
    return answer.value(QLatin1String("pagesCount")).toInt();
}

// A list, and the second client, answer a failure with an empty answer that carries the
// failure's text.
QString failureOf(const QJsonObject& answer)
{
    return answer.value(QLatin1String("error")).toString();
}

// What an answer that applied calls back with: false, or the failure's text. No arguments are
// left for an overtaken request (AnswerGate).
QJSValueList answerArguments(const QString& failure)
{
    return {failure.isEmpty() ? QJSValue(false) : QJSValue(failure)};
}

} // namespace

DataQueryService::DataQueryService(AppEnv* env, Client* client, KPNolvaApi* nolvaApi,
                                   KPSpaApi* spaApi, KPNolvApiHandler* handler,
                                   UpdatePageService* refreshes, AnswerGate* gate, QObject* parent)
    : QObject(parent)
    , env(env)
    , client(client)
    , nolvaApi(nolvaApi)
    , spaApi(spaApi)
    , handler(handler)
    , refreshes(refreshes)
    , gate(gate)
{}

DataQueryService::FailureHandler DataQueryService::failed(const char* where,
                                                          const AnswerGate::Ticket& ticket,
                                                          const ScriptCallback& done,
                                                          FailureHandler handle) const
{
    return [this, where, ticket, done, handle](const std::exception& error) {
        const AnswerGate::Verdict verdict = gate->verdict(ticket);
        // `handle` logs the failure it tells.
        if (verdict != AnswerGate::Verdict::Apply)
            logFailure(where, verdict, error);
        gate->pass(
                ticket, [&] { handle(error); }, [&] { done.call(); });
    };
}

DataQueryService::FailureHandler DataQueryService::failed(const AnswerGate::Ticket& ticket,
                                                          const ScriptCallback& done,
                                                          const char* where) const
{
    return failed(where, ticket, done, done.failureHandler(where));
}

void DataQueryService::getClientInformation(const QString& clientUuid, int clientId,
                                            const QJSValue& callback)
{
    const ScriptCallback done(callback);
    const AnswerGate::Ticket ticket = gate->ask(AnswerGate::Kind::ClientCard);
    requestClient(clientUuid, clientId, ticket.stop)
            .onFailed([](const std::exception& error) {
                return QJsonObject{
                        {QStringLiteral("client"),
                         QJsonObject{{QStringLiteral("error"), ScriptCallback::errorText(error)}}}};
            })
            .then(qApp, [this, ticket, done](const QJsonObject& result) {
                const QString failure = failureOf(result.value(QLatin1String("client")).toObject());
                if (!failure.isEmpty())
                    logFailure(QStringLiteral("DataQueryService::getClientInformation"),
                               gate->verdict(ticket), failure);
                // The page shows one client: the card of a client asked for earlier must not
                // replace the one asked for last.
                gate->pass(
                        ticket,
                        [&] {
                            applyClientInformation(result);
                            // A card of blanks is no client: its failure is the caller's to show.
                            done.call(answerArguments(
                                    failureOf(result.value(QLatin1String("client")).toObject())));
                        },
                        [&] { done.call(); });
            });
}

// The requests follow each other as a chain rather than inside one waiting pool task: the same
// order, and no pool thread is held while the server thinks. A guest's orders are asked for by
// the guest's uuid; a guest known only by id has it from the card, so the card comes first.
// {"client": card, "orders": first orders page, "uuid": the uuid they were asked for by}.
QFuture<QJsonObject> DataQueryService::requestClient(const QString& clientUuid, int clientId,
                                                     const RequestStop& stop)
{
    const auto together = [](const QJsonObject& card, const QJsonObject& orders,
                             const QString& uuid) {
        return QJsonObject{{QStringLiteral("client"), card},
                           {QStringLiteral("orders"), orders},
                           {QStringLiteral("uuid"), uuid}};
    };
    if (!clientUuid.isEmpty() || clientId <= 0) {
        return requestClientOrders(1, clientUuid, stop)
                .then(qApp,
                      [this, clientUuid, clientId, stop, together](const QJsonObject& orders) {
                          return requestClientCard(clientId, stop)
                                  .then([clientUuid, orders, together](const QJsonObject& card) {
                                      return together(card, orders, clientUuid);
                                  });
                      })
                .unwrap();
    }
    return requestClientCard(clientId, stop)
            .then(qApp,
                  [this, stop, together](const QJsonObject& card) {
                      const QString uuid = card.value(QLatin1String("uuid")).toString();
                      return requestClientOrders(1, uuid, stop)
                              .then([card, uuid, together](const QJsonObject& orders) {
                                  return together(card, orders, uuid);
                              });
                  })
            .unwrap();
}

// A page of the guest's orders; a guest without a uuid has none to ask for (an empty id would
// ask for the orders of no guest). Orders that fail do not cost the card: the page shows the
// client and says the orders did not come.
QFuture<QJsonObject> DataQueryService::requestClientOrders(int page, const QString& clientUuid,
                                                           const RequestStop& stop)
{
    if (clientUuid.isEmpty())
        return QtFuture::makeReadyFuture(QJsonObject());
    return nolvaApi->requestClientOrders(page, clientUuid)
            .onFailed([stop](const std::exception& error) {
                // An account gone meanwhile asks for no card under the next one; a card no
                // longer wanted asks for none either.
                if (dynamic_cast<const StaleAnswerException*>(&error))
                    throw;
                if (stop.stopped())
                    throw StaleAnswerException();
                const QString message = ScriptCallback::errorText(error);
                qCCritical(lcCore) << "DataQueryService::requestClientOrders" << message;
                return QJsonObject{{QStringLiteral("error"), message}};
            });
}

// A guest known only by uuid has no card to ask for: the orders alone describe the guest.
QFuture<QJsonObject> DataQueryService::requestClientCard(int clientId, const RequestStop& stop)
{
    if (clientId <= 0)
        return QtFuture::makeReadyFuture(QJsonObject());
    return nolvaApi->requestClientInfo(clientId, stop);
}

void DataQueryService::applyClientInformation(const QJsonObject& result)
{
    QJsonObject card = result.value(QLatin1String("client")).toObject();
    if (!failureOf(card).isEmpty())
        card = {};
    client->fromJson(card);
    const QJsonObject orders = result.value(QLatin1String("orders")).toObject();
    client->setOrdersError(failureOf(orders));
    const QJsonObject rows{{QStringLiteral("orders"), orders.value(QLatin1String("orders"))}};
    OrderModel* clientOrders = env->clientOrderModel;
    clientOrders->update(handler->getOrdersPageInfo(rows));
    // Further pages come as the owner scrolls, asked for by the uuid page 1 was asked for by.
    const QString uuid = result.value(QLatin1String("uuid")).toString();
    clientOrders->setPageRequest(
            [this, uuid](int page) { return nolvaApi->requestClientOrders(page, uuid); });
    clientOrders->paging.startListing(uuid.isEmpty() ? 0 : pagesCountOf(orders));
    emit clientRefilled();
}

void DataQueryService::getSubCategories(int categoryId, const QJSValue& callback)
{
    const ScriptCallback done(callback);
    // A tap overtakes the taps before it, also when its own goods are known already.
    const AnswerGate::Ticket ticket = gate->ask(AnswerGate::Kind::GoodsCategory);
    if (!env->categoryModel->getSubCategories(categoryId).isEmpty()) {
        done.call({false});
        return;
    }
    nolvaApi->requestWareHousesCategories(categoryId, ticket.stop)
            .then(qApp,
                  [this, ticket, categoryId, done](const QJsonObject& answer) {
                      gate->pass(
                              ticket,
                              [&] {
                                  // A list that could not be read opens no empty goods page.
                                  const QString failure = failureOf(answer);
                                  if (!failure.isEmpty()) {
                                      qCCritical(lcCore)
                                              << "DataQueryService::getSubCategories" << failure;
                                      done.call({failure});
                                      return;
                                  }
                                  env->categoryModel->appendSubCategories(
                                          categoryId,
                                          answer.value(QLatin1String("categories")).toArray());
                                  done.call({false});
                              },
                              [&] { done.call(); });
                  })
            .onFailed(qApp, failed(ticket, done, "DataQueryService::getSubCategories"));
}

void DataQueryService::getRemainings(bool withTransactions, int categoryId, int wareHouseId,
                                     const QJSValue& callback)
{
    const ScriptCallback done(callback);
    RemainsModel* remains = env->remainsModel;
    remains->warehouseId = wareHouseId;
    remains->categoryId = categoryId;
    remains->withTransactions = withTransactions;
    // A new listing: no next page until its first page is in, and an answer for an earlier
    // listing (another category tapped before) no longer applies.
    remains->reset();
    remains->currentPage = 1;
    // Another category asked for since: its own answer fills the list.
    const AnswerGate::Ticket ticket = gate->ask(AnswerGate::Kind::Remains);
    nolvaApi->requestRemainingsByPage(1, withTransactions, categoryId, wareHouseId)
            .then(qApp,
                  [this, ticket, done](const QJsonObject& answer) {
                      gate->pass(
                              ticket,
                              [&] {
                                  RemainsModel* remains = env->remainsModel;
                                  remains->startListing(pagesCountOf(answer));
                                  remains->update(answer);
                                  done.call({false});
                              },
                              [&] { done.call(); });
                  })
            .onFailed(qApp, failed("DataQueryService::getRemainings", ticket, done,
                                   [this, done](const std::exception& error) {
                                       const QString message = ScriptCallback::errorText(error);
                                       qCCritical(lcCore)
                                               << "DataQueryService::getRemainings" << message;
                                       // The rows of the previous listing do not belong to the one
                                       // asked for.
                                       RemainsModel* remains = env->remainsModel;
                                       remains->clearModel();
                                       remains->reset();
                                       done.call({message});
                                   }));
}

DataQueryService::StockValue DataQueryService::stockValueOf(const QJsonArray& remainings)
{
    StockValue sum;
    for (const QJsonValue& value : remainings) {
        const QJsonObject row = value.toObject();
        const double rowValue = row.value(QLatin1String("price")).toDouble()
                                * row.value(QLatin1String("quantity")).toDouble();
        addSaturating(sum.total, rowValue);
        if (row.value(QLatin1String("is_low_quantity")).toBool())
            addSaturating(sum.lowQuantity, rowValue);
    }
    // Rounded once, at the end: rounding each row would drift by up to half a unit a row.
    // By the money rule, kept doubles: a sum past every number stays one and fails the answer.
    sum.total = JsonRead::roundHalfAway(sum.total);
    sum.lowQuantity = JsonRead::roundHalfAway(sum.lowQuantity);
    return sum;
}

void DataQueryService::getWarehouseTotal(int wareHouseId, const QJSValue& callback)
{
    requestStockValue(AnswerGate::Kind::WarehouseTotal, 0, wareHouseId, false, false,
                      ScriptCallback(callback));
}

void DataQueryService::getCategoryTotal(int categoryId, int wareHouseId, bool withTransactions,
                                        const QJSValue& callback)
{
    requestStockValue(AnswerGate::Kind::CategoryTotal, categoryId, wareHouseId, withTransactions,
                      true, ScriptCallback(callback));
}

void DataQueryService::requestStockValue(AnswerGate::Kind kind, int categoryId, int wareHouseId,
                                         bool withTransactions, bool withLowQuantity,
                                         const ScriptCallback& done)
{
    // A screen shows one total of each kind: an answer for a warehouse or category asked for
    // before the last one, or under an account that has gone, must not replace it.
    const AnswerGate::Ticket ticket = gate->ask(kind);
    const auto show = [withLowQuantity, done](const QJsonObject& answer) {
        const QString failure = failureOf(answer);
        if (!failure.isEmpty()) {
            qCCritical(lcCore) << "DataQueryService::requestStockValue" << failure;
            QJSValueList arguments(withLowQuantity ? 2 : 1, QJSValue());
            arguments.append(failure);
            done.call(arguments);
            return;
        }
        const StockValue value = stockValueOf(answer.value(QLatin1String("remainings")).toArray());
        if (!std::isfinite(value.total) || !std::isfinite(value.lowQuantity)) {
            // Amounts out of range sum to no number: the total fails, it never reads as a zero.
            QJSValueList arguments(withLowQuantity ? 2 : 1, QJSValue());
            arguments.append(BadAnswerException(BadAnswerException::Kind::WrongShape).message());
            done.call(arguments);
            return;
        }
        done.call(withLowQuantity ? QJSValueList{value.total, value.lowQuantity}
                                  : QJSValueList{value.total});
    };
    const auto answered = [this, ticket, show, done](const QJsonObject& answer) {
        gate->pass(
                ticket, [&] { show(answer); }, [&] { done.call(); });
    };
    nolvaApi->requestWareHousesRemainings(categoryId, wareHouseId, withTransactions, ticket.stop)
            .then(qApp, answered)
            .onFailed(qApp, [this, ticket, answered](const std::exception& error) {
                const AnswerGate::Verdict verdict = gate->verdict(ticket);
                if (verdict != AnswerGate::Verdict::Apply)
                    logFailure(QStringLiteral("DataQueryService::requestStockValue"), verdict,
                               error);
                QString message = ScriptCallback::errorText(error);
                if (message.isEmpty())
                    message = KPException().message();
                answered({{QStringLiteral("error"), message}});
            });
}

void DataQueryService::getWriteOffs(const QJSValue& callback)
{
    const ScriptCallback done(callback);
    // One ticket for the sign-in and the first page: a newer load overtakes both.
    const AnswerGate::Ticket ticket = gate->ask(AnswerGate::Kind::WriteOffs);
    if (spaApi->hasValidSessionFor(env->domain, env->username)) {
        loadWriteOffs(ticket, done, WhenRefused::SignInAgain);
        return;
    }
    signInForWriteOffs(ticket, done);
}

void DataQueryService::signInForWriteOffs(const AnswerGate::Ticket& ticket,
                                          const ScriptCallback& done)
{
    spaApi->requestAuth(env->domain, env->username, env->password)
            .then(qApp,
                  [this, ticket, done](const QJsonObject& answer) {
                      gate->pass(
                              ticket,
                              [&] {
                                  if (spaApi->hasValidSessionFor(env->domain, env->username)) {
                                      loadWriteOffs(ticket, done, WhenRefused::Fail);
                                      return;
                                  }
                                  // Without a session there is nothing to load: the screen must
                                  // learn why rather than show an empty list as if there were
                                  // no write-offs.
                                  QString failure = failureOf(answer);
                                  if (failure.isEmpty())
                                      failure = NetworkException(
                                                        QNetworkReply::AuthenticationRequiredError)
                                                        .message();
                                  done.call({failure});
                              },
                              [&] { done.call(); });
                  })
            .onFailed(qApp, failed(ticket, done, "DataQueryService::getWriteOffs"));
}

void DataQueryService::loadWriteOffs(const AnswerGate::Ticket& ticket, const ScriptCallback& done,
                                     WhenRefused refused)
{
    WriteOffModel* writeOffs = env->writeOffModel;
    // The model's own later pages of an earlier load stop here too.
    writeOffs->beginLoadingSession();
    writeOffs->currentPage = 1;
    writeOffs->pagesCount = 1;
    writeOffs->isPageLoading = true;
    const auto overtaken = [done] {
        done.call();
    };
    spaApi->requestWriteOffsByPage(1, ticket.stop)
            .then(qApp,
                  [this, ticket, done, overtaken, refused](const QJsonObject& page) {
                      gate->pass(
                              ticket,
                              [&] {
                                  // The server refused the session's token (revoked before its
                                  // time), which ended the session: the stored credentials sign
                                  // in again, once. The list ends as failed meanwhile, so that
                                  // it is not left loading when the sign-in fails too; the
                                  // caller hears of the sign-in.
                                  if (refused == WhenRefused::SignInAgain
                                      && !failureOf(page).isEmpty()
                                      && !spaApi->hasValidSessionFor(env->domain, env->username)) {
                                      applyFirstWriteOffPage(page, ScriptCallback(QJSValue()));
                                      signInForWriteOffs(ticket, done);
                                      return;
                                  }
                                  applyFirstWriteOffPage(page, done);
                              },
                              overtaken);
                  })
            .onFailed(qApp, failed("DataQueryService::getWriteOffs", ticket, done,
                                   [this, done](const std::exception& error) {
                                       failFirstWriteOffPage(ScriptCallback::errorText(error),
                                                             done);
                                   }))
            .onCanceled(qApp, [this, ticket, done, overtaken] {
                gate->pass(
                        ticket, [&] { failFirstWriteOffPage(KPException().message(), done); },
                        overtaken);
            });
}

void DataQueryService::failFirstWriteOffPage(const QString& message, const ScriptCallback& done)
{
    qCCritical(lcCore) << "DataQueryService::getWriteOffs" << message;
    applyFirstWriteOffPage({{QStringLiteral("writeoffs"), QJsonArray()},
                            {QStringLiteral("pagesCount"), 0},
                            {QStringLiteral("error"), message}},
                           done);
}

void DataQueryService::applyFirstWriteOffPage(const QJsonObject& page, const ScriptCallback& done)
{
    WriteOffModel* writeOffs = env->writeOffModel;
    writeOffs->pagesCount = pagesCountOf(page);
    writeOffs->currentPage = 1;
    writeOffs->isPageLoading = false;
    writeOffs->update(page);
    writeOffs->loadAllPages();
    done.call(answerArguments(failureOf(page)));
}

void DataQueryService::refreshOrdersInfo(const QJSValue& callback)
{
    const ScriptCallback done(callback);
    // A newer page 1 on its way or in overtakes this one: it would only set that one back.
    const AnswerGate::Ticket ticket = gate->ask(AnswerGate::Kind::FirstOrdersPage);
    refreshes->requestFlatFirstOrdersPage()
            .then(qApp,
                  [this, ticket, done](const QJsonObject& page) {
                      gate->pass(
                              ticket,
                              [&] {
                                  refreshes->applyOrdersFirstPage(page);
                                  done.call({false});
                              },
                              [&] { done.call(); });
                  })
            .onFailed(qApp,
                      failed("DataQueryService::refreshOrdersInfo", ticket, done,
                             [this, done](const std::exception& error) {
                                 // The orders tab says its first page is not the current
                                 // one; the rows shown stay.
                                 env->listFailures->set(ListFailures::List::Orders, true);
                                 done.failureHandler("DataQueryService::refreshOrdersInfo")(error);
                             }));
}

void DataQueryService::getTransactionsInfo(const QJSValue& callback)
{
    const ScriptCallback done(callback);
    const AnswerGate::Ticket ticket = gate->ask(AnswerGate::Kind::CashJournal);
    nolvaApi->requestTransactions(ticket.stop)
            .then(qApp,
                  [this, ticket, done](const QJsonObject& answer) {
                      gate->pass(
                              ticket,
                              [&] {
                                  handler->updateTransactionsPageInfo(answer);
                                  env->notify(AppEnv::Figures);
                                  // The list answers a failed read with an empty list and the
                                  // failure's text: an empty journal must not pass for a day
                                  // without cash events.
                                  done.call(answerArguments(failureOf(answer)));
                              },
                              [&] { done.call(); });
                  })
            .onFailed(qApp, failed(ticket, done, "DataQueryService::getTransactionsInfo"));
}

void DataQueryService::getSellsInfo(const QJSValue& callback)
{
    const ScriptCallback done(callback);
    const QList<int> pointIds = env->pointModel->idsByUuids(env->selectedPointUuids);
    const AnswerGate::Ticket ticket = gate->ask(AnswerGate::Kind::Sales);
    // A failed read empties the list and says why: a page of zeros would pass for a period
    // without sales.
    const auto apply = [this, done](const QJsonArray& items, qint64 total, const QString& failure) {
        env->selectedSells = items;
        env->totalSelectedSells = total;
        env->notify(AppEnv::Figures);
        done.call(answerArguments(failure));
    };
    const auto show = [apply](const QJsonObject& answer) {
        QString failure = failureOf(answer);
        const QJsonValue total = answer.value(QLatin1String("total"));
        const bool wholeTotal =
                total.isUndefined()
                || (total.isDouble() && JsonRead::toInt64(total) == total.toDouble());
        if (failure.isEmpty() && !wholeTotal)
            failure = BadAnswerException(BadAnswerException::Kind::WrongShape).message();
        if (!failure.isEmpty()) {
            qCCritical(lcCore) << "DataQueryService::getSellsInfo" << failure;
            apply({}, 0, failure);
            return;
        }
        apply(answer.value(QLatin1String("items")).toArray(), JsonRead::toInt64(total), {});
    };
    nolvaApi->requestShiftSells(pointIds)
            .then(qApp,
                  [this, ticket, show, done](const QJsonObject& answer) {
                      gate->pass(
                              ticket, [&] { show(answer); }, [&] { done.call(); });
                  })
            .onFailed(qApp, failed("DataQueryService::getSellsInfo", ticket, done,
                                   [apply](const std::exception& error) {
                                       const QString failure = ScriptCallback::errorText(error);
                                       qCCritical(lcCore)
                                               << "DataQueryService::getSellsInfo" << failure;
                                       apply({}, 0, failure);
                                   }));
}
