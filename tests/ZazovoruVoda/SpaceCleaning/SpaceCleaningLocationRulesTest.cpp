#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningLocationRules.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace SpaceCleaningLocationRulesTestCases {

using Kind = SpaceCleaningKind;

namespace {

SpaceCleaningURL url(const std::string &path, bool directory = false)
{
    return SpaceCleaningURL::fileURL(path, directory);
}

SpaceCleaningScanPreparation preparedFor(const std::string &home, std::vector<SpaceCleaningURL> releases = {},
                                         SpaceCleaningEnvironment environment = {})
{
    SpaceCleaningContext context;
    context.homeDirectory = url(home, true);
    context.protectedReleaseURLs = std::move(releases);
    context.environment = std::move(environment);
    return SpaceCleaningScanPreparation::prepare(context);
}

SpaceCleaningFileIdentity ofType(std::uint32_t type)
{
    SpaceCleaningFileIdentity identity{};
    identity.mode = type | 0755;
    return identity;
}

const SpaceCleaningKnownLocation &row(std::string_view path)
{
    for (const auto &location : SpaceCleaningKnownLocation::all())
        if (location.path == path)
            return location;
    throw std::runtime_error("no row");
}

} // namespace

TEST(SpaceCleaningLocationRulesTest, WholeFolderCacheKinds)
{
    // A home folder that does not exist stays as given, so the paths below are pure text.
    const SpaceCleaningLocationRules rules(preparedFor("/home/nobody-here"));
    const std::string h = "/home/nobody-here";
    const std::pair<std::string, std::optional<Kind>> cases[] = {
        {h + "/.cache/mozilla/firefox/abc.default/cache2/entries", Kind::browserCache},
        {h + "/.cache/mozilla/firefox/abc.default/cache2", Kind::browserCache},
        {h + "/.cache/mozilla/firefox/abc.default", std::nullopt},
        {h + "/.cache/mozilla/firefox/abc.default/startupCache", std::nullopt},
        {h + "/.cache/google-chrome/Default", Kind::browserCache},
        {h + "/.cache/google-chrome", Kind::browserCache},
        {h + "/.cache/chromium/Default/Cache", Kind::browserCache},
        {h + "/.cache/google-chrome-beta", std::nullopt},
        {h + "/.cache/ccache/a/b", Kind::derivedData},
        {h + "/.cache/ccache/0", Kind::derivedData},
        {h + "/.cache/ccache", std::nullopt},
        {h + "/.cache/ccache/CACHEDIR.TAG", std::nullopt},
        {h + "/.cache/ccache/ccache.conf", std::nullopt},
        {h + "/.cache/ccache-old/0", std::nullopt},
        {h + "/.cache/pip/http", Kind::packageCache},
        {h + "/.cache/pip", Kind::packageCache},
        {h + "/.cache/JetBrains", Kind::packageCache},
        {h + "/.cache/JetBrains/IntelliJIdea2024.1/caches", Kind::packageCache},
        {h + "/.cache/JetBrains/Toolbox", std::nullopt},
        {h + "/.codex/sessions/2025/03", std::nullopt},
        {h + "/.cache/other", std::nullopt},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(rules.bulkKind(url(path)), expected) << path;
}

TEST(SpaceCleaningLocationRulesTest, WholeFolderCachesFollowTheCacheFolderOfTheEnvironment)
{
    const std::string h = "/home/nobody-here";
    const std::string cache = "/var/tmp/nobody-cache";
    const SpaceCleaningLocationRules rules(preparedFor(h, {}, {{"XDG_CACHE_HOME", cache}}));
    const std::pair<std::string, std::optional<Kind>> cases[] = {
        {cache + "/google-chrome/Default", Kind::browserCache},
        {cache + "/mozilla/firefox/p.default/cache2", Kind::browserCache},
        {cache + "/ccache/3", Kind::derivedData},
        {cache + "/pip/http", Kind::packageCache},
        // The default place is no longer the cache folder once the variable names another.
        {h + "/.cache/google-chrome/Default", std::nullopt},
        {h + "/.cache/ccache/3", std::nullopt},
        {h + "/.cache/pip/http", std::nullopt},
        // Folders outside the cache folder keep their place below the home folder.
        {h + "/.gradle/caches/modules-2", Kind::packageCache},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(rules.bulkKind(url(path)), expected) << path;
    // A relative value is not a base directory and is ignored.
    const SpaceCleaningLocationRules relative(preparedFor(h, {}, {{"XDG_CACHE_HOME", "cache"}}));
    EXPECT_EQ(relative.bulkKind(url(h + "/.cache/google-chrome/Default")), Kind::browserCache);
}

TEST(SpaceCleaningLocationRulesTest, ReleaseLocationsAndContent)
{
    TemporaryFolder folder;
    const std::string root = std::filesystem::canonical(folder.path()).string();
    folder.write("Archives/App 1.0.xcarchive/Products/x", "");
    folder.write("Archives/App 1.0.xcarchive/DistributionSummary.plist", "");
    folder.write("Archives/Test.xcarchive/Products/x", "");
    std::filesystem::create_directories(root + "/Shipping/v2");
    const SpaceCleaningLocationRules rules(preparedFor(root, {url(root + "/Shipping/v2", true)}));

    EXPECT_TRUE(rules.isReleaseArchiveLocation(url(root + "/Shipping/v2")));
    EXPECT_TRUE(rules.isReleaseArchiveLocation(url(root + "/Shipping/v2/build.zip")));
    EXPECT_TRUE(rules.isReleaseArchiveLocation(url(root + "/Shipping"))); // holds a protected place
    EXPECT_FALSE(rules.isReleaseArchiveLocation(url(root + "/Shipping/v20")));
    EXPECT_TRUE(rules.isReleaseArchiveLocation(url(root + "/x/ReleaseArchives/y")));
    EXPECT_FALSE(rules.isReleaseArchiveLocation(url(root + "/x/MyReleaseArchives/y")));
    EXPECT_TRUE(rules.isReleaseArchiveLocation(url(root + "/Archives/App 1.0.xcarchive/Products/x")));
    EXPECT_TRUE(rules.isReleaseArchiveLocation(url(root + "/Archives/App 1.0.xcarchive")));
    EXPECT_FALSE(rules.isReleaseArchiveLocation(url(root + "/Archives/Test.xcarchive/Products/x")));

    // The markers are found in any letter case, in plain-ASCII paths and in paths with other characters alike.
    folder.write("Archives/Up 2.0.XCARCHIVE/DistributionSummary.plist", "");
    folder.write("归档/版本 3.XcArchive/DistributionSummary.plist", "");
    folder.write("归档/测试.xcarchive/Products/x", "");
    const std::pair<std::string, bool> markers[] = {
        {"/x/RELEASEARCHIVES/y", true},
        {"/x/releasearchives", true},
        {"/x/ReleaseArchivesX/y", false},
        {"/文档/ReleaseArchives/y", true},
        {"/文档/RELEASEARCHIVES", true},
        {"/文档/我的ReleaseArchives/y", false},
        {"/Ärger/ReleaseArchives2/y", false},
        {"/Archives/Up 2.0.XCARCHIVE/Products/x", true},
        {"/Archives/Up 2.0.XCARCHIVE", true},
        {"/归档/版本 3.XcArchive/Products/x", true},
        {"/归档/测试.xcarchive/Products/x", false},
        {"/Archives/Notes.XCARCHIVE.txt", false},
    };
    for (const auto &[relative, expected] : markers)
        EXPECT_EQ(rules.isReleaseArchiveLocation(url(root + relative)), expected) << relative;

    EXPECT_TRUE(rules.isReleaseContent(url(root + "/a/releasearchives")));
    EXPECT_TRUE(rules.isReleaseContent(url(root + "/Archives/App 1.0.xcarchive")));
    EXPECT_FALSE(rules.isReleaseContent(url(root + "/Archives/Test.xcarchive")));
    EXPECT_FALSE(rules.isReleaseContent(url(root + "/Archives/App 1.0.xcarchive/Products")));
    EXPECT_TRUE(rules.isReleaseContent(url(root + "/Shipping")));
}

TEST(SpaceCleaningLocationRulesTest, BuildOutputLabels)
{
    const SpaceCleaningLocationRules rules(preparedFor("/home/dev"));
    using B = SpaceCleaningBuildOutputs::Kind;
    EXPECT_EQ(rules.buildOutputLabel(url("/home/dev/Developer/Team/App/.build"), B::swiftPackage), "Team/App");
    EXPECT_EQ(rules.buildOutputLabel(url("/home/dev/Projects/App/Test.xcresult"), B::testResult), "Projects/App/Test");
    EXPECT_EQ(rules.buildOutputLabel(url("/home/dev/a/b/c/d/e/ModuleCache"), B::moduleCache), "c/d/e/ModuleCache");
    EXPECT_EQ(rules.buildOutputLabel(url("/home/dev/Developer/Build"), B::derivedData), "Build");
    EXPECT_EQ(rules.buildOutputLabel(url("/home/dev/Developer"), B::derivedData), "Developer");
}

TEST(SpaceCleaningLocationRulesTest, DevelopmentTreesAndTheGitCache)
{
    TemporaryFolder folder;
    const std::string home = std::filesystem::canonical(folder.path()).string();
    std::filesystem::create_directories(home + "/work/app/.git");
    folder.write("work/app/src/deep/main.c", "");
    folder.write("work/gitfile/.git", "gitdir: elsewhere");
    folder.write("work/gitfile/x.c", "");
    folder.write("work/plain/y.c", "");
    folder.write(".git/config", ""); // a Git folder at the home itself is never reached
    SpaceCleaningLocationRules rules(preparedFor(home));

    EXPECT_TRUE(rules.isInDevelopmentTree(url("/nowhere/checkouts/pkg/file.swift")));
    EXPECT_TRUE(rules.gitWorkTreeCache().empty());
    EXPECT_TRUE(rules.isInDevelopmentTree(url(home + "/work/app/src/deep/main.c")));
    EXPECT_TRUE(rules.gitWorkTreeCache().at(home + "/work/app/src/deep"));
    EXPECT_TRUE(rules.gitWorkTreeCache().at(home + "/work/app/src"));
    EXPECT_TRUE(rules.gitWorkTreeCache().at(home + "/work/app"));
    EXPECT_TRUE(rules.isInDevelopmentTree(url(home + "/work/gitfile/x.c")));
    EXPECT_FALSE(rules.isInDevelopmentTree(url(home + "/work/plain/y.c")));
    EXPECT_FALSE(rules.gitWorkTreeCache().at(home + "/work/plain"));
    EXPECT_FALSE(rules.gitWorkTreeCache().at(home + "/work"));
    EXPECT_FALSE(rules.gitWorkTreeCache().contains(home));
    // The cached answer stands for the rest of the scan.
    std::filesystem::create_directories(home + "/work/plain/.git");
    EXPECT_FALSE(rules.isInDevelopmentTree(url(home + "/work/plain/z.c")));
}

TEST(SpaceCleaningLocationRulesTest, VendorCacheChildren)
{
    const SpaceCleaningLocationRules rules(preparedFor("/home/dev"));
    EXPECT_TRUE(rules.isVendorCacheChild(url("/home/dev/.cache/mozilla/thunderbird")));
    EXPECT_TRUE(rules.isVendorCacheChild(url("/home/dev/.cache/mozilla/Crash Reports")));
    EXPECT_FALSE(rules.isVendorCacheChild(url("/home/dev/.cache/mozilla/firefox")));
    EXPECT_FALSE(rules.isVendorCacheChild(url("/home/dev/.cache/mozilla")));
    EXPECT_FALSE(rules.isVendorCacheChild(url("/home/dev/.cache/mozilla/thunderbird/x")));
}

TEST(SpaceCleaningLocationRulesTest, ToolCacheItems)
{
    const SpaceCleaningLocationRules rules(preparedFor("/home/dev"));
    const auto directory = ofType(S_IFDIR);
    const auto file = ofType(S_IFREG);

    const auto &npm = row(".npm/_cacache");
    const auto child = rules.knownLocationClassification(url("/home/dev/.npm/_cacache/content-v2"), directory, npm,
                                                         "/home/dev/.npm/_cacache");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->kind, Kind::packageCache);
    EXPECT_EQ(child->group, SpaceCleaningGroup::rebuildable);
    EXPECT_EQ(child->title, "npm 下载缓存 · content-v2");
    EXPECT_EQ(child->reason, npm.reason);
    EXPECT_EQ(child->impact, npm.impact);
    EXPECT_FALSE(child->suggestion);
    EXPECT_FALSE(child->bulk);
    EXPECT_FALSE(rules.knownLocationClassification(url("/home/dev/.npm/_cacache/a/b"), directory, npm,
                                                   "/home/dev/.npm/_cacache"));
    EXPECT_FALSE(
        rules.knownLocationClassification(url("/home/dev/.npm/_cacache"), directory, npm, "/home/dev/.npm/_cacache"));

    const auto lock =
        rules.knownLocationClassification(url("/home/dev/.npm/_cacache/.lock"), file, npm, "/home/dev/.npm/_cacache");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->kind, Kind::unsupported);
    EXPECT_EQ(lock->group, SpaceCleaningGroup::protected_);
    EXPECT_EQ(lock->reason, "缓存目录的标记或锁文件，保留。");
    EXPECT_FALSE(lock->title);
    const auto readme = rules.knownLocationClassification(url("/home/dev/.npm/_cacache/README.md"), file, npm,
                                                          "/home/dev/.npm/_cacache");
    EXPECT_EQ(readme->kind, Kind::unsupported);
    // A lock-named folder is an ordinary item.
    EXPECT_EQ(rules
                  .knownLocationClassification(url("/home/dev/.npm/_cacache/x.lock"), directory, npm,
                                               "/home/dev/.npm/_cacache")
                  ->kind,
              Kind::packageCache);

    const auto &goBuild = row(".cache/go-build");
    const auto whole = rules.knownLocationClassification(url("/home/dev/.cache/go-build"), directory, goBuild,
                                                         "/home/dev/.cache/go-build");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->title, "Go 构建缓存");
    EXPECT_TRUE(whole->bulk);
    EXPECT_EQ(whole->impact,
              goBuild.impact + "按整个文件夹核验：只核对文件夹身份、相关工具未运行和总大小，不逐个比对文件内容。");
    EXPECT_FALSE(rules.knownLocationClassification(url("/home/dev/.cache/go-build/.lock"), file, goBuild,
                                                   "/home/dev/.cache/go-build"));

    const auto &puppeteer = row(".cache/puppeteer");
    const auto download = rules.knownLocationClassification(url("/home/dev/.cache/puppeteer/chrome"), directory,
                                                            puppeteer, "/home/dev/.cache/puppeteer");
    EXPECT_EQ(download->group, SpaceCleaningGroup::review);
    EXPECT_TRUE(download->suggestion);
}

