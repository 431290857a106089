#include "core/dataqueryservice.h"

#include "api/badanswerexception.h"
#include "api/kpexception.h"
#include "api/kpnolvaapi.h"
#include "api/kpspaapi.h"
#include "api/networkexception.h"
#include "core/appenv.h"
#include "core/corelog.h"
#include "core/kpnolvapihandler.h"
#include "core/scriptcallback.h"
#include "core/updatepageservice.h"
#include "entities/client.h"
#include "entities/jsonread.h"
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

QJSValueList errorArguments(const QString& failure)
{
    if (failure.isEmpty())
        return {};
    return {QJSValue(failure)};
}

} // namespace

DataQueryService::DataQueryService(AppEnv* env, Client* client, KPNolvaApi* nolvaApi,
                                   KPSpaApi* spaApi, KPNolvApiHandler* handler,
                                   UpdatePageService* refreshes, QObject* parent)
    : QObject(parent)
    , env(env)
    , client(client)
    , nolvaApi(nolvaApi)
    , spaApi(spaApi)
    , handler(handler)
    , refreshes(refreshes)
{}

quint64 DataQueryService::account() const
{
    return nolvaApi->accountGeneration();
}

bool DataQueryService::isCurrent(quint64 asked) const
{
    return asked == nolvaApi->accountGeneration();
}

DataQueryService::FailureHandler DataQueryService::unlessStale(quint64 asked,
                                                               FailureHandler handle) const
{
    return [this, asked, handle](const std::exception& error) {
        if (dynamic_cast<const StaleAnswerException*>(&error) || !isCurrent(asked))
            return;
        handle(error);
    };
}

void DataQueryService::getClientInformation(const QString& clientUuid, int clientId,
                                            const QJSValue& callback)
{
    const ScriptCallback done(callback);
    const NewestRequest::Ticket query = clientQuery.begin();
    const quint64 asked = account();
    requestClient(clientUuid, clientId)
            .onFailed([](const std::exception& error) {
                const QString message = ScriptCallback::errorText(error);
                qCCritical(lcCore) << "DataQueryService::getClientInformation" << message;
                return QJsonObject{{QStringLiteral("client"),
                                    QJsonObject{{QStringLiteral("error"), message}}}};
            })
            .then(qApp, [this, query, asked, done](const QJsonObject& result) {
                if (!isCurrent(asked))
                    return;
                // The page shows one client: the card of a client asked for earlier must not
                // replace the one asked for last.
                if (!clientQuery.isNewest(query)) {
                    done.call();
                    return;
                }
                applyClientInformation(result);
                // A card of blanks is no client: its failure is the caller's to show.
                done.call(errorArguments(
                        failureOf(result.value(QLatin1String("client")).toObject())));
            });
}

// The requests follow each other as a chain rather than inside one waiting pool task: the same
// order, and no pool thread is held while the server thinks. A guest's orders are asked for by
// the guest's uuid; a guest known only by id has it from the card, so the card comes first.
// {"client": card, "orders": first orders page, "uuid": the uuid they were asked for by}.
QFuture<QJsonObject> DataQueryService::requestClient(const QString& clientUuid, int clientId)
{
    const auto together = [](const QJsonObject& card, const QJsonObject& orders,
                             const QString& uuid) {
        return QJsonObject{{QStringLiteral("client"), card},
                           {QStringLiteral("orders"), orders},
                           {QStringLiteral("uuid"), uuid}};
    };
    if (!clientUuid.isEmpty() || clientId <= 0) {
        return requestClientOrders(1, clientUuid)
                .then(qApp,
                      [this, clientUuid, clientId, together](const QJsonObject& orders) {
                          return requestClientCard(clientId).then(
                                  [clientUuid, orders, together](const QJsonObject& card) {
                                      return together(card, orders, clientUuid);
                                  });
                      })
                .unwrap();
    }
    return requestClientCard(clientId)
            .then(qApp,
                  [this, together](const QJsonObject& card) {
                      const QString uuid = card.value(QLatin1String("uuid")).toString();
                      return requestClientOrders(1, uuid).then(
                              [card, uuid, together](const QJsonObject& orders) {
                                  return together(card, orders, uuid);
                              });
                  })
            .unwrap();
}

