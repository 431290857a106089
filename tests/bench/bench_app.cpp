// The application benchmarks: cold start, memory, frame gaps and a full refresh, each measured
// side by side with its baseline in the same run, in processes of their own (bench_session)
// against the fake in a process of its own (bench_fakeserver). Prints one "goal|..." line per
// ratio; asserts nothing about time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QString binary(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// "key value" lines of one bench_session run, when each line came from the process's start,
// and how long the whole process took.
struct Run
{
    QHash<QString, double> values;
    QHash<QString, double> arrivedMs;
    double wallMs = 0;
    bool ok = false;
};

void readLines(QProcess& process, const QElapsedTimer& timer, QByteArray& pending, Run& run)
{
    pending += process.readAllStandardOutput();
    const double now = timer.nsecsElapsed() / 1e6;
    qsizetype end = 0;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QList<QByteArray> parts = pending.left(end).split(' ');
        pending.remove(0, end + 1);
        if (parts.size() != 2)
            continue;
        const QString key = QString::fromLatin1(parts.at(0));
        run.values.insert(key, parts.at(1).toDouble());
        if (!run.arrivedMs.contains(key))
            run.arrivedMs.insert(key, now);
    }
}

Run session(const QStringList& args, const char* program = "bench_session")
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(binary(program), args);
    Run run;
    QByteArray pending;
    // Lines are taken as they come, so a line printed at a moment (the first frame) is timed
    // then and not when the process has ended.
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 600000) {
        if (process.waitForReadyRead(100))
            readLines(process, timer, pending, run);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.wallMs = timer.nsecsElapsed() / 1e6;
    readLines(process, timer, pending, run);
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ok)
        std::fprintf(stderr, "bench_session %s failed: %s\n", qPrintable(args.join(' ')),
                     process.readAllStandardError().right(2000).constData());
    return run;
}

class FakeServer
{
public:
    FakeServer(int orders, const QString& dir)
        : FakeServer(QString::number(orders), dir)
    {}
    // `orders` as bench_fakeserver takes it: a count, or the kind of hostile pages.
    FakeServer(const QString& orders, const QString& dir)
        : log(dir + QStringLiteral("/requests-%1").arg(orders))
        , m_portFile(dir + QStringLiteral("/port-%1").arg(orders))
    {
        // A fake of the same count earlier in the run left its file: its port is gone.
        QFile::remove(m_portFile);
        m_process.start(binary("bench_fakeserver"), {orders, m_portFile, log});
        // The fake writes the file whole once it listens (QSaveFile); making a million orders
        // takes minutes on a loaded machine. A fake that has ended never writes it.
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(m_portFile) && m_process.state() != QProcess::NotRunning
               && timer.elapsed() < 1200000)
            m_process.waitForFinished(50);
        QFile file(m_portFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> parts = file.readAll().split(' ');
            port = parts.value(0);
            ordersBytes = parts.value(1).toLongLong();
        }
    }
    ~FakeServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QString port;
    qint64 ordersBytes = 0;
    QString log;

private:
    QString m_portFile;
    QProcess m_process;
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void goal(const char* row, const char* what, double ratio, const char* target)
{
    std::printf("goal|%s|%s|%.2f|%s\n", row, what, ratio, target);
    std::fflush(stdout);
}

// The orders tab's first page for a period of 1 000 000 orders against one of 1 000, in
// alternating runs: the page is one page however long the list it begins.
bool firstOrdersPage(const FakeServer& million, const QString& dir)
{
    const FakeServer thousand(1000, dir);
    const FakeServer* fakes[] = {&thousand, &million};
    QList<double> times[2];
    for (int i = 0; i < 5; ++i) {
        for (int n = 0; n < 2; ++n) {
            const Run run = session({QStringLiteral("--first-page"), fakes[n]->port});
            if (!run.ok || run.values.value(QStringLiteral("first_page_rows")) <= 0)
                return false;
            times[n].append(run.values.value(QStringLiteral("first_page_ms")));
        }
    }
    std::printf("orders tab's first page: %.1f ms for 1 000 orders, %.1f ms for 1 000 000 "
                "(medians of 5)\n",
                median(times[0]), median(times[1]));
    goal("10", "orders tab's first page, 1 000 000 / 1 000 orders (time)",
         median(times[1]) / median(times[0]), "<= 1.5");
    return true;
}

