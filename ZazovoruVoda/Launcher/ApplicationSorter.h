#pragma once

#include "ZazovoruVoda/Launcher/AppSortMode.h"
#include "ZazovoruVoda/Launcher/ApplicationMetadata.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The order of the launcher's application view.
namespace ApplicationSorter {

/// The applications in the order of `mode`, starred ones first. `order` is the custom order of identity keys
/// (`LaunchTarget::id()`; the first occurrence of a key counts), `metadata` the dates by identity key and `starred`
/// the starred identity keys. Ties fall to the names (Finder-like, descending only in `nameDescending`) and then to
/// the identity keys by code point, so the order is the same on every run.
std::vector<LaunchTarget> sorted(std::vector<LaunchTarget> applications, AppSortMode mode,
                                 const std::vector<std::string> &order,
                                 const std::map<std::string, ApplicationMetadata> &metadata,
                                 const std::vector<std::string> &starred);

/// What the order needs of an application whatever the mode: its identity key and its name's collation key. A list
/// sorted again and again (another mode, another star) makes these once; collating every name is most of a sort.
struct SortName
{
    std::string id;
    std::string nameKey;

    friend bool operator==(const SortName &, const SortName &) = default;
};

/// The sort name of `application`.
SortName sortName(const LaunchTarget &application);

/// `places`, indexes into `names`, in the order `sorted` gives the applications those names were made from.
std::vector<std::size_t> orderedPlaces(const std::vector<SortName> &names, std::vector<std::size_t> places,
                                       AppSortMode mode, const std::vector<std::string> &order,
                                       const std::map<std::string, ApplicationMetadata> &metadata,
                                       const std::vector<std::string> &starred);

} // namespace ApplicationSorter
} // namespace ZazovoruVoda
