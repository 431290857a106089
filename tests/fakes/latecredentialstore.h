#pragma once

#include "platform/memorycredentialstore.h"

#include <QList>
#include <QPointer>

// An in-memory store whose reads of several passwords wait for the test: each is kept until
// `answer` hands it what the store holds then, as a keychain that answers late would. A read
// of one password, the writes and the removals act at once.
class LateCredentialStore : public MemoryCredentialStore
{
public:
    void readPasswords(const QList<Account>& accounts, QObject* context,
                       PasswordsRead done) override;

    // The reads asked for and not answered yet.
    int pendingReads() const { return int(m_pending.size()); }
    // Every read asked for in all, answered or not.
    int readsAsked() const { return m_asked; }
    // Answers every pending read, in order; those whose context is gone get nothing.
    void answer();

private:
    struct PendingRead
    {
        QList<Account> accounts;
        QPointer<QObject> context;
        PasswordsRead done;
    };

    QList<PendingRead> m_pending;
    int m_asked = 0;
};
