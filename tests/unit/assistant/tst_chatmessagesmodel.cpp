/*
 * Drives ChatMessagesModel directly, without a controller or a service, and checks its rows after
 * streaming, tool calls, run endings, ratings and history loads. Most expectations are written as
 * describeTranscript() lines, one per row, with the fields joined by bars; signal spies add what a
 * view would be told. An answer's text is shown through the AnswerBlocks object of its row, while
 * rows() gives the stored text. Each test starts with an empty model under a
 * QAbstractItemModelTester, which fails the test if the model breaks Qt's rules for models.
 */
#include "assistant/answer/answerblocks.h"
#include "assistant/chatmessagesmodel.h"
#include "assistanttest_helpers.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

using Roles = ChatMessagesModel::ChatRoles;

// Text that does not parse gives an empty array without an error, so a slip in a literal shows up
// as missing rows.
QJsonArray jsonArray(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

// The roles named by every dataChanged the model emitted, in order.
QList<int> changedRoles(const QSignalSpy& spy)
{
    QList<int> roles;
    // dataChanged carries the first index, the last index and the roles, so the roles are argument
    // 2.
    for (const QList<QVariant>& arguments : spy)
        roles += arguments.at(2).value<QList<int>>();
    return roles;
}

} // namespace

class TestChatMessagesModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rolesAreNumberedFromUserRole();
    void dataOutsideTheRowsIsEmpty();
    void streamingTextGrowsOneRow();
    void textAfterAFinishedAnswerOpensANewRow();
    void emptyTextAddsNothing();
    void answersAreShownWithoutRawHtml();
    void truncateLastText_data();
    void truncateLastText();
    void truncateLeavesAToolRowAlone();
    void markToolDone_data();
    void markToolDone();
    void toolRowShowsItsLabelButKeepsTheRawName();
    void finalizeStreamWithoutRunIdOnlyEndsStreaming();
    void finalizeStreamGivesTheNewestAnswerTheRun();
    void sourcesGoToTheNewestAnswer();
    void feedbackGoesToTheNewestRowOfTheRun();
    void history_data();
    void history();
    void answerIsCutAtItsCapWithANote_data();
    void answerIsCutAtItsCapWithANote();

private:
    ChatMessagesModel* m_model = nullptr;
    QAbstractItemModelTester* m_tester = nullptr;
};

