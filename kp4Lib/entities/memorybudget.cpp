/*
 * Counts bytes against a shared limit without a lock. A Share asks take for growth and calls
 * giveBack for shrinkage, so the total held follows the sum of its shares.
 */
#include "entities/memorybudget.h"

#include <utility>

MemoryBudget::MemoryBudget(qint64 limit)
    : m_limit(limit)
{}

// Adds the 8-byte header and rounds up to 16: 100 bytes become 112, and 0 becomes the minimum of
// 32.
qint64 MemoryBudget::allocated(qint64 bytes)
{
    return qMax<qint64>(32, (bytes + 8 + 15) & ~qint64(15));
}

bool MemoryBudget::take(qint64 bytes)
{
    qint64 held = m_held.load(std::memory_order_relaxed);
    // A failed exchange reloads held, so the limit is tested again against what other threads have
    // taken meanwhile.
    do {
        if (held + bytes > m_limit)
            return false;
    } while (!m_held.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
    qint64 peak = m_peak.load(std::memory_order_relaxed);
    while (held + bytes > peak
           && !m_peak.compare_exchange_weak(peak, held + bytes, std::memory_order_relaxed)) {
    }
    return true;
}

void MemoryBudget::giveBack(qint64 bytes)
{
    m_held.fetch_sub(bytes, std::memory_order_relaxed);
}

MemoryBudget::Share::Share(std::shared_ptr<MemoryBudget> budget)
    : m_budget(std::move(budget))
{}

MemoryBudget::Share::Share(Share&& other) noexcept
    : m_budget(std::move(other.m_budget))
    , m_bytes(std::exchange(other.m_bytes, 0))
{}

MemoryBudget::Share& MemoryBudget::Share::operator=(Share&& other) noexcept
{
    if (this != &other) {
        // The old bytes must return to the old budget before m_budget is replaced.
        resize(0);
        m_budget = std::move(other.m_budget);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

MemoryBudget::Share::~Share()
{
    resize(0);
}

bool MemoryBudget::Share::resize(qint64 bytes)
{
    if (!m_budget) {
        m_bytes = bytes;
        return true;
    }
    // Only the difference is charged, and a refusal leaves m_bytes unchanged.
    if (bytes > m_bytes && !m_budget->take(bytes - m_bytes))
        return false;
    if (bytes < m_bytes)
        m_budget->giveBack(m_bytes - bytes);
    m_bytes = bytes;
    return true;
}
