// One measured process of the application benchmarks, started by bench_app:
//   --app [STORE_MS]       the application's own window; exits at its first frame (sign-in);
//                          with STORE_MS, a stored and a saved account whose passwords come
//                          from a credential store that takes that long for each read
//   --core PORT            the core alone signed in against the fake; its resident memory
//   --memory PORT          the application with a stored account, signed in by its window
//                          against the fake; its resident memory once the summary is shown
//   --frames PORT          an animating window beside a signed-in core: the longest frame gap
//                          idle and during a summary refresh
//   --refresh PORT LOG     a full refresh timed, then the same exchanges made raw
//   --records PORT         the summary's orders read through their reader: the time, and the
//                          peak resident memory above what the signed-in client held before
//   --answer [SHAPE]       an animating window with the assistant's transcript: the longest
//                          frame gap idle and while a 32 KB answer streams in, or a hostile one
//                          (comment, fence, list, reference, paragraphs); SHAPE "history":
//                          the paragraphs' conversation opened from its history instead;
//                          "costly:NAME" one of `CostlyAnswers`, and after it "history" to
//                          open it from the history; "shape:NAME:KIB" one of `shapedAnswer`
//                          streamed at 400 characters a flush (or, with "history", opened)
//   --scroll               20 answers of 256 KB opened and shown, then the list scrolled from
//                          its end to its top three viewports a frame: the longest frame gap
//   --closing              the resident memory before a conversation of 10 answers of 1 MiB
//                          opens, once it is shown and read through, once another is shown,
//                          and once the script engine has collected its garbage
//   --hostile PORT         the summary's orders read from a server of answers at their cap
//                          that cost nothing to send: the peak resident memory above the
//                          signed-in client, the records budget and how the read ended
//   --first-page PORT      the orders tab's first page asked for and shown: the time
//   --oversized PORT WHICH an animating window beside a signed-in client whose orders page
//                          ("first": page 1, "later": page 2) holds 200 000 rows for a page of
//                          twenty: the longest frame gap idle and while that page is read
// Each prints "key value" lines on stdout.
#include "api/asynchttpreply.h"
#include "api/badanswerexception.h"
#include "assistant/answer/answerblocks.h"
#include "assistant/chatmessagesmodel.h"
#include "core/appcore.h"
#include "core/appenv.h"
#include "core/appstartup.h"
#include "costlyanswers.h"
#include "entities/memorybudget.h"
#include "entities/orderrecords.h"
#include "models/orders/ordermodel.h"
#include "plainhttp.h"
#include "platform/freedmemory.h"
#include "platform/memorycredentialstore.h"
#include "platform/remoteloadguard.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <malloc.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(kp4LibPlugin)
Q_IMPORT_QML_PLUGIN(kp4AppPlugin)

namespace {

const char* kAnimatingWindow = R"(
import QtQuick
Window {
    width: 400; height: 720; visible: true
    Rectangle {
        width: 120; height: 120; anchors.centerIn: parent; color: "steelblue"
        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
    }
})";

// The transcript as the chat page shows it, beside the same animation.
const char* kTranscriptWindow = R"(
import QtQuick
import "../Widgets"
Window {
    width: 400; height: 720; visible: true
    AiTranscriptView { objectName: "transcript"; anchors.fill: parent; model: transcript }
    Rectangle {
        width: 120; height: 120; anchors.centerIn: parent; color: "steelblue"
        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
    }
})";

// An answer as the agent writes long ones: headings, prose dense in links and in HTML that is
// shown as text, tables and lists, to 32 KB.
QString longAnswer()
{
    QString answer;
    for (int part = 1; answer.size() < 32 * 1024; ++part) {
        answer += QStringLiteral("## Раздел %1\n\n").arg(part);
        for (int i = 0; i < 6; ++i) {
            answer +=
                    QStringLiteral("Точка [Вокзал](https://help.example.net/p%1) выросла на "
                                   "<b>%2%</b>, &lt;i&gt; и <span class=\"x\">теги</span> "
                                   "остаются текстом; см. [отчёт](https://help.example.net/r%1). ")
                            .arg(part)
                            .arg(i + 3);
        }
        answer += QStringLiteral("\n\n| Точка | Выручка | Гости |\n|---|---:|---:|\n");
        for (int row = 0; row < 12; ++row)
            answer += QStringLiteral("| Точка %1 | %2 ₽ | %3 |\n")
                              .arg(row)
                              .arg(1000 * row)
                              .arg(row);
        answer += QStringLiteral("\n- кофе <i>и</i> чай\n- выпечка\n\n");
    }
    return answer;
}

