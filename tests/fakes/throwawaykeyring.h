#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A gnome-keyring of its own, unlocked, serving the Secret Service inside the test's D-Bus
// session (dbus-run-session), with its files in a temporary home: the platform keychain as the
// application meets it, with nothing of the machine's own.
class ThrowawayKeyring
{
public:
    ThrowawayKeyring() = default;
    ~ThrowawayKeyring();
    ThrowawayKeyring(const ThrowawayKeyring&) = delete;
    ThrowawayKeyring& operator=(const ThrowawayKeyring&) = delete;

    // Starts the daemon and waits until it serves or ends. Empty when it was started, else why
    // it could not be (no D-Bus session, no daemon installed), for the test to skip with.
    QString start();
    // The daemon started serves the Secret Service.
    bool serving() const { return m_serving; }

private:
    QTemporaryDir m_home;
    QProcess m_daemon;
    bool m_serving = false;
};
