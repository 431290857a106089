/*
 * Writes and removals first pass through one shared check, which spends a refusal from that
 * operation's own counter and leaves the stored passwords untouched.
 */
#include "refusingmemorystore.h"

#include <QCoreApplication>
#include <QMetaObject>

QString RefusingMemoryStore::writeRefused()
{
    return QStringLiteral("Не удалось сохранить пароль в защищённом хранилище: хранилище "
                          "заблокировано");
}

QString RefusingMemoryStore::removalRefused()
{
    return QStringLiteral("Не удалось удалить пароль из защищённого хранилища: хранилище "
                          "заблокировано");
}

void RefusingMemoryStore::writePassword(const QString& domain, const QString& username,
                                        const QString& password)
{
    if (!refused(m_writesToRefuse, writeRefused()))
        MemoryCredentialStore::writePassword(domain, username, password);
}

void RefusingMemoryStore::removePassword(const QString& domain, const QString& username)
{
    if (!refused(m_removalsToRefuse, removalRefused()))
        MemoryCredentialStore::removePassword(domain, username);
}

// The counter is taken by reference: set to 2, it makes two calls return true, and the third
// reaches the store.
bool RefusingMemoryStore::refused(int& toRefuse, const QString& text)
{
    if (toRefuse == 0)
        return false;
    --toRefuse;
    // Queued, so the failure is reported after the caller has returned; the store must still exist
    // when the event loop gets there.
    QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, text] { reportFailure(text); },
            Qt::QueuedConnection);
    return true;
}
