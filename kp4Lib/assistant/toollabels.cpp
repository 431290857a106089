/*
 * Turns a tool's name into a translated phrase saying what the tool is doing. label() tries three
 * steps in order: the whole name in kNamed, then a verb prefix from kVerbs with the rest of the
 * name looked up as its object, then one general phrase. The tables hold untranslated source text;
 * named() and objects() translate theirs on first use and keep the results in hashes, while verbs
 * and default objects are translated at each call.
 */
#include "assistant/toollabels.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The context must be the one given to QT_TRANSLATE_NOOP in the tables. Under another context the
// lookup finds no translation and returns the source text.
QString translate(const char* text)
{
    return QCoreApplication::translate("ToolLabels", text);
}

// `name` is matched whole against the tool name; `label` is source text that still has to go
// through translate().
struct NamedLabel
{
    const char* name;
    const char* label;
};

// These names are looked up before the verb prefixes, so an entry here overrides what the prefix
// rule would build: without its row, "search_tools" would become "Ищу данные". Names such as
// "read_file" match no prefix and would get the general phrase. QT_TRANSLATE_NOOP leaves the
// literal as it is, which lets the table be constexpr.
constexpr NamedLabel kNamed[] = {
        {"search_tools", QT_TRANSLATE_NOOP("ToolLabels", "Подбираю инструменты")},
        {"list_skills", QT_TRANSLATE_NOOP("ToolLabels", "Выбираю сценарий работы")},
        {"read_skill", QT_TRANSLATE_NOOP("ToolLabels", "Изучаю сценарий работы")},
        {"web_search", QT_TRANSLATE_NOOP("ToolLabels", "Ищу в интернете")},
        {"rag_search", QT_TRANSLATE_NOOP("ToolLabels", "Ищу в документации")},
        {"read_doc", QT_TRANSLATE_NOOP("ToolLabels", "Читаю документацию")},
        {"remember_fact", QT_TRANSLATE_NOOP("ToolLabels", "Запоминаю")},
        {"forget_fact", QT_TRANSLATE_NOOP("ToolLabels", "Забываю")},
        {"generate_file", QT_TRANSLATE_NOOP("ToolLabels", "Готовлю файл")},
        {"generate_image", QT_TRANSLATE_NOOP("ToolLabels", "Рисую изображение")},
        {"read_file", QT_TRANSLATE_NOOP("ToolLabels", "Читаю вложение")},
        {"note", QT_TRANSLATE_NOOP("ToolLabels", "Делаю заметку")},
        {"ask_user", QT_TRANSLATE_NOOP("ToolLabels", "Уточняю у вас")},
        {"propose_plan", QT_TRANSLATE_NOOP("ToolLabels", "Готовлю план")},
        {"upload_image", QT_TRANSLATE_NOOP("ToolLabels", "Загружаю изображение")},
        {"analytics_sells", QT_TRANSLATE_NOOP("ToolLabels", "Смотрю отчёт по продажам")},
        {"analytics_abc", QT_TRANSLATE_NOOP("ToolLabels", "Считаю ABC-анализ меню")},
        {"analytics_payments", QT_TRANSLATE_NOOP("ToolLabels", "Смотрю выручку по типам оплаты")},
        {"analytics_cancels", QT_TRANSLATE_NOOP("ToolLabels", "Смотрю отмены и удаления")},
        {"analytics_products", QT_TRANSLATE_NOOP("ToolLabels", "Смотрю движение по складу")},
};

// `defaultObject` completes the phrase when the rest of the tool name is not a known entity, so
// the verb never stands alone.
struct VerbPrefix
{
    const char* prefix;
    const char* verb;
    const char* defaultObject;
};

