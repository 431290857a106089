#pragma once

#include <QString>

// The platform's protected store of account passwords, one per account, keyed by the
// account's domain and user name. Passwords never go to the settings store or a file.
class CredentialStore
{
public:
    virtual ~CredentialStore();

    // The stored password, empty when there is none. May wait briefly for the backend.
    virtual QString readPassword(const QString& domain, const QString& username) = 0;
    // Writes and removals complete in the background; a failure is logged, not reported.
    virtual void writePassword(const QString& domain, const QString& username,
                               const QString& password) = 0;
    virtual void removePassword(const QString& domain, const QString& username) = 0;

    // The store AppEnv uses when it is given none: the platform keychain unless another store
    // was installed (tests install an in-memory one). Never deleted.
    static CredentialStore* defaultStore();
    // Takes effect for AppEnv objects built afterwards; the store must outlive them.
    static void setDefaultStore(CredentialStore* store);

protected:
    // The entry name within the application's keychain service. A domain is one DNS label,
    // so the separator cannot occur in it and distinct accounts never share a key.
    static QString entryKey(const QString& domain, const QString& username);
};
