/*
 * Exercises the preparation step of a cleanup scan, the path and name checks beside it, and the
 * finder that matches a path to a known root. The preparation tests fill a SpaceCleaningContext by
 * hand, call prepare and compare the home, roots and path lists it returns. Where expected strings
 * are built from a temporary folder, its canonical path is taken first, because prepare resolves
 * links and a linked prefix would make equal places compare as different. The checks are reached
 * through SpaceCleaningPathTests, some on bare URLs with nothing on disk behind them and some on
 * small trees built for the case.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPreparation.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPathTests.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace Tests = SpaceCleaningPathTests;

namespace SpaceCleaningScanPreparationTestCases {

namespace {

// The caller says whether the path is a folder, so a URL can be made for a path that does not
// exist. path.string() keeps dots and links as written, which lets a test hand prepare an
// unresolved path.
SpaceCleaningURL url(const std::filesystem::path &path, bool directory = false)
{
    return SpaceCleaningURL::fileURL(path.string(), directory);
}

} // namespace

TEST(SpaceCleaningScanPreparationTest, RootHomeGivesSingleSlashRoots)
{
    SpaceCleaningContext context;
    // This home already ends in a slash, so joining it to a rule path with another one would give
    // "//.cache".
    context.homeDirectory = url("/", true);
    const auto prepared = SpaceCleaningScanPreparation::prepare(context);
    EXPECT_EQ(prepared.homePath, "/");
    EXPECT_EQ(prepared.generalCachesPath, "/.cache");
    // Pins the size of the rule table, so adding or removing a rule means changing this number. It
    // asserts because the loop below would pass on an empty list without checking anything.
    ASSERT_EQ(prepared.knownRoots.size(), 27U);
    for (const auto &known : prepared.knownRoots) {
        EXPECT_EQ(known.root, "/" + known.rule.path);
        // Not implied by the line above: a rule path that itself began with a slash would put the
        // same double slash on both sides there.
        EXPECT_EQ(known.root.find("//"), std::string::npos);
    }
}

TEST(SpaceCleaningScanPreparationTest, CacheRowsFollowTheCacheFolderOfTheEnvironment)
{
    TemporaryFolder folder;
    const auto home = std::filesystem::canonical(folder.path()) / "home";
    // The cache folder lies beside the home and not inside it, so a root wrongly built from the
    // home cannot match by chance.
    const auto cache = std::filesystem::canonical(folder.path()) / "elsewhere" / "cache";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(cache);
    SpaceCleaningContext context;
    context.homeDirectory = url(home, true);
    // The variable is handed over in the context, so the environment of the test process stays as
    // it is for the other tests.
    context.environment = {{"XDG_CACHE_HOME", cache.string()}};
    const auto prepared = SpaceCleaningScanPreparation::prepare(context);
    EXPECT_EQ(prepared.generalCachesPath, cache.string());
    for (const auto &known : prepared.knownRoots) {
        // rfind with position 0 is a prefix test. substr(6) drops ".cache" but keeps the slash, so
        // ".cache/yarn" becomes "/yarn" and the expected root is the cache folder followed by
        // "/yarn".
        if (known.rule.path.rfind(".cache/", 0) == 0)
            EXPECT_EQ(known.root, cache.string() + known.rule.path.substr(6)) << known.rule.path;
        else
            EXPECT_EQ(known.root, home.string() + "/" + known.rule.path) << known.rule.path;
    }
}

TEST(SpaceCleaningScanPreparationTest, HomeIsCanonicalAndRootsAreLongestFirstInTableOrder)
{
    TemporaryFolder folder;
    const auto real = std::filesystem::canonical(folder.path()) / "real-home";
    std::filesystem::create_directories(real);
    std::filesystem::create_directory_symlink(real, folder / "home-link");
    SpaceCleaningContext context;
    // The home is given through the link, while the expected values below use the folder it points
    // to.
    context.homeDirectory = url(folder / "home-link", true);
    const auto prepared = SpaceCleaningScanPreparation::prepare(context);
    EXPECT_EQ(prepared.homePath, real.string());
    EXPECT_EQ(prepared.home, url(real, true));
    // Compares neighbours, which is enough to prove the whole order. Equal lengths are allowed
    // here, and their order is checked separately below.
    for (std::size_t index = 1; index < prepared.knownRoots.size(); ++index)
        EXPECT_GE(prepared.knownRoots[index - 1].root.size(), prepared.knownRoots[index].root.size());
    const auto position = [&](const std::string &path) {
        for (std::size_t index = 0; index < prepared.knownRoots.size(); ++index)
            if (prepared.knownRoots[index].rule.path == path)
                return index;
        // One past the last index, so a path that is not in the list ranks behind those that are.
        return prepared.knownRoots.size();
    };
    // Equally long roots keep table order: ".cache/yarn" (row 5), ".cache/pnpm" (row 7), ".cache/deno" (row 17).
    EXPECT_LT(position(".cache/yarn"), position(".cache/pnpm"));
    EXPECT_LT(position(".cache/pnpm"), position(".cache/deno"));

    const std::string home = real.string();
    // An item deep below a root finds that root, and on the next line a root finds itself.
    EXPECT_EQ(prepared.knownRoot(home + "/.gradle/wrapper/dists/gradle-8")->rule.path, ".gradle/wrapper/dists");
    EXPECT_EQ(prepared.knownRoot(home + "/.gradle/caches")->rule.path, ".gradle/caches");
    EXPECT_EQ(prepared.knownRoot(home + "/.cache/Homebrew/downloads")->rule.path, ".cache/Homebrew");
    // A shared beginning is not enough: after "Homebrew" the next character must be a slash or the
    // end. The line after shows that a folder which merely contains known roots is not one itself.
    EXPECT_EQ(prepared.knownRoot(home + "/.cache/HomebrewOld"), nullptr);
    EXPECT_EQ(prepared.knownRoot(home + "/.gradle"), nullptr);

    SpaceCleaningContext web;
    // A home that is not a file URL has no place on disk to resolve, and prepare hands it back
    // unchanged.
    web.homeDirectory = *SpaceCleaningURL::parse("https://example.com/home/");
    EXPECT_EQ(SpaceCleaningScanPreparation::prepare(web).home, web.homeDirectory);
}

TEST(SpaceCleaningScanPreparationTest, RunningApplicationsAndReleasePaths)
{
    TemporaryFolder folder;
    const auto root = std::filesystem::canonical(folder.path());
    folder.write("apps/com.jetbrains.IntelliJ-IDEA.desktop", "[Desktop Entry]\n");
    // Differs from the entry above in letter case alone, and sits in a second folder so that both
    // can exist on a file system that ignores case.
    folder.write("apps2/COM.JETBRAINS.IntelliJ-IDEA.desktop", "[Desktop Entry]\n");
    folder.write("apps/Tool.AppImage", "");
    // A folder whose name looks like a desktop entry. Its path is expected among the running
    // paths, but it gives no identifier.
    std::filesystem::create_directories(root / "apps/folder.desktop");
    std::filesystem::create_directory_symlink(root / "apps", root / "apps-link");

    SpaceCleaningContext context;
    context.homeDirectory = url(root, true);
    // The last URL repeats the first, to show that paths are kept in a list with duplicates while
    // identifiers collapse in a set.
    context.runningApplicationURLs = {url(root / "apps-link/com.jetbrains.IntelliJ-IDEA.desktop"),
                                      url(root / "apps2/COM.JETBRAINS.IntelliJ-IDEA.desktop"),
                                      url(root / "apps/Tool.AppImage"),
                                      url(root / "apps/folder.desktop"),
                                      url("/missing/./x/../App.desktop"),
                                      url(root / "apps-link/com.jetbrains.IntelliJ-IDEA.desktop")};
    // Neither sorted nor unique on purpose: the paths must come out in this order, after those of
    // the applications.
    context.runningExecutablePaths = {"/usr/bin/b", "/usr/bin/a", "/usr/bin/a"};
    context.protectedReleaseURLs = {url(root / "apps-link", true), url("/gone/./release/../final")};
    const auto prepared = SpaceCleaningScanPreparation::prepare(context);

    // Both desktop files give the same lower-case identifier, their name without the extension.
    // The AppImage, the folder and the missing entry give none.
    EXPECT_EQ(prepared.runningBundleIdentifiers, (std::set<std::string>{"com.jetbrains.intellij-idea"}));
    const std::string apps = (root / "apps").string();
    // "apps-link" is resolved to "apps". The missing path has nothing to resolve, so its dots are
    // removed from the text alone: "/missing/./x/../App.desktop" becomes "/missing/App.desktop".
    EXPECT_EQ(prepared.runningPaths,
              (std::vector<std::string>{apps + "/com.jetbrains.IntelliJ-IDEA.desktop",
                                        (root / "apps2/COM.JETBRAINS.IntelliJ-IDEA.desktop").string(),
                                        apps + "/Tool.AppImage", apps + "/folder.desktop", "/missing/App.desktop",
                                        apps + "/com.jetbrains.IntelliJ-IDEA.desktop", "/usr/bin/b", "/usr/bin/a",
                                        "/usr/bin/a"}));
    // Release paths follow the same rule: the link becomes its target, and the path that does not
    // exist is only tidied to "/gone/final".
    EXPECT_EQ(prepared.protectedReleasePaths, (std::vector<std::string>{apps, "/gone/final"}));
}

TEST(SpaceCleaningScanPreparationTest, SystemLocations)
{
    // The second value is true when the path lies outside the system locations. "/usrx" shows that
    // whole path components are compared, "/ETC" and "/library" that letter case counts, and the
    // "/private/var" pair that one subfolder can differ from another.
    const std::pair<const char *, bool> cases[] = {
        {"/", false},
        {"/usr", false},
        {"/usr/local/bin", false},
        {"/usrx", true},
        {"/Users/dev", true},
        {"/home/dev", true},
        {"/proc/1", false},
        {"/sys", false},
        {"/etc/passwd", false},
        {"/var/tmp/x", false},
        {"/snap/bin", false},
        {"/lib64", false},
        {"/private/etc", false},
        {"/private/var/db/x", false},
        {"/private/var/folders", true},
        {"/ETC", true},
        {"/srv/www", false},
        {"/run/user/1000", false},
        {"/boot", false},
        {"/opt/app", true},
        {"/library", true},
        {"/System/Library", false},
        {"/dev/null", false},
        {"/bin", false},
    };
    for (const auto &[path, outside] : cases)
        EXPECT_EQ(Tests::isOutsideSystemLocations(url(path)), outside) << path;
}

TEST(SpaceCleaningScanPreparationTest, ReleaseMarkers)
{
    TemporaryFolder folder;
    const auto root = std::filesystem::canonical(folder.path());
    // Each case has an App.xcarchive of its own, so a marker made for one cannot answer for
    // another.
    std::filesystem::create_directories(root / "link/App.xcarchive");
    std::filesystem::create_directories(root / "elsewhere");
    // The name is right and the target is a real folder, yet the marker itself is a link, which
    // does not count.
    std::filesystem::create_directory_symlink(root / "elsewhere", root / "link/App.xcarchive/Distributions");
    folder.write("file/App.xcarchive/DistributionSummary.plist", "");
    std::filesystem::create_directories(root / "fifo/App.xcarchive");
    // A named pipe takes the place of the marker: the name alone is not enough, since a regular
    // file or a folder is expected there.
    ASSERT_EQ(::mkfifo((root / "fifo/App.xcarchive/Submissions").c_str(), 0600), 0);
    std::filesystem::create_directories(root / "dir/App.xcarchive/Submissions");
    folder.write("lower/App.xcarchive/distribution-summary.plist", "");
    // The lower-case spelling of "Distributions" is no marker, whereas the hyphenated lower-case
    // summary name in the case before is one.
    folder.write("case/App.xcarchive/distributions", "");

    EXPECT_FALSE(Tests::containsReleaseMarker(url(root / "link/App.xcarchive")));
    EXPECT_TRUE(Tests::containsReleaseMarker(url(root / "file/App.xcarchive")));
    EXPECT_FALSE(Tests::containsReleaseMarker(url(root / "fifo/App.xcarchive")));
    EXPECT_TRUE(Tests::containsReleaseMarker(url(root / "dir/App.xcarchive")));
    EXPECT_TRUE(Tests::containsReleaseMarker(url(root / "lower/App.xcarchive")));
    EXPECT_FALSE(Tests::containsReleaseMarker(url(root / "case/App.xcarchive")));
    EXPECT_FALSE(Tests::containsReleaseMarker(url(root / "absent")));
}

TEST(SpaceCleaningScanPreparationTest, NameTests)
{
    EXPECT_TRUE(Tests::isReleaseArtifactFile(url("/x/App.dSYM")));
    EXPECT_TRUE(Tests::isReleaseArtifactFile(url("/x/SHA256SUMS")));
    EXPECT_TRUE(Tests::isReleaseArtifactFile(url("/x/Appcast.XML")));
    // A name that speaks of checksums does not qualify by itself, and "dsym" on the next line has
    // no dot, so it is a plain name and not an extension.
    EXPECT_FALSE(Tests::isReleaseArtifactFile(url("/x/checksums.md5")));
    EXPECT_FALSE(Tests::isReleaseArtifactFile(url("/x/dsym")));

    // The near misses mark the limits: "LOCK" matches as a whole name but "lockfile" does not,
    // "x-journal" matches by its hyphenated ending but "x.journal" does not, and "x.dbx" merely
    // begins like ".db".
    const std::pair<const char *, bool> sideFiles[] = {
        {"History-WAL", true}, {"lockfile", false}, {"LOCK", true},   {"db.sqlite3", true}, {"cache.db", true},
        {"x.journal", false},  {"x-journal", true}, {".lock", true},  {"x.lock", true},     {"index.sqlite", true},
        {"data-shm", true},    {"readme", false},   {"x.dbx", false},
    };
    for (const auto &[name, expected] : sideFiles)
        EXPECT_EQ(Tests::isDatabaseSideFile(name), expected) << name;
}

TEST(SpaceCleaningScanPreparationTest, NewestVersionAmongSiblings)
{
    TemporaryFolder folder;
    const auto root = std::filesystem::canonical(folder.path());
    // Versions compare number by number: 10 is above 2, though as text "10" sorts before "2". The
    // other three names must not compete: one has another prefix, one ends in a part that is no
    // number, and one has no version.
    for (const char *name : {"Editor1234.2", "Editor1234.10", "Other9999.1", "Editor1234.10.x", "notes"})
        std::filesystem::create_directories(root / "caches" / name);
    EXPECT_TRUE(Tests::isNewestVersionAmongSiblings(url(root / "caches/Editor1234.10"), "Editor", {1234, 10}));
    EXPECT_FALSE(Tests::isNewestVersionAmongSiblings(url(root / "caches/Editor1234.2"), "Editor", {1234, 2}));
    // A proper leading part counts as lower.
    std::filesystem::create_directories(root / "caches/Editor1234.10.1");
    EXPECT_FALSE(Tests::isNewestVersionAmongSiblings(url(root / "caches/Editor1234.10"), "Editor", {1234, 10}));
    EXPECT_TRUE(Tests::isNewestVersionAmongSiblings(url(root / "caches/Editor1234.10.1"), "Editor", {1234, 10, 1}));
    // A parent that cannot be listed: treated as newest.
    folder.write("plain", "x");
    // The parent is a regular file, so listing it fails whatever rights the process has, which a
    // folder with its permissions removed would not guarantee.
    EXPECT_TRUE(Tests::isNewestVersionAmongSiblings(url(root / "plain/Editor1234.1"), "Editor", {1234, 1}));
}

TEST(SpaceCleaningScanPreparationTest, DatalessComesOnlyFromTheFlagsWord)
{
    TemporaryFolder folder;
    const auto file = folder.write("f", "x");
    EXPECT_FALSE(Tests::isDataless(url(file)));
    EXPECT_EQ(SpaceCleaningMetadataReader::production().flags(url(file)), 0U);
    // The result is an optional, so this holds when there is no value. A file without flags, as
    // above, gives a value that is zero.
    EXPECT_FALSE(SpaceCleaningMetadataReader::production().flags(url(folder / "absent")));
    // The reader is replaced while the file stays the same, so a changed answer can come from the
    // flags word alone.
    SpaceCleaningMetadataReader cloud{[](const SpaceCleaningURL &) { return std::optional<std::uint32_t>(0x40000001); },
                                      [](const SpaceCleaningURL &) {}};
    EXPECT_TRUE(Tests::isDataless(url(file), cloud));
    // The same reader would report the flag here too, but a URL that is not a file is not
    // dataless.
    EXPECT_FALSE(Tests::isDataless(*SpaceCleaningURL::parse("https://x/y"), cloud));
    SpaceCleaningMetadataReader hidden{[](const SpaceCleaningURL &) { return std::optional<std::uint32_t>(0x8000); },
                                       [](const SpaceCleaningURL &) {}};
    EXPECT_FALSE(Tests::isDataless(url(file), hidden));
}

} // namespace SpaceCleaningScanPreparationTestCases

namespace SpaceCleaningScanPreparationTestCases {

// The finder keeps state between questions, so each answer is compared with a plain search that
// keeps none. The order of the questions is part of the test.
TEST(SpaceCleaningKnownRootFinderTest, AnswersAsTheFullSearchForPathsAskedOneAfterAnother)
{
    // Longest first, as prepared: nested roots, a root equal to an item asked, and siblings sharing a prefix.
    const auto root = [](const std::string &path) { return SpaceCleaningKnownRoot{{}, path}; };
    // A nested root stands before the one that contains it, so the first match is the deepest: the
    // wheels folder, then pip, then .cache.
    const std::vector<SpaceCleaningKnownRoot> roots{
        root("/home/u/.cache/pip/http/wheels"), root("/home/u/.cache/pip"), root("/home/u/.cache/pipx"),
        root("/home/u/.npm/_cacache"),          root("/home/u/.cache"),     root("/top")};
    const auto fullSearch = [&](std::string_view path) -> const SpaceCleaningKnownRoot * {
        // The length is compared before the character after the root is read, which keeps that
        // index inside the path. For "/home/u/.cache/pipy" the character after "pip" is "y", so
        // the search goes on to "/home/u/.cache". The result points into the list, so the test
        // compares which element was found.
        for (const auto &known : roots)
            if (path == known.root ||
                (path.size() > known.root.size() && path.starts_with(known.root) && path[known.root.size()] == '/'))
                return &known;
        return nullptr;
    };
    // Asked in this order, so the folder kept from one question meets the next.
    const std::vector<std::string> paths{
        "/home/u/.cache/pip/http/a",
        "/home/u/.cache/pip/http/wheels",
        "/home/u/.cache/pip/http/wheels2",
        "/home/u/.cache/pip/http/wheels",
        "/home/u/.cache/pip/http",
        "/home/u/.cache/pipx",
        "/home/u/.cache/pip",
        "/home/u/.cache/pipy",
        "/home/u/.cache/pipx/venvs/x",
        "/home/u/.cache/pipx/venvs/y",
        "/home/u/.npm/_cacache",
        "/home/u/.npm/_cacache2",
        "/home/u/.npm/other",
        "/home/u/.npm/_cacache/index",
        "/home/u/Documents/a.txt",
        "/home/u/Documents/b.txt",
        "/home/u/.cache",
        "/home/u/.cachet",
        "/top",
        "/top/a",
        "/topx",
        "/",
        "relative/name",
        "",
    };
    SpaceCleaningKnownRootFinder finder;
    // In the second round the first path meets a finder that has already answered the whole list,
    // not a new one.
    for (int round = 0; round < 2; ++round)
        for (const auto &path : paths)
            EXPECT_EQ(finder.find(roots, path), fullSearch(path)) << path;

    // Another list of the same length is searched afresh, not answered from the folder kept for the first.
    const std::vector<SpaceCleaningKnownRoot> others{root("/elsewhere"), root("/x"), root("/y"),
                                                     root("/z"),         root("/w"), root("/v")};
    EXPECT_EQ(finder.find(roots, "/home/u/.cache/pip/http/a"), &roots[1]);
    // Same folder as the question just before, where the answer was the pip root, and both lists
    // hold six roots. An answer reused by folder and length would be a pointer into the wrong
    // list.
    EXPECT_EQ(finder.find(others, "/home/u/.cache/pip/http/b"), nullptr);
    EXPECT_EQ(finder.find(others, "/elsewhere/a"), &others[0]);
}

} // namespace SpaceCleaningScanPreparationTestCases
