/*
 * Runs ChatConversations against a backend with a fake AI service. A test puts conversations into
 * the service, has it hold, refuse or break chosen paths, and then reads the outcome from the
 * error and history spies, the list model and the current id. Most tests begin with show, which
 * loads the list, selects a conversation and asks for its history. A model tester watches the list
 * during each test, so a faulty row change fails whichever test caused it.
 */
#include "assistant/chatconversations.h"
#include "assistant/conversationsmodel.h"
#include "assistant/messagesreader.h"
#include "chattest_helpers.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ChatTest;

class TestChatConversations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lateHistoryOfAnotherConversationIsIgnored();
    void refusedHistoryIsReported();
    void historyWithAMessageBeyondItsCapIsReported();
    void conversationLimitIsReported_data();
    void conversationLimitIsReported();
    void deletionWithoutAnAnswerKeepsTheRow();

private:
    // The list loaded and `id` shown, as the controller does after its first refresh.
    void show(const QString& id);

    Backend m_backend;
    // Borrowed from m_backend, not owned: taken in init once the backend has started and cleared
    // in cleanup before it stops.
    FakeAiService* m_ai = nullptr;
    std::unique_ptr<TestLlmApi> m_api;
    std::unique_ptr<ChatConversations> m_conversations;
    std::unique_ptr<QSignalSpy> m_errors;
    std::unique_ptr<QSignalSpy> m_histories;
    std::unique_ptr<QAbstractItemModelTester> m_listTester;
};

void TestChatConversations::initTestCase()
{
    LlmDelays::setFactor(kDelayFactor);
}

void TestChatConversations::init()
{
    QVERIFY(m_backend.start());
    m_ai = &m_backend.ai();
    m_api = makeApi();
    m_conversations = std::make_unique<ChatConversations>(m_api.get(), nullptr);
    m_errors =
            spyShownErrors(m_conversations.get(), &ChatConversations::errorOccurred, m_api.get());
    m_histories =
            std::make_unique<QSignalSpy>(m_conversations.get(), &ChatConversations::historyLoaded);
    // In QtTest mode a breach of the item model rules is reported as a failure of the running
    // test.
    m_listTester = std::make_unique<QAbstractItemModelTester>(
            m_conversations->list(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestChatConversations::cleanup()
{
    // Answers on their way arrive while their receivers still exist. The tester and the spies then
    // go before the conversations they watch, and the API after the object that was given a
    // pointer to it.
    m_backend.settle();
    m_listTester.reset();
    m_histories.reset();
    m_errors.reset();
    m_conversations.reset();
    m_api.reset();
    m_ai = nullptr;
    m_backend.stop();
}

void TestChatConversations::show(const QString& id)
{
    // Connected before refresh is called, so the signal is counted however early it comes.
    QSignalSpy refreshed(m_conversations.get(), &ChatConversations::refreshed);
    m_conversations->refresh();
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), 1, kHangMs);
    QVERIFY(m_conversations->list()->contains(id));
    // The id is made current before its history is asked for, since a history that arrives for a
    // conversation not shown is dropped. The helper does not wait for the answer: callers wait for
    // a history or an error, whichever they expect.
    m_conversations->setCurrentId(id);
    m_conversations->requestHistory(id);
}

void TestChatConversations::lateHistoryOfAnotherConversationIsIgnored()
{
    m_ai->addConversation(conversation(QStringLiteral("slow")),
                          jsonArray(R"([{"role": "user", "content": "Медленный"}])"));
    m_ai->addConversation(conversation(QStringLiteral("fast")),
                          jsonArray(R"([{"role": "user", "content": "Быстрый"}])"));
    show(QStringLiteral("fast"));
    QTRY_COMPARE_WITH_TIMEOUT(m_histories->size(), 1, kHangMs);
    // From here the answer for "slow" is kept back, so "fast", asked for later, is answered first
    // and brings the count from 1 to 2.
    m_ai->hold(QStringLiteral("/api/conversations/slow/messages"));
    m_conversations->setCurrentId(QStringLiteral("slow"));
    m_conversations->requestHistory(QStringLiteral("slow"));
    m_conversations->setCurrentId(QStringLiteral("fast"));
    m_conversations->requestHistory(QStringLiteral("fast"));
    QTRY_COMPARE_WITH_TIMEOUT(m_histories->size(), 2, kHangMs);
    // The held request must have reached the server before it is released; otherwise there might
    // be no late answer to ignore.
    QTRY_COMPARE_WITH_TIMEOUT(
            m_backend.server()
                    .requestsTo(QStringLiteral("/api/conversations/slow/messages"))
                    .size(),
            1, kHangMs);
    m_ai->release(QStringLiteral("/api/conversations/slow/messages"));
    m_backend.settle(); // the slow answer has come back
    // Still 2: the late answer raised no signal, and the last history is the one of the
    // conversation shown.
    QCOMPARE(m_histories->size(), 2);
    QCOMPARE(m_histories->last().first().toString(), QStringLiteral("fast"));
    const QJsonObject answer = m_histories->last().at(1).toJsonObject();
    QCOMPARE(answer.value("messages").toArray().first().toObject().value("content").toString(),
             QStringLiteral("Быстрый"));
    QCOMPARE(m_conversations->currentId(), QStringLiteral("fast"));
}

void TestChatConversations::refusedHistoryIsReported()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Привет"}])"));
    // Set before show, because show itself sends the history request that is to be refused.
    m_ai->refuseNext(QStringLiteral("/api/conversations/c1/messages"), 500);
    show(QStringLiteral("c1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Не удалось загрузить диалог"));
    QCOMPARE(m_histories->size(), 0);
    // A failed load does not undo the choice: the conversation stays current.
    QCOMPARE(m_conversations->currentId(), QStringLiteral("c1"));
}

