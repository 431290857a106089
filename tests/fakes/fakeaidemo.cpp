#include "fakeaiservice.h"

#include <QDateTime>

// The demo's scripted runs and sample data: what `scripts/run --demo` and the app pictures show.

namespace {

constexpr auto kUpdatedAt = "2026-01-15T10:00:00Z";

QJsonObject text(const QString& value)
{
    return {{QStringLiteral("text"), value}};
}

QJsonObject name(const QString& value)
{
    return {{QStringLiteral("name"), value}};
}

QJsonObject option(const QString& label, const QString& description = {})
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("description"), description}};
}

QJsonObject operation(const QString& kind, const QString& label, int quantity)
{
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("label"), label},
            {QStringLiteral("quantity"), quantity}};
}

QJsonObject summaryLine(const QString& label, const QString& value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// A conversation long enough for the service to suggest carrying it over into a new one.
QJsonArray longTranscript()
{
    QJsonArray messages;
    for (int week = 1; week <= 21; ++week) {
        messages.append(QJsonObject{
                {QStringLiteral("role"), QStringLiteral("user")},
                {QStringLiteral("content"),
                 QStringLiteral("Что продавалось лучше всего на неделе %1?").arg(week)}});
        messages.append(QJsonObject{
                {QStringLiteral("role"), QStringLiteral("assistant")},
                {QStringLiteral("content"),
                 QStringLiteral("На неделе %1 лидировали **капучино** и сырники: вместе "
                                "%2 продаж.")
                         .arg(week)
                         .arg(180 + week * 7)},
                {QStringLiteral("runId"), QStringLiteral("run-long-%1").arg(week)}});
    }
    return messages;
}

QJsonObject figure(const QString& label, const QString& value, const QString& delta = {},
                   const QString& direction = {})
{
    QJsonObject item{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    if (!delta.isEmpty())
        item.insert(QStringLiteral("delta"), delta);
    if (!direction.isEmpty())
        item.insert(QStringLiteral("deltaDir"), direction);
    return item;
}

QJsonObject bar(const QString& label, double value, const QString& shown)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("text"), shown}};
}

QJsonObject note(const QString& severity, const QString& value)
{
    return {{QStringLiteral("severity"), severity}, {QStringLiteral("text"), value}};
}

QJsonObject block(const QString& type, const QString& title, const QJsonArray& items)
{
    QJsonObject result{{QStringLiteral("type"), type}, {QStringLiteral("items"), items}};
    if (!title.isEmpty())
        result.insert(QStringLiteral("title"), title);
    return result;
}

QJsonObject report(const QString& id, const QString& kind, const QString& title,
                   const QDateTime& created, bool read, const QString& status)
{
    const QString at = created.toUTC().toString(Qt::ISODate);
    const QString day = created.date().toString(Qt::ISODate);
    return {{QStringLiteral("id"), id},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("title"), title},
            {QStringLiteral("periodStart"), day},
            {QStringLiteral("periodEnd"), day},
            {QStringLiteral("status"), status},
            {QStringLiteral("createdAt"), at},
            {QStringLiteral("readAt"), read ? QJsonValue(at) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("hasSummary"), false},
            {QStringLiteral("blocks"), QJsonArray{}}};
}

