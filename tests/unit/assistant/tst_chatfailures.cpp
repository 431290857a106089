#include "api/asynchttpreply.h"
#include "assistant/aichatcontroller.h"
#include "assistant/chatmessagesmodel.h"
#include "assistant/conversationsmodel.h"
#include "assistant/llmdelays.h"
#include "assistant/reportsmodel.h"
#include "chattest_helpers.h"
#include "fakeaiservice.h"
#include "llmtest_helpers.h"
#include "platform/urlopener.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace ChatTest;

namespace {

// How a request fails: the service answers with an error, the connection breaks, or nothing
// comes until the client gives up.
enum class Failure { ErrorAnswer, Broken, NoAnswer };
// What happens between asking and the failure.
enum class Overtake { None, Newer, Choice, SignOut, AnotherAccount };

using Action = std::function<void(AiChatController*)>;

// One request kind of the assistant: the path its answer comes from, how it is asked, asked
// again and overtaken by a newer choice (empty where none overtakes it), and how a failure
// that applies is told: the text of the dialog ("*": the failure's own text), or none and the
// screen's own failure state, "property=value".
struct Kind
{
    QString path;
    QString slot;
    Action ask;
    Action newer;
    Action choice;
    QString told;
    QStringList failureState;
    // What the row needs first (a run going), and whether a failure gives the owner's text back.
    Action prepare = {};
    bool givesTextBack = false;
};

const QString kFileId = QStringLiteral("f1");
const QString kRunId = QStringLiteral("run-7");

QString upload(const QTemporaryDir& files)
{
    return files.filePath(QStringLiteral("счёт.txt"));
}

const QHash<QString, Kind>& kinds(const QTemporaryDir& files)
{
    const auto attach = [&files](AiChatController* chat) {
        chat->attachFile(QUrl::fromLocalFile(upload(files)));
    };
    // A run that has started and then stays silent.
    const auto startRun = [](AiChatController* chat) {
        chat->sendMessage("Покажи выручку");
        QTRY_VERIFY_WITH_TIMEOUT(hasRunRecord(), kHangMs);
    };
    const auto show = [](const char* id) {
        return [id](AiChatController* chat) {
            chat->switchConversation(QString::fromLatin1(id));
        };
    };
    static const QHash<QString, Kind> table{
            {"history",
             {"/api/conversations/c1/messages",
              "switchConversation",
              show("c1"),
              show("c1"),
              show("c2"),
              "Не удалось загрузить диалог",
              {}}},
            {"continue",
             {"/api/conversations/c2/continue",
              "continueCurrentConversation",
              [](AiChatController* chat) { chat->continueCurrentConversation(); },
              [](AiChatController* chat) { chat->continueCurrentConversation(); },
              show("c1"),
              "Не удалось продолжить диалог",
              {}}},
            {"create",
             {"/api/conversations",
              "newConversation",
              [](AiChatController* chat) { chat->newConversation(); },
              [](AiChatController* chat) { chat->newConversation(); },
              {},
              "Не удалось создать диалог",
              {}}},
            // The service deletes as the request comes: a second deletion of the same
            // conversation is refused on its own, so no newer request stands in a row.
            {"remove",
             {"/api/conversations/c1",
              "removeConversation",
              [](AiChatController* chat) { chat->removeConversation("c1"); },
              {},
              {},
              "Не удалось удалить диалог",
              {}}},
            {"file link",
             {"/api/files/f1/link",
              "openGeneratedFile",
              [](AiChatController* chat) { chat->openGeneratedFile(kFileId); },
              [](AiChatController* chat) { chat->openGeneratedFile(kFileId); },
              {},
              "Не удалось получить ссылку на файл",
              {}}},
            {"rating",
             {"/api/runs/run-7/feedback",
              "setFeedback",
              [](AiChatController* chat) { chat->setFeedback(kRunId, "up"); },
              [](AiChatController* chat) { chat->setFeedback(kRunId, "down"); },
              show("c1"),
              "Не удалось сохранить оценку",
              {}}},
            {"report",
             {"/api/reports/r1",
              "openReport",
              [](AiChatController* chat) { chat->openReport("r1"); },
              [](AiChatController* chat) { chat->openReport("r1"); },
              [](AiChatController* chat) { chat->closeReport(); },
              "Не удалось загрузить отчёт",
              {"reportsLoading=false"}}},
            {"reports",
             {"/api/reports",
              "loadReports",
              [](AiChatController* chat) { chat->loadReports(); },
              [](AiChatController* chat) { chat->loadReports(); },
              {},
              {},
              {"reportsLoadFailed=true"}}},
            // The list is asked again after every run that ends with "done".
            {"conversations",
             {"/api/conversations",
              "sendMessage",
              [](AiChatController* chat) { chat->sendMessage("Привет"); },
              [](AiChatController* chat) { chat->sendMessage("Ещё раз"); },
              {},
              {},
              {"conversationsLoadFailed=true"}}},
            // Each steer is text of its own: none overtakes another, and a failed one comes back
            // into the input whatever is shown by then.
            {"steer",
             {"/api/chat/v2/steer",
              "sendMessage",
              [](AiChatController* chat) { chat->sendMessage("И за вчера"); },
              {},
              {},
              "Не удалось дописать сообщение",
              {},
              startRun,
              true}},
            // Several uploads go at once: none overtakes another.
            {"upload",
             {"/api/files", "attachFile", attach, {}, {}, "*", {"uploadingAttachment=false"}}},
    };
    return table;
}

// The slots without a row of their own, each for its reason.
const QHash<QString, QString> kSlotsWithoutRow{
        // The session's set-up: its failure is told by the client (tst_aichatcontroller).
        {"activate", "set-up"},
        // The run stream's start and resume, whose failures the run tells in the transcript
        // (tst_chatrun); a stop ends the turn when asked, whatever the service answers.
        {"stopRun", "stream"},
        {"confirmPlan", "stream"},
        {"resumeIfNeeded", "stream"},
        // Through sendMessage, closeReport or nothing at all.
        {"answerAsk", "sendMessage"},
        {"discussOpenedReport", "sendMessage"},
        {"removeAttachment", "nothing"},
        {"rejectPlan", "nothing"},
        {"closeReport", "nothing"},
        {"openLink", "nothing"},
};

QString nameOf(Failure failure)
{
    switch (failure) {
    case Failure::ErrorAnswer:
        return QStringLiteral("error answer");
    case Failure::Broken:
        return QStringLiteral("broken connection");
    case Failure::NoAnswer:
        return QStringLiteral("no answer");
    }
    return {};
}

QString nameOf(Overtake how)
{
    switch (how) {
    case Overtake::None:
        return QStringLiteral("current");
    case Overtake::Newer:
        return QStringLiteral("newer request");
    case Overtake::Choice:
        return QStringLiteral("new choice");
    case Overtake::SignOut:
        return QStringLiteral("sign-out");
    case Overtake::AnotherAccount:
        return QStringLiteral("another account");
    }
    return {};
}

QString textOf(const QVariant& value)
{
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    return value.toString();
}

// Every row of a model, each role by name.
QStringList rowsOf(const QAbstractItemModel* model)
{
    QStringList rows;
    const QHash<int, QByteArray> roles = model->roleNames();
    QList<int> numbers = roles.keys();
    std::sort(numbers.begin(), numbers.end());
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList fields;
        for (const int role : std::as_const(numbers)) {
            fields.append(QString::fromLatin1(roles.value(role)) + QLatin1Char('=')
                          + textOf(model->index(row, 0).data(role)));
        }
        rows.append(fields.join(QLatin1Char('|')));
    }
    return rows;
}

