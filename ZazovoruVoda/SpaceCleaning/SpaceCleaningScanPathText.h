#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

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

inline bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

/// The path is the root itself or lies below it (a sibling with a longer name is not within).
inline bool isWithin(std::string_view path, std::string_view root)
{
    // Compared in place: scans ask this for every entry against every known root.
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

/// The containing folder's path; "/" for a top-level path or a path without a slash.
inline std::string parentPath(std::string_view path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

/// `parentPath(path) == folder`, compared in place: judging asks it several times for every item.
inline bool hasParent(std::string_view path, std::string_view folder)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return folder == "/";
    return folder.size() == slash && path.compare(0, slash, folder) == 0;
}

/// `isWithin(path, base + "/" + relative)` without building the root's text.
inline bool isWithinJoined(std::string_view path, std::string_view base, std::string_view relative)
{
    const std::size_t rootSize = base.size() + 1 + relative.size();
    if (path.size() < rootSize || path.compare(0, base.size(), base) != 0 || path[base.size()] != '/' ||
        path.compare(base.size() + 1, relative.size(), relative) != 0)
        return false;
    return path.size() == rootSize || path[rootSize] == '/';
}

/// The path is already canonical: it resolves to itself, through no link and no dot segment.
inline bool canonicalEquals(const std::string &path)
{
    return SpaceCleaningScanOpen::isCanonical(path);
}

} // namespace ZazovoruVoda::SpaceCleaningScanPathText
