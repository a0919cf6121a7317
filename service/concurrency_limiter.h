#pragma once

// At most a fixed number of holders at once; a caller that finds no free slot
// is turned away at once instead of queueing.

#include <atomic>
#include <cstddef>
#include <optional>

namespace qnservice {

class ConcurrencyLimiter
{
public:
    class Slot
    {
    public:
        explicit Slot(ConcurrencyLimiter &owner) : m_owner(&owner) {}
        Slot(Slot &&other) noexcept : m_owner(other.m_owner) { other.m_owner = nullptr; }
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;
        Slot &operator=(Slot &&) = delete;
        ~Slot()
        {
            if (m_owner)
                m_owner->m_held.fetch_sub(1);
        }

    private:
        ConcurrencyLimiter *m_owner;
    };

    explicit ConcurrencyLimiter(std::size_t slots) : m_slots(slots == 0 ? 1 : slots) {}

    std::optional<Slot> tryEnter()
    {
        std::size_t held = m_held.load();
        do {
            if (held >= m_slots)
                return std::nullopt;
        } while (!m_held.compare_exchange_weak(held, held + 1));
        return std::optional<Slot>(std::in_place, *this);
    }

    std::size_t slots() const { return m_slots; }

private:
    const std::size_t m_slots;
    std::atomic<std::size_t> m_held{0};
};

} // namespace qnservice
