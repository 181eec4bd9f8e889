#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZazovoruVoda::SpaceCleaningFilesystem {

/// The objects a metadata walk verified, the only objects a later metadata removal may delete. Each inode number is
/// kept with the file type and size the walk saw, so that an inode the file system reused for a new object after
/// the walk is recognised as unverified rather than deleted on its number alone.
///
/// Held as a flat list (one record per entry, up to 5,000,000) that is sorted on first lookup; not for use by two
/// threads at once.
class VerifiedObjects
{
public:
    struct Record
    {
        std::uint64_t inode = 0;
        std::uint64_t sizeBytes = 0;
        /// File-type bits of the mode; 0 when two links of one inode were seen with different figures.
        std::uint32_t fileType = 0;

        friend bool operator==(const Record &, const Record &) = default;
    };

    void insert(std::uint64_t inode, std::uint32_t fileType, std::uint64_t sizeBytes);
    bool contains(std::uint64_t inode) const { return find(inode) != nullptr; }
    /// The record of an inode, or nullptr.
    const Record *find(std::uint64_t inode) const;
    /// Whether the inode was verified with this file type and size.
    bool matches(std::uint64_t inode, std::uint32_t fileType, std::uint64_t sizeBytes) const;
    /// Distinct inode numbers.
    std::size_t size() const;
    bool empty() const { return m_records.empty(); }
    std::vector<std::uint64_t> inodes() const;

    friend bool operator==(const VerifiedObjects &left, const VerifiedObjects &right);

private:
    void normalize() const;

    mutable std::vector<Record> m_records;
    mutable bool m_normalized = true;
};

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