// A page of the guest's orders; a guest without a uuid has none to ask for (an empty id would
// ask for the orders of no guest). Orders that fail do not cost the card: the page shows the
// client and says the orders did not come.
QFuture<QJsonObject> DataQueryService::requestClientOrders(int page, const QString& clientUuid)
{
    if (clientUuid.isEmpty())
        return QtFuture::makeReadyFuture(QJsonObject());
    return nolvaApi->requestClientOrders(page, clientUuid)
            .onFailed([](const std::exception& error) {
                // An account gone meanwhile asks for no card under the next one.
                if (dynamic_cast<const StaleAnswerException*>(&error))
                    throw;
                const QString message = ScriptCallback::errorText(error);
                qCCritical(lcCore) << "DataQueryService::requestClientOrders" << message;
                return QJsonObject{{QStringLiteral("error"), message}};
            });
}

// A guest known only by uuid has no card to ask for: the orders alone describe the guest.
QFuture<QJsonObject> DataQueryService::requestClientCard(int clientId)
{
    if (clientId <= 0)
        return QtFuture::makeReadyFuture(QJsonObject());
    return nolvaApi->requestClientInfo(clientId);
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
    if (!env->categoryModel->getSubCategories(categoryId).isEmpty()) {
        done.call();
        return;
    }
    const quint64 asked = account();
    nolvaApi->requestWareHousesCategories(categoryId)
            .then(qApp,
                  [this, asked, categoryId, done](const QJsonObject& answer) {
                      if (!isCurrent(asked))
                          return;
                      env->categoryModel->appendSubCategories(
                              categoryId, answer.value(QLatin1String("categories")).toArray());
                      done.call();
                  })
            .onFailed(qApp, unlessStale(asked,
                                        done.failureHandler("DataQueryService::getSubCategories")));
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
    const PagingState::Generation listing = remains->generation();
    const quint64 asked = account();
    nolvaApi->requestRemainingsByPage(1, withTransactions, categoryId, wareHouseId)
            .then(qApp,
                  [this, listing, asked, done](const QJsonObject& answer) {
                      RemainsModel* remains = env->remainsModel;
                      if (!isCurrent(asked))
                          return;
                      // Another category asked for since: its own answer fills the list.
                      if (!remains->isCurrent(listing)) {
                          done.call();
                          return;
                      }
                      remains->startListing(pagesCountOf(answer));
                      remains->update(answer);
                      done.call();
                  })
            .onFailed(qApp, unlessStale(asked, [this, listing, done](const std::exception& error) {
                          const QString message = ScriptCallback::errorText(error);
                          qCCritical(lcCore) << "DataQueryService::getRemainings" << message;
                          RemainsModel* remains = env->remainsModel;
                          if (!remains->isCurrent(listing)) {
                              done.call();
                              return;
                          }
                          // The rows of the previous listing do not belong to the one asked for.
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
        sum.total += rowValue;
        if (row.value(QLatin1String("is_low_quantity")).toBool())
            sum.lowQuantity += rowValue;
    }
    // Rounded once, at the end: rounding each row would drift by up to half a unit a row.
    sum.total = std::round(sum.total);
    sum.lowQuantity = std::round(sum.lowQuantity);
    return sum;
}

void DataQueryService::getWarehouseTotal(int wareHouseId, const QJSValue& callback)
{
    requestStockValue(warehouseTotalQuery, 0, wareHouseId, false, false, ScriptCallback(callback));
}

void DataQueryService::getCategoryTotal(int categoryId, int wareHouseId, bool withTransactions,
                                        const QJSValue& callback)
{
    requestStockValue(categoryTotalQuery, categoryId, wareHouseId, withTransactions, true,
                      ScriptCallback(callback));
}

void DataQueryService::requestStockValue(NewestRequest& kind, int categoryId, int wareHouseId,
                                         bool withTransactions, bool withLowQuantity,
                                         const ScriptCallback& done)
{
    const quint64 account = this->account();
    const NewestRequest::Ticket asked = kind.begin();
    // A screen shows one total of each kind: an answer for a warehouse or category asked for
    // before the last one, or under an account that has gone, must not replace it.
    const auto answered = [this, account, &kind, asked, withLowQuantity,
                           done](const QJsonObject& answer) {
        if (!isCurrent(account))
            return;
        if (!kind.isNewest(asked)) {
            done.call();
            return;
        }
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
    nolvaApi->requestWareHousesRemainings(categoryId, wareHouseId, withTransactions)
            .then(qApp, answered)
            .onFailed(qApp, [answered](const std::exception& error) {
                QString message = ScriptCallback::errorText(error);
                if (message.isEmpty())
                    message = KPException().message();
                answered({{QStringLiteral("error"), message}});
            });
}

void DataQueryService::getWriteOffs(const QJSValue& callback)
{
    const ScriptCallback done(callback);
    if (spaApi->hasValidSessionFor(env->domain, env->username)) {
        loadWriteOffs(done, WhenRefused::SignInAgain);
        return;
    }
    signInForWriteOffs(done);
}

void DataQueryService::signInForWriteOffs(const ScriptCallback& done)
{
    const quint64 asked = account();
    spaApi->requestAuth(env->domain, env->username, env->password)
            .then(qApp,
                  [this, asked, done](const QJsonObject& answer) {
                      if (!isCurrent(asked))
                          return;
                      if (spaApi->hasValidSessionFor(env->domain, env->username)) {
                          loadWriteOffs(done, WhenRefused::Fail);
                          return;
                      }
                      // Without a session there is nothing to load: the screen must learn why
                      // rather than show an empty list as if there were no write-offs.
                      QString failure = failureOf(answer);
                      if (failure.isEmpty())
                          failure = NetworkException(QNetworkReply::AuthenticationRequiredError)
                                            .message();
                      done.call({failure});
                  })
            .onFailed(qApp,
                      unlessStale(asked, done.failureHandler("DataQueryService::getWriteOffs")));
}

void DataQueryService::loadWriteOffs(const ScriptCallback& done, WhenRefused refused)
{
    WriteOffModel* writeOffs = env->writeOffModel;
    const int session = writeOffs->beginLoadingSession();
    writeOffs->currentPage = 1;
    writeOffs->pagesCount = 1;
    writeOffs->isPageLoading = true;
    const quint64 asked = account();
    spaApi->requestWriteOffsByPage(1)
            .then(qApp,
                  [this, asked, session, done, refused](const QJsonObject& page) {
                      if (!isCurrent(asked))
                          return;
                      // The server refused the session's token (revoked before its time), which
                      // ended the session: the stored credentials sign in again, once.
                      if (refused == WhenRefused::SignInAgain && !failureOf(page).isEmpty()
                          && !spaApi->hasValidSessionFor(env->domain, env->username)) {
                          // The list ends as failed meanwhile, so that it is not left loading
                          // when the sign-in fails too; the caller hears of the sign-in.
                          applyFirstWriteOffPage(session, page, ScriptCallback(QJSValue()));
                          signInForWriteOffs(done);
                          return;
                      }
                      applyFirstWriteOffPage(session, page, done);
                  })
            .onFailed(qApp, unlessStale(asked,
                                        [this, session, done](const std::exception& error) {
                                            failFirstWriteOffPage(session,
                                                                  ScriptCallback::errorText(error),
                                                                  done);
                                        }))
            .onCanceled(qApp, [this, asked, session, done] {
                if (isCurrent(asked))
                    failFirstWriteOffPage(session, KPException().message(), done);
            });
}

void DataQueryService::failFirstWriteOffPage(int session, const QString& message,
                                             const ScriptCallback& done)
{
    qCCritical(lcCore) << "DataQueryService::getWriteOffs" << message;
    applyFirstWriteOffPage(session,
                           {{QStringLiteral("writeoffs"), QJsonArray()},
                            {QStringLiteral("pagesCount"), 0},
                            {QStringLiteral("error"), message}},
                           done);
}

void DataQueryService::applyFirstWriteOffPage(int session, const QJsonObject& page,
                                              const ScriptCallback& done)
{
    WriteOffModel* writeOffs = env->writeOffModel;
    // A newer load or a clearing of the list came between: this answer belongs to nothing,
    // and the caller hears back all the same.
    if (!writeOffs->isLoadingSessionActive(session)) {
        done.call();
        return;
    }
    writeOffs->pagesCount = pagesCountOf(page);
    writeOffs->currentPage = 1;
    writeOffs->isPageLoading = false;
    writeOffs->update(page);
    writeOffs->loadAllPages();
    done.call(errorArguments(failureOf(page)));
}

void DataQueryService::refreshOrdersInfo(const QJSValue& callback)
{
    const ScriptCallback done(callback);
    const quint64 asked = account();
    const quint64 run = refreshes->beginFirstOrdersPage();
    refreshes->requestFlatFirstOrdersPage()
            .then(qApp,
                  [this, asked, run, done](const QJsonObject& page) {
                      if (!isCurrent(asked))
                          return;
                      // A newer page 1 is on its way or in: this one would only set it back,
                      // and the caller hears back all the same.
                      if (refreshes->isNewestFirstOrdersPage(run))
                          refreshes->applyOrdersFirstPage(page);
                      done.call({false});
                  })
            .onFailed(qApp, unlessStale(asked, done.failureHandler(
                                                       "DataQueryService::refreshOrdersInfo")));
}

void DataQueryService::getTransactionsInfo(const QJSValue& callback)
{
    const ScriptCallback done(callback);
    const quint64 asked = account();
    nolvaApi->requestTransactions()
            .then(qApp,
                  [this, asked, done](const QJsonObject& answer) {
                      if (!isCurrent(asked))
                          return;
                      handler->updateTransactionsPageInfo(answer);
                      env->notify(AppEnv::Figures);
                      // The list answers a failed read with an empty list and the failure's
                      // text: an empty journal must not pass for a day without cash events.
                      const QString failure = failureOf(answer);
                      done.call({failure.isEmpty() ? QJSValue(false) : QJSValue(failure)});
                  })
            .onFailed(qApp, unlessStale(asked, done.failureHandler(
                                                       "DataQueryService::getTransactionsInfo")));
}

void DataQueryService::getSellsInfo(const QJSValue& callback)
{
    const ScriptCallback done(callback);
    const QList<int> pointIds = env->pointModel->idsByUuids(env->selectedPointUuids);
    const quint64 asked = account();
    // A failed read empties the list and says why: a page of zeros would pass for a period
    // without sales.
    const auto apply = [this, done](const QJsonArray& items, qint64 total, const QString& failure) {
        env->selectedSells = items;
        env->totalSelectedSells = total;
        env->notify(AppEnv::Figures);
        done.call({failure.isEmpty() ? QJSValue(false) : QJSValue(failure)});
    };
    nolvaApi->requestShiftSells(pointIds)
            .then(qApp,
                  [this, asked, apply](const QJsonObject& answer) {
                      if (!isCurrent(asked))
                          return;
                      QString failure = failureOf(answer);
                      const QJsonValue total = answer.value(QLatin1String("total"));
                      const bool wholeTotal =
                              total.isUndefined()
                              || (total.isDouble() && JsonRead::toInt64(total) == total.toDouble());
                      if (failure.isEmpty() && !wholeTotal)
                          failure = BadAnswerException(BadAnswerException::Kind::WrongShape)
                                            .message();
                      if (!failure.isEmpty()) {
                          qCCritical(lcCore) << "DataQueryService::getSellsInfo" << failure;
                          apply({}, 0, failure);
                          return;
                      }
                      apply(answer.value(QLatin1String("items")).toArray(),
                            JsonRead::toInt64(total), {});
                  })
            .onFailed(qApp, unlessStale(asked, [apply](const std::exception& error) {
                          const QString failure = ScriptCallback::errorText(error);
                          qCCritical(lcCore) << "DataQueryService::getSellsInfo" << failure;
                          apply({}, 0, failure);
                      }));
}
