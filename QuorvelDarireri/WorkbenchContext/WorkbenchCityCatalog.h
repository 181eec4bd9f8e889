#pragma once

#include "ZazovoruVoda/Context/WeatherCity.h"

#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

/// The common cities the weather dialog offers before and beside the online search, and the rules that match typed
/// text against them and turn it into the online query. No network, no file, no state beyond the constant list.
namespace WorkbenchCityCatalog {

struct Entry
{
    ZazovoruVoda::WeatherCity city;
    /// Search keys besides the city's name (pinyin, English, the name with its administrative suffix).
    std::vector<std::string> aliases;
};

/// The ten entries, built once; every city passes `WeatherCity::validated()` and the ids are distinct.
const std::vector<Entry> &entries();

/// The cities whose name or an alias begins with the query, compared case-, diacritic- and space-blind, in list
/// order; every city for an empty or blank query.
std::vector<ZazovoruVoda::WeatherCity> matching(std::string_view query);

/// The text sent to the online search: trimmed, and without a trailing "市" or "县" when at least three characters
/// remain before dropping it ("北京市" → "北京", "沙市" stays).
std::string onlineQuery(std::string_view typed);

/// The comparison form of a key or a query: folded and without spaces.
std::string normalizedKey(std::string_view text);

} // namespace WorkbenchCityCatalog

} // namespace QuorvelDarireri
