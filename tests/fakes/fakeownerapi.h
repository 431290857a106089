#pragma once

#include "fakehttpserver.h"

// The owner API of every tenant, answering as an HTTP proxy so requests keep their real
// "<domain>.<host>" URLs.
class FakeOwnerApi : public FakeHttpServer
{
    Q_OBJECT

public:
    explicit FakeOwnerApi(QObject* parent = nullptr);
};
