/*
 * Feeds raw JSON questions to normalizeAskPayload() and compares the whole resulting map with an
 * expected one. The raw side is parsed from literals, while the expected side is built by small
 * helpers that spell out the complete normalized shape. Qt Test fills the table first and then
 * runs the check once per row.
 */
#include "assistant/askpayload.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// A literal that fails to parse yields an empty object, so a typo here looks like an empty payload
// rather than a parse error.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The description key is present even when empty, because the maps are compared key by key.
QVariantMap option(const QString& label, const QString& description = QString())
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("description"), description}};
}

QVariantMap question(const QString& id, const QString& header, const QString& text,
                     const QVariantList& options = {}, bool multiSelect = false)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("header"), header},
            {QStringLiteral("question"), text},
            {QStringLiteral("options"), options},
            {QStringLiteral("multiSelect"), multiSelect}};
}

QVariantMap payload(const QVariantList& questions)
{
    return {{QStringLiteral("questions"), questions}};
}

} // namespace

class TestAskPayload : public QObject
{
    Q_OBJECT

private slots:
    void normalize_data();
    void normalize();
};

void TestAskPayload::normalize_data()
{
    QTest::addColumn<QJsonObject>("raw");
    QTest::addColumn<QVariantMap>("expected");

    // A lone question outside a "questions" array is accepted. The plain string becomes a label
    // with an empty description; the empty label and the number 5 are dropped.
    QTest::newRow("single question object with mixed options")
            << json(R"({"question": "Какой период?",
                        "options": ["Неделя", {"label": "Месяц", "description": "30 дней"},
                                    {"label": ""}, 5]})")
            << payload({question("q1", "Вопрос 1", "Какой период?",
                                 {option("Неделя"), option("Месяц", "30 дней")})});
    // Numbers follow the kept questions, not array positions: "А?" is second in the array but
    // becomes q1.
    QTest::newRow("skipped question does not count for numbering")
            << json(R"({"questions": [{"question": ""}, {"question": "А?"}, {"question": "Б?"}]})")
            << payload({question("q1", "Вопрос 1", "А?"), question("q2", "Вопрос 2", "Б?")});
    QTest::newRow("service ids, headers and multi-select kept")
            << json(R"({"questions": [{"id": "points", "header": "Точки", "question": "Какие?",
                                       "multiSelect": true, "options": ["Центр", "Вокзал"]}]})")
            << payload({question("points", "Точки", "Какие?", {option("Центр"), option("Вокзал")},
                                 true)});
    // An empty string is still a string, so no default replaces it, unlike the number and null in
    // the next row.
    QTest::newRow("empty id and header stay empty")
            << json(R"({"questions": [{"id": "", "header": "", "question": "Да?"}]})")
            << payload({question("", "", "Да?")});
    QTest::newRow("non-string id gets the default")
            << json(R"({"questions": [{"id": 7, "header": null, "question": "Да?"}]})")
            << payload({question("q1", "Вопрос 1", "Да?")});
    QTest::newRow("non-object questions are skipped")
            << json(R"({"questions": ["Да?", 3, {"question": "Нет?"}]})")
            << payload({question("q1", "Вопрос 1", "Нет?")});
    // With nothing left to ask, the result is an empty map, not a map holding an empty "questions"
    // list.
    QTest::newRow("no usable question")
            << json(R"({"questions": [{"question": ""}]})") << QVariantMap();
    QTest::newRow("empty payload") << QJsonObject() << QVariantMap();
}

void TestAskPayload::normalize()
{
    QFETCH(QJsonObject, raw);
    QFETCH(QVariantMap, expected);
    QCOMPARE(normalizeAskPayload(raw), expected);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestAskPayload test;
    // The exit code is the result of qExec, which is zero when all tests pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_askpayload.moc"