// Runs before each data row too, so no rows carry over from one case to the next.
void TestChatMessagesModel::init()
{
    m_model = new ChatMessagesModel;
    m_tester = new QAbstractItemModelTester(m_model,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestChatMessagesModel::cleanup()
{
    // The tester watches the model, so it is deleted first.
    delete m_tester;
    delete m_model;
}

void TestChatMessagesModel::rolesAreNumberedFromUserRole()
{
    const QHash<int, QByteArray> roles = m_model->roleNames();
    const QList<QByteArray> names{"type",  "content",  "isStreaming", "toolStatus", "sources",
                                  "runId", "feedback", "attachments", "fileId",     "blocks"};
    QCOMPARE(roles.size(), names.size());
    // Qt::UserRole is 256 and the first role is one above it: "type" is 257 and "blocks", the
    // tenth, is 266. Inserting a name in the middle would shift the numbers after it.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(roles.value(257 + i), names.at(i));
}

// With one row present, an invalid index, a row past the end and a role the model does not offer
// all give an invalid QVariant. The last check shows that the row itself can be read.
void TestChatMessagesModel::dataOutsideTheRowsIsEmpty()
{
    m_model->appendInfo(QStringLiteral("x"));
    QVERIFY(!m_model->data(QModelIndex(), Roles::TypeRole).isValid());
    QVERIFY(!m_model->data(m_model->index(1), Roles::TypeRole).isValid());
    QVERIFY(!m_model->data(m_model->index(0), Qt::DisplayRole).isValid());
    QCOMPARE(m_model->data(m_model->index(0), Roles::TypeRole).toString(), QStringLiteral("info"));
}

void TestChatMessagesModel::streamingTextGrowsOneRow()
{
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    m_model->appendToLastText(QStringLiteral("Выру"));
    m_model->appendToLastText(QStringLiteral("чка"));
    // The first piece opens the row and the second joins it, so there is one insertion for two
    // calls.
    QCOMPARE(inserted.size(), 1);
    // The growth reaches the view through the blocks; the row's content, whose reading makes
    // the open block safe, is announced as the answer ends.
    QCOMPARE(changed.size(), 0);
    const auto* blocks = qobject_cast<const QAbstractItemModel*>(
            m_model->index(0).data(Roles::BlocksRole).value<QObject*>());
    QVERIFY(blocks);
    // The newest text is in the last block; SourceRole gives it as it came, here both pieces
    // joined.
    QCOMPARE(blocks->index(blocks->rowCount() - 1, 0).data(AnswerBlocks::SourceRole).toString(),
             QStringLiteral("Выручка"));
    QCOMPARE(describeTranscript(*m_model), QStringList{"assistant|Выручка|streaming"});
    // Four letters from the first piece and three from the second.
    QCOMPARE(m_model->trailingTextLength(), 7);
}

// Ending the stream closes the row even with an empty run id, so later text cannot join a finished
// answer.
void TestChatMessagesModel::textAfterAFinishedAnswerOpensANewRow()
{
    m_model->appendToLastText(QStringLiteral("Первый"));
    m_model->finalizeStream(QString());
    m_model->appendToLastText(QStringLiteral("Второй"));
    QCOMPARE(describeTranscript(*m_model),
             (QStringList{"assistant|Первый", "assistant|Второй|streaming"}));
}

// No row is opened for an empty piece, so an answer that has not said anything leaves no empty
// bubble.
void TestChatMessagesModel::emptyTextAddsNothing()
{
    m_model->appendToLastText(QString());
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_model->trailingTextLength(), 0);
}

void TestChatMessagesModel::answersAreShownWithoutRawHtml()
{
    m_model->appendUser(QStringLiteral("<b>я</b>"), {});
    m_model->appendToLastText(QStringLiteral("<b>x</b>"));
    QCOMPARE(m_model->index(0).data(Roles::ContentRole).toString(), QStringLiteral("<b>я</b>"));
    // An answer gives no content: its blocks show it, each made safe.
    QCOMPARE(m_model->index(1).data(Roles::ContentRole).toString(), QString());
    auto* blocks = qobject_cast<AnswerBlocks*>(
            m_model->index(1).data(Roles::BlocksRole).value<QObject*>());
    QVERIFY(blocks);
    // Backslashes before <, > and / turn the tags into plain characters, so they are read as text
    // and not as markup.
    QCOMPARE(blocks->safeText(), QStringLiteral("\\<b\\>x\\<\\/b\\>"));
    // Counts the text as received: <b>x</b> is 8 characters, while the escaped form above has 13.
    QCOMPARE(m_model->trailingTextLength(), 8);
}

void TestChatMessagesModel::truncateLastText_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("signalled");

    // The text is "hello", 5 characters. Lengths of 5 and more leave it alone without a signal,
    // and a negative length acts as zero.
    QTest::newRow("longer") << 10 << "hello" << false;
    QTest::newRow("equal") << 5 << "hello" << false;
    QTest::newRow("shorter") << 2 << "he" << true;
    QTest::newRow("zero") << 0 << "" << true;
    QTest::newRow("negative") << -5 << "" << true;
}

void TestChatMessagesModel::truncateLastText()
{
    QFETCH(int, length);
    QFETCH(QString, expected);
    QFETCH(bool, signalled);

    m_model->appendToLastText(QStringLiteral("hello"));
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    m_model->truncateLastText(length);
    // The row stays even when its text is cut to nothing; first() would have no row to return
    // otherwise.
    QCOMPARE(m_model->rows().first().content, expected);
    auto* blocks = qobject_cast<AnswerBlocks*>(
            m_model->index(0).data(Roles::BlocksRole).value<QObject*>());
    // The blocks catch up with a change in steps, so run them to the end before reading the text
    // they show.
    while (blocks->pending())
        blocks->step();
    QCOMPARE(blocks->safeText(), expected);
    QCOMPARE(changed.size(), signalled ? 1 : 0);
}

