#pragma once

#include "fakeownerapi.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>

class AppCore;
class QQmlEngine;
class QJSEngine;

// The fake owner API as the QML tests see it: started on 127.0.0.1 before the first test, with
// the core's clients pointed at it, and a few handles to look at what it received and to make
// it slow or fail. Imported as the singleton `FakeOwnerApi` of module "kp4Test".
class QmlOwnerApi : public QObject
{
    Q_OBJECT

public:
    // Starts the fake and hands it to `core` and to every QML engine of the run.
    static void install(AppCore& core);
    // Waits until no request is in flight, so the run never ends with a pool task waiting on
    // an answer the fake, which answers on this thread, can no longer give.
    static void settle();
    // The server the fake listens on, for the services that share its port.
    static FakeOwnerApi& server();

    // Requests that reached `path` ("/nolva/v1/oauth/token") since the last clearRequests().
    Q_INVOKABLE int requestCount(const QString& path) const;
    // Paths in the order they arrived, for a failure message.
    Q_INVOKABLE QStringList requestPaths() const;
    // The "page" of each request to `path`, in the order they arrived.
    Q_INVOKABLE QList<int> pagesRequested(const QString& path) const;
    // Serves the tests' business with `count` orders in every shift (3 by default), for
    // lists long enough to page through.
    Q_INVOKABLE void useOrdersPerShift(int count);
    Q_INVOKABLE void clearRequests();
    // Answers the route with `status` and an error body as the service sends one.
    Q_INVOKABLE void fail(const QString& method, const QString& path, int status);
    // Closes the route's connections before any answer, until clearFaults().
    Q_INVOKABLE void drop(const QString& method, const QString& path);
    // Answers the route with `body` (any JSON value) and status 200, until clearFaults().
    Q_INVOKABLE void answer(const QString& method, const QString& path, const QJsonValue& body);
    // Keeps the route's answers (its own, or `status` with an error body when given) back
    // until release(); heldCount() tells how many requests wait.
    Q_INVOKABLE void hold(const QString& method, const QString& path, int status = 200);
    Q_INVOKABLE int release(const QString& method, const QString& path);
    // Lets the route's next requests through at once; those held so far wait for release().
    Q_INVOKABLE void stopHolding(const QString& method, const QString& path);
    Q_INVOKABLE int heldCount(const QString& method, const QString& path) const;
    // Also sends every answer still held back.
    Q_INVOKABLE void clearFaults();
    // Every request waiting for its answer fails now as at its time limit
    // (AsyncHttpReply::expireWaitingRequests), so a test drives the limit instead of waiting.
    Q_INVOKABLE void expireWaitingRequests();
    // Serves `users` staff members and `clients` guests (generated) instead of the usual
    // few, so that their lists run over several pages.
    Q_INVOKABLE void setPeopleCount(int users, int clients);
    // Serves these rows of a list ("users", "clients" or "orders") in place of the data set's.
    Q_INVOKABLE void setList(const QString& list, const QJsonArray& rows);
    // Answers one page of a list path with `status`, until clearFaults().
    Q_INVOKABLE void failPage(const QString& path, int page, int status);
    // Answers one page of a list path with `rows` rows of its own, however many were asked for,
    // until clearFaults().
    Q_INVOKABLE void fillPage(const QString& path, int page, int rows);
    // Ends every request waiting for its answer as its time limit would
    // (AsyncHttpReply::expireWaitingRequests).
    Q_INVOKABLE void expireWaiting();
    // Makes `page` of the list path fail in one of the ways a page fails, until clearFaults():
    // "500" (an error answer), "dropped" (the connection closed before an answer), "time-out"
    // (held back, for expireWaiting() once it waits) or "too many rows" (1 000 rows, more than
    // any page is asked for). "dropped" and "time-out" take every request to the path.
    Q_INVOKABLE void failPageAs(const QString& form, const QString& path, int page);
    // Those forms, for a table of cases.
    Q_INVOKABLE QStringList pageFailureForms() const;
    // Serves these stock remains in place of the data set's, until restoreData().
    Q_INVOKABLE void setRemainings(const QJsonArray& rows);
    // Serves `count` write-offs of the same business, until restoreData().
    Q_INVOKABLE void setWriteOffCount(int count);
    Q_INVOKABLE void restoreData();
    // Serves the demo's tenants ("demo" and "bistro", as the demo services do), until
    // restoreData(); and the notification links the demo services print for them.
    Q_INVOKABLE void useDemoData();
    Q_INVOKABLE QVariantList sampleLinks() const;
    // One list of the data set served now ("orders", "shifts", "points", "clients", "users",
    // "warehouses", "categories", "remainings", "writeOffs"), for the figures a test works out.
    // Of another tenant's business when `domain` names one with its own.
    Q_INVOKABLE QJsonArray dataOf(const QString& list, const QString& domain = QString()) const;
    // Keeps the event loop running until every request in flight has been answered and no
    // new one follows; false after two minutes without progress.
    Q_INVOKABLE bool waitForIdle();
    // The same, but for `held` requests the fake holds back (hold()), which stay in flight.
    Q_INVOKABLE bool waitForIdleBut(int held);

private:
    QmlOwnerApi();
    static QObject* create(QQmlEngine*, QJSEngine*);
    bool waitForQuiet();

    FakeOwnerApi m_fake;
    bool m_dataChanged = false;
};
