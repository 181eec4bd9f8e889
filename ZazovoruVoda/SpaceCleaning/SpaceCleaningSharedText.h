#pragma once

#include <atomic>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>

namespace ZazovoruVoda {

/// A sentence that many findings of one scan carry (why an item is listed, what removing it means). Copies share
/// one immutable string, so a scan of a few hundred thousand items keeps each sentence once instead of per item.
/// Reads and compares like the `std::string` it holds.
class SpaceCleaningSharedText
{
public:
    SpaceCleaningSharedText() = default;
    SpaceCleaningSharedText(const char *text) : SpaceCleaningSharedText(std::string(text)) {}
    SpaceCleaningSharedText(std::string text) : m_block(text.empty() ? nullptr : new Block{{1}, std::move(text)}) {}
    SpaceCleaningSharedText(const SpaceCleaningSharedText &other) noexcept : m_block(other.m_block)
    {
        if (m_block != nullptr)
            m_block->references.fetch_add(1, std::memory_order_relaxed);
    }
    SpaceCleaningSharedText(SpaceCleaningSharedText &&other) noexcept : m_block(std::exchange(other.m_block, nullptr))
    {
    }
    SpaceCleaningSharedText &operator=(SpaceCleaningSharedText other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~SpaceCleaningSharedText()
    {
        if (m_block != nullptr && m_block->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_block;
    }

    const std::string &str() const { return m_block != nullptr ? m_block->text : emptyText(); }
    operator const std::string &() const { return str(); }
    bool empty() const { return m_block == nullptr; }
    std::size_t size() const { return str().size(); }
    const char *c_str() const { return str().c_str(); }

    friend bool operator==(const SpaceCleaningSharedText &left, const SpaceCleaningSharedText &right)
    {
        return left.m_block == right.m_block || left.str() == right.str();
    }
    friend bool operator==(const SpaceCleaningSharedText &left, const std::string &right)
    {
        return left.str() == right;
    }
    friend bool operator==(const SpaceCleaningSharedText &left, const char *right) { return left.str() == right; }
    friend std::ostream &operator<<(std::ostream &stream, const SpaceCleaningSharedText &text)
    {
        return stream << text.str();
    }

private:
    /// The count and the string in one allocation, one pointer in each copy: every finding holds two of these.
    struct Block
    {
        std::atomic<std::size_t> references;
        const std::string text;
    };

    static const std::string &emptyText()
    {
        static const std::string text;
        return text;
    }

    /// Null for the empty text.
    Block *m_block = nullptr;
};

} // namespace ZazovoruVoda
