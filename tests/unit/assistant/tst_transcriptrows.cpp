/*
 * Checks that TranscriptRows, a flat list of rows over a ChatMessagesModel, stays equal to what
 * the nested models under it hold while answers stream in, are loaded from history and are worked
 * off step by step. The main tool is a pair of descriptions: expectedRows walks messages, blocks,
 * and pieces or slices, flatRows reads the flat roles, and both write the same line format, so
 * comparing two string lists compares the whole state. The tests drive the source model and call
 * step() on an answer's blocks themselves, comparing as they go. Other tests look at which signals
 * the flat model sends, at the pending state and at the roles used for layout estimates.
 */
#include "assistant/answer/answerblocks.h"
#include "assistant/answer/plainpieces.h"
#include "assistant/answer/tableslices.h"
#include "assistant/chatmessagesmodel.h"
#include "assistant/transcriptrows.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

using MessageRoles = ChatMessagesModel::ChatRoles;
using Rows = TranscriptRows;

// expectedRows adds this to the last piece of a streaming answer, while flatRows expects to find
// it already in TextRole.
const QString kCursor = QStringLiteral(" ▍");

// The rows a flat transcript should have, worked out by walking the models under it: a message
// is a row; an answer a row per row of its blocks, or per piece or slice of one, then a footer.
QStringList expectedRows(const ChatMessagesModel& messages)
{
    QStringList rows;
    for (int message = 0; message < messages.rowCount(); ++message) {
        const QModelIndex at = messages.index(message);
        auto* blocks =
                qobject_cast<AnswerBlocks*>(at.data(MessageRoles::BlocksRole).value<QObject*>());
        // A message without blocks is a single row and has no footer.
        if (!blocks) {
            rows.append(QStringLiteral("message|%1|%2")
                                .arg(message)
                                .arg(at.data(MessageRoles::ContentRole).toString()));
            continue;
        }
        const bool streaming = at.data(MessageRoles::IsStreamingRole).toBool();
        // The answer's lines are gathered apart from the others, so that the cursor below can only
        // land on this answer's last line.
        QStringList text;
        for (int row = 0; row < blocks->rowCount(); ++row) {
            const QModelIndex block = blocks->index(row);
            const bool plain = block.data(AnswerBlocks::PlainRole).toBool();
            // A block has at most one of the two models in use: a plain one is split into pieces,
            // another into slices of a table.
            auto* sub = qobject_cast<QAbstractItemModel*>(
                    block.data(plain ? AnswerBlocks::PiecesRole : AnswerBlocks::SlicesRole)
                            .value<QObject*>());
            // Without a model of parts the block is one row, described by its own roles.
            if (!sub) {
                text.append(QStringLiteral("block|%1|%2|%3|%4")
                                    .arg(row)
                                    .arg(block.data(AnswerBlocks::ShownRole).toBool())
                                    .arg(block.data(AnswerBlocks::CharactersRole).toInt())
                                    .arg(block.data(AnswerBlocks::ShownHtmlRole).toString()));
                continue;
            }
            for (int piece = 0; piece < sub->rowCount(); ++piece) {
                const QModelIndex part = sub->index(piece, 0);
                text.append(plain ? QStringLiteral("piece|%1|%2|%3|%4|%5")
                                            .arg(row)
                                            .arg(piece)
                                            .arg(part.data(PlainPieces::ShownRole).toBool())
                                            .arg(part.data(PlainPieces::CharactersRole).toInt())
                                            .arg(part.data(PlainPieces::PieceRole).toString())
                                  : QStringLiteral("slice|%1|%2|%3")
                                            .arg(row)
                                            .arg(piece)
                                            .arg(part.data(TableSlices::HtmlRole).toString()));
            }
        }
        // Only a piece gets the cursor; an answer ending in a whole block or a slice is expected
        // without it. This has to come before the footer is added, or last() would no longer be
        // text.
        if (streaming && !text.isEmpty() && text.last().startsWith(QLatin1String("piece")))
            text.last() += kCursor;
        rows += text;
        rows.append(QStringLiteral("footer|%1").arg(message));
    }
    return rows;
}

