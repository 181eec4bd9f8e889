/*
 * Checks which data directory and which legacy location are derived from three optional
 * environment values: an explicit directory, XDG_DATA_HOME and HOME. A table pairs each
 * environment with both expected paths, and the single test runs both functions on every row,
 * comparing results as text.
 */
#include "ZazovoruVoda/Storage/DataDirectory.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace DataDirectoryTestCases {

namespace {

struct Case
{
    const char *name;
    DataDirectoryEnvironment environment;
    std::optional<std::string> resolved;
    // Expected without regard to the explicit directory: the row with "/tmp/q", "/data/ann" and
    // "/home/ann" resolves to "/tmp/q" but still has its legacy location under "/data/ann".
    std::optional<std::string> legacy;
};

const Case kCases[] = {
    {"defaults under HOME",
     {std::nullopt, std::nullopt, "/home/ann"},
     "/home/ann/.local/share/Quorvel/Darireri",
     "/home/ann/.local/share/Pelwick/Darireri"},
    {"XDG_DATA_HOME wins over HOME",
     {std::nullopt, "/data/ann", "/home/ann"},
     "/data/ann/Quorvel/Darireri",
     "/data/ann/Pelwick/Darireri"},
    {"relative XDG_DATA_HOME is ignored",
     {std::nullopt, "data", "/home/ann"},
     "/home/ann/.local/share/Quorvel/Darireri",
     "/home/ann/.local/share/Pelwick/Darireri"},
    {"empty XDG_DATA_HOME is ignored",
     {std::nullopt, "", "/home/ann"},
     "/home/ann/.local/share/Quorvel/Darireri",
     "/home/ann/.local/share/Pelwick/Darireri"},
    {"explicit directory overrides", {"/tmp/q", "/data/ann", "/home/ann"}, "/tmp/q", "/data/ann/Pelwick/Darireri"},
    {"explicit directory is normalised",
     {"/tmp/q/../r/", std::nullopt, "/home/ann"},
     "/tmp/r/",
     "/home/ann/.local/share/Pelwick/Darireri"},
    {"relative explicit directory is ignored",
     {"q", std::nullopt, "/home/ann"},
     "/home/ann/.local/share/Quorvel/Darireri",
     "/home/ann/.local/share/Pelwick/Darireri"},
    {"no usable home at all", {std::nullopt, std::nullopt, "relative"}, std::nullopt, std::nullopt},
};

// Text is compared more strictly than paths, for which "/tmp//r" equals "/tmp/r"; an absent path
// stays absent and so matches a nullopt in the table.
std::optional<std::string> text(const std::optional<std::filesystem::path> &path)
{
    return path ? std::optional(path->string()) : std::nullopt;
}

} // namespace

TEST(DataDirectoryTest, ChoosesTheDirectoryByTheBaseDirectoryRules)
{
    for (const auto &c : kCases) {
        EXPECT_EQ(text(DataDirectory::resolve(c.environment)), c.resolved) << c.name;
        EXPECT_EQ(text(DataDirectory::legacyLocation(c.environment)), c.legacy) << c.name;
    }
}

} // namespace DataDirectoryTestCases
