#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class MemoryCredentialStore;
class RefusingMemoryStore;
class QTemporaryDir;

// The limit of a wait for what is sure to come: only a hang passes it, however busy the
// machine, so a test never fails for the time a loaded machine takes.
inline constexpr int kHangMs = 120000;

// Test-side set-up shared by every test executable: a throwaway settings scope, the Russian
// locale, and the application-wide proxy that routes every request to an in-process fake.
namespace TestEnvironment {

// Call before QCoreApplication: names, settings folder, locale, and an in-memory credential
// store as the default one, so no test touches the platform keychain.
void prepare();
// The in-memory credential store that prepare() installed.
MemoryCredentialStore* credentialStore();
// The same store, with its seam for refused writes and removals.
RefusingMemoryStore* refusingCredentialStore();
// Points every network access manager at the fake listening on 127.0.0.1:port.
void useProxy(quint16 port);
void clearProxy();
// True when no task runs on the request pool (those parked on another future included) or the
// global pool; a check that never waits.
bool poolIdle();
// Keeps the GUI event loop running until both pools have no task left, then delivers the
// continuations those tasks queued. A blocking QThreadPool::waitForDone() would starve the
// in-process fakes, which answer on this thread, and let a test release objects that pool
// tasks still use. False when the pool is still busy after the time limit.
bool waitForPoolIdle(int timeoutMs = kHangMs);
// Keeps the event loop running until every event posted to this thread before the call has
// been delivered: a marker posted at the lowest priority comes after them. False when it has
// not come within the time limit.
bool waitForPostedEvents(int timeoutMs = kHangMs);
// Until `idle` holds and still holds once the events posted meanwhile, and those these posted
// in turn, have been delivered: every request in flight answered and its answer applied, and
// no further one started by an answer. `idle` defaults to poolIdle(). False when it does not
// settle within the time limit.
bool settle(const std::function<bool()>& idle = {}, int timeoutMs = kHangMs);
// The folder the settings of this run are written to.
QString settingsDir();

// The process's local time zone is `zone` (an IANA name) while this lives, the one before after.
class LocalZone
{
public:
    explicit LocalZone(const QByteArray& zone);
    ~LocalZone();
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    QByteArray m_saved;
    bool m_wasSet;
};

} // namespace TestEnvironment
