#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZazovoruVoda {

/// Search entries made by an earlier index build, handed out again while everything they were made from is equal.
/// Making an entry folds and transliterates every name of its target; for thousands of applications that is most
/// of an index rebuild, while a commit usually changes one binding. Used from one thread at a time.
class SearchEntryCache
{
public:
    /// The entry `SearchEntry(target, title, key, additionalAliases)` would make: the remembered one when target,
    /// title, key and aliases all equal those it was made from, else a new one, which is remembered.
    SearchEntry entry(const LaunchTarget &target, const std::optional<std::string> &title,
                      const std::optional<std::string> &key, const std::vector<std::string> &additionalAliases);

    /// Counts `entry`, handed out earlier, as handed out again (an index that keeps a list of earlier entries).
    void keep(const SearchEntry &entry);
    /// Forgets every entry not handed out or kept since the previous sweep, so the cache holds one build's entries.
    void sweep();

    std::size_t size() const;

private:
    struct Slot
    {
        std::optional<std::string> title;
        std::optional<std::string> key;
        std::vector<std::string> aliases;
        SearchEntry entry;
        bool used = true;
    };
    /// By target location; the few slots of one location are told apart by comparing all inputs.
    std::unordered_map<std::string, std::vector<std::unique_ptr<Slot>>> m_slots;
    /// The same slots by the address of their entry's target, which every copy of the entry shares: an index keeps
    /// thousands of earlier entries per build, and an address is found far faster than a location.
    std::unordered_map<const LaunchTarget *, Slot *> m_byTarget;
};

} // namespace ZazovoruVoda
