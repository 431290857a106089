/*
 * Checks JsonPrefix::wholeMembers(), which reads the beginning of a JSON text and returns the
 * top-level members that are complete in it. One shared set of texts is compared with Qt's own
 * parser, first whole and then cut at each shorter length, so a row added to addBodies() is tested
 * both ways. A second table fixes the exact result for chosen cuts and for texts that are not
 * valid JSON.
 */
#include "assistant/jsonprefix.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>

class TestJsonPrefix : public QObject
{
    Q_OBJECT

private slots:
    void wholeTextGivesWhatQtReads_data();
    void wholeTextGivesWhatQtReads();
    void everyCutGivesTheMembersBeforeIt_data();
    void everyCutGivesTheMembersBeforeIt();
    void cutTexts_data();
    void cutTexts();
};

namespace {

// Malformed text gives an empty object here without an error, so a literal passed in must be valid
// JSON to mean what it says.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

void addBodies()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("plain") << QByteArray(R"({"runId":"run-9","error":"Уже идёт"})");
    QTest::newRow("spaced") << QByteArray(
            " {\n \"runId\" :\t\"run-9\" ,\r\n \"retryable\" : true } ");
    // The brackets inside the texts "]" and "}" must not count as the end of the array or object
    // around them.
    QTest::newRow("every kind of value") << QByteArray(
            R"({"a":1.5e3,"b":-2,"c":null,"d":false,"e":[1,[2,{"f":"]"}]],"g":{"h":{"i":"}"}},"j":""})");
    // The first value contains what looks like a runId member, and the last key and value end in
    // an escaped backslash, so the quote after it does close the text.
    QTest::newRow("escapes in keys and texts")
            << QByteArray(R"({"x\"y":"\"runId\": \"no\"","runId":"r\\\"1\u00e9","k\\":"\\"})");
    // Qt keeps the last value of a repeated key, so the whole text reads as "last".
    QTest::newRow("a key twice") << QByteArray(R"({"runId":"first","runId":"last"})");
    QTest::newRow("empty object") << QByteArray("{}");
}

} // namespace

void TestJsonPrefix::wholeTextGivesWhatQtReads_data()
{
    addBodies();
}

void TestJsonPrefix::wholeTextGivesWhatQtReads()
{
    QFETCH(QByteArray, text);
    const QJsonObject whole = QJsonDocument::fromJson(text).object();
    QCOMPARE(JsonPrefix::wholeMembers(text), whole);
}

void TestJsonPrefix::everyCutGivesTheMembersBeforeIt_data()
{
    addBodies();
}

// Cut anywhere, the text gives members of the whole only, each with its whole value, and a
// longer piece never fewer of them.
void TestJsonPrefix::everyCutGivesTheMembersBeforeIt()
{
    QFETCH(QByteArray, text);
    const QJsonObject whole = QJsonDocument::fromJson(text).object();
    qsizetype before = 0;
    // Lengths count bytes, so the Cyrillic text in the first row is also cut in the middle of a
    // character. The full length is left to the test above.
    for (qsizetype length = 0; length < text.size(); ++length) {
        const QJsonObject cut = JsonPrefix::wholeMembers(text.left(length));
        for (auto it = cut.begin(); it != cut.end(); ++it) {
            // A key given twice may show its first value until the second is whole.
            if (QTest::currentDataTag() == QByteArray("a key twice"))
                continue;
            QVERIFY2(whole.value(it.key()) == it.value(), qPrintable(text.left(length)));
        }
        // This also holds for the repeated key: the count is 1 once the first member is whole and
        // stays 1 when the second replaces its value.
        QVERIFY2(cut.size() >= before, qPrintable(text.left(length)));
        before = cut.size();
    }
}

void TestJsonPrefix::cutTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QJsonObject>("members");

    // 102400 bytes of filler, so that a member has to be found before or after a long text.
    const QByteArray pad(100 * 1024, 'x');
    QTest::newRow("run id before a long text")
            << QByteArray(R"({"runId":"run-9","detail":")" + pad) << object(R"({"runId":"run-9"})");
    QTest::newRow("run id cut after a long text")
            << QByteArray(R"({"detail":")" + pad + R"(","runId":"r)")
            << QJsonObject{{"detail", QString::fromLatin1(pad)}};
    QTest::newRow("run id cut") << QByteArray(R"({"error":"x","runId":"run-)")
                                << object(R"({"error":"x"})");
    // The 12 could still become 123, so a number counts as whole only when something after it ends
    // it.
    QTest::newRow("number that may go on")
            << QByteArray(R"({"runId":"r","count":12)") << object(R"({"runId":"r"})");
    QTest::newRow("literal cut") << QByteArray(R"({"runId":"r","retryable":tr)")
                                 << object(R"({"runId":"r"})");
    // The inner runId stays under "meta" and is not lifted to the top level.
    QTest::newRow("run id of an inner object only")
            << QByteArray(R"({"meta":{"runId":"inner"},"detail":")" + pad)
            << object(R"({"meta":{"runId":"inner"}})");
    // An unfinished object is dropped as a whole, even though its own runId is complete.
    QTest::newRow("inner object cut")
            << QByteArray(R"({"meta":{"runId":"inner","n":[1,)") << QJsonObject();
    // Reading stops at the first thing that does not fit. Members before it are kept, and the
    // later "error" is not picked up.
    QTest::newRow("not JSON after a member")
            << QByteArray(R"({"runId":"r", oops "error":"x"})") << object(R"({"runId":"r"})");
    QTest::newRow("a value that is no JSON")
            << QByteArray(R"({"runId":"r","n":tru,"error":"x"})") << object(R"({"runId":"r"})");
    // Only an object at the top level has members to give, so the object inside the array is
    // ignored.
    QTest::newRow("an array") << QByteArray(R"([{"runId":"r"}, 1)") << QJsonObject();
    QTest::newRow("a text") << QByteArray(R"("runId")") << QJsonObject();
    QTest::newRow("nothing") << QByteArray() << QJsonObject();
    QTest::newRow("open brace only") << QByteArray("{") << QJsonObject();
}

void TestJsonPrefix::cutTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(QJsonObject, members);
    QCOMPARE(JsonPrefix::wholeMembers(text), members);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestJsonPrefix test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_jsonprefix.moc"
