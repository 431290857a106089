#pragma once

#include <QObject>

class QNetworkAccessManager;

// Hands every pool thread a network access manager of its own, kept for the thread's life so
// consecutive requests on that thread reuse its connections. A manager must never be shared
// between threads, and the GUI thread (which can end up running a runner task when it waits
// on one) gets a fresh one each time instead of a stored one.
class ThreadStorage : public QObject
{
    Q_OBJECT

public:
    static ThreadStorage* instance();

    QNetworkAccessManager* qnam();

private:
    ThreadStorage() = default;
};
