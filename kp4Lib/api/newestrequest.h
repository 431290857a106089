#pragma once

#include <QtGlobal>

// Numbers the requests of one kind, so that only the newest one asked applies its answer: a
// slow answer of an older request never sets back what a newer one shows. The one rule for an
// overtaken request: its caller still hears back (a callback still comes, so no tap goes
// unanswered), and nothing of its answer is applied. Lives on the thread that asks and
// applies (the GUI thread).
class NewestRequest
{
public:
    using Ticket = quint64;

    // A new request of the kind: every one asked before it is overtaken.
    Ticket begin() { return ++m_newest; }
    bool isNewest(Ticket ticket) const { return ticket == m_newest; }
    // Every request in flight is overtaken, and none asked anew.
    void overtakeAll() { ++m_newest; }

private:
    Ticket m_newest = 0;
};
