#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

namespace ZazovoruVoda {

/// An unchanging value that copies share: one pointer in each copy and one allocation for the value and its count.
/// For a field that many objects of one scan hold with the same value (the identity of the folder a scan started
/// from, carried by every finding under it): the findings keep one copy instead of one each. Reads like a `const T`;
/// assigning a value makes a new one, and `edit()` gives a copy of this object's own to change, so changing one
/// holder never changes another. A default-made one holds `T{}` without allocating.
template <typename T> class SpaceCleaningSharedValue
{
public:
    using value_type = T;

    SpaceCleaningSharedValue() = default;
    SpaceCleaningSharedValue(const T &value) : m_block(new Block{{1}, value}) {}
    SpaceCleaningSharedValue(T &&value) : m_block(new Block{{1}, std::move(value)}) {}
    SpaceCleaningSharedValue(const SpaceCleaningSharedValue &other) noexcept : m_block(other.m_block) { retain(); }
    SpaceCleaningSharedValue(SpaceCleaningSharedValue &&other) noexcept : m_block(std::exchange(other.m_block, nullptr))
    {
    }
    SpaceCleaningSharedValue &operator=(SpaceCleaningSharedValue other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~SpaceCleaningSharedValue() { release(); }

    const T &get() const { return m_block != nullptr ? m_block->value : defaultValue(); }
    const T &operator*() const { return get(); }
    const T *operator->() const { return &get(); }
    operator const T &() const { return get(); }

    /// The value to change in place; first made this holder's own when another holder shares it.
    T &edit()
    {
        if (m_block == nullptr || m_block->references.load(std::memory_order_acquire) != 1)
            *this = SpaceCleaningSharedValue(T(get()));
        return m_block->value;
    }

    /// Both hold the very same shared value (one was copied from the other).
    bool sharesValueWith(const SpaceCleaningSharedValue &other) const
    {
        return m_block != nullptr && m_block == other.m_block;
    }

    friend bool operator==(const SpaceCleaningSharedValue &left, const SpaceCleaningSharedValue &right)
    {
        return left.m_block == right.m_block || left.get() == right.get();
    }
    friend bool operator==(const SpaceCleaningSharedValue &left, const T &right) { return left.get() == right; }

private:
    struct Block
    {
        std::atomic<std::size_t> references;
        T value;
    };

    static const T &defaultValue()
    {
        static const T value{};
        return value;
    }
    void retain() const
    {
        if (m_block != nullptr)
            m_block->references.fetch_add(1, std::memory_order_relaxed);
    }
    void release()
    {
        if (m_block != nullptr && m_block->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_block;
        m_block = nullptr;
    }

    Block *m_block = nullptr;
};

} // namespace ZazovoruVoda
