#include "api/answergate.h"
#include "api/asynchttpreply.h"
#include "appcorefixture.h"
#include "assistant/aichatcontroller.h"
#include "core/listfailures.h"
#include "core/perioddays.h"
#include "envstate.h"
#include "fakeaiservice.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "platform/urlopener.h"
#include "testenvironment.h"
#include "testshard.h"

#include <QGuiApplication>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>

using namespace AppCoreTest;

namespace {

const QString kSpa = QStringLiteral("/spa/v1");

using Action = std::function<void(AppCore*, AppEnv*, const QJSValue&)>;

// How a held request is overtaken before its answer is let through. Another account, and the same
// one, sign in through AppCore::auth as the interface does; with the token expired, the held
// request renews it first (the server refuses the old one) and a newer request overtakes it.
enum class Overtake { Newer, Selection, SignOut, Switch, SameAccount, TokenExpired };
const QList<Overtake> kOvertakes{Overtake::Newer,  Overtake::Selection,   Overtake::SignOut,
                                 Overtake::Switch, Overtake::SameAccount, Overtake::TokenExpired};

// A new session, which ends the account every request of the old one was asked under.
bool endsTheSession(Overtake how)
{
    return how == Overtake::SignOut || how == Overtake::Switch || how == Overtake::SameAccount;
}

// How the held request ends: its answer as the server sent it, or a failure.
enum class Ending { Answer, ErrorAnswer, Dropped, TimedOut };
const QList<Ending> kEndings{Ending::Answer, Ending::ErrorAnswer, Ending::Dropped,
                             Ending::TimedOut};
const QList<Ending> kFailures{Ending::ErrorAnswer, Ending::Dropped, Ending::TimedOut};

// One request kind of the core: where its answer is held, how it is asked for, and what asks
// for a newer one of its kind.
struct Kind
{
    // The AppCore slot it stands for; empty for the requests the core issues itself.
    QByteArray slot;
    QByteArray method;
    QString path;
    QString queryHas;
    Action ask;
    Action newer;
    // A change of the selection overtakes it too.
    bool selectionOvertakes = false;
    // The newer request ends the account the held one was for (a sign-in, a sign-out): the
    // held one's callback never comes.
    bool newerEndsAccount = false;
    Action prepare = {};
    // What tells its failure while it is current, besides or instead of the callback: a piece
    // of state (EnvState's name) that turns true. Empty: the callback tells it alone.
    QString told = {};
};

void refresh(AppCore* core, AppEnv*, const QJSValue&)
{
    core->update();
}

void summary(AppCore* core, AppEnv*, const QJSValue&)
{
    core->updatePageService.updateSummaryPage();
}

void comparison(AppCore* core, AppEnv*, const QJSValue&)
{
    core->updatePageService.updateComparisonData();
}

Kind refreshStep(const QString& path, const QString& queryHas, bool selection, const QString& told)
{
    return {{}, "GET", kNolva + path, queryHas, refresh, refresh, selection, false, {}, told};
}

Kind summaryRead(const QString& path, const QString& queryHas, const QString& told)
{
    return {{}, "GET", kNolva + path, queryHas, summary, summary, true, false, {}, told};
}

void selectComparison(AppCore*, AppEnv* env, const QJSValue&)
{
    env->showPreviousPeriodAmounts = true;
    env->comparisonPeriodName = QStringLiteral("День");
}

void signInToBar(AppCore* core, AppEnv*, const QJSValue& cb)
{
    core->auth("bar", "owner@bar.test", "barpass", cb);
}

void signInToDeli(AppCore* core, AppEnv*, const QJSValue& cb)
{
    core->auth("deli", "owner@deli.test", "delipass", cb);
}

Kind comparisonRead(const QString& path, const QString& queryHas)
{
    Kind read{{}, "GET", kNolva + path, queryHas, comparison, comparison, true};
    read.prepare = selectComparison;
    read.told = QStringLiteral("comparisonFailed");
    return read;
}

const QHash<QString, Kind>& kinds()
{
    static const QHash<QString, Kind> table{
            {"sign-in",
             {"auth", "POST", kNolva + "/oauth/token", {}, signInToBar, signInToDeli, false, true}},
            {"domain configuration at sign-in",
             {"auth",
              "GET",
              kNolva + "/domain-config",
              {},
              signInToBar,
              signInToDeli,
              false,
              true,
              {},
              QStringLiteral("domenConfigFailed")}},
            {"removal's sign-in to the next account",
             {"removeAccount",
              "POST",
              kNolva + "/oauth/token",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->removeAccount(cb); },
              signInToDeli,
              false,
              true,
              // Two saved accounts: the removal signs in to the one left.
              signInToBar}},
            {"sign-out with the notifications' cleanup",
             {"logoutWithPushCleanup",
              "POST",
              kNolva + "/oauth/logout",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->logoutWithPushCleanup(cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->logoutWithPushCleanup(cb); },
              false,
              true}},
            {"client card",
             {"getClientInformation",
              "GET",
              kNolva + "/marketing/clients/1",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getClientInformation("c1", 1, cb);
              },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getClientInformation("c2", 2, cb);
              }}},
            {"category tap",
             {"getSubCategories",
              "GET",
              kNolva + "/nomenclature-categories",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->getSubCategories(1, 0, cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getSubCategories(2, 0, cb);
              }}},
            {"remains",
             {"getRemainings",
              "GET",
              kNolva + "/warehouse/remainings",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getRemainings(true, 0, 0, cb);
              },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getRemainings(false, 0, 0, cb);
              }}},
            {"warehouse total",
             {"getWarehouseTotal",
              "GET",
              kNolva + "/warehouse/remainings",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->getWarehouseTotal(0, cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getWarehouseTotal(1, cb);
              }}},
            {"category total",
             {"getCategoryTotal",
              "GET",
              kNolva + "/warehouse/remainings",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getCategoryTotal(0, 0, false, cb);
              },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getCategoryTotal(1, 0, false, cb);
              }}},
            {"write-offs' sign-in",
             {"getWriteOffs",
              "POST",
              kSpa + "/oauth/token",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->getWriteOffs(cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getWriteOffs(cb);
              }}},
            {"write-offs' first page",
             {"getWriteOffs",
              "GET",
              kSpa + "/warehouse/writeoffs",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->getWriteOffs(cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->getWriteOffs(cb); },
              false,
              false,
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  // The second client signs in first; its page is what waits.
                  core->getWriteOffs(cb);
              }}},
            {"orders refresh",
             {"refreshOrdersInfo", "GET", kNolva + "/orders", "per-page=20",
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->refreshOrdersInfo(cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->refreshOrdersInfo(cb); },
              true}},
            {"cash journal",
             {"getTransactionsInfo",
              "GET",
              kNolva + "/shifts",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->getTransactionsInfo(cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getTransactionsInfo(cb);
              }}},
            {"sales",
             {"getSellsInfo",
              "GET",
              kNolva + "/analytics/sells",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->getSellsInfo(cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getSellsInfo(cb);
              }}},
            {"shift route through a refresh",
             {"selectShiftForPush",
              "GET",
              kNolva + "/warehouses",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->selectShiftForPush("not-loaded-yet", cb);
              },
              // Through a refresh of its own, which overtakes the held one's refresh too: a
              // route to a loaded shift runs none, and the held one's refresh stays current.
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->selectShiftForPush("not-loaded-either", cb);
              },
              false,
              false,
              {},
              QStringLiteral("listFailures.warehouses")}},
            {"server switches' read, overtaken by a change",
             {"loadPushSettings",
              "GET",
              kNolva + "/system/user/nolva-config",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->loadPushSettings(cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->setPushSetting("is_shift_open_push", false, cb);
              }}},
            {"server switch's change, overtaken by the next tap",
             {"setPushSetting",
              "PUT",
              kNolva + "/system/user/nolva-config",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->setPushSetting("is_shift_open_push", false, cb);
              },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->setPushSetting("is_shift_open_push", true, cb);
              }}},
            {"summary orders",
             summaryRead("/orders", "per-page=100", QStringLiteral("summaryOrdersFailed"))},
            {"summary points", summaryRead("/points", {}, QStringLiteral("summaryPointsFailed"))},
            {"summary sales",
             summaryRead("/analytics/sells", {}, QStringLiteral("summaryTopDishesFailed"))},
            {"comparison shifts",
             comparisonRead("/shifts", "clientsCount,ordersCount,paymentTypes")},
            // The comparison alone asks for no other orders list.
            {"comparison orders", comparisonRead("/orders", "per-page=100")},
            {"orders view page 1",
             {{},
              "GET",
              kNolva + "/orders",
              "per-page=20",
              [](AppCore* core, AppEnv*, const QJSValue&) {
                  core->updatePageService.updateOrdersPage();
              },
              [](AppCore* core, AppEnv*, const QJSValue&) {
                  core->updatePageService.updateOrdersPage();
              },
              true,
              false,
              {},
              QStringLiteral("listFailures.orders")}},
            {"full refresh followed by the pull",
             {"update",
              "GET",
              kNolva + "/warehouses",
              {},
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->update(cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->update(cb); },
              false,
              false,
              {},
              QStringLiteral("listFailures.warehouses")}},
            {"refresh points",
             refreshStep("/points", {}, true, QStringLiteral("listFailures.points"))},
            {"refresh order statuses", refreshStep("/order-statuses", {}, false,
                                                   QStringLiteral("listFailures.orderStatuses"))},
            {"refresh orders page",
             refreshStep("/orders", "per-page=20", true, QStringLiteral("listFailures.orders"))},
            {"refresh summary orders read ahead",
             refreshStep("/orders", "per-page=100", true, QStringLiteral("summaryOrdersFailed"))},
            {"refresh warehouses",
             refreshStep("/warehouses", {}, false, QStringLiteral("listFailures.warehouses"))},
            {"refresh categories", refreshStep("/nomenclature-categories", {}, false,
                                               QStringLiteral("listFailures.categories"))},
            {"refresh shifts", refreshStep("/shifts", "point&per-page=100", false,
                                           QStringLiteral("listFailures.shifts"))},
            {"refresh staff",
             refreshStep("/users", {}, false, QStringLiteral("listFailures.staff"))},
            {"refresh clients",
             refreshStep("/marketing/clients", {}, false, QStringLiteral("listFailures.clients"))},
    };
    return table;
}

