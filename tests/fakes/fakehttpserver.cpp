/*
 * Accepts connections on the local host, cuts the incoming bytes into requests and answers each
 * through a handler picked by method and path, with faults, pauses and delays laid over it. Bytes
 * go from onReadyRead() through takeRequest() into a RecordedRequest, which is stored and
 * announced before dispatch() turns the answer into a closure and runs, delays or parks it. The
 * closure writes through a FakeResponder, which checks its socket on each call because the client
 * may have left by then. Routes and faults are looked up when a request arrives, so they have to
 * be set before it.
 */
#include "fakehttpserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // An unlisted code still gets a phrase, so a test can answer with any number: 418 gives
    // "HTTP/1.1 418 Status".
    default:
        return "Status";
    }
}

QByteArray statusLine(int status)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
}

} // namespace

// Names compare without regard to case and the first match wins when a header is repeated. A
// missing header and an empty one both give an empty value.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Sends a complete answer and leaves the connection open: Content-Length tells the client where
// the body ends, so the next request can follow on the same socket.
void FakeResponder::respond(int status, const QByteArray& body, const QByteArray& contentType,
                            const Headers& extra)
{
    if (!isOpen())
        return;
    QByteArray head = statusLine(status);
    head += "Content-Type: " + contentType + "\r\n";
    for (const auto& [name, value] : extra)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    m_socket->write(head + body);
    m_done = true;
}

// Only an array or an object becomes a body. Any other value, null included, is answered with an
// empty body and Content-Length 0.
void FakeResponder::respondJson(int status, const QJsonValue& json)
{
    QByteArray body;
    if (json.isArray())
        body = QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
    else if (json.isObject())
        body = QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
    respond(status, body);
}

// Leaves m_done unset, so write() and finish() can go on after it. With no Content-Length, closing
// the connection is what marks the end of the body.
void FakeResponder::startStream(int status, const QByteArray& contentType)
{
    if (!isOpen())
        return;
    QByteArray head = statusLine(status);
    head += "Content-Type: " + contentType + "\r\nCache-Control: no-cache\r\n";
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);
}

void FakeResponder::write(const QByteArray& bytes)
{
    if (isOpen()) {
        m_socket->write(bytes);
        m_socket->flush();
    }
}

void FakeResponder::finish()
{
    if (!isOpen())
        return;
    // Set before the socket is touched, so a call made from its signals already finds the response
    // complete. disconnectFromHost() still sends the queued bytes before closing.
    m_done = true;
    m_socket->disconnectFromHost();
}

void FakeResponder::drop()
{
    if (!isOpen())
        return;
    m_done = true;
    // Unlike finish(), abort() throws away unsent bytes and closes at once, so the client sees the
    // connection break off.
    m_socket->abort();
}

// The socket pointer turns null once the socket is deleted, so an answer released after the client
// left is ignored here instead of writing to a dead socket.
bool FakeResponder::isOpen() const
{
    return !m_done && m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

struct FakeHttpServer::Connection
{
    // Bytes not yet cut into a request: a part of one, or the start of the next.
    QByteArray buffer;
};

FakeHttpServer::FakeHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer()
{
    // The sockets are children of m_server and are deleted after this body, when the connection
    // table is already gone: cut their signals first, or a late `disconnected` (also the one that
    // abort() emits while the table is being walked) reaches a destroyed table.
    const auto sockets = m_server.findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
    }
}

bool FakeHttpServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 FakeHttpServer::port() const
{
    return m_server.serverPort();
}

// Gives keys such as "GET /nolva/v1/orders", shared by routes, faults and parked answers. The
// method is case-sensitive.
QString FakeHttpServer::routeKey(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

void FakeHttpServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    m_routes.insert(routeKey(method, path), std::move(handler));
}

void FakeHttpServer::routeJson(const QByteArray& method, const QString& path,
                               const QJsonValue& json, int status)
{
    route(method, path, [json, status](const RecordedRequest&, const FakeResponderPtr& r) {
        r->respondJson(status, json);
    });
}

void FakeHttpServer::routePrefix(const QByteArray& method, const QString& prefix, Handler handler)
{
    for (auto& [knownMethod, knownPrefix, knownHandler] : m_prefixRoutes) {
        if (knownMethod == method && knownPrefix == prefix) {
            knownHandler = std::move(handler);
            return;
        }
    }
    m_prefixRoutes.append({method, prefix, std::move(handler)});
}

void FakeHttpServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

void FakeHttpServer::setFault(const QByteArray& method, const QString& path, const FakeFault& fault)
{
    m_faults.insert(routeKey(method, path), fault);
}

// The hold counters go too, so a fault set afterwards lets its `holdAfter` requests pass again.
// setFault() alone keeps the count of its key.
void FakeHttpServer::clearFaults()
{
    m_faults.clear();
    m_passedHolds.clear();
}

