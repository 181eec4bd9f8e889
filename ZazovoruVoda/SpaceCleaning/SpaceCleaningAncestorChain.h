#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPathIdentity.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// The folders from a scan root down to an item's parent, outermost first, read like a vector.
///
/// A scan finds many items in one folder, and they all carry the same chain; a chain made with `appending` keeps one
/// shared node per folder, so the items of a folder hold a reference instead of a copy of every level. The first
/// change through a non-const member copies the levels into a vector of the chain's own, so editing one chain never
/// changes another.
class SpaceCleaningAncestorChain
{
public:
    using value_type = SpaceCleaningPathIdentity;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = value_type &;
    using const_reference = const value_type &;
    using iterator = std::vector<value_type>::iterator;

    /// Walks the levels outermost first by index.
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = SpaceCleaningPathIdentity;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type *;
        using reference = const value_type &;

        const_iterator() = default;
        const_iterator(const SpaceCleaningAncestorChain *chain, difference_type index) : m_chain(chain), m_index(index)
        {
        }

        reference operator*() const { return (*m_chain)[static_cast<size_type>(m_index)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type offset) const { return *(*this + offset); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto copy = *this;
            ++m_index;
            return copy;
        }
        const_iterator &operator--()
        {
            --m_index;
            return *this;
        }
        const_iterator operator--(int)
        {
            auto copy = *this;
            --m_index;
            return copy;
        }
        const_iterator &operator+=(difference_type offset)
        {
            m_index += offset;
            return *this;
        }
        const_iterator &operator-=(difference_type offset)
        {
            m_index -= offset;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type offset) { return it += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator it) { return it += offset; }
        friend const_iterator operator-(const_iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const const_iterator &left, const const_iterator &right)
        {
            return left.m_index - right.m_index;
        }
        friend bool operator==(const const_iterator &left, const const_iterator &right)
        {
            return left.m_index == right.m_index;
        }
        friend auto operator<=>(const const_iterator &left, const const_iterator &right)
        {
            return left.m_index <=> right.m_index;
        }

    private:
        const SpaceCleaningAncestorChain *m_chain = nullptr;
        difference_type m_index = 0;
    };

    SpaceCleaningAncestorChain() = default;
    SpaceCleaningAncestorChain(std::initializer_list<value_type> levels);
    SpaceCleaningAncestorChain(std::vector<value_type> levels);
    SpaceCleaningAncestorChain(const SpaceCleaningAncestorChain &other);
    SpaceCleaningAncestorChain(SpaceCleaningAncestorChain &&other) noexcept;
    SpaceCleaningAncestorChain &operator=(const SpaceCleaningAncestorChain &other);
    SpaceCleaningAncestorChain &operator=(SpaceCleaningAncestorChain &&other) noexcept;
    ~SpaceCleaningAncestorChain();

    /// This chain with `folder` as a new innermost level; shares every level of this chain.
    SpaceCleaningAncestorChain appending(value_type folder) const;

    size_type size() const
    {
        const Node *tail = node();
        const std::vector<value_type> *levels = ownedLevels();
        return tail != nullptr ? tail->size : levels != nullptr ? levels->size() : 0;
    }
    bool empty() const { return size() == 0; }
    /// O(1) for the innermost level; walks up from it otherwise (chains are a few dozen levels at most).
    const_reference operator[](size_type index) const;
    const_reference front() const { return (*this)[0]; }
    const_reference back() const { return node() != nullptr ? node()->value : ownedLevels()->back(); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, static_cast<difference_type>(size())); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Changing members: the chain first takes a copy of its own levels.
    reference operator[](size_type index) { return owned()[index]; }
    reference front() { return owned().front(); }
    reference back() { return owned().back(); }
    iterator begin() { return owned().begin(); }
    iterator end() { return owned().end(); }
    void push_back(value_type level) { owned().push_back(std::move(level)); }
    iterator erase(iterator position) { return owned().erase(position); }
    iterator erase(iterator first, iterator last) { return owned().erase(first, last); }
    void clear();

    /// Both chains hold the very same shared levels (made by one `appending` call and copied): the items of one
    /// folder. Equal chains built apart answer false.
    bool sharesLevelsWith(const SpaceCleaningAncestorChain &other) const
    {
        return node() != nullptr && node() == other.node();
    }

    /// The levels as a plain vector, outermost first.
    std::vector<value_type> toVector() const;

    friend bool operator==(const SpaceCleaningAncestorChain &left, const SpaceCleaningAncestorChain &right);

private:
    /// One shared level; holds a counted reference on its parent.
    struct Node
    {
        value_type value;
        const Node *parent = nullptr;
        size_type size = 0;
        mutable std::atomic<std::size_t> references{1};
    };
    /// Marks `m_storage` as the chain's own levels rather than a shared level.
    static constexpr std::uintptr_t kOwnedMark = 1;

    const Node *node() const
    {
        return (m_storage & kOwnedMark) == 0 ? reinterpret_cast<const Node *>(m_storage) : nullptr;
    }
    std::vector<value_type> *ownedLevels() const
    {
        return (m_storage & kOwnedMark) != 0 ? reinterpret_cast<std::vector<value_type> *>(m_storage & ~kOwnedMark)
                                             : nullptr;
    }
    static void retain(const Node *node);
    static void release(const Node *node);
    void reset();
    std::vector<value_type> &owned();
    /// The innermost level as a shared node, with one reference for the caller; null for an empty chain.
    const Node *shared() const;

    /// The innermost shared level, or (marked with `kOwnedMark`) the chain's own levels, or 0 when empty. One word:
    /// every finding of a scan holds a chain, almost always a shared one.
    std::uintptr_t m_storage = 0;
};

} // namespace ZazovoruVoda
