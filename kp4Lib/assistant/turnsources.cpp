/*
 * Gathers distinct sources up to a cap, changing the list and its key set together.
 */
#include "assistant/turnsources.h"

#include <QJsonDocument>

#include <utility>

void TurnSources::add(const QJsonArray& sources)
{
    for (const QJsonValue& source : sources) {
        if (m_sources.size() >= kMaxSources)
            return;
        // QJsonDocument holds only an array or object, so a bare string needs the wrapping.
        const QByteArray key = QJsonDocument(QJsonArray{source}).toJson(QJsonDocument::Compact);
        if (m_keys.contains(key))
            continue;
        m_keys.insert(key);
        m_sources.append(source.toVariant());
    }
}

QVariantList TurnSources::take()
{
    // Keys left behind would make add() skip the same sources next time.
    m_keys.clear();
    return std::exchange(m_sources, {});
}

void TurnSources::clear()
{
    m_sources.clear();
    m_keys.clear();
}
