/*
 * Limits how often a text changes by means of a single-shot timer: an offer made while it runs
 * only replaces `m_pending`, which `intervalElapsed` shows before it starts the timer again.
 */
#include "assistant/pacedtext.h"

PacedText::PacedText(int intervalMs, QObject* parent)
    : QObject(parent)
{
    m_interval.setSingleShot(true);
    m_interval.setInterval(intervalMs);
    connect(&m_interval, &QTimer::timeout, this, &PacedText::intervalElapsed);
}

void PacedText::offer(const QString& text)
{
    if (m_interval.isActive()) {
        m_pending = text;
        m_hasPending = true;
        return;
    }
    show(text);
    m_interval.start();
}

void PacedText::set(const QString& text)
{
    m_hasPending = false;
    m_pending.clear();
    show(text);
}

void PacedText::show(const QString& text)
{
    if (m_value == text)
        return;
    m_value = text;
    emit changed();
}

void PacedText::intervalElapsed()
{
    // The timer stays stopped after an interval without offers, so the next one shows at once.
    if (!m_hasPending)
        return;
    m_hasPending = false;
    show(m_pending);
    m_pending.clear();
    m_interval.start(); // a burst goes on: its next text waits for the next interval's end
}
