/*
 * Checks the order in which ApplicationSorter lists applications: starred ones first, then by the
 * mode, with names and at last identity settling ties. The helpers build targets whose name is
 * also their file name, so idOf can rebuild the key under which custom order, stars and dates are
 * looked up. Most tests pass all of these as arguments to sorted and compare names or locations.
 * One test holds orderedPlaces, which works on prepared sort names and places in a list, against
 * sorted.
 */
#include "ZazovoruVoda/Launcher/ApplicationSorter.h"

#include "ConfigurationTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::appTarget;

namespace ApplicationSorterTestCases {

namespace {

std::vector<std::string> namesOf(const std::vector<LaunchTarget> &applications)
{
    std::vector<std::string> names;
    for (const auto &application : applications)
        names.push_back(application.name);
    return names;
}

// Works because applicationsNamed builds its targets with the same pair of arguments, so equal
// names here give equal ids.
std::string idOf(const std::string &name)
{
    return appTarget(name, name).id();
}

// Left-out arguments stay absent in the metadata: dates(250) has an added date but neither an
// installed nor a used one.
ApplicationMetadata dates(double added, std::optional<double> installed = {}, std::optional<double> used = {})
{
    ApplicationMetadata metadata;
    metadata.addedAt = Date{added};
    if (installed)
        metadata.installedAt = Date{*installed};
    if (used)
        metadata.lastUsedAt = Date{*used};
    return metadata;
}

std::vector<LaunchTarget> applicationsNamed(const std::vector<std::string> &names)
{
    std::vector<LaunchTarget> applications;
    for (const auto &name : names)
        applications.push_back(appTarget(name, name));
    return applications;
}

// One row of a mode table: the expected names from first to last, with a label for the failure
// message.
struct ModeCase
{
    const char *name;
    AppSortMode mode;
    std::vector<std::string> expected;
};

} // namespace

TEST(ApplicationSorterTest, StarredComeFirstAndAmongThemTheModeDecides)
{
    // Alpha is the newest and first in the custom order, yet unstarred, so it is last in every mode.
    const auto applications = applicationsNamed({"Alpha", "Beta", "Gamma"});
    // The three dates of an application agree, so the newest modes put Beta (200) before Gamma
    // (100) and the oldest modes turn them round.
    const std::map<std::string, ApplicationMetadata> metadata{
        {idOf("Alpha"), dates(300, 300, 300)},
        {idOf("Beta"), dates(200, 200, 200)},
        {idOf("Gamma"), dates(100, 100, 100)},
    };
    // Custom order has Gamma before Beta while the starred list has Beta first. The custom row
    // expects Gamma first, so a star lifts an application but its place in the starred list does
    // not count.
    const std::vector<std::string> order{idOf("Alpha"), idOf("Gamma"), idOf("Beta")};
    const std::vector<std::string> starred{idOf("Beta"), idOf("Gamma")};

    const ModeCase cases[] = {
        {"custom", AppSortMode::custom, {"Gamma", "Beta", "Alpha"}},
        {"name ascending", AppSortMode::nameAscending, {"Beta", "Gamma", "Alpha"}},
        {"name descending", AppSortMode::nameDescending, {"Gamma", "Beta", "Alpha"}},
        {"added newest", AppSortMode::addedNewest, {"Beta", "Gamma", "Alpha"}},
        {"added oldest", AppSortMode::addedOldest, {"Gamma", "Beta", "Alpha"}},
        {"installed newest", AppSortMode::installedNewest, {"Beta", "Gamma", "Alpha"}},
        {"installed oldest", AppSortMode::installedOldest, {"Gamma", "Beta", "Alpha"}},
        {"used newest", AppSortMode::usedNewest, {"Beta", "Gamma", "Alpha"}},
        {"used oldest", AppSortMode::usedOldest, {"Gamma", "Beta", "Alpha"}},
    };
    // A new sort mode fails here until it gets a row with its expected order.
    ASSERT_EQ(std::size(cases), allCases<AppSortMode>().size());
    for (const auto &c : cases)
        EXPECT_EQ(namesOf(ApplicationSorter::sorted(applications, c.mode, order, metadata, starred)), c.expected)
            << c.name;
}

TEST(ApplicationSorterTest, EachModeOrdersByItsOwnDateAndUndatedApplicationsGoLast)
{
    // Each date field orders the three dated applications differently; Delta has only `addedAt`, Echo no entry.
    const auto applications = applicationsNamed({"Echo", "Delta", "Alpha", "Charlie", "Bravo"});
    // Delta's 250 lies between Bravo's 200 and Charlie's 300, so "added newest" runs 300, 250,
    // 200, 100 and then Echo.
    const std::map<std::string, ApplicationMetadata> metadata{
        {idOf("Alpha"), dates(100, 300, 200)},
        {idOf("Bravo"), dates(200, 100, 300)},
        {idOf("Charlie"), dates(300, 200, 100)},
        {idOf("Delta"), dates(250)},
    };
    // An oldest list is not the newest list reversed: the undated applications stay at the end
    // both ways. Delta and Echo both lack an installed and a used date, so in those modes they
    // follow each other by name.
    const ModeCase cases[] = {
        {"custom without an order", AppSortMode::custom, {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}},
        {"name ascending", AppSortMode::nameAscending, {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}},
        {"name descending", AppSortMode::nameDescending, {"Echo", "Delta", "Charlie", "Bravo", "Alpha"}},
        {"added newest", AppSortMode::addedNewest, {"Charlie", "Delta", "Bravo", "Alpha", "Echo"}},
        {"added oldest", AppSortMode::addedOldest, {"Alpha", "Bravo", "Delta", "Charlie", "Echo"}},
        {"installed newest", AppSortMode::installedNewest, {"Alpha", "Charlie", "Bravo", "Delta", "Echo"}},
        {"installed oldest", AppSortMode::installedOldest, {"Bravo", "Charlie", "Alpha", "Delta", "Echo"}},
        {"used newest", AppSortMode::usedNewest, {"Bravo", "Alpha", "Charlie", "Delta", "Echo"}},
        // Never opened still means last, not "longest unused".
        {"used oldest", AppSortMode::usedOldest, {"Charlie", "Alpha", "Bravo", "Delta", "Echo"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(namesOf(ApplicationSorter::sorted(applications, c.mode, {}, metadata, {})), c.expected) << c.name;
}

TEST(ApplicationSorterTest, CustomOrderTakesFirstPositionAndPutsUnlistedAfterByName)
{
    const auto applications = applicationsNamed({"Delta", "Alpha", "Charlie", "Bravo"});
    // Charlie is listed twice: its first place counts, so it stays ahead of Alpha.
    const std::vector<std::string> order{idOf("Charlie"), idOf("Alpha"), idOf("Charlie"), idOf("Missing")};
    // "Missing" matches no application and leaves no gap. Bravo and Delta are not in the order, so
    // they come last by name, although Delta is first in the input.
    EXPECT_EQ(namesOf(ApplicationSorter::sorted(applications, AppSortMode::custom, order, {}, {})),
              (std::vector<std::string>{"Charlie", "Alpha", "Bravo", "Delta"}));
}

TEST(ApplicationSorterTest, EqualDatesFallToNamesThenIdentity)
{
    auto applications = applicationsNamed({"Zed", "Ann"});
    // Same name but another file, so the id differs and can settle the tie.
    applications.push_back(appTarget("Ann", "ann-second"));
    const std::map<std::string, ApplicationMetadata> metadata{
        {idOf("Zed"), dates(1, 1, 100)},
        {idOf("Ann"), dates(1, 1, 100)},
        {applications[2].id(), dates(1, 1, 100)},
    };
    // Both directions expect one result: the tie-breakers keep ascending when the date order turns
    // round.
    for (const auto mode : {AppSortMode::usedNewest, AppSortMode::usedOldest}) {
        const auto sorted = ApplicationSorter::sorted(applications, mode, {}, metadata, {});
        ASSERT_EQ(sorted.size(), 3u);
        // "Ann.desktop" precedes "ann-second.desktop" because "A" (U+0041) is below "a" (U+0061).
        EXPECT_EQ(sorted[0].location, "/usr/share/applications/Ann.desktop");
        EXPECT_EQ(sorted[1].location, "/usr/share/applications/ann-second.desktop");
        EXPECT_EQ(sorted[2].name, "Zed");
    }
}

TEST(ApplicationSorterTest, NamesCompareCaseBlindWithNumbersByValue)
{
    // Compared as plain text, "App 10" would come before "App 9", and "app 1" would come last for
    // its small letter. By value the numbers run 1, 9, 10.
    const auto applications = applicationsNamed({"App 10", "app 1", "App 9"});
    EXPECT_EQ(namesOf(ApplicationSorter::sorted(applications, AppSortMode::nameAscending, {}, {}, {})),
              (std::vector<std::string>{"app 1", "App 9", "App 10"}));
    EXPECT_EQ(namesOf(ApplicationSorter::sorted(applications, AppSortMode::nameDescending, {}, {}, {})),
              (std::vector<std::string>{"App 10", "App 9", "app 1"}));
}

TEST(ApplicationSorterTest, SameNamesAreOrderedByIdentityCodePointsWhateverTheInputOrder)
{
    // By code point "Z" (U+005A) sorts before "a" (U+0061); a locale-aware comparison would put "a" first.
    std::vector<LaunchTarget> applications{appTarget("Files", "a"), appTarget("Files", "Z")};
    const std::vector<std::string> expected{"/usr/share/applications/Z.desktop", "/usr/share/applications/a.desktop"};
    // The second pass sorts the reversed input, so a sort that merely kept the input order would
    // fail one of the passes. The mode is descending, yet identity still sorts ascending.
    for (int pass = 0; pass < 2; ++pass) {
        const auto sorted = ApplicationSorter::sorted(applications, AppSortMode::nameDescending, {}, {}, {});
        EXPECT_EQ((std::vector<std::string>{sorted[0].location, sorted[1].location}), expected) << "pass " << pass;
        std::reverse(applications.begin(), applications.end());
    }
}

TEST(ApplicationSorterTest, SameIdentityKeepsInputOrder)
{
    // Both copies have the same name and location. The differing bundleIdentifier lets the
    // comparison tell which copy came first.
    LaunchTarget first = appTarget("Files", "files");
    LaunchTarget second = first;
    first.bundleIdentifier = "first";
    second.bundleIdentifier = "second";
    const auto sorted = ApplicationSorter::sorted({first, second}, AppSortMode::nameAscending, {}, {}, {});
    EXPECT_EQ(sorted, (std::vector<LaunchTarget>{first, second}));
    // The swapped input rules out a pass by chance: an unstable sort, or one that compared
    // bundleIdentifier, could satisfy one direction but not both.
    const auto reversed = ApplicationSorter::sorted({second, first}, AppSortMode::nameAscending, {}, {}, {});
    EXPECT_EQ(reversed, (std::vector<LaunchTarget>{second, first}));
}

TEST(ApplicationSorterTest, OrderedPlacesOfPartOfAListFollowTheOrderOfThoseApplicationsAlone)
{
    // Places 1 and 3 (Delta, Bravo) are left out, as hidden applications are; the rest must come in the order
    // `sorted` gives those applications on their own, in every mode, with stars, custom places and dates in play.
    const auto applications = applicationsNamed({"Echo", "Delta", "Alpha", "Bravo", "Charlie", "Foxtrot"});
    // Charlie and Echo share all their dates and Foxtrot has no entry, so the chosen applications
    // include both a tie and an undated one.
    const std::map<std::string, ApplicationMetadata> metadata{
        {idOf("Alpha"), dates(100, 300, 200)},
        {idOf("Bravo"), dates(200, 100, 300)},
        {idOf("Charlie"), dates(300, 200, 100)},
        {idOf("Echo"), dates(300, 200, 100)},
    };
    // Custom order and stars also name Bravo and Delta, which are left out. Their entries must not
    // shift the others.
    const std::vector<std::string> order{idOf("Foxtrot"), idOf("Bravo"), idOf("Charlie")};
    const std::vector<std::string> starred{idOf("Echo"), idOf("Delta")};
    // Sort names are made for the whole list, in the same order as `applications`, because a place
    // is an index into both.
    std::vector<ApplicationSorter::SortName> names;
    for (const LaunchTarget &application : applications)
        names.push_back(ApplicationSorter::sortName(application));
    const std::vector<std::size_t> places{0, 2, 4, 5};
    std::vector<LaunchTarget> chosen;
    for (const std::size_t place : places)
        chosen.push_back(applications[place]);

    for (const AppSortMode mode : allCases<AppSortMode>()) {
        SCOPED_TRACE(rawValue(mode));
        std::vector<std::string> byPlaces;
        // The returned values are places in the full list, not positions within `places`, so names
        // are looked up in `applications`. A stray index makes at() throw.
        for (const std::size_t place : ApplicationSorter::orderedPlaces(names, places, mode, order, metadata, starred))
            byPlaces.push_back(applications.at(place).name);
        EXPECT_EQ(byPlaces, namesOf(ApplicationSorter::sorted(chosen, mode, order, metadata, starred)));
    }
}

TEST(ApplicationSorterTest, EmptyListStaysEmpty)
{
    // The order and the starred list name an application that is not in the list, and that must
    // not add an entry.
    EXPECT_TRUE(ApplicationSorter::sorted({}, AppSortMode::usedNewest, {"x"}, {}, {"x"}).empty());
}

} // namespace ApplicationSorterTestCases