// A table of `columns` columns whose cells hold `cell`, rows numbered, to `size` characters.
QString tableOf(int columns, const QString& cell, qsizetype size)
{
    QString table = QStringLiteral("|") + QStringLiteral(" Столбец |").repeated(columns)
                    + QStringLiteral("\n|") + QStringLiteral("---|").repeated(columns)
                    + QLatin1Char('\n');
    for (int row = 0; table.size() < size; ++row) {
        table += QLatin1Char('|');
        for (int column = 0; column < columns; ++column)
            table += QStringLiteral(" %1 %2 |").arg(cell).arg(row * columns + column);
        table += QLatin1Char('\n');
    }
    return table;
}

// The shapes that held the window in the view: tables of 3 and 24 columns, many small tables,
// prose and one line of emoji, a word without spaces, cells of a 3 000-character word, lines of
// links, CR-only line ends; each to `kib` KB.
QString shapedAnswer(const QString& name, int kib)
{
    const qsizetype size = qsizetype(kib) * 1024;
    QString answer = QStringLiteral("Разбор выручки.\n\n");
    if (name == QLatin1String("table3"))
        return answer + tableOf(3, QStringLiteral("Точка"), size);
    if (name == QLatin1String("table24"))
        return answer + tableOf(24, QStringLiteral("т"), size);
    if (name == QLatin1String("long cells"))
        return answer + tableOf(3, QStringLiteral("выручка").repeated(430), size);
    while (answer.size() < size) {
        if (name == QLatin1String("small tables"))
            answer += tableOf(2, QStringLiteral("Точка"), 60) + QLatin1Char('\n');
        else if (name == QLatin1String("emoji prose"))
            answer += QStringLiteral(
                    "Выручка 🍰 выросла ☕📈, гости 🥐 довольны "
                    "😊🎉.\n\n");
        else if (name == QLatin1String("emoji line"))
            answer += QStringLiteral("🍰☕📈🥐😊🎉");
        else if (name == QLatin1String("long word"))
            answer += QStringLiteral("выручкаточки");
        else if (name == QLatin1String("links"))
            answer +=
                    QStringLiteral("[Точка %1](https://help.example.net/p%1)\n").arg(answer.size());
        else if (name == QLatin1String("cr"))
            answer += QStringLiteral("Выручка за день ровная.\r\rГости довольны.\r");
        else
            return QString();
    }
    return answer;
}

// Answers that are hard on the reader and the layout, to about `size` characters each.
QString hostileAnswer(const QString& shape)
{
    QString answer = QStringLiteral("Разбор выручки.\n\n");
    if (shape == QLatin1String("comment")) {
        // A comment that never closes: one paragraph of 64 KB of comment openers.
        while (answer.size() < 64 * 1024)
            answer += QStringLiteral("<!-- заметка &#x3c; ");
    } else if (shape == QLatin1String("fence")) {
        // A code fence that never closes, 300 KB long.
        answer += QStringLiteral("```sql\n");
        for (int line = 0; answer.size() < 300 * 1024; ++line)
            answer += QStringLiteral("select %1 as point, sum(revenue) from orders;\n").arg(line);
    } else if (shape == QLatin1String("list")) {
        for (int item = 1; item <= 2000; ++item)
            answer += QStringLiteral("- Точка %1: выручка %2 ₽\n")
                              .arg(item)
                              .arg(1000 * item);
    } else if (shape == QLatin1String("paragraphs") || shape == QLatin1String("history")) {
        // Thousands of blocks of a few characters each.
        answer += QStringLiteral("пK\n\n").repeated(4000);
    } else if (shape == QLatin1String("reference")) {
        // A line that looks like a reference definition after 30 KB, then a table.
        while (answer.size() < 30 * 1024)
            answer += QStringLiteral(
                    "Выручка за неделю ровная, см. [отчёт](https://help.example.net/r).\n\n");
        answer += QStringLiteral("[Важно]: проверьте остатки\n\n| Точка | Выручка |\n|---|---:|\n");
        for (int row = 0; row < 60; ++row)
            answer += QStringLiteral("| Точка %1 | %2 ₽ |\n").arg(row).arg(1000 * row);
    }
    return answer;
}

