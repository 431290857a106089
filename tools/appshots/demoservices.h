#pragma once

#include <QObject>

class FakeOwnerApi;

// What a state may change of the in-process demo services: slower answers, so a picture can
// catch a page while it waits.
class DemoServices : public QObject
{
    Q_OBJECT

public:
    explicit DemoServices(FakeOwnerApi& ownerApi);

    // The route's own answer, `ms` late, until clearDelays().
    Q_INVOKABLE void delay(const QString& method, const QString& path, int ms);
    Q_INVOKABLE void clearDelays();

private:
    FakeOwnerApi& m_ownerApi;
};
