#include "plainhttp.h"

#include "assistant/aichatcontroller.h"
#include "assistant/kpllmapi.h"
#include "assistant/llmstreamclient.h"
#include "core/appcore.h"

#include <QUrl>

namespace {

// The scheme is protected; a pointer to it taken through a derived class reaches any client.
struct SchemeAccess : KPNolvaApi
{
    static QString& of(IKPApi& client) { return client.*(&SchemeAccess::scheme); }
};

// Likewise the AI client's origin, which its controller copies into the stream client.
struct OriginAccess : KPLlmApi
{
    static QString& of(KPLlmApi& client) { return client.*(&OriginAccess::m_baseUrl); }
};

} // namespace

namespace PlainHttp {

void use(IKPApi& client)
{
    SchemeAccess::of(client) = QStringLiteral("http");
}

void use(AiChatController& chat)
{
    auto* api = chat.findChild<KPLlmApi*>();
    auto* stream = chat.findChild<LlmStreamClient*>();
    if (!api || !stream)
        qFatal("the assistant has no REST or stream client to point at the fakes");
    QUrl origin(api->baseUrl());
    origin.setScheme(QStringLiteral("http"));
    OriginAccess::of(*api) = origin.toString();
    stream->setBaseUrl(api->baseUrl());
}

void use(AppCore& core)
{
    use(core.nolvaApi);
    use(core.spaApi);
    use(*core.aiChat());
}

} // namespace PlainHttp