// Every property of the controller, "name=value", a model's rows in full.
QStringList stateOf(const AiChatController* chat)
{
    QStringList state;
    const QMetaObject* meta = &AiChatController::staticMetaObject;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(chat);
        const QString name = QString::fromLatin1(property.name());
        if (const auto* model = qobject_cast<const QAbstractItemModel*>(value.value<QObject*>())) {
            for (const QString& row : rowsOf(model))
                state.append(name + QLatin1Char(':') + row);
            continue;
        }
        state.append(name + QLatin1Char('=') + textOf(value));
    }
    return state;
}

// `state` with the kind's failure state in place.
QStringList withFailureState(QStringList state, const Kind& kind)
{
    for (const QString& changed : kind.failureState) {
        const QString name = changed.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        for (QString& line : state) {
            if (line.startsWith(name))
                line = changed;
        }
    }
    return state;
}

} // namespace

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Overtake)

class TestChatFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyRequestingSlotHasARow();
    void failureEndsOnce_data();
    void failureEndsOnce();
    void sessionFailureIsToldOnce_data();
    void sessionFailureIsToldOnce();

private:
    void activateWithFixture();
    void overtake(Overtake how, const Kind& kind);
    // Every request but `held` answered and applied.
    void settleBut(int held);

    Backend m_backend;
    std::unique_ptr<TestController> m_chat;
    std::unique_ptr<QSignalSpy> m_errors;
    std::unique_ptr<QSignalSpy> m_returned;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
    QStringList m_opened;
    QTemporaryDir m_files;
};

void TestChatFailures::initTestCase()
{
    LlmDelays::setFactor(kDelayFactor);
    UrlOpener::setHandler([this](const QUrl& url) {
        m_opened.append(url.toString());
        return true;
    });
    QVERIFY(m_files.isValid());
    QFile file(upload(m_files));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("итого 100");
}