// Only the very last row is considered. With a tool row there, the call does nothing and does not
// look further up for the answer.
void TestChatMessagesModel::truncateLeavesAToolRowAlone()
{
    m_model->appendToLastText(QStringLiteral("hello"));
    m_model->appendToolCall(QStringLiteral("list_orders"));
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    m_model->truncateLastText(0);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(m_model->rows().first().content, QStringLiteral("hello"));
}

void TestChatMessagesModel::markToolDone_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("finished");
    QTest::addColumn<QStringList>("statuses");

    QTest::newRow("matching name") << QStringList{"web_search", "note"} << QStringList{"web_search"}
                                   << QStringList{"done", "calling"};
    // The search runs from the newest row upwards, so of two equal calls the second is marked and
    // the first is still calling.
    QTest::newRow("same tool twice: newer first")
            << QStringList{"web_search", "web_search"} << QStringList{"web_search"}
            << QStringList{"calling", "done"};
    // No row is called read_doc, so the result goes to the newest row still calling, which is
    // note.
    QTest::newRow("unknown name: newest calling row")
            << QStringList{"web_search", "note"} << QStringList{"read_doc"}
            << QStringList{"calling", "done"};
    // The first "note" finishes the note row. The second finds no calling row of that name and
    // falls back to web_search, so both end as done.
    QTest::newRow("done rows are skipped")
            << QStringList{"web_search", "note"} << QStringList{"note", "note"}
            << QStringList{"done", "done"};
    // The second result finds no calling row at all and changes nothing.
    QTest::newRow("nothing calling")
            << QStringList{"note"} << QStringList{"note", "note"} << QStringList{"done"};
}

void TestChatMessagesModel::markToolDone()
{
    QFETCH(QStringList, calls);
    QFETCH(QStringList, finished);
    QFETCH(QStringList, statuses);

    for (const QString& call : calls)
        m_model->appendToolCall(call);
    for (const QString& name : finished)
        m_model->markToolDone(name);
    QStringList actual;
    for (int i = 0; i < m_model->rowCount(); ++i)
        actual << m_model->index(i).data(Roles::ToolStatusRole).toString();
    QCOMPARE(actual, statuses);
}

void TestChatMessagesModel::toolRowShowsItsLabelButKeepsTheRawName()
{
    m_model->appendToolCall(QStringLiteral("analytics_sells"));
    m_model->appendToolCall(QStringLiteral("list_orders"));
    QCOMPARE(m_model->index(0).data(Roles::ContentRole).toString(),
             QStringLiteral("Смотрю отчёт по продажам"));
    // The tool is finished by its raw name although the row shows a label, so the model must keep
    // the name beside the label for this match.
    m_model->markToolDone(QStringLiteral("analytics_sells"));
    QCOMPARE(describeTranscript(*m_model), (QStringList{"tool|Смотрю отчёт по продажам|status=done",
                                                        "tool|Смотрю заказы|status=calling"}));
}

void TestChatMessagesModel::finalizeStreamWithoutRunIdOnlyEndsStreaming()
{
    m_model->appendToLastText(QStringLiteral("Ответ"));
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    m_model->finalizeStream(QString());
    // With an empty run id only the streaming flag is announced; a view is not told to read the
    // run again.
    QCOMPARE(changedRoles(changed), (QList<int>{Roles::IsStreamingRole}));
    QCOMPARE(describeTranscript(*m_model), QStringList{"assistant|Ответ"});
}

void TestChatMessagesModel::finalizeStreamGivesTheNewestAnswerTheRun()
{
    m_model->appendToLastText(QStringLiteral("Ответ"));
    m_model->appendToolCall(QStringLiteral("note"));
    m_model->appendFile(QStringLiteral("f1"), QStringLiteral("отчёт.xlsx"));
    // The run id goes past the file and tool rows to the answer above them, since the rating and
    // the sources belong to the answer.
    m_model->finalizeStream(QStringLiteral("run-1"));
    QCOMPARE(describeTranscript(*m_model),
             (QStringList{"assistant|Ответ|run=run-1", "tool|Делаю заметку|status=calling",
                          "file|отчёт.xlsx|file=f1"}));
}

