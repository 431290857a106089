/*
 * Drives the chat controller against a fake AI service on a local server and checks its signals,
 * its models, the requests the service recorded and the run record kept in QSettings. A test first
 * prepares the fake (conversations, run script, stream plan, held or refused paths), then
 * activates the controller and acts as the owner would. Held paths and held streams fix the order
 * in which answers arrive, so that overlapping actions happen the same way each time. init() and
 * cleanup() surround each test with a new server and controller, and settle() is called before
 * checking that nothing more was sent.
 */
#include "assistant/aichatcontroller.h"
#include "assistant/chatmessagesmodel.h"
#include "assistant/chatprompts.h"
#include "assistant/conversationsmodel.h"
#include "assistant/llmdelays.h"
#include "assistant/reportsmodel.h"
#include "assistanttest_helpers.h"
#include "chattest_helpers.h"
#include "fakeaiservice.h"
#include "fakehttpserver.h"
#include "llmtest_helpers.h"
#include "platform/urlopener.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace ChatTest;

// Each data row gets its own init() and cleanup(), and starting the backend clears QSettings, so a
// run record left by one test is not found by the next. What lasts for the whole program is the
// delay factor, the URL handler and the directory of test files.
class TestAiChatController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // activation, conversations, reset
    void activationLoadsTheListAndShowsTheFirstConversation();
    void secondActivationSendsNothing();
    void failedActivationCanBeRepeated();
    void switchingLoadsHistoryAndRestoresPlanAndQuestions();
    void switchingToTheShownConversationReloadsOnlyWhenEmpty();
    void messageSentWhileTheHistoryLoadsStaysAfterIt();
    void messageSentBeforeTheListCameIsSent();
    void newConversationGoesFirstAndIsShown();
    void removingConversations();
    void failedListIsToldApartFromAnEmptyOne_data();
    void failedListIsToldApartFromAnEmptyOne();
    void failedConversationsRefreshKeepsTheRows();
    void continuingInANewConversation();
    void resetEmptiesEverythingAndAnnouncesReadyLast();
    void resetHandlerMayActivateAgain();

    // runs and stream events
    void streamedRunFillsTheTranscript();
    void steeringARunningRun_data();
    void steeringARunningRun();
    void steeringTextWaitsForTheRunStart();
    void steerForAFinishedRunBecomesANewMessage();
    void droppedSteersAreSentAfterDoneOnceTheStreamClosed();
    void conflictAttachesToTheRunningRun();
    void refusedStartIsPostedOnceMoreAfterANewSession();
    void restartReattachesFromTheRecord();
    void resumeIfNeededOnlyForTheShownConversation();
    void switchingAwayKeepsTheRunForLater();
    void streamRefusalKeepsOtherAnswers();
    void doubleSendMakesOneConversation();
    void stopBeforeTheConversationExistsSendsNothing();
    void repeatedLoadsReplaceTheHistory();
    void historyDoesNotForgetAPendingStart();
    void ownerActsWhileAnAnswerRuns_data();
    void ownerActsWhileAnAnswerRuns();
    void ownerActsWhileTheConversationIsMade_data();
    void ownerActsWhileTheConversationIsMade();
    void refusedConversationGivesBackEveryQueuedMessage();

    // plans, questions, attachments, reports, feedback, files
    void planConfirmed();
    void planRejectedSendsNothing();
    void confirmWithoutConversationKeepsThePlan();
    void questionsAnswered_data();
    void questionsAnswered();
    void questionAnsweredBeforeDuringAndAfterARun_data();
    void questionAnsweredBeforeDuringAndAfterARun();
    void attachmentsAreUploadedAndSentWithTheNextMessage();
    void attachmentsStayWhenNoConversationCanBeCreated();
    void reportsBeforeReadyAreNotRequested();
    void discussingAReport();
    void feedback_data();
    void feedback();
    void refusedFeedbackIsToldAndChangesNothing();
    void generatedFileOpensItsWebLink();

private:
    void activate();
    void waitIdle();
    void settle();
    void drain();
    void attachSmallFile(const QString& name, const QByteArray& content);
    void runOnce(const QString& text = QStringLiteral("Покажи выручку"));
    void startHeldRunInAConversationWithAPlan();
    QList<RecordedRequest> requests(const QByteArray& method, const QString& path) const;
    QString startAnswerRunId() const;

    // Owns the server and the fake. m_server and m_ai only borrow from it, and are valid from
    // init() until cleanup() stops it.
    Backend m_backend;
    FakeHttpServer* m_server = nullptr;
    FakeAiService* m_ai = nullptr;
    std::unique_ptr<TestController> m_chat;
    // Collects the messages of the controller made by init(). A test that replaces m_chat, as
    // restartReattachesFromTheRecord() does, gets no errors of the new controller here.
    std::unique_ptr<QSignalSpy> m_errors;
    // The three testers follow the models' signals and check them for consistency through the
    // whole test; a broken row insertion or removal fails it even when the final rows look right.
    std::unique_ptr<QAbstractItemModelTester> m_messagesTester;
    std::unique_ptr<QAbstractItemModelTester> m_conversationsTester;
    std::unique_ptr<QAbstractItemModelTester> m_reportsTester;
    // The links the controller asked to open, in order; init() empties it, since the handler that
    // fills it is installed once for the program.
    QList<QUrl> m_opened;
    // Shared by all tests. Opening a file for writing truncates it, so several tests can use the
    // same name, such as "a.txt".
    QTemporaryDir m_files;
};

void TestAiChatController::initTestCase()
{
    LlmDelays::setFactor(kDelayFactor);
    // Links are recorded and reported as opened instead of being passed to the platform. The
    // handler captures the test object, which main() keeps alive until the tests have run.
    UrlOpener::setHandler([this](const QUrl& url) {
        m_opened.append(url);
        return true;
    });
    QVERIFY(m_files.isValid());
}

// The backend has to be up before the controller exists: starting it clears the settings and
// points the proxy at the new port. The error spy is attached straight after construction, so
// errors of the activation itself are counted too.
void TestAiChatController::init()
{
    m_opened.clear();
    QVERIFY(m_backend.start());
    m_server = &m_backend.server();
    m_ai = &m_backend.ai();
    m_chat = std::make_unique<TestController>();
    m_chat->setDomainProvider([] { return QStringLiteral("demo.pos.example.net"); });
    m_chat->setNolvaTokenProvider(
            [] { return QtFuture::makeReadyFuture(QStringLiteral("owner-token")); });
    m_errors = std::make_unique<QSignalSpy>(m_chat.get(), &AiChatController::errorOccurred);
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    m_messagesTester = std::make_unique<QAbstractItemModelTester>(m_chat->messages(), mode);
    m_conversationsTester =
            std::make_unique<QAbstractItemModelTester>(m_chat->conversations(), mode);
    m_reportsTester = std::make_unique<QAbstractItemModelTester>(m_chat->reports(), mode);
}

// The order matters: answers on their way are let in while the controller still exists, then the
// watchers go, then the controller they watch, and the server only when nobody is left to call it.
void TestAiChatController::cleanup()
{
    drain();
    m_messagesTester.reset();
    m_conversationsTester.reset();
    m_reportsTester.reset();
    m_errors.reset();
    m_chat.reset();
    m_ai = nullptr;
    m_server = nullptr;
    m_backend.stop();
}

// Not for a test that holds one of the activation's own requests: the wait for readiness or the
// settling at the end would then wait for an answer that only the test can release. Such tests
// call m_chat->activate() themselves.
void TestAiChatController::activate()
{
    m_chat->activate();
    QTRY_VERIFY_WITH_TIMEOUT(m_chat->ready(), kHangMs);
    // Readiness sends the first list and report loads. Their answers land before the test goes
    // on: a late list would replace a conversation the test has just made, and a refusal the
    // test sets up for its own request would meet them instead.
    settle();
}

// Returns when a pass has started no further request. If five requests are recorded and an answer
// sets off a sixth, the count differs and another pass follows; with six before and six after, it
// ends. Use it before checking that something was not sent, as an immediate check would pass too
// early.
void TestAiChatController::settle()
{
    m_backend.settle();
}

// Lets every request in flight come back before the controller goes: a continuation whose
// context is gone when its future finishes trips an assertion in Qt 6.4's debug builds.
void TestAiChatController::drain()
{
    // The run is stopped first because settling does not wait for an open stream. The pointer is
    // null when init() ended before it made the controller.
    if (m_chat)
        m_chat->stopRun();
    settle();
}

// Writes a file, attaches it and waits until its upload is pending for the next message.
void TestAiChatController::attachSmallFile(const QString& name, const QByteArray& content)
{
    QFile file(m_files.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Counted before attaching, so the helper also works when other files are already waiting:
    // with one pending it waits for two.
    const qsizetype before = m_chat->pendingAttachments().size();
    m_chat->attachFile(QUrl::fromLocalFile(file.fileName()));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->pendingAttachments().size(), before + 1, kHangMs);
}

// Passes at once when no turn is on, so call it only when the turn is known to have begun. The
// macro returns from this helper on a timeout, not from the test that called it; the failure is
// still recorded.
void TestAiChatController::waitIdle()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->busy(), kHangMs);
}

// A whole run of the current script in a new or the shown conversation.
void TestAiChatController::runOnce(const QString& text)
{
    // The turn may begin later (a conversation is created first) and end before a poll sees it
    // busy, so wait for its busy signals instead.
    QSignalSpy busy(m_chat.get(), &AiChatController::busyChanged);
    m_chat->sendMessage(text);
    // Both halves are needed: a signal shows that a turn has begun, and the idle state that it has
    // ended. Checking only the second would pass before the turn started.
    QTRY_VERIFY_WITH_TIMEOUT(!busy.isEmpty() && !m_chat->busy(), kHangMs);
}

// The method has to be given because one path serves several purposes: a GET of /api/conversations
// asks for the list, a POST makes a new conversation.
QList<RecordedRequest> TestAiChatController::requests(const QByteArray& method,
                                                      const QString& path) const
{
    return m_backend.requests(method, path);
}

QString TestAiChatController::startAnswerRunId() const
{
    return m_ai->lastRunId();
}

// ---------------------------------------------------------------------------------------------
// Activation, conversations, reset