// A server of orders pages at the answers' cap whose rows cost far more held than sent (empty
// rows; rows each with a short text of its own): the read ends as too large, its peak resident
// memory above the signed-in client within the records budget.
bool hostilePages(const QString& dir)
{
    const struct
    {
        const char* kind;
        const char* row;
        const char* what;
    } kinds[] = {{"empty", "9e", "peak memory reading 16 MiB pages of empty rows / records budget"},
                 {"texts", "9t",
                  "peak memory reading 16 MiB pages of distinct short texts / records budget"}};
    for (const auto& kind : kinds) {
        const FakeServer fake(QString::fromLatin1(kind.kind), dir);
        QList<double> peaks;
        QList<double> charged;
        double budget = 0;
        for (int i = 0; i < 3; ++i) {
            const Run run = session({QStringLiteral("--hostile"), fake.port});
            if (!run.ok || run.values.value(QStringLiteral("hostile_too_large")) != 1)
                return false;
            peaks.append(run.values.value(QStringLiteral("hostile_peak_kib")));
            charged.append(run.values.value(QStringLiteral("hostile_budget_peak_kib")));
            budget = run.values.value(QStringLiteral("hostile_budget_kib"));
        }
        std::printf("hostile pages (%s): the read failed as too large; peak resident memory "
                    "%.0f MiB above the signed-in client, the budget's peak %.0f of %.0f MiB "
                    "(medians of 3)\n",
                    kind.kind, median(peaks) / 1024, median(charged) / 1024, budget / 1024);
        goal(kind.row, kind.what, median(peaks) / budget, "<= 1.1");
    }
    return true;
}

// The summary's orders through their reader over HTTP, for about a month and a year of a large
// business, in alternating runs so both meet the same load: the time should grow with the
// orders, the memory stay below the JSON read.
bool recordsOverHttp(const QString& dir)
{
    const QList<int> counts{100000, 1000000};
    std::vector<std::unique_ptr<FakeServer>> fakes;
    QList<QList<double>> times(counts.size());
    QList<QList<double>> peaks(counts.size());
    QList<double> heldKiB(counts.size());
    for (int orders : counts)
        fakes.push_back(std::make_unique<FakeServer>(orders, dir));
    for (int i = 0; i < 3; ++i) {
        for (qsizetype n = 0; n < counts.size(); ++n) {
            const Run run = session({QStringLiteral("--records"), fakes[n]->port});
            if (!run.ok || run.values.value(QStringLiteral("records_orders")) != counts[n])
                return false;
            times[n].append(run.values.value(QStringLiteral("records_ms")));
            peaks[n].append(run.values.value(QStringLiteral("records_peak_kib")));
            heldKiB[n] = run.values.value(QStringLiteral("records_held_kib"));
        }
    }
    for (qsizetype n = 0; n < counts.size(); ++n) {
        std::printf("orders records over HTTP (%d orders, %.0f MiB of raw JSON): %.0f ms, "
                    "peak resident memory %.0f MiB above the signed-in client (%.2f of the "
                    "raw JSON), records held %.0f MiB (medians of 3)\n",
                    counts[n], fakes[n]->ordersBytes / 1048576.0, median(times[n]),
                    median(peaks[n]) / 1024, median(peaks[n]) * 1024 / fakes[n]->ordersBytes,
                    heldKiB[n] / 1024);
    }
    goal("8", "orders records read over HTTP, 1 000 000 / 100 000 orders (time)",
         median(times[1]) / median(times[0]), "<= 11");
    goal("8m", "peak memory reading 1 000 000 orders over HTTP / raw JSON",
         median(peaks[1]) * 1024 / fakes[1]->ordersBytes, "<= 1");
    return firstOrdersPage(*fakes[1], dir);
}

// One run of `bench_session --answer` with `args`: the longest frame gap against the window idle,
// printed and given as row `row` of `what`.
bool answerGap(const char* row, const QStringList& args, const QByteArray& what)
{
    const Run frames = session(args);
    if (!frames.ok)
        return false;
    const double idle = frames.values.value(QStringLiteral("idle_gap_ms"));
    const double busy = frames.values.value(QStringLiteral("answer_gap_ms"));
    std::printf("frame gaps: idle %.1f ms, %s %.1f ms\n", idle, what.constData(), busy);
    goal(row, ("longest frame gap, " + what + " / idle").constData(), busy / idle, "<= 2");
    return true;
}