// The demo's reports, dated from `now` so the list always shows today, yesterday, an earlier
// day of the year and one of a past year; the newest one has every kind of block.
QJsonArray demoReports(const QDateTime& now)
{
    const QDate today = now.date();
    const auto at = [today](int days, int hour, int minute) {
        return QDateTime(today.addDays(days), QTime(hour, minute));
    };

    QJsonObject daily = report(QStringLiteral("rep-day"), QStringLiteral("daily"),
                               QStringLiteral("Сводка дня: выручка выше обычного"), at(0, 8, 5),
                               false, QStringLiteral("partial"));
    daily.insert(QStringLiteral("hasSummary"), true);
    const QString summary =
            QStringLiteral("Вчера выручка составила 148 250 ₽ — на 12% "
                           "больше, ")
            + QStringLiteral("чем в тот же день неделей раньше. ")
            + QStringLiteral("Лучше всего продавались капучино и сырники.");
    daily.insert(QStringLiteral("summary"), summary);
    daily.insert(QStringLiteral("discussPrompt"),
                 QStringLiteral("Расскажи подробнее о вчерашней выручке и что повлияло на рост"));
    daily.insert(
            QStringLiteral("blocks"),
            QJsonArray{block(QStringLiteral("kpi"), {},
                             {figure(QStringLiteral("Выручка"), QStringLiteral("148 250 ₽"),
                                     QStringLiteral("+12%"), QStringLiteral("up")),
                              figure(QStringLiteral("Средний чек"), QStringLiteral("612 ₽"),
                                     QStringLiteral("−3%"), QStringLiteral("down")),
                              figure(QStringLiteral("Гости"), QStringLiteral("242"),
                                     QStringLiteral("0%"), QStringLiteral("flat")),
                              figure(QStringLiteral("Фудкост"), QStringLiteral("27,4%"))}),
                       block(QStringLiteral("bars"), QStringLiteral("Выручка по точкам"),
                             {bar(QStringLiteral("Центр"), 81400, QStringLiteral("81 400 ₽")),
                              bar(QStringLiteral("Вокзал"), 46100, QStringLiteral("46 100 ₽")),
                              bar(QStringLiteral("Парк"), 20750, QStringLiteral("20 750 ₽"))}),
                       QJsonObject{{QStringLiteral("type"), QStringLiteral("table")},
                                   {QStringLiteral("title"), QStringLiteral("Топ блюд")},
                                   {QStringLiteral("columns"),
                                    QJsonArray{QStringLiteral("Блюдо"), QStringLiteral("Шт."),
                                               QStringLiteral("Сумма")}},
                                   {QStringLiteral("rows"),
                                    QJsonArray{QJsonArray{QStringLiteral("Капучино"), 214,
                                                          QStringLiteral("42 800 ₽")},
                                               QJsonArray{QStringLiteral("Сырники со сметаной"), 96,
                                                          QStringLiteral("31 680 ₽")},
                                               QJsonArray{QStringLiteral("Круассан"), 0,
                                                          QJsonValue::Null}}}},
                       block(QStringLiteral("list"), QStringLiteral("Что стоит сделать"),
                             {QStringLiteral("Добавить бариста на утро субботы"),
                              QStringLiteral("Заказать молоко: запаса хватит на два дня")}),
                       block(QStringLiteral("anomalies"), {},
                             {note(QStringLiteral("crit"),
                                   QStringLiteral("Точка «Парк» не передавала данные с 14:00.")),
                              note(QStringLiteral("warn"),
                                   QStringLiteral("Возвратов в 3 раза больше обычного.")),
                              note(QStringLiteral("info"),
                                   QStringLiteral("Новое блюдо «Матча латте» вошло в топ-10."))})});

    QJsonObject weekly =
            report(QStringLiteral("rep-week"), QStringLiteral("weekly"),
                   QStringLiteral("Итоги недели"), at(-1, 9, 0), false, QStringLiteral("ready"));
    weekly.insert(QStringLiteral("hasSummary"), true);
    weekly.insert(QStringLiteral("summary"), QStringLiteral("Выручка за неделю выросла на 8%."));
    weekly.insert(QStringLiteral("discussPrompt"), QStringLiteral("Обсудим итоги недели"));
    weekly.insert(QStringLiteral("blocks"),
                  QJsonArray{block(QStringLiteral("kpi"), {},
                                   {figure(QStringLiteral("Выручка"), QStringLiteral("912 400 ₽"),
                                           QStringLiteral("+8%"), QStringLiteral("up")),
                                    figure(QStringLiteral("Чеков"), QStringLiteral("1 488"))})});

    return {daily, weekly,
            report(QStringLiteral("rep-yesterday"), QStringLiteral("daily"),
                   QStringLiteral("Сводка дня"), at(-1, 8, 0), true, QStringLiteral("ready")),
            report(QStringLiteral("rep-stock"), QStringLiteral("stock"),
                   QStringLiteral("Остатки на складе"), at(-5, 9, 30), true,
                   QStringLiteral("partial")),
            report(QStringLiteral("rep-year"), QStringLiteral("yearly"),
                   QStringLiteral("Итоги года"), at(-400, 10, 0), true, QStringLiteral("ready"))};
}

} // namespace

