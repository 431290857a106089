/*
 * Checks how ChatPrompts rebuilds the plan and questions that still wait for the user from a
 * stored conversation, and how it builds the JSON confirming a plan. The history test runs once
 * per data row: it seeds a stale plan and ask, restores from the row's messages and compares what
 * is then pending. The confirmation test calls a static function and needs no object.
 */
#include "assistant/chatprompts.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

class TestChatPrompts : public QObject
{
    Q_OBJECT

private slots:
    void historyRestoresWhatTheLastAnswerWaitsFor_data();
    void historyRestoresWhatTheLastAnswerWaitsFor();
    void confirmationCarriesTheCommentOnlyWhenGiven();
};

void TestChatPrompts::historyRestoresWhatTheLastAnswerWaitsFor_data()
{
    QTest::addColumn<QByteArray>("messages");
    QTest::addColumn<int>("operations");
    QTest::addColumn<int>("questions");

    QTest::newRow("no messages") << QByteArray("[]") << 0 << 0;
    QTest::newRow("a plan") << QByteArray(R"([{"role": "user", "content": "Спиши"},
            {"role": "assistant", "blocks": {"plan": {"operations": [{}, {}]}}}])")
                            << 2 << 0;
    // Here the ask holds one question directly, while the "both" row lists them under "questions".
    // Both shapes must come out as a "questions" list, with one entry here and two there.
    QTest::newRow("a question") << QByteArray(R"([{"role": "assistant", "blocks": {"ask":
            {"question": "Какой период?", "options": ["Неделя", "Месяц"]}}}])")
                                << 0 << 1;
    QTest::newRow("both") << QByteArray(R"([{"role": "assistant", "blocks": {
            "plan": {"operations": [{}]}, "ask": {"questions": [
            {"question": "Какие точки?", "options": ["Центр", "Вокзал"]},
            {"question": "Период?", "options": ["Неделя", "Месяц"]}]}}}])")
                          << 1 << 2;
    // Answered since: the owner wrote after it.
    QTest::newRow("owner wrote last") << QByteArray(R"([
            {"role": "assistant", "blocks": {"plan": {"operations": [{}]}}},
            {"role": "user", "content": "Не надо"}])")
                                      << 0 << 0;
    // Options alone make no question, so this ask must leave pendingAsk() empty.
    QTest::newRow("a question without its text")
            << QByteArray(R"([{"role": "assistant", "blocks": {"ask": {"options": ["Да"]}}}])") << 0
            << 0;
}

void TestChatPrompts::historyRestoresWhatTheLastAnswerWaitsFor()
{
    QFETCH(QByteArray, messages);
    QFETCH(int, operations);
    QFETCH(int, questions);

    ChatPrompts prompts(nullptr);
    // What the previous conversation left is replaced, also by nothing.
    prompts.setPendingPlan({{QStringLiteral("operations"), QVariantList{QVariantMap()}}});
    prompts.setPendingAsk({{QStringLiteral("questions"), QVariantList{QVariantMap()}}});
    // The spies start after the seeding, so the counts of 1 below belong to the restore alone.
    // Even "no messages" signals, because the seeded values go.
    QSignalSpy plan(&prompts, &ChatPrompts::pendingPlanChanged);
    QSignalSpy ask(&prompts, &ChatPrompts::pendingAskChanged);
    prompts.restoreFromHistory(QJsonDocument::fromJson(messages).array());
    QCOMPARE(plan.size(), 1);
    QCOMPARE(ask.size(), 1);
    QCOMPARE(prompts.pendingPlan().value("operations").toList().size(), operations);
    // A missing key also gives a list of size 0, so the size check alone would accept a map
    // holding an empty list. This one demands an empty map.
    QCOMPARE(prompts.pendingPlan().isEmpty(), operations == 0);
    QCOMPARE(prompts.pendingAsk().value("questions").toList().size(), questions);
    QCOMPARE(prompts.pendingAsk().isEmpty(), questions == 0);
}

void TestChatPrompts::confirmationCarriesTheCommentOnlyWhenGiven()
{
    const QVariantList operations{QVariantMap{{"kind", "create"}, {"name", "create_x"}}};
    const QJsonArray sent{QJsonObject{{"kind", "create"}, {"name", "create_x"}}};
    // Without a comment the key is left out altogether, not sent as an empty string.
    QCOMPARE(ChatPrompts::confirmation(operations, QString()), (QJsonObject{{"operations", sent}}));
    QCOMPARE(ChatPrompts::confirmation(operations, QStringLiteral("Только молоко")),
             (QJsonObject{{"operations", sent}, {"comment", "Только молоко"}}));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestChatPrompts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chatprompts.moc"
