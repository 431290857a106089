#include "entities/remains.h"

#include "entities/jsonread.h"
#include "entities/saturating.h"

namespace {

// A price is a JSON number cut toward zero; one past the int range stops at its end.
int truncatedPrice(const QJsonValue& value)
{
    return wholeSaturating<int>(JsonRead::toDouble(value));
}

} // namespace

Remains::Remains(QObject* parent)
    : QObject(parent)
{}

Remains::~Remains() = default;

void Remains::fromJson(const QJsonObject& json)
{
    using namespace JsonRead;
    name = toText(at(json, {"nomenclature", "name"}));
    id = toInt(json.value(QLatin1String("id")));
    quantity = toDouble(json.value(QLatin1String("quantity")));
    price = truncatedPrice(json.value(QLatin1String("price")));
    warehouseId = toInt(json.value(QLatin1String("warehouse_id")));
    isCritical = toBool(json.value(QLatin1String("is_low_quantity")));
    measurement = toText(at(json, {"nomenclature", "measurementUnit", "short_name"}));
    categoryId = toInt(at(json, {"nomenclature", "category_id"}));
}
