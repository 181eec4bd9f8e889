/*
 * Checks that objects found by a scan are judged changed or unchanged correctly when the file tree
 * is altered between finding and checking. A test builds a real tree in a temporary folder,
 * records each object's identity together with a chain of the identities of its parent folders,
 * alters the tree, and then asks for the verdicts. Batch verdicts from checkItems, called directly
 * or through an ordered pool, must equal those of checkItem on the same object. One test instead
 * runs the whole scanner and alters the tree from its progress callback. Order matters throughout:
 * an identity describes the moment it is read, so recording before or after the change decides
 * what a case tests.
 */
#include "ZazovoruVoda/Foundation/OrderedWorkPool.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningItemChecksTestCases {

namespace {

std::string text(const std::filesystem::path &path)
{
    return path.string();
}

// Reads the folder's identity at the moment of the call, so a level built before a change holds
// the old folder and one built afterwards holds whatever then stands at that path. The folder must
// exist, because the result of atPath is dereferenced unchecked.
SpaceCleaningPathIdentity folderLevel(const std::filesystem::path &path)
{
    return SpaceCleaningPathIdentity{SpaceCleaningURL::fileURL(text(path), true),
                                     *SpaceCleaningFileIdentity::atPath(text(path))};
}

/// A home folder with `folders` x `files` small files under Documents/Tree, scanned as a custom scope.
class VerificationFixture : public ::testing::Test
{
protected:
    // Each file holds its own two numbers, so folder 1, file 7 becomes folder-1/file-7 with the
    // three bytes "1:7". The counts decide how many objects a scan finds: folders times files.
    void build(int folders, int files)
    {
        for (int folder = 0; folder < folders; ++folder)
            for (int file = 0; file < files; ++file) {
                const auto directory = tree() / ("folder-" + std::to_string(folder));
                std::filesystem::create_directories(directory);
                // The stream is a temporary, closed at the end of the statement, so the bytes are
                // written out before a scan or an identity read follows.
                std::ofstream(directory / ("file-" + std::to_string(file))) << folder << ':' << file;
            }
    }
    // Resolving links here means that the only links on the tested paths are the ones a test
    // creates itself. Otherwise a temporary folder reached through a link would add a link to each
    // path.
    std::filesystem::path home() const { return std::filesystem::canonical(m_folder.path()); }
    std::filesystem::path tree() const { return home() / "Documents" / "Tree"; }
    // Runs one scan over m_scope with a cancel callback that never asks to stop. The test must
    // have set m_scope.directory first; the scope is copied into the list on each call, so later
    // edits reach only later scans.
    SpaceCleaningReport scan(const std::function<void(const SpaceCleaningProgress &)> &progress)
    {
        SpaceCleaningContext context;
        context.homeDirectory = SpaceCleaningURL::fileURL(text(home()), true);
        const auto options = SpaceCleaningOptions::make(100'000, std::nullopt, 32, 2'592'000,
                                                        SpaceCleaningScanMode::cleanup, 1, std::nullopt);
        return SpaceCleaningScanner::scan(
            {m_scope}, context, options, Date::now(), [] { return false; }, progress);
    }

    // The directory stays empty here and is filled in by the tests after build. It can't be
    // initialized from tree(), because that reads m_folder, which is declared later and so is not
    // yet constructed at this point.
    SpaceCleaningScope m_scope{Uuid::random(), {}, SpaceCleaningScopeKind::custom, "Tree"};

private:
    TemporaryFolder m_folder;
};

} // namespace

