#include "platform/credentialstore.h"

#include "platform/keychaincredentialstore.h"

namespace {

CredentialStore* installedStore = nullptr;

} // namespace

CredentialStore::~CredentialStore() = default;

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

QString CredentialStore::entryKey(const QString& domain, const QString& username)
{
    return domain + QLatin1Char('/') + username;
}
