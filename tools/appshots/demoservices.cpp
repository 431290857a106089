/*
 * Translates a picture script's requests into settings on the two fake services, which it refers
 * to but does not own. Delayed, held and refused routes are all set as faults of the owner API,
 * and clearDelays() and releaseHeld() both clear faults without naming a route, so either call
 * also ends the other kinds.
 */
#include "demoservices.h"

#include "fakeaiservice.h"
#include "fakeownerapi.h"
#include "longtexts.h"

#include <QFile>

DemoServices::DemoServices(FakeOwnerApi& ownerApi, FakeAiService& aiService)
    : m_ownerApi(ownerApi)
    , m_aiService(aiService)
{}

void DemoServices::delay(const QString& method, const QString& path, int ms)
{
    m_ownerApi.setFault(method.toLatin1(), path, FakeFault::delayed(ms));
}

void DemoServices::clearDelays()
{
    m_ownerApi.clearFaults();
}

void DemoServices::useLongTexts(bool on)
{
    const QString demo = QStringLiteral("demo");
    const FakeOwnerData& own = m_ownerApi.data();
    m_ownerApi.setTenantData(demo, on ? LongTexts::of(own) : own);
}

void DemoServices::hold(const QString& method, const QString& path)
{
    m_ownerApi.setFault(method.toLatin1(), path, FakeFault::held());
}

void DemoServices::refuse(const QString& method, const QString& path)
{
    m_ownerApi.setFault(method.toLatin1(), path,
                        FakeFault::answer(500, QByteArrayLiteral(R"({"message":"Unavailable"})")));
}

void DemoServices::releaseHeld()
{
    // Faults go first, so a request that follows a released answer is not held in its turn.
    m_ownerApi.clearFaults();
    m_ownerApi.releaseHeld();
}

void DemoServices::holdNextRun()
{
    FakeStreamPlan plan;
    plan.held = true;
    // A picture may take longer than the stream's idle limit on a busy machine.
    plan.heartbeatMs = 10000;
    m_aiService.queueStreamPlan(plan);
}

void DemoServices::releaseEvents(int count)
{
    m_aiService.releaseEvents(count);
}

int DemoServices::heldStreams() const
{
    return m_aiService.heldStreams();
}

void DemoServices::rewindRuns()
{
    m_aiService.rewindRunScripts();
}

QUrl DemoServices::makeFile(const QString& name, qint64 bytes)
{
    // The folder is temporary and goes away with this object, and the returned URL stops working
    // then.
    QFile file(m_files.filePath(name));
    // resize() sets the length without writing content; on failure the caller gets an empty URL.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(bytes))
        return {};
    return QUrl::fromLocalFile(file.fileName());
}