// The same read from the flat rows' roles.
QStringList flatRows(const TranscriptRows& rows)
{
    QStringList described;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex at = rows.index(row);
        // Takes a role from either enum, because the flat rows answer the source model's ChatRoles
        // as well as their own.
        const auto role = [&at](int role) {
            return at.data(role);
        };
        // The formats here must match those in expectedRows field by field, or equal rows would
        // compare as different.
        switch (Rows::Part(role(Rows::PartRole).toInt())) {
        case Rows::MessagePart:
            described.append(QStringLiteral("message|%1|%2")
                                     .arg(role(Rows::MessageRole).toInt())
                                     .arg(role(MessageRoles::ContentRole).toString()));
            break;
        case Rows::BlockPart:
            described.append(QStringLiteral("block|%1|%2|%3|%4")
                                     .arg(role(Rows::BlockRowRole).toInt())
                                     .arg(role(Rows::ShownRole).toBool())
                                     .arg(role(Rows::CharactersRole).toInt())
                                     .arg(role(Rows::TextRole).toString()));
            break;
        case Rows::PiecePart:
            described.append(QStringLiteral("piece|%1|%2|%3|%4|%5")
                                     .arg(role(Rows::BlockRowRole).toInt())
                                     .arg(role(Rows::SubRowRole).toInt())
                                     .arg(role(Rows::ShownRole).toBool())
                                     .arg(role(Rows::CharactersRole).toInt())
                                     .arg(role(Rows::TextRole).toString()));
            break;
        case Rows::SlicePart:
            described.append(QStringLiteral("slice|%1|%2|%3")
                                     .arg(role(Rows::BlockRowRole).toInt())
                                     .arg(role(Rows::SubRowRole).toInt())
                                     .arg(role(Rows::TextRole).toString()));
            break;
        case Rows::FooterPart:
            described.append(QStringLiteral("footer|%1").arg(role(Rows::MessageRole).toInt()));
            break;
        }
    }
    return described;
}

// The rows each message's first row, the answers' first and last rows of text, as the roles
// tell them, agree with the rows.
void checkPlaces(const TranscriptRows& rows)
{
    // No message has this number, so the very first row counts as opening one.
    int message = -1;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex at = rows.index(row);
        const int now = at.data(Rows::MessageRole).toInt();
        // Rows of one message are adjacent, so a change of number marks its first row. With a
        // question in row 0 and an answer in rows 1 to 4, rows 0 and 1 open, and the footer in row
        // 4 makes row 3 the end of the text.
        const bool opens = now != message;
        QCOMPARE(at.data(Rows::OpensRole).toBool(), opens);
        // The lookup from message to row has to lead back to the same place. A failed QCOMPARE in
        // this helper marks the test as failed but returns only from the helper.
        if (opens)
            QCOMPARE(rows.rowOfMessage(now), row);
        message = now;
        const auto part = Rows::Part(at.data(Rows::PartRole).toInt());
        const bool beforeFooter =
                row + 1 < rows.rowCount()
                && rows.index(row + 1).data(Rows::PartRole).toInt() == Rows::FooterPart;
        QCOMPARE(at.data(Rows::EndsTextRole).toBool(), part != Rows::MessagePart && beforeFooter);
    }
}

// Builds a Markdown table of a header, a separator line and the given number of rows. A cell holds
// its row number and column * 1000 + row, so row 5 of column 2 reads 2005; below 1000 rows no two
// cells carry the same value, and a slice with the wrong rows shows up in the comparison.
QString table(int rows, int columns)
{
    QString text = QStringLiteral("|") + QStringLiteral(" Столбец |").repeated(columns)
                   + QLatin1Char('\n') + QStringLiteral("|")
                   + QStringLiteral("---|").repeated(columns) + QLatin1Char('\n');
    for (int row = 0; row < rows; ++row) {
        text += QLatin1Char('|');
        for (int column = 0; column < columns; ++column)
            text += QStringLiteral(" Точка %1 · %2 ₽ |").arg(row).arg(column * 1000 + row);
        text += QLatin1Char('\n');
    }
    return text;
}

