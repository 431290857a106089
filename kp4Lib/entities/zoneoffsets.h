#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// In entities: beside WallClock, which reads every local time through it.
//
// The local zone's offsets from UTC, kept as spans of one offset. Each offset is learned from
// the system's conversion a UTC day at a time (its two ends, and the instant of a change between
// them), so a conversion within a learned span reads no time-zone setting: Qt 6.4 reads the
// system's zone file again on every local conversion. A day holds at most one change of offset,
// as every zone's rules have it.
//
// The spans belong to one thread and to the zone TZ names: another value of TZ (or TZ set or
// unset) starts them anew, so a test or the app changing the zone at run time is followed. With
// TZ unset the system's zone file is read as it stands when a day is learned.
class ZoneOffsets
{
public:
    // The spans of the zone in force now, on this thread.
    static ZoneOffsets& current();

    // Seconds ahead of UTC at an instant in milliseconds since the epoch.
    int offsetAt(qint64 msecs);

    // How often this thread has asked the system's conversion for an offset: only learning a
    // day does.
    static qint64 systemReads();

    // Looks whether the system's zone file (with TZ unset, the zone in force) is another one
    // than when last looked: another target or another file (device, inode, size, change
    // time). If so, every thread's spans start anew at their next conversion. One stat of the
    // file and one read of its link.
    static void followSystemZone();

private:
    struct Span
    {
        qint64 from = 0; // first instant, in milliseconds since the epoch
        qint64 to = 0;   // last instant
        int offset = 0;
    };

    bool follows(const QByteArray& zone, bool isSet) const;
    void learnDayOf(qint64 msecs);
    void learnBetween(qint64 from, int fromOffset, qint64 to, int toOffset);
    void keep(Span span);
    const Span* find(qint64 msecs);

    QByteArray m_zone;
    bool m_zoneIsSet = false;
    bool m_started = false;
    quint64 m_systemZone = 0; // the generation of the system's zone the spans were learned in
    // Sorted, apart and never touching with the same offset.
    std::vector<Span> m_spans;
    std::size_t m_lastFound = 0;
};
