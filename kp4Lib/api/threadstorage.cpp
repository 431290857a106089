#include "api/threadstorage.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QThread>
#include <QThreadStorage>

namespace {

QThreadStorage<QNetworkAccessManager*>& storageQnam()
{
    static QThreadStorage<QNetworkAccessManager*> storage;
    return storage;
}

} // namespace

ThreadStorage* ThreadStorage::instance()
{
    static ThreadStorage threadStorage;
    return &threadStorage;
}

QNetworkAccessManager* ThreadStorage::qnam()
{
    QThread* current = QThread::currentThread();
    if (QCoreApplication::instance() && current == QCoreApplication::instance()->thread())
        return new QNetworkAccessManager;

    auto& storage = storageQnam();
    if (!storage.hasLocalData()) {
        auto* manager = new QNetworkAccessManager;
        // QThreadStorage deletes the stored pointer when the thread ends; the manager is not
        // parented, so nothing else owns it.
        storage.setLocalData(manager);
    }
    return storage.localData();
}
