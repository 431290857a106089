#pragma once

#include "api/requeststop.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

// The one way an answer of the owner API or of the AI service reaches AppEnv, a model or a script
// callback. Each request takes a ticket of its kind when it is asked for: the account it is asked
// under (the owner-API session's number) and its place among the requests of its kind. Its answer
// is applied only while both still hold. The rule for a callback whose answer does not apply:
// - overtaken (a newer request of its kind, or a change that overtakes the kind): the callback
//   comes once, without data (no arguments), so no tap goes unanswered and the caller can tell
//   it from an answer (those call back with false, their results or the failure's text);
// - its account has gone (sign-out, another account): no callback at all, the screen that asked
//   belongs to nobody now.
// Lives on the GUI thread, where requests are asked for and answers applied.
class AnswerGate
{
    Q_GADGET

public:
    enum class Kind {
        SignIn,
        FullRefresh,
        RefreshStep,
        FirstOrdersPage,
        Summary,
        // The points of a full refresh, with the figures of the choice they were asked under:
        // every summary run overtakes them.
        RefreshPoints,
        Comparison,
        ClientCard,
        GoodsCategory,
        Remains,
        WarehouseTotal,
        CategoryTotal,
        WriteOffs,
        CashJournal,
        Sales,
        ShiftRoute,
        PushSettingsRead,
        PushSettingChange,
        SignOutWithCleanup,
        // The domain configuration read again after its read failed.
        DomainConfig,
        // The AI service's answers, asked with the token of the owner-API session they are
        // under.
        AiConversations,
        AiHistory,
        // A new conversation, or the shown one continued in a new one.
        AiConversationCreate,
        // Subject: the conversation's id.
        AiConversationRemove,
        AiReports,
        AiReportOpen,
        // The web address of a generated file, opened when it comes.
        AiFileLink,
    };
    Q_ENUM(Kind)
    enum class Verdict { Apply, Overtaken, AccountGone };

    struct Ticket
    {
        Kind kind = Kind::SignIn;
        QString subject;
        quint64 account = 0;
        quint64 number = 0;
        // Set once the ticket is overtaken, for a list read that may still ask for pages.
        RequestStop stop;
    };

    // `account` tells the session's number now.
    explicit AnswerGate(std::function<quint64()> account);

    // A new request of the kind (of one subject, such as one switch of the server's): every one
    // asked before it is overtaken.
    Ticket ask(Kind kind, const QString& subject = {});
    // The same, for a request whose answer starts the session numbered `account`.
    Ticket askFor(quint64 account, Kind kind, const QString& subject = {});
    // Every request of the kind in flight is overtaken, none asked anew.
    void overtake(Kind kind, const QString& subject = {});
    // The ticket of the newest request of the kind asked so far, overtaking none: it holds until
    // a newer one is asked or the account goes. For a part of a run that may never be asked
    // for itself, and whose failure is told only while nothing newer stands for it.
    Ticket standing(Kind kind, const QString& subject = {}) const;

    // The number of the owner-API session now.
    quint64 account() const { return m_account(); }
    Verdict verdict(const Ticket& ticket) const;
    bool holds(const Ticket& ticket) const { return verdict(ticket) == Verdict::Apply; }
    bool accountHolds(const Ticket& ticket) const { return ticket.account == m_account(); }

    // Runs `apply` when the ticket holds and `overtaken` when it has been overtaken; nothing
    // when its account has gone.
    void pass(const Ticket& ticket, const std::function<void()>& apply,
              const std::function<void()>& overtaken) const;

private:
    struct Newest
    {
        quint64 number = 0;
        RequestStop stop;
    };
    using Key = std::pair<int, QString>;

    std::function<quint64()> m_account;
    QHash<Key, Newest> m_newest;
    quint64 m_numbers = 0;
};
