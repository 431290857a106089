/*
 * Fills a journal entry from one JSON object; the class declares no signal, so code that refills a
 * shown entry must announce it itself.
 */
#include "entities/transaction.h"

#include "entities/jsonread.h"

Transaction::Transaction(QObject* parent)
    : QObject(parent)
{}

Transaction::~Transaction() = default;

void Transaction::fromJson(const QJsonObject& json)
{
    using namespace JsonRead;
    const auto value = [&json](const char* key) {
        return json.value(QLatin1String(key));
    };
    id = toInt(value("id"));
    pointId = toInt(value("point_id"));
    uuid = toText(value("uuid"));
    shiftUuid = toText(value("shift_uuid"));
    type = toText(value("type"));
    name = toText(value("name"));
    // The member is an int, so an amount past its range stops at the end.
    amount = toIntFigure(value("amount"));
    comment = toText(value("comment"));
    createdAt = toDateTime(value("created_at"));
    processedAt = toDateTime(value("processed_at"));
}