QString answerShape(const QString& shape)
{
    // The emoji takes two UTF-16 units, and a paragraph with its line breaks takes 55. Tokens of
    // 13 units therefore cut through the pair, for the first time at unit 52.
    if (shape == QLatin1String("prose"))
        return QStringLiteral("Выручка за неделю выросла на 8%, средний чек тоже. 🍰\n\n")
                .repeated(120);
    // The blank lines lie inside the fence, so they do not end the block as they would in prose:
    // it stays one long open block while it streams.
    if (shape == QLatin1String("fence"))
        return QStringLiteral("Вот запрос:\n\n```sql\n")
               + QStringLiteral("select 1;\n\n").repeated(1600) + QStringLiteral("```\n\nИтог.");
    if (shape == QLatin1String("table"))
        return QStringLiteral("Разбор по точкам.\n\n") + table(300, 3) + QStringLiteral("\nИтог.");
    if (shape == QLatin1String("wide table"))
        return table(60, 24);
    // many small tables
    QString text;
    // The blank line after each table keeps it apart from the next, giving 80 short blocks rather
    // than one long one.
    for (int at = 0; at < 80; ++at)
        text += table(2, 2) + QLatin1Char('\n');
    return text;
}

// A conversation's history of one answer.
QJsonArray historyOf(const QString& answer)
{
    return QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                  {QStringLiteral("content"), QStringLiteral("Вопрос")}},
                      QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                  {QStringLiteral("content"), answer},
                                  {QStringLiteral("runId"), QStringLiteral("run-1")}}};
}

} // namespace

class TestTranscriptRows : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheModelsUnderThem_data();
    void rowsFollowTheModelsUnderThem();
    void aFlushOnlyInsertsAndChangesTheLastRows();
    void historyRowsFollowTheStepsWhereverTheViewAsks();
    void messagesAroundTheAnswersAreRowsOfTheirOwn();
    void pendingIsAnyAnswerPending();
    void rowsTellWhatTheirHeightAndLayoutAreEstimatedFrom_data();
    void rowsTellWhatTheirHeightAndLayoutAreEstimatedFrom();
};

void TestTranscriptRows::rowsFollowTheModelsUnderThem_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("token");
    for (const char* shape : {"prose", "fence", "table", "wide table", "small tables"}) {
        // 13 cuts through words and markup, 400 takes in several lines at once, and 100000 is
        // longer than every shape, so the whole answer arrives in a single token.
        for (const int token : {13, 400, 100000})
            QTest::newRow(QByteArray(shape) + " by " + QByteArray::number(token))
                    << QString::fromLatin1(shape) << token;
    }
}

// Streamed in tokens of any size, each flush and step leaves the flat rows those of the models
// under them, the last piece with the cursor; and so once the answer ends.
void TestTranscriptRows::rowsFollowTheModelsUnderThem()
{
    QFETCH(QString, shape);
    QFETCH(int, token);
    const QString answer = answerShape(shape);
    ChatMessagesModel messages;
    TranscriptRows rows;
    // The source is still empty, so every row checked below comes from the source's signals and
    // not from a first read.
    rows.setSource(&messages);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    messages.appendUser(QStringLiteral("Вопрос"), {});
    AnswerBlocks* blocks = nullptr;
    bool sawSub = false;
    for (qsizetype at = 0; at < answer.size(); at += token) {
        messages.appendToLastText(answer.mid(at, token));
        // Taken anew after each token: the answer's row does not exist until the first one has
        // been added.
        blocks = messages.rows().last().blocks.get();
        // At most four steps follow a token, so later tokens may also arrive while earlier work is
        // still waiting.
        for (int steps = 0; steps < 4 && blocks->pending(); ++steps) {
            blocks->step();
            QCOMPARE(flatRows(rows), expectedRows(messages));
        }
        // Covers the tokens after which nothing was pending and the loop above compared nothing.
        QCOMPARE(flatRows(rows), expectedRows(messages));
        // The line break in the pattern ties the match to the start of a row. No piece or slice is
        // missed by it, since the first row is the user's message.
        sawSub = sawSub
                 || flatRows(rows).join(QLatin1Char('\n')).contains(QLatin1String("\npiece|"))
                 || flatRows(rows).join(QLatin1Char('\n')).contains(QLatin1String("\nslice|"));
    }
    while (blocks->pending()) {
        blocks->step();
        QCOMPARE(flatRows(rows), expectedRows(messages));
    }
    messages.finalizeStream(QStringLiteral("run-1"));
    // Ending the stream may leave new work, so it is stepped through before the last comparison,
    // which now expects no cursor.
    while (blocks->pending())
        blocks->step();
    QCOMPARE(flatRows(rows), expectedRows(messages));
    checkPlaces(rows);
    // Without this the comparisons could pass with whole blocks only, never reaching the rows of
    // pieces and slices. Prose is left out because its short paragraphs need not be split.
    if (shape != QLatin1String("prose"))
        QVERIFY2(sawSub, "the shape is shown in pieces or slices");
}

