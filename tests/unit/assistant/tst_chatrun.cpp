#include "assistant/activerunrecord.h"
#include "assistant/chatmessagesmodel.h"
#include "assistant/chatrun.h"
#include "assistanttest_helpers.h"
#include "chattest_helpers.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace ChatTest;

class TestChatRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tokensArrivingTogetherAreOneModelUpdate();
    void aChunkOfAThousandEventsIsOneBatch();
    void failedStreamAttachedAgainShowsItsTextOnce();
    void toolCallFlushesBufferedTextFirst();
    void stopEndsTheRunAndForgetsIt();
    void conflictFollowsOnlyARunItNames_data();
    void conflictFollowsOnlyARunItNames();
    void startFindingTheStreamOpenEndsTheTurn();
    void secondRefusalOfTheSameStartEndsTheTurn();
    void refusedResumeNeverPostsTheMessageAgain();
    void unavailableRun_data();
    void unavailableRun();
    void lostConnection_data();
    void lostConnection();
    void fatalErrorLeavesNoRecordAndFinalizes();
    void replayContinuesWhereTheTextEnds_data();
    void replayContinuesWhereTheTextEnds();
    void repeatedConflictsEndTheTurn();
    void sourcesOfATurnAreKeptOnceUpToTheirCap();

private:
    // A message of the shown conversation, as the controller sends it once the conversation
    // exists: its row, then its run.
    void send(const QString& text);
    void waitIdle();
    void runOnce(const QString& text = QStringLiteral("Покажи выручку"));
    void settle();
    QList<RecordedRequest> requests(const QByteArray& method, const QString& path) const;
    static QList<FakeAiEvent> replayScript();

    Backend m_backend;
    FakeAiService* m_ai = nullptr;
    std::unique_ptr<TestLlmApi> m_api;
    std::unique_ptr<ChatMessagesModel> m_messages;
    std::unique_ptr<ChatRun> m_run;
    std::unique_ptr<QSignalSpy> m_errors;
    std::unique_ptr<QAbstractItemModelTester> m_messagesTester;
};

namespace {

const QString kConversation = QStringLiteral("c1");

} // namespace

void TestChatRun::initTestCase()
{
    LlmDelays::setFactor(kDelayFactor);
}

void TestChatRun::init()
{
    QVERIFY(m_backend.start());
    m_ai = &m_backend.ai();
    m_ai->addConversation(conversation(kConversation));
    m_api = makeApi();
    m_messages = std::make_unique<ChatMessagesModel>(nullptr);
    m_run = std::make_unique<ChatRun>(m_api.get(), m_messages.get(), nullptr);
    m_errors = spyShownErrors(m_run.get(), &ChatRun::errorOccurred, m_api.get());
    m_messagesTester = std::make_unique<QAbstractItemModelTester>(
            m_messages.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestChatRun::cleanup()
{
    // Every answer comes back before the run goes: a continuation whose context is gone when
    // its future finishes trips an assertion in Qt 6.4's debug builds.
    m_run->stop();
    settle();
    m_messagesTester.reset();
    m_errors.reset();
    m_run.reset();
    m_messages.reset();
    m_api.reset();
    m_ai = nullptr;
    m_backend.stop();
}

void TestChatRun::send(const QString& text)
{
    m_messages->appendUser(text, {});
    m_run->start(
            {{QStringLiteral("conversationId"), kConversation}, {QStringLiteral("message"), text}});
}

void TestChatRun::waitIdle()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_run->busy(), kHangMs);
}

// A whole run of the current script.
void TestChatRun::runOnce(const QString& text)
{
    // The turn may end before a poll sees it busy, so wait for its busy signals instead.
    QSignalSpy busy(m_run.get(), &ChatRun::busyChanged);
    send(text);
    QTRY_VERIFY_WITH_TIMEOUT(!busy.isEmpty() && !m_run->busy(), kHangMs);
}

void TestChatRun::settle()
{
    m_backend.settle();
}

QList<RecordedRequest> TestChatRun::requests(const QByteArray& method, const QString& path) const
{
    return m_backend.requests(method, path);
}