// Compares the pooled verdicts with one-by-one verdicts for 1800 objects in 6 folders, of which
// 302 are disturbed after being recorded.
TEST_F(VerificationFixture, ChecksComeBackInOrderAndMatchOneByOneChecks)
{
    build(6, 300);
    m_scope.directory = SpaceCleaningURL::fileURL(text(tree()), true);
    // Appending leaves this const chain as it is and returns a longer one, so the six folder
    // chains below all start from the same recorded tree level.
    const auto root = SpaceCleaningAncestorChain{}.appending(folderLevel(tree()));
    std::vector<SpaceCleaningScanWorker::PendingCandidate> pending;
    for (int folder = 0; folder < 6; ++folder) {
        const auto directory = tree() / ("folder-" + std::to_string(folder));
        const auto chain = root.appending(folderLevel(directory));
        for (int file = 0; file < 300; ++file) {
            const auto path = directory / ("file-" + std::to_string(file));
            // Identity and chain are both taken before the changes below; taken afterwards, they
            // would describe the altered tree and nothing would count as changed.
            pending.push_back({SpaceCleaningURL::fileURL(text(path)), *SpaceCleaningFileIdentity::atPath(text(path)),
                               &m_scope, chain});
        }
    }
    // Some objects change after they were found: rewritten, removed, and a whole folder replaced by a link.
    std::ofstream(tree() / "folder-1" / "file-7") << "rewritten with more bytes";
    std::filesystem::remove(tree() / "folder-2" / "file-250");
    // The folder has to move away before a link can take its name. Afterwards folder-4/file-0
    // still leads to the very same file as before, so the file's own identity can't reveal the
    // change; the folder level has to.
    std::filesystem::rename(tree() / "folder-4", home() / "moved");
    std::filesystem::create_directory_symlink(home() / "moved", tree() / "folder-4");

    // These pointers lead into pending, which must not grow or be reordered from here on. The
    // pool's workers read through them too, so both vectors are declared outside the pool's block.
    std::vector<const SpaceCleaningScanWorker::PendingCandidate *> items;
    for (const auto &item : pending)
        items.push_back(&item);
    std::vector<SpaceCleaningScanWorker::ItemCheck> pooled;
    {
        // As the scan checks them: batches of 64 on eight threads, at most 2048 ahead of the taker.
        OrderedWorkPool<SpaceCleaningScanWorker::ItemCheck> pool(
            {8, 64, 2048, false}, [&](std::size_t first, std::size_t last, SpaceCleaningScanWorker::ItemCheck *checks,
                                      const std::stop_token &) {
                // The range is half open: items first to last - 1, with checks pointing at the
                // slot for first. As 300 is not a multiple of 64, a batch can span two folders;
                // cut evenly from 0, items 256 to 319 cover the end of folder-0 and the start of
                // folder-1.
                SpaceCleaningScanWorker::checkItems(items.data() + first, last - first, checks);
            });
        pool.add(items.size());
        for (std::size_t index = 0; index < items.size(); ++index) {
            auto check = pool.take(index);
            // Has to be an ASSERT, since the next line dereferences the result.
            ASSERT_TRUE(check.has_value()) << index;
            pooled.push_back(*check);
        }
    }
    std::size_t changed = 0;
    for (std::size_t index = 0; index < items.size(); ++index) {
        SCOPED_TRACE(items[index]->url.path());
        // The tree is not touched between the pooled checks and this one, so a difference can come
        // only from the way the items were checked.
        const auto alone = SpaceCleaningScanWorker::checkItem(*items[index]);
        EXPECT_EQ(pooled[index].unchanged, alone.unchanged);
        // Compared for changed items as well, so both ways must also agree on what they report for
        // an object that was removed or lies behind a link.
        EXPECT_EQ(pooled[index].fresh, alone.fresh);
        changed += pooled[index].unchanged ? 0 : 1;
    }
    // The 2 are the rewritten file-7 and the removed file-250; the 300 are all the files of
    // folder-4, now behind a link.
    EXPECT_EQ(changed, 2U + 300U);
}

