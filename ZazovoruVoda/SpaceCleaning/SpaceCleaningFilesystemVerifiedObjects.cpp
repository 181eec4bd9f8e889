/*
 * Collects inode records by plain appending and puts them into sorted form, one record per inode,
 * when they are first queried. Lookups, counts and comparisons call normalize beforehand, directly
 * or through find, and an insert that breaks the order makes the next query sort again. These
 * const methods can therefore rewrite the stored list.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemVerifiedObjects.h"

#include <algorithm>

namespace ZazovoruVoda::SpaceCleaningFilesystem {

void VerifiedObjects::insert(std::uint64_t inode, std::uint32_t fileType, std::uint64_t sizeBytes)
{
    // An equal inode also clears the flag, because duplicates must be merged as well as sorted.
    if (!m_records.empty() && m_records.back().inode >= inode)
        m_normalized = false;
    m_records.push_back({inode, sizeBytes, fileType});
}

void VerifiedObjects::normalize() const
{
    if (m_normalized)
        return;
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const Record &left, const Record &right) { return left.inode < right.inode; });
    std::size_t kept = 0;
    for (std::size_t index = 0; index < m_records.size(); ++index) {
        // Once set to 0 the type stays 0: with sizes 10, 12 and 10 for one inode, the second
        // record clears it and the third differs from the cleared one.
        if (kept > 0 && m_records[kept - 1].inode == m_records[index].inode) {
            // Two links of one file seen with different figures: the object changed during the walk, so neither
            // view may later vouch for it.
            if (!(m_records[kept - 1] == m_records[index]))
                m_records[kept - 1].fileType = 0;
            continue;
        }
        m_records[kept++] = m_records[index];
    }
    m_records.resize(kept);
    m_normalized = true;
}

const VerifiedObjects::Record *VerifiedObjects::find(std::uint64_t inode) const
{
    normalize();
    const auto found = std::lower_bound(m_records.begin(), m_records.end(), inode,
                                        [](const Record &record, std::uint64_t value) { return record.inode < value; });
    // The search yields the first inode not below the wanted one, which may be a larger one.
    if (found == m_records.end() || found->inode != inode)
        return nullptr;
    return &*found;
}

bool VerifiedObjects::matches(std::uint64_t inode, std::uint32_t fileType, std::uint64_t sizeBytes) const
{
    const Record *record = find(inode);
    return record != nullptr && record->fileType != 0 && record->fileType == fileType && record->sizeBytes == sizeBytes;
}

std::size_t VerifiedObjects::size() const
{
    normalize();
    return m_records.size();
}

std::vector<std::uint64_t> VerifiedObjects::inodes() const
{
    normalize();
    std::vector<std::uint64_t> numbers;
    numbers.reserve(m_records.size());
    for (const auto &record : m_records)
        numbers.push_back(record.inode);
    return numbers;
}

// Both sides are normalized first, so insertion order and identical repeats make no difference.
bool operator==(const VerifiedObjects &left, const VerifiedObjects &right)
{
    left.normalize();
    right.normalize();
    return left.m_records == right.m_records;
}

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