QList<FakeAiEvent> FakeAiService::demoScript()
{
    const QJsonArray sources{
            QJsonObject{{QStringLiteral("title"), QStringLiteral("Продажи за день")},
                        {QStringLiteral("url"), QStringLiteral("https://help.example.net/sales")}}};
    return {
            {QStringLiteral("status"), text(QStringLiteral("Смотрю продажи…"))},
            {QStringLiteral("tool_call"), name(QStringLiteral("analytics_sells"))},
            {QStringLiteral("tool_result"), name(QStringLiteral("analytics_sells"))},
            {QStringLiteral("token"), text(QStringLiteral("Сегодня выручка "))},
            {QStringLiteral("token"), text(QStringLiteral("составила **48 250 ₽**, "))},
            {QStringLiteral("token"), text(QStringLiteral("это на 12% больше, чем неделю назад."))},
            {QStringLiteral("sources"), {{QStringLiteral("sources"), sources}}},
            {QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}},
    };
}

void FakeAiService::addDemoData()
{
    // Paced like a real agent, so the demo shows the answer growing.
    FakeStreamPlan paced;
    paced.intervalMs = 250;
    paced.keepaliveEvery = 3;
    setDefaultStreamPlan(paced);
    setRunScripts({demoScript(), demoFileScript(), demoAskScript(), demoPlanScript(),
                   demoAttachmentScript()},
                  demoConfirmScript());
    addConversation({{QStringLiteral("id"), QStringLiteral("conv-demo-long")},
                     {QStringLiteral("title"), QStringLiteral("Разбор меню за квартал")},
                     {QStringLiteral("updatedAt"), QString::fromLatin1(kUpdatedAt)}},
                    longTranscript());
    const QJsonArray sources{QJsonObject{{QStringLiteral("title"), QStringLiteral("Смены")}}};
    addConversation(
            {{QStringLiteral("id"), QStringLiteral("conv-demo")},
             {QStringLiteral("title"), QStringLiteral("Лучшая смена недели")},
             {QStringLiteral("updatedAt"), QString::fromLatin1(kUpdatedAt)}},
            // As the service stores a run: the tool calls first, then the closing message
            // with the text, the run and its sources.
            {QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                         {QStringLiteral("content"), QStringLiteral("Какая смена была лучшей?")}},
             QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                         {QStringLiteral("content"), QString()},
                         {QStringLiteral("toolCalls"),
                          QJsonArray{QJsonObject{{QStringLiteral("function"),
                                                  QJsonObject{{QStringLiteral("name"),
                                                               QStringLiteral("list_shifts")}}}}}}},
             QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                         {QStringLiteral("content"), QStringLiteral("Лучшей была смена №42 в "
                                                                    "субботу: 96 400 ₽.")},
                         {QStringLiteral("runId"), QStringLiteral("run-demo")},
                         {QStringLiteral("feedback"), QStringLiteral("up")},
                         {QStringLiteral("sources"), sources}}});
    for (const QJsonValue& report : demoReports(QDateTime::currentDateTime()))
        addReport(report.toObject());
}

QList<FakeAiEvent> FakeAiService::demoFileScript()
{
    return {
            {QStringLiteral("status"), text(QStringLiteral("Собираю отчёт…"))},
            {QStringLiteral("tool_call"), name(QStringLiteral("analytics_sells"))},
            {QStringLiteral("tool_result"), name(QStringLiteral("analytics_sells"))},
            {QStringLiteral("token"), text(QStringLiteral("Выгрузил продажи за неделю "))},
            {QStringLiteral("token"), text(QStringLiteral("по дням и точкам в таблицу."))},
            {QStringLiteral("file"),
             {{QStringLiteral("fileId"), QStringLiteral("file-demo-sales")},
              {QStringLiteral("name"), QStringLiteral("Продажи за неделю.xlsx")}}},
            {QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}},
    };
}

