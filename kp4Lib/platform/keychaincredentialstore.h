#pragma once

#include "platform/credentialstore.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace QKeychain {
class Job;
}

// Passwords in the platform keychain through QtKeychain (Secret Service on Linux, the
// credential manager on Windows). QtKeychain runs its jobs one after another, so a write
// followed by a removal of the same entry lands in that order.
//
// Everything read or written during the run is also kept in memory: when no keychain service
// answers a read, the store stops reading from it, the passwords of this run still work, a
// warning is logged once, and nothing is written anywhere else (the insecure file fallback
// stays off). Writes and removals always try the keychain; a write or removal that failed is
// tried again with the next write or removal.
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
    // No keychain service answers: the passwords of the run are kept in memory only, which the
    // console has said once. A failed write or removal is then no refusal to tell.
    bool inMemoryOnly() const { return m_unavailable; }

protected:
    // Seam for tests: the one place every job of the store, made ready (it deletes itself once
    // finished), leaves for the keychain. A job kept from it must still finish, with its error
    // (QKeychain::Job::emitFinishedWithError).
    virtual void run(QKeychain::Job* job);

private:
    struct PendingRead;
    QKeychain::Job* newReadJob(const QString& key) const;
    void takeRead(QKeychain::Job* finished, const QString& key);
    void answer(PendingRead& pending);
    void start(QKeychain::Job* job);
    void markUnavailable(const QString& reason);
    void store(const QString& key, const QString& password);
    void send(const QString& key);
    void fail(const QString& text, const QString& reason);

    QString m_service;
    // Every password read or written this run, by entry key; empty for one removed.
    QHash<QString, QString> m_known;
    bool m_unavailable = false;
    // Entries whose latest write or removal failed, and the number of each entry's latest one.
    QSet<QString> m_failed;
    QHash<QString, quint64> m_latest;
    quint64 m_operations = 0;
    // The context of the jobs' answers: a job that ends after the store is not answered.
    QObject m_alive;
};