void TestChatFailures::init()
{
    m_opened.clear();
    QVERIFY(m_backend.start());
    m_chat = std::make_unique<TestController>();
    m_chat->setDomainProvider([] { return QStringLiteral("demo.pos.example.net"); });
    m_chat->setNolvaTokenProvider(
            [] { return QtFuture::makeReadyFuture(QStringLiteral("owner-token")); });
    m_errors = std::make_unique<QSignalSpy>(m_chat.get(), &AiChatController::errorOccurred);
    m_returned = std::make_unique<QSignalSpy>(m_chat.get(), &AiChatController::unsentTextReturned);
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
                 m_chat->messages(), m_chat->conversations(), m_chat->reports()})
        m_testers.push_back(std::make_unique<QAbstractItemModelTester>(model, mode));
}

void TestChatFailures::cleanup()
{
    if (m_chat)
        m_chat->stopRun();
    m_backend.ai().clearFaults();
    settleBut(0);
    m_testers.clear();
    m_returned.reset();
    m_errors.reset();
    m_chat.reset();
    m_backend.stop();
}

void TestChatFailures::settleBut(int held)
{
    QVERIFY(TestEnvironment::settle([held] { return AsyncHttpReply::busyTasks() <= held; }));
}

// Two conversations, "c2" shown with an answer of "run-7" to rate, a generated file, an
// unread report; runs answer at once and end with "done".
void TestChatFailures::activateWithFixture()
{
    FakeAiService& ai = m_backend.ai();
    ai.addConversation(conversation(QStringLiteral("c1"), QStringLiteral("Старый")),
                       jsonArray(R"([{"role": "user", "content": "Привет"}])"));
    ai.addConversation(conversation(QStringLiteral("c2"), QStringLiteral("Выручка")),
                       jsonArray(R"([{"role": "user", "content": "Покажи выручку"},
                                     {"role": "assistant", "content": "48 250 ₽",
                                      "runId": "run-7"},
                                     {"role": "assistant", "content": "",
                                      "blocks": {"files": [{"fileId": "f1",
                                                            "name": "итог.xlsx"}]}}])"));
    ai.addFile(kFileId, QStringLiteral("итог.xlsx"));
    ai.addReport(json(R"({"id": "r1", "title": "Неделя", "readAt": null})"));
    ai.setRunScript({aiEvent("token", R"({"text": "Готово"})"), aiEvent("done")});
    m_chat->activate();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->messages()->rowCount(), 3, kHangMs);
    settleBut(0);
    QCOMPARE(m_chat->currentConversationId(), QStringLiteral("c2"));
    QCOMPARE(m_errors->size(), 0);
}

void TestChatFailures::overtake(Overtake how, const Kind& kind)
{
    switch (how) {
    case Overtake::None:
        return;
    case Overtake::Newer:
        kind.newer(m_chat.get());
        // A newer run ends before its list is asked for again.
        QTRY_VERIFY_WITH_TIMEOUT(!m_chat->busy() || kind.prepare, kHangMs);
        return;
    case Overtake::Choice:
        kind.choice(m_chat.get());
        return;
    case Overtake::SignOut:
        m_chat->resetState();
        return;
    case Overtake::AnotherAccount:
        m_chat->resetState();
        m_chat->setDomainProvider([] { return QStringLiteral("bistro.pos.example.net"); });
        m_chat->activate();
        QTRY_VERIFY_WITH_TIMEOUT(m_chat->ready(), kHangMs);
        return;
    }
}

// A slot added later that asks the service for something needs a row of its own.
void TestChatFailures::everyRequestingSlotHasARow()
{
    QStringList asked;
    for (const Kind& kind : kinds(m_files))
        asked.append(kind.slot);
    const QMetaObject& meta = AiChatController::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Public)
            continue;
        const QString name = QString::fromLatin1(method.name());
        QVERIFY2(asked.contains(name) != kSlotsWithoutRow.contains(name), qPrintable(name));
    }
}

void TestChatFailures::failureEndsOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<Overtake>("how");
    QStringList names = kinds(m_files).keys();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        const Kind& kind = kinds(m_files).value(name);
        for (const Failure failure : {Failure::ErrorAnswer, Failure::Broken, Failure::NoAnswer}) {
            for (const Overtake how : {Overtake::None, Overtake::Newer, Overtake::Choice,
                                       Overtake::SignOut, Overtake::AnotherAccount}) {
                if ((how == Overtake::Newer && !kind.newer)
                    || (how == Overtake::Choice && !kind.choice))
                    continue;
                QTest::addRow("%s, %s, %s", qPrintable(name), qPrintable(nameOf(failure)),
                              qPrintable(nameOf(how)))
                        << name << failure << how;
            }
        }
    }
}