using AiAction = std::function<void(AiChatController*, const QStringList& conversations)>;

// One request kind of the assistant: the path its answer is held at ("%1" and "%2" stand for
// the two conversations made first), how it is asked for and what asks for a newer one.
struct AiKind
{
    QString path;
    AiAction ask;
    AiAction newer;
};

// Set up anew: the session, then the conversations' list read again.
void reactivate(AiChatController* chat, const QStringList&)
{
    chat->resetState();
    chat->activate();
}

// By the names of AnswerGate::Kind.
const QHash<QString, AiKind>& aiKinds()
{
    static const QHash<QString, AiKind> table{
            {"AiConversations", {"/api/conversations", reactivate, reactivate}},
            {"AiHistory",
             {"/api/conversations/%1/messages",
              [](AiChatController* chat, const QStringList& ids) {
                  chat->switchConversation(ids.at(0));
              },
              [](AiChatController* chat, const QStringList& ids) {
                  chat->switchConversation(ids.at(1));
              }}},
            {"AiConversationCreate",
             {"/api/conversations",
              [](AiChatController* chat, const QStringList&) { chat->newConversation(); },
              [](AiChatController* chat, const QStringList&) {
                  chat->newConversation();
              }}},
            {"AiConversationRemove",
             {"/api/conversations/%1",
              [](AiChatController* chat, const QStringList& ids) {
                  chat->removeConversation(ids.at(0));
              },
              [](AiChatController* chat, const QStringList& ids) {
                  chat->removeConversation(ids.at(0));
              }}},
            {"AiReports",
             {"/api/reports",
              [](AiChatController* chat, const QStringList&) { chat->loadReports(); },
              [](AiChatController* chat, const QStringList&) {
                  chat->loadReports();
              }}},
            {"AiReportOpen",
             {"/api/reports/r1",
              [](AiChatController* chat, const QStringList&) { chat->openReport("r1"); },
              [](AiChatController* chat, const QStringList&) {
                  chat->openReport("r2");
              }}},
            {"AiFileLink",
             {"/api/files/f1/link",
              [](AiChatController* chat, const QStringList&) { chat->openGeneratedFile("f1"); },
              [](AiChatController* chat, const QStringList&) {
                  chat->openGeneratedFile("f2");
              }}},
    };
    return table;
}