// Row 7m: the longest frame gap while each answer that once held the window streams in, and
// while it opens from the history, against the window idle in the same run (one run each: the
// answers are many and each streams for some 12 s).
bool costlyAnswers()
{
    // Of `CostlyAnswers` (tests/fakes): the link and image lines at 256 KB and at the cap stand
    // for the smaller ones.
    const char* names[] = {"images 256", "images cap", "photos 256", "photos cap",
                           "orders 256", "orders cap", "fence",      "pre",
                           "comment",    "no spaces",  "paragraphs"};
    for (const char* name : names) {
        for (const bool history : {false, true}) {
            QStringList args{QStringLiteral("--answer"),
                             QStringLiteral("costly:") + QLatin1String(name)};
            if (history)
                args.append(QStringLiteral("history"));
            if (!answerGap("7m", args,
                           QByteArray(name)
                                   + (history ? " opened from the history" : " streaming")))
                return false;
        }
    }
    return true;
}

// Row 7 of the shapes that held the window in the view, at 64 and 256 KB, streamed at 400
// characters a flush and opened from the history (one run each).
bool shapedAnswers()
{
    const char* names[] = {"table3",    "table24",    "small tables", "emoji prose", "emoji line",
                           "long word", "long cells", "links",        "cr"};
    for (const char* name : names) {
        for (const int kib : {64, 256}) {
            for (const bool history : {false, true}) {
                QStringList args{QStringLiteral("--answer"),
                                 QStringLiteral("shape:%1:%2").arg(QLatin1String(name)).arg(kib)};
                if (history)
                    args.append(QStringLiteral("history"));
                if (!answerGap("7", args,
                               QByteArray(name) + " of " + QByteArray::number(kib) + " KB"
                                       + (history ? " opened from the history" : " streaming")))
                    return false;
            }
        }
    }
    return true;
}

// Rows 13 and 14: scrolling back through 20 answers of 256 KB once shown, three viewports a
// frame; the resident memory once a conversation of 10 answers of 1 MiB is closed, against
// before it opened.
bool transcriptRows()
{
    const Run scroll = session({QStringLiteral("--scroll")});
    if (!scroll.ok)
        return false;
    const double idle = scroll.values.value(QStringLiteral("idle_gap_ms"));
    const double busy = scroll.values.value(QStringLiteral("scroll_gap_ms"));
    std::printf("frame gaps: idle %.1f ms, scrolling back through 20 answers of 256 KB %.1f ms "
                "(%.0f ms to the top)\n",
                idle, busy, scroll.values.value(QStringLiteral("scroll_ms")));
    goal("13", "longest frame gap scrolling back through 20 answers of 256 KB / idle", busy / idle,
         "<= 2");
    const Run closing = session({QStringLiteral("--closing")});
    if (!closing.ok)
        return false;
    const double before = closing.values.value(QStringLiteral("before_rss_kib"));
    const double open = closing.values.value(QStringLiteral("open_rss_kib"));
    const double after = closing.values.value(QStringLiteral("after_rss_kib"));
    std::printf("resident memory: %.0f MiB before a conversation of 10 answers of 1 MiB, %.0f MiB "
                "shown, %.0f MiB once another is shown, %.0f MiB once the script engine's "
                "garbage is collected\n",
                before / 1024, open / 1024, after / 1024,
                closing.values.value(QStringLiteral("collected_rss_kib")) / 1024);
    goal("14", "resident memory after closing 10 answers of 1 MiB / before opening them",
         after / before, "<= 1.2");
    return true;
}

