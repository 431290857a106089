#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// A text shown on screen that a stream may offer far faster than a label should be laid out
// again: an offered text shows at once when none showed within the interval, else the newest
// one offered shows as the interval ends. A text set shows at once and drops what is pending.
class PacedText : public QObject
{
    Q_OBJECT

public:
    explicit PacedText(int intervalMs, QObject* parent = nullptr);

    const QString& value() const { return m_value; }
    void offer(const QString& text);
    void set(const QString& text);

    // The interval is over: the newest text offered meanwhile shows. The timer calls it; a test
    // drives it in place of the clock.
    void intervalElapsed();

signals:
    void changed();

private:
    void show(const QString& text);

    QTimer m_interval;
    QString m_value;
    QString m_pending;
    bool m_hasPending = false;
};
