#include "entities/remains.h"

#include "entities/jsonread.h"

#include <cmath>
#include <limits>

namespace {

// A price is a JSON number cut toward zero; one outside the int range reads as 0 rather than
// overflowing the conversion.
int truncatedPrice(const QJsonValue& value)
{
    const double number = std::trunc(JsonRead::toDouble(value));
    if (!std::isfinite(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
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
