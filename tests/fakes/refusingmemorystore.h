#pragma once

#include "platform/memorycredentialstore.h"

#include <QString>

// The in-memory store with the next writes or removals refused, as a keychain locked for a
// moment refuses them: the entry stays as it was, and the refusal reaches the failure handler
// later, from the event loop, as a keychain's answer does. Every other operation is done.
class RefusingMemoryStore : public MemoryCredentialStore
{
public:
    void refuseWrites(int count) { m_writesToRefuse = count; }
    void refuseRemovals(int count) { m_removalsToRefuse = count; }
    // The texts the failure handler is given, as the keychain's store words them.
    static QString writeRefused();
    static QString removalRefused();

    void writePassword(const QString& domain, const QString& username,
                       const QString& password) override;
    void removePassword(const QString& domain, const QString& username) override;

private:
    // True, and the refusal told later, while refusals of this kind are left.
    bool refused(int& toRefuse, const QString& text);

    int m_writesToRefuse = 0;
    int m_removalsToRefuse = 0;
};