// While an answer streams, the rows of what closed stay: a flush inserts rows and changes the
// last ones, and replaces none but the open block's (as it turns into slices or pieces): what
// the view has made of closed blocks stays.
void TestTranscriptRows::aFlushOnlyInsertsAndChangesTheLastRows()
{
    ChatMessagesModel messages;
    TranscriptRows rows;
    rows.setSource(&messages);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    messages.appendUser(QStringLiteral("Вопрос"), {});
    // The answer has to exist before the rows are counted and watched, as the handler below relies
    // on a footer in the last row.
    messages.appendToLastText(QStringLiteral("Начало."));
    int removedClosed = 0;
    // The signal sent before the removal is used, because the rows must still be there for their
    // roles to be read.
    connect(&rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [&rows, &removedClosed](const QModelIndex&, int first, int) {
                const int footer = rows.rowCount() - 1;
                // The row above the footer is the last row of text, so its block is the one still
                // open.
                const int open = rows.index(footer - 1).data(Rows::BlockRowRole).toInt();
                if (rows.index(first).data(Rows::BlockRowRole).toInt() != open)
                    ++removedClosed;
            });
    // A reset sends no row removals and would slip past the counter above, so it is counted on its
    // own.
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    // Each paragraph with its line breaks is 26 units long, so a flush of 61 reaches over more
    // than two of them; the table after them then grows as the open block.
    const QString answer = QStringLiteral("\n\nАбзац о выручке за день.").repeated(200)
                           + QStringLiteral("\n\n") + table(120, 3);
    // Any start value not below zero will do, since only the smallest offset is kept.
    int firstChanged = rows.rowCount();
    for (qsizetype at = 0; at < answer.size(); at += 61) {
        const int before = rows.rowCount();
        changed.clear();
        messages.appendToLastText(answer.mid(at, 61));
        while (messages.rows().last().blocks->pending())
            messages.rows().last().blocks->step();
        // Offsets are counted from the number of rows before the flush: with 10 rows before, a
        // change starting at row 8 gives -2. The old footer is at -1, so the limit of -4 below
        // allows for it and three rows of text, while rows inserted at the end give zero or more.
        for (const QList<QVariant>& arguments : std::as_const(changed))
            firstChanged = qMin(firstChanged, arguments.at(0).toModelIndex().row() - before);
    }
    QCOMPARE(removedClosed, 0);
    QCOMPARE(reset.count(), 0);
    // A flush changes the rows of the open block and the one before it, at most a slice or two.
    QVERIFY2(firstChanged >= -4, qPrintable(QString::number(firstChanged)));
    QCOMPARE(flatRows(rows), expectedRows(messages));
}

