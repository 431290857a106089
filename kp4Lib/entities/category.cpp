/*
 * Fills a category from an owner-API object and writes it back under the same five keys. A missing
 * or mistyped value reads as 0, empty text or an empty array, so refilling an object leaves
 * nothing of its former content. Subcategories stay raw JSON and are not turned into Category
 * objects.
 */
#include "entities/category.h"

#include "entities/jsonread.h"

Category::Category(QObject* parent)
    : QObject(parent)
{}

Category::~Category() = default;

void Category::fromJson(const QJsonObject& json)
{
    using namespace JsonRead;
    id = toInt(json.value(QLatin1String("id")));
    parentId = toInt(json.value(QLatin1String("parent_id")));
    uuid = toText(json.value(QLatin1String("uuid")));
    name = toText(json.value(QLatin1String("name")));
    subCategories = toArray(json.value(QLatin1String("sub_categories")));
}

QJsonObject Category::toJson() const
{
    return QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("parent_id"), parentId},
            {QStringLiteral("uuid"), uuid},
            {QStringLiteral("name"), name},
            {QStringLiteral("sub_categories"), subCategories},
    };
}
