#pragma once

#include "QuorvelDarireri/Platform/FileBookmarking.h"

#include <cstddef>

namespace QuorvelDarireri {

/// Bookmarks made of a path, the item's device and inode numbers and its birth time. An item that was renamed or
/// moved keeps its inode on the same file system, so resolving looks for that inode near the remembered place: in the
/// remembered folder and in the folders above it, a few levels down, within a fixed budget of entries.
class InodeFileBookmarks : public FileBookmarking
{
public:
    /// How many directory entries one resolution examines at most, so that a bookmark into a huge tree never
    /// stalls a launch.
    static constexpr std::size_t kSearchBudget = 20000;
    /// How many folders above the remembered one are searched (the remembered one is searched too).
    static constexpr int kAncestorLevels = 2;
    /// How deep below each searched folder the search goes.
    static constexpr int kSearchDepth = 3;

    std::optional<ZazovoruVoda::Bytes> create(const std::string &path) override;
    std::optional<std::string> resolve(const ZazovoruVoda::Bytes &bookmark) override;
};

} // namespace QuorvelDarireri
