/*
 * Plays scripted assistant turns through a controller, describes the resulting rows as text, then
 * checks that a second controller, which knows the conversation only from the service, arrives at
 * the same text. The shared Backend outlives both controllers within a test, and that is what
 * carries the conversation from one to the other. Two further tests put stored conversations
 * straight into the service: one holds messages with nothing to show, the other very long answers.
 * init() must start the backend before a controller is made, and cleanup() takes things down in
 * the opposite direction.
 */
#include "assistant/aichatcontroller.h"
#include "assistant/chatmessagesmodel.h"
#include "assistant/llmdelays.h"
#include "assistanttest_helpers.h"
#include "chattest_helpers.h"
#include "fakeaiservice.h"
#include "llmtest_helpers.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace ChatTest;

namespace {

using Script = QList<FakeAiEvent>;

// Holds exactly one operation, which the test counts in pendingPlan() before confirming it.
const char* const kPlan = R"({"plan": {"summary": {"title": "Списание"},
    "operations": [{"kind": "create", "label": "Списание молока", "name": "create_x"}]}})";

} // namespace

// QTest data columns and QFETCH carry values by meta type, so Script has to be known to that
// system. The macro specialises a Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Script)

class TestChatHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void historyShowsWhatTheRunShowed_data();
    void historyShowsWhatTheRunShowed();
    void messageWithoutTextOrFilesShowsNoRow();
    void conversationOfTwelveMebibyteAnswersOpens();

private:
    std::unique_ptr<TestController> makeController();
    void waitIdle(TestController* chat, const std::function<void()>& act);
    void settle() { m_backend.settle(); }

    Backend m_backend;
    std::unique_ptr<TestController> m_chat;
    std::unique_ptr<QSignalSpy> m_errors;
    // Watches the model owned by m_chat, so it has to go before m_chat does.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Shared by the whole test object: the directory and what was written in it disappear when the
    // object is destroyed, not after each data row.
    QTemporaryDir m_files;
};

void TestChatHistory::initTestCase()
{
    // Set once, before init() makes the first controller.
    LlmDelays::setFactor(kDelayFactor);
    QVERIFY(m_files.isValid());
}

// Runs before each data row. The model tester and the error spy are attached before any test calls
// activate(), so they also see the rows and errors of the first load.
void TestChatHistory::init()
{
    QVERIFY(m_backend.start());
    m_chat = makeController();
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_chat->messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_errors = std::make_unique<QSignalSpy>(m_chat.get(), &AiChatController::errorOccurred);
}

void TestChatHistory::cleanup()
{
    // Settle while the controller, its observers and the service still exist; then the observers
    // go before the controller they watch, and the service stops last.
    settle();
    m_tester.reset();
    m_errors.reset();
    m_chat.reset();
    m_backend.stop();
}

// Returns a controller that is set up but not activated. Its domain and token are fixed, so the
// second controller in historyShowsWhatTheRunShowed() presents itself to the service just as the
// first did. The token future is already finished when returned.
std::unique_ptr<TestController> TestChatHistory::makeController()
{
    auto chat = std::make_unique<TestController>();
    chat->setDomainProvider([] { return QStringLiteral("demo.pos.example.net"); });
    chat->setNolvaTokenProvider(
            [] { return QtFuture::makeReadyFuture(QStringLiteral("owner-token")); });
    return chat;
}

// `act` starts a turn; returns once it has ended.
void TestChatHistory::waitIdle(TestController* chat, const std::function<void()>& act)
{
    // The spy exists before act() runs, so a change emitted inside act() itself is counted. Asking
    // for at least one change matters: a controller that has not yet become busy would otherwise
    // pass as one that has finished.
    QSignalSpy busy(chat, &AiChatController::busyChanged);
    act();
    QTRY_VERIFY_WITH_TIMEOUT(!busy.isEmpty() && !chat->busy(), kHangMs);
    settle();
}

