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
        break;
    }
    return &ListFailures::clients;
}

bool ListFailures::failed(List list) const
{
    return this->*flagOf(list);
}

void ListFailures::set(List list, bool failed)
{
    bool& held = this->*flagOf(list);
    if (held == failed)
        return;
    held = failed;
    emit changed();
}

void ListFailures::clear()
{
    bool any = false;
    for (bool* held :
         {&points, &orderStatuses, &orders, &warehouses, &categories, &shifts, &staff, &clients}) {
        any = any || *held;
        *held = false;
    }
    if (any)
        emit changed();
}