// An answer opened from the history: its rows as the steps show them, the view asking for rows
// and pieces in the middle; each step the flat rows are those under them.
void TestTranscriptRows::historyRowsFollowTheStepsWhereverTheViewAsks()
{
    for (const char* shape : {"prose", "fence", "small tables", "table"}) {
        ChatMessagesModel messages;
        TranscriptRows rows;
        rows.setSource(&messages);
        QAbstractItemModelTester tester(&rows,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString answer = answerShape(QString::fromLatin1(shape)).repeated(3);
        messages.loadFromMessagesJson(historyOf(answer));
        // The rows already have to agree before the first step, when parts of the answer may not
        // be shown yet.
        QCOMPARE(flatRows(rows), expectedRows(messages));
        AnswerBlocks* blocks = messages.rows().last().blocks.get();
        QVERIFY(rows.pending());
        // The cap turns work that never ends into a failure of the check after the loop instead of
        // a hang.
        for (int steps = 0; blocks->pending() && steps < 100000; ++steps) {
            // The view asks for the middle row the rows show, a gap or a piece not shown.
            const int middle = rows.rowCount() / 2;
            const QModelIndex at = rows.index(middle);
            // A row already shown asks for nothing. The middle is worked out again each time, as
            // the number of rows may change with a step.
            if (!at.data(Rows::ShownRole).toBool()) {
                if (at.data(Rows::PartRole).toInt() == Rows::PiecePart)
                    blocks->wantPiece(at.data(Rows::BlockRowRole).toInt(),
                                      at.data(Rows::SubRowRole).toInt(), 0.5);
                else if (at.data(Rows::PartRole).toInt() == Rows::BlockPart)
                    blocks->want(at.data(Rows::BlockRowRole).toInt(), 0.5);
            }
            blocks->step();
            QCOMPARE(flatRows(rows), expectedRows(messages));
        }
        QVERIFY(!blocks->pending());
        // The flat model's own state has to end together with that of the one answer under it.
        QVERIFY(!rows.pending());
        checkPlaces(rows);
    }
}

// The owner's messages, tools, files and notes are one row each, between the answers' rows; a
// transcript read anew is the new one's rows.
void TestTranscriptRows::messagesAroundTheAnswersAreRowsOfTheirOwn()
{
    ChatMessagesModel messages;
    TranscriptRows rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The tester is attached before the source here, unlike in the other tests, so it also watches
    // the source being set.
    rows.setSource(&messages);
    messages.appendUser(QStringLiteral("Выручка?"), {});
    messages.appendToolCall(QStringLiteral("get_sales"));
    messages.appendToLastText(QStringLiteral("Первый абзац.\n\nВторой абзац."));
    // This changes message 1 when the answer after it already has several rows, so the change must
    // reach the right flat row.
    messages.markToolDone(QStringLiteral("get_sales"));
    messages.appendFile(QStringLiteral("file-1"), QStringLiteral("отчёт.xlsx"));
    // The file stands between, so this text starts a second answer as message 4 and does not join
    // the first, message 2.
    messages.appendToLastText(QStringLiteral("Ещё ответ."));
    messages.setSourcesOnLastText(QVariantList{
            QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("Справка")}})});
    messages.finalizeStream(QStringLiteral("run-1"));
    messages.appendInfo(QStringLiteral("Остановлено"));
    QCOMPARE(flatRows(rows), expectedRows(messages));
    checkPlaces(rows);
    const QStringList described = flatRows(rows);
    QCOMPARE(described.first(), QStringLiteral("message|0|Выручка?"));
    // The messages are numbered by the source and not by flat rows: question 0, tool 1, answer 2,
    // file 3, answer 4, note 5.
    QCOMPARE(described.last(), QStringLiteral("message|5|Остановлено"));
    // Every row of an answer carries its message's roles, but never its whole text.
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex at = rows.index(row);
        const int message = at.data(Rows::MessageRole).toInt();
        QCOMPARE(at.data(MessageRoles::TypeRole),
                 messages.index(message).data(MessageRoles::TypeRole));
        QCOMPARE(at.data(MessageRoles::RunIdRole),
                 messages.index(message).data(MessageRoles::RunIdRole));
        // The text of an answer is read from TextRole row by row; ContentRole stays empty here.
        if (at.data(Rows::PartRole).toInt() != Rows::MessagePart)
            QCOMPARE(at.data(MessageRoles::ContentRole).toString(), QString());
    }
    messages.clearModel();
    QCOMPARE(rows.rowCount(), 0);
    messages.loadFromMessagesJson(historyOf(QStringLiteral("Из истории.")));
    QCOMPARE(flatRows(rows), expectedRows(messages));
    // The question takes one row, so the answer opens at row 1. The history holds two messages,
    // and number 2 gives -1.
    QCOMPARE(rows.rowOfMessage(1), 1);
    QCOMPARE(rows.rowOfMessage(2), -1);
}

