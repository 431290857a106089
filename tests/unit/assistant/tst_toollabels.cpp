/*
 * Checks the text ToolLabels::label gives for a tool name, one data row per rule. A name known as
 * a whole has its own label; otherwise a known prefix gives the verb and the rest of the name
 * gives the object, and a name with no known prefix gets one general label. The rows pin the order
 * of these lookups and the fallback of each, so a change to either shows up as a named row that
 * fails.
 */
#include "assistant/toollabels.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

class TestToolLabels : public QObject
{
    Q_OBJECT

private slots:
    void label_data();
    void label();
};

void TestToolLabels::label_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("expected");

    QTest::newRow("exact name") << "analytics_sells"
                                << "Смотрю отчёт по продажам";
    // The prefix rule would start this label with the verb of the other "list_" rows.
    QTest::newRow("exact name wins over its prefix") << "list_skills"
                                                     << "Выбираю сценарий работы";
    QTest::newRow("exact search_tools") << "search_tools"
                                        << "Подбираю инструменты";
    QTest::newRow("list plural") << "list_orders"
                                 << "Смотрю заказы";
    QTest::newRow("get singular") << "get_order"
                                  << "Открываю заказ";
    QTest::newRow("create compound singular") << "create_warehouse_writeoff"
                                              << "Создаю списание";
    QTest::newRow("update compound") << "update_recipe_item"
                                     << "Изменяю ингредиент техкарты";
    QTest::newRow("restore plural") << "restore_menus"
                                    << "Восстанавливаю позиции меню";
    QTest::newRow("same word both forms") << "list_nomenclature"
                                          << "Смотрю номенклатуру";
    QTest::newRow("search with entity") << "search_marketing_clients"
                                        << "Ищу клиентов";
    // An unknown object keeps the verb and takes a general noun, which depends on the prefix:
    // "данные" here, "запись" after "delete_" and "get_".
    QTest::newRow("list unknown entity") << "list_spaceships"
                                         << "Смотрю данные";
    QTest::newRow("delete unknown entity") << "delete_spaceship"
                                           << "Удаляю запись";
    QTest::newRow("bare prefix") << "search_"
                                 << "Ищу данные";
    // "order" alone is known, but "order_items" is not cut down to it, so the general noun is
    // used.
    QTest::newRow("rest looked up whole") << "get_order_items"
                                          << "Открываю запись";
    QTest::newRow("prefix case differs") << "List_orders"
                                         << "Работаю с данными";
    // Knowing "orders" is not enough: without a known prefix the object is not looked up.
    QTest::newRow("no known prefix") << "compute_orders"
                                     << "Работаю с данными";
    QTest::newRow("empty name") << ""
                                << "Работаю с данными";
}

void TestToolLabels::label()
{
    QFETCH(QString, tool);
    QFETCH(QString, expected);
    QCOMPARE(ToolLabels::label(tool), expected);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestToolLabels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_toollabels.moc"
