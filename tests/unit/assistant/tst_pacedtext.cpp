#include "assistant/pacedtext.h"

#include <QSignalSpy>
#include <QTest>

// The run's status label: texts offered faster than the interval show once per interval, the
// newest at its end; a text set shows at once. The interval is driven here, never waited for.
class TestPacedText : public QObject
{
    Q_OBJECT

private slots:
    void aBurstShowsItsFirstAndItsNewest();
    void aTextSetDropsWhatWaits();
};

void TestPacedText::aBurstShowsItsFirstAndItsNewest()
{
    PacedText status(80);
    QSignalSpy changed(&status, &PacedText::changed);
    for (int i = 0; i < 100; ++i)
        status.offer(QStringLiteral("Думаю %1").arg(i));
    QCOMPARE(status.value(), QStringLiteral("Думаю 0"));
    status.intervalElapsed();
    QCOMPARE(status.value(), QStringLiteral("Думаю 99"));
    QCOMPARE(changed.size(), 2);
    status.offer(QStringLiteral("Ищу заказы")); // the burst goes on: it waits again
    QCOMPARE(status.value(), QStringLiteral("Думаю 99"));
    status.intervalElapsed();
    status.intervalElapsed(); // nothing offered meanwhile
    QCOMPARE(status.value(), QStringLiteral("Ищу заказы"));
    QCOMPARE(changed.size(), 3);
}

// A tool call clears the label: the status offered before it does not come back as the
// interval ends.
void TestPacedText::aTextSetDropsWhatWaits()
{
    PacedText status(80);
    status.offer(QStringLiteral("Думаю"));
    status.offer(QStringLiteral("Считаю выручку"));
    status.set(QString());
    QCOMPARE(status.value(), QString());
    status.intervalElapsed();
    QCOMPARE(status.value(), QString());
}

QTEST_GUILESS_MAIN(TestPacedText)
#include "tst_pacedtext.moc"
