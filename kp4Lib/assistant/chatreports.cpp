/*
 * Fetches the list of reports and single reports, and turns the answers into rows, an unread
 * count, the opened report and state flags, each announced by its signal. A list or open request
 * takes a ticket from the gate first, and its callbacks change nothing once that ticket no longer
 * holds. Opening ends in applyOpened or failOpen, which both end the loading state.
 */
#include "assistant/chatreports.h"

#include "api/kpexception.h"
#include "assistant/kpllmapi.h"
#include "assistant/reportsmodel.h"
#include "assistant/serviceanswer.h"

#include <QJsonArray>

namespace {

// The reports one refresh lists.
constexpr int kListedReports = 30;

} // namespace

// The gate reads m_generation through the lambda, so it sees the value of the moment and not the
// one at construction.
ChatReports::ChatReports(KPLlmApi* llmApi, QObject* parent)
    : QObject(parent)
    , m_llmApi(llmApi)
    , m_list(new ReportsModel(this))
    , m_ownGate([this] { return m_generation; })
{}

void ChatReports::load()
{
    // A failed refresh keeps the rows and raises the flag, so the page tells it apart from an
    // owner without reports.
    const AnswerGate::Ticket ticket = m_gate->ask(AnswerGate::Kind::AiReports);
    ServiceAnswer::takeList(
            m_llmApi->reports(kListedReports, 0), this, "reports",
            [this, ticket](const QJsonArray& list, const QJsonObject& answer) {
                if (!m_gate->holds(ticket))
                    return;
                setLoadFailed(false);
                m_list->setFromJson(list);
                // An answer without the count sets it to 0, the default of toInt.
                setUnread(answer.value(QLatin1String("unreadCount")).toInt());
            },
            [this, ticket] {
                if (m_gate->holds(ticket))
                    setLoadFailed(true);
            });
}

void ChatReports::open(const QString& reportId)
{
    const AnswerGate::Ticket ticket = m_gate->ask(AnswerGate::Kind::AiReportOpen);
    // The report shown before goes at once, so it isn't on screen while the next one loads or
    // after that fails.
    setOpened({});
    setLoading(true);
    m_llmApi->report(reportId)
            .then(this,
                  [this, reportId, ticket](const QJsonObject& answer) {
                      if (m_gate->holds(ticket))
                          applyOpened(reportId, answer);
                  })
            .onFailed(this,
                      [this, ticket](const KPException& failure) {
                          failOpen(ticket, ServiceAnswer::mustTell(failure, Q_FUNC_INFO));
                      })
            .onCanceled(this, [this, ticket] { failOpen(ticket, true); });
}

void ChatReports::failOpen(const AnswerGate::Ticket& ticket, bool tell)
{
    // With an overtaken ticket the loading flag may already belong to a later open, so it is left
    // alone.
    if (!m_gate->holds(ticket))
        return;
    setLoading(false);
    if (tell)
        emit errorOccurred(tr("Не удалось загрузить отчёт"));
}

void ChatReports::applyOpened(const QString& reportId, const QJsonObject& answer)
{
    setLoading(false);
    // An answer without the report's id is no report: nothing to show, and not read either.
    if (ServiceAnswer::status(answer) != 200 || !answer.contains(QLatin1String("id"))) {
        emit errorOccurred(tr("Не удалось загрузить отчёт"));
        return;
    }
    setOpened(answer.toVariantMap());
    // A report already read ends here: the count stays and the service isn't called.
    if (!m_list->isUnread(reportId))
        return;
    m_list->markRead(reportId);
    // Counted down before the service answers, then replaced by its own count: 3 becomes 2 at
    // once, and 4 if the service says so. The lower bound keeps a count of 0 from turning into -1.
    setUnread(qMax(0, m_unread - 1));
    m_llmApi->markReportRead(reportId).then(this, [this](const QJsonObject& marked) {
        if (ServiceAnswer::status(marked) == 200 && marked.contains(QLatin1String("unreadCount")))
            setUnread(marked.value(QLatin1String("unreadCount")).toInt());
    });
}

void ChatReports::close()
{
    // The callbacks of an overtaken open no longer touch the loading flag, so it has to be cleared
    // here.
    m_gate->overtake(AnswerGate::Kind::AiReportOpen);
    setOpened({});
    setLoading(false);
}

void ChatReports::reset()
{
    ++m_generation;
    // Under the core's gate the account may stay (the assistant set up anew): nothing asked
    // before still applies.
    m_gate->overtake(AnswerGate::Kind::AiReports);
    m_gate->overtake(AnswerGate::Kind::AiReportOpen);
    m_list->setFromJson(QJsonArray());
    setUnread(0);
    setLoading(false);
    setOpened({});
    setLoadFailed(false);
}

void ChatReports::setUnread(int value)
{
    if (m_unread == value)
        return;
    m_unread = value;
    emit unreadChanged();
}

void ChatReports::setLoading(bool value)
{
    // Announced even when unchanged, unlike the unread count and the failure flag.
    m_loading = value;
    emit loadingChanged();
}

void ChatReports::setOpened(const QVariantMap& report)
{
    m_opened = report;
    emit openedChanged();
}

void ChatReports::setLoadFailed(bool value)
{
    if (m_loadFailed == value)
        return;
    m_loadFailed = value;
    emit loadFailedChanged();
}
