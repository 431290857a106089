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

ChatReports::ChatReports(KPLlmApi* llmApi, QObject* parent)
    : QObject(parent)
    , m_llmApi(llmApi)
    , m_list(new ReportsModel(this))
{}

void ChatReports::load()
{
    // A failed refresh keeps the rows and raises the flag, so the page tells it apart from an
    // owner without reports.
    const quint64 generation = m_generation;
    const auto failed = [this, generation] {
        if (generation == m_generation)
            setLoadFailed(true);
    };
    ServiceAnswer::takeList(
            m_llmApi->reports(kListedReports, 0), this, "reports",
            [this](const QJsonArray& list, const QJsonObject& answer) {
                setLoadFailed(false);
                m_list->setFromJson(list);
                setUnread(answer.value(QLatin1String("unreadCount")).toInt());
            },
            failed);
}

void ChatReports::open(const QString& reportId)
{
    const NewestRequest::Ticket ticket = m_ticket.begin();
    setOpened({});
    setLoading(true);
    m_llmApi->report(reportId)
            .then(this,
                  [this, reportId, ticket](const QJsonObject& answer) {
                      if (m_ticket.isNewest(ticket))
                          applyOpened(reportId, answer);
                  })
            .onFailed(this, [this, ticket](const KPException&) { failOpen(ticket); })
            .onCanceled(this, [this, ticket] { failOpen(ticket); });
}

void ChatReports::failOpen(NewestRequest::Ticket ticket)
{
    if (!m_ticket.isNewest(ticket))
        return;
    setLoading(false);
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
    if (!m_list->isUnread(reportId))
        return;
    m_list->markRead(reportId);
    setUnread(qMax(0, m_unread - 1));
    m_llmApi->markReportRead(reportId).then(this, [this](const QJsonObject& marked) {
        if (ServiceAnswer::status(marked) == 200 && marked.contains(QLatin1String("unreadCount")))
            setUnread(marked.value(QLatin1String("unreadCount")).toInt());
    });
}

void ChatReports::close()
{
    m_ticket.overtakeAll();
    setOpened({});
    setLoading(false);
}

void ChatReports::reset()
{
    ++m_generation;
    m_ticket.overtakeAll();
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
