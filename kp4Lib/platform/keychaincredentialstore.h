#pragma once

#include "platform/credentialstore.h"

#include <QHash>
#include <QString>

namespace QKeychain {
class Job;
}

// Passwords in the platform keychain through QtKeychain (Secret Service on Linux, the
// credential manager on Windows). QtKeychain runs its jobs one after another, so a write
// followed by a removal of the same entry lands in that order.
//
// Everything read or written during the run is also kept in memory: when no keychain service
// answers, the store stops asking it, the passwords of this run still work, a warning is
// logged once, and nothing is written anywhere else (the insecure file fallback stays off).
class KeychainCredentialStore : public CredentialStore
{
public:
    KeychainCredentialStore();

    // Waits for the keychain in a local event loop that takes no user input.
    QString readPassword(const QString& domain, const QString& username) override;
    // Asks the keychain for every password at once and answers when all have come, or when
    // the read time-out ends a wait for a keychain that does not answer.
    void readPasswords(const QList<Account>& accounts, QObject* context,
                       PasswordsRead done) override;
    void writePassword(const QString& domain, const QString& username,
                       const QString& password) override;
    void removePassword(const QString& domain, const QString& username) override;

private:
    struct PendingRead;
    QKeychain::Job* newReadJob(const QString& key) const;
    void takeRead(QKeychain::Job* finished, const QString& key);
    void answer(PendingRead& pending);
    void start(QKeychain::Job* job);
    void markUnavailable(const QString& reason);

    QString m_service;
    // Every password read or written this run, by entry key.
    QHash<QString, QString> m_known;
    bool m_unavailable = false;
};