// A request that fails ends once: told in its words (or its screen's failure state) while it
// is current, nothing at all once overtaken or its account has gone. Every property of the
// controller is compared before and after the failure.
void TestChatFailures::failureEndsOnce()
{
    QFETCH(QString, kind);
    QFETCH(Failure, failure);
    QFETCH(Overtake, how);
    const Kind asked = kinds(m_files).value(kind);
    FakeAiService& ai = m_backend.ai();
    activateWithFixture();
    if (asked.prepare) {
        ai.setDefaultStreamPlan({0, 0, 0, 1, FakeStreamPlan::Ending::Silent, {}});
        asked.prepare(m_chat.get());
        settleBut(0);
    }

    ai.hold(asked.path);
    const qsizetype errorsBefore = m_errors->size();
    asked.ask(m_chat.get());
    QTRY_COMPARE_WITH_TIMEOUT(ai.heldCount(asked.path), 1, kHangMs);
    ai.holdNoMore(asked.path);
    overtake(how, asked);
    settleBut(1);
    const QStringList before = stateOf(m_chat.get());
    const QStringList openedBefore = m_opened;
    const qsizetype returnedBefore = m_returned->size();

    if (failure == Failure::NoAnswer) {
        // The held request is the only one waiting: its time limit ends it now, not the clock.
        AsyncHttpReply::expireWaitingRequests();
        QTRY_COMPARE_WITH_TIMEOUT(ai.heldOpen(asked.path), 0, kHangMs);
    } else
        ai.failHeld(asked.path, failure == Failure::ErrorAnswer ? 500 : 0);
    settleBut(0);

    QStringList expected = before;
    QStringList told;
    for (qsizetype i = errorsBefore; i < m_errors->size(); ++i)
        told.append(m_errors->at(i).first().toString());
    if (how == Overtake::None) {
        expected = withFailureState(before, asked);
        if (asked.told.isEmpty())
            QCOMPARE(told, QStringList());
        else if (asked.told == QLatin1String("*"))
            QVERIFY2(told.size() == 1 && !told.first().isEmpty(), qPrintable(told.join(", ")));
        else
            QCOMPARE(told, QStringList{asked.told});
    } else {
        // The overtaking's own requests are answered: nothing is told at all.
        QCOMPARE(told, QStringList());
    }
    QCOMPARE(stateOf(m_chat.get()), expected);
    QCOMPARE(m_opened, openedBefore);
    const bool givenBack = how == Overtake::None && asked.givesTextBack;
    QCOMPARE(m_returned->size(), returnedBefore + (givenBack ? 1 : 0));
}

void TestChatFailures::sessionFailureIsToldOnce_data()
{
    QTest::addColumn<QString>("kind");
    QStringList names = kinds(m_files).keys();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        // A run's start meets the refused token itself (tst_chatrun); an upload is not
        // renewed, its refusal is its own failure (a row of failureEndsOnce).
        if (name != QLatin1String("conversations") && name != QLatin1String("upload"))
            QTest::newRow(qPrintable(name)) << name;
    }
}

// The token refused and no new session to be had: the owner hears the set-up's words once,
// and the request that needed the session ends its state without a word of its own.
void TestChatFailures::sessionFailureIsToldOnce()
{
    QFETCH(QString, kind);
    const Kind asked = kinds(m_files).value(kind);
    FakeAiService& ai = m_backend.ai();
    activateWithFixture();
    if (asked.prepare) {
        ai.setDefaultStreamPlan({0, 0, 0, 1, FakeStreamPlan::Ending::Silent, {}});
        asked.prepare(m_chat.get());
        settleBut(0);
    }
    const QString refusal = QStringLiteral("Нет доступа к AI-сервису");
    ai.revokeTokens();
    ai.refuseNext(QStringLiteral("/api/auth/init"), 403, {{QStringLiteral("error"), refusal}});
    const qsizetype errorsBefore = m_errors->size();
    const qsizetype returnedBefore = m_returned->size();
    asked.ask(m_chat.get());
    const QStringList before = stateOf(m_chat.get());
    QTRY_VERIFY_WITH_TIMEOUT(m_errors->size() > errorsBefore, kHangMs);
    settleBut(0);

    QCOMPARE(m_errors->size(), errorsBefore + 1);
    QCOMPARE(m_errors->last().first().toString(), refusal);
    QCOMPARE(stateOf(m_chat.get()), withFailureState(before, asked));
    QCOMPARE(m_returned->size(), returnedBefore + (asked.givesTextBack ? 1 : 0));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestChatFailures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chatfailures.moc"
