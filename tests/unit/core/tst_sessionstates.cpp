#include "api/asynchttpreply.h"
#include "appcorefixture.h"
#include "assistant/aichatcontroller.h"
#include "assistant/chatmessagesmodel.h"
#include "assistant/conversationsmodel.h"
#include "core/listfailures.h"
#include "fakeaiservice.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTcpServer>

#include <functional>

using namespace AppCoreTest;

namespace {

// What the service does with the session the owner signed in with.
enum class State {
    Sound,
    // The token has expired and is renewed on the way.
    Renewed,
    // The token has expired and its renewal is refused; the stored password still signs in.
    RenewalRefused,
    // The same, and the stored password is no longer the account's.
    RenewalRefusedPasswordChanged,
    // The renewal passes, and every request is refused as unauthenticated all the same.
    RefusedAfterRenewal,
    // Nothing listens where the service was.
    Down,
    // The connection opens and no byte comes back (SIGSTOP).
    Paused,
    // The service started again and knows none of the tokens it issued.
    Restarted,
};

// What the owner sees of a screen asked for in that state.
enum class Outcome {
    // The screen shows its answer; nothing is told.
    Answered,
    // The session ends and the same account signs in again with the stored password: nothing
    // is told, every screen is read again.
    SignedInAgain,
    // The sign-in page asks, once, to sign in again; the screen tells nothing.
    AskedToSignIn,
    // The screen tells its own failure, once.
    ScreenFailed,
};

// A screen's request: each calls back once with its failure's text, or false or its results.
struct Screen
{
    const char* name;
    std::function<void(AppCore*, const QJSValue&)> ask;
};

const QList<Screen>& screens()
{
    static const QList<Screen> all{
            {"home (pull)",
             [](AppCore* core, const QJSValue& cb) {
                 core->update(cb);
             }},
            {"remains",
             [](AppCore* core, const QJSValue& cb) {
                 core->getRemainings(false, 0, 0, cb);
             }},
            {"notifications",
             [](AppCore* core, const QJSValue& cb) {
                 core->getTransactionsInfo(cb);
             }},
            {"settings",
             [](AppCore* core, const QJSValue& cb) {
                 core->loadPushSettings(cb);
             }},
            {"sales",
             [](AppCore* core, const QJSValue& cb) {
                 core->getSellsInfo(cb);
             }},
    };
    return all;
}

struct StateRow
{
    const char* name;
    State state;
    Outcome outcome;
};

const QList<StateRow>& states()
{
    static const QList<StateRow> all{
            {"sound", State::Sound, Outcome::Answered},
            {"token expired and renewed", State::Renewed, Outcome::Answered},
            {"renewal refused", State::RenewalRefused, Outcome::SignedInAgain},
            {"renewal refused, password changed", State::RenewalRefusedPasswordChanged,
             Outcome::AskedToSignIn},
            {"refused after renewal", State::RefusedAfterRenewal, Outcome::AskedToSignIn},
            {"service down", State::Down, Outcome::ScreenFailed},
            {"service paused", State::Paused, Outcome::ScreenFailed},
            {"service restarted", State::Restarted, Outcome::SignedInAgain},
    };
    return all;
}

bool expiresFirst(State state)
{
    return state == State::Renewed || state == State::RenewalRefused
           || state == State::RenewalRefusedPasswordChanged || state == State::RefusedAfterRenewal;
}

bool anyListFailed(const ListFailures* failures)
{
    return failures->points || failures->orderStatuses || failures->orders || failures->warehouses
           || failures->categories || failures->shifts || failures->staff || failures->clients
           || failures->remains;
}

} // namespace

Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Outcome)

// Every state of the session the service may leave, across every screen and the assistant:
// what the owner sees, that each failure is told once, and that the owner can go on.
class TestSessionStates : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        startFake();
        m_ai = new FakeAiService(&m_fake, this);
    }
    void init() { createCore(); }
    void cleanup()
    {
        TestEnvironment::useProxy(m_fake.port());
        m_fake.setPaused(false);
        m_fake.releaseHeld();
        m_ai->clearFaults();
        destroyCore();
    }

    void everyScreenThroughEveryState_data();
    void everyScreenThroughEveryState();
    void assistantThroughEveryState_data();
    void assistantThroughEveryState();
    void signingInAgainAsTheSameAccountKeepsTheChat();

private:
    void signInAs(State state);
    void enter(State state);
    void leave(State state);
    // Until nothing waits any more, the waits of a paused service ended by their time limit,
    // driven here.
    void settleThrough(State state);
    quint16 deadPort();

    FakeAiService* m_ai = nullptr;
};

