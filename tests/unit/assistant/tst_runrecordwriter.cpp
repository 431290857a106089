#include "assistant/runrecordwriter.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

// The record of the run being followed goes to the settings file at most once per interval and
// at once when the run ends. The interval is driven here, never waited for.
class TestRunRecordWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void aThousandEventsAreAFewWrites();
    void anotherRunIsWrittenAtOnce();
    void clearDropsWhatIsPending();

private:
    RunRecordWriter::Sink counting();

    QList<ActiveRunRecord> m_written;
};

void TestRunRecordWriter::init()
{
    m_written.clear();
    ActiveRunRecord::clear();
}

RunRecordWriter::Sink TestRunRecordWriter::counting()
{
    return [this](const ActiveRunRecord& record) {
        m_written.append(record);
        ActiveRunRecord::save(record);
    };
}

void TestRunRecordWriter::aThousandEventsAreAFewWrites()
{
    RunRecordWriter writer(counting());
    for (qint64 id = 1; id <= 1000; ++id) {
        writer.update({QStringLiteral("run-1"), QStringLiteral("c1"), id});
        if (id == 500)
            writer.intervalElapsed(); // a second is over
        QCOMPARE(writer.current().lastEventId, id);
    }
    QCOMPARE(m_written.size(), 2); // the first record, then the one of the second that ended
    QCOMPARE(m_written.last().lastEventId, 500);
    QCOMPARE(ActiveRunRecord::load().lastEventId, 500);
    writer.flush(); // the run ends
    QCOMPARE(m_written.size(), 3);
    QCOMPARE(ActiveRunRecord::load().lastEventId, 1000);
    writer.intervalElapsed();
    writer.flush();
    QCOMPARE(m_written.size(), 3); // nothing new to write
}

void TestRunRecordWriter::anotherRunIsWrittenAtOnce()
{
    RunRecordWriter writer(counting());
    writer.update({QStringLiteral("run-1"), QStringLiteral("c1"), 7});
    writer.update({QStringLiteral("run-2"), QStringLiteral("c2"), 1});
    QCOMPARE(m_written.size(), 2);
    QCOMPARE(ActiveRunRecord::load().runId, QStringLiteral("run-2"));
    QCOMPARE(ActiveRunRecord::load().conversationId, QStringLiteral("c2"));
}

void TestRunRecordWriter::clearDropsWhatIsPending()
{
    RunRecordWriter writer(counting());
    writer.update({QStringLiteral("run-1"), QStringLiteral("c1"), 1});
    writer.update({QStringLiteral("run-1"), QStringLiteral("c1"), 2});
    writer.clear();
    writer.intervalElapsed();
    writer.flush();
    QCOMPARE(m_written.size(), 1);
    QVERIFY(ActiveRunRecord::load().runId.isEmpty());
    QVERIFY(writer.current().runId.isEmpty());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestRunRecordWriter test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_runrecordwriter.moc"
