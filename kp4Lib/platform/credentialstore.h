#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

// The platform's protected store of account passwords, one per account, keyed by the
// account's domain and user name. Passwords never go to the settings store or a file.
class CredentialStore
{
public:
    using Account = QPair<QString, QString>; // domain, user name
    using Passwords = QHash<Account, QString>;
    using PasswordsRead = std::function<void(const Passwords&)>;

    virtual ~CredentialStore();

    // The stored password, empty when there is none. May wait briefly for the backend.
    virtual QString readPassword(const QString& domain, const QString& username) = 0;
    // The passwords of `accounts` (an empty text where none is stored), handed to `done` on
    // the calling thread, at once or later, once. Nothing is handed over once `context` is
    // gone. This one reads them with readPassword, at once.
    virtual void readPasswords(const QList<Account>& accounts, QObject* context,
                               PasswordsRead done);
    // Writes and removals complete in the background. A failure fails that one operation: it
    // is logged and its text handed to the failure handler; the next operation tries again.
    virtual void writePassword(const QString& domain, const QString& username,
                               const QString& password) = 0;
    virtual void removePassword(const QString& domain, const QString& username) = 0;
    // Where the texts of failed writes and removals go while `context` exists; one handler. A
    // store that hands its work to another hands the handler on with it.
    virtual void setFailureHandler(QObject* context, std::function<void(const QString&)> handler);

    // The store AppEnv uses when it is given none: the platform keychain unless another store
    // was installed (tests install an in-memory one). Never deleted.
    static CredentialStore* defaultStore();
    // Takes effect for AppEnv objects built afterwards; the store must outlive them.
    static void setDefaultStore(CredentialStore* store);

protected:
    // The entry name within the application's keychain service. A domain is one DNS label,
    // so the separator cannot occur in it and distinct accounts never share a key.
    static QString entryKey(const QString& domain, const QString& username);
    void reportFailure(const QString& message) const;

private:
    QPointer<QObject> m_failureContext;
    std::function<void(const QString&)> m_failureHandler;
};