void TestChatMessagesModel::sourcesGoToTheNewestAnswer()
{
    // With no answer to hold them, the sources are dropped and no row is made for them.
    m_model->setSourcesOnLastText({QVariantMap{{"title", "x"}}});
    QCOMPARE(m_model->rowCount(), 0);
    m_model->appendToLastText(QStringLiteral("Первый"));
    m_model->finalizeStream(QString());
    m_model->appendToLastText(QStringLiteral("Второй"));
    m_model->appendInfo(QStringLiteral("заметка"));
    // The info row is skipped on the way up and the search stops at the newest answer, so the
    // finished first one gets nothing.
    m_model->setSourcesOnLastText({QVariantMap{{"title", "a"}}, QVariantMap{{"title", "b"}}});
    QCOMPARE(describeTranscript(*m_model),
             (QStringList{"assistant|Первый", "assistant|Второй|streaming|sources=2",
                          "info|заметка"}));
}

void TestChatMessagesModel::feedbackGoesToTheNewestRowOfTheRun()
{
    m_model->appendToLastText(QStringLiteral("Первый"));
    m_model->finalizeStream(QStringLiteral("run-1"));
    m_model->appendToLastText(QStringLiteral("Второй"));
    m_model->finalizeStream(QStringLiteral("run-1"));
    // Two rows share run-1 and only the newer takes the rating. The run-9 call below matches no
    // row and leaves the transcript as it is.
    m_model->setFeedbackForRun(QStringLiteral("run-1"), QStringLiteral("down"));
    m_model->setFeedbackForRun(QStringLiteral("run-9"), QStringLiteral("up"));
    QCOMPARE(describeTranscript(*m_model),
             (QStringList{"assistant|Первый|run=run-1",
                          "assistant|Второй|run=run-1|feedback=down"}));
}

void TestChatMessagesModel::history_data()
{
    QTest::addColumn<QJsonArray>("messages");
    QTest::addColumn<QStringList>("rows");

    // One run stored as four messages, the question included. The text opens the answer row, each
    // tool call adds a row already done, and the tool's own message adds none. The last message
    // has no text, so its run id, rating and sources go back to the answer row, and its file gets
    // a row of its own.
    QTest::newRow("run stored as several messages")
            << jsonArray(R"([
                {"role": "user", "content": "Покажи выручку",
                 "blocks": {"attachments": [{"name": "a.pdf"}, {"name": "b.pdf"}]}},
                {"role": "assistant", "content": "Смотрю",
                 "toolCalls": [{"function": {"name": "analytics_sells"}},
                               {"function": {"name": "list_orders"}}]},
                {"role": "tool", "content": "{}"},
                {"role": "assistant", "content": "", "runId": "run-1", "feedback": "up",
                 "sources": [{"title": "a"}, {"title": "b", "url": "https://x.test"}],
                 "blocks": {"files": [{"fileId": "f1", "name": "итог.xlsx"}]}}])")
            << QStringList{"user|Покажи выручку|attachments=2",
                           "assistant|Смотрю|run=run-1|feedback=up|sources=2",
                           "tool|Смотрю отчёт по продажам|status=done",
                           "tool|Смотрю заказы|status=done", "file|итог.xlsx|file=f1"};
    // A rating that is not a string and an empty list of sources both count as absent.
    QTest::newRow("answer text and closing fields in one message")
            << jsonArray(R"([{"role": "assistant", "content": "Готово", "runId": "r",
                              "feedback": 1, "sources": []}])")
            << QStringList{"assistant|Готово|run=r"};
    // No text means no answer row, so the run id has nowhere to go, but the files are still shown.
    QTest::newRow("files without an answer row")
            << jsonArray(R"([{"role": "assistant", "content": "", "runId": "r",
                              "blocks": {"files": [{"fileId": "f1", "name": "a.csv"},
                                                   {"fileId": "f2", "name": "b.csv"}]}}])")
            << QStringList{"file|a.csv|file=f1", "file|b.csv|file=f2"};
    // The row gets a general label, and history() also checks that the name kept for it is
    // "unknown".
    QTest::newRow("tool call without a name")
            << jsonArray(R"([{"role": "assistant", "content": "", "toolCalls": [{}]}])")
            << QStringList{"tool|Работаю с данными|status=done"};
    // The closing message has a run id but no text. The user message before it has ended the first
    // answer, so the id is not given to that answer and no row is added.
    QTest::newRow("user message ends the answer")
            << jsonArray(R"([{"role": "assistant", "content": "Ответ"},
                             {"role": "user", "content": "Ещё"},
                             {"role": "assistant", "content": "", "runId": "late"}])")
            << QStringList{"assistant|Ответ", "user|Ещё"};
    // A role that is not shown, a bare number and an object without a role are passed over, which
    // leaves no rows from the history.
    QTest::newRow("other roles and non-objects skipped")
            << jsonArray(R"([{"role": "system", "content": "x"}, 5, {"content": "y"}])")
            << QStringList{};
}