// A size of /proc/self/status ("VmRSS", "VmHWM"), in KiB.
qint64 statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = field + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 residentKiB()
{
    return statusKiB("VmRSS");
}

// The peak resident size from now on: the kernel starts it again at the present size.
bool restartPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

void print(const char* key, double value)
{
    std::printf("%s %.3f\n", key, value);
    std::fflush(stdout);
}

// The resident size at one phase, with what the allocator holds: in use, and freed but kept.
void printMemory(const char* phase)
{
    const struct mallinfo2 info = mallinfo2();
    std::printf("%s_rss_kib %lld\n%s_heap_used_kib %zu\n%s_heap_free_kib %zu\n", phase,
                residentKiB(), phase, (info.uordblks + info.hblkhd) / 1024, phase,
                info.fordblks / 1024);
    std::fflush(stdout);
}

QQuickWindow* firstWindow(QQmlApplicationEngine& engine)
{
    const QList<QObject*> roots = engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

// Runs the event loop until `done` holds or the time limit passes; false on the limit. The
// thread sleeps in the event loop between checks, as the application's does: a loop that spun
// on processEvents would take a core and the event queue's lock from the work measured.
template<typename Done>
bool waitFor(Done done, int limitMs = 300000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    bool limitReached = false;
    QTimer::singleShot(limitMs, &loop, [&] {
        limitReached = true;
        loop.quit();
    });
    check.start();
    loop.exec();
    return !limitReached || done();
}

bool settled(AppEnv* env)
{
    return !env->isLoadingSummary && TestEnvironment::poolIdle();
}

const QString kDomain = QStringLiteral("cafe");
const QString kUser = QStringLiteral("owner@cafe.test");

// A core against the fake with the benchmark's hundred-year period, not signed in.
AppCore* coreFor(quint16 port)
{
    TestEnvironment::useProxy(port);
    auto* core = new AppCore(nullptr);
    PlainHttp::use(*core);
    AppEnv* env = core->getenv();
    env->periodStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    env->periodEnd = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    return core;
}

// The sign-in starts the first refresh; it has ended when the summary is shown and no request
// is left.
bool firstRefreshEnded(AppEnv* env)
{
    waitFor([env] { return env->isLoadingSummary; }, 60000);
    return waitFor([env] { return settled(env); });
}

AppCore* signedInCore(quint16 port)
{
    AppCore* core = coreFor(port);
    core->auth(kDomain, kUser, QStringLiteral("secret"), QJSValue());
    return firstRefreshEnded(core->getenv()) ? core : nullptr;
}

// A keychain that takes its time: each read holds the thread as a wait for its answer would.
class SlowCredentialStore : public MemoryCredentialStore
{
public:
    explicit SlowCredentialStore(int delayMs)
        : m_delayMs(delayMs)
    {}

    QString readPassword(const QString& domain, const QString& username) override
    {
        QThread::msleep(m_delayMs);
        return MemoryCredentialStore::readPassword(domain, username);
    }

private:
    int m_delayMs;
};

// The account of an earlier run and one more saved account, their passwords looked up in a
// store that takes `delayMs` for each read. It holds none, so nothing signs in by itself and
// the first frame is the sign-in page's in any case.
void storeAccountsInASlowStore(int delayMs)
{
    static SlowCredentialStore store(delayMs);
    CredentialStore::setDefaultStore(&store);
    QSettings settings;
    settings.setValue(QStringLiteral("domain"), kDomain);
    settings.setValue(QStringLiteral("username"), kUser);
    settings.setValue(QStringLiteral("accountsArray"),
                      QStringLiteral(R"([{"domain":"cafe","username":"owner@cafe.test"},)"
                                     R"({"domain":"bar","username":"owner@cafe.test"}])"));
}

// As AppStartup::exec does, but for the exit at the first frame.
int firstFrame(QGuiApplication& app, int storeDelayMs)
{
    if (storeDelayMs > 0)
        storeAccountsInASlowStore(storeDelayMs);
    // Where the start-up goes, from main's start: the core made, the window's QML loaded, the
    // first frame shown.
    QElapsedTimer clock;
    clock.start();
    AppStartup::createCore();
    print("core_ms", clock.nsecsElapsed() / 1e6);
    QQmlApplicationEngine engine;
    AppStartup::load(engine, AppStartup::mainUrl());
    print("load_ms", clock.nsecsElapsed() / 1e6);
    QQuickWindow* window = firstWindow(engine);
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&clock] {
        print("frame_ms", clock.nsecsElapsed() / 1e6);
        print("rss_kib", double(residentKiB()));
        QCoreApplication::exit(0);
    });
    return app.exec();
}

