#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKnownLocation.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace SpaceCleaningKnownLocationTestCases {

namespace {

SpaceCleaningURL url(const std::string &path)
{
    return SpaceCleaningURL::fileURL(path);
}

} // namespace

TEST(SpaceCleaningKnownLocationTest, TableShapeAndLinuxPlaces)
{
    const auto &rows = SpaceCleaningKnownLocation::all();
    ASSERT_EQ(rows.size(), 27U);
    EXPECT_EQ(&rows, &SpaceCleaningKnownLocation::all());
    const auto &itemized = SpaceCleaningKnownLocation::itemized();
    ASSERT_EQ(itemized.size(), 16U);
    EXPECT_EQ(itemized.front().path, ".npm/_cacache");
    EXPECT_EQ(itemized.back().path, ".claude/projects");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_FALSE(row.path.empty());
        EXPECT_NE(row.path.front(), '/');
        EXPECT_NE(row.path.back(), '/');
        EXPECT_FALSE(row.title.empty());
    }
    EXPECT_EQ(rows[2].path, ".cache/pip");
    EXPECT_EQ(rows[2].cleanCommand, "pip cache purge");
    EXPECT_EQ(rows[8].path, SpaceCleaningKnownLocation::kJetBrainsPath);
    EXPECT_EQ(rows[8].bundlePrefixes, (std::vector<std::string>{"com.jetbrains.", "jetbrains-"}))
        << "Flatpak's ids and the ids the IDEs and the Toolbox give their desktop entries";
    EXPECT_EQ(rows[8].tools, std::set<std::string>{"jetbrains"}) << "the IDE's launcher, found running";
    EXPECT_EQ(rows[13].path, ".cache/go-build");
    EXPECT_EQ(rows[21].path, ".cache/ms-playwright");
    EXPECT_EQ(rows[21].category, SpaceCleaningKnownLocation::Category::toolDownload);
    EXPECT_EQ(rows[5].effectiveScopeTitle(), "Yarn 全局缓存");
    EXPECT_EQ(rows[0].effectiveScopeTitle(), "npm 下载缓存");
    EXPECT_EQ(rows[0].rootBelow("/home/dev"), "/home/dev/.npm/_cacache");
    EXPECT_EQ(rows[0].rootBelow("/"), "/.npm/_cacache");
    // Maven's local repository sits with the other build tools' caches, before the assistants' records.
    EXPECT_EQ(rows[23].path, ".m2/repository");
    EXPECT_EQ(rows[23].granularity, SpaceCleaningKnownLocation::Granularity::children);
    EXPECT_TRUE(rows[23].bulk);
}

TEST(SpaceCleaningKnownLocationTest, BulkItemsAreJudgedByTheEndOfThePath)
{
    const std::pair<const char *, bool> cases[] = {
        {"/home/dev/.cache/yarn", true},           // a root row's folder itself
        {"/home/dev/.cache/yarn/v6", false},       // inside a root row's folder
        {"/home/dev/.cargo/registry/cache", true}, // a direct child of a children row
        {"/home/dev/.cargo/registry", false},      // the children row's folder itself
        {"/home/dev/.cargo/registry/cache/x", false},
        {"/mnt/other/.cache/go-build", true},        // any volume
        {"/home/dev/.npm/_cacache/index-v5", false}, // row without bulk
        {"/home/dev/.gradle/caches/modules-2", true},
        {"/home/dev/x.cargo/registry/cache", false}, // "/" before the row path
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(SpaceCleaningKnownLocation::isBulkItem(url(path)), expected) << path;
    EXPECT_FALSE(SpaceCleaningKnownLocation::isBulkItem(*SpaceCleaningURL::parse("https://x/.cache/go-build")));
}

TEST(SpaceCleaningKnownLocationTest, DevelopmentNamesAllowedPerRow)
{
    const std::pair<const char *, bool> cases[] = {
        {"/home/dev/.codex/visualizations/2025/03", true},
        {"/home/dev/.codex/sessions/2025/03", false},
        {"/home/dev/.cache/uv/wheels-v1", true},
        {"/home/dev/.cache/yarn", true},
        {"/home/dev/.cache/pip/http", false},
        {"/home/dev/.cache/JetBrains/IntelliJIdea2024.1", true},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(SpaceCleaningKnownLocation::allowsDevelopmentNamesAt(url(path)), expected) << path;
}

TEST(SpaceCleaningKnownLocationTest, VersionedNames)
{
    using V = SpaceCleaningKnownLocation::VersionedName;
    const std::pair<const char *, std::optional<V>> cases[] = {
        {"Editor2024.1", V{"Editor", {2024, 1}}},
        {"Editor2023.3.2", V{"Editor", {2023, 3, 2}}},
        {"IntelliJIdea2024.2.10", V{"IntelliJIdea", {2024, 2, 10}}},
        {"Editor2024", std::nullopt},
        {"2024.1", std::nullopt},
        {"Editor24.1", std::nullopt},
        {"Editor2024.1-beta", std::nullopt},
        {"Editor2024..1", std::nullopt},
        {"Editor2024.", std::nullopt},
        {"Edi-tor2024.1", std::nullopt},
        {"Editor2024.99999999999999999999", V{"Editor", {2024}}}, // too large to convert: left out
        {"Éditeur2024.1", V{"Éditeur", {2024, 1}}},
        {"Editor٢٠٢٤.1", V{"Editor", {1}}}, // numeric but not convertible
        {"", std::nullopt},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(SpaceCleaningKnownLocation::versionedName(name), expected) << name;
}

TEST(SpaceCleaningKnownLocationTest, MonthTitles)
{
    const std::tuple<const char *, const char *, std::optional<std::string>> cases[] = {
        {"2025", "03", "2025 年 3 月"}, {"2025", "12", "2025 年 12 月"}, {"2025", "1", "2025 年 1 月"},
        {"2025", "13", std::nullopt},   {"2025", "003", std::nullopt},   {"2025", "0", std::nullopt},
        {"2025", "+3", "2025 年 3 月"}, {"2025", "x", std::nullopt},     {"25", "03", std::nullopt},
        {"+025", "03", "+025 年 3 月"}, {"20x5", "03", std::nullopt},    {"", "", std::nullopt},
    };
    for (const auto &[year, month, expected] : cases)
        EXPECT_EQ(SpaceCleaningKnownLocation::monthTitle(year, month), expected) << year << "/" << month;
}

} // namespace SpaceCleaningKnownLocationTestCases
