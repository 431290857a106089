#include "qmlownerapi.h"

#include "animationclock.h"
#include "api/asynchttpreply.h"
#include "core/appcore.h"
#include "plainhttp.h"
#include "testenvironment.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QtCore/qtestsupport_core.h>

namespace {

QmlOwnerApi* g_instance = nullptr;
// Ticks of the animation clock a quiet round waits for.
constexpr int kQuietTicks = 2;
// How long the fake may see no new request while the pool stays busy before a wait gives up.
constexpr int kStallLimitMs = kHangMs;
constexpr int kPoolStepMs = 1000;

// The tests' business with two more tenants, and one whose password begins and ends with
// blanks, so a test can tell a password sent as typed from a trimmed one.
FakeOwnerData testData(int ordersPerShift = FakeOwnerData::Size().ordersPerShift)
{
    FakeOwnerData::Size size;
    size.ordersPerShift = ordersPerShift;
    FakeOwnerData data = FakeOwnerData::small();
    const QList<FakeAccount> accounts = data.accounts;
    data = FakeOwnerData::generate(size, QDateTime::currentDateTime());
    data.accounts = accounts;
    data.accounts.append(
            {QStringLiteral("bar"), QStringLiteral("owner@bar.test"), QStringLiteral("barpass")});
    data.accounts.append({QStringLiteral("spaced"), QStringLiteral("owner@spaced.test"),
                          QStringLiteral(" two words ")});
    return data;
}

// An error answer as the service sends one.
FakeFault errorAnswer(int status)
{
    const QJsonObject body{{QStringLiteral("name"), QStringLiteral("Error")},
                           {QStringLiteral("message"), QStringLiteral("Failed")},
                           {QStringLiteral("status"), status}};
    return FakeFault::answer(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace

QmlOwnerApi::QmlOwnerApi()
    : m_fake(testData())
{}

void QmlOwnerApi::install(AppCore& core)
{
    if (g_instance)
        return;
    g_instance = new QmlOwnerApi;
    if (!g_instance->m_fake.listen())
        qFatal("the fake owner API cannot listen on 127.0.0.1");
    TestEnvironment::useProxy(g_instance->m_fake.port());
    PlainHttp::use(core);
    qmlRegisterSingletonType<QmlOwnerApi>("kp4Test", 1, 0, "FakeOwnerApi", &QmlOwnerApi::create);
}

FakeOwnerApi& QmlOwnerApi::server()
{
    return g_instance->m_fake;
}

QObject* QmlOwnerApi::create(QQmlEngine*, QJSEngine*)
{
    // One fake for every engine of the run; no engine may delete it.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

int QmlOwnerApi::requestCount(const QString& path) const
{
    return int(m_fake.requestsTo(path).size());
}

QStringList QmlOwnerApi::requestPaths() const
{
    QStringList paths;
    for (const RecordedRequest& request : m_fake.requests())
        paths.append(request.path());
    return paths;
}

QList<int> QmlOwnerApi::pagesRequested(const QString& path) const
{
    QList<int> pages;
    for (const RecordedRequest& request : m_fake.requestsTo(path))
        pages.append(FakeOwnerApi::queryOf(request).queryItemValue(QStringLiteral("page")).toInt());
    return pages;
}

void QmlOwnerApi::useOrdersPerShift(int count)
{
    m_fake.setData(testData(count));
}

QJsonArray QmlOwnerApi::dataOf(const QString& list, const QString& domain) const
{
    const FakeOwnerData& data = m_fake.dataOf(domain);
    const QHash<QString, const QJsonArray*> lists{{QStringLiteral("orders"), &data.orders},
                                                  {QStringLiteral("shifts"), &data.shifts},
                                                  {QStringLiteral("points"), &data.points},
                                                  {QStringLiteral("clients"), &data.clients},
                                                  {QStringLiteral("users"), &data.users},
                                                  {QStringLiteral("warehouses"), &data.warehouses},
                                                  {QStringLiteral("categories"), &data.categories},
                                                  {QStringLiteral("remainings"), &data.remainings},
                                                  {QStringLiteral("writeOffs"), &data.writeOffs}};
    const QJsonArray* found = lists.value(list);
    return found ? *found : QJsonArray();
}

void QmlOwnerApi::clearRequests()
{
    m_fake.clearRequests();
}

void QmlOwnerApi::fail(const QString& method, const QString& path, int status)
{
    m_fake.setFault(method.toLatin1(), path, errorAnswer(status));
}

void QmlOwnerApi::drop(const QString& method, const QString& path)
{
    m_fake.setFault(method.toLatin1(), path, FakeFault::dropConnection());
}

void QmlOwnerApi::answer(const QString& method, const QString& path, const QJsonValue& body)
{
    const QByteArray text = body.isArray()    ? QJsonDocument(body.toArray()).toJson()
                            : body.isObject() ? QJsonDocument(body.toObject()).toJson()
                                              : QByteArray();
    m_fake.setFault(method.toLatin1(), path, FakeFault::answer(200, text));
}

void QmlOwnerApi::hold(const QString& method, const QString& path, int status)
{
    const FakeFault answer = status == 200 ? FakeFault{} : errorAnswer(status);
    m_fake.setFault(method.toLatin1(), path, FakeFault::heldBack(answer));
}

int QmlOwnerApi::release(const QString& method, const QString& path)
{
    return m_fake.release(method.toLatin1(), path);
}

void QmlOwnerApi::stopHolding(const QString& method, const QString& path)
{
    m_fake.setFault(method.toLatin1(), path, FakeFault());
}

int QmlOwnerApi::heldCount(const QString& method, const QString& path) const
{
    return m_fake.heldCount(method.toLatin1(), path);
}

void QmlOwnerApi::clearFaults()
{
    m_fake.clearFaults();
    m_fake.clearPageFaults();
    // A screen test that drops its faults expects whatever they held back to arrive.
    m_fake.releaseHeld();
}

void QmlOwnerApi::expireWaitingRequests()
{
    AsyncHttpReply::expireWaitingRequests();
}

void QmlOwnerApi::failPage(const QString& path, int page, int status)
{
    m_fake.failPage(path, page, status);
}

void QmlOwnerApi::fillPage(const QString& path, int page, int rows)
{
    m_fake.fillPage(path, page, rows);
}

void QmlOwnerApi::expireWaiting()
{
    AsyncHttpReply::expireWaitingRequests();
}

void QmlOwnerApi::failPageAs(const QString& form, const QString& path, int page)
{
    if (form == QLatin1String("500"))
        failPage(path, page, 500);
    else if (form == QLatin1String("dropped"))
        drop(QStringLiteral("GET"), path);
    else if (form == QLatin1String("time-out"))
        hold(QStringLiteral("GET"), path);
    else
        fillPage(path, page, 1000);
}

QStringList QmlOwnerApi::pageFailureForms() const
{
    return {QStringLiteral("500"), QStringLiteral("dropped"), QStringLiteral("time-out"),
            QStringLiteral("too many rows")};
}

void QmlOwnerApi::setRemainings(const QJsonArray& rows)
{
    FakeOwnerData data = m_fake.data();
    data.remainings = rows;
    m_fake.setData(data);
    m_dataChanged = true;
}

void QmlOwnerApi::setWriteOffCount(int count)
{
    FakeOwnerData::Size size;
    size.writeOffs = count;
    FakeOwnerData data = m_fake.data();
    data.writeOffs = FakeOwnerData::generate(size, QDateTime::currentDateTime()).writeOffs;
    m_fake.setData(data);
    m_dataChanged = true;
}

void QmlOwnerApi::restoreData()
{
    if (!m_dataChanged)
        return;
    m_fake.setData(testData());
    m_dataChanged = false;
}

void QmlOwnerApi::useDemoData()
{
    m_fake.useDemoData();
    m_dataChanged = true;
}

QVariantList QmlOwnerApi::sampleLinks() const
{
    QVariantList links;
    for (const FakeSampleLink& link : m_fake.data().sampleLinks())
        links.append(QVariantMap{{QStringLiteral("link"), link.link},
                                 {QStringLiteral("what"), link.what}});
    return links;
}

void QmlOwnerApi::setList(const QString& list, const QJsonArray& rows)
{
    FakeOwnerData data = m_fake.data();
    const QHash<QString, QJsonArray*> lists{{QStringLiteral("users"), &data.users},
                                            {QStringLiteral("clients"), &data.clients},
                                            {QStringLiteral("orders"), &data.orders}};
    if (QJsonArray* held = lists.value(list))
        *held = rows;
    m_fake.setData(data);
    m_dataChanged = true;
}

void QmlOwnerApi::setPeopleCount(int users, int clients)
{
    FakeOwnerData::Size size;
    size.users = users;
    size.clients = clients;
    const FakeOwnerData people = FakeOwnerData::generate(size, QDateTime::currentDateTime());
    FakeOwnerData data = m_fake.data();
    data.users = people.users;
    data.clients = people.clients;
    m_fake.setData(data);
}

bool QmlOwnerApi::waitForIdle()
{
    return g_instance->waitForQuiet();
}

bool QmlOwnerApi::waitForIdleBut(int held)
{
    return TestEnvironment::settle([held] { return AsyncHttpReply::busyTasks() == held; });
}

bool QmlOwnerApi::waitForQuiet()
{
    // A refresh runs its steps one after another, each a pool task started from the last one's
    // answer: the pool can be idle between two steps. Quiet means no new request and an idle
    // pool twice in a row, each time once the events posted meanwhile have been delivered and
    // the animation clock has ticked, which fires the zero-interval Timers and ends the frames
    // that a page's next step may wait for. A request that fails before it reaches the fake (no
    // account, so no host) leaves no trace in its log: the pool has to be idle at the end too.
    // Only time in which nothing moves counts against the limit: on a loaded machine a chain of
    // requests takes longer as a whole, and each request that reaches the fake is progress.
    QElapsedTimer stalled;
    stalled.start();
    qsizetype seen = m_fake.requests().size();
    for (int quiet = 0; quiet < 2;) {
        const bool idle = TestEnvironment::waitForPoolIdle(kPoolStepMs)
                          && TestEnvironment::waitForPostedEvents()
                          && AnimationClock::wait(kQuietTicks)
                          && TestEnvironment::waitForPostedEvents() && TestEnvironment::poolIdle();
        if (m_fake.requests().size() != seen) {
            seen = m_fake.requests().size();
            stalled.restart();
            quiet = 0;
            continue;
        }
        quiet = idle ? quiet + 1 : 0;
        if (!idle && stalled.elapsed() > kStallLimitMs)
            return false;
    }
    return true;
}

void QmlOwnerApi::settle()
{
    if (g_instance && !g_instance->waitForQuiet())
        qWarning("requests to the fake owner API were still in flight at the end");
}