int core(quint16 port)
{
    printMemory("start");
    if (!signedInCore(port))
        return 1;
    // What the signed-in core holds before any window exists.
    printMemory("core");
    return 0;
}

// One signed-in session as the owner starts it: the account stored by an earlier run, the
// window signing in by itself.
int memory(QGuiApplication& app, quint16 port)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("domain"), kDomain);
        settings.setValue(QStringLiteral("username"), kUser);
    }
    TestEnvironment::credentialStore()->writePassword(kDomain, kUser, QStringLiteral("secret"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    RemoteLoadGuard::install(engine);
    AppCore::instance = coreFor(port);
    AppEnv* env = AppCore::instance->getenv();
    if (env->password.isEmpty())
        return 1;
    printMemory("start");
    engine.load(AppStartup::mainUrl());
    if (!firstWindow(engine))
        return 1;
    printMemory("window");
    if (!firstRefreshEnded(env))
        return 1;
    printMemory("refreshed");
    // The signed-in window shows the summary; a few seconds let it draw and settle.
    QTimer::singleShot(3000, &app, [] {
        printMemory("shown");
        print("rss_kib", double(residentKiB()));
        QCoreApplication::exit(0);
    });
    return app.exec();
}

// Keeps in `longest` the longest time between two frames of `window` since it was last zeroed.
void watchFrameGaps(QQuickWindow* window, const QElapsedTimer& clock, qint64& longest)
{
    auto last = std::make_shared<qint64>(-1);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&clock, &longest, last] {
        const qint64 now = clock.nsecsElapsed();
        if (*last >= 0)
            longest = qMax(longest, now - *last);
        *last = now;
    });
}

// The animating window opened by `engine`, its frame gaps kept in `longest` by `clock`: the
// longest gap of three idle seconds past the first frames, which compile the scene; -1 when
// no window came.
double idleAnimating(QQmlApplicationEngine& engine, QElapsedTimer& clock, qint64& longest)
{
    engine.loadData(kAnimatingWindow);
    QQuickWindow* window = firstWindow(engine);
    if (!window)
        return -1;
    clock.start();
    watchFrameGaps(window, clock, longest);
    waitFor([&] { return clock.elapsed() > 1000; });
    longest = 0;
    waitFor([&] { return clock.elapsed() > 4000; });
    return longest / 1e6;
}

int frames(quint16 port)
{
    AppCore* core = signedInCore(port);
    if (!core)
        return 1;
    QQmlApplicationEngine engine;
    QElapsedTimer clock;
    qint64 longest = 0;
    const double idle = idleAnimating(engine, clock, longest);
    if (idle < 0)
        return 1;
    AppEnv* env = core->getenv();
    longest = 0;
    QElapsedTimer refresh;
    refresh.start();
    core->selectedBusiness();
    if (!waitFor([env] { return settled(env); }))
        return 1;
    const double busy = longest / 1e6;
    print("idle_gap_ms", idle);
    print("refresh_gap_ms", busy);
    print("refresh_ms", double(refresh.elapsed()));
    return 0;
}

