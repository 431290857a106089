/*
 * Numbers the requests of each kind and subject, and lets an answer through only while its number
 * is the newest and its account is current. Asking draws the number through overtake, the ticket
 * carries it, and verdict compares it when the answer comes.
 */
#include "api/answergate.h"

AnswerGate::AnswerGate(std::function<quint64()> account)
    : m_account(std::move(account))
{}

AnswerGate::Ticket AnswerGate::ask(Kind kind, const QString& subject)
{
    return askFor(m_account(), kind, subject);
}

AnswerGate::Ticket AnswerGate::askFor(quint64 account, Kind kind, const QString& subject)
{
    overtake(kind, subject);
    const Newest& newest = m_newest[Key(int(kind), subject)];
    return {kind, subject, account, newest.number, newest.stop};
}

void AnswerGate::overtake(Kind kind, const QString& subject)
{
    Newest& newest = m_newest[Key(int(kind), subject)];
    // Set before the next statement puts a fresh stop in its place, after which the old one is out
    // of reach here.
    newest.stop.stop();
    // Numbers are unique across kinds, so a ticket never matches a later request by chance.
    newest = {++m_numbers, RequestStop()};
}

AnswerGate::Ticket AnswerGate::standing(Kind kind, const QString& subject) const
{
    // With nothing asked yet the number is 0, and verdict reads 0 too, so the ticket holds until
    // number 1 or later is drawn.
    const Newest newest = m_newest.value(Key(int(kind), subject));
    return {kind, subject, m_account(), newest.number, newest.stop};
}

AnswerGate::Verdict AnswerGate::verdict(const Ticket& ticket) const
{
    if (!accountHolds(ticket))
        return Verdict::AccountGone;
    if (m_newest.value(Key(int(ticket.kind), ticket.subject)).number != ticket.number)
        return Verdict::Overtaken;
    return Verdict::Apply;
}

void AnswerGate::pass(const Ticket& ticket, const std::function<void()>& apply,
                      const std::function<void()>& overtaken) const
{
    switch (verdict(ticket)) {
    case Verdict::Apply:
        apply();
        return;
    case Verdict::Overtaken:
        if (overtaken)
            overtaken();
        return;
    case Verdict::AccountGone:
        return;
    }
}