void TestAiChatController::activationLoadsTheListAndShowsTheFirstConversation()
{
    // Of the conversations added to the fake, the last one is shown after activation, so c2 is
    // expected below and c1 only appears in the list. Other tests rely on this order too.
    m_ai->addConversation(conversation(QStringLiteral("c1"), QStringLiteral("Старый")),
                          jsonArray(R"([{"role": "user", "content": "Привет"}])"));
    m_ai->addConversation(conversation(QStringLiteral("c2"), QStringLiteral("Выручка")),
                          jsonArray(R"([{"role": "user", "content": "Покажи выручку"},
                                        {"role": "assistant", "content": "48 250 ₽",
                                         "runId": "run-7"}])"));
    // A null "readAt" counts as unread, which gives the one unread report expected at the end.
    m_ai->addReport(json(R"({"id": "r1", "title": "Неделя", "readAt": null})"));
    QSignalSpy initializing(m_chat.get(), &AiChatController::initializingChanged);

    activate();
    // Two changes: on when the activation starts and off when it has ended. A third would mean
    // that it flickered.
    QCOMPARE(initializing.size(), 2);
    QVERIFY(!m_chat->initializing());
    QCOMPARE(m_ai->initCount(), 1);
    // The owner's token travels in the body of this request only to be traded; the later requests
    // carry the token the service issued for it.
    const RecordedRequest init = m_server->requestsTo(QStringLiteral("/api/auth/init")).first();
    QCOMPARE(init.header("X-KorvelPOS-Domain"), QByteArray("demo.pos.example.net"));
    QCOMPARE(bodyOf(init).value(QStringLiteral("token")).toString(), QStringLiteral("owner-token"));

    QTRY_COMPARE_WITH_TIMEOUT(m_chat->conversations()->rowCount(), 2, kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QStringLiteral("c2"), kHangMs);
    // The run id comes from the stored history as well as from live streams, so an old answer can
    // still be matched to its run.
    QTRY_COMPARE_WITH_TIMEOUT(
            describeTranscript(*m_chat->messages()),
            (QStringList{"user|Покажи выручку", "assistant|48 250 ₽|run=run-7"}), kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->reports()->rowCount(), 1, kHangMs);
    QCOMPARE(m_chat->unreadReports(), 1);
    QCOMPARE(m_errors->size(), 0);
}

// Activates three times: at first, while the first one is still under way, and once it is ready.
// The held session request keeps the first from finishing before the second call is made. One
// session and one list request must be all that the service sees.
void TestAiChatController::secondActivationSendsNothing()
{
    m_ai->hold(QStringLiteral("/api/auth/init"));
    m_chat->activate();
    QVERIFY(m_chat->initializing());
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", QStringLiteral("/api/auth/init")).size(), 1,
                              kHangMs);
    m_chat->activate();
    m_ai->release(QStringLiteral("/api/auth/init"));
    QTRY_VERIFY_WITH_TIMEOUT(m_chat->ready(), kHangMs);
    m_chat->activate();
    // Gives a wrongly repeated request time to be recorded before the counts are read.
    settle();
    QCOMPARE(m_ai->initCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(requests("GET", QStringLiteral("/api/conversations")).size(), 1,
                              kHangMs);
}

// Only the next session request is refused, so the same controller can succeed on the second try.
// The text shown to the owner is the "error" field of the refusal.
void TestAiChatController::failedActivationCanBeRepeated()
{
    m_ai->refuseNext(QStringLiteral("/api/auth/init"), 500,
                     json(R"({"error": "Сервис на обслуживании"})"));
    m_chat->activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Сервис на обслуживании"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->initializing(), kHangMs);
    QVERIFY(!m_chat->ready());

    activate();
    // One, although two requests were made: the fake does not count the refused one.
    QCOMPARE(m_ai->initCount(), 1);
}

// A plan or question is restored only when the history ends with it. In c2 a user message follows
// the plan, so it counts as dealt with; in c1 the assistant's message is the last, and both its
// cards come back.
void TestAiChatController::switchingLoadsHistoryAndRestoresPlanAndQuestions()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Спиши молоко"},
            {"role": "assistant", "content": "Предлагаю план", "blocks": {
                "plan": {"summary": {"title": "Списание"},
                         "operations": [{"kind": "create", "label": "Списание", "name": "x"}]},
                "ask": {"question": "Со склада?", "options": ["Бар", "Кухня"]}}}])"));
    m_ai->addConversation(conversation(QStringLiteral("c2")),
                          jsonArray(R"([{"role": "assistant", "content": "Привет",
                                         "blocks": {"plan": {"operations": []}}},
                                        {"role": "user", "content": "Нет"}])"));
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QStringLiteral("c2"), kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->messages()->rowCount(), 2, kHangMs);
    QVERIFY(m_chat->pendingPlan().isEmpty());
    QVERIFY(m_chat->pendingAsk().isEmpty());

    m_chat->switchConversation(QStringLiteral("c1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->messages()->rowCount(), 2, kHangMs);
    QCOMPARE(m_chat->pendingPlan().value(QStringLiteral("operations")).toList().size(), 1);
    // The stored question has the short form, a single object with no list. The controller shows
    // both forms as a list, so this one becomes a list of one.
    const QVariantList questions = m_chat->pendingAsk().value(QStringLiteral("questions")).toList();
    QCOMPARE(questions.size(), 1);
    // The question came with no header, so it is given one by its place in the list.
    QCOMPARE(questions.first().toMap().value(QStringLiteral("header")).toString(),
             QStringLiteral("Вопрос 1"));
    QVERIFY(!m_chat->contextPressure());
}

// A conversation with no rows is loaded again when the owner picks it once more, since its history
// may not have arrived or may have failed; one that shows rows is left alone.
void TestAiChatController::switchingToTheShownConversationReloadsOnlyWhenEmpty()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Привет"}])"));
    m_ai->addConversation(conversation(QStringLiteral("empty")));
    activate();
    const QString messages = QStringLiteral("/api/conversations/%1/messages");
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(messages.arg(QStringLiteral("empty"))).size(), 1,
                              kHangMs);
    // The activation has asked for this history once. It came back without rows, so choosing the
    // same conversation raises the count to two.
    m_chat->switchConversation(QStringLiteral("empty"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(messages.arg(QStringLiteral("empty"))).size(), 2,
                              kHangMs);

    m_chat->switchConversation(QStringLiteral("c1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->messages()->rowCount(), 1, kHangMs);
    m_chat->switchConversation(QStringLiteral("c1"));
    // The count for c1 must stay at one, and a second request would need a moment to be recorded.
    settle();
    QCOMPARE(m_server->requestsTo(messages.arg(QStringLiteral("c1"))).size(), 1);
}

// The history of c1 is held back until a whole run has ended in it. The rows of the run are
// already there when the history comes, and the older message must be put before them, neither
// replacing them nor landing at the end.
void TestAiChatController::messageSentWhileTheHistoryLoadsStaysAfterIt()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Вчера"}])"));
    m_ai->addConversation(conversation(QStringLiteral("c2")));
    activate();
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->currentConversationId().isEmpty(), kHangMs);
    // The test needs to start from c2, so that going to c1 is a real switch that loads its
    // history.
    if (m_chat->currentConversationId() == QLatin1String("c1"))
        m_chat->switchConversation(QStringLiteral("c2"));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QStringLiteral("c2"), kHangMs);
    // Ends the loading of c2 first, so that the only answer still missing later is the held
    // history of c1.
    drain();

    // The history comes once the run has ended.
    m_ai->hold(QStringLiteral("/api/conversations/c1/messages"));
    m_chat->switchConversation(QStringLiteral("c1"));
    runOnce(QStringLiteral("Сегодня"));
    m_ai->release(QStringLiteral("/api/conversations/c1/messages"));
    // Only the first two rows are compared; the rows after them come from the fake's current
    // script, and the check below just asks that they exist.
    QTRY_COMPARE_WITH_TIMEOUT(describeTranscript(*m_chat->messages()).mid(0, 2),
                              (QStringList{"user|Вчера", "user|Сегодня"}), kHangMs);
    QVERIFY(m_chat->messages()->rowCount() > 2); // the streamed answer stays too
}

// The owner writes as soon as the assistant is ready: the list of earlier conversations, still
// on its way, does not switch away from the conversation made for the message.
void TestAiChatController::messageSentBeforeTheListCameIsSent()
{
    const QString conversations = QStringLiteral("/api/conversations");
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Вчера"}])"));
    QSignalSpy back(m_chat.get(), &AiChatController::unsentTextReturned);
    // Holds both the list and the creation, as they share a path. They are then let go one at a
    // time, in the order the test needs.
    m_ai->hold(conversations);
    m_chat->activate();
    QTRY_VERIFY_WITH_TIMEOUT(m_chat->ready(), kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(requests("GET", conversations).size(), 1, kHangMs);
    m_chat->sendMessage(QStringLiteral("Сегодня"));
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", conversations).size(), 1, kHangMs);
    // Releases only the oldest held request, which is the list; the creation sent after it stays
    // held. The list thus arrives in the gap where no conversation is shown yet but a message is
    // already waiting for one.
    QVERIFY(m_ai->releaseFirst(conversations)); // the list, while the new one is being made
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->conversations()->rowCount(), 1, kHangMs);
    m_ai->release(conversations);
    waitIdle();
    settle();

    // Had the list switched to c1, the waiting message would have been dropped and its text given
    // back, as the "switch" row of ownerActsWhileTheConversationIsMade() shows.
    QCOMPARE(back.size(), 0);
    QCOMPARE(requests("POST", kStart).size(), 1);
    QVERIFY(m_chat->currentConversationId() != QLatin1String("c1"));
    QCOMPARE(describeTranscript(*m_chat->messages()).value(0), QStringLiteral("user|Сегодня"));
}

