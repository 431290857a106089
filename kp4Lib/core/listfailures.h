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
    Q_PROPERTY(bool points MEMBER points NOTIFY changed)
    Q_PROPERTY(bool orderStatuses MEMBER orderStatuses NOTIFY changed)
    Q_PROPERTY(bool orders MEMBER orders NOTIFY changed)
    Q_PROPERTY(bool warehouses MEMBER warehouses NOTIFY changed)
    Q_PROPERTY(bool categories MEMBER categories NOTIFY changed)
    Q_PROPERTY(bool shifts MEMBER shifts NOTIFY changed)
    Q_PROPERTY(bool staff MEMBER staff NOTIFY changed)
    Q_PROPERTY(bool clients MEMBER clients NOTIFY changed)
    Q_PROPERTY(bool remains MEMBER remains NOTIFY changed)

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

    bool points = false;
    bool orderStatuses = false;
    bool orders = false;
    bool warehouses = false;
    bool categories = false;
    bool shifts = false;
    bool staff = false;
    bool clients = false;
    bool remains = false;

signals:
    void changed();

private:
    static constexpr std::size_t kLists = std::size_t(List::Remains) + 1;
    static bool ListFailures::*flagOf(List list);
    // The flag is either of the two.
    void update(List list);

    std::array<bool, kLists> m_read{};
    std::array<bool, kLists> m_laterPage{};
};