QList<FakeAiEvent> FakeAiService::demoAskScript()
{
    const QJsonArray questions{
            QJsonObject{
                    {QStringLiteral("header"), QStringLiteral("Период")},
                    {QStringLiteral("question"), QStringLiteral("За какой период сравнить?")},
                    {QStringLiteral("options"),
                     QJsonArray{
                             option(QStringLiteral("Неделя"), QStringLiteral("последние 7 дней")),
                             option(QStringLiteral("Месяц")), option(QStringLiteral("Квартал"))}}},
            QJsonObject{{QStringLiteral("header"), QStringLiteral("Точки")},
                        {QStringLiteral("question"), QStringLiteral("Какие точки учесть?")},
                        {QStringLiteral("multiSelect"), true},
                        {QStringLiteral("options"), QJsonArray{option(QStringLiteral("Центр")),
                                                               option(QStringLiteral("Набережная")),
                                                               option(QStringLiteral("Вокзал"))}}}};
    return {
            {QStringLiteral("token"), text(QStringLiteral("Уточню пару деталей."))},
            {QStringLiteral("ask_user"), {{QStringLiteral("questions"), questions}}},
    };
}

QList<FakeAiEvent> FakeAiService::demoPlanScript()
{
    const QJsonObject plan{
            {QStringLiteral("summary"),
             QJsonObject{
                     {QStringLiteral("title"), QStringLiteral("Списание просрочки")},
                     {QStringLiteral("lines"),
                      QJsonArray{summaryLine(QStringLiteral("Склад"), QStringLiteral("Основной")),
                                 summaryLine(QStringLiteral("Позиций"), QStringLiteral("3"))}}}},
            {QStringLiteral("operations"),
             QJsonArray{operation(QStringLiteral("create"),
                                  QStringLiteral("Списать молоко 3,2% — 4 л"), 4),
                        operation(QStringLiteral("update"),
                                  QStringLiteral("Остаток сливок 10% — 2 л"), 2),
                        operation(QStringLiteral("delete"),
                                  QStringLiteral("Черновик списания от 10 января"), 1)}}};
    return {
            {QStringLiteral("tool_call"), name(QStringLiteral("list_remains"))},
            {QStringLiteral("tool_result"), name(QStringLiteral("list_remains"))},
            {QStringLiteral("token"), text(QStringLiteral("Нашёл просроченные продукты. "))},
            {QStringLiteral("token"), text(QStringLiteral("Подтвердите списание."))},
            {QStringLiteral("plan"), {{QStringLiteral("plan"), plan}}},
    };
}

QList<FakeAiEvent> FakeAiService::demoConfirmScript()
{
    return {
            {QStringLiteral("status"), text(QStringLiteral("Провожу списание…"))},
            {QStringLiteral("token"), text(QStringLiteral("Готово: списание проведено."))},
            {QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}},
    };
}

QList<FakeAiEvent> FakeAiService::demoAttachmentScript()
{
    return {
            {QStringLiteral("status"), text(QStringLiteral("Читаю накладную…"))},
            {QStringLiteral("tool_call"), name(QStringLiteral("read_file"))},
            {QStringLiteral("tool_result"), name(QStringLiteral("read_file"))},
            {QStringLiteral("error"),
             {{QStringLiteral("message"),
               QStringLiteral("Вторая страница накладной не читается, сверяю по первой")},
              {QStringLiteral("fatal"), false}}},
            {QStringLiteral("token"),
             text(QStringLiteral("По первой странице расхождений с приходом нет: "))},
            {QStringLiteral("token"), text(QStringLiteral("12 позиций на 48 300 ₽."))},
            {QStringLiteral("done"), {{QStringLiteral("contextPressure"), false}}},
    };
}
