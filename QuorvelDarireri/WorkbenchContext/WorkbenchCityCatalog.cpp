/*
 * Holds a constant list of cities and matches typed text against it by prefix. Names, aliases and
 * queries all pass through normalizedKey(), so both sides of a comparison have the same form. The
 * folded keys stand in a second list parallel to entries(), and matching() walks the two by one
 * shared index. Both lists are built on first use and never change afterwards. onlineQuery() is
 * independent of the list and only trims and shortens the typed text.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityCatalog.h"

#include "ZazovoruVoda/Foundation/Text.h"

namespace QuorvelDarireri::WorkbenchCityCatalog {

namespace {

WorkbenchCityCatalog::Entry catalogEntry(const char *geoNamesNumber, const char *name, std::optional<std::string> area,
                                         std::optional<std::string> country, double latitude, double longitude,
                                         const char *zone, std::vector<std::string> aliases)
{
    // The id is the prefix and the number joined: "1816670" becomes "open-meteo:1816670".
    return {ZazovoruVoda::WeatherCity{std::string("open-meteo:") + geoNamesNumber, name, std::move(area),
                                      std::move(country), latitude, longitude, zone},
            std::move(aliases)};
}

std::vector<Entry> makeCatalogEntries()
{
    // The order here is the order in which matching() returns its hits.
    return {
        catalogEntry("1816670", "北京", "北京市", "中国", 39.9075, 116.39723, "Asia/Shanghai",
                     {"beijing", "peking", "北京市"}),
        catalogEntry("1796236", "上海", "上海市", "中国", 31.22222, 121.45806, "Asia/Shanghai", {"shanghai", "上海市"}),
        catalogEntry("1809858", "广州", "广东省", "中国", 23.11667, 113.25, "Asia/Shanghai",
                     {"guangzhou", "canton", "广州市"}),
        catalogEntry("1795565", "深圳", "广东省", "中国", 22.54554, 114.0683, "Asia/Shanghai", {"shenzhen", "深圳市"}),
        catalogEntry("1815286", "成都", "四川省", "中国", 30.66667, 104.06667, "Asia/Shanghai", {"chengdu", "成都市"}),
        catalogEntry("1808926", "杭州", "浙江省", "中国", 30.29365, 120.16142, "Asia/Shanghai", {"hangzhou", "杭州市"}),
        catalogEntry("5128581", "纽约", "纽约州", "美国", 40.71427, -74.00597, "America/New_York",
                     {"new york", "newyork", "nyc"}),
        catalogEntry("2643743", "伦敦", std::nullopt, "英国", 51.50853, -0.12574, "Europe/London", {"london"}),
        catalogEntry("1850147", "东京", "东京都", "日本", 35.6895, 139.69171, "Asia/Tokyo", {"tokyo"}),
        catalogEntry("1880252", "新加坡", std::nullopt, "新加坡", 1.28967, 103.85007, "Asia/Singapore", {"singapore"}),
    };
}

/// Keys are folded once with the list; only the query is folded per keystroke.
struct CatalogFoldedEntry
{
    // The name's key comes first, then one per alias, in the order of the entry.
    std::vector<std::string> keys;
};

const std::vector<CatalogFoldedEntry> &foldedEntries()
{
    static const std::vector<CatalogFoldedEntry> folded = [] {
        std::vector<CatalogFoldedEntry> result;
        // One item is pushed per entry, without skipping, because matching() uses the same index
        // for both lists.
        for (const Entry &entry : entries()) {
            CatalogFoldedEntry item;
            item.keys.push_back(normalizedKey(entry.city.name));
            for (const std::string &alias : entry.aliases)
                item.keys.push_back(normalizedKey(alias));
            result.push_back(std::move(item));
        }
        return result;
    }();
    return folded;
}

bool catalogEndsWith(std::string_view text, std::string_view suffix)
{
    // The size test must come first: with a text shorter than the suffix the unsigned subtraction
    // would wrap round and substr() would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

const std::vector<Entry> &entries()
{
    static const std::vector<Entry> list = makeCatalogEntries();
    return list;
}

std::string normalizedKey(std::string_view text)
{
    const std::string folded = ZazovoruVoda::Text::folded(text);
    // Spaces of any width go, so that "new york" and "newyork" fold alike; other punctuation stays significant.
    static constexpr std::string_view kSpaces[] = {" ", "\u00A0", "\u3000", "\u2002", "\u2003", "\u2009", "\t"};
    std::string result;
    result.reserve(folded.size());
    for (std::size_t index = 0; index < folded.size();) {
        bool skipped = false;
        for (std::string_view space : kSpaces) {
            // Compares bytes, as some of these spaces take two or three in UTF-8; the index then
            // moves past the whole sequence. Near the end fewer bytes are left than a long space
            // needs, and the comparison simply fails.
            if (folded.compare(index, space.size(), space) == 0) {
                index += space.size();
                skipped = true;
                break;
            }
        }
        // Copies a single byte, so a Chinese character passes through in three rounds and stays
        // intact.
        if (!skipped)
            result.push_back(folded[index++]);
    }
    return result;
}

std::vector<ZazovoruVoda::WeatherCity> matching(std::string_view query)
{
    const std::string needle = normalizedKey(ZazovoruVoda::Text::trimmed(query));
    std::vector<ZazovoruVoda::WeatherCity> result;
    const std::vector<Entry> &list = entries();
    const std::vector<CatalogFoldedEntry> &folded = foldedEntries();
    for (std::size_t index = 0; index < list.size(); ++index) {
        // Text made up only of blanks is empty after trimming and lists every city, just as no
        // text does.
        if (needle.empty()) {
            result.push_back(list[index].city);
            continue;
        }
        for (const std::string &key : folded[index].keys) {
            // A prefix test: "sh" finds both 上海 (shanghai) and 深圳 (shenzhen), while "hai" finds
            // neither. A key shorter than the query never matches.
            if (key.compare(0, needle.size(), needle) == 0) {
                result.push_back(list[index].city);
                // Stops at the first hit so that a city appears once: "new" fits two aliases of
                // 纽约, since "new york" and "newyork" fold to the same key.
                break;
            }
        }
    }
    return result;
}

std::string onlineQuery(std::string_view typed)
{
    std::string query = ZazovoruVoda::Text::trimmed(typed);
    // The limit counts characters but the cut counts bytes. Both suffixes take three bytes in
    // UTF-8, so one size serves for either: "北京市" goes from nine bytes to six.
    if (ZazovoruVoda::Text::characterCount(query) >= 3 &&
        (catalogEndsWith(query, "市") || catalogEndsWith(query, "县")))
        query.resize(query.size() - std::string_view("市").size());
    return query;
}

} // namespace QuorvelDarireri::WorkbenchCityCatalog
