#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

// In entities: the records that the api reads and the analytics count are charged to it.
//
// What the reads of one account may hold at once, in bytes of memory really allocated: the
// records of every list being read or still held, the pages parsed ahead and their parsers.
// Shared by every read of the account, on whatever thread; a charge past the limit is refused
// and the read that asked fails, while what the others hold stays.
class MemoryBudget
{
public:
    explicit MemoryBudget(qint64 limit);

    qint64 limit() const { return m_limit; }
    // What the shares hold now.
    qint64 held() const { return m_held.load(std::memory_order_relaxed); }
    // The most the shares have held at once.
    qint64 peak() const { return m_peak.load(std::memory_order_relaxed); }

    // One holder's part of the budget, resized as what it holds grows or shrinks and given
    // back when it ends. A share without a budget holds nothing and refuses nothing.
    class Share
    {
    public:
        Share() = default;
        explicit Share(std::shared_ptr<MemoryBudget> budget);
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share();

        // Holds `bytes` from now; false, holding what it held, when that would take the budget
        // past its limit.
        bool resize(qint64 bytes);
        qint64 bytes() const { return m_bytes; }
        const std::shared_ptr<MemoryBudget>& budget() const { return m_budget; }

    private:
        std::shared_ptr<MemoryBudget> m_budget;
        qint64 m_bytes = 0;
    };

    // What the allocator hands out for a request of `bytes`: glibc's chunks of 16-byte steps
    // with an 8-byte header, never under 32.
    static qint64 allocated(qint64 bytes);

private:
    bool take(qint64 bytes);
    void giveBack(qint64 bytes);

    const qint64 m_limit;
    std::atomic<qint64> m_held{0};
    std::atomic<qint64> m_peak{0};
};
