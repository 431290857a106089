/*
 * Flattens one write-off document into fields and an array of lines. fromJson assigns every field
 * anew, so an object can be filled again; names are lifted out of nested objects, and itemLine
 * does the same for each line.
 */
#include "entities/warehousewriteoff.h"

#include "entities/jsonread.h"

#include <QCoreApplication>

namespace {

// The amount is rounded as the document's own is, while the quantity keeps its fraction.
QJsonObject itemLine(const QJsonObject& item)
{
    using namespace JsonRead;
    return QJsonObject{
            {QStringLiteral("nomenclatureId"), toInt(item.value(QLatin1String("nomenclature_id")))},
            {QStringLiteral("name"), toText(at(item, {"nomenclature", "name"}))},
            {QStringLiteral("measurement"),
             toText(at(item, {"nomenclature", "measurementUnit", "short_name"}))},
            {QStringLiteral("quantity"), toDouble(item.value(QLatin1String("quantity")))},
            {QStringLiteral("amount"),
             roundHalfAway(toDouble(item.value(QLatin1String("amount"))))},
    };
}

} // namespace

WarehouseWriteOff::WarehouseWriteOff(QObject* parent)
    : QObject(parent)
{}

WarehouseWriteOff::~WarehouseWriteOff() = default;

void WarehouseWriteOff::fromJson(const QJsonObject& json)
{
    using namespace JsonRead;
    id = toInt(json.value(QLatin1String("id")));
    warehouseId = toInt(json.value(QLatin1String("warehouse_id")));
    amount = roundHalfAway(toDouble(json.value(QLatin1String("amount"))));
    comment = toText(json.value(QLatin1String("comment")));
    isProcessed = toBool(json.value(QLatin1String("is_processed")));

    // The choice rests on the text: a processing time that reads as empty gives way to
    // "created_at".
    const QJsonValue processedAt = json.value(QLatin1String("processed_at"));
    date = toDateTime(toText(processedAt).isEmpty() ? json.value(QLatin1String("created_at"))
                                                    : processedAt);

    warehouseName = toText(at(json, {"warehouse", "name"}));
    reasonName = toText(at(json, {"warehouseWriteoffReason", "name"}));

    const QString firstname = toText(at(json, {"createdBy", "userGeneral", "firstname"}));
    const QString lastname = toText(at(json, {"createdBy", "userGeneral", "lastname"}));
    // Trimming drops the blank a missing part leaves: "" and "Smith" give "Smith", and two empty
    // parts give "", which selects the fallback below.
    createdByName = QStringLiteral("%1 %2").arg(firstname, lastname).trimmed();
    if (createdByName.isEmpty())
        createdByName = QCoreApplication::translate("WarehouseWriteOff", "Терминал");

    // Emptied first, or a second fromJson would add its lines to the previous document's.
    items = QJsonArray();
    for (const QJsonValue& item : toArray(json.value(QLatin1String("warehouseWriteoffItems"))))
        items.append(itemLine(toObject(item)));
}
