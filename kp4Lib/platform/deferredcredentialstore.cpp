/*
 * Forwards to another store and queues only the bulk reads, each with its context and callback,
 * until release replays them. Failures are reported by the wrapped store, so the handler is
 * registered there and not in this object's base.
 */
#include "platform/deferredcredentialstore.h"

#include <QObject>

DeferredCredentialStore::DeferredCredentialStore(CredentialStore* store)
    : m_store(store)
{}

QString DeferredCredentialStore::readPassword(const QString& domain, const QString& username)
{
    return m_store->readPassword(domain, username);
}

void DeferredCredentialStore::readPasswords(const QList<Account>& accounts, QObject* context,
                                            PasswordsRead done)
{
    if (m_released)
        m_store->readPasswords(accounts, context, std::move(done));
    else
        m_held.append({accounts, context, std::move(done)});
}

void DeferredCredentialStore::writePassword(const QString& domain, const QString& username,
                                            const QString& password)
{
    m_store->writePassword(domain, username, password);
}

void DeferredCredentialStore::removePassword(const QString& domain, const QString& username)
{
    m_store->removePassword(domain, username);
}

void DeferredCredentialStore::setFailureHandler(QObject* context,
                                                std::function<void(const QString&)> handler)
{
    m_store->setFailureHandler(context, std::move(handler));
}

void DeferredCredentialStore::release()
{
    if (m_released)
        return;
    // Set before the replay, so a callback that asks for more passwords goes straight to the store
    // instead of joining a queue that is not replayed again.
    m_released = true;
    const QList<HeldRead> held = std::exchange(m_held, {});
    for (const HeldRead& read : held) {
        // A read whose context died while it waited is dropped without asking the store.
        if (read.context)
            m_store->readPasswords(read.accounts, read.context, read.done);
    }
}
