/*
 * Keeps passwords in a map keyed by domain and user name, where a second write replaces the first.
 */
#include "platform/memorycredentialstore.h"

QString MemoryCredentialStore::readPassword(const QString& domain, const QString& username)
{
    // A missing account yields an empty string and adds no entry.
    return m_entries.value({domain, username});
}

void MemoryCredentialStore::writePassword(const QString& domain, const QString& username,
                                          const QString& password)
{
    m_entries.insert({domain, username}, password);
}

void MemoryCredentialStore::removePassword(const QString& domain, const QString& username)
{
    m_entries.remove({domain, username});
}
