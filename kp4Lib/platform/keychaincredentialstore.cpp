#include "platform/keychaincredentialstore.h"

#include "platform/platformlog.h"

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
    if (m_unavailable)
        return {};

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
                     [this, result, &loop](QKeychain::Job* finished) {
                         auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
                         result->done = true;
                         if (read->error() == QKeychain::NoError)
                             result->password = read->textData();
                         else if (read->error() != QKeychain::EntryNotFound)
                             markUnavailable(read->errorString());
                         loop.quit();
                     });
    start(job);
    QTimer::singleShot(readTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!result->done)
        markUnavailable(QStringLiteral("no answer within %1 ms").arg(readTimeoutMs));
    m_known.insert(key, result->password);
    return result->password;
}

void KeychainCredentialStore::writePassword(const QString& domain, const QString& username,
                                            const QString& password)
{
    const QString key = entryKey(domain, username);
    m_known.insert(key, password);
    if (m_unavailable)
        return;
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, job, [this](QKeychain::Job* finished) {
        if (finished->error() != QKeychain::NoError)
            markUnavailable(finished->errorString());
    });
    start(job);
}

void KeychainCredentialStore::removePassword(const QString& domain, const QString& username)
{
    const QString key = entryKey(domain, username);
    m_known.insert(key, QString());
    if (m_unavailable)
        return;
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [this](QKeychain::Job* finished) {
        if (finished->error() != QKeychain::NoError
            && finished->error() != QKeychain::EntryNotFound)
            markUnavailable(finished->errorString());
    });
    start(job);
}

void KeychainCredentialStore::start(QKeychain::Job* job)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->start();
}

// One failure is enough to stop asking for the rest of the run: a keychain that is missing
// or does not answer would otherwise hold up every read at start by the full time-out.
void KeychainCredentialStore::markUnavailable(const QString& reason)
{
    if (m_unavailable)
        return;
    m_unavailable = true;
    qCWarning(lcPlatform).nospace().noquote()
            << "No keychain service is available (" << reason
            << "): account passwords are kept in memory for this run only";
}
