#pragma once

#include "platform/credentialstore.h"

#include <QMap>
#include <QPair>

// Passwords held for the run only: for tests, and wherever no keychain can be reached.
class MemoryCredentialStore : public CredentialStore
{
public:
    QString readPassword(const QString& domain, const QString& username) override;
    void writePassword(const QString& domain, const QString& username,
                       const QString& password) override;
    void removePassword(const QString& domain, const QString& username) override;

    QMap<Account, QString> entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    QMap<Account, QString> m_entries;
};