QJsonObject report(const QString& id)
{
    return {{"id", id}, {"title", "Отчёт " + id}, {"body", "Текст"}, {"readAt", QString()}};
}

QString nameOf(Ending ending)
{
    switch (ending) {
    case Ending::Answer:
        return QStringLiteral("its answer");
    case Ending::ErrorAnswer:
        return QStringLiteral("an error answer");
    case Ending::Dropped:
        return QStringLiteral("a dropped connection");
    case Ending::TimedOut:
        return QStringLiteral("no answer until the time-out");
    }
    return {};
}

// The fault that holds a request at the fake until the test lets it end as `ending` says.
FakeFault heldUntilLetThrough(Ending ending)
{
    switch (ending) {
    case Ending::Answer:
    case Ending::TimedOut:
        return FakeFault::held();
    case Ending::ErrorAnswer:
        return FakeFault::heldBack(
                FakeFault::answer(500, R"({"name":"Error","message":"Сбой","status":500})"));
    case Ending::Dropped:
        return FakeFault::heldBack(FakeFault::dropConnection());
    }
    return {};
}

QString nameOf(Overtake overtake)
{
    switch (overtake) {
    case Overtake::Newer:
        return QStringLiteral("a newer request");
    case Overtake::Selection:
        return QStringLiteral("a new choice");
    case Overtake::SignOut:
        return QStringLiteral("sign-out");
    case Overtake::Switch:
        return QStringLiteral("another account");
    case Overtake::SameAccount:
        return QStringLiteral("the same account signed in again");
    case Overtake::TokenExpired:
        return QStringLiteral("the token expired");
    }
    return {};
}

// Failure lines of the log (critical), counted for the whole run.
int g_failureLines = 0;
QtMessageHandler g_previousHandler = nullptr;

void countFailureLines(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg)
        ++g_failureLines;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The slots of AppCore that take a script callback.
QSet<QByteArray> slotsWithCallbacks()
{
    QSet<QByteArray> names;
    const QMetaObject& meta = AppCore::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Slot
            && method.parameterTypes().contains(QByteArrayLiteral("QJSValue")))
            names.insert(method.name());
    }
    return names;
}