// A history is read a message at a time; one message longer than a whole reply may be stops the
// reading, and the owner is told as of any history that did not come.
void TestChatConversations::historyWithAMessageBeyondItsCapIsReported()
{
    // The content alone fills kMessageBytes at one byte a letter, so the role and the JSON
    // punctuation around it take the message past the cap.
    const QString content(MessagesReader::kMessageBytes, QLatin1Char('a'));
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          QJsonArray{QJsonObject{{"role", "user"}, {"content", "Привет"}},
                                     QJsonObject{{"role", "assistant"}, {"content", content}}});
    show(QStringLiteral("c1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Не удалось загрузить диалог"));
    // The first message is short enough, yet it is not delivered by itself: a history comes whole
    // or not at all.
    QCOMPARE(m_histories->size(), 0);
}

void TestChatConversations::conversationLimitIsReported_data()
{
    QTest::addColumn<int>("status");
    // How many requests in a row are refused: one is enough for an answered 500, while a broken
    // connection, status 0, is tried again by the network layer.
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("error");
    QTest::newRow("refused") << 500 << 1 << QStringLiteral("Не удалось создать диалог");
    // The network layer itself repeats a request whose connection broke, so break them all.
    QTest::newRow("no answer") << 0 << 50 << QStringLiteral("Не удалось создать диалог");
}

void TestChatConversations::conversationLimitIsReported()
{
    QFETCH(int, status);
    QFETCH(int, times);
    QFETCH(QString, error);
    // Each failed create has to call countRefused once and countCreated not at all, so after the
    // two attempts below the counters stand at 2 and 0.
    int created = 0;
    int refused = 0;
    const auto countCreated = [&created](const QJsonObject&) {
        ++created;
    };
    const auto countRefused = [&refused] {
        ++refused;
    };

    // With a limit of 0 the very first conversation is one too many, and the text shown carries
    // that number.
    m_ai->setConversationLimit(0);
    m_conversations->create(countCreated, countRefused);
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Достигнут лимит диалогов (0)"));
    QCOMPARE(refused, 1);

    // Room for more conversations again, so the second attempt can fail only through the refusal
    // set next and must be told in different words.
    m_ai->setConversationLimit(100);
    m_ai->refuseNext(QStringLiteral("/api/conversations"), status, {}, times);
    m_conversations->create(countCreated, countRefused);
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 2, kHangMs);
    QCOMPARE(m_errors->last().first().toString(), error);
    QCOMPARE(refused, 2);
    QCOMPARE(created, 0);
    // Neither attempt may leave a row behind for a conversation that was not created.
    QCOMPARE(m_conversations->list()->rowCount(), 0);
}

void TestChatConversations::deletionWithoutAnAnswerKeepsTheRow()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")));
    show(QStringLiteral("c1"));
    QCOMPARE(m_conversations->list()->rowCount(), 1);
    // Created after show, so it counts only what the removal does.
    QSignalSpy shownRemoved(m_conversations.get(), &ChatConversations::shownRemoved);
    // The network layer itself repeats a request whose connection broke, so break them all.
    m_ai->refuseNext(QStringLiteral("/api/conversations/c1"), 0, {}, 50);
    m_conversations->remove(QStringLiteral("c1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Не удалось удалить диалог"));
    // Without an answer the deletion is not confirmed, so the row stays, the conversation remains
    // current and shownRemoved is not emitted.
    QCOMPARE(m_conversations->list()->rowCount(), 1);
    QCOMPARE(m_conversations->currentId(), QStringLiteral("c1"));
    QCOMPARE(shownRemoved.size(), 0);
}

// Stands in for QTEST_MAIN, so that TestEnvironment::prepare runs before the application object is
// made; the result of qExec becomes the exit code.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestChatConversations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chatconversations.moc"
