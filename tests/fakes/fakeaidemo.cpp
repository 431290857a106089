#include "fakeaiservice.h"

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
    addReport({{QStringLiteral("id"), QStringLiteral("rep-1")},
               {QStringLiteral("kind"), QStringLiteral("weekly")},
               {QStringLiteral("title"), QStringLiteral("Итоги недели")},
               {QStringLiteral("periodStart"), QStringLiteral("2026-01-05")},
               {QStringLiteral("periodEnd"), QStringLiteral("2026-01-11")},
               {QStringLiteral("status"), QStringLiteral("ready")},
               {QStringLiteral("createdAt"), QStringLiteral("2026-01-12T08:00:00Z")},
               {QStringLiteral("readAt"), QJsonValue::Null},
               {QStringLiteral("hasSummary"), true},
               {QStringLiteral("summary"), QStringLiteral("Выручка выросла на 8%.")},
               {QStringLiteral("blocks"), QJsonArray{}},
               {QStringLiteral("discussPrompt"), QStringLiteral("Обсудим итоги недели")}});
    addReport({{QStringLiteral("id"), QStringLiteral("rep-2")},
               {QStringLiteral("kind"), QStringLiteral("stock")},
               {QStringLiteral("title"), QStringLiteral("Остатки на складе")},
               {QStringLiteral("periodStart"), QStringLiteral("2026-01-12")},
               {QStringLiteral("periodEnd"), QStringLiteral("2026-01-12")},
               {QStringLiteral("status"), QStringLiteral("partial")},
               {QStringLiteral("createdAt"), QStringLiteral("2026-01-12T09:30:00.250Z")},
               {QStringLiteral("readAt"), QStringLiteral("2026-01-12T10:00:00Z")},
               {QStringLiteral("hasSummary"), false},
               {QStringLiteral("blocks"), QJsonArray{}},
               {QStringLiteral("discussPrompt"), QString()}});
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