void TestChatRun::tokensArrivingTogetherAreOneModelUpdate()
{
    m_ai->setRunScript(
            {aiEvent("token", R"({"text": "Раз, "})"), aiEvent("token", R"({"text": "два, "})"),
             aiEvent("token", R"({"text": "три."})"), aiEvent("status", R"({"text": "Думаю"})")});
    m_ai->setDefaultStreamPlan({-1, 0, 0, -1, FakeStreamPlan::Ending::Silent, {}});
    QSignalSpy inserted(m_messages.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(m_messages.get(), &QAbstractItemModel::dataChanged);
    send(QStringLiteral("Считай"));
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->rowCount(), 2, kHangMs);
    QCOMPARE(m_run->statusText(), QStringLiteral("Думаю"));
    QCOMPARE(describeTranscript(*m_messages),
             (QStringList{"user|Считай", "assistant|Раз, два, три.|streaming"}));
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(changed.size(), 0);
    m_run->stop();
}

// Status events between the tokens leave the batch alone: the events of one network chunk
// change the transcript once, not once per event.
void TestChatRun::aChunkOfAThousandEventsIsOneBatch()
{
    QList<FakeAiEvent> script;
    QString text;
    for (int i = 0; i < 500; ++i) {
        const QString piece = QStringLiteral("слово%1 ").arg(i);
        text += piece;
        script.append({QStringLiteral("token"), {{QStringLiteral("text"), piece}}});
        script.append({QStringLiteral("status"),
                       {{QStringLiteral("text"), QStringLiteral("Думаю %1").arg(i)}}});
    }
    m_ai->setRunScript(script);
    // All of it in one write, under the size of one loopback segment: one chunk.
    m_ai->setDefaultStreamPlan({-1, 0, 0, -1, FakeStreamPlan::Ending::Silent, {}});
    QSignalSpy inserted(m_messages.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(m_messages.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy status(m_run.get(), &ChatRun::statusTextChanged);
    send(QStringLiteral("Считай"));
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->rowCount(), 2, kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(describeTranscript(*m_messages).last(),
                              "assistant|" + text + "|streaming", kHangMs);
    QCOMPARE(inserted.size(), 2); // the message, then the answer with all its text
    QCOMPARE(changed.size(), 0);
    // The status label too: its first text, then the newest as the batch ends.
    QTRY_COMPARE_WITH_TIMEOUT(m_run->statusText(), QStringLiteral("Думаю 499"), kHangMs);
    QVERIFY2(status.size() <= 2, qPrintable(QString::number(status.size())));
    m_run->stop();
}

// A run whose stream failed for good keeps its record; followed again from it (as the page
// does), it goes on after the last text shown: nothing of the answer comes twice.
void TestChatRun::failedStreamAttachedAgainShowsItsTextOnce()
{
    m_ai->setRunScript(
            {aiEvent("token", R"({"text": "Раз, "})"), aiEvent("status", R"({"text": "Считаю"})"),
             aiEvent("token", R"({"text": "два, "})"), aiEvent("token", R"({"text": "три, "})"),
             aiEvent("token", R"({"text": "четыре."})"), aiEvent("done")});
    m_ai->queueStreamPlan({-1, 0, 0, 5, FakeStreamPlan::Ending::Drop, {}}); // "start" too
    m_ai->setDefaultStreamPlan({-1, 0, 0, -1, FakeStreamPlan::Ending::Close, {}});
    m_ai->refuseNext(kResume, 503, {}, 100);
    runOnce(QStringLiteral("Считай"));
    const QString runId = m_ai->lastRunId();
    QCOMPARE(describeTranscript(*m_messages),
             (QStringList{"user|Считай", "assistant|Раз, два, три, |run=" + runId,
                          "info|Ошибка сервера: 503"}));
    QVERIFY(hasRunRecord());

    m_ai->clearFaults();
    const ActiveRunRecord record = ActiveRunRecord::load();
    QCOMPARE(record.runId, runId);
    QSignalSpy busy(m_run.get(), &ChatRun::busyChanged);
    m_run->attach(record.runId, record.lastEventId, m_messages->trailingTextLength(),
                  kConversation);
    QTRY_VERIFY_WITH_TIMEOUT(!busy.isEmpty() && !m_run->busy(), kHangMs);
    QCOMPARE(describeTranscript(*m_messages),
             (QStringList{"user|Считай", "assistant|Раз, два, три, |run=" + runId,
                          "info|Ошибка сервера: 503", "assistant|четыре.|run=" + runId}));
    QVERIFY(!hasRunRecord());
}

void TestChatRun::toolCallFlushesBufferedTextFirst()
{
    m_ai->setRunScript({aiEvent("token", R"({"text": "Сейчас посмотрю"})"),
                        aiEvent("tool_call", R"({"name": "list_orders"})"),
                        aiEvent("token", R"({"text": "Готово"})"), aiEvent("done")});
    m_ai->setDefaultStreamPlan({-1, 0, 0, -1, FakeStreamPlan::Ending::Close, {}});
    runOnce(QStringLiteral("Заказы"));
    QCOMPARE(describeTranscript(*m_messages),
             (QStringList{"user|Заказы", "assistant|Сейчас посмотрю",
                          "tool|Смотрю заказы|status=calling",
                          "assistant|Готово|run=" + m_ai->lastRunId()}));
}

void TestChatRun::stopEndsTheRunAndForgetsIt()
{
    m_ai->setDefaultStreamPlan({0, 0, 0, 4, FakeStreamPlan::Ending::Silent, {}});
    send(QStringLiteral("Покажи выручку"));
    QTRY_VERIFY_WITH_TIMEOUT(m_messages->lastIndexOfType("tool") >= 0, kHangMs);
    m_run->stop();
    QVERIFY(!m_run->busy());
    QVERIFY(!hasRunRecord());
    QTRY_COMPARE_WITH_TIMEOUT(requests("POST", QStringLiteral("/api/chat/v2/stop")).size(), 1,
                              kHangMs);
    QCOMPARE(bodyOf(requests("POST", QStringLiteral("/api/chat/v2/stop")).first()),
             (QJsonObject{{"runId", m_ai->lastRunId()}}));
    for (const ChatMessagesModel::ChatRow& row : m_messages->rows())
        QVERIFY(!row.isStreaming);

    // Stopping while the run is only starting sends no stop request.
    send(QStringLiteral("Ещё раз"));
    QVERIFY(m_run->busy());
    m_run->stop();
    QVERIFY(!m_run->busy());
    settle();
    QCOMPARE(requests("POST", QStringLiteral("/api/chat/v2/stop")).size(), 1);
}

// A start met by a run already going follows the run its refusal names. A refusal's body is
// read up to 64 KiB: past that only the members that lie whole within it count, so a run id
// after the cap, or one of an object inside the body, names no run, and the turn ends told.
void TestChatRun::conflictFollowsOnlyARunItNames_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("followed");

    QTest::newRow("no run id") << "none" << false;
    QTest::newRow("run id") << "short" << true;
    QTest::newRow("run id within the cap of a long body") << "first" << true;
    QTest::newRow("run id past the cap") << "last" << false;
    QTest::newRow("run id of an inner object") << "inner" << false;
}

void TestChatRun::conflictFollowsOnlyARunItNames()
{
    QFETCH(QString, shape);
    QFETCH(bool, followed);

    runOnce(); // leaves a run at the fake to follow
    const QString running = m_ai->lastRunId();
    const QString pad(100 * 1024, QLatin1Char('x'));
    // An object's members go out in the order of their keys: "apad" < "runId" < "zpad".
    QJsonObject body{{"error", "Уже идёт"}};
    if (shape == QLatin1String("short"))
        body.insert("runId", running);
    else if (shape == QLatin1String("first"))
        body = {{"runId", running}, {"zpad", pad}};
    else if (shape == QLatin1String("last"))
        body = {{"apad", pad}, {"runId", running}};
    else if (shape == QLatin1String("inner"))
        body = {{"meta", QJsonObject{{"runId", running}}}, {"zpad", pad}};
    m_ai->refuseNext(kStart, 409, body);
    m_backend.server().clearRequests();
    runOnce(QStringLiteral("Снова"));
    settle();

    const QList<RecordedRequest> resumes = requests("GET", kResume);
    QCOMPARE(resumes.size(), followed ? 1 : 0);
    if (followed)
        QCOMPARE(QUrlQuery(resumes.first().url).queryItemValue("runId"), running);
    QCOMPARE(m_errors->size(), followed ? 0 : 1);
    if (!followed)
        QCOMPARE(m_errors->first().first().toString(),
                 QStringLiteral("По этому диалогу уже идёт запрос"));
    QVERIFY(!m_run->busy());
}

// The stream client ignores a start while a connection of its own is open, which would leave the
// turn waiting for ever: a start whose session comes then ends the turn with "Ошибка сети" and
// posts nothing.
void TestChatRun::startFindingTheStreamOpenEndsTheTurn()
{
    m_ai->setDefaultStreamPlan({0, 0, 0, 2, FakeStreamPlan::Ending::Silent, {}});
    send(QStringLiteral("Покажи выручку"));
    QTRY_VERIFY_WITH_TIMEOUT(hasRunRecord(), kHangMs);
    QVERIFY(m_run->isStreaming());
    send(QStringLiteral("Ещё"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_run->busy(), kHangMs);
    QCOMPARE(describeTranscript(*m_messages).last(), QStringLiteral("info|Ошибка сети"));
    settle();
    QCOMPARE(requests("POST", kStart).size(), 1);
    QCOMPARE(m_errors->size(), 0);
}

void TestChatRun::secondRefusalOfTheSameStartEndsTheTurn()
{
    m_ai->refuseNext(kStart, 401, {}, 2);
    runOnce();
    QCOMPARE(requests("POST", kStart).size(), 2);
    QCOMPARE(describeTranscript(*m_messages).last(), QStringLiteral("info|Ошибка сервера: 401"));
}

void TestChatRun::refusedResumeNeverPostsTheMessageAgain()
{
    // The stream breaks after the run started; every resume is refused with 401 until the
    // stream client gives up.
    m_ai->queueStreamPlan({0, 0, 0, 3, FakeStreamPlan::Ending::Drop, {}});
    m_ai->refuseNext(kResume, 401, {}, 6);
    runOnce();
    QCOMPARE(requests("GET", kResume).size(), 6);
    QCOMPARE(requests("POST", kStart).size(), 1);
    QCOMPARE(describeTranscript(*m_messages).count("user|Покажи выручку"), 1);
}

void TestChatRun::unavailableRun_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("403") << 403;
    QTest::newRow("404") << 404;
}

void TestChatRun::unavailableRun()
{
    QFETCH(int, status);
    m_ai->queueStreamPlan({0, 0, 0, 4, FakeStreamPlan::Ending::Drop, {}});
    m_ai->refuseNext(kResume, status);
    runOnce();
    QCOMPARE(describeTranscript(*m_messages).last(),
             QStringLiteral("info|Прогон недоступен. Откройте диалог заново."));
    QVERIFY(!hasRunRecord());
    QCOMPARE(m_run->statusText(), QString());
}

void TestChatRun::lostConnection_data()
{
    QTest::addColumn<int>("resumeStatus");
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("recordKept");

    // 0: each resume is answered 200 and ends at once, without progress.
    QTest::newRow("stream keeps breaking")
            << 0 << "info|Соединение потеряно. Откройте диалог заново." << false;
    QTest::newRow("resume refused by the server") << 503 << "info|Ошибка сервера: 503" << true;
}

void TestChatRun::lostConnection()
{
    QFETCH(int, resumeStatus);
    QFETCH(QString, info);
    QFETCH(bool, recordKept);

    m_ai->queueStreamPlan({0, 0, 0, 3, FakeStreamPlan::Ending::Drop, {}});
    m_ai->setDefaultStreamPlan({0, 0, 0, 0, FakeStreamPlan::Ending::Close, {}});
    if (resumeStatus)
        m_ai->refuseNext(kResume, resumeStatus, {}, 10);
    QSignalSpy status(m_run.get(), &ChatRun::statusTextChanged);
    send(QStringLiteral("Покажи выручку"));
    QTRY_COMPARE_WITH_TIMEOUT(m_run->statusText(), QStringLiteral("Переподключение…"), kHangMs);
    QVERIFY(m_run->busy());
    waitIdle();
    QCOMPARE(describeTranscript(*m_messages).last(), info);
    QCOMPARE(hasRunRecord(), recordKept);
    QCOMPARE(m_run->statusText(), QString());
}

void TestChatRun::fatalErrorLeavesNoRecordAndFinalizes()
{
    m_ai->setRunScript({aiEvent("token", R"({"text": "Начинаю"})"),
                        aiEvent("error", R"({"message": "Источник не ответил"})"),
                        aiEvent("error", R"({"fatal": true})")});
    runOnce();
    QCOMPARE(describeTranscript(*m_messages),
             (QStringList{"user|Покажи выручку", "assistant|Начинаю|run=" + m_ai->lastRunId(),
                          "info|Источник не ответил", "info|Ошибка AI-сервиса"}));
    QVERIFY(!hasRunRecord());
}

void TestChatRun::replayContinuesWhereTheTextEnds_data()
{
    QTest::addColumn<int>("breakAfter"); // events of the script written before the break
    QTest::addColumn<int>("chunkBytes");
    const int events = int(replayScript().size()) - 1; // the break never falls after "done"
    for (int k = 0; k <= events; ++k) {
        QTest::addRow("after event %d, one piece", k) << k << -1;
        QTest::addRow("after event %d, event by event", k) << k << 0;
    }
}

// Wherever the stream breaks, the resumed stream continues exactly where the shown text ends:
// tokens still buffered at the break are neither lost nor shown twice.
void TestChatRun::replayContinuesWhereTheTextEnds()
{
    QFETCH(int, breakAfter);
    QFETCH(int, chunkBytes);
    m_ai->setRunScript(replayScript());
    m_ai->queueStreamPlan({chunkBytes, 0, 0, 1 + breakAfter, FakeStreamPlan::Ending::Drop, {}});
    runOnce(QStringLiteral("Считай"));
    QCOMPARE(requests("GET", kResume).size(), 1);
    QCOMPARE(describeTranscript(*m_messages),
             (QStringList{"user|Считай", "assistant|Раз, два, три, четыре, пять, шесть.|run="
                                                 + m_ai->lastRunId()}));
    QCOMPARE(m_errors->size(), 0);
}

QList<FakeAiEvent> TestChatRun::replayScript()
{
    return {aiEvent("token", R"({"text": "Раз, "})"),    aiEvent("token", R"({"text": "два, "})"),
            aiEvent("token", R"({"text": "три, "})"),    aiEvent("status", R"({"text": "Считаю"})"),
            aiEvent("token", R"({"text": "четыре, "})"), aiEvent("token", R"({"text": "пять, "})"),
            aiEvent("token", R"({"text": "шесть."})"),   aiEvent("done")};
}

// A service that answers every attach with 409 and a run to follow is not followed for ever.
void TestChatRun::repeatedConflictsEndTheTurn()
{
    const QJsonObject conflict{{"runId", "run-elsewhere"}};
    m_ai->refuseNext(kStart, 409, conflict);
    m_ai->refuseNext(kResume, 409, conflict, 10);
    runOnce();
    QCOMPARE(requests("GET", kResume).size(), 2);
    QCOMPARE(m_errors->size(), 1);
    QCOMPARE(m_errors->first().first().toString(),
             QStringLiteral("По этому диалогу уже идёт запрос"));
    QVERIFY(!m_run->busy());
}

// Sources repeated over a turn's events are kept once, in the order first seen, and no more
// than the cap; they go on the answer's row when the turn ends.
void TestChatRun::sourcesOfATurnAreKeptOnceUpToTheirCap()
{
    QJsonArray many;
    for (int i = 0; i < TurnSources::kMaxSources + 5; ++i)
        many.append(QJsonObject{{"title", QStringLiteral("Отчёт %1").arg(i)}});
    const QJsonObject first{{"title", "Продажи"}, {"url", "https://help.example.net/sales"}};
    m_ai->setRunScript(
            {aiEvent("token", R"({"text": "Ответ"})"),
             {QStringLiteral("sources"), QJsonObject{{"sources", QJsonArray{first}}}},
             {QStringLiteral("sources"), QJsonObject{{"sources", QJsonArray{first, first}}}},
             aiEvent("done")});
    runOnce();
    const QVariantList kept = m_messages->rows().last().sources;
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().toMap().value("title").toString(), QStringLiteral("Продажи"));

    m_ai->setRunScript({aiEvent("token", R"({"text": "Много"})"),
                        {QStringLiteral("sources"), QJsonObject{{"sources", many}}},
                        aiEvent("done")});
    runOnce();
    const QVariantList capped = m_messages->rows().last().sources;
    QCOMPARE(capped.size(), TurnSources::kMaxSources);
    QCOMPARE(capped.last().toMap().value("title").toString(),
             QStringLiteral("Отчёт %1").arg(TurnSources::kMaxSources - 1));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestChatRun test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chatrun.moc"
