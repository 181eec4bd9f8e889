#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningAncestorChain.h"

namespace ZazovoruVoda {

SpaceCleaningAncestorChain::SpaceCleaningAncestorChain(std::initializer_list<value_type> levels)
    : m_owned(levels.size() == 0 ? nullptr : std::make_unique<std::vector<value_type>>(levels))
{
}

SpaceCleaningAncestorChain::SpaceCleaningAncestorChain(std::vector<value_type> levels)
    : m_owned(levels.empty() ? nullptr : std::make_unique<std::vector<value_type>>(std::move(levels)))
{
}

SpaceCleaningAncestorChain::SpaceCleaningAncestorChain(const SpaceCleaningAncestorChain &other)
    : m_tail(other.m_tail), m_owned(other.m_owned ? std::make_unique<std::vector<value_type>>(*other.m_owned) : nullptr)
{
}

SpaceCleaningAncestorChain &SpaceCleaningAncestorChain::operator=(const SpaceCleaningAncestorChain &other)
{
    if (this != &other) {
        m_tail = other.m_tail;
        m_owned = other.m_owned ? std::make_unique<std::vector<value_type>>(*other.m_owned) : nullptr;
    }
    return *this;
}

std::shared_ptr<const SpaceCleaningAncestorChain::Node> SpaceCleaningAncestorChain::shared() const
{
    if (m_tail || !m_owned || m_owned->empty())
        return m_tail;
    std::shared_ptr<const Node> tail;
    for (const auto &level : *m_owned)
        tail = std::make_shared<const Node>(Node{level, tail, (tail ? tail->size : 0) + 1});
    return tail;
}

SpaceCleaningAncestorChain SpaceCleaningAncestorChain::appending(value_type folder) const
{
    auto parent = shared();
    const size_type size = (parent ? parent->size : 0) + 1;
    SpaceCleaningAncestorChain chain;
    chain.m_tail = std::make_shared<const Node>(Node{std::move(folder), std::move(parent), size});
    return chain;
}

SpaceCleaningAncestorChain::const_reference SpaceCleaningAncestorChain::operator[](size_type index) const
{
    if (!m_tail)
        return (*m_owned)[index];
    const Node *node = m_tail.get();
    for (size_type steps = node->size - 1 - index; steps > 0; --steps)
        node = node->parent.get();
    return node->value;
}

std::vector<SpaceCleaningAncestorChain::value_type> &SpaceCleaningAncestorChain::owned()
{
    if (m_tail) {
        m_owned = std::make_unique<std::vector<value_type>>(toVector());
        m_tail.reset();
    } else if (!m_owned) {
        m_owned = std::make_unique<std::vector<value_type>>();
    }
    return *m_owned;
}

void SpaceCleaningAncestorChain::clear()
{
    m_tail.reset();
    m_owned.reset();
}

std::vector<SpaceCleaningAncestorChain::value_type> SpaceCleaningAncestorChain::toVector() const
{
    if (!m_tail)
        return m_owned ? *m_owned : std::vector<value_type>();
    std::vector<value_type> levels(m_tail->size);
    size_type index = levels.size();
    for (const Node *node = m_tail.get(); node != nullptr; node = node->parent.get())
        levels[--index] = node->value;
    return levels;
}

bool operator==(const SpaceCleaningAncestorChain &left, const SpaceCleaningAncestorChain &right)
{
    if (left.m_tail && left.m_tail == right.m_tail)
        return true;
    if (left.size() != right.size())
        return false;
    // Compare innermost first: chains of one scan differ there, and the shared levels above often are one node.
    if (left.m_tail && right.m_tail) {
        const SpaceCleaningAncestorChain::Node *a = left.m_tail.get();
        const SpaceCleaningAncestorChain::Node *b = right.m_tail.get();
        for (; a != nullptr && a != b; a = a->parent.get(), b = b->parent.get())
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