TEST(SpaceCleaningLocationRulesTest, JetBrainsProductsByVersion)
{
    TemporaryFolder folder;
    const std::string home = std::filesystem::canonical(folder.path()).string();
    const std::string root = home + "/.cache/JetBrains";
    for (const char *name : {"IntelliJIdea2023.3", "IntelliJIdea2024.1", "PyCharm2022.1", "Toolbox"})
        std::filesystem::create_directories(root + "/" + name);
    const SpaceCleaningLocationRules rules(preparedFor(home));
    const auto &jetBrains = row(SpaceCleaningKnownLocation::kJetBrainsPath);
    const auto directory = ofType(S_IFDIR);

    const auto current =
        rules.knownLocationClassification(url(root + "/IntelliJIdea2024.1"), directory, jetBrains, root);
    EXPECT_EQ(current->group, SpaceCleaningGroup::review);
    EXPECT_EQ(current->reason, "当前 IntelliJIdea 版本的缓存与索引。");
    EXPECT_TRUE(current->suggestion);
    EXPECT_EQ(current->title, "JetBrains 缓存 · IntelliJIdea2024.1");

    const auto old = rules.knownLocationClassification(url(root + "/IntelliJIdea2023.3"), directory, jetBrains, root);
    EXPECT_EQ(old->group, SpaceCleaningGroup::rebuildable);
    EXPECT_EQ(old->reason, "旧版本 IntelliJIdea 留下的缓存与索引，新版本不会再使用。");
    EXPECT_EQ(old->impact, "如仍在使用这个旧版本，下次打开项目时会重新建立索引。");

    EXPECT_EQ(rules.knownLocationClassification(url(root + "/PyCharm2022.1"), directory, jetBrains, root)->group,
              SpaceCleaningGroup::review);
    const auto other = rules.knownLocationClassification(url(root + "/Toolbox"), directory, jetBrains, root);
    EXPECT_EQ(other->kind, Kind::personalFile);
    EXPECT_FALSE(other->suggestion);
}