// How many times a piece of AppEnv's state (EnvState's name) turned true: each is a failure told.
class ToldWatch
{
public:
    ToldWatch(AppEnv* env, const QString& name)
        : m_env(env)
        , m_name(name)
    {
        if (m_name.isEmpty())
            return;
        m_was = value();
        const auto look = [this] {
            const bool now = value();
            if (now && !m_was)
                ++m_times;
            m_was = now;
        };
        QObject::connect(env, &AppEnv::changed, &m_scope, look);
        QObject::connect(env->listFailures, &ListFailures::changed, &m_scope, look);
    }
    int times() const { return m_times; }

private:
    bool value() const { return EnvState::stateOf(m_env).value(m_name).toBool(); }

    AppEnv* m_env;
    QString m_name;
    QObject m_scope;
    bool m_was = false;
    int m_times = 0;
};

// A whole list the fake sends as many pages of one row each, and what reads it.
struct WholeList
{
    QString path;
    QString queryHas;
    Action ask;
    Action newer;
    bool selectionOvertakes = false;
    Action prepare = {};
};

const QHash<QString, WholeList>& wholeLists()
{
    static const QHash<QString, WholeList> table{
            {"warehouse total",
             {kNolva + "/warehouse/remainings", "warehouse_id=1",
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->getWarehouseTotal(1, cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getWarehouseTotal(2, cb);
              }}},
            {"category total",
             {kNolva + "/warehouse/remainings", "nomenclature_category_id=1",
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getCategoryTotal(1, 0, true, cb);
              },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getCategoryTotal(2, 0, true, cb);
              }}},
            {"cash journal",
             {kNolva + "/shifts", "shiftTransactions",
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->getTransactionsInfo(cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getTransactionsInfo(cb);
              }}},
            {"sub-categories",
             {kNolva + "/nomenclature-categories", "parent_id=1&",
              [](AppCore* core, AppEnv*, const QJSValue& cb) { core->getSubCategories(1, 0, cb); },
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getSubCategories(2, 0, cb);
              }}},
            {"refresh points", {kNolva + "/points", {}, refresh, refresh, true}},
            {"refresh warehouses", {kNolva + "/warehouses", {}, refresh, refresh}},
            {"refresh categories", {kNolva + "/nomenclature-categories", {}, refresh, refresh}},
            {"refresh shifts", {kNolva + "/shifts", "point&per-page=100", refresh, refresh}},
            {"summary points", {kNolva + "/points", {}, summary, summary, true}},
            {"summary shifts", {kNolva + "/shifts", "point&per-page=100", summary, summary, true}},
            {"comparison shifts",
             {kNolva + "/shifts", "clientsCount,ordersCount,paymentTypes", comparison, comparison,
              true, selectComparison}},
    };
    return table;
}

// One row a page, announcing far more pages than any read asks for here.
QByteArray manyPages()
{
    return R"({"items":[{"id":1,"uuid":"u1","name":"Один"}],"_meta":{"pageCount":40,"perPage":1}})";
}

} // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Overtake)

// One gate for every answer: held at the fake, overtaken, then let through as its answer or a
// failure, a request changes nothing of AppEnv and calls back by the one rule (once without
// data when overtaken, never for an account that has gone); one that fails while current tells
// its failure once.
class TestAnswerGate : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g_previousHandler = qInstallMessageHandler(countFailureLines);
        startFake();
        m_triesOfADrop = triesOfADrop();
        QVERIFY(m_triesOfADrop >= 1);
        m_ai = new FakeAiService(&m_fake, this);
        m_ai->setConversationLimit(1000);
        m_ai->addFile("f1", "a.pdf");
        m_ai->addFile("f2", "b.pdf");
        UrlOpener::setHandler([this](const QUrl& url) {
            m_opened.append(url.toString());
            return true;
        });
    }
    void cleanupTestCase() { UrlOpener::setHandler({}); }
    void init()
    {
        if (!TestShard::takesTurn())
            QSKIP("a row of another entry");
        createCore();
    }
    void cleanup()
    {
        m_ai->clearFaults();
        m_fake.clearFaults();
        m_fake.releaseHeld();
        destroyCore();
    }

    void everySlotWithACallbackHasARow();
    // One entry per way of overtaking, each over every request kind it applies to.
    void lateAnswerAfterANewerRequest_data() { kindsOvertakenBy(Overtake::Newer); }
    void lateAnswerAfterANewerRequest() { lateAnswerChangesNothing(Overtake::Newer); }
    void lateAnswerAfterANewChoice_data() { kindsOvertakenBy(Overtake::Selection); }
    void lateAnswerAfterANewChoice() { lateAnswerChangesNothing(Overtake::Selection); }
    void lateAnswerAfterSignOut_data() { kindsOvertakenBy(Overtake::SignOut); }
    void lateAnswerAfterSignOut() { lateAnswerChangesNothing(Overtake::SignOut); }
    void lateAnswerAfterAnotherAccount_data() { kindsOvertakenBy(Overtake::Switch); }
    void lateAnswerAfterAnotherAccount() { lateAnswerChangesNothing(Overtake::Switch); }
    void lateAnswerAfterTheSameAccountAgain_data() { kindsOvertakenBy(Overtake::SameAccount); }
    void lateAnswerAfterTheSameAccountAgain() { lateAnswerChangesNothing(Overtake::SameAccount); }
    void lateAnswerWithTheTokenExpired_data() { kindsOvertakenBy(Overtake::TokenExpired); }
    void lateAnswerWithTheTokenExpired() { lateAnswerChangesNothing(Overtake::TokenExpired); }
    void everyAssistantKindHasARow();
    void lateAssistantAnswerAfterANewerRequest_data() { aiKindsOvertakenBy(Overtake::Newer); }
    void lateAssistantAnswerAfterANewerRequest() { lateAiAnswerChangesNothing(Overtake::Newer); }
    void lateAssistantAnswerAfterSignOut_data() { aiKindsOvertakenBy(Overtake::SignOut); }
    void lateAssistantAnswerAfterSignOut() { lateAiAnswerChangesNothing(Overtake::SignOut); }
    void lateAssistantAnswerAfterAnotherAccount_data() { aiKindsOvertakenBy(Overtake::Switch); }
    void lateAssistantAnswerAfterAnotherAccount() { lateAiAnswerChangesNothing(Overtake::Switch); }
    void lateAssistantAnswerAfterTheSameAccountAgain_data()
    {
        aiKindsOvertakenBy(Overtake::SameAccount);
    }
    void lateAssistantAnswerAfterTheSameAccountAgain()
    {
        lateAiAnswerChangesNothing(Overtake::SameAccount);
    }
    void failureWhileCurrentIsToldOnce_data();
    void failureWhileCurrentIsToldOnce();
    void overtakenWholeListAsksForNoFurtherPage_data();
    void overtakenWholeListAsksForNoFurtherPage();
    void overtakenPointsReadAsksForNoShifts_data();
    void overtakenPointsReadAsksForNoShifts();
    void failedCategoryReadSaysWhy();

