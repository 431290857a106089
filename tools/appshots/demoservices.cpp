#include "demoservices.h"

#include "fakeownerapi.h"

DemoServices::DemoServices(FakeOwnerApi& ownerApi)
    : m_ownerApi(ownerApi)
{}

void DemoServices::delay(const QString& method, const QString& path, int ms)
{
    m_ownerApi.setFault(method.toLatin1(), path, FakeFault::delayed(ms));
}

void DemoServices::clearDelays()
{
    m_ownerApi.clearFaults();
}