// An orders page of 200 000 rows for a page of twenty, as page 1 and as a later page: the
// longest frame gap while it is read (and refused) against the same window idle.
bool oversizedPages(const QString& dir)
{
    for (const char* which : {"first", "later"}) {
        const FakeServer fake(QStringLiteral("oversized-") + QLatin1String(which), dir);
        QList<double> idle;
        QList<double> busy;
        for (int i = 0; i < 3; ++i) {
            const Run run =
                    session({QStringLiteral("--oversized"), fake.port, QLatin1String(which)});
            if (!run.ok || run.values.value(QStringLiteral("page_failed")) != 1)
                return false;
            idle.append(run.values.value(QStringLiteral("idle_gap_ms")));
            busy.append(run.values.value(QStringLiteral("page_gap_ms")));
        }
        const bool later = QByteArray(which) == "later";
        std::printf("frame gaps: idle %.1f ms, while an orders page of 200 000 rows is read as "
                    "%s %.1f ms (the page refused; medians of 3 runs)\n",
                    median(idle), later ? "a later page" : "page 1", median(busy));
        goal("11",
             later ? "longest frame gap reading a later orders page of 200 000 rows / idle"
                   : "longest frame gap reading an orders page 1 of 200 000 rows / idle",
             median(busy) / median(idle), "<= 2");
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;

    // Cold start: alternating runs, so both meet the same load. Each is timed from the start of
    // its process to the line it prints at its first frame (the resident memory): what comes
    // after, tearing the window down and ending, is no part of the start.
    const QString firstFrame = QStringLiteral("rss_kib");
    QList<double> bare;
    QList<double> application;
    QList<double> controls;
    QList<double> bareWhole;
    QList<double> applicationWhole;
    QList<double> bareMemory;
    QList<double> controlsMemory;
    for (int i = 0; i < 7; ++i) {
        const Run b = session({}, "bench_barewindow");
        const Run a = session({QStringLiteral("--app")});
        const Run c = session({QStringLiteral("--controls")}, "bench_barewindow");
        if (!b.ok || !a.ok || !c.ok || !b.arrivedMs.contains(firstFrame)
            || !a.arrivedMs.contains(firstFrame) || !c.arrivedMs.contains(firstFrame))
            return 1;
        bare.append(b.arrivedMs.value(firstFrame));
        application.append(a.arrivedMs.value(firstFrame));
        controls.append(c.arrivedMs.value(firstFrame));
        bareWhole.append(b.wallMs);
        applicationWhole.append(a.wallMs);
        bareMemory.append(b.values.value(firstFrame));
        controlsMemory.append(c.values.value(firstFrame));
    }
    std::printf("cold start to the first frame: bare window %.0f ms, sign-in page %.0f ms; whole "
                "processes to their exit %.0f and %.0f ms (medians of 7)\n",
                median(bare), median(application), median(bareWhole), median(applicationWhole));
    // What no sign-in page of Qt Quick Controls can go below: the floor under the start-up and
    // memory ratios.
    std::printf("the least Controls sign-in window (a label, three text fields, a button): %.0f ms "
                "to its first frame, %.2f times the bare window; %.0f KiB resident, %.0f KiB "
                "above it\n",
                median(controls), median(controls) / median(bare), median(controlsMemory),
                median(controlsMemory) - median(bareMemory));
    goal("3", "cold start to the sign-in page / bare window", median(application) / median(bare),
         "<= 1.5");

    // The same start with a stored and a saved account whose passwords come from a store that
    // takes 50 ms a read, as a keychain answering over D-Bus might: the first frame must not
    // wait for it.
    QList<double> quickStore;
    QList<double> slowStore;
    for (int i = 0; i < 7; ++i) {
        const Run quick = session({QStringLiteral("--app")});
        const Run slow = session({QStringLiteral("--app"), QStringLiteral("50")});
        if (!quick.ok || !slow.ok)
            return 1;
        quickStore.append(quick.values.value(QStringLiteral("frame_ms")));
        slowStore.append(slow.values.value(QStringLiteral("frame_ms")));
    }
    std::printf("first frame from main: %.0f ms with the in-memory store, %.0f ms with a store "
                "taking 50 ms a read (medians of 7)\n",
                median(quickStore), median(slowStore));

    {
        FakeServer fake(10000, dir.path());
        // The core alone, then the whole application signed in by its window; the phases say
        // where the memory goes.
        const Run core = session({QStringLiteral("--core"), fake.port});
        if (!core.ok)
            return 1;
        QList<double> signedIn;
        Run memory;
        for (int i = 0; i < 3; ++i) {
            memory = session({QStringLiteral("--memory"), fake.port});
            if (!memory.ok)
                return 1;
            signedIn.append(memory.values.value(QStringLiteral("rss_kib")));
        }
        const double rawKiB = fake.ordersBytes / 1024.0;
        const double extraKiB = median(signedIn) - median(bareMemory);
        std::printf("memory: bare window %.0f KiB, signed in with 10 000 orders %.0f KiB (median "
                    "of 3), the core alone %.0f KiB, raw orders JSON %.0f KiB\n",
                    median(bareMemory), median(signedIn),
                    core.values.value(QStringLiteral("core_rss_kib")), rawKiB);
        for (const Run& run : {core, memory}) {
            for (const char* phase : {"start", "core", "window", "refreshed", "shown"}) {
                const QString key = QLatin1String(phase) + QLatin1String("_rss_kib");
                if (!run.values.contains(key))
                    continue;
                const auto value = [&run, phase](const char* what) {
                    return run.values.value(QLatin1String(phase) + QLatin1String(what));
                };
                std::printf("memory at %s: resident %.0f KiB, heap in use %.0f KiB, freed but "
                            "kept %.0f KiB\n",
                            phase, value("_rss_kib"), value("_heap_used_kib"),
                            value("_heap_free_kib"));
            }
        }
        goal("5", "resident memory above the bare window / raw JSON (10 000 orders)",
             extraKiB / rawKiB, "<= 3");

        QList<double> ratios;
        for (int i = 0; i < 3; ++i) {
            const Run refresh = session({QStringLiteral("--refresh"), fake.port, fake.log});
            if (!refresh.ok)
                return 1;
            const double refreshMs = refresh.values.value(QStringLiteral("refresh_ms"));
            const double rawMs = refresh.values.value(QStringLiteral("raw_ms"));
            std::printf("full refresh (10 000 orders): %.0f ms, the same %.0f exchanges raw "
                        "%.0f ms\n",
                        refreshMs, refresh.values.value(QStringLiteral("exchanges")), rawMs);
            ratios.append(refreshMs / rawMs);
        }
        goal("4", "full refresh / the same exchanges raw", median(ratios), "<= 1.3");
    }

    {
        FakeServer fake(100000, dir.path());
        // One longest gap is one moment of the machine: three runs, their medians.
        QList<double> idle;
        QList<double> busy;
        QList<double> refreshMs;
        for (int i = 0; i < 3; ++i) {
            const Run frames = session({QStringLiteral("--frames"), fake.port});
            if (!frames.ok)
                return 1;
            idle.append(frames.values.value(QStringLiteral("idle_gap_ms")));
            busy.append(frames.values.value(QStringLiteral("refresh_gap_ms")));
            refreshMs.append(frames.values.value(QStringLiteral("refresh_ms")));
        }
        std::printf("frame gaps: idle %.1f ms, during a summary refresh of 100 000 orders %.1f "
                    "ms (refresh %.0f ms; medians of 3 runs)\n",
                    median(idle), median(busy), median(refreshMs));
        goal("2", "longest frame gap refreshing 100 000 orders / idle", median(busy) / median(idle),
             "<= 2");
    }

    if (!recordsOverHttp(dir.path()) || !hostilePages(dir.path()) || !oversizedPages(dir.path()))
        return 1;

    struct AnswerShape
    {
        const char* row;
        const char* arg;
        const char* what;
    };
    const AnswerShape shapes[] = {
            {"7", "", "a 32 KB answer (tables, links, escaped HTML)"},
            {"7c", "comment", "64 KB of a comment that never closes"},
            {"7f", "fence", "a code fence of 300 KB that never closes"},
            {"7l", "list", "a list of 2 000 items"},
            {"7r", "reference", "a reference-like line after 30 KB, then a table"},
            {"7p", "paragraphs", "4 000 short paragraphs"},
            {"7p", "history", "4 000 short paragraphs opened from the history"},
    };
    for (const AnswerShape& shape : shapes) {
        QList<double> idle;
        QList<double> busy;
        QList<double> streamedMs;
        for (int i = 0; i < 3; ++i) {
            const Run frames =
                    session({QStringLiteral("--answer"), QString::fromLatin1(shape.arg)});
            if (!frames.ok)
                return 1;
            idle.append(frames.values.value(QStringLiteral("idle_gap_ms")));
            busy.append(frames.values.value(QStringLiteral("answer_gap_ms")));
            streamedMs.append(frames.values.value(QStringLiteral("answer_ms")));
        }
        std::printf("frame gaps: idle %.1f ms, while %s streams into the transcript %.1f ms "
                    "(streamed in %.0f ms; medians of 3 runs)\n",
                    median(idle), shape.what, median(busy), median(streamedMs));
        const bool history = QByteArray(shape.arg) == "history";
        const QByteArray what = QByteArray("longest frame gap ") + (history ? "" : "streaming ")
                                + shape.what + " / idle";
        goal(shape.row, what.constData(), median(busy) / median(idle), "<= 2");
    }
    return costlyAnswers() && shapedAnswers() && transcriptRows() ? 0 : 1;
}
