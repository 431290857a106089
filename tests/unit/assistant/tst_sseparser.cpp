/*
 * Feeds byte chunks to SseParser and compares the events and keepalive counts it gives back with
 * expected ones. Events are turned into a printable text by describe, and feedAll gathers the
 * outcome of a whole list of chunks. One table covers the field rules, while later tests cut
 * streams at different places to show that chunk borders change nothing. The rest check what
 * reset() forgets and that a line, name or event over its cap is dropped whole without harming the
 * next event. State lives in the parser between feeds, so the tests start with a new one or call
 * reset().
 */
#include "assistant/sseparser.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

namespace {

using Chunks = QList<QByteArray>;
using Events = QList<SseEvent>;

// An id of -1 marks an event that had no valid id line.
SseEvent ev(const QString& type, qint64 id, const QByteArray& data)
{
    return SseEvent{type, id, data};
}

// Gives a failed comparison readable text. Data is percent-encoded so that line breaks, NUL and
// broken UTF-8 stay visible and distinct: type "message", id -1 and data "a\nb" become
// [message|-1|a%0Ab].
QByteArray describe(const Events& events)
{
    QByteArray text;
    for (const SseEvent& e : events)
        text += '[' + e.type.toUtf8() + '|' + QByteArray::number(e.id) + '|'
                + e.data.toPercentEncoding() + ']';
    return text;
}

struct Outcome
{
    Events events;
    int keepalives = 0;
};

// Keepalives are taken once, after the last chunk, so the count covers the whole list. The parser
// is not reset here: a half-read line or event stays in it.
Outcome feedAll(SseParser& parser, const Chunks& chunks)
{
    Outcome outcome;
    for (const QByteArray& chunk : chunks)
        outcome.events += parser.feed(chunk);
    outcome.keepalives = parser.takeKeepalives();
    return outcome;
}

// A stream that touches every rule at once, for the splitting tests.
const QByteArray kMixedStream = "event: start\r\nid: 1\r\ndata: {\"runId\":\"r1\"}\r\n\r\n"
                                ": ping\n\n"
                                "data:a\ndata: b\ndata:  c\n\n"
                                "id: x\ndata\n\n"
                                "event: done\n\n"
                                "retry: 10\n\n"
                                "id: 5\n\n"
                                "data: tail-without-blank-line\n";

} // namespace

class TestSseParser : public QObject
{
    Q_OBJECT

private slots:
    void chunksToEvents_data();
    void chunksToEvents();
    void keepalivesAreTakenOnce();
    void resetDropsPartialLineAndEvent();
    void eventSplitAtEveryByte();
    void overlongLineIsDropped();
    void oversizedEventIsDropped();
    void capsHoldForAnyChunking_data();
    void capsHoldForAnyChunking();
};

