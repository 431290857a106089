#include "entities/zoneoffsets.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>

namespace {

constexpr qint64 kDayMs = 24 * 3600 * 1000;
// Dates spread over centuries learn a span or two a day; past this many the spans start anew.
constexpr std::size_t kMaxSpans = 4096;

thread_local qint64 t_systemReads = 0;

// Advanced whenever the system's zone file is seen to be another one.
std::atomic<quint64> g_systemZone{0};

// What tells one zone file from another without reading it.
struct ZoneFile
{
    QString target;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 changed = 0;
    bool operator==(const ZoneFile& other) const
    {
        return target == other.target && device == other.device && inode == other.inode
               && size == other.size && changed == other.changed;
    }
};

ZoneFile zoneFileNow()
{
    static const char* const path = "/etc/localtime";
    ZoneFile file;
    file.target = QFileInfo(QString::fromLatin1(path)).symLinkTarget();
    struct stat held = {};
    if (::stat(path, &held) == 0) {
        file.device = held.st_dev;
        file.inode = held.st_ino;
        file.size = held.st_size;
        file.changed = qint64(held.st_ctim.tv_sec) * 1000000000 + held.st_ctim.tv_nsec;
    }
    return file;
}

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
    const quint64 systemZone = g_systemZone.load(std::memory_order_relaxed);
    if (!zone.follows(tz, !tz.isNull()) || zone.m_systemZone != systemZone) {
        zone.m_systemZone = systemZone;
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

void ZoneOffsets::followSystemZone()
{
    static QMutex mutex;
    static ZoneFile last = zoneFileNow();
    const ZoneFile now = zoneFileNow();
    const QMutexLocker lock(&mutex);
    if (now == last)
        return;
    last = now;
    g_systemZone.fetch_add(1, std::memory_order_relaxed);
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
    if (!m_zoneIsSet) {
        followSystemZone();
        if (m_systemZone != g_systemZone.load(std::memory_order_relaxed)) {
            m_systemZone = g_systemZone.load(std::memory_order_relaxed);
            m_spans.clear();
            m_lastFound = 0;
        }
    }
    const qint64 start = floorDiv(msecs, kDayMs) * kDayMs;
    const qint64 end = start + kDayMs;
    // The day's two ends, and between them the transitions Qt's own zone data knows, so that
    // two changes in one day that come back to the same offset are not read as none. The
    // offsets themselves are always the system conversion's, as every local reading is.
    std::vector<qint64> points{start};
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (qint64 after = start; zone.hasTransitions() && points.size() < 16;) {
        const QTimeZone::OffsetData next =
                zone.nextTransition(QDateTime::fromMSecsSinceEpoch(after, Qt::UTC));
        if (!next.atUtc.isValid() || next.atUtc.toMSecsSinceEpoch() >= end
            || next.atUtc.toMSecsSinceEpoch() <= after)
            break;
        after = next.atUtc.toMSecsSinceEpoch();
        points.push_back(after);
    }
    points.push_back(end);
    int fromOffset = systemOffsetAt(start);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const int toOffset = systemOffsetAt(points[i]);
        learnBetween(points[i - 1], fromOffset, points[i], toOffset);
        fromOffset = toOffset;
    }
}

void ZoneOffsets::learnBetween(qint64 from, int fromOffset, qint64 to, int toOffset)
{
    if (fromOffset == toOffset) {
        keep({from, to, fromOffset});
        return;
    }
    // Offsets change on a whole second: the first second past `before` with the new offset.
    qint64 before = from;
    qint64 after = to;
    while (after - before > 1000) {
        const qint64 middle = before + (after - before) / 2000 * 1000;
        if (systemOffsetAt(middle) == fromOffset)
            before = middle;
        else
            after = middle;
    }
    keep({from, after - 1, fromOffset});
    keep({after, to, toOffset});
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