// Matching entries leave m_held before the first one runs, so an answer that leads to new parked
// entries cannot upset the walk. Entries are stored under the request's own method, even when the
// fault was set for "*".
int FakeHttpServer::release(const QByteArray& method, const QString& path)
{
    const QString key = routeKey(method, path);
    QList<std::function<void()>> acts;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->first == key) {
            acts.append(it->second);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& act : acts)
        act();
    return int(acts.size());
}

int FakeHttpServer::heldCount(const QByteArray& method, const QString& path) const
{
    const QString key = routeKey(method, path);
    return int(std::count_if(m_held.begin(), m_held.end(),
                             [&key](const auto& held) { return held.first == key; }));
}

QList<RecordedRequest> FakeHttpServer::requestsTo(const QString& path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_requests) {
        if (request.path() == path)
            matching.append(request);
    }
    return matching;
}

void FakeHttpServer::onNewConnection()
{
    // One signal may stand for several waiting connections.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_connections.insert(socket, std::make_shared<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket* socket)
{
    // This copy keeps the buffer alive when an answer drops the connection inside the loop, which
    // removes the table entry.
    const auto connection = m_connections.value(socket);
    if (!connection)
        return;
    connection->buffer += socket->readAll();
    RecordedRequest request;
    while (takeRequest(*connection, request)) {
        m_requests.append(request);
        emit requestReceived(request);
        dispatch(request, socket);
        // takeRequest() appends headers to the record it is given, so a second request from the
        // same read would otherwise carry the first one's too.
        request = {};
    }
}

// Returns false and leaves the buffer as it is until head and body are both complete; the next
// read then parses the head anew.
bool FakeHttpServer::takeRequest(Connection& connection, RecordedRequest& request)
{
    const int headEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    qsizetype contentLength = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // With the blank line found at 34 and a Content-Length of 5, the body starts at 38 and the
    // request ends at 43; with 40 bytes buffered it waits.
    const qsizetype total = headEnd + 4 + contentLength;
    if (connection.buffer.size() < total)
        return false;
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    if (target.startsWith('/'))
        request.url = QUrl::fromEncoded("http://" + request.header("Host") + target);
    else
        request.url = QUrl::fromEncoded(target);
    request.body = connection.buffer.mid(headEnd + 4, contentLength);
    connection.buffer.remove(0, total);
    return true;
}

FakeHttpServer::Handler FakeHttpServer::handlerFor(const RecordedRequest& request) const
{
    const QString path = request.path();
    if (auto it = m_routes.constFind(routeKey(request.method, path)); it != m_routes.cend())
        return *it;
    if (auto it = m_routes.constFind(routeKey("*", path)); it != m_routes.cend())
        return *it;
    const Handler* longest = nullptr;
    // Starts below zero so that an empty prefix can match as well. Between equal lengths the entry
    // added first wins.
    qsizetype longestLength = -1;
    for (const auto& [method, prefix, handler] : m_prefixRoutes) {
        if ((method == "*" || method == request.method) && path.startsWith(prefix)
            && prefix.size() > longestLength) {
            longest = &handler;
            longestLength = prefix.size();
        }
    }
    if (longest)
        return *longest;
    if (m_fallback)
        return m_fallback;
    return [](const RecordedRequest&, const FakeResponderPtr& r) {
        r->respondJson(404, QJsonObject{{QStringLiteral("message"), QStringLiteral("Not found")}});
    };
}

void FakeHttpServer::dispatch(const RecordedRequest& request, QTcpSocket* socket)
{
    auto responder = std::make_shared<FakeResponder>();
    responder->m_socket = socket;
    const QString exact = routeKey(request.method, request.path());
    const QString faultKey = m_faults.contains(exact) ? exact : routeKey("*", request.path());
    FakeFault fault = m_faults.value(faultKey);
    // A fault that does not fit the query is replaced whole, so its hold and delay lapse too.
    if (!fault.queryHas.isEmpty()
        && !request.url.query(QUrl::FullyDecoded).contains(fault.queryHas))
        fault = FakeFault();
    // Picked now, so a parked answer keeps the handler that was set when its request came.
    Handler handler = handlerFor(request);
    auto act = [fault, handler, request, responder] {
        switch (fault.kind) {
        case FakeFault::NeverAnswer:
            return;
        case FakeFault::Drop:
            responder->drop();
            return;
        case FakeFault::Status:
            responder->respond(fault.status, fault.body);
            return;
        case FakeFault::None:
            handler(request, responder);
            return;
        }
    };
    if (m_paused)
        m_held.append({exact, act});
    else if (fault.hold && m_passedHolds[faultKey]++ >= fault.holdAfter)
        m_held.append({exact, act});
    else if (const int delayMs = fault.delayMs > 0 ? fault.delayMs : m_answerDelayMs; delayMs > 0)
        QTimer::singleShot(delayMs, this, act);
    else
        act();
}

void FakeHttpServer::releaseHeld()
{
    // Emptying the list first means that requests parked while these answers run stay held for the
    // next release.
    const auto held = std::exchange(m_held, {});
    for (const auto& entry : held)
        entry.second();
}
