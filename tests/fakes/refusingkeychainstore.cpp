/*
 * Sorts jobs by type to find their counter, then either spends one refusal or starts the job for
 * real.
 */
#include "refusingkeychainstore.h"

#include <QMetaObject>
#include <qt6keychain/keychain.h>

void RefusingKeychainStore::run(QKeychain::Job* job)
{
    int* toRefuse = nullptr;
    if (qobject_cast<QKeychain::WritePasswordJob*>(job))
        toRefuse = &m_writesToRefuse;
    else if (qobject_cast<QKeychain::DeletePasswordJob*>(job))
        toRefuse = &m_removalsToRefuse;
    if (!toRefuse || *toRefuse == 0) {
        KeychainCredentialStore::run(job);
        return;
    }
    --*toRefuse;
    // A refused job is never started; being the context object too, it takes the queued call with
    // it if deleted first.
    QMetaObject::invokeMethod(
            job, [job] { job->emitFinishedWithError(QKeychain::AccessDenied, reason()); },
            Qt::QueuedConnection);
}