// The new conversation is put at the head of the list and shown without rows, although c1 had one.
// Its history is asked for like that of any other conversation, exactly once.
void TestAiChatController::newConversationGoesFirstAndIsShown()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Привет"}])"));
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->messages()->rowCount(), 1, kHangMs);
    m_chat->newConversation();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->conversations()->rowCount(), 2, kHangMs);
    const QString created = m_chat->conversations()->firstId();
    QVERIFY(created != QStringLiteral("c1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), created, kHangMs);
    QCOMPARE(m_chat->messages()->rowCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(
            m_server->requestsTo(QStringLiteral("/api/conversations/%1/messages").arg(created))
                    .size(),
            1, kHangMs);
}

// Goes through three cases in turn: removing a conversation that is not shown, a removal the
// service refuses, and removing the shown one, which is also the last.
void TestAiChatController::removingConversations()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Раз"}])"));
    m_ai->addConversation(conversation(QStringLiteral("c2")),
                          jsonArray(R"([{"role": "user", "content": "Два"},
                                        {"role": "assistant", "content": "?",
                                         "blocks": {"plan": {"operations": [{}]}}}])"));
    activate();
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->pendingPlan().isEmpty(), kHangMs);

    // c1 is not shown, so only the list changes: the transcript of c2 and its plan have to
    // survive.
    m_chat->removeConversation(QStringLiteral("c1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->conversations()->rowCount(), 1, kHangMs);
    QCOMPARE(m_chat->currentConversationId(), QStringLiteral("c2"));
    QCOMPARE(m_chat->messages()->rowCount(), 2);

    // The refusal carries no text, so the controller's own message is shown. The row goes only
    // when the service has agreed, hence the list still has it.
    m_ai->refuseNext(QStringLiteral("/api/conversations/c2"), 500);
    m_chat->removeConversation(QStringLiteral("c2"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Не удалось удалить диалог"));
    QCOMPARE(m_chat->conversations()->rowCount(), 1);

    // The refusal was for one request only, so this try succeeds. With no conversation left to
    // show, the id, the rows and the plan are all emptied.
    m_chat->removeConversation(QStringLiteral("c2"));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->conversations()->rowCount(), 0, kHangMs);
    QCOMPARE(m_chat->currentConversationId(), QString());
    QCOMPARE(m_chat->messages()->rowCount(), 0);
    QVERIFY(m_chat->pendingPlan().isEmpty());
}

// Four ways for a list to fail, tried for both lists. Two of them arrive with status 200 but
// without a usable list, and must not be taken for an account that simply has none.
void TestAiChatController::failedListIsToldApartFromAnEmptyOne_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    for (const QString& path :
         {QStringLiteral("/api/conversations"), QStringLiteral("/api/reports")}) {
        // Cuts off "/api/": "/api/reports" leaves "reports", which serves as the row's name and as
        // the key the answer should hold its list under.
        const QByteArray list = path.mid(5).toLatin1();
        QTest::addRow("%s refused", list.constData()) << path << 500 << QByteArray("{}");
        // Status 0 stands for a connection that breaks without an answer.
        QTest::addRow("%s not answered", list.constData()) << path << 0 << QByteArray("{}");
        QTest::addRow("%s without its list", list.constData())
                << path << 200 << QByteArray(R"({"unreadCount": 0})");
        QTest::addRow("%s not a list", list.constData())
                << path << 200 << QByteArray("{\"" + list + "\": {\"id\": \"x\"}}");
    }
}

void TestAiChatController::failedListIsToldApartFromAnEmptyOne()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // The network layer repeats a request whose connection broke, so one broken connection would
    // be hidden by the repeat; 50 covers them all. A refusal with a status is not repeated, and
    // one is enough.
    m_ai->refuseNext(path, status, json(body.constData()), status == 0 ? 50 : 1);
    activate();
    const bool conversations = path.endsWith(QLatin1String("conversations"));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->conversationsLoadFailed(), conversations, kHangMs);
    // Only the list that failed is marked. The other one was answered properly and is empty, which
    // is the very difference the flags are there to show.
    QCOMPARE(m_chat->reportsLoadFailed(), !conversations);
    QCOMPARE(m_chat->conversations()->rowCount(), 0);
    QCOMPARE(m_chat->reports()->rowCount(), 0);

    // The reset of an account change forgets the failure with the list.
    m_chat->resetState();
    QVERIFY(!m_chat->conversationsLoadFailed());
    QVERIFY(!m_chat->reportsLoadFailed());
}

// Unlike a failed first load, a failed refresh has rows to keep. They stay as they were beside the
// failure flag, and the next refresh that succeeds clears the flag.
void TestAiChatController::failedConversationsRefreshKeepsTheRows()
{
    m_ai->addConversation(conversation(QStringLiteral("c1"), QStringLiteral("Старый")));
    activate();
    QVERIFY(!m_chat->conversationsLoadFailed());
    // A finished run refreshes the list.
    m_ai->setRunScript({{QStringLiteral("done"), {}}});
    // Set after activate() has settled, so the refusal meets the refresh that follows the run and
    // not the first load. The run uses the shown c1, so no creation request on this path can take
    // it instead.
    m_ai->refuseNext(QStringLiteral("/api/conversations"), 503);
    runOnce(QStringLiteral("Привет"));
    QTRY_VERIFY_WITH_TIMEOUT(m_chat->conversationsLoadFailed(), kHangMs);
    QCOMPARE(m_chat->conversations()->rowCount(), 1);
    QCOMPARE(m_chat->conversations()->index(0).data(ConversationsModel::TitleRole).toString(),
             QStringLiteral("Старый"));

    // The refusal is used up, so the refresh after this run gets its list.
    runOnce(QStringLiteral("Ещё раз"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->conversationsLoadFailed(), kHangMs);
    QCOMPARE(m_chat->conversations()->rowCount(), 1);
}

// Covers the call with nothing to continue, a successful continuation and a refused one.
void TestAiChatController::continuingInANewConversation()
{
    // Before activation no conversation is shown, and the call has to end without a request.
    m_chat->continueCurrentConversation();
    settle();
    QCOMPARE(m_server->requests().size(), 0);

    m_ai->addConversation(conversation(QStringLiteral("c1"), QStringLiteral("Длинный")),
                          jsonArray(R"([{"role": "user", "content": "Привет"}])"));
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QStringLiteral("c1"), kHangMs);
    m_chat->continueCurrentConversation();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->conversations()->rowCount(), 2, kHangMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_chat->currentConversationId() != QStringLiteral("c1"), kHangMs);
    QCOMPARE(m_chat->currentConversationId(), m_chat->conversations()->firstId());
    // The continuation takes over the title of the conversation it came from and stands first in
    // the list.
    QCOMPARE(m_chat->conversations()->index(0).data(ConversationsModel::TitleRole).toString(),
             QStringLiteral("Длинный"));

    // The path is built from the conversation shown now, which is the continuation made above and
    // no longer c1.
    m_ai->refuseNext(
            QStringLiteral("/api/conversations/%1/continue").arg(m_chat->currentConversationId()),
            500);
    m_chat->continueCurrentConversation();
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Не удалось продолжить диалог"));
}

// Resets in the middle of a run with a report loaded, so that there is something of every kind to
// empty: rows, lists, the unread count, the turn and the saved run record.
void TestAiChatController::resetEmptiesEverythingAndAnnouncesReadyLast()
{
    m_ai->addReport(json(R"({"id": "r1", "title": "Неделя"})"));
    // The Silent ending leaves the stream open without a word, so the turn is still on when the
    // reset comes.
    m_ai->setDefaultStreamPlan({0, 0, 0, 2, FakeStreamPlan::Ending::Silent, {}});
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->unreadReports(), 1, kHangMs);
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    QTRY_VERIFY_WITH_TIMEOUT(hasRunRecord(), kHangMs);
    QVERIFY(m_chat->busy());

    QStringList order;
    connect(m_chat.get(), &AiChatController::busyChanged, this, [&order] { order << "busy"; });
    connect(m_chat.get(), &AiChatController::readyChanged, this, [&order] { order << "ready"; });
    connect(m_chat.get(), &AiChatController::currentConversationIdChanged, this,
            [&order] { order << "conversation"; });

    m_chat->resetState();
    // Readiness has to be announced last. A listener may activate again from inside that signal,
    // and must find the old turn and conversation already gone.
    QCOMPARE(order, (QStringList{"busy", "conversation", "ready"}));
    QVERIFY(!m_chat->busy());
    QVERIFY(!m_chat->ready());
    QVERIFY(!m_chat->initializing());
    QCOMPARE(m_chat->messages()->rowCount(), 0);
    QCOMPARE(m_chat->conversations()->rowCount(), 0);
    QCOMPARE(m_chat->reports()->rowCount(), 0);
    QCOMPARE(m_chat->unreadReports(), 0);
    QCOMPARE(m_chat->currentConversationId(), QString());
    QCOMPARE(m_chat->statusText(), QString());
    // A record left behind would let the next activation attach to a run of the former account.
    QVERIFY(!hasRunRecord());

    // Nothing of the old account comes back later.
    settle();
    QCOMPARE(m_chat->messages()->rowCount(), 0);
    QVERIFY(!m_chat->busy());
}

