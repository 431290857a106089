/*
 * Checks how an opened notification's payload is turned into a route of type and uuid, and when a
 * payload counts as empty. Both functions take any QVariant, so the rows mix maps with null,
 * invalid, text and number values. A payload that leads nowhere must give a null route and not a
 * partly filled map. The two questions are separate: a payload can be non-empty and still have no
 * route.
 */
#include "core/pushroutes.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>
#include <QVariantMap>

// What an opened notification's payload leads to.
class TestPushRoutes : public QObject
{
    Q_OBJECT

private slots:
    void route_data();
    void route();
    void emptyPayload_data();
    void emptyPayload();
};

void TestPushRoutes::route_data()
{
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("uuid");
    // Wraps the pairs in a QVariant because the column is of that type; a bare QVariantMap would
    // not match it when the row is streamed.
    const auto map = [](std::initializer_list<std::pair<QString, QVariant>> pairs) {
        return QVariant(QVariantMap(pairs));
    };
    // The type is trimmed and lower-cased, the uuid only trimmed: "  ORDER " and " a-1 " give
    // "order" and "a-1". With no routeUuid key, uuid is used.
    QTest::newRow("order in capitals with uuid")
            << map({{"routeType", "  ORDER "}, {"uuid", " a-1 "}}) << "order"
            << "a-1";
    // When both keys hold a value, routeUuid wins and "x" is ignored.
    QTest::newRow("routeUuid first")
            << map({{"routeType", "shift"}, {"routeUuid", "s-1"}, {"uuid", "x"}}) << "shift"
            << "s-1";
    QTest::newRow("empty routeUuid falls back")
            << map({{"routeType", "shift"}, {"routeUuid", ""}, {"uuid", "x"}}) << "shift"
            << "x";
    // A numeric id is accepted and converted, so 17 becomes the text "17".
    QTest::newRow("numbers become text")
            << map({{"routeType", "order"}, {"routeUuid", 17}}) << "order"
            << "17";
    // A null value is present under its key but must count as no value, so the lookup goes on to
    // uuid.
    QTest::newRow("null uuid falls back") << map(
            {{"routeType", "order"}, {"routeUuid", QVariant::fromValue(nullptr)}, {"uuid", "u"}})
                                          << "order"
                                          << "u";
    QTest::newRow("empty uuid") << map({{"routeType", "order"}, {"routeUuid", ""}}) << ""
                                << "";
    // Blanks trim to nothing, and without a second key to fall back on there is no route.
    QTest::newRow("blank uuid") << map({{"routeType", "order"}, {"routeUuid", "   "}}) << ""
                                << "";
    QTest::newRow("blank type") << map({{"routeType", " "}, {"routeUuid", "a"}}) << ""
                                << "";
    QTest::newRow("no type") << map({{"routeUuid", "a"}}) << ""
                             << "";
    QTest::newRow("empty map") << QVariant(QVariantMap()) << ""
                               << "";
    QTest::newRow("null") << QVariant::fromValue(nullptr) << ""
                          << "";
    QTest::newRow("nothing") << QVariant() << ""
                             << "";
    QTest::newRow("text") << QVariant("routeType=order") << ""
                          << "";
}

void TestPushRoutes::route()
{
    QFETCH(QVariant, payload);
    QFETCH(QString, type);
    QFETCH(QString, uuid);
    const QVariant route = PushRoutes::routeOf(payload);
    if (type.isEmpty()) {
        // The result must hold a null pointer, which QML sees as null; an invalid QVariant would
        // be undefined there and fails this check.
        QCOMPARE(route.typeId(), QMetaType::Nullptr);
        return;
    }
    const QVariantMap expected{{"type", type}, {"uuid", uuid}};
    // Whole maps are compared, so the route may carry no key besides type and uuid.
    QCOMPARE(route.toMap(), expected);
}

void TestPushRoutes::emptyPayload_data()
{
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<bool>("empty");
    // One key of whatever name makes the payload non-empty, even one that routing does not know.
    QTest::newRow("map with a key") << QVariant(QVariantMap{{"any", 1}}) << false;
    QTest::newRow("map without keys") << QVariant(QVariantMap()) << true;
    QTest::newRow("null") << QVariant::fromValue(nullptr) << true;
    QTest::newRow("nothing") << QVariant() << true;
    // A value that is not a map has no keys to read, so 42 counts as empty just like null.
    QTest::newRow("not a map") << QVariant(42) << true;
}

void TestPushRoutes::emptyPayload()
{
    QFETCH(QVariant, payload);
    QTEST(PushRoutes::isEmptyPayload(payload), "empty");
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestEnvironment::prepare();
    TestPushRoutes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pushroutes.moc"
