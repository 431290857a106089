#pragma once

class AiChatController;
class AppCore;
class IKPApi;

// The clients of tests and tools talk plain http to the in-process fakes. The build's schemes
// stay as they are everywhere else: this is the only way to change them, and it lives here.
namespace PlainHttp {

void use(IKPApi& client);
// The assistant's REST client and its run stream, both on the build's AI host.
void use(AiChatController& chat);
// Both owner-API clients of the core and its assistant.
void use(AppCore& core);

} // namespace PlainHttp
