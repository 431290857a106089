#include "keychaincredentialstore.h"

#include "platformlog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// A keychain that does not answer must not hold up the start for long.
constexpr int readTimeoutMs = 5000;

} // namespace

KeychainCredentialStore::KeychainCredentialStore()
    : m_service(QCoreApplication::organizationName() + QLatin1Char('/')
                + QCoreApplication::applicationName())
{}

QString KeychainCredentialStore::readPassword(const QString& domain, const QString& username)
{
    const QString key = entryKey(domain, username);
    const auto known = m_known.constFind(key);
    if (known != m_known.constEnd())
        return *known;

    struct Result
    {
        bool done = false;
        QString password;
    };
    const auto result = std::make_shared<Result>();
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop,
                     [this, result, &loop](QKeychain::Job* j) {
                         auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
                         result->done = true;
                         if (read->error() == QKeychain::NoError)
                             result->password = read->textData();
                         else if (read->error() != QKeychain::EntryNotFound)
                             warnUnavailable(read);
                         loop.quit();
                     });
    start(job);
    QTimer::singleShot(readTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!result->done) {
        qCWarning(lcPlatform) << "The keychain did not answer in time; the password of an"
                                 " account stays unknown for this run";
        return {};
    }
    m_known.insert(key, result->password);
    return result->password;
}

void KeychainCredentialStore::writePassword(const QString& domain, const QString& username,
                                            const QString& password)
{
    const QString key = entryKey(domain, username);
    m_known.insert(key, password);
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, job, [this](QKeychain::Job* j) {
        if (j->error() != QKeychain::NoError)
            warnUnavailable(j);
    });
    start(job);
}

void KeychainCredentialStore::removePassword(const QString& domain, const QString& username)
{
    const QString key = entryKey(domain, username);
    m_known.insert(key, QString());
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [this](QKeychain::Job* j) {
        if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound)
            warnUnavailable(j);
    });
    start(job);
}

void KeychainCredentialStore::start(QKeychain::Job* job)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->start();
}

void KeychainCredentialStore::warnUnavailable(const QKeychain::Job* job)
{
    if (m_warned)
        return;
    m_warned = true;
    qCWarning(lcPlatform).nospace() << "No keychain service is available (" << job->errorString()
                                    << "): account passwords are kept in memory for this run only";
}
