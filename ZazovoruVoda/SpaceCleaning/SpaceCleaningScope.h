/*
 * Describes a folder to scan as a plain value: an id, a directory, a rule kind and a title. The
 * kind is an enum whose texts sit in an EnumCases table beside it, and the struct has a JSON form
 * for storage.
 */
#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// Which rules apply inside a scope. Stored by raw value.
enum class SpaceCleaningScopeKind {
    browserCache,
    packageCache,
    derivedData,
    diagnostics,
    downloads,
    development,
    archives,
    releaseArchives,
    releaseArchiveDiscovery,
    installedApplications,
    custom,
    assistantData,
    simulators,
};

// Pairs each enumerator with its stored text. Changing a text changes the stored form, while
// reordering the enumerators does not.
template <> struct EnumCases<SpaceCleaningScopeKind>
{
    // The size is written by hand. A new kind needs its own row and a 14 here: too many rows fail
    // to compile, and too few leave value-initialised pairs with an empty text.
    static constexpr std::array<std::pair<SpaceCleaningScopeKind, std::string_view>, 13> values{{
        {SpaceCleaningScopeKind::browserCache, "browserCache"},
        {SpaceCleaningScopeKind::packageCache, "packageCache"},
        {SpaceCleaningScopeKind::derivedData, "derivedData"},
        {SpaceCleaningScopeKind::diagnostics, "diagnostics"},
        {SpaceCleaningScopeKind::downloads, "downloads"},
        {SpaceCleaningScopeKind::development, "development"},
        {SpaceCleaningScopeKind::archives, "archives"},
        {SpaceCleaningScopeKind::releaseArchives, "releaseArchives"},
        {SpaceCleaningScopeKind::releaseArchiveDiscovery, "releaseArchiveDiscovery"},
        {SpaceCleaningScopeKind::installedApplications, "installedApplications"},
        {SpaceCleaningScopeKind::custom, "custom"},
        {SpaceCleaningScopeKind::assistantData, "assistantData"},
        {SpaceCleaningScopeKind::simulators, "simulators"},
    }};
};

/// One folder a scan covers, with the rules that apply inside it.
struct SpaceCleaningScope
{
    Uuid id;
    SpaceCleaningURL directory;
    SpaceCleaningScopeKind kind = SpaceCleaningScopeKind::custom;
    /// Simplified Chinese display title.
    std::string title;

    static SpaceCleaningScope fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    // Compares the id as well, so two scopes of one folder with different ids are unequal.
    friend bool operator==(const SpaceCleaningScope &, const SpaceCleaningScope &) = default;
};

} // namespace ZazovoruVoda