// The listener starts a new activation while resetState() is still on the stack. The reset must
// not undo it on its way out, so the controller has to be initializing when the call returns.
void TestAiChatController::resetHandlerMayActivateAgain()
{
    activate();
    QMetaObject::Connection connection =
            connect(m_chat.get(), &AiChatController::readyChanged, this, [this] {
                if (!m_chat->ready())
                    m_chat->activate();
            });
    m_chat->resetState();
    // The listener has done its part; later changes of readiness are left to the test.
    disconnect(connection);
    QVERIFY(m_chat->initializing());
    QTRY_VERIFY_WITH_TIMEOUT(m_chat->ready(), kHangMs);
    // One session for the first activation and one for the activation made by the listener.
    QCOMPARE(m_ai->initCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Runs and stream events

void TestAiChatController::streamedRunFillsTheTranscript()
{
    // The account has no conversations, so the run below also has to create one before its message
    // can be sent.
    activate();
    QSignalSpy status(m_chat.get(), &AiChatController::statusTextChanged);
    runOnce();

    QCOMPARE(m_chat->conversations()->rowCount(), 1);
    const QString conversationId = m_chat->currentConversationId();
    QVERIFY(!conversationId.isEmpty());
    const QString runId = m_ai->lastRunId();
    // The tokens of the stream are joined into one answer row, which also carries the run id and
    // the number of sources. The tool's row stays between question and answer, marked as done.
    QCOMPARE(describeTranscript(*m_chat->messages()),
             (QStringList{
                     "user|Покажи выручку", "tool|Смотрю отчёт по продажам|status=done",
                     "assistant|Сегодня выручка составила **48 250 ₽**, "
                     "это "
                     "на "
                     "12% "
                     "больше, "
                     "чем неделю назад.|run="
                             + runId + "|sources=1"}));
    const QList<RecordedRequest> starts = requests("POST", kStart);
    QCOMPARE(starts.size(), 1);
    // The whole body is compared, so a field sent needlessly, such as an empty list of
    // attachments, would fail here.
    QCOMPARE(bodyOf(starts.first()), (QJsonObject{{"conversationId", conversationId},
                                                  {"message", "Покажи выручку"},
                                                  {"channel", "nolva"}}));
    // The token issued by the service is used here, not the owner's token that was traded for it.
    QCOMPARE(starts.first().header("Authorization"), "Bearer " + m_ai->lastIssuedToken().toUtf8());
    QCOMPARE(starts.first().header("X-KorvelPOS-Domain"), QByteArray("demo.pos.example.net"));
    QVERIFY(status.size() >= 2); // "Смотрю продажи…", then emptied
    QCOMPARE(m_chat->statusText(), QString());
    QVERIFY(!hasRunRecord());
    // "done" reloads the list.
    QTRY_COMPARE_WITH_TIMEOUT(requests("GET", QStringLiteral("/api/conversations")).size(), 2,
                              kHangMs);
    QCOMPARE(m_errors->size(), 0);
}

// Text sent while a run goes steers it, trimmed, and adds no row; the files wait for the next
// message, also when they alone made a message of blanks (the steer's text is then empty). A
// steer the service refuses is told, and its text comes back into the input (an empty one has
// nothing to give back).
void TestAiChatController::steeringARunningRun_data()
{
    // "typed" is what the owner enters and "steered" what the service should receive after
    // trimming; they differ in every row.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("steered");
    QTest::addColumn<bool>("refused");

    QTest::newRow("text") << "  и за вчера  "
                          << "и за вчера" << false;
    QTest::newRow("text, refused") << "  и за вчера  "
                                   << "и за вчера" << true;
    QTest::newRow("blanks, files pending") << " \n "
                                           << "" << false;
    QTest::newRow("blanks, files pending, refused") << " \n "
                                                    << "" << true;
}

void TestAiChatController::steeringARunningRun()
{
    QFETCH(QString, typed);
    QFETCH(QString, steered);
    QFETCH(bool, refused);
    const QString steer = QStringLiteral("/api/chat/v2/steer");

    // Keeps the run open for the whole test, so the second message finds it still going.
    m_ai->setDefaultStreamPlan({0, 0, 0, 3, FakeStreamPlan::Ending::Silent, {}});
    activate();
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    // The record is written once the run is known by its id, which makes its presence the sign
    // that the start has been received.
    QTRY_VERIFY_WITH_TIMEOUT(hasRunRecord(), kHangMs);
    const QString runId = m_ai->lastRunId();
    QCOMPARE(QSettings().value(kSettingsRunId).toString(), runId);
    QCOMPARE(QSettings().value(kSettingsRunConversation).toString(),
             m_chat->currentConversationId());

    // Attached only now, after the start was posted, so the file cannot be part of that first
    // message.
    attachSmallFile(QStringLiteral("steer.txt"), "x");
    if (refused)
        m_ai->refuseNext(steer, 500, {});
    QSignalSpy back(m_chat.get(), &AiChatController::unsentTextReturned);

    // Taken before the second message, as the check is that steering adds no row, whatever number
    // the stream has produced.
    const int rows = m_chat->messages()->rowCount();
    m_chat->sendMessage(typed);
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", steer).size(), 1, kHangMs);
    QCOMPARE(bodyOf(requests("POST", steer).first()),
             (QJsonObject{{"runId", runId}, {"message", steered}}));
    // The answer to the steer has to be applied before the checks, or a refusal would not yet have
    // been reported or the text given back.
    settle();
    QCOMPARE(m_chat->messages()->rowCount(), rows);
    QCOMPARE(m_chat->pendingAttachments().size(), 1);
    QVERIFY(m_chat->busy());
    QCOMPARE(requests("POST", kStart).size(), 1);
    QCOMPARE(m_errors->size(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(m_errors->first().first().toString(),
                 QStringLiteral("Не удалось дописать сообщение"));
    // The refused "  и за вчера  " comes back once, as "и за вчера". Refused blanks were steered
    // as an empty text, so the error is shown but nothing is given back.
    const bool givenBack = refused && !steered.isEmpty();
    QCOMPARE(back.size(), givenBack ? 1 : 0);
    if (givenBack)
        QCOMPARE(back.first().first().toString(), steered);
    m_chat->stopRun();
}

// The second message follows at once, when the turn is already busy but the service has not yet
// named the run. It has to be kept until the id is known, because a steer must name its run.
void TestAiChatController::steeringTextWaitsForTheRunStart()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")));
    m_ai->setDefaultStreamPlan({0, 0, 0, 2, FakeStreamPlan::Ending::Silent, {}});
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QStringLiteral("c1"), kHangMs);
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    QVERIFY(m_chat->busy());
    m_chat->sendMessage(QStringLiteral("и прибыль"));
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", QStringLiteral("/api/chat/v2/steer")).size(), 1,
                              kHangMs);
    QCOMPARE(bodyOf(requests("POST", QStringLiteral("/api/chat/v2/steer")).first()),
             (QJsonObject{{"runId", m_ai->lastRunId()}, {"message", "и прибыль"}}));
    QCOMPARE(m_errors->size(), 0);
    m_chat->stopRun();
}

// A steer that the service refuses because its run is over is not lost: it becomes the next
// ordinary message. The second half shows that a refusal for another reason is reported instead.
void TestAiChatController::steerForAFinishedRunBecomesANewMessage()
{
    m_ai->setDefaultStreamPlan({0, 0, 0, 2, FakeStreamPlan::Ending::Silent, {}});
    activate();
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    QTRY_VERIFY_WITH_TIMEOUT(hasRunRecord(), kHangMs);
    m_ai->refuseNext(QStringLiteral("/api/chat/v2/steer"), 409,
                     json(R"({"code": "run_finished"})"));
    // The refusal is held as well, so that the owner can stop the run before the steer's answer is
    // delivered.
    m_ai->hold(QStringLiteral("/api/chat/v2/steer"));
    m_chat->sendMessage(QStringLiteral("и прибыль"));
    m_chat->stopRun(); // the run ends before the steer's answer arrives
    QVERIFY(!m_chat->busy());
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", QStringLiteral("/api/chat/v2/steer")).size(), 1,
                              kHangMs);
    m_ai->release(QStringLiteral("/api/chat/v2/steer"));
    // The second start is the steer's text, now sent as a message of its own.
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", kStart).size(), 2, kHangMs);
    QCOMPARE(bodyOf(requests("POST", kStart).last()).value("message").toString(),
             QStringLiteral("и прибыль"));
    // A steer adds no row, but a message does, so the text appears in the transcript only now.
    QCOMPARE(m_chat->messages()
                     ->index(m_chat->messages()->lastIndexOfType("user"))
                     .data(ChatMessagesModel::ContentRole)
                     .toString(),
             QStringLiteral("и прибыль"));

    // The new run is still open, so this text is a steer again. The error count of one also shows
    // that the 409 above was not reported to the owner.
    m_ai->refuseNext(QStringLiteral("/api/chat/v2/steer"), 500,
                     json(R"({"message": "Прогон занят"})"));
    m_chat->sendMessage(QStringLiteral("ещё"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Прогон занят"));
    m_chat->stopRun();
}

void TestAiChatController::droppedSteersAreSentAfterDoneOnceTheStreamClosed()
{
    // The service names the steers it did not use just before the run is done. They are joined by
    // a line break into one message and not sent one by one.
    m_ai->setRunScript({aiEvent("token", R"({"text": "Ответ"})"),
                        aiEvent("steer_dropped", R"({"messages": ["и прибыль", "и чеки"]})"),
                        aiEvent("done")});
    activate();
    QSignalSpy busy(m_chat.get(), &AiChatController::busyChanged);
    // The re-sent text gets an ordinary run (the script is read when a run starts).
    connect(m_chat.get(), &AiChatController::busyChanged, this, [this] {
        // The turn ends before the dropped texts are sent again, which leaves time to change the
        // script. With the old one the new run would report dropped steers as well, and they would
        // be sent yet again.
        if (!m_chat->busy())
            m_ai->setRunScript(FakeAiService::demoScript());
    });
    m_chat->sendMessage(QStringLiteral("Выручка"));
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", kStart).size(), 2, kHangMs);
    QCOMPARE(bodyOf(requests("POST", kStart).last()).value("message").toString(),
             QStringLiteral("и прибыль\nи чеки"));
    waitIdle();
    QCOMPARE(busy.size(), 4); // true, false, true for the re-send, false
    QStringList users;
    for (const ChatMessagesModel::ChatRow& row : m_chat->messages()->rows()) {
        if (row.type == QLatin1String("user"))
            users << row.content;
    }
    QCOMPARE(users, (QStringList{"Выручка", "и прибыль\nи чеки"}));
}

// When the service refuses a start because a run is already going, it names that run, and the
// controller follows it through the resume path instead of showing an error.
void TestAiChatController::conflictAttachesToTheRunningRun()
{
    activate();
    runOnce(); // leaves a run at the fake to attach to
    const QString running = m_ai->lastRunId();
    m_ai->refuseNext(kStart, 409, QJsonObject{{"runId", running}, {"error", "Уже идёт"}});
    m_chat->sendMessage(QStringLiteral("Снова"));
    QTRY_COMPARE_WITH_TIMEOUT(requests("GET", kResume).size(), 1, kHangMs);
    const QUrlQuery query(requests("GET", kResume).first().url);
    QCOMPARE(query.queryItemValue("runId"), running);
    // Nothing of this run was counted as seen in the new turn, so its events are asked for from
    // the beginning.
    QCOMPARE(query.queryItemValue("lastEventId"), QStringLiteral("0"));
    QCOMPARE(query.queryItemValue("historyLoaded"), QStringLiteral("1"));
    waitIdle();
    const QStringList rows = describeTranscript(*m_chat->messages());
    QVERIFY2(!rows.join('\n').contains("Соединение потеряно"), qPrintable(rows.join('\n')));
    QCOMPARE(rows.last().section('|', 0, 0), QStringLiteral("assistant"));
    // The answer has to belong to the run named in the refusal.
    QVERIFY(rows.last().contains("run=" + running));
    QCOMPARE(m_errors->size(), 0);
}

// A token the service no longer accepts costs the owner nothing: the controller gets a new session
// and posts the same message again.
void TestAiChatController::refusedStartIsPostedOnceMoreAfterANewSession()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Привет"}])"));
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->messages()->rowCount(), 1, kHangMs);
    // Makes the token from the activation useless, so the next start is refused and a second
    // session is needed.
    m_ai->revokeTokens();
    runOnce();
    QCOMPARE(requests("POST", kStart).size(), 2);
    QCOMPARE(m_ai->initCount(), 2);
    QCOMPARE(requests("POST", kStart).last().header("Authorization"),
             "Bearer " + m_ai->lastIssuedToken().toUtf8());
    // The repeat must be the same message, and the row for it must not be added a second time, as
    // the next check shows.
    QCOMPARE(bodyOf(requests("POST", kStart).first()), bodyOf(requests("POST", kStart).last()));
    QCOMPARE(describeTranscript(*m_chat->messages()).count("user|Покажи выручку"), 1);
}

