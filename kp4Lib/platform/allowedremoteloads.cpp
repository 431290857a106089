/*
 * Keeps a bounded set of permitted addresses for the whole process. allow and allows reduce a URL
 * to the same text key, and one mutex covers both the set and the queue, which must hold the same
 * keys.
 */
#include "platform/allowedremoteloads.h"

#include <QMutex>
#include <QQueue>
#include <QSet>

namespace {

struct Addresses
{
    QMutex mutex;
    QSet<QString> kept;
    // The order they came in, for the oldest to go first.
    QQueue<QString> order;
};

Addresses& addresses()
{
    static Addresses shared;
    return shared;
}

// One spelling for one address, however its text was encoded.
QString keyOf(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

void AllowedRemoteLoads::allow(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return;
    const QString key = keyOf(url);
    Addresses& shared = addresses();
    const QMutexLocker lock(&shared.mutex);
    // A repeated address keeps its old place in the queue and is not renewed.
    if (shared.kept.contains(key))
        return;
    // With 4096 addresses kept, the next new one pushes the oldest out of both containers.
    if (shared.order.size() >= kMaxAddresses)
        shared.kept.remove(shared.order.dequeue());
    shared.kept.insert(key);
    shared.order.enqueue(key);
}

bool AllowedRemoteLoads::allows(const QUrl& url)
{
    Addresses& shared = addresses();
    const QMutexLocker lock(&shared.mutex);
    return shared.kept.contains(keyOf(url));
}

void AllowedRemoteLoads::clear()
{
    Addresses& shared = addresses();
    const QMutexLocker lock(&shared.mutex);
    shared.kept.clear();
    shared.order.clear();
}