// No prefix here is the start of another, so the order of the rows does not matter; a new prefix
// that overlaps one of them would have to come before the shorter one. The trailing underscore
// belongs to the prefix: what remains after it must be exactly an entity key.
constexpr VerbPrefix kVerbs[] = {
        {"list_", QT_TRANSLATE_NOOP("ToolLabels", "Смотрю"),
         QT_TRANSLATE_NOOP("ToolLabels", "данные")},
        {"search_", QT_TRANSLATE_NOOP("ToolLabels", "Ищу"),
         QT_TRANSLATE_NOOP("ToolLabels", "данные")},
        {"get_", QT_TRANSLATE_NOOP("ToolLabels", "Открываю"),
         QT_TRANSLATE_NOOP("ToolLabels", "запись")},
        {"create_", QT_TRANSLATE_NOOP("ToolLabels", "Создаю"),
         QT_TRANSLATE_NOOP("ToolLabels", "запись")},
        {"update_", QT_TRANSLATE_NOOP("ToolLabels", "Изменяю"),
         QT_TRANSLATE_NOOP("ToolLabels", "запись")},
        {"delete_", QT_TRANSLATE_NOOP("ToolLabels", "Удаляю"),
         QT_TRANSLATE_NOOP("ToolLabels", "запись")},
        {"restore_", QT_TRANSLATE_NOOP("ToolLabels", "Восстанавливаю"),
         QT_TRANSLATE_NOOP("ToolLabels", "запись")},
};

// The object forms follow a verb directly, so they are in the accusative: "точку", not "точка".
struct EntityForms
{
    const char* pluralKey;
    const char* singularKey;
    const char* pluralObject;
    const char* singularObject;
};

// The arguments go in the order of the fields: plural key, singular key, plural object, singular
// object. All four are strings, so a swapped pair would still compile and give wrong phrases.
#define KP4_ENTITY(pk, sk, po, so) \
    { \
        pk, sk, QT_TRANSLATE_NOOP("ToolLabels", po), QT_TRANSLATE_NOOP("ToolLabels", so) \
    }

// Keys are compared whole, so "menu", "menus" and "menu_categories" do not get in each other's
// way. Both keys are needed even where the two phrases are the same, as for "nomenclatures" and
// "nomenclature". A key must not occur twice: the later row would replace the earlier one in the
// hash.
constexpr EntityForms kEntityForms[] = {
        KP4_ENTITY("points", "point", "точки", "точку"),
        KP4_ENTITY("measurement_units", "measurement_unit", "единицы измерения",
                   "единицу измерения"),
        KP4_ENTITY("nomenclature_categories", "nomenclature_category", "категории номенклатуры",
                   "категорию номенклатуры"),
        KP4_ENTITY("nomenclatures", "nomenclature", "номенклатуру", "номенклатуру"),
        KP4_ENTITY("menu_categories", "menu_category", "категории меню", "категорию меню"),
        KP4_ENTITY("menus", "menu", "позиции меню", "позицию меню"),
        KP4_ENTITY("menu_to_points", "menu_to_point", "настройки меню на точках",
                   "настройку меню на точке"),
        KP4_ENTITY("legal_entities", "legal_entity", "юридические лица", "юридическое лицо"),
        KP4_ENTITY("recipes", "recipe", "техкарты", "техкарту"),
        KP4_ENTITY("recipe_items", "recipe_item", "состав техкарты", "ингредиент техкарты"),
        KP4_ENTITY("recipe_change_groups", "recipe_change_group", "группы модификаторов",
                   "группу модификаторов"),
        KP4_ENTITY("recipe_changes", "recipe_change", "модификаторы", "модификатор"),
        KP4_ENTITY("recipe_sizes", "recipe_size", "размеры техкарт", "размер техкарты"),
        KP4_ENTITY("departments", "department", "цеха", "цех"),
        KP4_ENTITY("halls", "hall", "залы", "зал"),
        KP4_ENTITY("tables", "table", "столы", "стол"),
        KP4_ENTITY("taps", "tap", "краны", "кран"),
        KP4_ENTITY("kegs", "keg", "кеги", "кегу"),
        KP4_ENTITY("discount_clients", "discount_client", "скидки клиентов", "скидку клиента"),
        KP4_ENTITY("discount_simples", "discount_simple", "простые скидки", "простую скидку"),
        KP4_ENTITY("marketing_clients", "marketing_client", "клиентов", "клиента"),
        KP4_ENTITY("client_bonus_transactions", "client_bonus_transaction", "бонусные операции",
                   "бонусную операцию"),
        KP4_ENTITY("warehouses", "warehouse", "склады", "склад"),
        KP4_ENTITY("warehouse_remainings", "warehouse_remaining", "остатки на складе",
                   "остаток на складе"),
        KP4_ENTITY("warehouse_invoices", "warehouse_invoice", "приёмки", "приёмку"),
        KP4_ENTITY("warehouse_writeoffs", "warehouse_writeoff", "списания", "списание"),
        KP4_ENTITY("warehouse_writeoff_reasons", "warehouse_writeoff_reason", "причины списания",
                   "причину списания"),
        KP4_ENTITY("warehouse_movings", "warehouse_moving", "перемещения", "перемещение"),
        KP4_ENTITY("warehouse_inventories", "warehouse_inventory", "инвентаризации",
                   "инвентаризацию"),
        KP4_ENTITY("suppliers", "supplier", "поставщиков", "поставщика"),
        KP4_ENTITY("shifts", "shift", "смены", "смену"),
        KP4_ENTITY("orders", "order", "заказы", "заказ"),
        KP4_ENTITY("receipts", "receipt", "чеки", "чек"),
        KP4_ENTITY("receipt_payments", "receipt_payment", "оплаты чеков", "оплату чека"),
        KP4_ENTITY("users", "user", "пользователей", "пользователя"),
        KP4_ENTITY("roles", "role", "должности", "должность"),
        KP4_ENTITY("finance_accounts", "finance_account", "финансовые счета", "финансовый счёт"),
        KP4_ENTITY("finance_categories", "finance_category", "категории финансов",
                   "категорию финансов"),
        KP4_ENTITY("finance_transactions", "finance_transaction", "финансовые операции",
                   "финансовую операцию"),
        KP4_ENTITY("payment_types", "payment_type", "типы оплат", "тип оплаты"),
};