void TestAiChatController::restartReattachesFromTheRecord()
{
    // A run that was going when the program stopped: its first two events had been seen.
    m_ai->addConversation(conversation(QStringLiteral("old")));
    activate();
    m_chat->switchConversation(QStringLiteral("old"));
    // The history answer rebuilds the transcript: let it land before the run adds its rows.
    settle();
    // The run stays open after its first events, as it would when the program ends in the middle
    // of an answer.
    m_ai->setDefaultStreamPlan({0, 0, 0, 3, FakeStreamPlan::Ending::Silent, {}});
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    QTRY_VERIFY_WITH_TIMEOUT(m_chat->messages()->lastIndexOfType("tool") >= 0, kHangMs);
    const QString conversationId = m_chat->currentConversationId();
    const QString runId = m_ai->lastRunId();
    // The number of the last event seen is stored with the run. It must have reached the settings
    // before the controller goes, as it decides where the next one continues.
    QTRY_COMPARE_WITH_TIMEOUT(QSettings().value(kSettingsRunSeq).toLongLong(), 3, kHangMs);
    QVERIFY(m_chat->busy());
    // The program ends with the run still going.
    settle();
    // Destroyed without stopRun(), so the run goes on at the service and its record stays in the
    // settings. That is what a closed program leaves behind.
    m_chat.reset();

    // Added later than "old", so it would be shown after an ordinary activation. The recorded run
    // has to take precedence over that.
    m_ai->addConversation(conversation(QStringLiteral("newer")),
                          jsonArray(R"([{"role": "user", "content": "Другое"}])"));
    // From here streams run to their end, so the resumed run can finish.
    m_ai->setDefaultStreamPlan({});
    m_messagesTester.reset();
    m_conversationsTester.reset();
    m_reportsTester.reset();
    m_chat = std::make_unique<TestController>();
    m_chat->setNolvaTokenProvider([] { return QtFuture::makeReadyFuture(QStringLiteral("o")); });
    m_messagesTester = std::make_unique<QAbstractItemModelTester>(
            m_chat->messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The requests of the first controller are forgotten, so the counts below belong to the second
    // alone.
    m_server->clearRequests();

    QSignalSpy busy(m_chat.get(), &AiChatController::busyChanged);
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), conversationId, kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(requests("GET", kResume).size(), 1, kHangMs);
    QVERIFY(!busy.isEmpty());
    const QUrlQuery query(requests("GET", kResume).first().url);
    QCOMPARE(query.queryItemValue("runId"), runId);
    // The same number that was recorded above: the service need only send what came after event 3,
    // and the history supplies the rest.
    QCOMPARE(query.queryItemValue("lastEventId"), QStringLiteral("3"));
    QCOMPARE(query.queryItemValue("historyLoaded"), QStringLiteral("1"));
    waitIdle();
    QVERIFY(!hasRunRecord());
    QVERIFY(describeTranscript(*m_chat->messages()).last().startsWith("assistant|"));
}

// Tries three situations: a controller that is not ready, a record that belongs to a conversation
// not shown, and a record for the shown one. Only the last may attach.
void TestAiChatController::resumeIfNeededOnlyForTheShownConversation()
{
    runOnce(); // before activation nothing is resumed; run something to have a run to record
    // Makes the controller unready again and removes its record, so the one written next is the
    // only one there.
    m_chat->resetState();
    writeRunRecord(m_ai->lastRunId(), QStringLiteral("elsewhere"), 2);
    m_chat->resumeIfNeeded();
    QCOMPARE(requests("GET", kResume).size(), 0);

    m_server->clearRequests();
    activate();
    QTRY_VERIFY_WITH_TIMEOUT(!requests("GET", QStringLiteral("/api/conversations")).isEmpty(),
                             kHangMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->currentConversationId().isEmpty(), kHangMs);
    m_chat->resumeIfNeeded();
    // A resume of the run recorded elsewhere would have started a busy turn at once.
    settle();
    QVERIFY(!m_chat->busy());
    QCOMPARE(requests("GET", kResume).size(), 0);

    writeRunRecord(m_ai->lastRunId(), m_chat->currentConversationId(), 2);
    m_chat->resumeIfNeeded();
    // Checked without waiting: a resume that is accepted makes the turn busy within the call. This
    // is what gives the idle check above its weight.
    QVERIFY(m_chat->busy());
    QTRY_COMPARE_WITH_TIMEOUT(requests("GET", kResume).size(), 1, kHangMs);
    waitIdle();
}

// Leaving a conversation ends the turn on screen but not the run. No stop is sent and the record
// is kept, so coming back attaches to the run and shows the rest.
void TestAiChatController::switchingAwayKeepsTheRunForLater()
{
    m_ai->addConversation(conversation(QStringLiteral("other")));
    m_ai->setDefaultStreamPlan({0, 0, 0, 3, FakeStreamPlan::Ending::Silent, {}});
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QStringLiteral("other"), kHangMs);
    m_chat->newConversation();
    QTRY_VERIFY_WITH_TIMEOUT(m_chat->currentConversationId() != QStringLiteral("other"), kHangMs);
    const QString running = m_chat->currentConversationId();
    QTRY_COMPARE_WITH_TIMEOUT(
            m_server->requestsTo(QStringLiteral("/api/conversations/%1/messages").arg(running))
                    .size(),
            1, kHangMs);
    settle(); // its empty history has come back
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    QTRY_VERIFY_WITH_TIMEOUT(hasRunRecord(), kHangMs);

    m_chat->switchConversation(QStringLiteral("other"));
    QVERIFY(!m_chat->busy());
    QVERIFY(hasRunRecord());
    QCOMPARE(requests("POST", QStringLiteral("/api/chat/v2/stop")).size(), 0);

    m_ai->setDefaultStreamPlan({});
    // The resumed turn may be over before a poll sees it busy, so its signals are collected from
    // before the switch.
    QSignalSpy busy(m_chat.get(), &AiChatController::busyChanged);
    m_chat->switchConversation(running);
    QTRY_COMPARE_WITH_TIMEOUT(requests("GET", kResume).size(), 1, kHangMs);
    QTRY_VERIFY_WITH_TIMEOUT(!busy.isEmpty() && !m_chat->busy(), kHangMs);
    // The record has served its purpose once the run has been followed to its end.
    QVERIFY(!hasRunRecord());
}

// A 401 of the stream renews the token without dropping the other answers on their way.
void TestAiChatController::streamRefusalKeepsOtherAnswers()
{
    m_ai->addReport(json(R"({"id": "r1", "title": "Неделя", "readAt": null})"));
    activate();
    // Holds the report's answer across the whole renewal of the session, so it arrives when the
    // token it was asked with has already been replaced.
    m_ai->hold(QStringLiteral("/api/reports/r1"));
    m_ai->refuseNext(kStart, 401);
    m_chat->openReport(QStringLiteral("r1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(QStringLiteral("/api/reports/r1")).size(), 1,
                              kHangMs);
    runOnce();
    m_ai->release(QStringLiteral("/api/reports/r1"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->reportsLoading(), kHangMs);
    QCOMPARE(m_chat->openedReport().value(QStringLiteral("id")).toString(), QStringLiteral("r1"));
    // Two starts and two sessions: the refused start, then the repeat with the new token.
    QCOMPARE(requests("POST", kStart).size(), 2);
    QCOMPARE(m_ai->initCount(), 2);
    QCOMPARE(m_errors->size(), 0);
}

// A second message before the first one's conversation exists waits for that conversation
// and steers the run it starts.
void TestAiChatController::doubleSendMakesOneConversation()
{
    m_ai->setDefaultStreamPlan({0, 0, 0, 2, FakeStreamPlan::Ending::Silent, {}});
    activate();
    // Held only after the activation, whose own list request uses the same path.
    m_ai->hold(QStringLiteral("/api/conversations"));
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    // Busy at once, before any conversation exists; this is what makes the second message join the
    // waiting turn instead of asking for another conversation.
    QVERIFY(m_chat->busy());
    m_chat->sendMessage(QStringLiteral("и прибыль"));
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", QStringLiteral("/api/conversations")).size(), 1,
                              kHangMs);
    m_ai->release(QStringLiteral("/api/conversations"));
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", QStringLiteral("/api/chat/v2/steer")).size(), 1,
                              kHangMs);
    QCOMPARE(bodyOf(requests("POST", QStringLiteral("/api/chat/v2/steer")).first()),
             (QJsonObject{{"runId", m_ai->lastRunId()}, {"message", "и прибыль"}}));
    QCOMPARE(requests("POST", QStringLiteral("/api/conversations")).size(), 1);
    QCOMPARE(requests("POST", kStart).size(), 1);
    QCOMPARE(bodyOf(requests("POST", kStart).first()).value("conversationId").toString(),
             m_chat->currentConversationId());
    QCOMPARE(QSettings().value(kSettingsRunConversation).toString(),
             m_chat->currentConversationId());
    QCOMPARE(m_errors->size(), 0);
    m_chat->stopRun();
}

// Stopping while the conversation is being made: it is listed, nothing is sent.
void TestAiChatController::stopBeforeTheConversationExistsSendsNothing()
{
    activate();
    m_ai->hold(QStringLiteral("/api/conversations"));
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    // Called before the creation can have been answered, so there is no run and no conversation to
    // stop at the service, just a message that must not go out.
    m_chat->stopRun();
    QVERIFY(!m_chat->busy());
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", QStringLiteral("/api/conversations")).size(), 1,
                              kHangMs);
    m_ai->release(QStringLiteral("/api/conversations"));
    // The service did make the conversation, so it is listed, although its first message was
    // withdrawn.
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->conversations()->rowCount(), 1, kHangMs);
    settle();
    QVERIFY(requests("POST", kStart).isEmpty());
    QCOMPARE(m_chat->messages()->rowCount(), 0);
}

// Two loads of the same history are on their way together. Each answer has to replace the rows of
// the other, so two rows are expected in the end and not four.
void TestAiChatController::repeatedLoadsReplaceTheHistory()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Привет"},
                                        {"role": "assistant", "content": "Здравствуйте"}])"));
    const QString history = QStringLiteral("/api/conversations/c1/messages");
    m_ai->hold(history);
    // Called directly instead of through activate(), which would wait for the history held here.
    m_chat->activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QStringLiteral("c1"), kHangMs);
    m_chat->switchConversation(QStringLiteral("c1")); // still empty: asked again
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(history).size(), 2, kHangMs);
    m_ai->release(history);
    settle();
    QCOMPARE(describeTranscript(*m_chat->messages()),
             (QStringList{"user|Привет", "assistant|Здравствуйте"}));
}