void TestSseParser::chunksToEvents_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<Events>("expected");
    QTest::addColumn<int>("keepalives");

    QTest::newRow("two data lines")
            << Chunks{"data: a\ndata: b\n\n"} << Events{ev("message", -1, "a\nb")} << 0;
    QTest::newRow("CR before LF dropped")
            << Chunks{"event: token\r\ndata: {}\r\n\r\n"} << Events{ev("token", -1, "{}")} << 0;
    // Only LF ends a line here, although the SSE standard also lets a lone CR do so.
    QTest::newRow("lone CR stays in the line")
            << Chunks{"data: a\rb\n\n"} << Events{ev("message", -1, "a\rb")} << 0;
    QTest::newRow("only the last CR before LF is dropped")
            << Chunks{"data: a\r\r\n\n"} << Events{ev("message", -1, "a\r")} << 0;
    QTest::newRow("line split across chunks")
            << Chunks{"data: hel", "lo\n\n"} << Events{ev("message", -1, "hello")} << 0;
    // The first chunk ends between CR and LF, and the second ends inside the blank line; the event
    // may come out only with the last LF.
    QTest::newRow("CR LF split between chunks")
            << Chunks{"data: x\r", "\n\r", "\n"} << Events{ev("message", -1, "x")} << 0;
    QTest::newRow("comment is a keepalive") << Chunks{": ping\n\n"} << Events{} << 1;
    QTest::newRow("comment inside an event")
            << Chunks{"data: a\n:keep\ndata: b\n\n"} << Events{ev("message", -1, "a\nb")} << 1;
    // Just one space after the colon belongs to the syntax; the second space of the last line is
    // data.
    QTest::newRow("no space, one space, two spaces") << Chunks{"data:v\ndata: v\ndata:  v\n\n"}
                                                     << Events{ev("message", -1, "v\nv\n v")} << 0;
    QTest::newRow("data without colon is an empty line")
            << Chunks{"data\n\n"} << Events{ev("message", -1, "")} << 0;
    // Two empty values joined by one line break give "\n", not an empty text.
    QTest::newRow("empty data values keep their lines")
            << Chunks{"data:\ndata:\n\n"} << Events{ev("message", -1, "\n")} << 0;
    QTest::newRow("value keeps later colons") << Chunks{"data: {\"a\":\"b:c\"}\n\n"}
                                              << Events{ev("message", -1, "{\"a\":\"b:c\"}")} << 0;
    QTest::newRow("non-numeric id ignored")
            << Chunks{"id: abc\ndata: x\n\n"} << Events{ev("message", -1, "x")} << 0;
    QTest::newRow("invalid id keeps the earlier valid one")
            << Chunks{"id: 4\nid: 4x\ndata: x\n\n"} << Events{ev("message", 4, "x")} << 0;
    QTest::newRow("id does not carry over")
            << Chunks{"id: 7\ndata: x\n\ndata: y\n\n"}
            << Events{ev("message", 7, "x"), ev("message", -1, "y")} << 0;
    // The value is 2^63 - 1, the top of qint64. The row also shows that an id without data is
    // enough to make an event.
    QTest::newRow("largest 64-bit id") << Chunks{"id: 9223372036854775807\n\n"}
                                       << Events{ev("message", 9223372036854775807LL, "")} << 0;
    QTest::newRow("id beyond 64 bits ignored") << Chunks{"id: 9223372036854775808\ndata: x\n\n"}
                                               << Events{ev("message", -1, "x")} << 0;
    // A negative id makes no event by itself, as the first chunk shows, but is passed on when data
    // comes with it.
    QTest::newRow("negative id parsed but not dispatching")
            << Chunks{"id: -3\n\n", "id: -3\ndata: x\n\n"} << Events{ev("message", -3, "x")} << 0;
    // Data is not required: a name alone makes an event, where the SSE standard would drop it.
    QTest::newRow("event line only")
            << Chunks{"event: done\n\n"} << Events{ev("done", -1, "")} << 0;
    QTest::newRow("later event line replaces earlier")
            << Chunks{"event: a\nevent: b\ndata: x\n\n"} << Events{ev("b", -1, "x")} << 0;
    QTest::newRow("id line only") << Chunks{"id: 5\n\n"} << Events{ev("message", 5, "")} << 0;
    QTest::newRow("retry only yields nothing") << Chunks{"retry: 3000\n\n"} << Events{} << 0;
    QTest::newRow("unknown and wrong-case names ignored")
            << Chunks{"Data: x\nEVENT: y\nfoo: z\n\n"} << Events{} << 0;
    QTest::newRow("two blank lines with nothing collected") << Chunks{"\n\n"} << Events{} << 0;
    QTest::newRow("several events in one chunk")
            << Chunks{"event: a\ndata: 1\n\nevent: b\ndata: 2\n\ndata: 3\n\n"}
            << Events{ev("a", -1, "1"), ev("b", -1, "2"), ev("message", -1, "3")} << 0;
    QTest::newRow("event without closing blank line never returned")
            << Chunks{"data: a\n\n", "data: b\n"} << Events{ev("message", -1, "a")} << 0;
    QTest::newRow("invalid UTF-8 event name replaced")
            << Chunks{"event: \xff\x41\n\n"} << Events{ev(QString::fromUtf8("\xff\x41"), -1, "")}
            << 0;
    // The explicit lengths are needed because a C string would end at the NUL: 6 bytes of "data:
    // ", 3 of value and 2 line breaks make 11.
    QTest::newRow("data stays undecoded bytes")
            << Chunks{QByteArray("data: \xff\x00z\n\n", 11)}
            << Events{ev("message", -1, QByteArray("\xff\x00z", 3))} << 0;
    QTest::newRow("start event with id")
            << Chunks{"event: start\nid: 1\ndata: {\"runId\":\"r\"}\n\n"}
            << Events{ev("start", 1, "{\"runId\":\"r\"}")} << 0;
}

