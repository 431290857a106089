// Feeds arbitrary bytes to the parser in chunks chosen by the input itself and checks that
// the chunking never changes what comes out, that nothing crashes, and that every event is
// well formed.
#include "sseparser.h"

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
    // The first byte seeds the chunk sizes, the rest is the stream.
    const unsigned seed = input[0];
    const QByteArray stream(reinterpret_cast<const char*>(input + 1), qsizetype(size - 1));

    SseParser whole;
    Outcome expected{whole.feed(stream), whole.takeKeepalives()};

    SseParser chunked;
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
    }

    // After a reset nothing of the old stream may leak into the next one.
    chunked.reset();
    check(chunked.takeKeepalives() == 0);
    check(chunked.feed("\n").isEmpty());
    const QList<SseEvent> fresh = chunked.feed("data: x\n\n");
    check(fresh.size() == 1 && fresh.first().type == QLatin1String("message")
          && fresh.first().id == -1 && fresh.first().data == "x");
    return 0;
}
