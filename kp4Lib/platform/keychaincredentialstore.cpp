#include "platform/keychaincredentialstore.h"

#include "platform/platformlog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>
#include <utility>

namespace {

// A keychain that does not answer must not hold up the start for long.
constexpr int readTimeoutMs = 5000;

QString noAnswer()
{
    return QStringLiteral("no answer within %1 ms").arg(readTimeoutMs);
}

QString writeFailed()
{
    return QStringLiteral("Не удалось сохранить пароль в защищённом хранилище: %1");
}

QString removalFailed()
{
    return QStringLiteral("Не удалось удалить пароль из защищённого хранилища: %1");
}

// Whether a keychain service could answer at all: a session bus with a Secret Service or
// KWallet on it, running or to be started. Without one a failure is no refusal to tell: the
// passwords are kept in memory, as the start's read found.
bool keychainServiceRuns()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QStringList services{QStringLiteral("org.freedesktop.secrets"),
                               QStringLiteral("org.kde.kwalletd5"),
                               QStringLiteral("org.kde.kwalletd6")};
    const QStringList activatable = bus.interface()->activatableServiceNames();
    for (const QString& service : services) {
        if (bus.interface()->isServiceRegistered(service) || activatable.contains(service))
            return true;
    }
    return false;
}

} // namespace

// One readPasswords call: answered once, when its last job has finished or the time-out ends
// the wait.
struct KeychainCredentialStore::PendingRead
{
    QPointer<QObject> context;
    PasswordsRead done;
    QList<Account> accounts;
    QSet<QString> waiting;
    bool answered = false;
};

KeychainCredentialStore::KeychainCredentialStore()
    : m_service(QCoreApplication::organizationName() + QLatin1Char('/')
                + QCoreApplication::applicationName())
{}

QString KeychainCredentialStore::readPassword(const QString& domain, const QString& username)
{
    const QString key = entryKey(domain, username);
    if (!m_known.contains(key) && !m_unavailable) {
        QEventLoop loop;
        bool finished = false;
        QKeychain::Job* job = newReadJob(key);
        QObject::connect(job, &QKeychain::Job::finished, &loop,
                         [this, key, &loop, &finished](QKeychain::Job* read) {
                             takeRead(read, key);
                             finished = true;
                             loop.quit();
                         });
        start(job);
        QTimer::singleShot(readTimeoutMs, &loop, &QEventLoop::quit);
        // No tap may act on state that is only half loaded while the keychain is awaited.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!finished)
            markUnavailable(noAnswer());
    }
    return m_known.value(key);
}

void KeychainCredentialStore::readPasswords(const QList<Account>& accounts, QObject* context,
                                            PasswordsRead done)
{
    const auto pending = std::make_shared<PendingRead>();
    pending->context = context;
    pending->done = std::move(done);
    pending->accounts = accounts;
    for (const Account& account : accounts) {
        const QString key = entryKey(account.first, account.second);
        if (m_unavailable || m_known.contains(key) || pending->waiting.contains(key))
            continue;
        pending->waiting.insert(key);
        QKeychain::Job* job = newReadJob(key);
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [this, pending, key](QKeychain::Job* read) {
                             takeRead(read, key);
                             pending->waiting.remove(key);
                             if (pending->waiting.isEmpty())
                                 answer(*pending);
                         });
        start(job);
    }
    if (pending->waiting.isEmpty()) {
        answer(*pending);
        return;
    }
    QTimer::singleShot(readTimeoutMs, context, [this, pending] {
        if (pending->answered)
            return;
        markUnavailable(noAnswer());
        answer(*pending);
    });
}

void KeychainCredentialStore::answer(PendingRead& pending)
{
    if (pending.answered)
        return;
    pending.answered = true;
    Passwords passwords;
    for (const Account& account : std::as_const(pending.accounts))
        passwords.insert(account, m_known.value(entryKey(account.first, account.second)));
    if (pending.context)
        pending.done(passwords);
}

QKeychain::Job* KeychainCredentialStore::newReadJob(const QString& key) const
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    return job;
}

// A password written while the read was on its way is newer than what the read found.
void KeychainCredentialStore::takeRead(QKeychain::Job* finished, const QString& key)
{
    auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
    QString password;
    if (read->error() == QKeychain::NoError)
        password = read->textData();
    else if (read->error() != QKeychain::EntryNotFound)
        markUnavailable(read->errorString());
    if (!m_known.contains(key))
        m_known.insert(key, password);
}

void KeychainCredentialStore::writePassword(const QString& domain, const QString& username,
                                            const QString& password)
{
    store(entryKey(domain, username), password);
}

void KeychainCredentialStore::removePassword(const QString& domain, const QString& username)
{
    store(entryKey(domain, username), QString());
}

// Writes and removals always go to the keychain, whatever failed before: a keychain that failed
// once may answer now, and a password must not stay behind in it, nor be missing from it.
void KeychainCredentialStore::store(const QString& key, const QString& password)
{
    m_known.insert(key, password);
    m_failed.remove(key);
    const QSet<QString> failed = std::exchange(m_failed, {});
    for (const QString& retried : failed)
        send(retried);
    send(key);
}

// Makes the keychain's entry what this run knows of it: the password, or none.
void KeychainCredentialStore::send(const QString& key)
{
    const QString password = m_known.value(key);
    const bool removal = password.isEmpty();
    QKeychain::Job* job = nullptr;
    if (removal) {
        job = new QKeychain::DeletePasswordJob(m_service);
    } else {
        auto* write = new QKeychain::WritePasswordJob(m_service);
        write->setTextData(password);
        job = write;
    }
    job->setKey(key);
    const quint64 operation = ++m_operations;
    m_latest.insert(key, operation);
    QObject::connect(job, &QKeychain::Job::finished, &m_alive,
                     [this, key, operation, removal](QKeychain::Job* finished) {
                         const QKeychain::Error error = finished->error();
                         if (error == QKeychain::NoError
                             || (removal && error == QKeychain::EntryNotFound))
                             return;
                         // The next write or removal does it again, unless one of the same entry
                         // has been asked for since: that one is newer.
                         if (m_latest.value(key) == operation)
                             m_failed.insert(key);
                         if (!keychainServiceRuns()) {
                             markUnavailable(finished->errorString());
                             return;
                         }
                         fail(removal ? removalFailed() : writeFailed(), finished->errorString());
                     });
    start(job);
}

void KeychainCredentialStore::fail(const QString& text, const QString& reason)
{
    qCWarning(lcPlatform).noquote() << "Keychain:" << text.arg(reason);
    reportFailure(text.arg(reason));
}

void KeychainCredentialStore::start(QKeychain::Job* job)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    run(job);
}

void KeychainCredentialStore::run(QKeychain::Job* job)
{
    job->start();
}

// One failed read is enough to stop reading for the rest of the run: a keychain that is missing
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