// The transcript window with an animation, its idle frame gap measured; null when no window came.
QQuickWindow* transcriptWindow(QQmlApplicationEngine& engine, ChatMessagesModel& transcript,
                               QElapsedTimer& clock, qint64& longest, double* idle)
{
    engine.rootContext()->setContextProperty(QStringLiteral("transcript"), &transcript);
    engine.loadData(kTranscriptWindow,
                    QUrl(QStringLiteral("qrc:/qt/qml/kp4App/KSUI/Pages/BenchAnswer.qml")));
    QQuickWindow* window = firstWindow(engine);
    if (!window)
        return nullptr;
    clock.start();
    watchFrameGaps(window, clock, longest);
    waitFor([&] { return clock.elapsed() > 1000; });
    longest = 0;
    waitFor([&] { return clock.elapsed() > 4000; });
    *idle = longest / 1e6;
    return window;
}

// The conversation of `text` shown from its history at once, as a switch to it does.
int openedFromHistory(ChatMessagesModel& transcript, const QString& text,
                      const QElapsedTimer& clock, qint64& longest, double idle)
{
    longest = 0;
    QElapsedTimer opening;
    opening.start();
    transcript.loadFromMessagesJson(QJsonArray{
            QJsonObject{{"role", "user"}, {"content", QStringLiteral("Разбери выручку")}},
            QJsonObject{{"role", "assistant"}, {"content", text}}});
    const qint64 loaded = clock.elapsed();
    waitFor([&] { return clock.elapsed() > loaded + 1000; }); // laid out and drawn
    print("idle_gap_ms", idle);
    print("answer_gap_ms", longest / 1e6);
    print("answer_ms", double(opening.elapsed()));
    print("answer_kib", text.size() / 1024.0);
    return 0;
}

// `shape` is "" (a 32 KB answer), a hostile shape, or "costly:NAME" (`CostlyAnswers`), streamed
// or, with `fromHistory`, opened from the history.
int answer(const QString& shape, bool fromHistory)
{
    ChatMessagesModel transcript;
    QQmlApplicationEngine engine;
    QElapsedTimer clock;
    qint64 longest = 0;
    double idle = 0;
    if (!transcriptWindow(engine, transcript, clock, longest, &idle))
        return 1;

    const QString costly = shape.startsWith(QLatin1String("costly:")) ? shape.mid(7) : QString();
    const QStringList shaped = shape.startsWith(QLatin1String("shape:"))
                                       ? shape.split(QLatin1Char(':'))
                                       : QStringList();
    const QString text = shape.isEmpty()      ? longAnswer()
                         : shaped.size() == 3 ? shapedAnswer(shaped.at(1), shaped.at(2).toInt())
                         : costly.isEmpty()   ? hostileAnswer(shape)
                                              : CostlyAnswers::answer(costly);
    if (text.isEmpty())
        return 2;
    if (fromHistory || shape == QLatin1String("history"))
        return openedFromHistory(transcript, text, clock, longest, idle);
    // As a run streams: the tokens of 80 ms go into the transcript at once; a large answer in
    // some 150 flushes; the mebibyte of paragraphs in one.
    const qsizetype kPerFlush = costly == QLatin1String("paragraphs") ? text.size()
                                : !shaped.isEmpty()                   ? 400
                                                    : qMax<qsizetype>(400, text.size() / 150);
    transcript.appendUser(QStringLiteral("Разбери выручку по точкам"), {});
    longest = 0;
    QElapsedTimer streaming;
    streaming.start();
    qsizetype sent = 0;
    qint64 streamGap = 0;
    QTimer flush;
    flush.setInterval(80);
    QObject::connect(&flush, &QTimer::timeout, &flush, [&] {
        transcript.appendToLastText(text.mid(sent, kPerFlush));
        sent += kPerFlush;
        if (sent < text.size())
            return;
        flush.stop();
        streamGap = longest;
        longest = 0;
        transcript.finalizeStream(QStringLiteral("run-1"));
    });
    flush.start();
    if (!waitFor([&] { return !flush.isActive(); }))
        return 1;
    const qint64 ended = clock.elapsed();
    waitFor([&] { return clock.elapsed() > ended + 500; }); // the last layout drawn
    print("idle_gap_ms", idle);
    print("answer_gap_ms", qMax(streamGap, longest) / 1e6);
    // While it streams, and as it ends (the last blocks laid out as Markdown).
    print("stream_gap_ms", streamGap / 1e6);
    print("end_gap_ms", longest / 1e6);
    print("answer_ms", double(streaming.elapsed()));
    print("answer_kib", text.size() / 1024.0);
    return 0;
}

