#pragma once

#include "platform/credentialstore.h"

#include <QList>
#include <QPointer>

// Another store's passwords, with the reads held back until `release`: the application's
// window is drawn before anything waits for the keychain. Writes and removals, and a read of
// one password, go through at once.
class DeferredCredentialStore : public CredentialStore
{
public:
    // `store` must outlive this object.
    explicit DeferredCredentialStore(CredentialStore* store);

    QString readPassword(const QString& domain, const QString& username) override;
    void readPasswords(const QList<Account>& accounts, QObject* context,
                       PasswordsRead done) override;
    void writePassword(const QString& domain, const QString& username,
                       const QString& password) override;
    void removePassword(const QString& domain, const QString& username) override;
    // The writes and removals are the other store's, and so are their failures.
    void setFailureHandler(QObject* context, std::function<void(const QString&)> handler) override;

    // Hands the reads held so far to the store, in their order; later ones go straight
    // through.
    void release();
    bool released() const { return m_released; }

private:
    struct HeldRead
    {
        QList<Account> accounts;
        QPointer<QObject> context;
        PasswordsRead done;
    };

    CredentialStore* m_store;
    QList<HeldRead> m_held;
    bool m_released = false;
};
