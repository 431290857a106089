/*
 * Feeds tokens with event ids to a StreamedAnswer and checks what reaches the ChatMessagesModel
 * behind it: tokens wait in a buffer, land as one batch, and text that a resumed stream sends
 * again is cut. Each test, and each data row of one, starts from a new model that holds a single
 * user message and is watched by a model tester. The test then builds its own StreamedAnswer on
 * that model and reads the result from the model's rows or through describeTranscript.
 */
#include "assistant/chatmessagesmodel.h"
#include "assistant/streamedanswer.h"
#include "assistanttest_helpers.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

class TestStreamedAnswer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bufferedTokensLandTogetherWithTheirSourcesOnClose();
    void replayCutsBackToTheHighestEventSeen_data();
    void replayCutsBackToTheHighestEventSeen();

private:
    std::unique_ptr<ChatMessagesModel> m_messages;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestStreamedAnswer::init()
{
    m_messages = std::make_unique<ChatMessagesModel>(nullptr);
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_messages.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_messages->appendUser(QStringLiteral("Считай"), {});
}

void TestStreamedAnswer::cleanup()
{
    // The tester goes first, since it watches the model destroyed next.
    m_tester.reset();
    m_messages.reset();
}

void TestStreamedAnswer::bufferedTokensLandTogetherWithTheirSourcesOnClose()
{
    StreamedAnswer answer(m_messages.get());
    QSignalSpy inserted(m_messages.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(m_messages.get(), &QAbstractItemModel::dataChanged);
    answer.addToken(1, QStringLiteral("Раз, "));
    answer.addToken(2, QStringLiteral("два."));
    QCOMPARE(m_messages->rowCount(), 1); // nothing shown before the batch goes in
    // The test calls no flush here: waiting runs the event loop until the batch goes in by itself.
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->rowCount(), 2, kHangMs);
    QCOMPARE(inserted.size(), 1);
    // The row is inserted with its text already in it, so no change signal follows the insert.
    QCOMPARE(changed.size(), 0);

    const QJsonObject source{{"title", "Продажи"}};
    // The same source is given twice, and the closed answer below counts it once.
    answer.addSources({source, source});
    answer.flush(); // nothing buffered: nothing changes
    QCOMPARE(changed.size(), 0);
    answer.close(QStringLiteral("run-1"));
    QCOMPARE(describeTranscript(*m_messages),
             (QStringList{"user|Считай", "assistant|Раз, два.|run=run-1|sources=1"}));
}

void TestStreamedAnswer::replayCutsBackToTheHighestEventSeen_data()
{
    QTest::addColumn<bool>("shownBeforeTheBreak");
    QTest::addColumn<qint64>("lastId"); // the id of the last token before the break
    QTest::addColumn<QString>("kept");
    // The resumed stream goes on after id 3: text buffered up to it is not sent again.
    QTest::newRow("buffered up to the last id") << false << qint64(3) << "Раз, два, три";
    QTest::newRow("shown up to the last id") << true << qint64(3) << "Раз, два, три";
    // Text without a higher id comes again after the resume: it is cut.
    QTest::newRow("buffered past the last id") << false << qint64(-1) << "Раз, два, ";
    // An id equal to the highest one seen is not higher: after 1 and 2, a token with id 2 again is
    // cut.
    QTest::newRow("shown past the last id") << true << qint64(2) << "Раз, два, ";
}

void TestStreamedAnswer::replayCutsBackToTheHighestEventSeen()
{
    QFETCH(bool, shownBeforeTheBreak);
    QFETCH(qint64, lastId);
    QFETCH(QString, kept);
    StreamedAnswer answer(m_messages.get());
    answer.addToken(1, QStringLiteral("Раз, "));
    answer.addToken(2, QStringLiteral("два, "));
    answer.addToken(lastId, QStringLiteral("три"));
    if (shownBeforeTheBreak)
        answer.flush();
    // Where flush() was skipped, no row of the answer exists yet, so this call also has to bring
    // the kept text into the model.
    answer.replayStarting();
    QCOMPARE(m_messages->rows().last().content, kept);
    QCOMPARE(describeTranscript(*m_messages).size(), 2);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestStreamedAnswer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_streamedanswer.moc"
