#include "core/listfailures.h"

ListFailures::ListFailures(QObject* parent)
    : QObject(parent)
{}

bool ListFailures::failed(List list) const
{
    const Flags& flags = m_flags.at(std::size_t(list));
    return flags.read || flags.laterPage;
}

void ListFailures::set(List list, bool failed)
{
    change(list, &Flags::read, failed);
}

void ListFailures::setLaterPage(List list, bool failed)
{
    change(list, &Flags::laterPage, failed);
}

void ListFailures::change(List list, bool Flags::*flag, bool failed)
{
    bool& held = m_flags.at(std::size_t(list)).*flag;
    if (held == failed)
        return;
    held = failed;
    emit changed();
}

void ListFailures::clear()
{
    bool any = false;
    for (Flags& flags : m_flags) {
        any = any || flags.read || flags.laterPage;
        flags = Flags();
    }
    if (any)
        emit changed();
}
