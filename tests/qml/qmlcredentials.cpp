/*
 * Gives QML tests control over refusals in the credential store that the C++ fakes use. Each call
 * goes to the process-wide store of TestEnvironment or to its static texts, so the registered
 * singleton keeps no state of its own.
 */
#include "qmlcredentials.h"

#include "refusingmemorystore.h"
#include "testenvironment.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace {

QmlCredentials* g_instance = nullptr;

} // namespace

void QmlCredentials::install()
{
    if (g_instance)
        return;
    g_instance = new QmlCredentials;
    qmlRegisterSingletonType<QmlCredentials>("kp4Test", 1, 0, "FakeCredentials",
                                             &QmlCredentials::create);
}

QObject* QmlCredentials::create(QQmlEngine*, QJSEngine*)
{
    // Keeps an engine from deleting the instance that later engines are given too.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void QmlCredentials::refuseWrites(int count)
{
    TestEnvironment::refusingCredentialStore()->refuseWrites(count);
}

void QmlCredentials::refuseRemovals(int count)
{
    TestEnvironment::refusingCredentialStore()->refuseRemovals(count);
}

QString QmlCredentials::writeRefused() const
{
    return RefusingMemoryStore::writeRefused();
}

QString QmlCredentials::removalRefused() const
{
    return RefusingMemoryStore::removalRefused();
}
