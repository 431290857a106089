#pragma once

class AppCore;
class IKPApi;

// The owner-API clients of tests and tools talk plain http to the in-process fakes. The build's
// scheme stays as it is everywhere else: this is the only way to change it, and it lives here.
namespace PlainHttp {

void use(IKPApi& client);
// Both owner-API clients of the core.
void use(AppCore& core);

} // namespace PlainHttp
