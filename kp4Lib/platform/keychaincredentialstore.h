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

    QString readPassword(const QString& domain, const QString& username) override;
    void writePassword(const QString& domain, const QString& username,
                       const QString& password) override;
    void removePassword(const QString& domain, const QString& username) override;

private:
    void start(QKeychain::Job* job);
    void markUnavailable(const QString& reason);

    QString m_service;
    // Every password read or written this run, by entry key.
    QHash<QString, QString> m_known;
    bool m_unavailable = false;
};
