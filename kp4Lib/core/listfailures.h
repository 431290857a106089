#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <array>

// Which of the lists a refresh fills it could not read the last time it asked, so that the
// screen showing such a list says its data could not be loaded rather than showing an empty
// list as if there were nothing. A flag is set by the read that failed and cleared by the next
// one that succeeds (the next pull to refresh reads every list again). A list read page by page
// is also marked while a later page has failed (its ListEnd says so where the list ends), until
// the page is read or a new listing starts. Account scope: the account reset clears every flag.
class ListFailures : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool points READ points NOTIFY changed)
    Q_PROPERTY(bool orderStatuses READ orderStatuses NOTIFY changed)
    Q_PROPERTY(bool orders READ orders NOTIFY changed)
    Q_PROPERTY(bool warehouses READ warehouses NOTIFY changed)
    Q_PROPERTY(bool categories READ categories NOTIFY changed)
    Q_PROPERTY(bool shifts READ shifts NOTIFY changed)
    Q_PROPERTY(bool staff READ staff NOTIFY changed)
    Q_PROPERTY(bool clients READ clients NOTIFY changed)
    Q_PROPERTY(bool remains READ remains NOTIFY changed)

public:
    enum class List {
        Points,
        OrderStatuses,
        Orders,
        Warehouses,
        Categories,
        Shifts,
        Staff,
        Clients,
        Remains,
    };

    explicit ListFailures(QObject* parent = nullptr);

    // Whether the list's read failed, its first page or a later one.
    bool failed(List list) const;
    // The read that fills the list (its first page); emits `changed` when the flag changes.
    void set(List list, bool failed);
    // A later page of a list read page by page.
    void setLaterPage(List list, bool failed);
    void clear();

    bool points() const { return failed(List::Points); }
    bool orderStatuses() const { return failed(List::OrderStatuses); }
    bool orders() const { return failed(List::Orders); }
    bool warehouses() const { return failed(List::Warehouses); }
    bool categories() const { return failed(List::Categories); }
    bool shifts() const { return failed(List::Shifts); }
    bool staff() const { return failed(List::Staff); }
    bool clients() const { return failed(List::Clients); }
    bool remains() const { return failed(List::Remains); }

signals:
    void changed();

private:
    static constexpr int kLists = int(List::Remains) + 1;
    struct Flags
    {
        bool read = false;
        bool laterPage = false;
    };
    void change(List list, bool Flags::*flag, bool failed);

    std::array<Flags, kLists> m_flags{};
};
