/*
 * Checks on real files that SpaceCleaningVerificationPool and the batch call checkItems answer
 * exactly as SpaceCleaningScanWorker::checkItem does for one object at a time. Two tests record
 * the identity of objects and of the folders above them, change the tree and then ask for the
 * checks, so that order carries their meaning. Another runs the whole scanner and swaps a folder
 * for a link from inside its progress callback. Recorded objects point at their scope, and the
 * item lists point at the recorded objects, so both have to outlive the checks.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningVerificationPool.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"
#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningVerificationPoolTestCases {

namespace {

std::string text(const std::filesystem::path &path)
{
    return path.string();
}

// Records one folder of an ancestor chain as it is on disk now. The identity is dereferenced
// without a test, so the folder must exist when this is called.
SpaceCleaningPathIdentity folderLevel(const std::filesystem::path &path)
{
    return SpaceCleaningPathIdentity{SpaceCleaningURL::fileURL(text(path), true), *SpaceCleaningFileIdentity::atPath(text(path))};
}

/// A home folder with `folders` x `files` small files under Documents/Tree, scanned as a custom scope.
class VerificationFixture : public ::testing::Test
{
protected:
    void build(int folders, int files)
    {
        for (int folder = 0; folder < folders; ++folder)
            for (int file = 0; file < files; ++file) {
                const auto directory = tree() / ("folder-" + std::to_string(folder));
                std::filesystem::create_directories(directory);
                std::ofstream(directory / ("file-" + std::to_string(file))) << folder << ':' << file;
            }
    }
    // Resolves links in the temporary path, so the paths built from it name the real folders and
    // can be compared as text with those a scan returns.
    std::filesystem::path home() const { return std::filesystem::canonical(m_folder.path()); }
    std::filesystem::path tree() const { return home() / "Documents" / "Tree"; }
    // Runs a complete scan of m_scope with a cancel callback that never cancels. The caller has to
    // set m_scope.directory first, since the fixture creates the scope with an empty one.
    SpaceCleaningReport scan(const std::function<void(const SpaceCleaningProgress &)> &progress)
    {
        SpaceCleaningContext context;
        context.homeDirectory = SpaceCleaningURL::fileURL(text(home()), true);
        const auto options = SpaceCleaningOptions::make(100'000, std::nullopt, 32, 2'592'000,
                                                        SpaceCleaningScanMode::cleanup, 1, std::nullopt);
        return SpaceCleaningScanner::scan({m_scope}, context, options, Date::now(), [] { return false; }, progress);
    }

    // Pending candidates keep a pointer to this member, so a test fills in its directory here once
    // the tree exists and does not use a short-lived local scope.
    SpaceCleaningScope m_scope{Uuid::random(), {}, SpaceCleaningScopeKind::custom, "Tree"};

private:
    TemporaryFolder m_folder;
};

} // namespace

TEST_F(VerificationFixture, ChecksComeBackInOrderAndMatchOneByOneChecks)
{
    build(6, 300);
    m_scope.directory = SpaceCleaningURL::fileURL(text(tree()), true);
    const auto root = SpaceCleaningAncestorChain{}.appending(folderLevel(tree()));
    std::vector<SpaceCleaningScanWorker::PendingCandidate> pending;
    for (int folder = 0; folder < 6; ++folder) {
        const auto directory = tree() / ("folder-" + std::to_string(folder));
        const auto chain = root.appending(folderLevel(directory));
        for (int file = 0; file < 300; ++file) {
            const auto path = directory / ("file-" + std::to_string(file));
            pending.push_back({SpaceCleaningURL::fileURL(text(path)), *SpaceCleaningFileIdentity::atPath(text(path)),
                               &m_scope, chain});
        }
    }
    // Some objects change after they were found: rewritten, removed, and a whole folder replaced by a link.
    std::ofstream(tree() / "folder-1" / "file-7") << "rewritten with more bytes";
    std::filesystem::remove(tree() / "folder-2" / "file-250");
    std::filesystem::rename(tree() / "folder-4", home() / "moved");
    // The moved files stay reachable through the link under their old paths and with their old
    // inodes. A check that followed the link would call all 300 unchanged, so only a look at
    // folder-4 itself can tell.
    std::filesystem::create_directory_symlink(home() / "moved", tree() / "folder-4");

    std::vector<const SpaceCleaningScanWorker::PendingCandidate *> items;
    for (const auto &item : pending)
        items.push_back(&item);
    std::vector<SpaceCleaningScanWorker::ItemCheck> pooled;
    {
        SpaceCleaningVerificationPool pool(items, 8);
        // Items are taken in rising order, each index once, because the pool checks only a limited
        // window ahead of the taker.
        for (std::size_t index = 0; index < items.size(); ++index) {
            auto check = pool.take(index, [] { return false; });
            ASSERT_TRUE(check.has_value()) << index;
            pooled.push_back(*check);
        }
    }
    std::size_t changed = 0;
    for (std::size_t index = 0; index < items.size(); ++index) {
        SCOPED_TRACE(items[index]->url.path());
        const auto alone = SpaceCleaningScanWorker::checkItem(*items[index]);
        EXPECT_EQ(pooled[index].unchanged, alone.unchanged);
        EXPECT_EQ(pooled[index].fresh, alone.fresh);
        changed += pooled[index].unchanged ? 0 : 1;
    }
    // One rewritten file, one removed file and the 300 files of folder-4 make 302 of the 1800
    // objects. The fixed sum catches both ways of checking being wrong alike.
    EXPECT_EQ(changed, 2U + 300U);
}

TEST_F(VerificationFixture, CancelledTakerGetsNothingAndThePoolStops)
{
    build(1, 50);
    m_scope.directory = SpaceCleaningURL::fileURL(text(tree()), true);
    const auto chain = SpaceCleaningAncestorChain{}.appending(folderLevel(tree())).appending(folderLevel(tree() / "folder-0"));
    std::vector<SpaceCleaningScanWorker::PendingCandidate> pending;
    for (int file = 0; file < 50; ++file) {
        const auto path = tree() / "folder-0" / ("file-" + std::to_string(file));
        pending.push_back({SpaceCleaningURL::fileURL(text(path)), *SpaceCleaningFileIdentity::atPath(text(path)), &m_scope, chain});
    }
    std::vector<const SpaceCleaningScanWorker::PendingCandidate *> items;
    for (const auto &item : pending)
        items.push_back(&item);
    SpaceCleaningVerificationPool pool(items, 4);
    ASSERT_TRUE(pool.take(0, [] { return false; }).has_value());
    // Asking for an item out of order never completes by itself; only the cancellation ends the wait.
    int polls = 0;
    // The index is 50 plus the window, past the end of the list. The callback answers false,
    // false, true, so the third poll ends the wait.
    EXPECT_FALSE(pool.take(items.size() + SpaceCleaningVerificationPool::kWindow, [&] { return ++polls >= 3; }).has_value());
    EXPECT_EQ(polls, 3);
}

TEST_F(VerificationFixture, FolderSwappedForALinkWhileWorkersVerifyIsNotFollowed)
{
    // More objects than the pool may check ahead of the scan, so the last folder is checked after the swap.
    constexpr int kFolders = 40;
    constexpr int kFiles = 30;
    // With 40 folders of 30 files there are 1200 objects, and the limit adds two folders' worth,
    // 60, to the window. The build therefore stops if kWindow reaches 1140, as the swap could then
    // come too late for the last folder.
    static_assert(kFolders * kFiles > static_cast<int>(SpaceCleaningVerificationPool::kWindow) + 2 * kFiles);
    build(kFolders, kFiles);
    m_scope.directory = SpaceCleaningURL::fileURL(text(tree()), true);
    const auto before = scan([](const SpaceCleaningProgress &) {});
    ASSERT_EQ(before.candidates.size(), static_cast<std::size_t>(kFolders * kFiles));
    // The victim comes from the end of a real scan because the scanner decides the order; the
    // folder with the highest number need not be last.
    const auto victim = std::filesystem::path(before.candidates.back().url.path()).parent_path();

    // Outside the scope: files with the same names as the victim's.
    std::set<std::uint64_t> outsideInodes;
    for (int file = 0; file < kFiles; ++file) {
        const auto path = home() / "Outside" / ("file-" + std::to_string(file));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "outside " << file;
        // A file reached through the link would have an ordinary path inside the victim folder;
        // its inode is what gives it away.
        outsideInodes.insert(SpaceCleaningFileIdentity::atPath(text(path))->inode);
    }
    bool swapped = false;
    const auto after = scan([&](const SpaceCleaningProgress &progress) {
        // The swap happens once, at the first verified item. Without the flag a second matching
        // report would try the rename again, this time on the link.
        if (!swapped && progress.phase == SpaceCleaningScanPhase::verifying && progress.completedItems == 1) {
            swapped = true;
            std::filesystem::rename(victim, home() / "moved-victim");
            std::filesystem::create_directory_symlink(home() / "Outside", victim);
        }
    });
    ASSERT_TRUE(swapped);

    // The earlier scan minus the victim's 30 files leaves 1170 paths, kept in scan order so that
    // the comparison below also checks the order.
    std::vector<std::string> expected;
    for (const auto &candidate : before.candidates)
        if (std::filesystem::path(candidate.url.path()).parent_path() != victim)
            expected.push_back(candidate.url.path());
    std::vector<std::string> found;
    for (const auto &candidate : after.candidates) {
        found.push_back(candidate.url.path());
        EXPECT_EQ(outsideInodes.count(candidate.identity.inode), 0U) << candidate.url.path();
    }
    // Everything else is still found, in the same order; nothing from behind the link.
    EXPECT_EQ(found, expected);
    // Each of the 30 files left out must be reported as changed under its old path, so none
    // disappears from the result in silence.
    const auto changed = std::count_if(after.issues.begin(), after.issues.end(), [&](const SpaceCleaningIssue &issue) {
        return issue.kind == SpaceCleaningIssueKind::changed &&
               std::filesystem::path(issue.url.path()).parent_path() == victim;
    });
    EXPECT_EQ(changed, kFiles);
}

TEST(SpaceCleaningItemChecks, ChecksSharingTheirFoldersAnswerAsOneByOneChecksAfterEachChange)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char *label;
        /// Changes the tree under `root` (holding Tree/a/b with file-0 .. file-5) after the objects were found.
        std::function<void(const fs::path &root)> change;
        /// Objects still unchanged out of eight: five in b sharing one chain, one more in b with a chain of its own,
        /// one in Outside, and one in Outside whose chain names Tree and Outside (levels not on one path).
        std::size_t unchanged;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](const fs::path &) {}, 8},
        {"one object rewritten", [](const fs::path &root) { std::ofstream(root / "Tree/a/b/file-2") << "longer than before"; }, 7},
        {"one object removed", [](const fs::path &root) { fs::remove(root / "Tree/a/b/file-3"); }, 7},
        {"one object replaced by a link",
         [](const fs::path &root) {
             fs::remove(root / "Tree/a/b/file-4");
             fs::create_symlink(root / "Outside/file-4", root / "Tree/a/b/file-4");
         },
         7},
        {"middle folder replaced by another folder",
         [](const fs::path &root) {
             // The folder b goes back with its old inode and files, so only the level a differs.
             // That alone must turn the six objects in b into changed ones, while the object whose
             // chain names Tree stays unchanged although Tree's entries were replaced.
             fs::rename(root / "Tree/a", root / "old-a");
             fs::create_directories(root / "Tree/a");
             fs::rename(root / "old-a/b", root / "Tree/a/b");
         },
         2},
        {"innermost folder swapped for a link",
         [](const fs::path &root) {
             fs::rename(root / "Tree/a/b", root / "moved-b");
             // Outside holds files with the same names, so a lookup through the link would still
             // find something at each object's path.
             fs::create_directory_symlink(root / "Outside", root / "Tree/a/b");
         },
         2},
        {"middle folder swapped for a link to itself",
         [](const fs::path &root) {
             fs::rename(root / "Tree/a", root / "Tree/real-a");
             // Every file and folder keeps its inode here; the only sign of the change is a link
             // in the middle of the path.
             fs::create_directory_symlink(root / "Tree/real-a", root / "Tree/a");
         },
         2},
        {"outermost folder swapped for a link to itself",
         [](const fs::path &root) {
             fs::rename(root / "Tree", root / "real-tree");
             // Besides the six objects in b this also changes Outside/file-0, whose chain names
             // Tree, and leaves only Outside/alone.
             fs::create_directory_symlink(root / "real-tree", root / "Tree");
         },
         1},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.label);
        TemporaryFolder folder;
        const fs::path root = fs::canonical(folder.path());
        for (int file = 0; file < 6; ++file) {
            fs::create_directories(root / "Tree/a/b");
            fs::create_directories(root / "Outside");
            std::ofstream(root / "Tree/a/b" / ("file-" + std::to_string(file))) << file;
            std::ofstream(root / "Outside" / ("file-" + std::to_string(file))) << "outside";
        }
        std::ofstream(root / "Outside/alone") << "alone";
        const SpaceCleaningScope scope{Uuid::random(), SpaceCleaningURL::fileURL(text(root / "Tree"), true),
                                       SpaceCleaningScopeKind::custom, "Tree"};
        const auto shared =
            SpaceCleaningAncestorChain{}.appending(folderLevel(root / "Tree")).appending(folderLevel(root / "Tree/a")).appending(
                folderLevel(root / "Tree/a/b"));
        // Reads the identity at the moment of the call, so the objects have to be built before
        // row.change runs.
        const auto object = [&](const fs::path &path, SpaceCleaningAncestorChain chain) {
            return SpaceCleaningScanWorker::PendingCandidate{SpaceCleaningURL::fileURL(text(path)),
                                                             *SpaceCleaningFileIdentity::atPath(text(path)), &scope,
                                                             std::move(chain)};
        };
        std::vector<SpaceCleaningScanWorker::PendingCandidate> pending;
        for (int file = 0; file < 5; ++file)
            pending.push_back(object(root / "Tree/a/b" / ("file-" + std::to_string(file)), shared));
        // The same folders as a chain of its own, and a chain whose levels do not lie on the object's path.
        pending.push_back(object(root / "Tree/a/b/file-5", SpaceCleaningAncestorChain(shared.toVector())));
        pending.push_back(object(root / "Outside/alone", {folderLevel(root / "Outside")}));
        pending.push_back(object(root / "Outside/file-0", {folderLevel(root / "Tree"), folderLevel(root / "Outside")}));
        row.change(root);

        std::vector<const SpaceCleaningScanWorker::PendingCandidate *> items;
        for (const auto &item : pending)
            items.push_back(&item);
        // checkItems writes its results through a bare pointer, one slot per item, so the vector
        // needs its full size before the call.
        std::vector<SpaceCleaningScanWorker::ItemCheck> grouped(items.size());
        SpaceCleaningScanWorker::checkItems(items.data(), items.size(), grouped.data());
        std::size_t unchanged = 0;
        for (std::size_t index = 0; index < items.size(); ++index) {
            SCOPED_TRACE(items[index]->url.path());
            const auto alone = SpaceCleaningScanWorker::checkItem(*items[index]);
            EXPECT_EQ(grouped[index].unchanged, alone.unchanged);
            EXPECT_EQ(grouped[index].fresh, alone.fresh);
            if (grouped[index].unchanged) {
                // An unchanged object must show the identity recorded before the change; for a
                // changed one only agreement with the single check is required.
                EXPECT_EQ(grouped[index].fresh, items[index]->identity);
                unchanged += 1;
            }
        }
        // The fixed count keeps a row from passing when both ways of checking fail alike.
        EXPECT_EQ(unchanged, row.unchanged);
    }
}

} // namespace SpaceCleaningVerificationPoolTestCases
