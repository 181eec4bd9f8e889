#pragma once

#include <string>
#include <vector>

namespace QuorvelDarireri {

/// One entry the desktop's search offers: typing its title, an alternate name or a keyword finds it, and choosing
/// it opens what the index was made to open.
struct SearchableItem
{
    /// Names the item for good: registering the same identifier again replaces the earlier item.
    std::string uniqueIdentifier;
    std::string title;
    std::vector<std::string> alternateNames;
    std::vector<std::string> keywords;

    friend bool operator==(const SearchableItem &, const SearchableItem &) = default;
};

/// The desktop's search index, as far as the program feeds it. Items are added or replaced; one is removed only
/// where the program no longer stands behind it (an installed program and the item a build tree left).
class SearchableIndex
{
public:
    virtual ~SearchableIndex() = default;

    /// True when an item handed over now can be stored.
    virtual bool isIndexingAvailable() const = 0;
    /// Adds the item, or replaces the one with the same identifier. A failure leaves the earlier item in place.
    virtual void indexItem(const SearchableItem &item) = 0;
    /// Removes the item with this identifier that the program stored earlier; nothing when there is none.
    virtual void removeItem(const std::string &uniqueIdentifier) = 0;
};

} // namespace QuorvelDarireri
