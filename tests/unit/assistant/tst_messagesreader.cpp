/*
 * Feeds JSON bodies to MessagesReader in pieces of chosen sizes and compares its answer with what
 * QJsonDocument makes of the same bytes. A table says for each body whether that parsed object or
 * an empty one is expected. The other tests build large bodies and check how much the reader holds
 * at once, where it cuts a long assistant text, and that an oversized member leaves no answer. No
 * call marks the end of a body, so answer() itself has to tell a cut body from a complete one.
 */
#include "assistant/chatmessagesmodel.h"
#include "assistant/messagesreader.h"

#include <QJsonDocument>
#include <QTest>

// The history's answer read as it arrives is the answer read whole, in any pieces, holding one
// message at a time.
class TestMessagesReader : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatAWholeReadReads_data();
    void readsWhatAWholeReadReads();
    void holdsOneMessageAtATime();
    void keepsAnAnswerUpToTheTranscriptsCap();
    void aMemberBeyondItsCapFails();
};

namespace {

// The piece must be positive, or the loop never ends. An empty body makes no take() call at all,
// so its answer is that of an untouched reader.
MessagesReader readIn(const QByteArray& body, qsizetype piece)
{
    MessagesReader reader;
    for (qsizetype at = 0; at < body.size(); at += piece)
        reader.take(body.mid(at, piece));
    return reader;
}

} // namespace

void TestMessagesReader::readsWhatAWholeReadReads_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    const auto row = [](const char* name, const char* body, bool valid) {
        QTest::newRow(name) << QByteArray(body) << valid;
    };
    // Quotes, commas and brackets inside the strings must not end a message early, and pieces of
    // one byte split the Cyrillic letters and the escapes.
    row("messages and pressure",
        R"({"messages":[{"role":"user","content":"При\"вет, [мир]}"},)"
        R"( {"role":"assistant","content":"Ответ\\n{","toolCalls":[{"function":{"name":"x"}}]}],)"
        R"( "contextPressure" : true})",
        true);
    row("pressure first", R"( { "contextPressure":false, "messages" : [ ] } )", true);
    row("no messages", R"({"error":"нет"})", true);
    row("empty object", "{}", true);
    row("messages not an array", R"({"messages":{"a":[1,2]},"x":1})", true);
    row("messages of scalars", R"({"messages":[1, "два", null, [3]]})", true);
    // The escape stands for "a", so the key has to be decoded before it is matched against
    // "messages".
    row("escaped key", R"({"mess\u0061ges":[{"content":"a"}]})", true);
    row("unicode escapes", R"({"messages":[{"content":"\u0444\ud83d\ude00\\"}]})", true);
    row("not an object", R"([{"messages":[]}])", false);
    row("cut short", R"({"messages":[{"content":"a"})", false);
    row("trailing comma in the array", R"({"messages":[{"content":"a"},]})", false);
    row("trailing comma in the object", R"({"messages":[],})", false);
    row("broken message", R"({"messages":[{"content":}]})", false);
    row("text after the object", R"({"messages":[]} x)", false);
    // Repeated keys fit the JSON grammar, yet the reader refuses a second list; valid is therefore
    // a column of its own and not derived from QJsonDocument.
    row("two lists of messages", R"({"messages":[],"messages":[{"content":"a"}]})", false);
    row("empty body", "", false);
}

void TestMessagesReader::readsWhatAWholeReadReads()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    const QJsonObject whole = QJsonDocument::fromJson(body).object();
    // The last size exceeds the body, which then arrives in a single take().
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), body.size() + 1}) {
        const MessagesReader reader = readIn(body, piece);
        QCOMPARE(reader.answer(), valid ? whole : QJsonObject());
        // A malformed body also gives an empty answer; overCap() is what tells the two failures
        // apart.
        QVERIFY(!reader.overCap());
    }
}

void TestMessagesReader::holdsOneMessageAtATime()
{
    // 15 characters repeated 20000 times make 300000; this must stay within kMaxAnswerLength, or
    // the assistant's text would come back cut.
    const QString content = QStringLiteral("Абзац ответа.\n\n").repeated(20000);
    const QByteArray message =
            QJsonDocument(QJsonObject{{"role", "assistant"}, {"content", content}})
                    .toJson(QJsonDocument::Compact);
    QByteArray body = R"({"contextPressure":true,"messages":[)";
    for (int i = 0; i < 20; ++i)
        body += (i ? "," : "") + message;
    body += "]}";
    // A message takes about 560 KB as JSON, so it spans some 34 pieces of 16 KB.
    const MessagesReader reader = readIn(body, 16 * 1024);
    const QJsonObject answer = reader.answer();
    QCOMPARE(answer.value("messages").toArray().size(), 20);
    QCOMPARE(answer.value("messages").toArray().at(19).toObject().value("content").toString(),
             content);
    QCOMPARE(answer.value("contextPressure").toBool(), true);
    // The allowance is one message and 64 bytes, while the body holds twenty messages; keeping two
    // at once would fail.
    QVERIFY2(reader.largestHeld() < message.size() + 64,
             qPrintable(QString::number(reader.largestHeld())));
}

// One character more than the transcript shows tells it that the answer was longer; a message of
// the owner's is kept as it came.
void TestMessagesReader::keepsAnAnswerUpToTheTranscriptsCap()
{
    const QString text = QStringLiteral("ж").repeated(ChatMessagesModel::kMaxAnswerLength + 100);
    // QJsonObject keeps its keys sorted, so content is written before role and the reader meets
    // the text before it knows whose it is.
    const QJsonArray messages{QJsonObject{{"role", "assistant"}, {"content", text}},
                              QJsonObject{{"role", "user"}, {"content", text}}};
    const QByteArray body =
            QJsonDocument(QJsonObject{{"messages", messages}}).toJson(QJsonDocument::Compact);
    const QJsonArray read = readIn(body, 64 * 1024).answer().value("messages").toArray();
    QCOMPARE(read.at(0).toObject().value("content").toString(),
             text.first(ChatMessagesModel::kMaxAnswerLength + 1));
    QCOMPARE(read.at(1).toObject().value("content").toString(), text);
}

void TestMessagesReader::aMemberBeyondItsCapFails()
{
    struct Case
    {
        const char* name;
        QByteArray body;
    };
    // The text alone fills the cap; the braces, key and quotes around it push the message over.
    const QByteArray longText(MessagesReader::kMessageBytes, 'a');
    const QByteArray otherText(MessagesReader::kOtherBytes, 'b');
    const QList<Case> cases = {
            {"message", R"({"messages":[{"content":")" + longText + R"("}]})"},
            {"other member", R"({"note":")" + otherText + R"(","messages":[]})"},
            {"key", R"({")" + otherText + R"(":1,"messages":[]})"},
    };
    for (const Case& item : cases) {
        const MessagesReader reader = readIn(item.body, 1024 * 1024);
        QVERIFY2(reader.overCap(), item.name);
        QCOMPARE(reader.answer(), QJsonObject());
    }
}

QTEST_GUILESS_MAIN(TestMessagesReader)

#include "tst_messagesreader.moc"