TEST_F(VerificationFixture, FolderSwappedForALinkWhileWorkersVerifyIsNotFollowed)
{
    // More objects than the pool may check ahead of the scan, so the last folder is checked after the swap.
    constexpr int kFolders = 80;
    // 80 x 30 gives 2400 objects, more than 2048 + 60 = 2108. The last folder's 30 objects start
    // at index 2370, out of reach of the workers while the first item is being completed.
    constexpr int kFiles = 30;
    // The checks run at most 2048 items ahead of the run's thread.
    static_assert(kFolders * kFiles > 2048 + 2 * kFiles);
    build(kFolders, kFiles);
    m_scope.directory = SpaceCleaningURL::fileURL(text(tree()), true);
    // The undisturbed scan supplies the expected paths and their order, and also shows which
    // folder comes last, so the test needs no assumption about how folder names are sorted.
    const auto before = scan([](const SpaceCleaningProgress &) {});
    ASSERT_EQ(before.candidates.size(), static_cast<std::size_t>(kFolders * kFiles));
    const auto victim = std::filesystem::path(before.candidates.back().url.path()).parent_path();

    // Outside the scope: files with the same names as the victim's.
    std::set<std::uint64_t> outsideInodes;
    // If the link were followed, victim/file-0 would open one of these files under a path that
    // looks right. Their inodes are kept because the path alone could not tell the two apart.
    for (int file = 0; file < kFiles; ++file) {
        const auto path = home() / "Outside" / ("file-" + std::to_string(file));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "outside " << file;
        outsideInodes.insert(SpaceCleaningFileIdentity::atPath(text(path))->inode);
    }
    bool swapped = false;
    const auto after = scan([&](const SpaceCleaningProgress &progress) {
        // The flag makes the swap happen once. Should the callback see a count of 1 again, a
        // second rename would try to move the link onto the existing moved-victim folder and
        // throw.
        if (!swapped && progress.phase == SpaceCleaningScanPhase::verifying && progress.completedItems == 1) {
            swapped = true;
            std::filesystem::rename(victim, home() / "moved-victim");
            std::filesystem::create_directory_symlink(home() / "Outside", victim);
        }
    });
    ASSERT_TRUE(swapped);

    // Leaves out the victim's 30 paths, so 2370 remain, in the order of the first scan.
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
    // Dropping the victim's files silently is not enough: each of the 30 has to be reported as a
    // changed issue under its original path.
    const auto changed = std::count_if(after.issues.begin(), after.issues.end(), [&](const SpaceCleaningIssue &issue) {
        return issue.kind == SpaceCleaningIssueKind::changed &&
               std::filesystem::path(issue.url.path()).parent_path() == victim;
    });
    EXPECT_EQ(changed, kFiles);
}

