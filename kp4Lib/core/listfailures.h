#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Which of the lists a refresh fills it could not read the last time it asked, so that the
// screen showing such a list says its data could not be loaded rather than showing an empty
// list as if there were nothing. A flag is set by the read that failed and cleared by the next
// one that succeeds (the next pull to refresh reads every list again). Account scope: the
// account reset clears every flag.
class ListFailures : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool points MEMBER points NOTIFY changed)
    Q_PROPERTY(bool orderStatuses MEMBER orderStatuses NOTIFY changed)
    Q_PROPERTY(bool orders MEMBER orders NOTIFY changed)
    Q_PROPERTY(bool warehouses MEMBER warehouses NOTIFY changed)
    Q_PROPERTY(bool categories MEMBER categories NOTIFY changed)
    Q_PROPERTY(bool shifts MEMBER shifts NOTIFY changed)
    Q_PROPERTY(bool staff MEMBER staff NOTIFY changed)
    Q_PROPERTY(bool clients MEMBER clients NOTIFY changed)

public:
    enum class List {
        Points,
        OrderStatuses,
        Orders,
        Warehouses,
        Categories,
        Shifts,
        Staff,
        Clients
    };

    explicit ListFailures(QObject* parent = nullptr);

    bool failed(List list) const;
    // Emits `changed` when the flag changes.
    void set(List list, bool failed);
    void clear();

    bool points = false;
    bool orderStatuses = false;
    bool orders = false;
    bool warehouses = false;
    bool categories = false;
    bool shifts = false;
    bool staff = false;
    bool clients = false;

signals:
    void changed();

private:
    static bool ListFailures::*flagOf(List list);
};
