/*
 * Lets QML tests drive one fake AI service through a singleton. install() builds the instance on
 * the given server and registers it, and create() hands that same object to an engine that asks.
 * Most calls turn QML's maps and lists into JSON and forward them to the fake, while the request
 * queries read the server's own record.
 */
#include "qmlaiservice.h"

#include "fakeaiservice.h"
#include "fakehttpserver.h"
#include "fakeownerdata.h"
#include "qmlownerapi.h"

#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

namespace {

QmlAiService* g_instance = nullptr;

} // namespace

QmlAiService::QmlAiService(FakeHttpServer& server)
    : m_server(server)
    , m_fake(std::make_unique<FakeAiService>(&server))
{
    // Tests decide the pace; the service's own demo script stays as the default answer.
    m_fake->setDefaultStreamPlan({});
}

// Defined here because the unique_ptr member needs the complete FakeAiService, which the header
// only declares.
QmlAiService::~QmlAiService() = default;

void QmlAiService::install(FakeHttpServer& server)
{
    // A second call changes nothing: the instance stays bound to the server of the first.
    if (g_instance)
        return;
    g_instance = new QmlAiService(server);
    qmlRegisterSingletonType<QmlAiService>("kp4Test", 1, 0, "FakeAiService", &QmlAiService::create);
}

QObject* QmlAiService::create(QQmlEngine*, QJSEngine*)
{
    // Without this the engine would own the object and delete it on shutdown, leaving g_instance
    // dangling for the next engine.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void QmlAiService::setRunScript(const QVariantList& events)
{
    QList<FakeAiEvent> script;
    for (const QVariant& event : events) {
        // A missing "type" becomes an empty string and missing "data" an empty object.
        const QVariantMap map = event.toMap();
        script.append({map.value(QStringLiteral("type")).toString(),
                       QJsonObject::fromVariantMap(map.value(QStringLiteral("data")).toMap())});
    }
    m_fake->setRunScript(script);
}

void QmlAiService::useDemoRuns(bool on)
{
    if (on) {
        m_fake->addDemoData(QmlOwnerApi::server());
        // Tests decide the pace.
        m_fake->setDefaultStreamPlan({});
        return;
    }
    m_fake->clearTenants();
    m_fake->setRunScript(FakeAiService::demoScript());
}

void QmlAiService::holdStreams(int connections)
{
    FakeStreamPlan plan;
    plan.held = true;
    // One plan is queued per connection, so a count of 0 queues none.
    for (int i = 0; i < connections; ++i)
        m_fake->queueStreamPlan(plan);
}

void QmlAiService::releaseEvents(int count)
{
    m_fake->releaseEvents(count);
}

int QmlAiService::heldStreams() const
{
    return m_fake->heldStreams();
}

void QmlAiService::hold(const QString& path)
{
    m_fake->hold(path);
}

void QmlAiService::release(const QString& path)
{
    m_fake->release(path);
}

void QmlAiService::refuseNext(const QString& path, int status, const QVariantMap& body)
{
    m_fake->refuseNext(path, status, QJsonObject::fromVariantMap(body));
}

void QmlAiService::addConversation(const QVariantMap& conversation, const QVariantList& messages)
{
    m_fake->addConversation(QJsonObject::fromVariantMap(conversation),
                            QJsonArray::fromVariantList(messages));
}

void QmlAiService::setReports(const QVariantList& reports)
{
    m_fake->setReports(QJsonArray::fromVariantList(reports));
}

void QmlAiService::holdAnswers(const QString& path)
{
    // The same call as in hold(), so release() and releaseAnswers() each undo either.
    m_fake->hold(path);
}

void QmlAiService::releaseAnswers(const QString& path)
{
    m_fake->release(path);
}

void QmlAiService::clearFaults()
{
    m_fake->clearFaults();
}

QString QmlAiService::lastRunId() const
{
    return m_fake->lastRunId();
}

QVariantList QmlAiService::bodiesOf(const QString& method, const QString& path) const
{
    QVariantList bodies;
    for (const RecordedRequest& request : m_server.requestsTo(path)) {
        // The method must match exactly, case included. A body that is not a JSON object still
        // adds an entry, an empty map.
        if (request.method == method.toLatin1())
            bodies.append(QJsonDocument::fromJson(request.body).object().toVariantMap());
    }
    return bodies;
}

int QmlAiService::requestCount(const QString& path) const
{
    return int(m_server.requestsTo(path).size());
}

QStringList QmlAiService::paths() const
{
    QStringList paths;
    for (const RecordedRequest& request : m_server.requests()) {
        // Entries carry the method before the path, and repeated requests stay in the list.
        if (request.path().startsWith(QLatin1String("/api/")))
            paths.append(request.method + ' ' + request.path());
    }
    return paths;
}
