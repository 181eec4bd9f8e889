#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

/// Plain-byte path and name tests that the scanner's walk, measurement, classification and revalidation share.
namespace ZazovoruVoda::SpaceCleaningScanPathText {

/// The file-flags bit of a cloud placeholder whose content is not on this machine.
inline constexpr std::uint32_t kDatalessFlag = 0x40000000U;

/// ASCII lower case; other bytes unchanged.
inline std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

inline bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

/// The path is the root itself or lies below it (a sibling with a longer name is not within).
inline bool isWithin(const std::string &path, const std::string &root)
{
    // Compared in place: scans ask this for every entry against every known root.
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

/// The containing folder's path; "/" for a top-level path or a path without a slash.
inline std::string parentPath(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

/// The path is already canonical: it resolves to itself, through no link and no dot segment.
inline bool canonicalEquals(const std::string &path)
{
    return SpaceCleaningScanOpen::isCanonical(path);
}

} // namespace ZazovoruVoda::SpaceCleaningScanPathText
