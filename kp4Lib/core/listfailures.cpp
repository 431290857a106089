/*
 * Keeps two marks per list, one for the read that fills it and one for a later page, and publishes
 * their OR as the flag QML binds to. Each setter writes its own mark and leaves the flag to
 * update, so neither can hide a failure the other recorded.
 */
#include "core/listfailures.h"

ListFailures::ListFailures(QObject* parent)
    : QObject(parent)
{}

bool ListFailures::*ListFailures::flagOf(List list)
{
    switch (list) {
    case List::Points:
        return &ListFailures::points;
    case List::OrderStatuses:
        return &ListFailures::orderStatuses;
    case List::Orders:
        return &ListFailures::orders;
    case List::Warehouses:
        return &ListFailures::warehouses;
    case List::Categories:
        return &ListFailures::categories;
    case List::Shifts:
        return &ListFailures::shifts;
    case List::Staff:
        return &ListFailures::staff;
    case List::Clients:
        return &ListFailures::clients;
    case List::Remains:
        break;
    }
    return &ListFailures::remains;
}

bool ListFailures::failed(List list) const
{
    return this->*flagOf(list);
}

void ListFailures::set(List list, bool failed)
{
    m_read.at(std::size_t(list)) = failed;
    update(list);
}

void ListFailures::setLaterPage(List list, bool failed)
{
    m_laterPage.at(std::size_t(list)) = failed;
    update(list);
}

void ListFailures::update(List list)
{
    const bool failed = m_read.at(std::size_t(list)) || m_laterPage.at(std::size_t(list));
    bool& held = this->*flagOf(list);
    // A mark may move without the flag: when the first read has failed already, a later page
    // failing too emits nothing.
    if (held == failed)
        return;
    held = failed;
    emit changed();
}

void ListFailures::clear()
{
    m_read.fill(false);
    m_laterPage.fill(false);
    bool any = false;
    for (bool* held : {&points, &orderStatuses, &orders, &warehouses, &categories, &shifts, &staff,
                       &clients, &remains}) {
        // The old value is gathered before it is lowered, so one signal follows once every flag is
        // down.
        any = any || *held;
        *held = false;
    }
    if (any)
        emit changed();
}
