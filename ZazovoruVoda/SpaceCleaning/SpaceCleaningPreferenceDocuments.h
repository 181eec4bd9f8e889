#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMethod.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanMode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

// The three small documents in which the cleaning module remembers the user's choices between starts:
// `preferences.json` (the remembered method), `scope.json` (the scan scope) and `scan-options.json` (the scan
// options). Compact JSON; unknown keys are ignored; a missing required key, a null one, a wrong type, an unknown
// enumeration text, a bad Base64 bookmark or a format other than 1 makes the whole document unusable, and
// `decode` throws `DecodingError` for it. Documents at or above their cap are refused before they are parsed.

/// `preferences.json`.
struct SpaceCleaningMethodPreference
{
    /// Files of this many bytes or more are not read.
    static constexpr std::size_t kCapBytes = 65'536;
    static constexpr std::int64_t kFormat = 1;

    SpaceCleaningMethod method = SpaceCleaningMethod::trash;

    static SpaceCleaningMethodPreference decode(std::string_view bytes);
    std::string encode() const;

    friend bool operator==(const SpaceCleaningMethodPreference &, const SpaceCleaningMethodPreference &) = default;
};

/// `scope.json`.
struct SpaceCleaningScopePreference
{
    static constexpr std::size_t kCapBytes = 1'048'576;
    static constexpr std::int64_t kFormat = 1;
    static constexpr std::size_t kMaximumBookmarks = 128;
    /// The raw values a scope choice and a scope group may take.
    static constexpr std::string_view kChoices[] = {"global", "custom"};
    static constexpr std::string_view kGroups[] = {"downloads", "documents", "desktop",
                                                   "media",     "caches",    "development"};

    /// "global" or "custom".
    std::string choice = "global";
    /// One bookmark per committed extra folder, in list order.
    std::vector<Bytes> bookmarks;
    /// The path of each folder as the user chose it; absent in documents of earlier versions.
    std::optional<std::vector<std::string>> requestedPaths;
    /// The committed groups in their fixed order; absent (a custom scope of folders only) in the earliest form.
    std::optional<std::vector<std::string>> groups;

    static SpaceCleaningScopePreference decode(std::string_view bytes);
    std::string encode() const;

    friend bool operator==(const SpaceCleaningScopePreference &, const SpaceCleaningScopePreference &) = default;
};

/// `scan-options.json`; it has no format field.
struct SpaceCleaningScanPreference
{
    static constexpr std::size_t kCapBytes = 4'096;
    static constexpr std::string_view kUnits[] = {"MB", "GB"};

    SpaceCleaningScanMode mode = SpaceCleaningScanMode::cleanup;
    /// The size texts exactly as typed; checked only when a scan uses them.
    std::string minimum = "100";
    std::string maximum;
    /// "MB" or "GB".
    std::string unit = "MB";

    static SpaceCleaningScanPreference decode(std::string_view bytes);
    std::string encode() const;

    friend bool operator==(const SpaceCleaningScanPreference &, const SpaceCleaningScanPreference &) = default;
};

} // namespace ZazovoruVoda
