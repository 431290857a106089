/*
 * Parks each bulk read in a list and looks its accounts up only when answered, so writes made
 * meanwhile show in the result.
 */
#include "latecredentialstore.h"

#include <QObject>

void LateCredentialStore::readPasswords(const QList<Account>& accounts, QObject* context,
                                        PasswordsRead done)
{
    ++m_asked;
    m_pending.append({accounts, context, std::move(done)});
}

void LateCredentialStore::answer()
{
    // The list is emptied before any callback runs, so a read asked for inside one waits for the
    // next call.
    const QList<PendingRead> pending = std::exchange(m_pending, {});
    for (const PendingRead& read : pending) {
        Passwords passwords;
        for (const Account& account : read.accounts)
            passwords.insert(account, readPassword(account.first, account.second));
        if (read.context)
            read.done(passwords);
    }
}