void TestSseParser::chunksToEvents()
{
    QFETCH(Chunks, chunks);
    QFETCH(Events, expected);
    QFETCH(int, keepalives);
    SseParser parser;
    const Outcome outcome = feedAll(parser, chunks);
    QCOMPARE(describe(outcome.events), describe(expected));
    QCOMPARE(outcome.keepalives, keepalives);
}

void TestSseParser::keepalivesAreTakenOnce()
{
    SseParser parser;
    QVERIFY(parser.feed(": ping\n\n").isEmpty());
    QCOMPARE(parser.takeKeepalives(), 1);
    QCOMPARE(parser.takeKeepalives(), 0);
}

// Had "da" survived the first reset, the next feed would complete "data: x" and return an event.
// The second half checks the same for a collected name, id, data and keepalive count.
void TestSseParser::resetDropsPartialLineAndEvent()
{
    SseParser parser;
    QVERIFY(parser.feed("da").isEmpty());
    parser.reset();
    QVERIFY(parser.feed("ta: x\n\n").isEmpty());

    QVERIFY(parser.feed("event: half\nid: 3\ndata: x\n: c\n").isEmpty());
    parser.reset();
    QCOMPARE(parser.takeKeepalives(), 0);
    QVERIFY(parser.feed("\n").isEmpty());
    // The default type and the id -1 show that "half" and 3 are gone too.
    QCOMPARE(describe(parser.feed("data: y\n\n")), describe({ev("message", -1, "y")}));
}

void TestSseParser::eventSplitAtEveryByte()
{
    SseParser whole;
    const Outcome expected = feedAll(whole, {kMixedStream});
    // The five are start with id 1, the three joined data lines, the empty data after a bad id,
    // done, and the lone id 5. The retry line and the unclosed tail give none.
    QCOMPARE(expected.events.size(), 5);
    QCOMPARE(expected.keepalives, 1);

    // Both ends are included, so one of the two chunks is empty at the first and last cut.
    for (qsizetype cut = 0; cut <= kMixedStream.size(); ++cut) {
        SseParser parser;
        const Outcome split = feedAll(parser, {kMixedStream.left(cut), kMixedStream.mid(cut)});
        QVERIFY2(describe(split.events) == describe(expected.events),
                 qPrintable(QStringLiteral("cut at %1").arg(cut)));
        QCOMPARE(split.keepalives, expected.keepalives);
    }

    Chunks bytes;
    for (char c : kMixedStream)
        bytes.append(QByteArray(1, c));
    SseParser parser;
    const Outcome single = feedAll(parser, bytes);
    QCOMPARE(describe(single.events), describe(expected.events));
    QCOMPARE(single.keepalives, expected.keepalives);
}

void TestSseParser::overlongLineIsDropped()
{
    SseParser parser;
    QVERIFY(parser.feed("event: kept\ndata: ").isEmpty());
    const QByteArray megabyte(1024 * 1024, 'x');
    // The loop runs once more after sent reaches the last full megabyte within the cap, so the
    // bytes fed always exceed lineBytes.
    for (qsizetype sent = 0; sent <= SseParser::Limits().lineBytes; sent += megabyte.size())
        QVERIFY(parser.feed(megabyte).isEmpty());
    // The rest of that line goes with it, and so does the event it belonged to.
    QVERIFY(parser.feed("still the long line\ndata: ok\n\n").isEmpty());
    // Type "message" rather than "kept" proves that the name read before the long line was dropped
    // with its event.
    QCOMPARE(describe(parser.feed("data: next\n\n")), describe({ev("message", -1, "next")}));
}

