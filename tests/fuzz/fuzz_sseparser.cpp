// Feeds arbitrary bytes to the parser in chunks chosen by the input itself and checks that
// the chunking never changes what comes out, that nothing crashes, and that every event is
// well formed. The caps are scaled down with the input (a few to a few hundred bytes), so
// inputs of a few KiB cross them as a real stream crosses the megabyte caps.
#include "assistant/sseparser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Outcome
{
    QList<SseEvent> events;
    int keepalives = 0;
};

bool same(const SseEvent& a, const SseEvent& b)
{
    return a.type == b.type && a.id == b.id && a.data == b.data;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte seeds the chunk sizes and the caps, the rest is the stream.
    const unsigned seed = input[0];
    const QByteArray stream(reinterpret_cast<const char*>(input + 1), qsizetype(size - 1));
    const SseParser::Limits limits{1 + qsizetype(seed % 61), qsizetype(seed % 13),
                                   1 + qsizetype((seed * 7) % 257)};

    SseParser whole(limits);
    Outcome expected{whole.feed(stream), whole.takeKeepalives()};

    SseParser chunked(limits);
    Outcome actual;
    qsizetype at = 0;
    unsigned step = seed;
    while (at < stream.size()) {
        step = step * 1103515245u + 12345u;
        const qsizetype length = qsizetype((step >> 16) % 17); // empty chunks included
        actual.events += chunked.feed(stream.mid(at, length));
        actual.keepalives += chunked.takeKeepalives();
        at += length;
    }

    check(actual.events.size() == expected.events.size());
    check(actual.keepalives == expected.keepalives);
    for (qsizetype i = 0; i < expected.events.size(); ++i) {
        const SseEvent& event = expected.events.at(i);
        check(same(event, actual.events.at(i)));
        check(!event.type.isEmpty());
        check(event.type.toUtf8().size() <= qMax<qsizetype>(limits.nameBytes * 3, 7));
        check(event.data.size() <= limits.eventBytes);
    }

    // After a reset nothing of the old stream may leak into the next one.
    chunked.reset();
    check(chunked.takeKeepalives() == 0);
    check(chunked.feed("\n").isEmpty());
    const QList<SseEvent> fresh = chunked.feed("data: x\n\n");
    if (limits.lineBytes >= 7 && limits.eventBytes >= 2) {
        check(fresh.size() == 1 && fresh.first().type == QLatin1String("message")
              && fresh.first().id == -1 && fresh.first().data == "x");
    } else {
        check(fresh.isEmpty());
    }
    return 0;
}