TEST(SpaceCleaningLocationRulesTest, AssistantRecords)
{
    const SpaceCleaningLocationRules rules(preparedFor("/Users/dev.one"));
    const auto directory = ofType(S_IFDIR);
    const auto &claude = row(".claude/projects");
    const std::string claudeRoot = "/Users/dev.one/.claude/projects";
    const std::pair<const char *, const char *> projects[] = {
        {"-Users-dev-one", "Claude Code 会话记录 · 主目录"},
        {"-Users-dev-one-site", "Claude Code 会话记录 · site"},
        {"-Users-other", "Claude Code 会话记录 · -Users-other"},
    };
    for (const auto &[name, title] : projects) {
        const auto result =
            rules.knownLocationClassification(url(claudeRoot + "/" + name), directory, claude, claudeRoot);
        ASSERT_TRUE(result) << name;
        EXPECT_EQ(result->title, title);
        EXPECT_EQ(result->kind, Kind::personalFile);
        EXPECT_EQ(result->group, SpaceCleaningGroup::review);
        EXPECT_TRUE(result->suggestion);
    }
    EXPECT_FALSE(rules.knownLocationClassification(url(claudeRoot + "/x.jsonl"), ofType(S_IFREG), claude, claudeRoot));

    const auto &sessions = row(".codex/sessions");
    const std::string sessionsRoot = "/Users/dev.one/.codex/sessions";
    EXPECT_EQ(
        rules.knownLocationClassification(url(sessionsRoot + "/2025/03"), directory, sessions, sessionsRoot)->title,
        "Codex 会话记录 · 2025 年 3 月");
    EXPECT_FALSE(rules.knownLocationClassification(url(sessionsRoot + "/2025/13"), directory, sessions, sessionsRoot));
    EXPECT_FALSE(rules.knownLocationClassification(url(sessionsRoot + "/2025"), directory, sessions, sessionsRoot));
    EXPECT_FALSE(
        rules.knownLocationClassification(url(sessionsRoot + "/2025/03/01"), directory, sessions, sessionsRoot));
}

} // namespace SpaceCleaningLocationRulesTestCases