// A conversation of `answers` questions, each answered by `text`.
QJsonArray conversationOf(int answers, const QString& text)
{
    QJsonArray messages;
    for (int at = 0; at < answers; ++at) {
        messages.append(
                QJsonObject{{"role", "user"}, {"content", QStringLiteral("Вопрос %1").arg(at)}});
        messages.append(QJsonObject{{"role", "assistant"}, {"content", text}});
    }
    return messages;
}

// Every answer's rows shown, as the view shows them once read.
void showEveryRow(const ChatMessagesModel& transcript)
{
    for (const ChatMessagesModel::ChatRow& row : transcript.rows()) {
        while (row.blocks && row.blocks->pending())
            row.blocks->step();
    }
}

QObject* transcriptList(QQuickWindow* window)
{
    QObject* view = window->findChild<QObject*>(QStringLiteral("transcript"));
    return view ? view->property("list").value<QObject*>() : nullptr;
}

// Moves the list `viewports` viewports a frame towards its top until it is there.
bool scrollToTop(QObject* list, double viewports)
{
    // As the owner's own move (a drag, a flick, the wheel) does: the list stops keeping to its
    // end, which would take it back there each time a row above is laid out.
    list->setProperty("stickToBottom", false);
    QTimer step;
    step.setInterval(16);
    QObject::connect(&step, &QTimer::timeout, list, [list, viewports, &step] {
        const qreal height = list->property("height").toReal();
        const qreal top = list->property("originY").toReal();
        const qreal at = list->property("contentY").toReal() - viewports * height;
        list->setProperty("contentY", qMax(top, at));
        if (at <= top)
            step.stop();
    });
    step.start();
    return waitFor([&] { return !step.isActive(); });
}

// The transcript window with an animation and its list, its idle frame gap measured.
struct TranscriptBench
{
    ChatMessagesModel transcript;
    QQmlApplicationEngine engine;
    QElapsedTimer clock;
    qint64 longest = 0;
    double idle = 0;
    QObject* list = nullptr;

    bool open()
    {
        QQuickWindow* window = transcriptWindow(engine, transcript, clock, longest, &idle);
        list = window ? transcriptList(window) : nullptr;
        return list;
    }
    // The event loop runs `ms` on.
    void settle(int ms)
    {
        const qint64 from = clock.elapsed();
        waitFor([&] { return clock.elapsed() > from + ms; });
    }
};

int scrollBack()
{
    TranscriptBench bench;
    if (!bench.open())
        return 1;
    QString text;
    while (text.size() < 256 * 1024)
        text += longAnswer();
    bench.transcript.loadFromMessagesJson(conversationOf(20, text));
    showEveryRow(bench.transcript);
    bench.settle(1000);
    bench.longest = 0;
    QElapsedTimer scrolling;
    scrolling.start();
    if (!scrollToTop(bench.list, 3))
        return 1;
    bench.settle(500);
    print("idle_gap_ms", bench.idle);
    print("scroll_gap_ms", bench.longest / 1e6);
    print("scroll_ms", double(scrolling.elapsed()));
    return 0;
}

int closing()
{
    TranscriptBench bench;
    if (!bench.open())
        return 1;
    ChatMessagesModel& transcript = bench.transcript;
    const auto settle = [&bench](int ms) {
        bench.settle(ms);
    };
    transcript.loadFromMessagesJson(conversationOf(1, QStringLiteral("Короткий ответ.")));
    settle(1000);
    printMemory("before");
    transcript.clearModel();
    {
        // The bench's own copy of the answer goes before the closing: only the transcript's
        // are measured.
        QString text;
        while (text.size() < 1000 * 1024)
            text += longAnswer();
        transcript.loadFromMessagesJson(conversationOf(10, text.left(1000 * 1024)));
    }
    showEveryRow(transcript);
    settle(500);
    if (!scrollToTop(bench.list, 1))
        return 1;
    settle(500);
    printMemory("open");
    // Another conversation shown, as a switch to it does.
    transcript.clearModel();
    transcript.loadFromMessagesJson(conversationOf(1, QStringLiteral("Другой ответ.")));
    settle(2000);
    printMemory("after");
    // What of it is the script engine's garbage, not yet collected: the texts the rows read.
    bench.engine.collectGarbage();
    settle(500);
    FreedMemory::giveBack();
    printMemory("collected");
    return 0;
}

