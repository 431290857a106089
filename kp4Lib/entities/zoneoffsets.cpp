#include "entities/zoneoffsets.h"

#include <QDateTime>

#include <algorithm>

namespace {

constexpr qint64 kDayMs = 24 * 3600 * 1000;
// Dates spread over centuries learn a span or two a day; past this many the spans start anew.
constexpr std::size_t kMaxSpans = 4096;

thread_local qint64 t_systemReads = 0;

// The system's offset at an instant, through Qt's local conversion: one read of the zone.
int systemOffsetAt(qint64 msecs)
{
    ++t_systemReads;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
    return int((QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch() - msecs) / 1000);
}

qint64 floorDiv(qint64 value, qint64 divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

} // namespace

ZoneOffsets& ZoneOffsets::current()
{
    thread_local ZoneOffsets zone;
    // qgetenv gives a null array for an unset variable and an empty one for TZ="" (UTC).
    const QByteArray tz = qgetenv("TZ");
    if (!zone.follows(tz, !tz.isNull())) {
        zone.m_zone = tz;
        zone.m_zoneIsSet = !tz.isNull();
        zone.m_started = true;
        zone.m_spans.clear();
        zone.m_lastFound = 0;
    }
    return zone;
}

qint64 ZoneOffsets::systemReads()
{
    return t_systemReads;
}

bool ZoneOffsets::follows(const QByteArray& zone, bool isSet) const
{
    return m_started && m_zoneIsSet == isSet && m_zone == zone;
}

int ZoneOffsets::offsetAt(qint64 msecs)
{
    const Span* span = find(msecs);
    if (!span) {
        learnDayOf(msecs);
        span = find(msecs);
    }
    return span ? span->offset : systemOffsetAt(msecs);
}

void ZoneOffsets::learnDayOf(qint64 msecs)
{
    const qint64 start = floorDiv(msecs, kDayMs) * kDayMs;
    const qint64 end = start + kDayMs;
    const int first = systemOffsetAt(start);
    const int last = systemOffsetAt(end);
    if (first == last) {
        keep({start, end, first});
        return;
    }
    // Offsets change on a whole second: the first second past `before` with the new offset.
    qint64 before = start;
    qint64 after = end;
    while (after - before > 1000) {
        const qint64 middle = before + (after - before) / 2000 * 1000;
        if (systemOffsetAt(middle) == first)
            before = middle;
        else
            after = middle;
    }
    keep({start, after - 1, first});
    keep({after, end, last});
}

void ZoneOffsets::keep(Span span)
{
    if (m_spans.size() >= kMaxSpans)
        m_spans.clear();
    m_lastFound = 0;
    // The first span that ends where this one starts or later.
    auto it = std::lower_bound(m_spans.begin(), m_spans.end(), span.from - 1,
                               [](const Span& held, qint64 from) { return held.to < from; });
    while (it != m_spans.end() && it->from <= span.to + 1) {
        const bool overlaps = it->from <= span.to && it->to >= span.from;
        if (it->offset == span.offset) {
            span.from = std::min(span.from, it->from);
            span.to = std::max(span.to, it->to);
            it = m_spans.erase(it);
        } else if (overlaps) {
            // Learned before the system's zone file changed: the newer reading holds.
            it = m_spans.erase(it);
        } else if (it->from > span.to) {
            break;
        } else {
            ++it;
        }
    }
    m_spans.insert(it, span);
}

const ZoneOffsets::Span* ZoneOffsets::find(qint64 msecs)
{
    if (m_lastFound < m_spans.size()) {
        const Span& last = m_spans[m_lastFound];
        if (last.from <= msecs && msecs <= last.to)
            return &last;
    }
    auto it = std::upper_bound(m_spans.begin(), m_spans.end(), msecs,
                               [](qint64 at, const Span& held) { return at < held.from; });
    if (it == m_spans.begin())
        return nullptr;
    --it;
    if (it->to < msecs)
        return nullptr;
    m_lastFound = std::size_t(it - m_spans.begin());
    return &*it;
}