void TestSessionStates::signInAs(State state)
{
    if (expiresFirst(state))
        m_fake.expiresIn = 0; // expired the moment it is given
    signIn("cafe", "owner@cafe.test", "secret");
    // Every read of the sign-in settled first: a renewal still to come would hold an hour.
    QVERIFY(settlePool());
    m_fake.expiresIn = 3600;
}

void TestSessionStates::enter(State state)
{
    switch (state) {
    case State::Sound:
    case State::Renewed:
        break;
    case State::RenewalRefused:
        m_fake.refuseRefresh = true;
        break;
    case State::RenewalRefusedPasswordChanged:
        m_fake.refuseRefresh = true;
        m_env->password = QStringLiteral("an old password");
        break;
    case State::RefusedAfterRenewal:
        m_fake.refuseAccessTokens = true;
        break;
    case State::Down:
        TestEnvironment::useProxy(deadPort());
        break;
    case State::Paused:
        m_fake.setPaused(true);
        break;
    case State::Restarted:
        m_fake.forgetTokens();
        m_ai->revokeTokens();
        break;
    }
}

// The service is sound again.
void TestSessionStates::leave(State)
{
    m_fake.refuseRefresh = false;
    m_fake.refuseAccessTokens = false;
    TestEnvironment::useProxy(m_fake.port());
    m_fake.setPaused(false);
    m_fake.releaseHeld();
}

void TestSessionStates::settleThrough(State state)
{
    if (state == State::Paused) {
        QTRY_VERIFY_WITH_TIMEOUT(m_fake.heldCount() > 0, kHangMs);
        // Each pass ends the waits of the moment; what they lead to is asked and held anew.
        QTRY_VERIFY_WITH_TIMEOUT(
                (AsyncHttpReply::expireWaitingRequests(), TestEnvironment::poolIdle()), kHangMs);
    }
    QVERIFY(settlePool());
}

quint16 TestSessionStates::deadPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 1;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void TestSessionStates::everyScreenThroughEveryState_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("screen");
    for (const StateRow& row : states()) {
        for (int screen = 0; screen < screens().size(); ++screen)
            QTest::addRow("%s, %s", row.name, screens().at(screen).name)
                    << row.state << row.outcome << screen;
    }
}

void TestSessionStates::everyScreenThroughEveryState()
{
    QFETCH(State, state);
    QFETCH(Outcome, outcome);
    QFETCH(int, screen);
    const Screen& asked = screens().at(screen);
    signInAs(state);
    QSignalSpy errors(m_core, &AppCore::error);
    QSignalSpy signInRequired(m_core, &AppCore::signInRequired);
    QSignalSpy listsChanged(m_env->listFailures, &ListFailures::changed);
    const int signInsBefore = int(m_fake.requestsTo(kNolva + "/oauth/token").size());

    enter(state);
    CallbackRecorder recorder;
    asked.ask(m_core, recorder.function());
    settleThrough(state);

    QCOMPARE(errors.count(), 0);
    const bool listsFailed = anyListFailed(m_env->listFailures);
    // A screen tells its failure in its callback or, for the lists of a refresh, in their
    // failure state: one or the other, once.
    const int told = int(recorder.failures().size()) + (listsFailed ? 1 : 0);
    switch (outcome) {
    case Outcome::Answered:
        QCOMPARE(recorder.calls().size(), 1);
        QCOMPARE(told, 0);
        QCOMPARE(signInRequired.count(), 0);
        break;
    case Outcome::SignedInAgain:
        // The refused session's answers land nowhere; the new one reads every list again.
        QCOMPARE(told, 0);
        QCOMPARE(signInRequired.count(), 0);
        QCOMPARE(m_env->domain, QStringLiteral("cafe"));
        QVERIFY(m_fake.requestsTo(kNolva + "/oauth/token").size() > signInsBefore);
        QVERIFY(!m_env->pointModel->getSelectedPointUuids().isEmpty()
                || m_env->pointModel->rowCount() > 0);
        break;
    case Outcome::AskedToSignIn:
        QCOMPARE(told, 0);
        QCOMPARE(signInRequired.count(), 1);
        QCOMPARE(signInRequired.first().first().toString(),
                 QStringLiteral("Сервер завершил сеанс. Войдите снова."));
        // The sign-in page opens with the account's domain and user name.
        QCOMPARE(m_env->domain, QStringLiteral("cafe"));
        QCOMPARE(m_env->username, QStringLiteral("owner@cafe.test"));
        QCOMPARE(m_env->pointModel->rowCount(), 0);
        break;
    case Outcome::ScreenFailed:
        QCOMPARE(told, 1);
        QCOMPARE(signInRequired.count(), 0);
        break;
    }

    // The owner goes on: once the service is sound again (signing in by hand where asked to),
    // the same screen answers, and every list has been read.
    leave(state);
    if (outcome == Outcome::AskedToSignIn)
        authorize("cafe", "owner@cafe.test", "secret");
    CallbackRecorder again;
    asked.ask(m_core, again.function());
    QVERIFY(settlePool());
    QTRY_COMPARE_WITH_TIMEOUT(again.calls().size(), 1, kHangMs);
    QCOMPARE(again.failures(), QStringList());
    if (screen == 0)
        QVERIFY(!anyListFailed(m_env->listFailures));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(signInRequired.count(), outcome == Outcome::AskedToSignIn ? 1 : 0);
}

