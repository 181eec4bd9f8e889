/*
 * Checks the built-in city table through its two entry points: matching(), which lists cities for
 * a typed query, and onlineQuery(), which prepares typed text for a search elsewhere. Results are
 * reduced to city names and compared as ordered lists, so the table's order is part of what is
 * fixed here. Adding, removing or moving a city therefore changes the expectations of several
 * tests.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace {

// Keeps order and duplicates, so a comparison also notices a city that is listed twice or out of
// place.
std::vector<std::string> catalogNames(const std::vector<ZazovoruVoda::WeatherCity> &cities)
{
    std::vector<std::string> names;
    for (const auto &city : cities)
        names.push_back(city.name);
    return names;
}

TEST(WorkbenchCityCatalogTest, TenValidCitiesWithDistinctIdsInTableOrder)
{
    const std::vector<ZazovoruVoda::WeatherCity> all = WorkbenchCityCatalog::matching("");
    EXPECT_EQ(catalogNames(all), (std::vector<std::string>{"北京", "上海", "广州", "深圳", "成都", "杭州", "纽约",
                                                           "伦敦", "东京", "新加坡"}));
    // A set swallows duplicates, so ten entries at the end mean ten different ids.
    std::set<std::string> ids;
    for (const auto &city : all) {
        EXPECT_NO_THROW(city.validated()) << city.name;
        ids.insert(city.id);
    }
    EXPECT_EQ(ids.size(), 10u);
    EXPECT_EQ(all.front().id, "open-meteo:1816670");
    EXPECT_FALSE(all[7].administrativeArea.has_value()) << "London has no area";
}

// One query with the names it must list, in table order; an empty list means that nothing matches.
struct CatalogMatchCase
{
    const char *name;
    const char *query;
    std::vector<std::string> expected;
};

TEST(WorkbenchCityCatalogTest, MatchesNameOrAliasPrefixBlindToCaseDiacriticsAndSpaces)
{
    const CatalogMatchCase cases[] = {
        {"blank query lists every city",
         "   ",
         {"北京", "上海", "广州", "深圳", "成都", "杭州", "纽约", "伦敦", "东京", "新加坡"}},
        {"pinyin prefix", "bei", {"北京"}},
        {"alias with administrative suffix", "北京市", {"北京"}},
        {"English with space", "new york", {"纽约"}},
        {"upper case", "New York", {"纽约"}},
        {"abbreviation in capitals", "NYC", {"纽约"}},
        {"space-blind", "newyork", {"纽约"}},
        {"query with blanks around", "  tokyo ", {"东京"}},
        {"diacritics fold away", "Tōkyō", {"东京"}},
        {"name prefix", "广", {"广州"}},
        {"areas are no keys", "广东", {}},
        {"prefix only, never infix", "jing", {}},
        {"shang matches Shanghai only", "shang", {"上海"}},
        {"one letter lists every alias start in table order", "s", {"上海", "深圳", "新加坡"}},
        {"other punctuation matters", "new-york", {}},
        {"several keys of one entry list it once", "pe", {"北京"}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(catalogNames(WorkbenchCityCatalog::matching(row.query)), row.expected) << row.name;
}

TEST(WorkbenchCityCatalogTest, OnlineQueryDropsOnlyAnOptionalSuffix)
{
    // The suffix goes only when enough is left: 大兴县 becomes 大兴, but 沙市 would shrink to one
    // character and 县 to nothing, so both stay. Surrounding spaces go first, or the suffix in "
    // 上海市 " would not be at the end.
    const std::pair<const char *, const char *> cases[] = {
        {" 上海市 ", "上海"}, {"北京市", "北京"}, {"大兴县", "大兴"}, {"沙市", "沙市"},
        {"县", "县"},         {"上海", "上海"},   {" bei ", "bei"},
    };
    for (const auto &[typed, expected] : cases)
        EXPECT_EQ(WorkbenchCityCatalog::onlineQuery(typed), expected) << typed;
}

} // namespace
} // namespace QuorvelDarireri