private:
    // Everything under way answered but `held` requests; the summary shown while the account
    // is there (a gone account's dashboard keeps what it showed).
    void settleAll(int held, bool accountGone = false)
    {
        if (!accountGone)
            QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary || m_env->domain.isEmpty(), kHangMs);
        QVERIFY(settlePoolBut(held));
    }
    void overtake(Overtake how, const Kind& kind, CallbackRecorder& newer);
    // Signed in (every token expired when `expired`: each request renews it first, the server
    // refusing the old one), the kind prepared and its request held at the fake until
    // letThrough.
    void askHeld(const Kind& kind, Ending ending, CallbackRecorder& recorder, bool expired = false);
    // What the owner is told when the kind, asked and held, ends as `ending` while current.
    struct Told
    {
        QStringList calls;
        QStringList failures;
        int stateTurnedTrue = 0;
        int errors = 0;
    };
    Told toldWhenCurrent(const Kind& held, Ending ending, bool expired);
    // Signed in with tokens that came expired: the server refuses them from now on, and the
    // next request renews them first, for tokens that then last.
    void expireTheTokens()
    {
        QVERIFY(settlePool());
        m_fake.expiresIn = 3600;
        m_fake.revokeAccessTokens();
    }
    void letThrough(const QByteArray& method, const QString& path, const QString& queryHas,
                    Ending ending);
    void kindsOvertakenBy(Overtake how);
    void lateAnswerChangesNothing(Overtake how);
    void aiKindsOvertakenBy(Overtake how);
    // The assistant activated under "cafe" with two conversations made, the second shown; their
    // ids in `ids`.
    void activateAssistant(QStringList& ids);
    void lateAiAnswerChangesNothing(Overtake how);

    int triesOfADrop();

    FakeAiService* m_ai = nullptr;
    int m_triesOfADrop = 1;
    // The web addresses the assistant opened.
    QStringList m_opened;
};

void TestAnswerGate::everySlotWithACallbackHasARow()
{
    QSet<QByteArray> covered;
    for (const Kind& kind : kinds())
        covered.insert(kind.slot);
    covered.remove({});
    QCOMPARE(covered, slotsWithCallbacks());
}

void TestAnswerGate::kindsOvertakenBy(Overtake how)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Ending>("ending");
    QStringList names = kinds().keys();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        if (how == Overtake::Selection && !kinds().value(name).selectionOvertakes)
            continue;
        for (Ending ending : kEndings)
            QTest::addRow("%s, %s, %s", qPrintable(name), qPrintable(nameOf(how)),
                          qPrintable(nameOf(ending)))
                    << name << ending;
    }
}

