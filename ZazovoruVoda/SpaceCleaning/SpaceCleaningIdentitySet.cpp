#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningIdentitySet.h"

namespace ZazovoruVoda {

namespace {

constexpr std::size_t kFirstCapacity = 1024;

/// Fibonacci hashing of an inode number to a slot of a table of `capacity` slots: inodes of one volume are dense,
/// the multiplication spreads neighbours apart, and its high bits scaled to the capacity pick the slot, so the
/// capacity need not be a power of two.
std::size_t slotOf(std::uint64_t inode, std::size_t capacity)
{
    const std::uint64_t mixed = inode * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>((static_cast<unsigned __int128>(mixed) * capacity) >> 64);
}

std::size_t nextSlot(std::size_t slot, std::size_t capacity)
{
    return slot + 1 == capacity ? 0 : slot + 1;
}

} // namespace

const SpaceCleaningIdentitySet::Device *SpaceCleaningIdentitySet::findDevice(std::uint64_t device) const
{
    for (const auto &table : m_devices)
        if (table.device == device)
            return &table;
    return nullptr;
}

SpaceCleaningIdentitySet::Device &SpaceCleaningIdentitySet::deviceOf(std::uint64_t device)
{
    if (m_lastDevice < m_devices.size() && m_devices[m_lastDevice].device == device)
        return m_devices[m_lastDevice];
    for (std::size_t index = 0; index < m_devices.size(); ++index)
        if (m_devices[index].device == device) {
            m_lastDevice = index;
            return m_devices[index];
        }
    m_devices.push_back(Device{device, {}, 0, false});
    m_lastDevice = m_devices.size() - 1;
    return m_devices.back();
}

void SpaceCleaningIdentitySet::grow(Device &table)
{
    std::vector<std::uint64_t> old = std::move(table.slots);
    // Half as large again, not twice: a scan's table of hundreds of thousands of files then overshoots by a quarter
    // on average instead of by a half, and the old and new tables held together while it grows take less.
    table.slots.assign(old.empty() ? kFirstCapacity : old.size() + old.size() / 2, 0);
    const std::size_t capacity = table.slots.size();
    for (const std::uint64_t inode : old) {
        if (inode == 0)
            continue;
        std::size_t slot = slotOf(inode, capacity);
        while (table.slots[slot] != 0)
            slot = nextSlot(slot, capacity);
        table.slots[slot] = inode;
    }
}

bool SpaceCleaningIdentitySet::insert(const SpaceCleaningFileIdentity::Key &key)
{
    Device &table = deviceOf(key.device);
    if (key.inode == 0) {
        if (table.holdsZero)
            return false;
        table.holdsZero = true;
        ++m_size;
        return true;
    }
    // At most three quarters full, so a probe ends after a few slots.
    if ((table.count + 1) * 4 > table.slots.size() * 3)
        grow(table);
    const std::size_t capacity = table.slots.size();
    std::size_t slot = slotOf(key.inode, capacity);
    while (table.slots[slot] != 0) {
        if (table.slots[slot] == key.inode)
            return false;
        slot = nextSlot(slot, capacity);
    }
    table.slots[slot] = key.inode;
    ++table.count;
    ++m_size;
    return true;
}

bool SpaceCleaningIdentitySet::contains(const SpaceCleaningFileIdentity::Key &key) const
{
    const Device *table = findDevice(key.device);
    if (table == nullptr)
        return false;
    if (key.inode == 0)
        return table->holdsZero;
    if (table->slots.empty())
        return false;
    const std::size_t capacity = table->slots.size();
    for (std::size_t slot = slotOf(key.inode, capacity); table->slots[slot] != 0; slot = nextSlot(slot, capacity))
        if (table->slots[slot] == key.inode)
            return true;
    return false;
}

} // namespace ZazovoruVoda