TEST(SpaceCleaningItemChecks, ChecksSharingTheirFoldersAnswerAsOneByOneChecksAfterEachChange)
{
    namespace fs = std::filesystem;
    // Each row runs on a newly built tree, so the changes of one row don't carry over to the next.
    struct Case
    {
        const char *label;
        /// Changes the tree under `root` (holding Tree/a/b with file-0 .. file-5) after the objects were found.
        std::function<void(const fs::path &root)> change;
        /// Objects still unchanged out of eight: five in b sharing one chain, one more in b with a chain of its own,
        /// one in Outside, and one in Outside whose chain names Tree and Outside (levels not on one path).
        std::size_t unchanged;
    };
    // Six of the eight objects lie in b, so a broken level above them leaves 8 - 6 = 2. Removing
    // or replacing one file leaves 7: the entries of b change, yet its other files still count, so
    // a folder level is judged by which folder it is, not by its contents.
    const std::vector<Case> cases = {
        {"nothing changed", [](const fs::path &) {}, 8},
        {"one object rewritten",
         [](const fs::path &root) { std::ofstream(root / "Tree/a/b/file-2") << "longer than before"; }, 7},
        {"one object removed", [](const fs::path &root) { fs::remove(root / "Tree/a/b/file-3"); }, 7},
        {"one object replaced by a link",
         [](const fs::path &root) {
             // The link leads to a real file of the same name, so opening the path would succeed;
             // the object must still count as changed.
             fs::remove(root / "Tree/a/b/file-4");
             fs::create_symlink(root / "Outside/file-4", root / "Tree/a/b/file-4");
         },
         7},
        {"middle folder replaced by another folder",
         [](const fs::path &root) {
             // b and its files are moved, not copied, and stay the same objects. Just the level a
             // is a different folder, and that alone must fail all six objects in b.
             fs::rename(root / "Tree/a", root / "old-a");
             fs::create_directories(root / "Tree/a");
             fs::rename(root / "old-a/b", root / "Tree/a/b");
         },
         2},
        {"innermost folder swapped for a link",
         [](const fs::path &root) {
             // Outside also holds file-0 to file-5, so the old paths keep leading to files, only
             // to other ones.
             fs::rename(root / "Tree/a/b", root / "moved-b");
             fs::create_directory_symlink(root / "Outside", root / "Tree/a/b");
         },
         2},
        {"middle folder swapped for a link to itself",
         [](const fs::path &root) {
             // Each path still reaches the same folders and files, through real-a. The link at a
             // level is the sole difference, and it is enough to fail the six objects.
             fs::rename(root / "Tree/a", root / "Tree/real-a");
             fs::create_directory_symlink(root / "Tree/real-a", root / "Tree/a");
         },
         2},
        {"outermost folder swapped for a link to itself",
         [](const fs::path &root) {
             // The object whose chain names both Tree and Outside now fails too, which leaves
             // Outside/alone as the single unchanged one.
             fs::rename(root / "Tree", root / "real-tree");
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
        const auto shared = SpaceCleaningAncestorChain{}
                                .appending(folderLevel(root / "Tree"))
                                .appending(folderLevel(root / "Tree/a"))
                                .appending(folderLevel(root / "Tree/a/b"));
        // Reads the object's identity when called, so it must run before row.change. The candidate
        // keeps a pointer to scope, which is declared earlier in the loop body and therefore
        // outlives pending.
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
        // Outside does not lie in Tree, so its level can't be reached by descending from the one
        // before. The first row still expects this object to be unchanged: both folders are the
        // recorded ones.
        pending.push_back(object(root / "Outside/file-0", {folderLevel(root / "Tree"), folderLevel(root / "Outside")}));
        row.change(root);

        std::vector<const SpaceCleaningScanWorker::PendingCandidate *> items;
        for (const auto &item : pending)
            items.push_back(&item);
        // Sized beforehand, because checkItems gets a bare pointer and writes one result per item.
        std::vector<SpaceCleaningScanWorker::ItemCheck> grouped(items.size());
        SpaceCleaningScanWorker::checkItems(items.data(), items.size(), grouped.data());
        std::size_t unchanged = 0;
        for (std::size_t index = 0; index < items.size(); ++index) {
            SCOPED_TRACE(items[index]->url.path());
            const auto alone = SpaceCleaningScanWorker::checkItem(*items[index]);
            EXPECT_EQ(grouped[index].unchanged, alone.unchanged);
            EXPECT_EQ(grouped[index].fresh, alone.fresh);
            if (grouped[index].unchanged) {
                // An unchanged verdict also promises that the identity read now equals the one
                // recorded before the change. For changed items the test asks only that both ways
                // of checking agree.
                EXPECT_EQ(grouped[index].fresh, items[index]->identity);
                unchanged += 1;
            }
        }
        EXPECT_EQ(unchanged, row.unchanged);
    }
}

// One call checks the items of several folders, and the folders they share are opened and compared once for all of
// them; a level is taken as proven only for the very object it was proven for, so a chain recorded before a folder
// was replaced fails even when a chain through the new folder was just proven.
TEST(SpaceCleaningItemChecks, NeighbouringFoldersShareTheirProvenLevelsOnlyForTheSameObjects)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char *label;
        /// Changes the tree under `root` (Tree/a/b1, Tree/a/b2, Tree/c/b3, three files each) after the objects
        /// were found.
        std::function<void(const fs::path &root)> change;
        /// Which folders' objects are still unchanged (three objects each; b1 is checked twice, first through a
        /// chain recorded after the change).
        std::set<std::string> unchanged;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](const fs::path &) {}, {"b1", "b1 again", "b2", "b3"}},
        {"a sibling folder replaced by another folder",
         [](const fs::path &root) {
             // The three files move into the new b2 and stay the same objects at the same paths,
             // so their own identities match; the replaced folder level must fail them.
             fs::rename(root / "Tree/a/b2", root / "old-b2");
             fs::create_directories(root / "Tree/a/b2");
             for (int file = 0; file < 3; ++file)
                 fs::rename(root / "old-b2" / ("file-" + std::to_string(file)),
                            root / "Tree/a/b2" / ("file-" + std::to_string(file)));
         },
         {"b1", "b1 again", "b3"}},
        {"the shared middle folder replaced, its subfolders moved into the new one",
         [](const fs::path &root) {
             // The old chains of b1 and b2 name the former Tree/a and fail, although b1 and b2
             // themselves are the same folders. The chain recorded afterwards names the new Tree/a
             // and passes, and b3 passes through Tree/c.
             fs::rename(root / "Tree/a", root / "old-a");
             fs::create_directories(root / "Tree/a");
             fs::rename(root / "old-a/b1", root / "Tree/a/b1");
             fs::rename(root / "old-a/b2", root / "Tree/a/b2");
         },
         {"b1 again", "b3"}},
        {"a sibling folder swapped for a link to another",
         [](const fs::path &root) {
             // b2/file-0 now leads to b1/file-0, in a folder whose level was proven earlier in the
             // same call. That proof must not carry over to the path through b2.
             fs::rename(root / "Tree/a/b2", root / "moved-b2");
             fs::create_directory_symlink(root / "Tree/a/b1", root / "Tree/a/b2");
         },
         {"b1", "b1 again", "b3"}},
        {"the outermost folder swapped for a link to itself",
         [](const fs::path &root) {
             // Even "b1 again", whose levels are read through the link after the change, is
             // expected to fail, so a link at a level is refused no matter when the chain was
             // recorded.
             fs::rename(root / "Tree", root / "real-tree");
             fs::create_directory_symlink(root / "real-tree", root / "Tree");
         },
         {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.label);
        TemporaryFolder folder;
        const fs::path root = fs::canonical(folder.path());
        for (const char *inner : {"Tree/a/b1", "Tree/a/b2", "Tree/c/b3"}) {
            fs::create_directories(root / inner);
            for (int file = 0; file < 3; ++file)
                std::ofstream(root / inner / ("file-" + std::to_string(file))) << inner << file;
        }
        const SpaceCleaningScope scope{Uuid::random(), SpaceCleaningURL::fileURL(text(root / "Tree"), true),
                                       SpaceCleaningScopeKind::custom, "Tree"};
        const auto tree = SpaceCleaningAncestorChain{}.appending(folderLevel(root / "Tree"));
        const auto a = tree.appending(folderLevel(root / "Tree/a"));
        // b1 and b2 have the levels Tree and Tree/a in common, while b3 shares just Tree with
        // them. All three chains are complete before the change.
        std::vector<std::pair<std::string, SpaceCleaningAncestorChain>> folders = {
            {"b1", a.appending(folderLevel(root / "Tree/a/b1"))},
            {"b2", a.appending(folderLevel(root / "Tree/a/b2"))},
            {"b3", tree.appending(folderLevel(root / "Tree/c")).appending(folderLevel(root / "Tree/c/b3"))},
        };
        std::vector<std::pair<std::string, SpaceCleaningScanWorker::PendingCandidate>> pending;
        // Records the files as they are at the time of the call: the first three calls come before
        // row.change, the one for "b1 again" after it.
        const auto add = [&](const std::string &label, const std::string &inner,
                             const SpaceCleaningAncestorChain &chain) {
            for (int file = 0; file < 3; ++file) {
                const auto path = root / inner / ("file-" + std::to_string(file));
                pending.emplace_back(label, SpaceCleaningScanWorker::PendingCandidate{
                                                SpaceCleaningURL::fileURL(text(path)),
                                                *SpaceCleaningFileIdentity::atPath(text(path)), &scope, chain});
            }
        };
        add("b1", "Tree/a/b1", folders[0].second);
        add("b2", "Tree/a/b2", folders[1].second);
        add("b3", "Tree/c/b3", folders[2].second);
        row.change(root);
        // Recorded after the change, through the same paths as b1's first chain; checked first, so the chains
        // recorded before the change meet the levels it proved.
        add("b1 again", "Tree/a/b1",
            SpaceCleaningAncestorChain{}
                .appending(folderLevel(root / "Tree"))
                .appending(folderLevel(root / "Tree/a"))
                .appending(folderLevel(root / "Tree/a/b1")));
        // The first three calls added 3 x 3 = 9 entries, so index 9 is the first "b1 again"
        // object. The resulting order is b1 again, b1, b2, b3.
        std::rotate(pending.begin(), pending.begin() + 9, pending.end());

        // Taken after the rotation, which moves entries between slots; earlier pointers would lead
        // to other objects than intended.
        std::vector<const SpaceCleaningScanWorker::PendingCandidate *> items;
        for (const auto &[label, item] : pending)
            items.push_back(&item);
        // Counts the process's open descriptors through Linux's /proc. The listing's own
        // descriptor is part of both counts and cancels out, so equality means that checkItems
        // closed whatever folders it opened, also where a check failed.
        const auto descriptors = std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
        std::vector<SpaceCleaningScanWorker::ItemCheck> grouped(items.size());
        SpaceCleaningScanWorker::checkItems(items.data(), items.size(), grouped.data());
        EXPECT_EQ(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()), descriptors);
        std::set<std::string> unchanged;
        for (std::size_t index = 0; index < items.size(); ++index) {
            SCOPED_TRACE(pending[index].first + " " + items[index]->url.path());
            const auto alone = SpaceCleaningScanWorker::checkItem(*items[index]);
            EXPECT_EQ(grouped[index].unchanged, alone.unchanged);
            EXPECT_EQ(grouped[index].fresh, alone.fresh);
            // One unchanged object is enough to enter its label, so a label missing from the set
            // means that all three of its objects changed.
            if (grouped[index].unchanged)
                unchanged.insert(pending[index].first);
        }
        EXPECT_EQ(unchanged, row.unchanged);
    }
}

} // namespace SpaceCleaningItemChecksTestCases