int refresh(quint16 port, const QString& logPath)
{
    AppCore* core = signedInCore(port);
    if (!core)
        return 1;
    AppEnv* env = core->getenv();
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return 1;
    log.readAll();
    QElapsedTimer timer;
    timer.start();
    bool finished = false;
    core->update().then(qApp, [&finished] { finished = true; });
    if (!waitFor([&] { return finished && settled(env); }))
        return 1;
    const double refreshMs = timer.nsecsElapsed() / 1e6;
    // Exchanges still being logged by the fake when the refresh ended would be lost.
    waitFor([] { return false; }, 300);
    const QList<QByteArray> lines = log.readAll().split('\n');

    QNetworkAccessManager raw;
    timer.restart();
    int exchanges = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3)
            continue;
        QNetworkRequest request(QUrl::fromEncoded(fields.at(1)));
        if (!fields.at(2).isEmpty())
            request.setRawHeader("Authorization", fields.at(2));
        QNetworkReply* reply = fields.at(0) == "GET" ? raw.get(request)
                                                     : raw.sendCustomRequest(request, fields.at(0));
        // Woken by the reply itself, so the raw side waits no longer than its exchange.
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        reply->readAll();
        reply->deleteLater();
        ++exchanges;
    }
    const double rawMs = timer.nsecsElapsed() / 1e6;
    print("refresh_ms", refreshMs);
    print("raw_ms", rawMs);
    print("exchanges", exchanges);
    return 0;
}

// The reader the summary uses, on its own: every page of the period fetched ahead and parsed
// on the request pool into the records, as a refresh reads them, without the other lists of a
// refresh or the figures worked out after.
int records(quint16 port)
{
    AppCore* core = coreFor(port);
    KPNolvaApi& api = core->nolvaApi;
    APIFuture auth = api.requestAuth(kDomain, kUser, QStringLiteral("secret"));
    if (!waitFor([&auth] { return auth.isFinished(); })
        || auth.result().value(QLatin1String("access_token")).toString().isEmpty())
        return 1;
    if (!waitFor([] { return TestEnvironment::poolIdle(); }))
        return 1;
    const qint64 before = residentKiB();
    if (!restartPeakResident())
        return 1;
    QElapsedTimer timer;
    timer.start();
    QFuture<std::shared_ptr<OrdersRead>> read = api.requestOrderRecords();
    if (!waitFor([&read] { return read.isFinished(); }))
        return 1;
    const double readMs = timer.nsecsElapsed() / 1e6;
    const std::shared_ptr<OrdersRead> orders = read.result();
    if (!orders->error.isEmpty())
        return 1;
    print("records_ms", readMs);
    print("records_peak_kib", double(statusKiB("VmHWM") - before));
    print("records_orders", double(orders->records.orders().size()));
    print("records_held_kib", orders->records.heldBytes() / 1024.0);
    return 0;
}

// The client signed in by its API alone, without the refresh a sign-in of the core starts.
AppCore* apiSignedInCore(quint16 port)
{
    AppCore* core = coreFor(port);
    APIFuture auth = core->nolvaApi.requestAuth(kDomain, kUser, QStringLiteral("secret"));
    if (!waitFor([&auth] { return auth.isFinished(); })
        || auth.result().value(QLatin1String("access_token")).toString().isEmpty())
        return nullptr;
    if (!waitFor([] { return TestEnvironment::poolIdle(); }))
        return nullptr;
    return core;
}

