#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QSet>
#include <QVariantList>

// The sources one answer cites, gathered over its run's "sources" events: each one once, in
// the order first seen, and no more than any answer cites.
class TurnSources
{
public:
    static constexpr int kMaxSources = 100;

    void add(const QJsonArray& sources);
    bool isEmpty() const { return m_sources.isEmpty(); }
    // The sources gathered so far; the list starts empty again.
    QVariantList take();
    void clear();

private:
    QVariantList m_sources;
    // Compact JSON of every source kept, so a repeated one is found in one step.
    QSet<QByteArray> m_keys;
};