// The history of a conversation with a recorded run arrives while a message sent meanwhile is
// still waiting for its session: the message keeps its turn and is posted.
void TestAiChatController::historyDoesNotForgetAPendingStart()
{
    const QString history = QStringLiteral("/api/conversations/c1/messages");
    const QString init = QStringLiteral("/api/auth/init");
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Вчера"}])"));
    // With this record the arrival of c1's history would normally attach to "run-old". The message
    // sent meanwhile must take precedence over that.
    writeRunRecord(QStringLiteral("run-old"), QStringLiteral("c1"), 3);
    m_ai->hold(history);
    m_chat->activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QStringLiteral("c1"), kHangMs);
    // The start meets 401, and its new session is held until the history has come.
    m_ai->hold(init);
    // The path for new sessions is held as well, so the message is stuck between its refused start
    // and the repeat when the history arrives.
    m_ai->refuseNext(kStart, 401);
    QSignalSpy busy(m_chat.get(), &AiChatController::busyChanged);
    m_chat->sendMessage(QStringLiteral("Сегодня"));
    // The first session request came from the activation, the second from the refused start.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(init).size(), 2, kHangMs);
    m_ai->release(history);
    QTRY_VERIFY_WITH_TIMEOUT(describeTranscript(*m_chat->messages()).contains("user|Вчера"),
                             kHangMs);
    m_ai->release(init);
    QTRY_VERIFY_WITH_TIMEOUT(!busy.isEmpty() && !m_chat->busy(), kHangMs);
    QCOMPARE(requests("POST", kStart).size(), 2);
    // The recorded run must not be attached to while a new message has the turn; two streams would
    // otherwise write into one transcript.
    QVERIFY(requests("GET", kResume).isEmpty());
    QCOMPARE(describeTranscript(*m_chat->messages()).mid(0, 2),
             (QStringList{"user|Вчера", "user|Сегодня"}));
}

// The shown conversation "c1" ends with a plan; the owner's question is answered by a run
// whose stream has given its start and first words and holds the rest.
void TestAiChatController::startHeldRunInAConversationWithAPlan()
{
    // c2 has no part in the run; it is there for the row that switches away.
    m_ai->addConversation(conversation(QStringLiteral("c2")),
                          jsonArray(R"([{"role": "user", "content": "Привет"},
                                        {"role": "assistant", "content": "Здравствуйте"}])"));
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Спиши молоко"},
                                        {"role": "assistant", "content": "План",
                                         "blocks": {"plan": {"operations": [{"kind": "create",
                                             "label": "Списание молока"}]}}}])"));
    m_ai->setRunScript({aiEvent("token", R"({"text": "Первая часть. "})"),
                        aiEvent("token", R"({"text": "Вторая часть."})"),
                        aiEvent("done", R"({"contextPressure": false})")});
    // A held stream sends nothing until releaseEvents() lets its events go. The plan is queued for
    // one stream, so later runs in the same test flow freely.
    FakeStreamPlan held;
    held.held = true;
    m_ai->queueStreamPlan(held);
    activate();
    m_chat->switchConversation(QStringLiteral("c1"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->pendingPlan().isEmpty(), kHangMs);
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    // The stream has to be open at the fake before its events are released.
    QTRY_COMPARE_WITH_TIMEOUT(m_ai->heldStreams(), 1, kHangMs);
    m_ai->releaseEvents(2); // "start" and the first words
    // "Первая часть. " has 14 characters with the final space: 6 for the first word, a space, 5
    // for the second, a full stop and a space.
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->messages()->trailingTextLength(), 14, kHangMs);
    QVERIFY(m_chat->busy());
    // The plan is still shown but cannot be acted on until the answer has ended.
    QVERIFY(!m_chat->planEnabled());
}

// Whatever the owner does while an answer runs acts on that answer's turn, or waits: what the
// service receives and what the transcript shows once the stream has said all it had to say.
void TestAiChatController::ownerActsWhileAnAnswerRuns_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("steers");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("planKept");
    QTest::addColumn<QStringList>("transcript");

    const QStringList asked{"user|Спиши молоко", "assistant|План", "user|Покажи выручку"};
    // The owner's actions leave no rows of their own here. The run id differs each time, so the
    // test shortens "|run=<id>" to "|run" before comparing.
    const QStringList answered = asked + QStringList{"assistant|Первая часть. Вторая часть.|run"};
    // After a stop the words already shown are kept, and the second part, still held at the fake,
    // must not appear.
    const QStringList cut = asked + QStringList{"assistant|Первая часть. |run"};
    const QStringList fresh{"user|Привет", "assistant|Здравствуйте"};
    QTest::newRow("send") << "send" << QStringList{"и прибыль"} << false << true << answered;
    // "confirm" and "reject" below do nothing during a run: no steer is sent and the plan stays,
    // to be used afterwards.
    QTest::newRow("stop") << "stop" << QStringList{} << true << true << cut;
    QTest::newRow("confirm") << "confirm" << QStringList{} << false << true << answered;
    QTest::newRow("reject") << "reject" << QStringList{} << false << true << answered;
    QTest::newRow("answer") << "answer" << QStringList{"Период: Месяц"} << false << true
                            << answered;
    QTest::newRow("remove chip") << "remove chip" << QStringList{} << false << true << answered;
    // Switching leaves the run going at the service, while the new conversation in the next row
    // stops it; both take the plan off the screen.
    QTest::newRow("switch") << "switch" << QStringList{} << false << false << fresh;
    QTest::newRow("new conversation")
            << "new conversation" << QStringList{} << true << false << QStringList{};
}

void TestAiChatController::ownerActsWhileAnAnswerRuns()
{
    QFETCH(QString, action);
    QFETCH(QStringList, steers);
    QFETCH(bool, stopped);
    QFETCH(bool, planKept);
    QFETCH(QStringList, transcript);

    startHeldRunInAConversationWithAPlan();
    if (action == QLatin1String("remove chip")) // a file for the next message, then not
        attachSmallFile(QStringLiteral("a.txt"), "a");
    const QString runId = m_ai->lastRunId();
    // Copied before the action, because the plan may be gone by the time it is confirmed again at
    // the end.
    const QVariantList operations = m_chat->pendingPlan().value("operations").toList();
    QSignalSpy returned(m_chat.get(), &AiChatController::unsentTextReturned);

    if (action == QLatin1String("send"))
        m_chat->sendMessage(QStringLiteral("и прибыль"));
    else if (action == QLatin1String("stop"))
        m_chat->stopRun();
    else if (action == QLatin1String("confirm"))
        m_chat->confirmPlan(operations, QString());
    else if (action == QLatin1String("reject"))
        m_chat->rejectPlan();
    else if (action == QLatin1String("answer"))
        m_chat->answerAsk(QStringLiteral("Период: Месяц"));
    else if (action == QLatin1String("remove chip"))
        m_chat->removeAttachment(0);
    else if (action == QLatin1String("switch"))
        m_chat->switchConversation(QStringLiteral("c2"));
    else if (action == QLatin1String("new conversation"))
        m_chat->newConversation();
    // More than the stream has left. The script makes four events with "start", two were released
    // earlier, so this lets it run to its end.
    m_ai->releaseEvents(10);
    waitIdle();
    settle();

    QStringList shown = describeTranscript(*m_chat->messages());
    for (QString& line : shown) // the run id is the fake's own
        line.replace(QStringLiteral("|run=") + runId, QStringLiteral("|run"));
    QCOMPARE(shown, transcript);
    QStringList steered;
    for (const RecordedRequest& request : requests("POST", QStringLiteral("/api/chat/v2/steer"))) {
        // The steer must name the run being shown.
        QCOMPARE(bodyOf(request).value("runId").toString(), runId);
        steered.append(bodyOf(request).value("message").toString());
    }
    QCOMPARE(steered, steers);
    const QList<RecordedRequest> stops = requests("POST", QStringLiteral("/api/chat/v2/stop"));
    QCOMPARE(stops.size(), stopped ? 1 : 0);
    if (stopped)
        QCOMPARE(bodyOf(stops.first()).value("runId").toString(), runId);
    QCOMPARE(requests("POST", kStart).size(), 1); // no start beside the running one
    QCOMPARE(!m_chat->pendingPlan().isEmpty(), planKept);
    QVERIFY(m_chat->pendingAttachments().isEmpty());
    QCOMPARE(returned.size(), 0);
    QCOMPARE(m_errors->size(), 0);

    // Once the answer has ended, the card that waited acts on its own turn.
    if (!planKept)
        return;
    // Reached only by the rows that keep the plan. The card that had no effect during the run now
    // starts a second one, with the same operations it was first shown with.
    m_ai->setRunScript({aiEvent("token", R"({"text": "Списано."})"), aiEvent("done")});
    QVERIFY(m_chat->planEnabled());
    m_chat->confirmPlan(operations, QString());
    waitIdle();
    QCOMPARE(requests("POST", kStart).size(), 2);
    QCOMPARE(bodyOf(requests("POST", kStart).last()).value("confirm").toObject(),
             ChatPrompts::confirmation(operations, QString()));
    QCOMPARE(describeTranscript(*m_chat->messages()).last().section(QLatin1Char('|'), 0, 1),
             QStringLiteral("assistant|Списано."));
}

// The first message waits for its conversation to be made while a run of another conversation
// goes on at the service: what the owner does meanwhile acts on the waiting message only.
void TestAiChatController::ownerActsWhileTheConversationIsMade_data()
{
    // "starts" counts the runs started for the waiting message, "attachments" the files sent with
    // it, and "returned" is the text given back to the input when it is not sent.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("attachments");
    QTest::addColumn<QString>("returned");

    QTest::newRow("nothing") << "" << 1 << 1 << "";
    QTest::newRow("stop") << "stop" << 0 << 0 << "Покажи выручку";
    // The message has not been posted yet, so a file taken away now must be missing from it as
    // well.
    QTest::newRow("remove chip") << "remove chip" << 1 << 0 << "";
    QTest::newRow("switch") << "switch" << 0 << 0 << "Покажи выручку";
}

