#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchName.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

struct SearchQuery;

/// One searchable launcher entry: a target, the title shown for it, the key it is bound to and the precomputed
/// forms of all its names. Immutable once built; copies share the built forms, so result lists are cheap to copy.
class SearchEntry
{
public:
    /// An entry for `target`. The title is `title`, or the target's name when none is given; the names are the
    /// title, then at most 64 of: the target's name, its keyword lines and file name, and `additionalAliases`;
    /// each cut to 256 characters and trimmed, empty ones and ones normalizing like an earlier one skipped.
    SearchEntry(LaunchTarget target, std::optional<std::string> title, std::optional<std::string> key,
                const std::vector<std::string> &additionalAliases);

    /// Case-, diacritic- and width-insensitive folding with the fixed locale en_US_POSIX, then lower-cased. The
    /// same whatever the user's locale.
    static std::string normalize(std::string_view text);

    const LaunchTarget &target() const { return m_fields->target; }
    const std::string &title() const { return m_fields->title; }
    /// The launcher key the target is bound to; none for an application that is not bound.
    const std::optional<std::string> &key() const { return m_fields->key; }
    /// The searchable names; the first is the primary name.
    const std::vector<SearchName> &names() const { return m_fields->names; }
    /// The target's identity (`LaunchTarget::id()`).
    std::string id() const { return m_fields->target.id(); }

    /// The entry's score for a query, 270 to 1000, or 0 for an empty query; none when it does not match.
    std::optional<int> score(std::string_view query) const;
    /// The same for a query prepared once for many entries.
    std::optional<int> score(const SearchQuery &query) const;

    friend bool operator==(const SearchEntry &a, const SearchEntry &b);

private:
    friend class SearchEngine;

    /// The further names a target contributes: at most 32 keyword lines of at most 256 characters and, for
    /// targets in the file system, the file name without its extension; none that looks like a path or address.
    static std::vector<std::string> extraNames(const LaunchTarget &target);

    /// What a query needs of a name before its rules are worth trying, kept apart from the names so that the scan
    /// over all entries touches little memory.
    struct NameFilter
    {
        std::uint64_t characters = 0;
        std::uint32_t typoFirstLetters = 0;
        std::uint64_t typoLengths = 0;

        bool mayHoldTypoOf(const SearchQuery &query) const;
    };
    struct Fields
    {
        LaunchTarget target;
        std::string title;
        std::optional<std::string> key;
        std::vector<SearchName> names;
        std::vector<NameFilter> filters;
    };
    std::shared_ptr<const Fields> m_fields;
    /// The union of the names' filters, held in the entry itself: most entries are passed over on this alone.
    NameFilter m_filter;
    /// The entry's place in the title order of the index that built it (equal titles share a place), so that
    /// ranking entries of one index compares numbers instead of collating titles on every keystroke. Entries of
    /// different indexes, or made on their own, are collated.
    std::shared_ptr<const int> m_titleOrderIndex;
    std::uint32_t m_titleOrder = 0;
};

} // namespace ZazovoruVoda