// script is what the service plays for the sent message, attach adds a file to that message, and
// confirm accepts the plan the run ended with.
void TestChatHistory::historyShowsWhatTheRunShowed_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<bool>("attach");
    QTest::addColumn<bool>("confirm");

    // The second sources event repeats the first source and adds one without a url, so history
    // must agree with what the live row made of two successive lists.
    const Script sales{aiEvent("status", R"({"text": "Смотрю продажи"})"),
                       aiEvent("tool_call", R"({"name": "analytics_sells"})"),
                       aiEvent("tool_result", R"({"name": "analytics_sells"})"),
                       aiEvent("token", R"({"text": "Выручка **48 250 ₽**"})"),
                       aiEvent("sources", R"({"sources": [{"title": "Продажи",
                                             "url": "https://example.net/s"}]})"),
                       aiEvent("sources", R"({"sources": [{"title": "Продажи",
                                             "url": "https://example.net/s"},
                                            {"title": "Смены"}]})"),
                       aiEvent("done")};
    QTest::newRow("tool rows and sources") << sales << false << false;
    // The results come back in the opposite order to the calls, and text stands both before and
    // after the tools, so row order and the done marks are both put to the test.
    QTest::newRow("text around tools")
            << Script{aiEvent("token", R"({"text": "Смотрю заказы. "})"),
                      aiEvent("tool_call", R"({"name": "list_orders"})"),
                      aiEvent("tool_call", R"({"name": "get_order"})"),
                      aiEvent("tool_result", R"({"name": "get_order"})"),
                      aiEvent("tool_result", R"({"name": "list_orders"})"),
                      aiEvent("token", R"({"text": "Итог: 12 заказов"})"),
                      aiEvent("done")}
            << false << false;
    QTest::newRow("generated file")
            << Script{aiEvent("tool_call", R"({"name": "generate_file"})"),
                      aiEvent("tool_result", R"({"name": "generate_file"})"),
                      aiEvent("token", R"({"text": "Файл готов"})"),
                      aiEvent("file", R"({"fileId": "gen-1", "name": "итог.xlsx"})"),
                      aiEvent("done")}
            << false << false;
    // The same script as the first row; only the attached file differs.
    QTest::newRow("attachment read") << sales << true << false;
    // The run stops at the plan without a done event. The rest of the conversation comes from the
    // confirmation turn.
    QTest::newRow("plan confirmed")
            << Script{aiEvent("token", R"({"text": "Предлагаю списать молоко"})"),
                      aiEvent("plan", kPlan)}
            << false << true;
    // Ends with the questions still open, so the comparison of pendingAsk() has something to
    // compare.
    QTest::newRow("questions") << Script{aiEvent("token", R"({"text": "Уточню"})"),
                                         aiEvent("ask_user",
                                                 R"({"questions": [{"question": "За какой период?",
                                             "options": ["Неделя", "Месяц"]}]})")}
                               << false << false;
}

