/*
 * Keeps the folder list in one word: a counted pointer to the innermost shared node, a marked
 * pointer to a private vector, or 0. Copying a shared chain only adds a reference, while copying a
 * private one duplicates its vector. `appending` links a new node onto shared ones, and changing
 * members go through `owned`, which first swaps shared nodes for a private vector. Whatever the
 * form, `reset` is where the word is given up and its levels released.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningAncestorChain.h"

namespace ZazovoruVoda {

namespace {

using Levels = std::vector<SpaceCleaningAncestorChain::value_type>;

} // namespace

SpaceCleaningAncestorChain::SpaceCleaningAncestorChain(std::initializer_list<value_type> levels)
    : SpaceCleaningAncestorChain(Levels(levels))
{
}

SpaceCleaningAncestorChain::SpaceCleaningAncestorChain(std::vector<value_type> levels)
{
    // An empty list stays 0 and allocates nothing. The low bit can carry the mark because a
    // vector's alignment leaves it zero in the pointer.
    if (!levels.empty())
        m_storage = reinterpret_cast<std::uintptr_t>(new Levels(std::move(levels))) | kOwnedMark;
}

SpaceCleaningAncestorChain::SpaceCleaningAncestorChain(const SpaceCleaningAncestorChain &other)
{
    if (const Node *tail = other.node()) {
        retain(tail);
        m_storage = other.m_storage;
    } else if (const Levels *levels = other.ownedLevels()) {
        m_storage = reinterpret_cast<std::uintptr_t>(new Levels(*levels)) | kOwnedMark;
    }
}

SpaceCleaningAncestorChain::SpaceCleaningAncestorChain(SpaceCleaningAncestorChain &&other) noexcept
    : m_storage(std::exchange(other.m_storage, 0))
{
}

SpaceCleaningAncestorChain &SpaceCleaningAncestorChain::operator=(const SpaceCleaningAncestorChain &other)
{
    if (this != &other) {
        // Copying first means a failed allocation leaves this chain unchanged; after the swap,
        // `copy` frees the old levels in its destructor.
        SpaceCleaningAncestorChain copy(other);
        std::swap(m_storage, copy.m_storage);
    }
    return *this;
}

SpaceCleaningAncestorChain &SpaceCleaningAncestorChain::operator=(SpaceCleaningAncestorChain &&other) noexcept
{
    // Without this test a self-move would empty the chain.
    if (this != &other) {
        reset();
        m_storage = std::exchange(other.m_storage, 0);
    }
    return *this;
}

SpaceCleaningAncestorChain::~SpaceCleaningAncestorChain()
{
    reset();
}

void SpaceCleaningAncestorChain::retain(const Node *node)
{
    node->references.fetch_add(1, std::memory_order_relaxed);
}

void SpaceCleaningAncestorChain::release(const Node *node)
{
    // Up the levels one by one, not by recursion: a level goes with its last holder, and then its parent may too.
    while (node != nullptr && node->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Read before the delete, since the next turn gives back the reference this node held on
        // its parent.
        const Node *parent = node->parent;
        delete node;
        node = parent;
    }
}

void SpaceCleaningAncestorChain::reset()
{
    if (const Node *tail = node())
        release(tail);
    else
        delete ownedLevels();
    m_storage = 0;
}

const SpaceCleaningAncestorChain::Node *SpaceCleaningAncestorChain::shared() const
{
    if (const Node *tail = node()) {
        retain(tail);
        return tail;
    }
    const Levels *levels = ownedLevels();
    if (levels == nullptr)
        return nullptr;
    // Builds nodes outermost first, so three levels get sizes 1, 2 and 3. Each node takes over the
    // reference to the one before, and the last node's initial count of 1 belongs to the caller.
    // The vector is left as it was, so another call builds new nodes.
    const Node *tail = nullptr;
    for (const auto &level : *levels)
        tail = new Node{level, tail, (tail != nullptr ? tail->size : 0) + 1};
    return tail;
}

SpaceCleaningAncestorChain SpaceCleaningAncestorChain::appending(value_type folder) const
{
    const Node *parent = shared();
    const size_type size = (parent != nullptr ? parent->size : 0) + 1;
    SpaceCleaningAncestorChain chain;
    // The new level takes over the reference `shared` gave.
    chain.m_storage = reinterpret_cast<std::uintptr_t>(new Node{std::move(folder), parent, size});
    return chain;
}

SpaceCleaningAncestorChain::const_reference SpaceCleaningAncestorChain::operator[](size_type index) const
{
    const Node *tail = node();
    if (tail == nullptr)
        return (*ownedLevels())[index];
    // With size 4 and index 1 this climbs 4 - 1 - 1 = 2 parents. The subtraction is unsigned, so
    // the index must be below `size()`.
    for (size_type steps = tail->size - 1 - index; steps > 0; --steps)
        tail = tail->parent;
    return tail->value;
}

std::vector<SpaceCleaningAncestorChain::value_type> &SpaceCleaningAncestorChain::owned()
{
    if (node() != nullptr) {
        // Copied before `reset`, which may delete the nodes being read.
        auto *levels = new Levels(toVector());
        reset();
        m_storage = reinterpret_cast<std::uintptr_t>(levels) | kOwnedMark;
    } else if (m_storage == 0) {
        m_storage = reinterpret_cast<std::uintptr_t>(new Levels()) | kOwnedMark;
    }
    return *ownedLevels();
}

void SpaceCleaningAncestorChain::clear()
{
    reset();
}

std::vector<SpaceCleaningAncestorChain::value_type> SpaceCleaningAncestorChain::toVector() const
{
    const Node *tail = node();
    if (tail == nullptr)
        return ownedLevels() != nullptr ? *ownedLevels() : Levels();
    Levels levels(tail->size);
    size_type index = levels.size();
    for (const Node *level = tail; level != nullptr; level = level->parent)
        levels[--index] = level->value;
    return levels;
}

bool operator==(const SpaceCleaningAncestorChain &left, const SpaceCleaningAncestorChain &right)
{
    const SpaceCleaningAncestorChain::Node *a = left.node();
    const SpaceCleaningAncestorChain::Node *b = right.node();
    if (a != nullptr && a == b)
        return true;
    if (left.size() != right.size())
        return false;
    // Compare innermost first: chains of one scan differ there, and the shared levels above often are one node.
    if (a != nullptr && b != nullptr) {
        // Equal sizes keep both walks in step, so `b` cannot run out before `a`.
        for (; a != nullptr && a != b; a = a->parent, b = b->parent)
            if (!(a->value == b->value))
                return false;
        return true;
    }
    for (SpaceCleaningAncestorChain::size_type index = 0; index < left.size(); ++index)
        if (!(left[index] == right[index]))
            return false;
    return true;
}

} // namespace ZazovoruVoda