void TestAnswerGate::overtake(Overtake how, const Kind& kind, CallbackRecorder& newer)
{
    switch (how) {
    case Overtake::Newer:
        kind.newer(m_core, m_env, newer.function());
        if (!kind.slot.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(newer.calls().size(), 1, kHangMs);
        break;
    case Overtake::Selection: {
        const QDate today = QDate::currentDate();
        m_core->selectedPeriod(PeriodDays::startOf(today), PeriodDays::endOf(today), "Сегодня");
        break;
    }
    case Overtake::SignOut:
        m_core->logout();
        break;
    case Overtake::Switch:
        authorize("bar", "owner@bar.test", "barpass");
        break;
    case Overtake::SameAccount:
        authorize("cafe", "owner@cafe.test", "secret");
        break;
    case Overtake::TokenExpired:
        overtake(Overtake::Newer, kind, newer);
        break;
    }
}

void TestAnswerGate::askHeld(const Kind& kind, Ending ending, CallbackRecorder& recorder,
                             bool expired)
{
    m_fake.expiresIn = expired ? 30 : 3600;
    signIn("cafe", "owner@cafe.test", "secret");
    if (kind.prepare) {
        CallbackRecorder prepared;
        kind.prepare(m_core, m_env, prepared.function());
        if (!kind.slot.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(prepared.calls().size(), 1, kHangMs);
        settleAll(0);
    }
    if (expired)
        expireTheTokens();
    clearRequestsWhenSettled();
    m_fake.setFault(kind.method, kind.path,
                    FakeFault::whereQueryHas(heldUntilLetThrough(ending), kind.queryHas));
    kind.ask(m_core, m_env, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    QVERIFY(settlePoolBut(1));
}

// The held request ends as the row says: its answer or failure sent, or its time limit reached
// (driven here, not waited for).
void TestAnswerGate::letThrough(const QByteArray& method, const QString& path,
                                const QString& queryHas, Ending ending)
{
    switch (ending) {
    case Ending::Answer:
    case Ending::ErrorAnswer:
        m_fake.releaseHeld();
        return;
    case Ending::TimedOut:
        AsyncHttpReply::expireWaitingRequests();
        return;
    case Ending::Dropped:
        break;
    }
    // The client sends a request again when its connection closes before any answer: each of
    // those tries is dropped too, and nothing after them.
    m_fake.setFault(
            method, path,
            FakeFault::whereQueryHas(FakeFault::heldBack(FakeFault::dropConnection()), queryHas));
    m_fake.releaseHeld();
    // A client that has stopped trying (its session ended meanwhile) sends no more.
    for (int tried = 1; tried < m_triesOfADrop; ++tried) {
        QTRY_VERIFY_WITH_TIMEOUT(m_fake.heldCount() == 1 || AsyncHttpReply::busyTasks() == 0,
                                 kHangMs);
        if (m_fake.heldCount() == 0)
            break;
        m_fake.releaseHeld();
    }
    m_fake.clearFaults();
}

// How many times the network stack sends a request whose connection closes before any answer.
int TestAnswerGate::triesOfADrop()
{
    const QString path = QStringLiteral("/dropped");
    m_fake.setFault("GET", path, FakeFault::dropConnection());
    QFuture<void> sent = AsyncHttpReply::get(QNetworkRequest(QUrl("http://cafe.fake.test" + path)))
                                 .then([](QNetworkReply* reply) { reply->deleteLater(); })
                                 .onFailed([](const std::exception&) {});
    const bool finished = QTest::qWaitFor([&sent] { return sent.isFinished(); }, kHangMs);
    m_fake.clearFaults();
    return finished ? int(m_fake.requestsTo(path).size()) : 0;
}

void TestAnswerGate::lateAnswerChangesNothing(Overtake how)
{
    QFETCH(QString, kind);
    QFETCH(Ending, ending);
    const Kind held = kinds().value(kind);
    CallbackRecorder recorder;
    askHeld(held, ending, recorder, how == Overtake::TokenExpired);
    if (QTest::currentTestFailed())
        return;

    const bool accountGone = endsTheSession(how) || held.newerEndsAccount;
    CallbackRecorder newer;
    overtake(how, held, newer);
    settleAll(1, endsTheSession(how));
    QCoreApplication::processEvents();
    const QVariantHash before = EnvState::stateOf(m_env);
    QCOMPARE(recorder.calls(), QStringList());
    const int failureLines = g_failureLines;
    QSignalSpy errors(m_core, &AppCore::error);

    letThrough(held.method, held.path, held.queryHas, ending);
    settleAll(0, endsTheSession(how));

    QCOMPARE(EnvState::differences(before, EnvState::stateOf(m_env)), QStringList());
    const QStringList calls = held.slot.isEmpty() || accountGone ? QStringList() : QStringList{"-"};
    QCOMPARE(recorder.calls(), calls);
    // Overtaken, its failure is no one's: no failure line in the log, nothing told.
    QCOMPARE(g_failureLines, failureLines);
    QCOMPARE(errors.size(), 0);
}

void TestAnswerGate::failureWhileCurrentIsToldOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("expired");
    QStringList names = kinds().keys();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        for (Ending ending : kFailures) {
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(nameOf(ending)))
                    << name << ending << false;
            QTest::addRow("%s, %s, the token expired", qPrintable(name), qPrintable(nameOf(ending)))
                    << name << ending << true;
        }
        QTest::addRow("%s, its answer, the token expired", qPrintable(name))
                << name << Ending::Answer << true;
    }
}