void TestChatMessagesModel::history()
{
    QFETCH(QJsonArray, messages);
    QFETCH(QStringList, rows);

    // A row shown before the history arrives was added meanwhile and stays after it.
    m_model->appendInfo(QStringLiteral("новое"));
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    m_model->loadFromMessagesJson(messages);
    // One reset covers the whole load, so a view rebuilds once and not for every message.
    QCOMPARE(reset.size(), 1);
    QCOMPARE(describeTranscript(*m_model), rows + QStringList{"info|новое"});
    // currentDataTag() returns a char pointer; the QByteArray makes this a comparison of text and
    // not of addresses.
    if (QByteArray(QTest::currentDataTag()) == "tool call without a name")
        QCOMPARE(m_model->rows().first().content, QStringLiteral("unknown"));
}

void TestChatMessagesModel::answerIsCutAtItsCapWithANote_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::newRow("streamed") << true;
    QTest::newRow("from the history") << false;
}

// An answer past its cap keeps the text up to it and ends with a note saying the rest is cut;
// nothing streamed after it goes in.
void TestChatMessagesModel::answerIsCutAtItsCapWithANote()
{
    QFETCH(bool, streamed);
    const qsizetype cap = ChatMessagesModel::kMaxAnswerLength;
    // Each piece starts with a code fence, so fences open and close in turn along the text. A
    // piece is 4 + 30000 * 12 = 360004 characters.
    const QString piece = QStringLiteral("```\n") + QStringLiteral("строка кода\n").repeated(30000);
    QString whole;
    // The text ends up longer than the cap by more than one piece, so in the streamed case the
    // last append at least starts beyond the cap and has to be ignored.
    while (whole.size() <= cap + piece.size())
        whole += piece;
    if (streamed) {
        for (qsizetype at = 0; at < whole.size(); at += piece.size())
            m_model->appendToLastText(whole.mid(at, piece.size()));
        m_model->finalizeStream(QString());
    } else {
        m_model->loadFromMessagesJson(
                QJsonArray{QJsonObject{{"role", "assistant"}, {"content", whole}}});
    }
    QCOMPARE(m_model->rowCount(), 1);
    const QString content = m_model->rows().first().content;
    // The kept text is an exact prefix of the answer up to the cap, and the note comes last. The
    // size check leaves room for fewer than 16 characters between the two.
    QVERIFY(content.startsWith(whole.left(cap)));
    QVERIFY(content.endsWith(ChatMessagesModel::capNote()));
    QVERIFY(content.size() < cap + ChatMessagesModel::capNote().size() + 16);
    QVERIFY(ChatMessagesModel::capNote().contains(QStringLiteral("1 МиБ")));
    m_model->appendToLastText(QStringLiteral("ещё"));
    QCOMPARE(m_model->rowCount(), 2); // a finished answer: the next text is a row of its own
    QCOMPARE(m_model->rows().first().content, content);
}

// prepare() comes before the application object here too, and the exit code is non-zero when a
// test failed.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestChatMessagesModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chatmessagesmodel.moc"