// A conversation opened from history shows the rows its runs showed live: tool rows, files,
// sources, the rating, the plan or questions it ended with, and no row for a confirmation.
void TestChatHistory::historyShowsWhatTheRunShowed()
{
    QFETCH(Script, script);
    QFETCH(bool, attach);
    QFETCH(bool, confirm);
    FakeAiService& ai = m_backend.ai();
    // The write-off script is for the turn that a confirmed plan starts; rows with confirm false
    // never call confirmPlan().
    ai.setRunScripts({script}, {aiEvent("tool_call", R"({"name": "create_warehouse_writeoff"})"),
                                aiEvent("tool_result", R"({"name": "create_warehouse_writeoff"})"),
                                aiEvent("token", R"({"text": "Списано"})"), aiEvent("done")});
    m_chat->activate();
    QTRY_VERIFY_WITH_TIMEOUT(m_chat->ready(), kHangMs);
    settle();
    if (attach) {
        QFile file(m_files.filePath(QStringLiteral("накладная.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("молоко 12");
        // Closing flushes the text to disk before the controller is given the path.
        file.close();
        m_chat->attachFile(QUrl::fromLocalFile(file.fileName()));
        // The message must not be sent until the attachment is pending, or the turn could start
        // without it.
        QTRY_COMPARE_WITH_TIMEOUT(m_chat->pendingAttachments().size(), 1, kHangMs);
    }
    waitIdle(m_chat.get(), [this] { m_chat->sendMessage(QStringLiteral("Спиши молоко")); });
    if (confirm) {
        // The operations go back to confirmPlan() unchanged, so the plan is accepted whole.
        const QVariantList operations = m_chat->pendingPlan().value("operations").toList();
        QCOMPARE(operations.size(), 1);
        waitIdle(m_chat.get(), [&] { m_chat->confirmPlan(operations, QString()); });
    }
    // Read after the last turn has ended, so that the rating is given to a finished run.
    const QString runId = ai.lastRunId();
    m_chat->setFeedback(runId, QStringLiteral("up"));
    // The snapshot below has to include the rating, so wait until a row shows it.
    QTRY_VERIFY_WITH_TIMEOUT(
            describeTranscript(*m_chat->messages()).join('\n').contains("feedback=up"), kHangMs);
    const QStringList live = describeTranscript(*m_chat->messages());
    const QVariantMap plan = m_chat->pendingPlan();
    const QVariantMap ask = m_chat->pendingAsk();
    // QStringList::contains() compares whole entries: "user|Спиши молоко" does not match, only a
    // user row with no text and no further fields would.
    QVERIFY(!live.contains(QStringLiteral("user|")));
    QCOMPARE(m_errors->size(), 0);

    // The program started again: the conversation comes from the service's history.
    std::unique_ptr<TestController> again = makeController();
    // m_tester and m_errors watch only the first controller, so the second gets its own pair.
    // Being declared after it, they are destroyed before it.
    QAbstractItemModelTester tester(again->messages(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy errors(again.get(), &AiChatController::errorOccurred);
    again->activate();
    // Loading is asynchronous. The row count only tells when to look; the contents are compared
    // after settling, when late changes have had their chance to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(again->messages()->rowCount(), live.size(), kHangMs);
    settle();
    QCOMPARE(describeTranscript(*again->messages()), live);
    QCOMPARE(again->pendingPlan(), plan);
    QCOMPARE(again->pendingAsk(), ask);
    QCOMPARE(errors.size(), 0);
}

// What the service stores for a confirmation, and any message without text or files, is no
// empty bubble; the rows around it stay as they were.
void TestChatHistory::messageWithoutTextOrFilesShowsNoRow()
{
    // Six messages give four rows: the user message with empty content and the one with no content
    // at all are dropped, while the last, also empty, stays because it has an attachment.
    m_backend.ai().addConversation(conversation(QStringLiteral("c1")),
                                   jsonArray(R"([{"role": "user", "content": "Спиши молоко"},
                                      {"role": "assistant", "content": "Предлагаю", "runId": "r1"},
                                      {"role": "user", "content": ""},
                                      {"role": "user"},
                                      {"role": "assistant", "content": "Списано", "runId": "r2"},
                                      {"role": "user", "content": "",
                                       "blocks": {"attachments": [{"name": "a.txt"}]}}])"));
    m_chat->activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->messages()->rowCount(), 4, kHangMs);
    settle();
    QCOMPARE(describeTranscript(*m_chat->messages()),
             (QStringList{"user|Спиши молоко", "assistant|Предлагаю|run=r1",
                          "assistant|Списано|run=r2", "user||attachments=1"}));
}

// A history longer than any one reply may be (12 answers of the most an answer keeps, some
// 23 MiB of JSON) is read a message at a time: it opens with every answer whole.
void TestChatHistory::conversationOfTwelveMebibyteAnswersOpens()
{
    constexpr int answers = 12;
    // Reading it on a loaded machine takes what it takes: the request's limit is not under test.
    LlmDelays::setLimitFactor(100);
    // The QTest macros return from the function on failure, so a guard puts the factor back to 0
    // on those paths too and later tests are not affected.
    const auto restore = qScopeGuard([] { LlmDelays::setLimitFactor(0); });
    m_backend.ai().addLongConversation(conversation(QStringLiteral("long")), answers,
                                       ChatMessagesModel::kMaxAnswerLength);
    m_chat->activate();
    // A question and an answer make two rows, so 12 answers need 24.
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->messages()->rowCount(), 2 * answers, kHangMs);
    settle();
    QCOMPARE(m_errors->size(), 0);
    for (int i = 0; i < answers; ++i) {
        // Answers sit on the odd rows: i = 0 reads row 1 and i = 11 reads row 23. Comparing with
        // longAnswer(i) also catches answers that are whole but out of order.
        const QModelIndex answer = m_chat->messages()->index(2 * i + 1);
        QCOMPARE(answer.data(ChatMessagesModel::TypeRole).toString(), QStringLiteral("assistant"));
        QVERIFY(answer.data(ChatMessagesModel::ContentRole).toString()
                == FakeAiService::longAnswer(i, ChatMessagesModel::kMaxAnswerLength));
    }
}

// Written out instead of using a QTest main macro so that prepare() can run before the application
// object exists. The result of qExec() becomes the exit code, non-zero when a test failed.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestChatHistory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chathistory.moc"