TestAnswerGate::Told TestAnswerGate::toldWhenCurrent(const Kind& held, Ending ending, bool expired)
{
    CallbackRecorder recorder;
    askHeld(held, ending, recorder, expired);
    if (QTest::currentTestFailed())
        return {};
    const ToldWatch told(m_env, held.told);
    QSignalSpy errors(m_core, &AppCore::error);
    letThrough(held.method, held.path, held.queryHas, ending);
    settleAll(0);
    return {recorder.calls(), recorder.failures(), told.times(), int(errors.size())};
}

// Nothing overtakes it: the failure is told once, by the callback (its failure's text) or by
// the screen's own failure state, never as an empty success. With the token expired, each
// request renews it first and ends as it does with a valid one.
void TestAnswerGate::failureWhileCurrentIsToldOnce()
{
    QFETCH(QString, kind);
    QFETCH(Ending, ending);
    QFETCH(bool, expired);
    const Kind held = kinds().value(kind);
    const Told told = toldWhenCurrent(held, ending, expired);
    if (QTest::currentTestFailed())
        return;
    if (ending == Ending::Answer) {
        destroyCore();
        createCore();
        const Told withAValidToken = toldWhenCurrent(held, ending, false);
        QCOMPARE(told.calls, withAValidToken.calls);
        QCOMPARE(told.failures, withAValidToken.failures);
        QCOMPARE(told.stateTurnedTrue, withAValidToken.stateTurnedTrue);
        QCOMPARE(told.errors, withAValidToken.errors);
        return;
    }

    if (!held.slot.isEmpty())
        QCOMPARE(told.calls.size(), 1);
    if (held.told.isEmpty()) {
        QCOMPARE(told.failures.size(), 1);
        return;
    }
    QCOMPARE(told.stateTurnedTrue, 1);
}

void TestAnswerGate::overtakenWholeListAsksForNoFurtherPage_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<Overtake>("how");
    QStringList names = wholeLists().keys();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        for (Overtake how : kOvertakes) {
            if (how == Overtake::Selection && !wholeLists().value(name).selectionOvertakes)
                continue;
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(nameOf(how))) << name << how;
        }
    }
}

// A whole list of many pages, its second page held: overtaken meanwhile, the read takes that
// page in and asks for no further one.
void TestAnswerGate::overtakenWholeListAsksForNoFurtherPage()
{
    QFETCH(QString, list);
    QFETCH(Overtake, how);
    const WholeList read = wholeLists().value(list);
    const bool expired = how == Overtake::TokenExpired;
    m_fake.expiresIn = expired ? 30 : 3600;
    signIn("cafe", "owner@cafe.test", "secret");
    if (expired)
        expireTheTokens();
    if (read.prepare)
        read.prepare(m_core, m_env, {});
    clearRequestsWhenSettled();
    // The page count and page 1 pass, page 2 waits.
    FakeFault pages = FakeFault::answer(200, manyPages());
    pages.hold = true;
    pages.holdAfter = 2;
    m_fake.setFault("GET", read.path, FakeFault::whereQueryHas(pages, read.queryHas));
    CallbackRecorder recorder;
    read.ask(m_core, m_env, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    QVERIFY(settlePoolBut(1));

    CallbackRecorder newer;
    Kind kind;
    kind.newer = read.newer;
    overtake(how, kind, newer);
    settleAll(1, endsTheSession(how));
    m_fake.clearRequests();
    m_fake.releaseHeld();
    settleAll(0, endsTheSession(how));

    // A read begun since (the summary a refresh ends with) reads the fake's own list of one page,
    // which names no page.
    QStringList asked;
    for (const RecordedRequest& request : m_fake.requests()) {
        const QString query = request.url.query(QUrl::FullyDecoded);
        if (request.path() == read.path && query.contains(read.queryHas)
            && query.contains(QLatin1String("&page=")))
            asked.append(query);
    }
    QCOMPARE(asked, QStringList());
}

void TestAnswerGate::overtakenPointsReadAsksForNoShifts_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<Overtake>("how");
    // A new choice overtakes the refresh's points too, but the refresh then ends in a summary
    // run of its own, which reads points and shifts anew.
    QTest::addRow("refresh points, %s", qPrintable(nameOf(Overtake::Newer)))
            << QStringLiteral("refresh points") << Overtake::Newer;
    for (Overtake how : {Overtake::Newer, Overtake::Selection})
        QTest::addRow("summary points, %s", qPrintable(nameOf(how)))
                << QStringLiteral("summary points") << how;
}

