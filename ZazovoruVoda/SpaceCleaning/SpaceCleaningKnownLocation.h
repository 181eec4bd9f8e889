#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

class SpaceCleaningURL;

/// One fixed place in the home folder where a package manager, build tool, test-browser installer or coding
/// assistant keeps a large folder: how it splits into cleanable items, who owns it, what to tell the user and how
/// strictly an item must be verified. The table (`all()`) is built once and never changes.
struct SpaceCleaningKnownLocation
{
    enum class Granularity {
        root,     // the location folder itself is one item
        children, // each entry directly inside it
        months,   // year folders holding month folders; each month folder is an item
    };
    enum class Category {
        toolCache,       // a tool's cache that the tool fills again by itself
        toolDownload,    // programs a tool downloaded and needs again (test browsers)
        assistantRecord, // records kept by an AI coding assistant
    };

    /// Relative to the home folder, "/"-separated, no leading or trailing "/".
    std::string path;
    Granularity granularity = Granularity::root;
    Category category = Category::toolCache;
    std::string title;
    std::string reason;
    std::string impact;
    /// Owning tools, in the running-tool vocabulary.
    std::set<std::string> tools;
    /// Bundle-identifier prefixes of owning applications.
    std::vector<std::string> bundlePrefixes;
    /// The owning tool's own command that empties the location.
    std::optional<std::string> cleanCommand;
    /// Lock and database side files inside an item do not protect it.
    bool allowsLockFiles = false;
    /// Development-named folders inside an item do not protect it.
    bool allowsDevelopmentNames = false;
    /// Symbolic links inside an item do not protect it.
    bool allowsInternalLinks = false;
    /// Items are verified as whole folders.
    bool bulk = false;
    /// Title of the scan scope made for the location; `title` when absent.
    std::optional<std::string> scopeTitle;

    /// The JetBrains IDE caches, whose product folders are told apart by version.
    static constexpr std::string_view kJetBrainsPath = ".cache/JetBrains";

    /// The 27 rows in table order; the same object on every call, safe from any thread.
    static const std::vector<SpaceCleaningKnownLocation> &all();
    /// The rows split by item (children or months), in table order.
    static const std::vector<SpaceCleaningKnownLocation> &itemized();
    /// The row's folder below a home path ("" stands for a home folder of "/"): base + "/" + `path`.
    std::string rootBelow(std::string_view homePath) const;
    /// The title of the scope made for the row.
    const std::string &effectiveScopeTitle() const { return scopeTitle ? *scopeTitle : title; }

    /// The URL is an item of a row with `bulk` set. Looks only at the end of the path, so it works on any volume.
    static bool isBulkItem(const SpaceCleaningURL &url);
    /// The URL is an item of a row with `allowsDevelopmentNames` set; same end-of-path test.
    static bool allowsDevelopmentNamesAt(const SpaceCleaningURL &url);

    struct VersionedName
    {
        std::string prefix;
        std::vector<std::int64_t> version;
        friend bool operator==(const VersionedName &, const VersionedName &) = default;
    };
    /// "Editor2024.1" gives "Editor" and {2024, 1}: letters, then at least two "."-separated numbers, the first
    /// four characters long. Anything else gives none. A number too large to convert is left out of the list.
    static std::optional<VersionedName> versionedName(std::string_view name);
    /// "2025" and "03" give "2025 年 3 月"; none unless the year is four characters of a signed decimal and the
    /// month a number from 1 to 12 of at most two characters.
    static std::optional<std::string> monthTitle(std::string_view year, std::string_view month);

    friend bool operator==(const SpaceCleaningKnownLocation &, const SpaceCleaningKnownLocation &) = default;
};

} // namespace ZazovoruVoda
