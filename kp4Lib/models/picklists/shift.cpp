/*
 * Turns one shift object of the owner API into a Shift, reading nested blocks through toObject()
 * so that an absent point, opener or revenue block gives empty texts and 0, and leaving the
 * selection flag as it was.
 */
#include "models/picklists/shift.h"

#include "entities/jsonread.h"

#include <QDateTime>

namespace {

// Owner-API times are local wall-clock times.
qint64 localEpochSeconds(const QJsonValue& value)
{
    // An invalid time becomes 0, which ShiftModel takes as "no such time": its period and title
    // code treats a closedAt of 0 as still open.
    const QDateTime time = JsonRead::toDateTime(value);
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

} // namespace

void Shift::fromJson(const QJsonObject& shift)
{
    const QJsonObject point = shift.value(QLatin1String("point")).toObject();
    const QJsonObject opener = shift.value(QLatin1String("createdBy"))
                                       .toObject()
                                       .value(QLatin1String("userGeneral"))
                                       .toObject();
    const QJsonValue closed = shift.value(QLatin1String("closed_at"));

    id = shift.value(QLatin1String("id")).toInt();
    pointId = shift.value(QLatin1String("point_id")).toInt();
    uuid = shift.value(QLatin1String("uuid")).toString();
    number = shift.value(QLatin1String("number")).toInt();
    createdAt = localEpochSeconds(shift.value(QLatin1String("created_at")));
    closedAt = localEpochSeconds(closed);
    // The two-argument arg() fills both places in one pass, so a "%2" inside a first name stays
    // plain text. With neither name present the result is a single space.
    createdByName = QStringLiteral("%1 %2").arg(opener.value(QLatin1String("firstname")).toString(),
                                                opener.value(QLatin1String("lastname")).toString());
    isClosed = !closed.toString().isEmpty();
    pointUuid = point.value(QLatin1String("uuid")).toString();
    pointName = point.value(QLatin1String("name")).toString();
    revenue = shift.value(QLatin1String("revenueAndProfit"))
                      .toObject()
                      .value(QLatin1String("revenue"))
                      .toInt();
}