void TestSessionStates::assistantThroughEveryState_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("errorsTold");
    QTest::newRow("sound") << State::Sound << false << 0;
    QTest::newRow("token expired and renewed") << State::Renewed << false << 0;
    QTest::newRow("renewal refused") << State::RenewalRefused << false << 0;
    QTest::newRow("renewal refused, password changed")
            << State::RenewalRefusedPasswordChanged << true << 0;
    // The assistant's own service knows the owner's token: only the owner API refuses it.
    QTest::newRow("refused after renewal") << State::RefusedAfterRenewal << false << 0;
    QTest::newRow("service down") << State::Down << false << 1;
    QTest::newRow("service paused") << State::Paused << false << 1;
    QTest::newRow("service restarted") << State::Restarted << false << 0;
}

// The assistant is set up in each state and a message sent: told at most once, on its own
// page, and set up once the service is sound again.
void TestSessionStates::assistantThroughEveryState()
{
    QFETCH(State, state);
    QFETCH(bool, asked);
    QFETCH(int, errorsTold);
    signInAs(state);
    AiChatController* chat = m_core->aiChat();
    QSignalSpy chatErrors(chat, &AiChatController::errorOccurred);
    QSignalSpy errors(m_core, &AppCore::error);
    QSignalSpy signInRequired(m_core, &AppCore::signInRequired);

    enter(state);
    chat->activate();
    settleThrough(state);
    QCOMPARE(chatErrors.count(), errorsTold);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(signInRequired.count(), asked ? 1 : 0);
    QVERIFY(!chat->initializing());

    leave(state);
    if (asked)
        authorize("cafe", "owner@cafe.test", "secret");
    // The page activates again whenever the assistant is not ready.
    chat->activate();
    QTRY_VERIFY_WITH_TIMEOUT(chat->ready(), kHangMs);
    chat->sendMessage(QStringLiteral("Какая выручка сегодня?"));
    QTRY_VERIFY_WITH_TIMEOUT(!chat->busy() && chat->messages()->rowCount() >= 2, kHangMs);
    QVERIFY(settlePool());
    QCOMPARE(chatErrors.count(), errorsTold);
    QCOMPARE(errors.count(), 0);
}

// The checked row of the saved accounts signs in again as the account shown: its conversations
// and the one shown stay, and the shown one is read again.
void TestSessionStates::signingInAgainAsTheSameAccountKeepsTheChat()
{
    signIn("cafe", "owner@cafe.test", "secret");
    AiChatController* chat = m_core->aiChat();
    chat->activate();
    QTRY_VERIFY_WITH_TIMEOUT(chat->ready(), kHangMs);
    chat->sendMessage(QStringLiteral("Какая выручка сегодня?"));
    QTRY_VERIFY_WITH_TIMEOUT(!chat->busy() && chat->messages()->rowCount() >= 2, kHangMs);
    QVERIFY(settlePool());
    const QString shown = chat->currentConversationId();
    const int rows = chat->messages()->rowCount();
    const int listed = chat->conversations()->rowCount();
    QVERIFY(!shown.isEmpty());
    const QString historyPath = QStringLiteral("/api/conversations/%1/messages").arg(shown);
    const int historyReads = int(m_fake.requestsTo(historyPath).size());

    authorize("cafe", "owner@cafe.test", "secret");
    QCOMPARE(chat->currentConversationId(), shown);
    QCOMPARE(chat->conversations()->rowCount(), listed);
    chat->activate(); // as the page does once the assistant is no longer ready
    QTRY_VERIFY_WITH_TIMEOUT(chat->ready(), kHangMs);
    QVERIFY(settlePool());
    QTRY_COMPARE_WITH_TIMEOUT(int(m_fake.requestsTo(historyPath).size()), historyReads + 1,
                              kHangMs);
    QCOMPARE(chat->currentConversationId(), shown);
    QCOMPARE(chat->messages()->rowCount(), rows);

    // Another account starts afresh.
    authorize("bar", "owner@bar.test", "barpass");
    QVERIFY(chat->currentConversationId().isEmpty());
    QCOMPARE(chat->messages()->rowCount(), 0);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestSessionStates test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sessionstates.moc"
