#include "entities/orderrecords.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kRecentSlots = 1024;

// A node of the index: its key and its value, as the hash allocates it.
constexpr qint64 kIndexNodeBytes = sizeof(QByteArray) + 8;

// The allocation that holds the data of a QString or QByteArray of `capacity` units.
qint64 arrayBytes(qsizetype capacity, qsizetype unit)
{
    return MemoryBudget::allocated(qint64(sizeof(QArrayData)) + (capacity + 1) * unit);
}

// The spans of a Qt hash of `buckets` buckets, each with its 128 offsets and, at most, one
// growth step of 16 free nodes, and the nodes of its `size` entries.
qint64 indexBytes(qsizetype buckets, qsizetype size)
{
    const qint64 spans = (buckets + 127) / 128;
    return spans * MemoryBudget::allocated(128 + 16) + spans * 16 * kIndexNodeBytes
           + spans * MemoryBudget::allocated(0) + size * kIndexNodeBytes;
}

// Picks a cache slot from the size and the first and last eight bytes; a text that shares them
// with another only costs the full look-up.
size_t recentSlot(const char* utf8, qsizetype size)
{
    quint64 head = 0;
    quint64 tail = 0;
    const size_t part = size_t(qMin<qsizetype>(size, 8));
    std::memcpy(&head, utf8, part);
    std::memcpy(&tail, utf8 + size - qsizetype(part), part);
    const quint64 mixed =
            (head * 0x9E3779B97F4A7C15ULL) ^ (tail + quint64(size)) * 0xC2B2AE3D27D4EB4FULL;
    return size_t(mixed >> 54) % kRecentSlots;
}

// QString::fromUtf8, except that a surrogate written as UTF-8 writes other code points (three
// bytes from 0xED 0xA0) comes back as that one UTF-16 unit: a reader gives a lone surrogate of
// the server's text so, and the text then equals the one the Qt reading of the answer holds.
QString textOf(const QByteArray& bytes)
{
    qsizetype from = bytes.indexOf('\xED');
    if (from < 0)
        return QString::fromUtf8(bytes);
    QString text;
    qsizetype done = 0;
    for (; from >= 0 && from + 2 < bytes.size(); from = bytes.indexOf('\xED', from + 1)) {
        const auto second = static_cast<unsigned char>(bytes.at(from + 1));
        const auto third = static_cast<unsigned char>(bytes.at(from + 2));
        if (second < 0xA0 || second > 0xBF || (third & 0xC0) != 0x80)
            continue;
        text += QString::fromUtf8(bytes.constData() + done, from - done);
        text += QChar(char16_t(0xD000 | ((second & 0x3F) << 6) | (third & 0x3F)));
        done = from + 3;
        from += 2;
    }
    text += QString::fromUtf8(bytes.constData() + done, bytes.size() - done);
    return text;
}

} // namespace

OrderRecords::OrderRecords()
{
    clear();
}

OrderRecords::Text OrderRecords::intern(const char* utf8, qsizetype size)
{
    if (size == 0)
        return 0;
    Text& recent = m_recent[recentSlot(utf8, size)];
    const QByteArray& known = m_bytes[recent];
    if (known.size() == size && std::memcmp(known.constData(), utf8, size_t(size)) == 0)
        return recent;
    // Looked up without a copy; only a text seen for the first time is stored.
    const auto found = m_index.constFind(QByteArray::fromRawData(utf8, size));
    if (found != m_index.constEnd()) {
        recent = *found;
        return *found;
    }
    const Text text = Text(m_texts.size());
    const QByteArray bytes(utf8, size);
    m_texts.append(textOf(bytes));
    // The bytes are shared by the key and m_bytes: one allocation.
    m_textBytes += arrayBytes(m_texts.constLast().capacity(), 2) + arrayBytes(bytes.capacity(), 1);
    m_index.insert(bytes, text);
    m_bytes.push_back(bytes);
    recent = text;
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

qint64 OrderRecords::heldBytes() const
{
    const qint64 tables =
            qint64(m_orders.capacity() * sizeof(Order) + m_lines.capacity() * sizeof(Line)
                   + m_bytes.capacity() * sizeof(QByteArray) + m_recent.capacity() * sizeof(Text)
                   + m_scratch.capacity())
            + qint64(m_texts.capacity()) * qint64(sizeof(QString));
    return tables + m_textBytes + indexBytes(m_index.capacity() * 2, m_index.size());
}

bool OrderRecords::reserveOrders(qsizetype more)
{
    const size_t wanted = m_orders.size() + size_t(more);
    if (wanted <= m_orders.capacity())
        return true;
    const size_t grown = std::max(wanted, m_orders.capacity() * 2);
    if (!m_share.resize(heldBytes() + qint64(grown * sizeof(Order))))
        return false;
    m_orders.reserve(grown);
    return withinBudget();
}

void OrderRecords::chargeTo(std::shared_ptr<MemoryBudget> budget)
{
    m_share = MemoryBudget::Share(std::move(budget));
}

void OrderRecords::clear()
{
    // Everything goes back to the allocator, not only out of sight: a failed list holds nothing.
    m_textBytes = 0;
    std::vector<Order>().swap(m_orders);
    std::vector<Line>().swap(m_lines);
    m_texts = {QString()};
    m_index = {};
    // Text 0 is the empty text, which never matches a text looked up (those are not empty).
    std::vector<QByteArray>(1).swap(m_bytes);
    m_recent.assign(kRecentSlots, 0);
    std::string().swap(m_scratch);
    m_rows = 0;
    m_share.resize(heldBytes());
}
