#pragma once

#include "platform/keychaincredentialstore.h"

#include <QString>

// The platform keychain store with the next writes or removals refused, as a keychain that is
// locked for a moment or whose service is restarting refuses them; every other job goes to the
// keychain. A refused job finishes later, from the event loop, as the keychain's answers do.
class RefusingKeychainStore : public KeychainCredentialStore
{
public:
    void refuseWrites(int count) { m_writesToRefuse = count; }
    void refuseRemovals(int count) { m_removalsToRefuse = count; }
    // The keychain's reason for a refused job.
    static QString reason() { return QStringLiteral("the keychain is locked"); }

protected:
    void run(QKeychain::Job* job) override;

private:
    int m_writesToRefuse = 0;
    int m_removalsToRefuse = 0;
};
