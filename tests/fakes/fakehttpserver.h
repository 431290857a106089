#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>
#include <tuple>

class QTcpSocket;

// One request as the fake saw it. `url` is absolute: proxied requests carry it in the request
// line, direct ones are rebuilt from the Host header.
struct RecordedRequest
{
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    QString path() const { return url.path(); }
    QString host() const { return url.host(); }
};

// Answers one request, now or later. Once the response is complete, further calls do nothing.
class FakeResponder
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    void respond(int status, const QByteArray& body,
                 const QByteArray& contentType = "application/json", const Headers& extra = {});
    void respondJson(int status, const QJsonValue& json);
    // A response without Content-Length whose body the caller writes in pieces and ends with
    // `finish()` (closing the connection), as a server-sent-events stream needs.
    void startStream(int status, const QByteArray& contentType = "text/event-stream");
    void write(const QByteArray& bytes);
    void finish();
    void drop();
    bool isOpen() const;

private:
    friend class FakeHttpServer;
    QPointer<QTcpSocket> m_socket;
    bool m_done = false;
};
using FakeResponderPtr = std::shared_ptr<FakeResponder>;

// What a route does instead of its handler.
struct FakeFault
{
    // Status answers with `status` and `body` as they stand (not JSON, an array, an error).
    enum Kind { None, NeverAnswer, Drop, Status };
    Kind kind = None;
    int delayMs = 0;
    int status = 200;
    QByteArray body;
    // Parks the answer until the test releases it (FakeHttpServer::releaseHeld() or release()),
    // after letting `holdAfter` requests to the route pass: time the test drives, not a delay.
    bool hold = false;
    int holdAfter = 0;
    // When set, only requests whose query holds this text meet the fault; the others pass as
    // if there were none (lists of one path read at once are told apart by their queries).
    QString queryHas;

    static FakeFault held(int after = 0) { return {None, 0, 200, {}, true, after, {}}; }

    // The route's own answer, late.
    static FakeFault delayed(int delayMs) { return {None, delayMs, 200, {}, false, 0, {}}; }
    static FakeFault neverAnswer() { return {NeverAnswer, 0, 200, {}, false, 0, {}}; }
    static FakeFault dropConnection(int delayMs = 0)
    {
        return {Drop, delayMs, 200, {}, false, 0, {}};
    }
    static FakeFault answer(int status, const QByteArray& body, int delayMs = 0)
    {
        return {Status, delayMs, status, body, false, 0, {}};
    }
    static FakeFault heldBack(FakeFault fault)
    {
        fault.hold = true;
        return fault;
    }
    static FakeFault whereQueryHas(FakeFault fault, const QString& text)
    {
        fault.queryHas = text;
        return fault;
    }
};

// A small HTTP/1.1 server on 127.0.0.1 for tests and the demo. It can stand as an HTTP proxy
// for every tenant host, records every request, and lets a test inject faults per route.
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const RecordedRequest&, const FakeResponderPtr&)>;

    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    // Binds to 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;

    // Exact path match; `method` "*" matches any method.
    void route(const QByteArray& method, const QString& path, Handler handler);
    void routeJson(const QByteArray& method, const QString& path, const QJsonValue& json,
                   int status = 200);
    // Every path that starts with `prefix`, for paths that carry ids; exact routes win, then
    // the longest prefix.
    void routePrefix(const QByteArray& method, const QString& prefix, Handler handler);
    void setFallback(Handler handler);
    void setFault(const QByteArray& method, const QString& path, const FakeFault& fault);
    // Every answer of a route without a delay of its own comes this late (the demo's slow
    // services, for a person to see what shows while an answer is on its way); 0: at once.
    void setAnswerDelay(int delayMs) { m_answerDelayMs = delayMs; }
    // Drops every fault; answers already held back stay held until released.
    void clearFaults();
    // While paused, every request is parked as a held one, whatever its route or fault: a
    // server stopped (SIGSTOP) keeps the connection open and sends no byte.
    void setPaused(bool paused) { m_paused = paused; }
    // Requests parked by a holding fault, and answering them (in arrival order).
    int heldCount() const { return int(m_held.size()); }
    void releaseHeld();
    // Sends the answers held back for one route, in the order the requests came; returns how
    // many were sent.
    int release(const QByteArray& method, const QString& path);
    int heldCount(const QByteArray& method, const QString& path) const;

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const RecordedRequest& request);

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    bool takeRequest(Connection& connection, RecordedRequest& request);
    void dispatch(const RecordedRequest& request, QTcpSocket* socket);
    Handler handlerFor(const RecordedRequest& request) const;
    static QString routeKey(const QByteArray& method, const QString& path);

    QTcpServer m_server;
    bool m_paused = false;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> m_connections;
    QHash<QString, Handler> m_routes;
    QList<std::tuple<QByteArray, QString, Handler>> m_prefixRoutes;
    QHash<QString, FakeFault> m_faults;
    QHash<QString, int> m_passedHolds;
    // Parked answers with the route they were asked on, in arrival order.
    QList<std::pair<QString, std::function<void()>>> m_held;
    Handler m_fallback;
    QList<RecordedRequest> m_requests;
    int m_answerDelayMs = 0;
};