void TestAiChatController::ownerActsWhileTheConversationIsMade()
{
    QFETCH(QString, action);
    QFETCH(int, starts);
    QFETCH(int, attachments);
    QFETCH(QString, returned);

    // A run of "other", left going when a new conversation was asked for.
    m_ai->addConversation(conversation(QStringLiteral("other")));
    m_ai->setDefaultStreamPlan({0, 0, 0, 1, FakeStreamPlan::Ending::Silent, {}});
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QStringLiteral("other"), kHangMs);
    settle();
    // Gives the service a run that has nothing to do with the message tested below. Its record is
    // what a careless stop could pick up.
    m_chat->sendMessage(QStringLiteral("Выручка за вчера"));
    QTRY_VERIFY_WITH_TIMEOUT(hasRunRecord(), kHangMs);
    const QString otherRun = m_ai->lastRunId();
    m_chat->removeConversation(QStringLiteral("other")); // the run goes on at the service
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QString(), kHangMs);
    QVERIFY(!m_chat->busy());
    // Added again so that the "switch" row has a conversation to go to.
    m_ai->addConversation(conversation(QStringLiteral("other")));
    m_ai->setDefaultStreamPlan({});
    attachSmallFile(QStringLiteral("a.txt"), "a");
    // The run of "other" has made a start of its own; the later count skips it, so that only the
    // starts of the waiting message remain.
    const int startsBefore = int(requests("POST", kStart).size());

    QSignalSpy back(m_chat.get(), &AiChatController::unsentTextReturned);
    m_ai->hold(QStringLiteral("/api/conversations"));
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", QStringLiteral("/api/conversations")).size(), 1,
                              kHangMs);
    if (action == QLatin1String("stop"))
        m_chat->stopRun();
    else if (action == QLatin1String("remove chip"))
        m_chat->removeAttachment(0);
    else if (action == QLatin1String("switch"))
        m_chat->switchConversation(QStringLiteral("other"));
    m_ai->release(QStringLiteral("/api/conversations"));
    waitIdle();
    settle();

    const QList<RecordedRequest> started = requests("POST", kStart).mid(startsBefore);
    QCOMPARE(started.size(), starts);
    if (starts > 0) {
        QCOMPARE(bodyOf(started.first()).value("message").toString(),
                 QStringLiteral("Покажи выручку"));
        // The one file is sent, or none when its chip was removed while the message waited.
        QCOMPARE(bodyOf(started.first()).value("attachments").toArray().size(), attachments);
    }
    for (const RecordedRequest& request : requests("POST", QStringLiteral("/api/chat/v2/stop")))
        QVERIFY(bodyOf(request).value("runId").toString() != otherRun);
    // Stopped before its own run existed: the other run's record stays, so coming back to that
    // conversation attaches again.
    if (action == QLatin1String("stop"))
        QCOMPARE(QSettings().value(kSettingsRunId).toString(), otherRun);
    // Given back once if the message was not sent, and not at all if it was; the owner neither
    // loses the text nor finds it in both places.
    QCOMPARE(back.size(), returned.isEmpty() ? 0 : 1);
    if (!returned.isEmpty())
        QCOMPARE(back.first().first().toString(), returned);
    // The row has two possible forms, since its attachment count is left out when the file was
    // removed. It must exist exactly when the message was started.
    const QStringList shown = describeTranscript(*m_chat->messages());
    QCOMPARE(shown.contains(QStringLiteral("user|Покажи выручку"))
                     || shown.contains(QStringLiteral("user|Покажи выручку|attachments=1")),
             starts > 0);
}

// Two messages wait for a conversation the service then refuses: both come back, in order.
void TestAiChatController::refusedConversationGivesBackEveryQueuedMessage()
{
    activate();
    // With no conversations allowed, the creation that the queued messages depend on is refused.
    m_ai->setConversationLimit(0);
    QSignalSpy back(m_chat.get(), &AiChatController::unsentTextReturned);
    m_ai->hold(QStringLiteral("/api/conversations"));
    m_chat->sendMessage(QStringLiteral("Покажи выручку"));
    m_chat->sendMessage(QStringLiteral("и прибыль"));
    m_chat->answerAsk(QStringLiteral("Период: Месяц")); // steers the waiting turn as a message
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", QStringLiteral("/api/conversations")).size(), 1,
                              kHangMs);
    m_ai->release(QStringLiteral("/api/conversations"));
    QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, kHangMs);
    // One signal with all the texts, in the order they were entered and separated by line breaks.
    // Separate signals could leave only the last in the input.
    QCOMPARE(back.first().first().toString(),
             QStringLiteral("Покажи выручку\nи прибыль\nПериод: Месяц"));
    waitIdle();
    settle();
    // Counted again after everything has come back, as a late answer must not return the texts a
    // second time.
    QCOMPARE(back.size(), 1);
    QCOMPARE(m_errors->size(), 1);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Достигнут лимит диалогов (0)"));
    QCOMPARE(m_chat->messages()->rowCount(), 0);
    QVERIFY(requests("POST", kStart).isEmpty());
    QVERIFY(requests("POST", QStringLiteral("/api/chat/v2/steer")).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Plans, questions, attachments, reports, feedback, files

void TestAiChatController::planConfirmed()
{
    // The script ends with the plan and has no "done"; the run still has to be closed and its
    // record removed when the stream ends.
    m_ai->setRunScript({aiEvent("plan", R"({"plan": {"summary": {"title": "Списание"},
        "operations": [{"kind": "create", "label": "Списание молока", "name": "create_x"}]}})")});
    activate();
    runOnce(QStringLiteral("Спиши молоко"));
    QCOMPARE(m_chat->pendingPlan().value("operations").toList().size(), 1);
    QVERIFY(!hasRunRecord());

    m_ai->setRunScript(FakeAiService::demoScript());
    const int rows = m_chat->messages()->rowCount();
    // The plan disappears and the turn begins within the call, so the same plan cannot be
    // confirmed twice by a second press.
    m_chat->confirmPlan(m_chat->pendingPlan().value("operations").toList(), QString());
    QVERIFY(m_chat->pendingPlan().isEmpty());
    QVERIFY(m_chat->busy());
    waitIdle();
    // A confirmation is a start with an empty message and the operations under "confirm". The
    // title of the plan is not sent back.
    QCOMPARE(bodyOf(requests("POST", kStart).last()),
             (QJsonObject{{"conversationId", m_chat->currentConversationId()},
                          {"message", ""},
                          {"confirm", QJsonObject{{"operations", jsonArray(R"([{"kind": "create",
                              "label": "Списание молока", "name": "create_x"}])")}}},
                          {"channel", "nolva"}}));
    // The first row added after the confirmation is already the run's tool: an empty message gets
    // no user row.
    QCOMPARE(m_chat->messages()->rows().at(rows).type, QStringLiteral("tool"));
}

// Rejecting is settled on the owner's side: the card goes and the service is not told.
void TestAiChatController::planRejectedSendsNothing()
{
    m_ai->setRunScript({aiEvent("plan", R"({"plan": {"operations": [{}]}})")});
    activate();
    runOnce();
    QVERIFY(!m_chat->pendingPlan().isEmpty());
    const int sent = int(m_server->requests().size());
    m_chat->rejectPlan();
    QVERIFY(m_chat->pendingPlan().isEmpty());
    settle();
    QCOMPARE(m_server->requests().size(), sent);
}

void TestAiChatController::confirmWithoutConversationKeepsThePlan()
{
    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "assistant", "content": "План",
                                         "blocks": {"plan": {"operations": [{}]}}}])"));
    activate();
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->pendingPlan().isEmpty(), kHangMs);
    m_chat->removeConversation(QStringLiteral("c1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->currentConversationId(), QString(), kHangMs);
    QVERIFY(m_chat->pendingPlan().isEmpty());
    // With no conversation shown there is nothing to confirm against.
    m_chat->confirmPlan({QVariantMap()}, QString());
    QVERIFY(!m_chat->busy());
    QCOMPARE(requests("POST", kStart).size(), 0);
}

void TestAiChatController::questionsAnswered_data()
{
    // The service may ask one question directly or several in a list; both must reach the card in
    // the same shape. "multiSelect" is checked for the first question, and is false where the
    // service leaves it out.
    QTest::addColumn<QByteArray>("ask");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("multiSelect");

    QTest::newRow("single choice")
            << QByteArray(R"({"question": "Какой период?", "options": ["Неделя", "Месяц"]})") << 1
            << false;
    QTest::newRow("multiple choice")
            << QByteArray(R"({"questions": [{"id": "p", "header": "Точки", "question": "Какие?",
                    "multiSelect": true, "options": ["Центр", "Вокзал"]},
                    {"question": "Период?", "options": ["Неделя"]}]})")
            << 2 << true;
}

void TestAiChatController::questionsAnswered()
{
    QFETCH(QByteArray, ask);
    QFETCH(int, questions);
    QFETCH(bool, multiSelect);

    m_ai->setRunScript({{QStringLiteral("ask_user"), QJsonDocument::fromJson(ask).object()}});
    activate();
    runOnce(QStringLiteral("Отчёт"));
    const QVariantList asked = m_chat->pendingAsk().value("questions").toList();
    QCOMPARE(asked.size(), questions);
    QCOMPARE(asked.first().toMap().value("multiSelect").toBool(), multiSelect);
    QCOMPARE(asked.first().toMap().value("options").toList().size(), 2);

    m_ai->setRunScript(FakeAiService::demoScript());
    // The card is cleared at once and the answer goes out as an ordinary message, here starting a
    // run of its own because none is going.
    m_chat->answerAsk(QStringLiteral("Точки: Центр, Вокзал"));
    QVERIFY(m_chat->pendingAsk().isEmpty());
    waitIdle();
    QCOMPARE(bodyOf(requests("POST", kStart).last()).value("message").toString(),
             QStringLiteral("Точки: Центр, Вокзал"));
}

// The shown conversation ends with a plan and a question. Confirming the plan starts a run;
// an answer to the question given meanwhile is an ordinary message: before and after the run it
// starts a run of its own, while the run starts or goes it steers that run and starts none.
void TestAiChatController::questionAnsweredBeforeDuringAndAfterARun_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QStringList>("steered");

    const QString answer = QStringLiteral("Бар");
    QTest::newRow("before the run") << "before" << QStringList{answer} << QStringList{};
    // The empty text is the confirmation of the plan, which has no message. The answer then
    // appears among the steers; after the run it is a second start instead, as the last row shows.
    QTest::newRow("while it starts") << "starting" << QStringList{""} << QStringList{answer};
    QTest::newRow("while it runs") << "running" << QStringList{""} << QStringList{answer};
    QTest::newRow("after it ended") << "after" << QStringList{"", answer} << QStringList{};
}

