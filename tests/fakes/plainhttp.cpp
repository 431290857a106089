#include "plainhttp.h"

#include "appcore.h"

namespace {

// The scheme is protected; a pointer to it taken through a derived class reaches any client.
struct SchemeAccess : KPNolvaApi
{
    static QString& of(IKPApi& client) { return client.*(&SchemeAccess::scheme); }
};

} // namespace

namespace PlainHttp {

void use(IKPApi& client)
{
    SchemeAccess::of(client) = QStringLiteral("http");
}

void use(AppCore& core)
{
    use(core.nolvaApi);
    use(core.spaApi);
}

} // namespace PlainHttp
