/*
 * Holds the process-wide choice of password store and what concrete stores inherit: a bulk read
 * built on the virtual readPassword, and the path from a subclass's reportFailure to the one
 * registered handler.
 */
#include "platform/credentialstore.h"

#include "platform/keychaincredentialstore.h"

#include <QObject>
#include <QPointer>

namespace {

CredentialStore* installedStore = nullptr;

} // namespace

CredentialStore::~CredentialStore() = default;

void CredentialStore::readPasswords(const QList<Account>& accounts, QObject* context,
                                    PasswordsRead done)
{
    // readPassword may run an event loop, as the keychain store's does, and context can be
    // destroyed during it; done is then not called.
    const QPointer<QObject> guard(context);
    Passwords passwords;
    for (const Account& account : accounts)
        passwords.insert(account, readPassword(account.first, account.second));
    if (guard)
        done(passwords);
}

CredentialStore* CredentialStore::defaultStore()
{
    if (!installedStore)
        installedStore = new KeychainCredentialStore;
    return installedStore;
}

void CredentialStore::setDefaultStore(CredentialStore* store)
{
    installedStore = store;
}

void CredentialStore::setFailureHandler(QObject* context,
                                        std::function<void(const QString&)> handler)
{
    m_failureContext = context;
    m_failureHandler = std::move(handler);
}

void CredentialStore::reportFailure(const QString& message) const
{
    // The QPointer turns null when its object is destroyed, which silences the handler; so does
    // registering one with a null context.
    if (m_failureContext && m_failureHandler)
        m_failureHandler(message);
}

QString CredentialStore::entryKey(const QString& domain, const QString& username)
{
    return domain + QLatin1Char('/') + username;
}