// The points read reads the points, then their shifts: overtaken while its last page of points
// is on its way, it takes that page in and asks for no shifts, not even their page count.
void TestAnswerGate::overtakenPointsReadAsksForNoShifts()
{
    QFETCH(QString, list);
    QFETCH(Overtake, how);
    const WholeList read = wholeLists().value(list);
    signIn("cafe", "owner@cafe.test", "secret");
    clearRequestsWhenSettled();
    // The page count passes, the one page waits.
    m_fake.setFault("GET", read.path, FakeFault::held(1));
    read.ask(m_core, m_env, {});
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    QVERIFY(settlePoolBut(1));

    CallbackRecorder newer;
    Kind kind;
    kind.newer = read.newer;
    overtake(how, kind, newer);
    settleAll(1);
    m_fake.clearRequests();
    m_fake.releaseHeld();
    settleAll(0);

    // The points' shifts are asked for with their payment types.
    QStringList asked;
    for (const RecordedRequest& request : m_fake.requests()) {
        const QString query = request.url.query(QUrl::FullyDecoded);
        if (request.path() == kNolva + "/shifts" && query.contains(QLatin1String("paymentTypes")))
            asked.append(query);
    }
    QCOMPARE(asked, QStringList());
}

void TestAnswerGate::everyAssistantKindHasARow()
{
    const QMetaEnum kinds = QMetaEnum::fromType<AnswerGate::Kind>();
    QStringList assistant;
    for (int i = 0; i < kinds.keyCount(); ++i) {
        const QString key = QString::fromLatin1(kinds.key(i));
        if (key.startsWith("Ai"))
            assistant.append(key);
    }
    QStringList rows = aiKinds().keys();
    assistant.sort();
    rows.sort();
    QCOMPARE(rows, assistant);
}

void TestAnswerGate::aiKindsOvertakenBy(Overtake how)
{
    QTest::addColumn<QString>("kind");
    QStringList names = aiKinds().keys();
    names.sort();
    for (const QString& name : std::as_const(names))
        QTest::addRow("%s, %s", qPrintable(name), qPrintable(nameOf(how))) << name;
}

void TestAnswerGate::activateAssistant(QStringList& ids)
{
    m_ai->setReports(QJsonArray{report("r1"), report("r2")});
    signIn("cafe", "owner@cafe.test", "secret");
    AiChatController* chat = m_core->aiChat();
    chat->activate();
    QTRY_VERIFY_WITH_TIMEOUT(chat->ready(), kHangMs);
    for (int made = 0; made < 2; ++made) {
        const QString shown = chat->currentConversationId();
        chat->newConversation();
        QTRY_VERIFY_WITH_TIMEOUT(chat->currentConversationId() != shown, kHangMs);
        ids.append(chat->currentConversationId());
    }
    QVERIFY(settlePool());
}

// Held at the fake service, overtaken, then let through, an answer of the assistant changes
// nothing of what the assistant shows and tells no error.
void TestAnswerGate::lateAiAnswerChangesNothing(Overtake how)
{
    QFETCH(QString, kind);
    const AiKind held = aiKinds().value(kind);
    QStringList ids;
    activateAssistant(ids);
    QCOMPARE(ids.size(), 2);
    AiChatController* chat = m_core->aiChat();
    QSignalSpy errors(chat, &AiChatController::errorOccurred);
    const QString path = held.path.contains("%1") ? held.path.arg(ids.at(0), ids.at(1)) : held.path;

    m_ai->hold(path);
    held.ask(chat, ids);
    QTRY_COMPARE_WITH_TIMEOUT(m_ai->heldCount(path), 1, kHangMs);
    m_ai->holdNoMore(path);
    QVERIFY(settlePoolBut(1));

    CallbackRecorder newer;
    if (how == Overtake::Newer)
        held.newer(chat, ids);
    else
        overtake(how, {}, newer);
    QVERIFY(settlePoolBut(1));
    QCoreApplication::processEvents();
    // A new session ends what waited for the old one, as the screens see it.
    if (endsTheSession(how)) {
        QVERIFY(!chat->busy());
        QVERIFY(!chat->reportsLoading());
        QVERIFY(!chat->uploadingAttachment());
        QVERIFY(!chat->initializing());
    }
    QVariantHash before = EnvState::stateOf(chat);
    before.insert("errors", errors.size());
    before.insert("opened", m_opened);

    m_ai->release(path);
    QVERIFY(settlePool());
    QCoreApplication::processEvents();
    QVariantHash after = EnvState::stateOf(chat);
    after.insert("errors", errors.size());
    after.insert("opened", m_opened);
    QCOMPARE(EnvState::differences(before, after), QStringList());
}

// A read of a category's goods that fails opens no empty goods page: the tap hears why.
void TestAnswerGate::failedCategoryReadSaysWhy()
{
    signIn("cafe", "owner@cafe.test", "secret");
    clearRequestsWhenSettled();
    m_fake.setFault("GET", kNolva + "/nomenclature-categories", FakeFault::answer(500, "{}"));
    CallbackRecorder recorder;
    m_core->getSubCategories(1, 0, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    const QString answer = recorder.calls().first();
    QVERIFY2(answer != "-" && answer != "false" && !answer.isEmpty(), qPrintable(answer));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAnswerGate test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_answergate.moc"
