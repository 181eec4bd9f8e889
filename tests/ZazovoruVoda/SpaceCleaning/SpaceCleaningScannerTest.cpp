/*
 * Builds small folder trees on the real file system, scans them with SpaceCleaningScanner and
 * checks the report: which paths are offered, under what kind and group, and which issues account
 * for the rest. The fixture keeps the context and options as members, so a test writes its files,
 * adjusts those members and scans last. Tests that need the tree to change during a scan change it
 * from the progress callback, between discovery and verification or in the middle of discovery.
 * Many later tests take their scopes from the scanner's own lists, which checks the choice of
 * scopes together with the classification.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include "tests/Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningScannerTestCases {

namespace {

/// A home folder of its own in a temporary folder, with the scanner's inputs built around it.
class SpaceCleaningScannerTest : public ::testing::Test
{
protected:
    // Runs after the members are built, so the temporary folder already exists here. The home
    // directory has to be on disk before a test asks for scopes or scans, and the context has to
    // name it, because the scanner learns of the home folder through the context alone.
    SpaceCleaningScannerTest()
    {
        std::string resolved;
        // The canonical path has no links left in it, so paths put together from m_home compare
        // equal, as text, to the ones in a report. The home sits one level below the temporary
        // folder, which lets tests place cache or repository folders beside it, outside the home,
        // through home().parent_path().
        m_home = std::filesystem::canonical(m_folder.path()) / "home";
        std::filesystem::create_directories(m_home);
        context.homeDirectory = SpaceCleaningURL::fileURL(m_home.string(), true);
    }

    // Gives an absolute path inside the home. The argument must be relative: with std::filesystem,
    // joining an absolute path would replace the home altogether.
    std::filesystem::path home(const std::string &relative = {}) const
    {
        // Joining an empty path would add a trailing slash, as in "/t/home/", and that text would
        // no longer equal "/t/home" when compared with a candidate's path.
        return relative.empty() ? m_home : m_home / relative;
    }
    // Takes an absolute path, for trees that lie outside the fixture's home, such as a relocated
    // cache folder.
    static void writeAt(const std::filesystem::path &path, const std::string &bytes = "data")
    {
        // An ofstream creates a file but no folders, so the parents come first.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // bytes are on disk before a scan that follows. Writing to an existing path truncates that
        // file and keeps its inode, which lets a test change content without changing the file's
        // identity number.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Takes a path relative to the home. It also brings the home folder back if a test has removed
    // it, because the missing parents are created on the way.
    void write(const std::string &relative, const std::string &bytes = "data")
    {
        std::filesystem::create_directories((m_home / relative).parent_path());
        std::ofstream(m_home / relative, std::ios::binary) << bytes;
    }
    // Draws a new random id at each call. A test that compares an issue's scopeID must therefore
    // keep the scope object it passed in, as a second call with the same path gives a different
    // id. The relative path doubles as the title.
    SpaceCleaningScope scope(const std::string &relative, SpaceCleaningScopeKind kind = SpaceCleaningScopeKind::custom)
    {
        return SpaceCleaningScope{Uuid::random(), SpaceCleaningURL::fileURL((m_home / relative).string(), true), kind,
                                  relative};
    }
    // Reads context and options as they stand at the moment of the call and takes the current time
    // as the scan's time. A test that needs ages measured from a time it chose calls the scanner
    // directly instead.
    SpaceCleaningReport scan(const std::vector<SpaceCleaningScope> &scopes,
                             std::function<void(const SpaceCleaningProgress &)> progress = {},
                             std::function<bool()> cancelled = {})
    {
        // An empty std::function throws when it is called, so a callback left out is replaced by
        // one that never cancels or one that ignores the progress.
        return SpaceCleaningScanner::scan(
            scopes, context, options, Date::now(), cancelled ? cancelled : [] { return false; },
            progress ? progress : [](const SpaceCleaningProgress &) {});
    }
    // Compares whole path texts, so a trailing slash or an unresolved link in the wanted path
    // gives null. The pointer leads into the report's own vector: the report must be a named
    // object that outlives it, and a test checks for null before reading through it where the
    // item's presence is in question.
    static const SpaceCleaningCandidate *find(const SpaceCleaningReport &report, const std::filesystem::path &path)
    {
        for (const auto &candidate : report.candidates)
            if (candidate.url.path() == path.string())
                return &candidate;
        return nullptr;
    }
    static std::vector<std::string> reasons(const SpaceCleaningReport &report)
    {
        std::vector<std::string> texts;
        for (const auto &issue : report.issues)
            texts.push_back(issue.reason);
        return texts;
    }

    SpaceCleaningContext context;
    // The trees built here stay far below 100'000 entries and 32 levels, so these limits do not
    // interfere; tests about limits assign a whole new options value. The fourth number equals 30
    // * 86'400, the age in seconds that the classification test gives to its boundary file.
    SpaceCleaningOptions options = SpaceCleaningOptions::make(100'000, std::nullopt, 32, 2'592'000,
                                                              SpaceCleaningScanMode::cleanup, 1, std::nullopt);

private:
    // Owns the directory that holds the home and its neighbours. GoogleTest builds a new fixture
    // object for each TEST_F, so one test never sees the files of another; rows looped inside a
    // single test do share the tree.
    TemporaryFolder m_folder;
    std::filesystem::path m_home;
};

} // namespace

// With nothing to scan the stage is failed, yet no issue is recorded, because an issue belongs to
// a location and there is none.
TEST_F(SpaceCleaningScannerTest, EmptyScopeListFails)
{
    const auto report = scan({});
    EXPECT_EQ(report.stage, SpaceCleaningStage::failed);
    EXPECT_FALSE(report.complete);
    EXPECT_FALSE(report.coverageComplete);
    EXPECT_TRUE(report.issues.empty());
    EXPECT_EQ(report.checkedEntries, 0);
    // The rule version is pinned as a literal, so a change of the scanner's version has to be made
    // here as well.
    EXPECT_EQ(report.ruleVersion, "2026-10-25.1");
    // Greater or equal, since two clock readings taken in quick succession may be the same.
    EXPECT_GE(report.finishedAt, report.scannedAt);
}

// Pairs each refused scope with a good one, which shows that a refusal costs one issue and not the
// scan.
TEST_F(SpaceCleaningScannerTest, RefusedScopesRecordOneIssueEachAndTheScanGoesOn)
{
    std::filesystem::create_directories(home("Real"));
    // The link points at a folder that exists. It is thus refused for being a link, and not
    // reported as missing the way a dangling one might be.
    std::filesystem::create_directory_symlink(home("Real"), home("Link"));
    std::filesystem::create_directories(home("Foo.app"));
    write("Plain.txt");
    struct Row
    {
        const char *name;
        SpaceCleaningScope scope;
        SpaceCleaningIssueKind kind;
        const char *reason;
    };
    // The scopes are built here once and kept in the rows, so their random ids can be compared
    // with the issues later. Four of the local rows exist as something other than a plain
    // scannable user folder, and they share one reason text; the web address and the missing
    // folder have their own.
    const Row rows[] = {
        {"web URL",
         {Uuid::random(), *SpaceCleaningURL::parse("https://example.com/"), SpaceCleaningScopeKind::custom, "w"},
         SpaceCleaningIssueKind::unsafePath,
         "扫描范围必须是本机目录。"},
        {"missing", scope("Nowhere"), SpaceCleaningIssueKind::missing, "此位置不存在，本次未扫描。"},
        {"symbolic link", scope("Link"), SpaceCleaningIssueKind::unsafePath,
         "范围是链接、受保护系统位置或不可读取的目录，已跳过。"},
        {"regular file", scope("Plain.txt"), SpaceCleaningIssueKind::unsafePath,
         "范围是链接、受保护系统位置或不可读取的目录，已跳过。"},
        {"root",
         {Uuid::random(), SpaceCleaningURL::fileURL("/", true), SpaceCleaningScopeKind::custom, "r"},
         SpaceCleaningIssueKind::unsafePath,
         "范围是链接、受保护系统位置或不可读取的目录，已跳过。"},
        {"system folder",
         {Uuid::random(), SpaceCleaningURL::fileURL("/usr/lib", true), SpaceCleaningScopeKind::custom, "u"},
         SpaceCleaningIssueKind::unsafePath,
         "范围是链接、受保护系统位置或不可读取的目录，已跳过。"},
        {"package", scope("Foo.app"), SpaceCleaningIssueKind::unsafePath,
         "范围是链接、受保护系统位置或不可读取的目录，已跳过。"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // "Real" is an empty folder and adds no issue, so a count of exactly one belongs to the
        // refused scope. The complete stage then shows that the scan went on to the good scope.
        const auto report = scan({row.scope, scope("Real")});
        ASSERT_EQ(report.issues.size(), 1U);
        EXPECT_EQ(report.issues[0].kind, row.kind);
        EXPECT_EQ(report.issues[0].reason, row.reason);
        // The id is what ties an issue back to the scope the user chose.
        EXPECT_EQ(report.issues[0].scopeID, row.scope.id);
        EXPECT_EQ(report.stage, SpaceCleaningStage::complete);
    }
}

// Uses the machine's real system folders. The zero count of checked entries matters as much as the
// issue: it shows that the refusal comes before any listing, not after a walk whose results were
// dropped.
TEST_F(SpaceCleaningScannerTest, LinuxSystemFoldersAreNeverWalked)
{
    for (const char *path : {"/proc", "/sys", "/dev", "/run", "/boot", "/etc", "/var", "/usr", "/srv"}) {
        SCOPED_TRACE(path);
        // Not every Linux machine has all of these folders. One that is absent would be reported
        // as missing, a different kind from the one expected below, so it is passed over.
        if (!std::filesystem::is_directory(path))
            continue;
        const auto report = scan({SpaceCleaningScope{Uuid::random(), SpaceCleaningURL::fileURL(path, true),
                                                     SpaceCleaningScopeKind::custom, "s"}});
        ASSERT_EQ(report.issues.size(), 1U);
        EXPECT_EQ(report.issues[0].kind, SpaceCleaningIssueKind::unsafePath);
        EXPECT_TRUE(report.candidates.empty());
        EXPECT_EQ(report.checkedEntries, 0);
    }
}

// The second scope lies inside the first, so walking both would list a.txt twice. The inner one is
// skipped with a duplicate issue, and coverage still counts as complete because the outer walk has
// already covered it.
TEST_F(SpaceCleaningScannerTest, OverlappingScopeIsScannedOnce)
{
    write("Downloads/Sub/a.txt");
    const auto outer = scope("Downloads", SpaceCleaningScopeKind::downloads);
    const auto inner = scope("Downloads/Sub", SpaceCleaningScopeKind::downloads);
    // The outer scope is given first. Order matters for overlaps: a folder inside a scope already
    // taken is skipped, which is why the scanner's own list puts the compiler cache ahead of the
    // cache folder around it.
    const auto report = scan({outer, inner});
    ASSERT_EQ(report.issues.size(), 1U);
    EXPECT_EQ(report.issues[0].kind, SpaceCleaningIssueKind::duplicate);
    EXPECT_EQ(report.issues[0].url.path(), home("Downloads/Sub").string());
    EXPECT_TRUE(report.coverageComplete);
    EXPECT_EQ(std::count_if(report.candidates.begin(), report.candidates.end(),
                            [&](const auto &c) { return c.url.path() == home("Downloads/Sub/a.txt").string(); }),
              1);
}

// Puts four kinds of entry that must not be offered in one folder: a link to a folder, a link to a
// file, a second name of a file, and a pipe. They still appear in the report, as protected items,
// apart from the repeated name.
TEST_F(SpaceCleaningScannerTest, LinksHardLinksAndSpecialFilesAreNeverOffered)
{
    write("Downloads/file.bin", std::string(1000, 'x'));
    write("Outside/secret.txt", std::string(5000, 's'));
    std::filesystem::create_directory_symlink(home("Outside"), home("Downloads/to-outside"));
    std::filesystem::create_symlink(home("Outside/secret.txt"), home("Downloads/secret-link"));
    // Both names now lead to one inode. Removing one of them would free nothing, so the file is
    // protected, and its 1000 bytes must be counted under one name. The test expects
    // "file-second.bin" to be that name, which agrees with byte order: '-' is 45 and '.' is 46.
    std::filesystem::create_hard_link(home("Downloads/file.bin"), home("Downloads/file-second.bin"));
    // A plain blocking open of a pipe for reading waits until a writer appears, and here none
    // does. The scanner has to tell the type from the file's metadata; otherwise this test would
    // hang rather than fail.
    ASSERT_EQ(::mkfifo(home("Downloads/pipe").c_str(), 0600), 0);
    const auto report = scan({scope("Downloads", SpaceCleaningScopeKind::downloads)});

    const auto *link = find(report, home("Downloads/to-outside"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->kind, SpaceCleaningKind::symbolicLink);
    EXPECT_EQ(link->group, SpaceCleaningGroup::protected_);
    // The target is looked for at its real place and at the path through the link, since following
    // the link could report it under either.
    EXPECT_EQ(find(report, home("Outside/secret.txt")), nullptr);
    EXPECT_EQ(find(report, home("Downloads/to-outside/secret.txt")), nullptr);
    EXPECT_EQ(find(report, home("Downloads/secret-link"))->kind, SpaceCleaningKind::symbolicLink);

    // The first name of the hard-linked file is protected; the second only yields the duplicate issue.
    const auto *first = find(report, home("Downloads/file-second.bin"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, SpaceCleaningKind::hardLink);
    EXPECT_EQ(first->group, SpaceCleaningGroup::protected_);
    EXPECT_EQ(find(report, home("Downloads/file.bin")), nullptr);
    EXPECT_NE(std::find(reasons(report).begin(), reasons(report).end(), "同一文件身份已记录，不重复计算容量。"),
              reasons(report).end());

    const auto *pipe = find(report, home("Downloads/pipe"));
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->kind, SpaceCleaningKind::unsupported);
    EXPECT_EQ(pipe->group, SpaceCleaningGroup::protected_);
    // A last sweep over the whole report: rfind with position 0 can match only at the start of the
    // text, so it serves as a prefix test here and in the tests below.
    for (const auto &candidate : report.candidates)
        EXPECT_TRUE(candidate.url.path().rfind(home("Downloads").string(), 0) == 0) << candidate.url.path();
}

TEST_F(SpaceCleaningScannerTest, IsolationFoldersOfUnfinishedCleansAreNeverOffered)
{
    // An interrupted clean leaves its item in "<parent>/.quorvel-cleaning-<record id>/": that item is its record's,
    // never a new one, in the Downloads and inside a cache folder whose children are offered alike.
    const std::string id = Uuid::random().text();
    struct Row
    {
        const char *label;
        std::string isolated;
        bool offered;
    };
    // The first three names end in a real UUID and the last in "notes". The prefix alone therefore
    // must not hide a folder: one that a user happened to name this way is still offered.
    const Row rows[] = {
        {"an isolation folder in Downloads", "Downloads/.quorvel-cleaning-" + id + "/movie.iso", false},
        {"one of the earlier name", "Downloads/.pelwick-cleaning-" + id + "/archive.zip", false},
        {"one beside a cache's entries", ".npm/_cacache/.quorvel-cleaning-" + id + "/index-v5", false},
        {"a folder that only starts like one", "Downloads/.quorvel-cleaning-notes/list.txt", true},
    };
    for (const Row &row : rows)
        write(row.isolated, std::string(4096, 'x'));
    // A control item. Without it, a scan that found nothing at all would satisfy the rows that
    // expect no offer.
    write("Downloads/kept.iso", std::string(4096, 'y'));
    write(".npm/_cacache/index-v5/00/entry", "cache");
    const auto report = scan({scope("Downloads", SpaceCleaningScopeKind::downloads), scope(".npm")});
    ASSERT_NE(find(report, home("Downloads/kept.iso")), nullptr) << "the scan offers the folder's own items";
    for (const Row &row : rows) {
        // The row names a file, and its parent is the isolation folder. The loop counts a hit on
        // the folder itself or on a path below it; the added "/" keeps a neighbour whose name
        // merely begins with the same text from matching.
        const std::filesystem::path folder = home(row.isolated).parent_path();
        bool offered = false;
        for (const auto &candidate : report.candidates)
            if (candidate.url.path() == folder.string() || candidate.url.path().rfind(folder.string() + "/", 0) == 0)
                offered = true;
        EXPECT_EQ(offered, row.offered) << row.label;
    }
}

// Follows one cache folder through three scans: two of an unchanged tree, which must give the same
// fingerprint, and one after its content changed, which must give another.
TEST_F(SpaceCleaningScannerTest, FolderMeasurementFingerprintsTheTreeAndSeesUnsafeContent)
{
    write("Documents/Project/a.txt", "aaaa");
    write("Documents/Project/sub/b.txt", "bb");
    write("Documents/Linked/inner.txt", "12345");
    std::filesystem::create_symlink("/etc/hostname", home("Documents/Linked/absolute"));
    // A scope's direct folders are descended, so put the measured folders one level down in .cache.
    write(".cache/some.vendor/blob", "abcdef");
    write(".cache/other.vendor/blob", "x");
    std::filesystem::create_symlink("/etc/hostname", home(".cache/other.vendor/escape"));
    // Both reports stay alive to the end of the test, because the pointers found in them are still
    // compared after the third scan.
    const auto first = scan({scope(".cache", SpaceCleaningScopeKind::browserCache)});
    const auto second = scan({scope(".cache", SpaceCleaningScopeKind::browserCache)});
    const auto *folder = find(first, home(".cache/some.vendor"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->kind, SpaceCleaningKind::personalFile);
    EXPECT_TRUE(folder->sizeIsComplete);
    // The folder holds one file with the six bytes "abcdef", so its size is the sum of the file
    // contents, without the directory's own size.
    EXPECT_EQ(folder->logicalBytes, 6U);
    ASSERT_TRUE(folder->treeFingerprint.has_value());
    // Checks the length of the fingerprint's text, not its value, which would tie the test to
    // details of the tree such as times and inodes.
    EXPECT_EQ(folder->treeFingerprint->size(), 64U);
    EXPECT_EQ(find(second, home(".cache/some.vendor"))->treeFingerprint, folder->treeFingerprint);

    // The link inside this folder leads to a file outside it. One such entry is enough to protect
    // the whole folder, although the ordinary "blob" next to it could have been measured.
    const auto *unsafe = find(first, home(".cache/other.vendor"));
    ASSERT_NE(unsafe, nullptr);
    EXPECT_EQ(unsafe->kind, SpaceCleaningKind::unsupported);
    EXPECT_EQ(unsafe->group, SpaceCleaningGroup::protected_);
    EXPECT_EQ(unsafe->reason, "目录包含链接、特殊文件或正在使用的数据，保留整个目录。");

    // Rewrites the same file in place, from 6 bytes to 8. The path and the inode stay as they
    // were, so the fingerprint has to take in more than names and file identities.
    write(".cache/some.vendor/blob", "changed!");
    const auto third = scan({scope(".cache", SpaceCleaningScopeKind::browserCache)});
    EXPECT_NE(find(third, home(".cache/some.vendor"))->treeFingerprint, folder->treeFingerprint);
}

// Offers 31 files to a budget of 10. The budget covers the whole scan and not one scope: it runs
// out in Downloads, so the file in Documents is never reached.
TEST_F(SpaceCleaningScannerTest, EntryBudgetStopsTheScanWithOneIssue)
{
    for (int index = 0; index < 30; ++index)
        write("Downloads/f" + std::to_string(index));
    write("Documents/late.txt");
    options = SpaceCleaningOptions::make(10, std::nullopt, 32, 0, SpaceCleaningScanMode::cleanup, 1, std::nullopt);
    const auto report = scan({scope("Downloads", SpaceCleaningScopeKind::downloads), scope("Documents")});
    const auto limits = std::count_if(report.issues.begin(), report.issues.end(), [](const auto &issue) {
        return issue.reason == "已到达本次扫描条目上限，结果不完整。";
    });
    // Exactly one, even though a whole scope was left unvisited after the limit: the limit is
    // reported once per scan.
    EXPECT_EQ(limits, 1);
    EXPECT_TRUE(report.reachedLimit);
    EXPECT_FALSE(report.complete);
    EXPECT_EQ(find(report, home("Documents/late.txt")), nullptr);
    // The budget counts entries looked at, and not all of them need become candidates, so 10 is an
    // upper bound.
    EXPECT_LE(report.candidates.size(), 10U);
}

// With a depth of 1 the scope's folder is listed and so is its child "a", which yields
// shallow.txt. The folder "b" inside "a" is one level too deep: it is not opened, deep.txt stays
// unseen, and "b" accounts for the single issue.
TEST_F(SpaceCleaningScannerTest, DepthLimitListsChildrenButNotGrandchildren)
{
    write("Documents/a/b/deep.txt");
    write("Documents/a/shallow.txt");
    options = SpaceCleaningOptions::make(1000, std::nullopt, 1, 0, SpaceCleaningScanMode::cleanup, 1, std::nullopt);
    const auto report = scan({scope("Documents")});
    EXPECT_NE(find(report, home("Documents/a/shallow.txt")), nullptr);
    EXPECT_EQ(find(report, home("Documents/a/b/deep.txt")), nullptr);
    ASSERT_EQ(report.issues.size(), 1U);
    EXPECT_EQ(report.issues[0].kind, SpaceCleaningIssueKind::depthLimit);
    EXPECT_EQ(report.issues[0].reason, "已到达扫描深度上限，未展开此目录。");
    // A folder left unopened for its depth marks the report as limited, just as a spent entry
    // budget does.
    EXPECT_TRUE(report.reachedLimit);
}

TEST_F(SpaceCleaningScannerTest, LinkSwappedInDuringDiscoveryIsNotFollowed)
{
    write("Documents/a/inside.txt");
    write("Elsewhere/target.txt");
    bool swapped = false;
    int seen = 0;
    // "a" is reported when it is counted and again when it is pushed for descent; after the push it is replaced by
    // a link to a folder outside the scope, so the listing that follows meets the link.
    const auto report = scan({scope("Documents")}, [&](const SpaceCleaningProgress &progress) {
        // The tests run left to right and stop early, so seen goes up only for reports naming "a",
        // and stops once the swap is done. The flag is set before the tree is changed, so later
        // reports cannot repeat the change.
        if (!swapped && progress.currentFileName == "a" && ++seen == 2) {
            swapped = true;
            std::filesystem::rename(home("Documents/a"), home("moved-a"));
            std::filesystem::create_directory_symlink(home("Elsewhere"), home("Documents/a"));
        }
    });
    // Without this check the test would pass for the wrong reason if the scanner reported "a"
    // fewer than two times and the swap never took place.
    ASSERT_TRUE(swapped);
    EXPECT_EQ(find(report, home("Documents/a/target.txt")), nullptr);
    EXPECT_EQ(find(report, home("Elsewhere/target.txt")), nullptr);
    // Looks for the name anywhere in any candidate's path, which also catches the outside file if
    // it were reported under a path that the two lookups above did not foresee.
    for (const auto &candidate : report.candidates)
        EXPECT_EQ(candidate.url.path().find("target.txt"), std::string::npos) << candidate.url.path();
}

// Changes the tree after discovery is over, so the scanner already holds the paths and identities
// it found. Each item must be compared with its identity again before it is offered, or the report
// would describe objects that are gone.
TEST_F(SpaceCleaningScannerTest, ObjectReplacedBeforeVerificationIsDropped)
{
    write("Downloads/keep.txt", "keep");
    write("Downloads/swap/inner.txt", "inner");
    bool swapped = false;
    const auto report =
        scan({scope("Downloads", SpaceCleaningScopeKind::downloads)}, [&](const SpaceCleaningProgress &progress) {
            // The first report of the verifying phase is the moment between the two passes: the
            // items are known and the replacement is made while they wait to be judged.
            if (!swapped && progress.phase == SpaceCleaningScanPhase::verifying) {
                swapped = true;
                std::filesystem::remove_all(home("Downloads/swap"));
                std::filesystem::create_directory_symlink(home("Downloads"), home("Downloads/swap"));
                // Removing and creating the file gives a new object under the old name. Its
                // content is 5 bytes long where the old one had 4, so the two differ even if the
                // file system hands out the same inode number again.
                std::filesystem::remove(home("Downloads/keep.txt"));
                std::ofstream(home("Downloads/keep.txt")) << "other";
            }
        });
    ASSERT_TRUE(swapped);
    EXPECT_EQ(find(report, home("Downloads/swap/inner.txt")), nullptr);
    EXPECT_EQ(find(report, home("Downloads/keep.txt")), nullptr);
    const auto changed = std::count_if(report.issues.begin(), report.issues.end(), [](const auto &issue) {
        return issue.kind == SpaceCleaningIssueKind::changed &&
               issue.reason == "发现后文件发生变化，已跳过；请重新扫描。";
    });
    // At least two: one for keep.txt and one for swap/inner.txt, whose parent is now a link. A
    // lower bound leaves room for further entries to be reported as changed.
    EXPECT_GE(changed, 2);
}

TEST_F(SpaceCleaningScannerTest, CancellationEndsWithTheCancelledIssue)
{
    write("Downloads/a.txt");
    int polls = 0;
    const auto first = scope("Downloads", SpaceCleaningScopeKind::downloads);
    // The first two questions answer no, and the third and later ones answer yes. The scan thus
    // gets started before it is stopped, and the answer stays yes once it has been given, as a
    // real stop request would.
    const auto report = scan({first}, {}, [&] { return ++polls > 2; });
    EXPECT_EQ(report.stage, SpaceCleaningStage::cancelled);
    EXPECT_FALSE(report.complete);
    EXPECT_FALSE(report.coverageComplete);
    ASSERT_FALSE(report.issues.empty());
    // The cancelled issue is expected at the end of the list, after issues found up to then, and
    // it carries the id of the scope in hand when the scan stopped.
    EXPECT_EQ(report.issues.back().kind, SpaceCleaningIssueKind::cancelled);
    EXPECT_EQ(report.issues.back().reason, "扫描已停止，结果不完整。");
    EXPECT_EQ(report.issues.back().scopeID, first.id);
}

// The bound of 100 bytes lies between the two files: 50 bytes falls below it and is left out, 500
// lies above it and is kept.
TEST_F(SpaceCleaningScannerTest, LargeFileModeKeepsOnlyFilesInRange)
{
    write("Documents/small.bin", std::string(50, 's'));
    write("Documents/big.bin", std::string(500, 'b'));
    options =
        SpaceCleaningOptions::make(1000, std::nullopt, 32, 0, SpaceCleaningScanMode::largeFiles, 100, std::nullopt);
    const auto report = scan({scope("Documents")});
    EXPECT_EQ(find(report, home("Documents/small.bin")), nullptr);
    ASSERT_NE(find(report, home("Documents/big.bin")), nullptr);
    EXPECT_EQ(find(report, home("Documents/big.bin"))->logicalBytes, 500U);
}

TEST_F(SpaceCleaningScannerTest, ProgressCarriesTotalItemsOnlyFromVerification)
{
    write("Downloads/a.txt");
    write("Downloads/b.txt");
    std::vector<SpaceCleaningProgress> snapshots;
    // The report is not needed here. The callback copies every snapshot, so the sequence can be
    // examined after the scan has ended.
    scan({scope("Downloads", SpaceCleaningScopeKind::downloads)},
         [&](const SpaceCleaningProgress &progress) { snapshots.push_back(progress); });
    ASSERT_FALSE(snapshots.empty());
    const auto firstVerifying = std::find_if(snapshots.begin(), snapshots.end(), [](const auto &progress) {
        return progress.phase == SpaceCleaningScanPhase::verifying;
    });
    ASSERT_NE(firstVerifying, snapshots.end());
    // The total is the number of items waiting for verification, here a.txt and b.txt, and cannot
    // be known until discovery is over. The scope id is absent because verification works through
    // one list gathered from the scopes.
    EXPECT_EQ(firstVerifying->totalItems, 2);
    EXPECT_FALSE(firstVerifying->currentScopeID.has_value());
    for (auto it = snapshots.begin(); it != firstVerifying; ++it)
        EXPECT_FALSE(it->totalItems.has_value());
    EXPECT_EQ(snapshots.back().phase, SpaceCleaningScanPhase::finished);
}

TEST_F(SpaceCleaningScannerTest, ClassificationRulesByPlaceAndAge)
{
    write("Documents/setup.deb");
    write("Documents/image.flatpakref");
    write("Downloads/image.AppImage");
    write("Desktop/Tool.app/bin/tool");
    write(".local/state/crash-reports/old.crash");
    write(".local/state/crash-reports/new.crash");
    write(".local/state/crash-reports/exact.ips");
    const auto now = Date::now();
    // Must run after the file is written, since writing sets the modification time to the present.
    const auto setTime = [&](const std::string &relative, double ageSeconds) {
        const double when = now.unixSeconds() - ageSeconds;
        // Sets access and modification time alike. The cast drops the fraction of a second, so a
        // file comes out up to one second older than asked: with a clock at 100.6 and an age of
        // 40, the time stored is 60 and the real age 40.6.
        const struct timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
        ::utimensat(AT_FDCWD, home(relative).c_str(), times, AT_SYMLINK_NOFOLLOW);
    };
    setTime(".local/state/crash-reports/old.crash", 40 * 86400.0);
    setTime(".local/state/crash-reports/new.crash", 2 * 86400.0);
    // Lies on the limit of 2'592'000 seconds, or less than a second past it through the
    // truncation, and must already count as old.
    setTime(".local/state/crash-reports/exact.ips", 30 * 86400.0);
    // Calls the scanner directly to pass the same "now" from which the file ages were worked out.
    // The fixture's scan would read the clock again and shift the ages by the time spent since.
    const auto report = SpaceCleaningScanner::scan(
        {scope("Documents"), scope("Downloads", SpaceCleaningScopeKind::downloads), scope("Desktop"),
         scope(".local/state", SpaceCleaningScopeKind::diagnostics)},
        context, options, now, [] { return false; }, [](const SpaceCleaningProgress &) {});
    struct Row
    {
        const char *path;
        SpaceCleaningKind kind;
        SpaceCleaningGroup group;
    };
    // The same kind of file is judged by its place as well as its name: a flatpakref in Documents
    // is a personal file, while an AppImage in Downloads is a downloaded image.
    const Row rows[] = {
        {"Documents/setup.deb", SpaceCleaningKind::installerPackage, SpaceCleaningGroup::review},
        {"Documents/image.flatpakref", SpaceCleaningKind::personalFile, SpaceCleaningGroup::review},
        {"Downloads/image.AppImage", SpaceCleaningKind::downloadedDiskImage, SpaceCleaningGroup::review},
        {"Desktop/Tool.app", SpaceCleaningKind::unknownApplication, SpaceCleaningGroup::protected_},
        {".local/state/crash-reports/old.crash", SpaceCleaningKind::oldDiagnostic, SpaceCleaningGroup::review},
        {".local/state/crash-reports/new.crash", SpaceCleaningKind::recentDiagnostic, SpaceCleaningGroup::protected_},
        {".local/state/crash-reports/exact.ips", SpaceCleaningKind::oldDiagnostic, SpaceCleaningGroup::review},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        const auto *candidate = find(report, home(row.path));
        ASSERT_NE(candidate, nullptr);
        EXPECT_EQ(candidate->kind, row.kind);
        EXPECT_EQ(candidate->group, row.group);
    }
    // The application folder is one item, so the program inside it must not turn up on its own as
    // well.
    EXPECT_TRUE(find(report, home("Desktop/Tool.app"))->canConfirmTestPurpose);
    EXPECT_EQ(find(report, home("Desktop/Tool.app/bin/tool")), nullptr);
}

TEST_F(SpaceCleaningScannerTest, GlobalScopesNameTheLinuxPlaces)
{
    // Names three folders in Chinese and points the documents entry at the home itself, which in
    // user-dirs.dirs means the folder is switched off. Pictures, Music and Public are left out of
    // the file and so keep their default names in the expected list.
    write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n"
                                    "XDG_DOCUMENTS_DIR=\"$HOME/\"\nXDG_VIDEOS_DIR=\"$HOME/视频\"\n");
    // The home holds nothing but the configuration file at this point, so most expected scopes do
    // not exist on disk. The list names places to try, and a place that is absent is dealt with
    // when it is scanned.
    const auto scopes = SpaceCleaningScanner::globalScopes(context);
    std::vector<std::pair<std::string, SpaceCleaningScopeKind>> found;
    for (const auto &scope : scopes) {
        EXPECT_EQ(scope.directory.path().find("Library"), std::string::npos) << scope.directory.path();
        found.emplace_back(scope.directory.path(), scope.kind);
    }
    const auto has = [&](const std::string &relative, SpaceCleaningScopeKind kind) {
        // Exactly one match of path and kind together, so a place listed twice fails just as a
        // missing one does.
        return std::count(found.begin(), found.end(), std::make_pair(home(relative).string(), kind)) == 1;
    };
    using K = SpaceCleaningScopeKind;
    const std::pair<const char *, K> expected[] = {
        {".cache/google-chrome", K::browserCache},
        {".cache/chromium", K::browserCache},
        {".cache/mozilla/firefox", K::browserCache},
        {".cache/pip", K::packageCache},
        {".npm/_cacache", K::packageCache},
        {".cargo/registry", K::packageCache},
        {".gradle/caches", K::packageCache},
        {".m2/repository", K::packageCache},
        {".cache/ccache", K::derivedData},
        {".cache", K::browserCache},
        {".local/state", K::diagnostics},
        {"下载", K::downloads},
        {".local/share", K::releaseArchiveDiscovery},
        {".config", K::releaseArchiveDiscovery},
        {"桌面", K::custom},
        {"视频", K::custom},
        {"Pictures", K::custom},
        {"Music", K::custom},
        {"Public", K::custom},
        {"Developer", K::custom},
        {"Applications", K::installedApplications},
    };
    for (const auto &[relative, kind] : expected)
        EXPECT_TRUE(has(relative, kind)) << relative;
    // Switched off by naming the home folder; the English names the file replaced are not scanned.
    for (const char *absent : {"Documents", "Downloads", "Desktop", "Movies", "Videos"})
        EXPECT_FALSE(std::any_of(found.begin(), found.end(), [&](const auto &entry) {
            return entry.first == home(absent).string();
        })) << absent;
    EXPECT_FALSE(std::any_of(scopes.begin(), scopes.end(),
                             [](const auto &scope) { return scope.kind == SpaceCleaningScopeKind::simulators; }));
    // The compiler cache is read before the cache folder that holds it, so it is not skipped as an overlap.
    const auto position = [&](const std::string &relative) {
        // A path that is not in the list gets the position one past the end. The comparison below
        // therefore also fails if the compiler cache is missing altogether.
        return std::find_if(found.begin(), found.end(),
                            [&](const auto &entry) { return entry.first == home(relative).string(); }) -
               found.begin();
    };
    EXPECT_LT(position(".cache/ccache"), position(".cache"));
    const auto videos = std::find_if(scopes.begin(), scopes.end(), [&](const auto &scope) {
        return scope.directory.path() == home("视频").string();
    });
    ASSERT_NE(videos, scopes.end());
    // The title comes from the folder's own name, so the user sees the name their desktop shows.
    EXPECT_EQ(videos->title, "视频");
}

// Moves the four base directories out of the home and checks that the scopes follow. Tools that do
// not use these variables, such as npm with its .npm folder, must stay under the home.
TEST_F(SpaceCleaningScannerTest, ScopesFollowTheBaseDirectoriesOfTheEnvironment)
{
    const auto elsewhere = home().parent_path() / "elsewhere";
    for (const char *name : {"cache", "data", "state", "config"})
        std::filesystem::create_directories(elsewhere / name);
    // The table sits in the relocated configuration folder. The download folder it names lies
    // outside the home and need not exist, since this test builds the scope list without scanning
    // it.
    std::ofstream(elsewhere / "config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"/srv/incoming\"\n";
    // The default file is not read once the configuration folder is elsewhere.
    write(".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n");
    context.environment = {{"XDG_CACHE_HOME", (elsewhere / "cache").string()},
                           {"XDG_DATA_HOME", (elsewhere / "data").string()},
                           {"XDG_STATE_HOME", (elsewhere / "state").string()},
                           {"XDG_CONFIG_HOME", (elsewhere / "config").string()}};
    std::vector<std::pair<std::string, SpaceCleaningScopeKind>> found;
    for (const auto &scope : SpaceCleaningScanner::recommendedScopes(context))
        found.emplace_back(scope.directory.path(), scope.kind);
    using K = SpaceCleaningScopeKind;
    const std::pair<std::string, K> expected[] = {
        {(elsewhere / "cache/google-chrome").string(), K::browserCache},
        {(elsewhere / "cache/pip").string(), K::packageCache},
        {(elsewhere / "cache/ccache").string(), K::derivedData},
        {(elsewhere / "cache").string(), K::browserCache},
        {(elsewhere / "state").string(), K::diagnostics},
        {(elsewhere / "data").string(), K::releaseArchiveDiscovery},
        {(elsewhere / "config").string(), K::releaseArchiveDiscovery},
        {"/srv/incoming", K::downloads},
        {home(".npm/_cacache").string(), K::packageCache},
    };
    for (const auto &entry : expected)
        EXPECT_EQ(std::count(found.begin(), found.end(), entry), 1) << entry.first;
    // None of the paths may begin with the default cache folder, so a place that ignored the
    // variable shows up here even if it was left out of the expected list.
    for (const auto &[path, kind] : found)
        EXPECT_NE(path.rfind(home(".cache").string(), 0), 0U) << path;
}

TEST_F(SpaceCleaningScannerTest, CachesLogsAndBuildCachesInTheirPlaces)
{
    const auto cache = home().parent_path() / "cache-elsewhere";
    context.environment = {{"XDG_CACHE_HOME", cache.string()}};
    const auto put = [](const std::filesystem::path &path, const std::string &bytes = "data") {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    };
    put(cache / "google-chrome/Default/Cache/data_0");
    put(cache / "mozilla/firefox/p.default/cache2/entries/A1");
    put(cache / "ccache/3/a/object");
    put(cache / "ccache/CACHEDIR.TAG");
    put(cache / "some.app.cache/blob");
    write(".local/state/app/old.log");
    // Forty days, past the thirty that the options use, so the log counts as old. A log with its
    // present time would come out as recent and protected.
    const double when = Date::now().unixSeconds() - 40 * 86400.0;
    const struct timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
    ::utimensat(AT_FDCWD, home(".local/state/app/old.log").c_str(), times, AT_SYMLINK_NOFOLLOW);
    const auto report = scan(SpaceCleaningScanner::recommendedScopes(context));
    struct Row
    {
        std::filesystem::path path;
        SpaceCleaningKind kind;
        SpaceCleaningGroup group;
    };
    // Known caches are rebuildable at the level where their owner recreates them: a Chrome profile
    // folder, Firefox's cache2, the whole of ccache. The unknown "some.app.cache" is left to the
    // user's judgement, since nothing tells whether its content can be made again.
    const Row rows[] = {
        {cache / "google-chrome/Default", SpaceCleaningKind::browserCache, SpaceCleaningGroup::rebuildable},
        {cache / "mozilla/firefox/p.default/cache2", SpaceCleaningKind::browserCache, SpaceCleaningGroup::rebuildable},
        {cache / "ccache", SpaceCleaningKind::derivedData, SpaceCleaningGroup::rebuildable},
        {cache / "some.app.cache", SpaceCleaningKind::personalFile, SpaceCleaningGroup::review},
        {home(".local/state/app/old.log"), SpaceCleaningKind::oldDiagnostic, SpaceCleaningGroup::review},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path.string());
        const auto *candidate = find(report, row.path);
        ASSERT_NE(candidate, nullptr);
        EXPECT_EQ(candidate->kind, row.kind);
        EXPECT_EQ(candidate->group, row.group);
    }
    EXPECT_TRUE(find(report, cache / "google-chrome/Default")->isRecommendedForSelection());
    EXPECT_TRUE(find(report, cache / "ccache")->isRecommendedForSelection());
}

// Rebuildable whole folders are judged before everything else, each part in the order its scopes were walked, on one
// thread as on several: the order the findings list shows.
TEST_F(SpaceCleaningScannerTest, RebuildableWholeFoldersComeFirstThenTheRestInTheOrderFound)
{
    const auto cache = home().parent_path() / "cache-elsewhere";
    context.environment = {{"XDG_CACHE_HOME", cache.string()}};
    write("Documents/first.txt");
    writeAt(cache / "google-chrome/Default/Cache/data_0");
    write("Later/second.txt");
    writeAt(cache / "mozilla/firefox/p.default/cache2/entries/A1");
    // Ordinary folders and caches alternate on purpose. Walked in this order the items are found
    // as first.txt, Chrome, second.txt, Firefox; the report must list Chrome, Firefox, first.txt,
    // second.txt, which keeps the walking order within each part.
    const std::vector<SpaceCleaningScope> scopes{
        scope("Documents"),
        SpaceCleaningScope{Uuid::random(), SpaceCleaningURL::fileURL((cache / "google-chrome").string(), true),
                           SpaceCleaningScopeKind::browserCache, "Chrome"},
        scope("Later"),
        SpaceCleaningScope{Uuid::random(), SpaceCleaningURL::fileURL((cache / "mozilla/firefox").string(), true),
                           SpaceCleaningScopeKind::browserCache, "Firefox"},
    };
    const std::vector<std::string> expected{(cache / "google-chrome/Default").string(),
                                            (cache / "mozilla/firefox/p.default/cache2").string(),
                                            home("Documents/first.txt").string(), home("Later/second.txt").string()};
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        options.threads = threads;
        const auto report = scan(scopes);
        std::vector<std::string> found;
        // Keeps just the four paths of interest, in the report's order, so other candidates in
        // these folders do not disturb the comparison.
        for (const auto &candidate : report.candidates)
            if (const std::string path = candidate.url.path().str();
                std::find(expected.begin(), expected.end(), path) != expected.end())
                found.push_back(path);
        EXPECT_EQ(found, expected);
        // No other rebuildable item comes after the first item of another group.
        const auto firstOther = std::find_if(report.candidates.begin(), report.candidates.end(), [](const auto &item) {
            return item.group != SpaceCleaningGroup::rebuildable;
        });
        // Starts at the first item that is not rebuildable and looks through to the end of the
        // report, including the candidates that the filter above left out.
        EXPECT_TRUE(std::none_of(firstOther, report.candidates.end(),
                                 [](const auto &item) { return item.group == SpaceCleaningGroup::rebuildable; }));
    }
}

TEST_F(SpaceCleaningScannerTest, ACacheHoldingReleaseMaterialIsKeptWholeAndPointsToTheFileManager)
{
    // An installer image saved inside a build cache must not go with the cache: the whole folder is kept and the
    // user is sent to the file manager to take it out first.
    write(".cache/go-build/00/object");
    // The file holds nothing but the word "image", so it is its name and not its content that
    // marks it as installer material. The object file beside it makes the folder look like an
    // ordinary build cache.
    write(".cache/go-build/setup.dmg", "image");
    const auto report = scan(SpaceCleaningScanner::recommendedScopes(context));
    const auto *candidate = find(report, home(".cache/go-build"));
    ASSERT_NE(candidate, nullptr);
    EXPECT_EQ(candidate->kind, SpaceCleaningKind::releaseMaterial);
    EXPECT_EQ(candidate->group, SpaceCleaningGroup::protected_);
    EXPECT_EQ(candidate->reason, "目录中包含安装包、Xcode 归档或发布档案，保留整个目录。");
    EXPECT_EQ(candidate->impact, "请先确认这些文件已另行保存，再在文件管理器中处理。");
    EXPECT_FALSE(candidate->isRecommendedForSelection());
}

// Checks both ways of telling that a cache's owner is at work: ccache through the name of a
// running tool, here gcc, and Chrome through the desktop entry of a running application. In both
// cases the cache turns from rebuildable into protected.
TEST_F(SpaceCleaningScannerTest, BuildCacheInUseStaysWhileACompilerRuns)
{
    write(".cache/ccache/3/a/object");
    write(".cache/google-chrome/Default/Cache/data_0");
    std::filesystem::create_directories(home(".local/share/applications"));
    std::ofstream(home(".local/share/applications/google-chrome.desktop")) << "[Desktop Entry]\n";
    context.activeToolNames = {"gcc"};
    context.runningApplicationURLs = {
        SpaceCleaningURL::fileURL(home(".local/share/applications/google-chrome.desktop").string(), false)};
    const auto report = scan(SpaceCleaningScanner::recommendedScopes(context));
    for (const char *path : {".cache/ccache", ".cache/google-chrome/Default"}) {
        SCOPED_TRACE(path);
        const auto *candidate = find(report, home(path));
        ASSERT_NE(candidate, nullptr);
        EXPECT_EQ(candidate->kind, SpaceCleaningKind::runningApplication);
        EXPECT_EQ(candidate->group, SpaceCleaningGroup::protected_);
    }
}

// Maven's repository and the JetBrains caches stay while their owner works: Maven found running as a tool, the IDE
// as a tool (its launcher) or by the desktop entry it runs under. The Toolbox alone does not hold the caches.
TEST_F(SpaceCleaningScannerTest, ACacheOfARunningMavenOrJetBrainsIdeIsNotOffered)
{
    struct Case
    {
        const char *name;
        std::set<std::string> tools;
        const char *desktopEntry; // running, or none
        bool mavenInUse;
        bool jetBrainsInUse;
    };
    // The rows pair what is running with the two caches it may hold. The last two names contain
    // "jetbrains" but belong to the Toolbox, so a match on the vendor's name alone would wrongly
    // keep the IDE's cache.
    const Case cases[] = {
        {"nothing runs", {}, nullptr, false, false},
        {"mvn runs", {"mvn"}, nullptr, true, false},
        {"the IDE's launcher runs", {"jetbrains"}, nullptr, false, true},
        {"the IDE's own desktop entry", {}, "jetbrains-idea.desktop", false, true},
        {"a Toolbox-made desktop entry", {}, "jetbrains-pycharm-3f2a.desktop", false, true},
        {"the Flatpak's desktop entry", {}, "com.jetbrains.IntelliJ-IDEA-Community.desktop", false, true},
        {"only the Toolbox", {}, "jetbrains-toolbox.desktop", false, false},
        {"only the Toolbox from Flatpak", {}, "com.jetbrains.Toolbox.desktop", false, false},
    };
    write(".m2/repository/org/apache/commons/commons-lang3/3.14.0/commons-lang3-3.14.0.jar", std::string(4096, 'j'));
    write(".cache/JetBrains/IntelliJIdea2024.1/caches/content.dat", std::string(4096, 'i'));
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        context.activeToolNames = row.tools;
        // The context is shared by the rows, so the entry of the row before has to go. The desktop
        // files themselves stay on disk, which also shows that an installed IDE does not hold its
        // cache; a running one does.
        context.runningApplicationURLs.clear();
        if (row.desktopEntry) {
            const auto entry = home(".local/share/applications") / row.desktopEntry;
            writeAt(entry, "[Desktop Entry]\n");
            context.runningApplicationURLs = {SpaceCleaningURL::fileURL(entry.string(), false)};
        }
        const auto report = scan(SpaceCleaningScanner::recommendedScopes(context));
        const std::pair<std::filesystem::path, bool> items[] = {
            {home(".m2/repository/org"), row.mavenInUse},
            {home(".cache/JetBrains/IntelliJIdea2024.1"), row.jetBrainsInUse},
        };
        for (const auto &[path, inUse] : items) {
            SCOPED_TRACE(path.string());
            const auto *candidate = find(report, path);
            ASSERT_NE(candidate, nullptr);
            // Comparing with the expected flag checks both directions: a cache in use must have
            // this kind, and one not in use must not have it.
            EXPECT_EQ(candidate->kind == SpaceCleaningKind::runningApplication, inUse);
            EXPECT_EQ(candidate->group == SpaceCleaningGroup::protected_, inUse);
            if (inUse) {
                EXPECT_FALSE(candidate->isRecommendedForSelection());
            }
        }
    }
}

// ccache keeps sixteen hash folders, a tag and lock files: the user sees one rebuildable item at the folder ccache
// itself uses, wherever its variable, its older folder or the desktop's cache folder put it.
TEST_F(SpaceCleaningScannerTest, TheCompilerCacheIsOneItemAtTheFolderCcacheUses)
{
    struct Case
    {
        const char *name;
        std::string folder; // relative to the home folder's parent
        bool legacyFolderToo;
        // A function and not a ready value, because the variables need absolute paths below a
        // temporary folder that is known only when the test runs.
        std::function<SpaceCleaningEnvironment(const std::filesystem::path &)> environment;
    };
    const Case cases[] = {
        {"the desktop's cache folder", "home/.cache/ccache", false,
         [](const auto &) { return SpaceCleaningEnvironment{}; }},
        {"a cache folder elsewhere", "cache-elsewhere/ccache", false,
         [](const std::filesystem::path &base) {
             return SpaceCleaningEnvironment{{"XDG_CACHE_HOME", (base / "cache-elsewhere").string()}};
         }},
        {"the older folder ccache keeps using", "home/.ccache", false,
         [](const auto &) { return SpaceCleaningEnvironment{}; }},
        {"its variable, over the older folder", "compiler-cache", true,
         [](const std::filesystem::path &base) {
             return SpaceCleaningEnvironment{{"CCACHE_DIR", (base / "compiler-cache").string()}};
         }},
    };
    const std::filesystem::path base = home().parent_path();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one tree, so the folders any of them may have made are removed first.
        // Otherwise the older .ccache of one row could decide where the scanner looks for the
        // cache in another.
        std::filesystem::remove_all(home());
        std::filesystem::remove_all(base / "cache-elsewhere");
        std::filesystem::remove_all(base / "compiler-cache");
        std::filesystem::create_directories(home());
        const std::filesystem::path folder = base / row.folder;
        for (const char *file :
             {"0/1/3a5c0fdeR", "0/stats", "1/f/77b2aa01M", "1/stats", "1/f/77b2aa01M.lock", "CACHEDIR.TAG"})
            writeAt(folder / file, std::string(60'000, 'c'));
        std::filesystem::create_directories(folder / "tmp");
        // With the variable set, the older folder exists too and must lose: the scope and the item
        // are expected at the folder that CCACHE_DIR names.
        if (row.legacyFolderToo)
            writeAt(home(".ccache/0/1/oldR"));
        context.environment = row.environment(base);

        const auto scopes = SpaceCleaningScanner::recommendedScopes(context);
        // The folder must be a scope of its own exactly once, even where it lies inside the
        // general cache folder that is scanned as well.
        EXPECT_EQ(std::count_if(scopes.begin(), scopes.end(),
                                [&](const auto &scope) { return scope.directory.path() == folder.string(); }),
                  1);
        const auto report = scan(scopes);
        std::vector<std::string> inside;
        for (const auto &candidate : report.candidates)
            if (candidate.url.path().rfind(folder.string(), 0) == 0)
                inside.push_back(candidate.url.path());
        // Compares the full list of candidates at or below the folder, so an extra entry for a
        // hash folder, the tag or a lock file fails as surely as a missing item.
        EXPECT_EQ(inside, std::vector<std::string>{folder.string()}) << "one item, not its hash folders";
        const auto *item = find(report, folder);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->title, "ccache 缓存");
        EXPECT_EQ(item->kind, SpaceCleaningKind::derivedData);
        EXPECT_EQ(item->group, SpaceCleaningGroup::rebuildable) << item->reason;
        // The flag is optional, and an absent value is read as not verified.
        EXPECT_TRUE(item->isBulkVerified.value_or(false));
        EXPECT_TRUE(item->sizeIsComplete);
        // Six files of 60'000 bytes each give 360'000. The lower bound allows for anything else
        // the scanner may count in.
        EXPECT_GE(item->logicalBytes, 6 * 60'000);
        EXPECT_TRUE(item->isRecommendedForSelection());
    }
}

// A folder at ccache's place that holds a file of the user's is not ccache's alone: it is never offered whole.
TEST_F(SpaceCleaningScannerTest, ACompilerCacheHoldingOtherFilesIsNotOfferedWhole)
{
    write(".cache/ccache/0/1/3a5c0fdeR", std::string(60'000, 'c'));
    // One file that ccache would not have made is enough to stop the folder from being treated as
    // its cache.
    write(".cache/ccache/notes.txt", "mine");
    const auto report = scan(SpaceCleaningScanner::recommendedScopes(context));
    // The folder is no longer one item, but its content does not vanish from the results: the
    // user's file is listed by itself.
    EXPECT_EQ(find(report, home(".cache/ccache")), nullptr);
    ASSERT_NE(find(report, home(".cache/ccache/notes.txt")), nullptr);
}

// CMake, Meson and Cargo build folders in the project roots are build output, offered whole as Xcode's are; a
// folder holding its project's sources is the project and is never one.
TEST_F(SpaceCleaningScannerTest, BuildOutputInTheProjectRootsIsRecognised)
{
    // Writes a file and sets its time back thirty days. The folders around it keep the time of the
    // test run, so the age of thirty days expected in the reason has to come from the files
    // inside.
    const auto old = [&](const std::string &relative) {
        write(relative, std::string(120'000, 'b'));
        const double when = Date::now().unixSeconds() - 30 * 86400.0;
        const struct timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
        ::utimensat(AT_FDCWD, home(relative).c_str(), times, AT_SYMLINK_NOFOLLOW);
    };
    write("projects/app/CMakeLists.txt", "project(app)");
    old("projects/app/build/CMakeCache.txt");
    old("projects/app/build/CMakeFiles/app.dir/main.o");
    old("projects/app/build/app");
    write("src/tool/meson.build", "project('tool')");
    old("src/tool/builddir/build.ninja");
    old("src/tool/builddir/meson-private/coredata.dat");
    write("code/crate/Cargo.toml", "[package]");
    old("code/crate/target/CACHEDIR.TAG");
    old("code/crate/target/debug/crate");
    // An in-source CMake build: the project folder is not output.
    write("projects/inplace/CMakeLists.txt", "project(inplace)");
    // CMakeCache.txt now lies next to CMakeLists.txt. The cache file marks build output, but the
    // source file beside it shows that this is the project, and offering the folder would offer
    // the sources with it.
    old("projects/inplace/CMakeCache.txt");
    old("projects/inplace/CMakeFiles/x.o");

    const auto report = scan(SpaceCleaningScanner::globalScopes(context));
    struct Row
    {
        const char *path;
        const char *title;
    };
    // A title is made of the build tool's name and the path relative to the home, which tells
    // apart the many folders that are simply called "build" or "target".
    const Row rows[] = {
        {"projects/app/build", "CMake 构建产物 · projects/app/build"},
        {"src/tool/builddir", "Meson 构建产物 · src/tool/builddir"},
        {"code/crate/target", "Cargo 构建产物 · code/crate/target"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        const auto *item = find(report, home(row.path));
        ASSERT_NE(item, nullptr) << "listed as ordinary files";
        EXPECT_EQ(item->title, row.title);
        EXPECT_EQ(item->kind, SpaceCleaningKind::developmentFile);
        // Build output is left for the user to review and not marked rebuildable like a known
        // cache, although it is still suggested for cleaning.
        EXPECT_EQ(item->group, SpaceCleaningGroup::review) << item->reason;
        EXPECT_TRUE(item->isBulkVerified.value_or(false));
        EXPECT_NE(item->reason.str().find("30 天前"), std::string::npos) << item->reason;
        EXPECT_TRUE(item->isCleanupSuggestion());
    }
    EXPECT_EQ(find(report, home("projects/inplace")), nullptr);
    // Its files are the project's own: a project root offers folders and installer media only.
    EXPECT_EQ(find(report, home("projects/inplace/CMakeCache.txt")), nullptr);
}

TEST_F(SpaceCleaningScannerTest, InstallerMediaByPlace)
{
    // Makes the Chinese folders the download and desktop places. The English "Downloads" scanned
    // below is then an ordinary folder, which the row with Stale.AppImage relies on.
    write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n");
    const char *files[] = {"下载/tool.deb",
                           "Documents/old.rpm",
                           "下载/Editor.AppImage",
                           "桌面/setup.run",
                           "下载/app.flatpakref",
                           "Documents/Editor.AppImage",
                           "Applications/Tool.AppImage",
                           "Downloads/Stale.AppImage",
                           "Documents/app.flatpakref",
                           "Documents/setup.run"};
    for (const char *file : files)
        write(file);
    const auto report =
        scan({scope("下载", SpaceCleaningScopeKind::downloads), scope("桌面"), scope("Documents"), scope("Downloads"),
              scope("Applications", SpaceCleaningScopeKind::installedApplications)});
    struct Row
    {
        const char *path;
        SpaceCleaningKind kind;
        bool offered;
    };
    // Files with the same ending appear in several places on purpose: setup.run is a downloaded
    // image on the desktop and a personal file in Documents. Packages such as deb and rpm are the
    // exception and are installers in both places shown.
    const Row rows[] = {
        {"下载/tool.deb", SpaceCleaningKind::installerPackage, true},
        {"Documents/old.rpm", SpaceCleaningKind::installerPackage, true},
        {"下载/Editor.AppImage", SpaceCleaningKind::downloadedDiskImage, true},
        {"桌面/setup.run", SpaceCleaningKind::downloadedDiskImage, true},
        {"下载/app.flatpakref", SpaceCleaningKind::downloadedDiskImage, true},
        // An AppImage outside the download places is a program the user installed there.
        {"Documents/Editor.AppImage", SpaceCleaningKind::installedApplication, false},
        {"Applications/Tool.AppImage", SpaceCleaningKind::installedApplication, false},
        // The English folder is not the downloads folder once user-dirs.dirs names another.
        {"Downloads/Stale.AppImage", SpaceCleaningKind::installedApplication, false},
        {"Documents/app.flatpakref", SpaceCleaningKind::personalFile, false},
        {"Documents/setup.run", SpaceCleaningKind::personalFile, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        const auto *candidate = find(report, home(row.path));
        ASSERT_NE(candidate, nullptr);
        EXPECT_EQ(candidate->kind, row.kind);
        EXPECT_EQ(candidate->isCleanupSuggestion(), row.offered);
        if (row.kind == SpaceCleaningKind::installedApplication) {
            EXPECT_EQ(candidate->group, SpaceCleaningGroup::protected_);
        }
    }
    EXPECT_EQ(find(report, home("下载/tool.deb"))->reason, "DEB 安装包，可在不再需要安装或保留此版本时选择清理。");
}

// Projects live in ~/projects, ~/src and their siblings as often as in ~/Developer: the scan covers those that exist,
// so a project's dependencies and build output show up.
TEST_F(SpaceCleaningScannerTest, TheCommonProjectRootsThatExistAreScanned)
{
    write("projects/app/package.json", "{}");
    write("projects/app/node_modules/left-pad/index.js", std::string(200'000, 'j'));
    write("projects/app/CMakeLists.txt", "project(app)");
    write("projects/app/build/CMakeCache.txt", std::string(200'000, 'c'));
    write("projects/app/build/CMakeFiles/app.dir/app.o", std::string(200'000, 'o'));
    write("src/tool/main.c", "int main() {}");
    // A second name for the projects folder. It has to be resolved before roots are compared, or
    // the same tree would be walked two times.
    std::filesystem::create_directory_symlink(home("projects"), home("work"));

    const SpaceCleaningPlaces where = SpaceCleaningScanner::places(context);
    const std::vector<std::string> expected{home("Developer").string(), home("projects").string(),
                                            home("src").string()};
    // The order is checked as well. Developer is in the list although this test never creates it,
    // while the other roots appear only if they exist.
    EXPECT_EQ(SpaceCleaningScanner::projectRoots(where), expected) << "missing roots stay out, a link counts once";

    const auto scopes = SpaceCleaningScanner::globalScopes(context);
    for (const char *root : {"projects", "src"})
        EXPECT_EQ(std::count_if(scopes.begin(), scopes.end(),
                                [&](const auto &scope) { return scope.directory.path() == home(root).string(); }),
                  1)
            << root;
    for (const char *absent : {"code", "dev", "git", "workspace", "Projects"})
        EXPECT_FALSE(std::any_of(scopes.begin(), scopes.end(), [&](const auto &scope) {
            return scope.directory.path() == home(absent).string();
        })) << absent;

    const auto report = scan(scopes);
    const auto *dependencies = find(report, home("projects/app/node_modules"));
    ASSERT_NE(dependencies, nullptr) << "the project's dependencies were never shown";
    EXPECT_EQ(dependencies->group, SpaceCleaningGroup::protected_);
    // Accepts the build folder itself or something below it, so this test asks just whether the
    // output is shown; how it is classified is checked elsewhere.
    EXPECT_TRUE(std::any_of(report.candidates.begin(), report.candidates.end(), [&](const auto &candidate) {
        return candidate.url.path().rfind(home("projects/app/build").string(), 0) == 0;
    })) << "the project's build output was never shown";
}

// A project root holds source trees: like ~/Developer, every one of them offers its build output, dependencies and
// installer media, never the project's own files, and its entries are counted against a budget of their own, so a
// large checkout neither floods the results nor uses up the entries the rest of the scan needs. The same tree in
// Documents is an ordinary folder whose files are all listed.
TEST_F(SpaceCleaningScannerTest, ProjectRootsAreWalkedByTheDevelopmentRules)
{
    struct Case
    {
        const char *root;
        /// The folder is scanned by the development rules.
        bool development;
    };
    const Case cases[] = {{"Developer", true}, {"projects", true},  {"Projects", true}, {"src", true},
                          {"code", true},      {"dev", true},       {"git", true},      {"workspace", true},
                          {"work", true},      {"Documents", false}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.root);
        // Each row gets a home of its own, so a row sees one project root and nothing left by the
        // row before. The context is local for the same reason, and the fixture's members are not
        // used.
        TemporaryFolder folder;
        const std::filesystem::path homeFolder = std::filesystem::canonical(folder.path());
        SpaceCleaningContext own;
        own.homeDirectory = SpaceCleaningURL::fileURL(homeFolder.string(), true);
        const auto at = [&](const std::string &relative) { return homeFolder / row.root / relative; };
        writeAt(at("app/CMakeLists.txt"), "project(app)");
        writeAt(at("app/README.md"), "# app");
        // Forty sources in one folder are more than the general budget of 30 by themselves, so a
        // listing cut at that number would show in the count of checked entries.
        for (int index = 0; index < 40; ++index)
            writeAt(at("app/src/unit" + std::to_string(index) + ".c"), "int unit;");
        writeAt(at("app/build/CMakeCache.txt"), std::string(4'000, 'c'));
        writeAt(at("app/build/CMakeFiles/app.dir/main.o"), std::string(4'000, 'o'));
        writeAt(at("web/package.json"), "{}");
        writeAt(at("web/node_modules/left-pad/index.js"), "module.exports = 1;");
        writeAt(at("dist/tool_1.0_amd64.deb"), std::string(4'000, 'd'));
        writeAt(at("dist/install.run"), std::string(4'000, 'r'));
        writeAt(homeFolder / "Music/song.flac", "music");

        // Fewer entries than the project holds: only a walk with its own budget gets through to the music.
        const auto tight =
            SpaceCleaningOptions::make(30, 100'000, 32, 2'592'000, SpaceCleaningScanMode::cleanup, 1, std::nullopt);
        const auto scopeAt = [&](const std::filesystem::path &path) {
            return SpaceCleaningScope{Uuid::random(), SpaceCleaningURL::fileURL(path.string(), true),
                                      SpaceCleaningScopeKind::custom, path.filename().string()};
        };
        const auto report = SpaceCleaningScanner::scan(
            {scopeAt(homeFolder / row.root), scopeAt(homeFolder / "Music")}, own, tight, Date::now(),
            [] { return false; }, [](const SpaceCleaningProgress &) {});
        const auto listed = [&](const std::filesystem::path &path) { return find(report, path); };

        // The control row: the same tree in Documents lists its sources, spends the 30 entries and
        // never reaches the music. The checks after this block apply to project roots, so the row
        // ends here.
        if (!row.development) {
            EXPECT_NE(listed(at("app/src/unit0.c")), nullptr) << "an ordinary folder lists its files";
            EXPECT_TRUE(report.reachedLimit);
            EXPECT_EQ(listed(homeFolder / "Music/song.flac"), nullptr) << "the general budget was spent";
            continue;
        }
        EXPECT_TRUE(std::none_of(report.candidates.begin(), report.candidates.end(), [&](const auto &candidate) {
            const auto name = candidate.url.lastPathComponent();
            return name.ends_with(".c") || name == "README.md" || name == "CMakeLists.txt" || name == "package.json";
        })) << "a project's own files are listed";
        const auto *build = listed(at("app/build"));
        ASSERT_NE(build, nullptr) << "the build output is missing";
        EXPECT_EQ(build->kind, SpaceCleaningKind::developmentFile);
        EXPECT_TRUE(build->isBulkVerified.value_or(false));
        const auto *dependencies = listed(at("web/node_modules"));
        ASSERT_NE(dependencies, nullptr) << "the dependencies are missing";
        EXPECT_EQ(dependencies->group, SpaceCleaningGroup::protected_);
        const auto *package = listed(at("dist/tool_1.0_amd64.deb"));
        ASSERT_NE(package, nullptr) << "the installer package is missing";
        EXPECT_EQ(package->kind, SpaceCleaningKind::installerPackage);
        // A .run file in a project is more likely a product of the project than a download, so it
        // is shown as a development file for review, whereas the .deb next to it keeps its
        // installer kind.
        const auto *installer = listed(at("dist/install.run"));
        ASSERT_NE(installer, nullptr) << "the installer is missing";
        EXPECT_EQ(installer->kind, SpaceCleaningKind::developmentFile);
        EXPECT_EQ(installer->reason.str(), "开发目录中的文件，需要人工确认。");
        EXPECT_EQ(installer->group, SpaceCleaningGroup::review);

        EXPECT_FALSE(report.reachedLimit) << "the project's entries were counted against the scan's budget";
        EXPECT_TRUE(std::none_of(report.issues.begin(), report.issues.end(),
                                 [](const auto &issue) { return issue.kind == SpaceCleaningIssueKind::entryLimit; }));
        EXPECT_NE(listed(homeFolder / "Music/song.flac"), nullptr) << "the project used up the scan's entries";
        // Every entry of the project was looked at: the 40 sources of one folder were not cut at the 30 entries the
        // scan's own budget allows, and the files passed over still count as checked.
        EXPECT_GE(report.checkedEntries, 52) << "a project folder's listing was cut short";
    }
}

// A project root reached through a link is one root, walked at its real place by the same rules.
TEST_F(SpaceCleaningScannerTest, ALinkedProjectRootIsWalkedAtItsRealPlace)
{
    const std::filesystem::path elsewhere = home().parent_path() / "repositories";
    writeAt(elsewhere / "app/main.c", "int main() {}");
    writeAt(elsewhere / "app/release.deb", "deb");
    std::filesystem::create_directory_symlink(elsewhere, home("git"));

    const SpaceCleaningPlaces where = SpaceCleaningScanner::places(context);
    // The list names the real folder and not the link. A scope that is itself a link would be
    // refused, so the root has to be resolved before it becomes a scope.
    EXPECT_EQ(SpaceCleaningScanner::projectRoots(where),
              (std::vector<std::string>{home("Developer").string(), elsewhere.string()}));
    const auto scopes = SpaceCleaningScanner::globalScopes(context);
    const auto report = scan(scopes);
    // The source file stays out and the package is offered, which shows that the development rules
    // apply at the real place, although that place lies outside the home and has none of the usual
    // root names.
    EXPECT_EQ(find(report, elsewhere / "app/main.c"), nullptr);
    ASSERT_NE(find(report, elsewhere / "app/release.deb"), nullptr);
    EXPECT_EQ(find(report, elsewhere / "app/release.deb")->kind, SpaceCleaningKind::installerPackage);
}

// Without user-dirs.dirs a Chinese desktop's folders may be under the Chinese names, the English ones or both: the
// scan reads those that exist, so "下载" is never a name for a folder nobody scans.
TEST_F(SpaceCleaningScannerTest, WithoutTheFolderTableAChineseHomeScansTheNamedFoldersThatExist)
{
    struct Case
    {
        const char *name;
        const char *language;
        std::vector<std::string> made;
        std::vector<std::string> downloads;
    };
    // The last two columns differ where the language or the default decides: with neither folder
    // on disk the English name is still expected, and an English desktop ignores a Chinese folder
    // that exists.
    const Case cases[] = {
        {"both exist", "zh_CN.UTF-8", {"下载", "Downloads"}, {"下载", "Downloads"}},
        {"only the Chinese one", "zh_CN.UTF-8", {"下载"}, {"下载"}},
        {"only the English one", "zh_CN.UTF-8", {"Downloads"}, {"Downloads"}},
        {"neither keeps the English default", "zh_CN.UTF-8", {}, {"Downloads"}},
        {"an English desktop keeps the English names", "en_US.UTF-8", {"下载", "Downloads"}, {"Downloads"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Starts each row with an empty home, because the outcome depends on which of the two
        // folders exist.
        std::filesystem::remove_all(home());
        std::filesystem::create_directories(home());
        for (const std::string &folder : row.made)
            write(folder + "/setup-" + folder + ".bin", std::string(150'000, 's'));
        context.environment = {{"LANG", row.language}};
        const SpaceCleaningPlaces where = SpaceCleaningScanner::places(context);
        std::vector<std::string> expected;
        for (const std::string &folder : row.downloads)
            expected.push_back(home(folder).string());
        EXPECT_EQ(where.userDirectoryPaths(XdgUserDirectories::Key::download), expected);

        const auto scopes = SpaceCleaningScanner::recommendedScopes(context);
        std::vector<std::string> scanned;
        for (const auto &scope : scopes)
            if (scope.kind == SpaceCleaningScopeKind::downloads)
                scanned.push_back(scope.directory.path());
        // The scopes must hold the same folders in the same order as the places, so that what the
        // program calls the download folder is what it scans.
        EXPECT_EQ(scanned, expected);
        const auto report = scan(scopes);
        for (const std::string &folder : row.downloads)
            if (std::find(row.made.begin(), row.made.end(), folder) != row.made.end()) {
                // Only folders that this row created hold a file to look for. In the row where
                // neither exists, Downloads is expected as a scope but has nothing in it to find.
                EXPECT_NE(find(report, home(folder + "/setup-" + folder + ".bin")), nullptr) << folder;
            }
    }
    // A folder table, even one naming no download folder, is the desktop's word: no second folder is looked for.
    std::filesystem::remove_all(home());
    write("下载/a.bin");
    write("Downloads/b.bin");
    write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    // Replaces the whole environment, so the language now comes from LC_ALL with LANG unset. Both
    // folders exist and the language is Chinese, yet the table settles the matter: it does not
    // mention downloads, so the English default is the one answer.
    context.environment = {{"LC_ALL", "zh_CN.UTF-8"}};
    EXPECT_EQ(SpaceCleaningScanner::places(context).userDirectoryPaths(XdgUserDirectories::Key::download),
              std::vector<std::string>{home("Downloads").string()});
}

} // namespace SpaceCleaningScannerTestCases
