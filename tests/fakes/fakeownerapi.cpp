#include "fakeownerapi.h"

FakeOwnerApi::FakeOwnerApi(QObject* parent)
    : FakeHttpServer(parent)
{}
