/*
 * Checks two path rules from tables of cases: which scan results a run leaves stale, and whether
 * an item overlaps a running application. Both relate places in either direction, container or
 * contained, and compare whole path components after resolving dot segments. The first test gives
 * each result path a random identifier and translates the returned identifiers back to paths for
 * comparison.
 */
#include "QuorvelDarireri/SpaceCleaning/CleaningRetireRule.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace CleaningRetireRuleTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::SpaceCleaningCandidate;
using ZazovoruVoda::SpaceCleaningURL;
using ZazovoruVoda::Uuid;

/// The results of one scan, by path; the rows say which of them a run touching `touched` leaves stale.
const std::vector<std::string> kResults{
    "/home/dev/Downloads/cache",
    "/home/dev/Downloads/cache/inner.bin",
    "/home/dev/Downloads/cache2",
    "/home/dev/Downloads",
    "/home/dev/Downloads/other.iso",
    "/home/dev/Documents/cache",
    "/home/dev",
    "/home/dev/Downloads/cache.bak",
};

struct RetireCase
{
    const char *name;
    std::vector<std::string> touched;
    // The complete expected set: a result not listed here must stay.
    std::set<std::string> retired;
};

// Touching cache/inner.bin retires that file and the three folders above it, cache, Downloads and
// /home/dev, but not cache2 or other.iso. With two touched places, a folder holding both, such as
// /home/dev, is expected once.
const RetireCase kCases[] = {
    {"nothing touched", {}, {}},
    {"a folder: itself, what it holds and the folders holding it",
     {"/home/dev/Downloads/cache"},
     {"/home/dev/Downloads/cache", "/home/dev/Downloads/cache/inner.bin", "/home/dev/Downloads", "/home/dev"}},
    {"a file inside a folder result retires the folder, not its siblings",
     {"/home/dev/Downloads/cache/inner.bin"},
     {"/home/dev/Downloads/cache/inner.bin", "/home/dev/Downloads/cache", "/home/dev/Downloads", "/home/dev"}},
    {"a name that only begins like the touched one stays",
     {"/home/dev/Downloads/cache2"},
     {"/home/dev/Downloads/cache2", "/home/dev/Downloads", "/home/dev"}},
    {"a directory URL and dot segments mean the same place",
     {"/home/dev/Downloads/./x/../other.iso"},
     {"/home/dev/Downloads/other.iso", "/home/dev/Downloads", "/home/dev"}},
    {"two places at once",
     {"/home/dev/Documents/cache", "/home/dev/Downloads/cache.bak"},
     {"/home/dev/Documents/cache", "/home/dev/Downloads/cache.bak", "/home/dev/Downloads", "/home/dev"}},
    {"a place outside every result", {"/srv/elsewhere/file"}, {}},
};

TEST(CleaningRetireRule, retiresWhatTheRunMadeStale)
{
    // Filled once and shared by the rows, so each row is judged against all the results, including
    // those an earlier row retired.
    CleaningCandidateTable candidates;
    std::map<Uuid, std::string> paths;
    for (const auto &path : kResults) {
        SpaceCleaningCandidate candidate;
        candidate.id = Uuid::random();
        // The second argument is true for paths without a dot, such as cache, and false for
        // other.iso. The touched URLs below are built without it, and must still match.
        candidate.url = SpaceCleaningURL::fileURL(path, path.find('.') == std::string::npos);
        paths[candidate.id] = path;
        candidates.assign(candidate);
    }
    for (const auto &row : kCases) {
        std::vector<SpaceCleaningURL> touched;
        for (const auto &path : row.touched)
            touched.push_back(SpaceCleaningURL::fileURL(path));
        std::set<std::string> retired;
        // The order of the identifiers does not matter, since the paths go into a set. An
        // identifier that is not in the table makes at throw.
        for (const auto &id : CleaningRetireRule::retired(touched, candidates))
            retired.insert(paths.at(id));
        EXPECT_EQ(retired, row.retired) << row.name;
    }
}

struct RunningCase
{
    const char *name;
    const char *location;
    std::vector<std::string> running;
    bool touches;
};

// As text, /opt/Application begins with /opt/App, yet the component Application is not App, so
// neither holds the other. The last row matches because /opt/x/../App resolves to /opt/App.
const RunningCase kRunning[] = {
    {"the application itself", "/opt/App.AppImage", {"/opt/App.AppImage"}, true},
    {"an application inside the item", "/home/dev/Downloads/tools", {"/home/dev/Downloads/tools/App.AppImage"}, true},
    {"the item inside an application", "/opt/app/data/cache", {"/opt/app"}, true},
    {"a name that only begins like the application", "/opt/Application", {"/opt/App"}, false},
    {"an application that only begins like the item", "/opt/App", {"/opt/Application/run"}, false},
    {"nothing running", "/opt/App", {}, false},
    {"dot segments", "/opt/x/../App", {"/opt/App"}, true},
};

TEST(SpaceCleaningItemChecks, runningApplicationTestComparesWholeComponents)
{
    for (const auto &row : kRunning) {
        std::vector<SpaceCleaningURL> running;
        for (const auto &path : row.running)
            running.push_back(SpaceCleaningURL::fileURL(path));
        EXPECT_EQ(SpaceCleaningItemChecks::touchesRunningApplication(SpaceCleaningURL::fileURL(row.location), running),
                  row.touches)
            << row.name;
    }
}

} // namespace CleaningRetireRuleTestCases
