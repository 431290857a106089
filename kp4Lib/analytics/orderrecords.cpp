/*
 * Keeps each distinct text once and hands out its position in m_texts, so equal bytes share one
 * number until clear() voids the numbers given before.
 */
#include "orderrecords.h"

OrderRecords::OrderRecords()
{
    clear();
}

OrderRecords::Text OrderRecords::intern(const char* utf8, qsizetype size)
{
    if (size == 0)
        return 0;
    // Looked up without a copy; only a text seen for the first time is stored.
    const auto found = m_index.constFind(QByteArray::fromRawData(utf8, size));
    if (found != m_index.constEnd())
        return *found;
    const Text text = Text(m_texts.size());
    m_texts.append(QString::fromUtf8(utf8, size));
    m_index.insert(QByteArray(utf8, size), text);
    return text;
}

OrderRecords::Text OrderRecords::joined(const char* first, qsizetype firstSize, const char* second,
                                        qsizetype secondSize)
{
    m_scratch.assign(first, size_t(firstSize));
    m_scratch.push_back(' ');
    m_scratch.append(second, size_t(secondSize));
    return intern(m_scratch.data(), qsizetype(m_scratch.size()));
}

void OrderRecords::clear()
{
    m_orders.clear();
    m_lines.clear();
    // Slot 0 holds the empty text that intern() stands for when the size is 0, so the first text
    // stored gets number 1.
    m_texts = {QString()};
    m_index.clear();
    m_rows = 0;
}