void TestSseParser::oversizedEventIsDropped()
{
    SseParser parser;
    // Prefix and value make lineBytes - 10, so no line breaks its own cap; only the three together
    // are too much for one event.
    const QByteArray line = "data: " + QByteArray(SseParser::Limits().lineBytes - 16, 'y') + '\n';
    QVERIFY(parser.feed("id: 4\n").isEmpty());
    for (int i = 0; i < 3; ++i)
        QVERIFY(parser.feed(line).isEmpty());
    QVERIFY(parser.feed("\n").isEmpty());
    QCOMPARE(describe(parser.feed("data: next\n\n")), describe({ev("message", -1, "next")}));
}

void TestSseParser::capsHoldForAnyChunking_data()
{
    QTest::addColumn<bool>("smallCaps"); // lines 32, names 8, event data 64 bytes
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("expected");

    const SseParser::Limits caps;
    const QByteArray done = "event: done\ndata: {}\n\n";
    QTest::newRow("9 MiB line drops its event")
            << false << "event: plan\ndata: " + QByteArray(9 * 1024 * 1024, 'p') + "\n\n" + done
            << QByteArray("[done|-1|%7B%7D]");
    // The prefix takes 6 bytes, so the line is exactly at the cap; its LF does not count.
    QTest::newRow("line at the cap is kept")
            << false << "data: " + QByteArray(caps.lineBytes - 6, 'k') + "\n\n"
            << "[message|-1|" + QByteArray(caps.lineBytes - 6, 'k') + ']';
    // 6 + 26 bytes and the CR make 33, one over 32: the CR counts although it would not become
    // data. The id line after it falls with the event, or [message|3|] would appear.
    QTest::newRow("line one over the cap, CR included")
            << true << "data: " + QByteArray(26, 'a') + "\r\nid: 3\n\n" + done
            << QByteArray("[done|-1|%7B%7D]");
    // The line has 16 bytes and fits in 32; it is the name of 9 that breaks its cap of 8, and the
    // data "1" goes with it.
    QTest::newRow("200 MB name scaled down")
            << true << "event: " + QByteArray(9, 'n') + "\ndata: 1\n\ndata: 2\n\n"
            << QByteArray("[message|-1|2]");
    QTest::newRow("name at the cap")
            << true << QByteArray("event: 12345678\n\n") << QByteArray("[12345678|-1|]");
    // Each line has 31 bytes and fits. Two values joined make 51, still within 64; the third
    // brings them to 77 with the line breaks.
    QTest::newRow("data over the event cap")
            << true
            << "data: " + QByteArray(25, 'd') + "\ndata: " + QByteArray(25, 'd')
                       + "\ndata: " + QByteArray(25, 'd') + "\n\n" + done
            << QByteArray("[done|-1|%7B%7D]");
    QTest::newRow("byte-order mark skipped")
            << true << "\xEF\xBB\xBF" + done << QByteArray("[done|-1|%7B%7D]");
    // The second mark becomes part of the field name, so that event line is unknown and its data
    // comes out as a plain message.
    QTest::newRow("only one mark skipped") << true << "\xEF\xBB\xBF\xEF\xBB\xBF" + done + done
                                           << QByteArray("[message|-1|%7B%7D][done|-1|%7B%7D]");
}

// Whole, in large pieces, and byte by byte where the stream is short enough: the same events.
void TestSseParser::capsHoldForAnyChunking()
{
    QFETCH(bool, smallCaps);
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, expected);
    // The order is line, name, event data.
    const SseParser::Limits limits = smallCaps ? SseParser::Limits{32, 8, 64} : SseParser::Limits{};
    for (const qsizetype size :
         {stream.size(), qsizetype(1048579), qsizetype(65536), qsizetype(7), qsizetype(1)}) {
        // Limits the running time: the 9 MiB stream in chunks of 7 would need over a million
        // feeds, so it stops at 65536, while the short streams go down to single bytes.
        if (stream.size() / size > 100000)
            continue;
        SseParser parser(limits);
        Chunks chunks;
        for (qsizetype at = 0; at < stream.size(); at += size)
            chunks.append(stream.mid(at, size));
        QVERIFY2(describe(feedAll(parser, chunks).events) == expected,
                 qPrintable(QStringLiteral("chunks of %1 bytes").arg(size)));
    }
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestSseParser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sseparser.moc"