void TestAiChatController::questionAnsweredBeforeDuringAndAfterARun()
{
    QFETCH(QString, moment);
    QFETCH(QStringList, started);
    QFETCH(QStringList, steered);

    m_ai->addConversation(conversation(QStringLiteral("c1")),
                          jsonArray(R"([{"role": "user", "content": "Спиши молоко"},
            {"role": "assistant", "content": "Предлагаю план", "blocks": {
                "plan": {"operations": [{"kind": "create", "label": "Списание", "name": "x"}]},
                "ask": {"question": "Со склада?", "options": ["Бар", "Кухня"]}}}])"));
    m_ai->setRunScript({aiEvent("token", R"({"text": "Готово."})"), aiEvent("done")});
    activate();
    m_chat->switchConversation(QStringLiteral("c1"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->pendingAsk().isEmpty(), kHangMs);
    const QVariantList operations = m_chat->pendingPlan().value("operations").toList();
    QCOMPARE(operations.size(), 1);
    QSignalSpy back(m_chat.get(), &AiChatController::unsentTextReturned);

    if (moment == QLatin1String("before")) {
        m_chat->answerAsk(QStringLiteral("Бар"));
    } else {
        FakeStreamPlan held;
        held.held = true;
        m_ai->queueStreamPlan(held);
        m_chat->confirmPlan(operations, QString());
        // The start has been posted but no event has come, so the controller has no run id yet.
        // For "starting" the answer is given at this point and has to wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(m_ai->heldStreams(), 1, kHangMs);
        if (moment == QLatin1String("running")) {
            m_ai->releaseEvents(2); // "start" and the first words
            QTRY_VERIFY_WITH_TIMEOUT(hasRunRecord(), kHangMs);
        } else if (moment == QLatin1String("after")) {
            m_ai->releaseEvents(10);
            waitIdle();
        }
        // Confirming the plan must not clear the question that came with it; the two cards are
        // answered separately.
        QVERIFY(!m_chat->pendingAsk().isEmpty());
        QCOMPARE(m_chat->busy(), moment != QLatin1String("after"));
        m_chat->answerAsk(QStringLiteral("Бар"));
        // Lets the held stream finish where it has not yet: a steer that waits for the run id can
        // only be sent once "start" has arrived.
        m_ai->releaseEvents(10);
    }
    QVERIFY(m_chat->pendingAsk().isEmpty());
    waitIdle();
    settle();

    const QList<RecordedRequest> starts = requests("POST", kStart);
    QStringList messages;
    for (const RecordedRequest& request : starts)
        messages.append(bodyOf(request).value("message").toString());
    QCOMPARE(messages, started);
    QStringList steers;
    for (const RecordedRequest& request : requests("POST", QStringLiteral("/api/chat/v2/steer"))) {
        // There is only one run in the rows that steer, so the last run is the one the answer has
        // to name.
        QCOMPARE(bodyOf(request).value("runId").toString(), m_ai->lastRunId());
        steers.append(bodyOf(request).value("message").toString());
    }
    QCOMPARE(steers, steered);
    QCOMPARE(back.size(), 0);
    QCOMPARE(m_errors->size(), 0);
    QVERIFY(m_chat->pendingAsk().isEmpty());
}

void TestAiChatController::attachmentsAreUploadedAndSentWithTheNextMessage()
{
    activate();
    // A name with a space and Cyrillic letters, to see that it comes back from the upload
    // unchanged.
    QFile file(m_files.filePath(QStringLiteral("выручка март.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("date;sum\n2025-03-01;48250\n");
    file.close();
    QSignalSpy uploading(m_chat.get(), &AiChatController::uploadingAttachmentChanged);
    m_chat->attachFile(QUrl::fromLocalFile(file.fileName()));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->pendingAttachments().size(), 1, kHangMs);
    // On and off again: one upload gives exactly two changes.
    QCOMPARE(uploading.size(), 2);
    QVERIFY(!m_chat->uploadingAttachment());
    const QVariantMap attached = m_chat->pendingAttachments().first().toMap();
    QCOMPARE(attached.value("name").toString(), QStringLiteral("выручка март.csv"));
    QVERIFY(!attached.contains("_status"));
    QVERIFY(m_ai->lastUpload().contains("date;sum"));
    QVERIFY(m_ai->lastUpload().contains("Content-Type: text/csv"));

    // Spaces only, with an attachment: a run with an empty message and the file.
    runOnce(QStringLiteral("   "));
    QVERIFY(m_chat->pendingAttachments().isEmpty());
    const QJsonObject body = bodyOf(requests("POST", kStart).last());
    QCOMPARE(body.value("message").toString(), QString());
    // The message refers to the uploaded file by its id alone; the content has already been sent.
    QCOMPARE(body.value("attachments").toArray(), QJsonArray{attached.value("fileId").toString()});
    // The text between the two bars is empty: the blanks were trimmed, and the row exists because
    // of its file.
    QCOMPARE(describeTranscript(*m_chat->messages()).first(),
             QStringLiteral("user||attachments=1"));

    // Spaces only and nothing attached: nothing happens.
    m_chat->sendMessage(QStringLiteral("  "));
    QVERIFY(!m_chat->busy());
    QCOMPARE(requests("POST", kStart).size(), 1);
}

// A message that cannot be sent for want of a conversation keeps its files for the next try and
// leaves no row, whether the service refuses or does not answer.
void TestAiChatController::attachmentsStayWhenNoConversationCanBeCreated()
{
    activate();
    attachSmallFile(QStringLiteral("b.txt"), "b");

    m_ai->setConversationLimit(0);
    m_chat->sendMessage(QStringLiteral("Посмотри файл"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Достигнут лимит диалогов (0)"));
    QCOMPARE(m_chat->pendingAttachments().size(), 1);
    QCOMPARE(m_chat->messages()->rowCount(), 0);

    // No answer at all is reported as well.
    // The network layer itself repeats a request whose connection broke, so break them all.
    m_ai->setConversationLimit(100);
    m_ai->refuseNext(QStringLiteral("/api/conversations"), 0, {}, 50);
    m_chat->sendMessage(QStringLiteral("Посмотри файл"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 2, kHangMs);
    // With no answer there is no reason to quote, so the controller's own text is shown; the
    // refusal above was explained in more detail.
    QCOMPARE(m_errors->last().first().toString(), QStringLiteral("Не удалось создать диалог"));
    QCOMPARE(m_chat->pendingAttachments().size(), 1);
    QVERIFY(!m_chat->busy());
}

// Loading needs a session, so a call before activation must end without a request. It is not kept
// for later either, as far as settling can show.
void TestAiChatController::reportsBeforeReadyAreNotRequested()
{
    m_chat->loadReports();
    settle();
    QCOMPARE(m_server->requests().size(), 0);
}

void TestAiChatController::discussingAReport()
{
    m_ai->addReport(json(R"({"id": "r1", "title": "Неделя", "discussPrompt": "Обсудим неделю"})"));
    m_ai->addReport(json(R"({"id": "r2", "title": "Без обсуждения"})"));
    activate();
    m_chat->openReport(QStringLiteral("r2"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->openedReport().isEmpty(), kHangMs);
    // r2 has no text to start a discussion with, so nothing is sent and the report stays open.
    m_chat->discussOpenedReport();
    QVERIFY(!m_chat->openedReport().isEmpty());
    QVERIFY(!m_chat->busy());

    m_chat->openReport(QStringLiteral("r1"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->openedReport().isEmpty(), kHangMs);
    // Closes the report at once and sends its prepared text as if the owner had typed it; with no
    // conversation yet, one is made first.
    m_chat->discussOpenedReport();
    QVERIFY(m_chat->openedReport().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", kStart).size(), 1, kHangMs);
    waitIdle();
    QCOMPARE(bodyOf(requests("POST", kStart).last()).value("message").toString(),
             QStringLiteral("Обсудим неделю"));
    QCOMPARE(m_chat->messages()->rows().first().content, QStringLiteral("Обсудим неделю"));
}

void TestAiChatController::feedback_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QJsonValue>("sent");
    QTest::newRow("up") << "up" << QJsonValue(QStringLiteral("up"));
    QTest::newRow("down") << "down" << QJsonValue(QStringLiteral("down"));
    // Taking a rating back is sent as a JSON null, not as an empty string.
    QTest::newRow("cleared") << "" << QJsonValue(QJsonValue::Null);
}

void TestAiChatController::feedback()
{
    QFETCH(QString, value);
    QFETCH(QJsonValue, sent);
    activate();
    runOnce();
    const QString runId = m_ai->lastRunId();
    // A rating is set beforehand so that the wait below sees a real change. In the "cleared" row
    // the expected value is empty, and would match a fresh answer before anything was sent.
    m_chat->messages()->setFeedbackForRun(runId, QStringLiteral("start"));
    m_chat->setFeedback(runId, value);
    const QString path = QStringLiteral("/api/runs/%1/feedback").arg(runId);
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->messages()->rows().last().feedback, value, kHangMs);
    QCOMPARE(bodyOf(requests("POST", path).first()), (QJsonObject{{"value", sent}}));
}

// The rating appears only after the service has accepted it, so a refusal leaves the row as it was
// and there is nothing to take back.
void TestAiChatController::refusedFeedbackIsToldAndChangesNothing()
{
    activate();
    runOnce();
    const QString runId = m_ai->lastRunId();
    const QString path = QStringLiteral("/api/runs/%1/feedback").arg(runId);
    m_ai->refuseNext(path, 500);
    m_chat->setFeedback(runId, QStringLiteral("up"));
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", path).size(), 1, kHangMs);
    settle();
    QCOMPARE(m_chat->messages()->rows().last().feedback, QString());
    QCOMPARE(m_errors->size(), 1);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Не удалось сохранить оценку"));
}

void TestAiChatController::generatedFileOpensItsWebLink()
{
    activate();
    // Uploads a file just to get an id the fake knows, so that the link asked for later can be
    // found.
    attachSmallFile(QStringLiteral("c.txt"), "c");
    const QString fileId = m_chat->pendingAttachments().first().toMap().value("fileId").toString();
    QJsonObject fileEvent{{"fileId", fileId}, {"name", "итог.xlsx"}};
    m_ai->setRunScript({{QStringLiteral("file"), fileEvent}, aiEvent("done")});
    runOnce(QStringLiteral("Выгрузи"));
    QCOMPARE(describeTranscript(*m_chat->messages()).last(),
             QStringLiteral("file|итог.xlsx|file=%1").arg(fileId));

    m_chat->openGeneratedFile(fileId);
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 1, kHangMs);
    // The link comes from the service's answer to the id and reaches the handler installed in
    // initTestCase().
    QCOMPARE(m_opened.first(), QUrl(QStringLiteral("https://files.example.net/") + fileId));

    // An id the service does not know gives an error message in place of a link.
    m_chat->openGeneratedFile(QStringLiteral("missing"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(),
             QStringLiteral("Не удалось получить ссылку на файл"));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestAiChatController test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aichatcontroller.moc"