// Pages at the answers' cap of rows that cost far more held than sent: the read must end as too
// large with the resident memory within the records budget.
int hostile(quint16 port)
{
    AppCore* core = apiSignedInCore(port);
    if (!core)
        return 1;
    KPNolvaApi& api = core->nolvaApi;
    const qint64 before = residentKiB();
    if (!restartPeakResident())
        return 1;
    QElapsedTimer timer;
    timer.start();
    QFuture<std::shared_ptr<OrdersRead>> read = api.requestOrderRecords();
    if (!waitFor([&read] { return read.isFinished(); }))
        return 1;
    const std::shared_ptr<OrdersRead> orders = read.result();
    print("hostile_ms", timer.nsecsElapsed() / 1e6);
    print("hostile_peak_kib", double(statusKiB("VmHWM") - before));
    print("hostile_budget_kib", api.recordsBudget()->limit() / 1024.0);
    print("hostile_budget_peak_kib", api.recordsBudget()->peak() / 1024.0);
    print("hostile_too_large",
          orders->error == BadAnswerException(BadAnswerException::Kind::TooLarge).message());
    return 0;
}

// The orders tab's refresh of its first page, from the request to the rows in the model.
int firstPage(quint16 port)
{
    AppCore* core = apiSignedInCore(port);
    if (!core)
        return 1;
    QJSEngine engine;
    engine.evaluate(QStringLiteral("var answered = false;"));
    const QJSValue callback = engine.evaluate(QStringLiteral("(function() { answered = true; })"));
    const auto answered = [&engine] {
        return engine.globalObject().property(QStringLiteral("answered")).toBool();
    };
    QElapsedTimer timer;
    timer.start();
    core->refreshOrdersInfo(callback);
    if (!waitFor(answered))
        return 1;
    print("first_page_ms", timer.nsecsElapsed() / 1e6);
    print("first_page_rows", core->getenv()->orderModel->rowCount());
    print("first_page_pages", core->getenv()->orderModel->paging.pagesCount);
    return 0;
}

// The orders tab's page of 200 000 rows for a page of twenty, read beside an animating window
// as page 1 (`later` false) or as page 2: the page must fail, and the window keep its frames.
int oversized(quint16 port, bool later)
{
    AppCore* core = apiSignedInCore(port);
    if (!core)
        return 1;
    QQmlApplicationEngine engine;
    QElapsedTimer clock;
    qint64 longest = 0;
    const double idle = idleAnimating(engine, clock, longest);
    if (idle < 0)
        return 1;

    QJSEngine script;
    script.evaluate(QStringLiteral("var told = null;"));
    const QJSValue callback =
            script.evaluate(QStringLiteral("(function(error) { told = String(error); })"));
    const auto told = [&script] {
        return script.globalObject().property(QStringLiteral("told"));
    };
    OrderModel* orders = core->getenv()->orderModel;
    if (!later)
        longest = 0;
    core->refreshOrdersInfo(callback);
    if (!waitFor([&] { return !told().isNull(); }))
        return 1;
    bool failed = told().toString() != QLatin1String("false");
    if (later) {
        longest = 0;
        orders->loadNextPage();
        if (!waitFor([orders] { return !orders->paging.isLoading; }))
            return 1;
        failed = orders->listEnd()->failed();
    }
    // The frames after the read: a gap is measured once the next frame has come.
    const qint64 ended = clock.elapsed();
    waitFor([&] { return clock.elapsed() > ended + 500; });
    print("idle_gap_ms", idle);
    print("page_gap_ms", longest / 1e6);
    print("page_failed", failed ? 1 : 0);
    print("page_rows", orders->rowCount());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    AppStartup::configureApplication(app);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const quint16 port = args.value(2).toUShort();
    if (mode == QLatin1String("--app"))
        return firstFrame(app, args.value(2).toInt());
    if (mode == QLatin1String("--core"))
        return core(port);
    if (mode == QLatin1String("--memory"))
        return memory(app, port);
    if (mode == QLatin1String("--frames"))
        return frames(port);
    if (mode == QLatin1String("--answer"))
        return answer(args.value(2), args.value(3) == QLatin1String("history"));
    if (mode == QLatin1String("--scroll"))
        return scrollBack();
    if (mode == QLatin1String("--closing"))
        return closing();
    if (mode == QLatin1String("--refresh"))
        return refresh(port, args.value(3));
    if (mode == QLatin1String("--records"))
        return records(port);
    if (mode == QLatin1String("--hostile"))
        return hostile(port);
    if (mode == QLatin1String("--first-page"))
        return firstPage(port);
    if (mode == QLatin1String("--oversized"))
        return oversized(port, args.value(3) == QLatin1String("later"));
    return 2;
}