void TestTranscriptRows::pendingIsAnyAnswerPending()
{
    ChatMessagesModel messages;
    TranscriptRows rows;
    rows.setSource(&messages);
    QSignalSpy pendingChanged(&rows, &TranscriptRows::pendingChanged);
    QVERIFY(!rows.pending());
    // Ten times the prose is 1200 paragraphs, enough to leave work waiting right after loading.
    messages.loadFromMessagesJson(historyOf(answerShape(QStringLiteral("prose")).repeated(10)));
    QVERIFY(rows.pending());
    AnswerBlocks* blocks = messages.rows().last().blocks.get();
    while (blocks->pending())
        blocks->step();
    QVERIFY(!rows.pending());
    // One signal when the work appears and one when it is done; the steps between must send none.
    QCOMPARE(pendingChanged.count(), 2);
}

QTEST_MAIN(TestTranscriptRows)

void TestTranscriptRows::rowsTellWhatTheirHeightAndLayoutAreEstimatedFrom_data()
{
    QTest::addColumn<QString>("answer");
    // The number of table rows without the header; 0 stands for an answer that must have no
    // slices.
    QTest::addColumn<int>("tableRows");
    QTest::addRow("prose") << answerShape(QStringLiteral("prose")) << 0;
    QTest::addRow("fence") << answerShape(QStringLiteral("fence")) << 0;
    // Tables laid out in slices as they are shown (a longer one shows as its text).
    QTest::addRow("table") << QStringLiteral("Разбор.\n\n") + table(40, 3) << 40;
    QTest::addRow("wide table") << table(12, 24) << 12;
}

// Opened from the history and shown, every row of text tells what laying it out costs, so a view
// lays out some rows a frame, and what its height is estimated from until then: a slice's lines
// are its table's rows, the header's in the first.
void TestTranscriptRows::rowsTellWhatTheirHeightAndLayoutAreEstimatedFrom()
{
    QFETCH(QString, answer);
    QFETCH(int, tableRows);
    ChatMessagesModel messages;
    TranscriptRows rows;
    rows.setSource(&messages);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    messages.loadFromMessagesJson(historyOf(answer));
    AnswerBlocks* blocks = messages.rows().last().blocks.get();
    // All steps are taken first, so the roles are read from an answer that is shown in full.
    while (blocks->pending())
        blocks->step();
    int slices = 0;
    int sliceLines = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex at = rows.index(row);
        const auto part = Rows::Part(at.data(Rows::PartRole).toInt());
        const double cost = at.data(Rows::CostRole).toDouble();
        // Messages, footers and blank rows are not text, and their cost must be exactly zero.
        const bool text =
                (part == Rows::BlockPart || part == Rows::SlicePart || part == Rows::PiecePart)
                && !at.data(Rows::BlankRole).toBool();
        QVERIFY2(text ? cost > 0 : cost == 0, qPrintable(QString::number(row)));
        if (part == Rows::SlicePart) {
            ++slices;
            QVERIFY(at.data(Rows::LinesRole).toInt() > 0);
            sliceLines += at.data(Rows::LinesRole).toInt();
        }
    }
    // A table must come out as at least two slices, so that its lines are really shared among
    // them. For an answer without one, the zero total below rules out even a single slice, since
    // every slice has at least one line.
    QCOMPARE(slices > 1, tableRows > 0);
    // The header counts as one line more: 40 rows make 41 lines, 12 make 13. A row lost or counted
    // twice where two slices meet would change the sum.
    QCOMPARE(sliceLines, tableRows > 0 ? tableRows + 1 : 0);
}

#include "tst_transcriptrows.moc"