#undef KP4_ENTITY

// Function-local statics: built once on first use, thread-safe by the language's rules.
const QHash<QString, QString>& named()
{
    // The labels are translated at the first call, so the translators have to be installed before
    // it; a translator installed later does not change them.
    static const QHash<QString, QString> hash = [] {
        QHash<QString, QString> h;
        for (const auto& entry : kNamed)
            h.insert(QString::fromLatin1(entry.name), translate(entry.label));
        return h;
    }();
    return hash;
}

const QHash<QString, QString>& objects()
{
    static const QHash<QString, QString> hash = [] {
        QHash<QString, QString> h;
        // Both forms go into one hash, so the number of the object follows from the key in the
        // tool name and not from the verb: "get_point" gives "Открываю точку" and "list_points"
        // gives "Смотрю точки".
        for (const auto& entity : kEntityForms) {
            h.insert(QString::fromLatin1(entity.pluralKey), translate(entity.pluralObject));
            h.insert(QString::fromLatin1(entity.singularKey), translate(entity.singularObject));
        }
        return h;
    }();
    return hash;
}

} // namespace

QString ToolLabels::label(const QString& toolName)
{
    const QString exact = named().value(toolName);
    // A name missing from the hash comes back as an empty string, which sends it on to the
    // prefixes.
    if (!exact.isEmpty())
        return exact;
    for (const auto& row : kVerbs) {
        const QLatin1String prefix(row.prefix);
        if (!toolName.startsWith(prefix))
            continue;
        // For "create_recipe_item" the 7 characters of "create_" are cut and "recipe_item" is
        // found, giving "Создаю ингредиент техкарты". For "get_weather" the rest, "weather", is
        // not an entity, so the result is "Открываю запись". A bare "list_" leaves an empty key
        // and takes the default in the same way.
        const QString object =
                objects().value(toolName.mid(prefix.size()), translate(row.defaultObject));
        return translate(row.verb) + QLatin1Char(' ') + object;
    }
    // Reached by names with neither a row of their own nor a known prefix, the empty name
    // included, so the caller gets a phrase for these as well.
    return translate("Работаю с данными");
}
