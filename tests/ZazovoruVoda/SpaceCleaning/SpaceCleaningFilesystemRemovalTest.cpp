/*
 * Checks the permanent deletion of an item that already sits in an isolation folder, by two
 * routes. removeVerifiedTree compares entries with the nodes of a content snapshot and hashes
 * files again before unlinking them, while removeMetadataEntry accepts an entry by inode, type and
 * size from the verified objects. The tests take the proof first, then disturb the disk, the proof
 * or a system call, and run the deletion. Entries go in name order with a folder's content before
 * the folder, so the names left over show exactly where it stopped.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemRemoval.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemMetadataWalk.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "Support/SpaceCleaningTreeFixtures.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ZazovoruVoda;
using namespace ZazovoruVoda::SpaceCleaningFilesystem;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;

namespace SpaceCleaningFilesystemRemovalTestCases {

namespace {

// For tests in which a stop must come from the deletion's own checks and never from a
// cancellation.
const CancellationCheck kNever = [] { return false; };

/// An item already isolated: "<folder>/iso/item".
class SpaceCleaningFilesystemRemovalTest : public ::testing::Test
{
protected:
    fs::path item() const { return folder / "iso/item"; }
    // Both kinds of snapshot read the disk when called. A test has to take its proof before it
    // makes the change that the deletion is meant to notice.
    Snapshot contentSnapshot() const { return snapshot(fileURL(item()), identityOf(item()), false, 100'000, nullptr); }
    Snapshot metadata() const
    {
        return metadataSnapshot(fileURL(item()), identityOf(item()), false, 5'000'000, nullptr, {});
    }
    void removeByMetadata(const Snapshot &proof, const CancellationCheck &isCancelled,
                          const SpaceCleaningSystemCalls &calls = defaultCalls()) const
    {
        // The metadata route works on a name relative to an open parent folder, so the isolation
        // folder is opened here and the item is passed by name. The device comes from the proof's
        // root, which ties the deletion to the file system that was walked.
        const Directory isolation(fileURL(folder / "iso"), calls);
        removeMetadataEntry(isolation.descriptor(), "item", isCancelled, proof.proof.rootIdentity.device,
                            *proof.verifiedObjects, calls);
    }

    TemporaryFolder folder;
};

TEST_F(SpaceCleaningFilesystemRemovalTest, ContentRemovalDeletesExactlyTheProvenTree)
{
    folder.write("iso/item/a/deep/file", "deep");
    folder.write("iso/item/b.txt", "b");
    fs::create_directories(folder / "iso/item/empty");
    const auto proof = contentSnapshot();
    removeVerifiedTree(fileURL(item()), proof, kNever);
    EXPECT_FALSE(fs::exists(fs::symlink_status(item())));
    EXPECT_TRUE(fs::is_directory(folder / "iso"));

    // The path that held a folder now holds a plain file: the root of a proof may be either, and
    // the same call handles both.
    folder.write("iso/item", "a single file");
    removeVerifiedTree(fileURL(item()), contentSnapshot(), kNever);
    EXPECT_FALSE(fs::exists(item()));
}

TEST_F(SpaceCleaningFilesystemRemovalTest, ContentRemovalStopsAtAnythingNotProven)
{
    struct Case
    {
        const char *name;
        std::function<void(Snapshot &)> change;
        const char *message;
        // The names expected in the item afterwards, in sorted order. They prove both that earlier
        // siblings were deleted and that nothing was touched from the fault onwards.
        std::vector<std::string> leftInItem;
    };
    const Case cases[] = {
        // A new file changes its folder's modification time: the folder no longer is its node.
        {"new file in a folder",
         [&](Snapshot &) { folder.write("iso/item/d/new", ""); },
         "永久删除过程中项目发生变化，已停止。",
         {"d", "z"}},
        {"modification time changed",
         [&](Snapshot &) { setModified(item() / "z", 12345); },
         "永久删除过程中项目发生变化，已停止。",
         {"z"}},
        {"content differs from the recorded digest",
         [&](Snapshot &proof) {
             // Only the proof is altered, so the file's status still matches its node. The
             // mismatch shows up when the content is hashed again, hence the different message.
             for (auto &node : proof.nodes)
                 if (node.path == "z")
                     node.digest = std::string(64, '0');
         },
         "删除前内容仍在变化，已停止。",
         {"z"}},
        {"entry not in the proof",
         [&](Snapshot &proof) { std::erase_if(proof.nodes, [](const Node &node) { return node.path == "d/x"; }); },
         "隔离目录内容发生变化，已停止。",
         {"d", "z"}},
    };
    // The item holds a, d and z, handled in that order. A fault in d leaves d and z, since a is
    // already gone; a fault in z leaves z alone.
    for (const auto &row : cases) {
        // Each row deletes part of the tree, so the next one starts from a fresh tree and a proof
        // taken from it.
        fs::remove_all(folder / "iso");
        folder.write("iso/item/a", "a");
        folder.write("iso/item/d/x", "x");
        folder.write("iso/item/z", "z");
        auto proof = contentSnapshot();
        row.change(proof);
        EXPECT_EQ(failureOf([&] { removeVerifiedTree(fileURL(item()), proof, kNever); }), row.message) << row.name;
        EXPECT_EQ(folder.entries("iso/item"), row.leftInItem) << row.name;
    }

    // A file that appears while the folder is being listed: nothing inside the folder is touched.
    fs::remove_all(folder / "iso");
    folder.write("iso/item/d/x", "x");
    const auto proof = contentSnapshot();
    FakeSpaceCleaningSystemCalls calls;
    int folderOpens = 0;
    // Writes once, at the second opening of ".", when d itself has already been matched with its
    // node. An earlier write would have changed d's modification time and led to the other
    // message, as in the first row of the table.
    calls.before = [&](const std::string &operation, const std::string &name) {
        if (operation == "openAt" && name == "." && ++folderOpens == 2)
            folder.write("iso/item/d/new", "");
    };
    EXPECT_EQ(failureOf([&] { removeVerifiedTree(fileURL(item()), proof, kNever, calls); }),
              "隔离目录内容发生变化，已停止。");
    EXPECT_EQ(folder.entries("iso/item/d"), (std::vector<std::string>{"new", "x"}));
}

TEST_F(SpaceCleaningFilesystemRemovalTest, AFileWrittenWhileReHashedStays)
{
    // Several megabytes, so that hashing is not over with the first read and the hook has a second
    // one to act on.
    folder.write("iso/item/big", std::string(3 * 1024 * 1024, 'x'));
    const auto proof = contentSnapshot();
    FakeSpaceCleaningSystemCalls calls;
    int reads = 0;
    calls.before = [&](const std::string &operation, const std::string &) {
        if (operation == "read" && ++reads == 2) {
            // Opening for both input and output keeps the content, so only the first byte changes
            // and the size stays at 3 MiB. That byte has been read by then, so the new hash can
            // still equal the recorded one, and the file's status has to be compared again after
            // hashing.
            std::fstream out(item() / "big", std::ios::binary | std::ios::in | std::ios::out);
            out.seekp(0);
            out << 'y';
        }
    };
    EXPECT_EQ(failureOf([&] { removeVerifiedTree(fileURL(item()), proof, kNever, calls); }),
              "删除前内容仍在变化，已停止。");
    EXPECT_TRUE(fs::exists(item() / "big"));
}

TEST_F(SpaceCleaningFilesystemRemovalTest, CancellingWhileTheThirdOfFiveFilesIsReHashed)
{
    for (const char *name : {"1", "2", "3", "4", "5"})
        folder.write(std::string("iso/item/") + name, std::string(2 * 1024 * 1024, name[0]));
    const auto proof = contentSnapshot();
    FakeSpaceCleaningSystemCalls calls;
    bool third = false;
    calls.before = [&](const std::string &operation, const std::string &name) {
        // The flag stays set once file 3 is opened, so the next cancellation check stops the run.
        // Files 1 and 2 are gone by then, and 3 survives because its hash was never completed. The
        // message therefore warns of a partial deletion.
        third = third || (operation == "openAt" && name == "3");
    };
    EXPECT_EQ(failureOf([&] {
                  removeVerifiedTree(
                      fileURL(item()), proof, [&] { return third; }, calls);
              }),
              "已停止，部分内容可能已永久删除。");
    EXPECT_EQ(folder.entries("iso/item"), (std::vector<std::string>{"3", "4", "5"}));
}

TEST_F(SpaceCleaningFilesystemRemovalTest, PackageLinksAreUnlinkedUnreadAndAReplacedLinkStops)
{
    folder.write("iso/Tool.app/Contents/A/bin", "b");
    fs::create_symlink("A", folder / "iso/Tool.app/Contents/Current");
    const auto url = fileURL(folder / "iso/Tool.app");
    const auto proof = snapshot(url, identityOf(folder / "iso/Tool.app"), false, 100'000, nullptr);
    // The new link has the old name and target, but it is another object, and replacing it also
    // moved the modification time of its folder. Looking the same is not enough to be deleted.
    fs::remove(folder / "iso/Tool.app/Contents/Current");
    fs::create_symlink("A", folder / "iso/Tool.app/Contents/Current");
    EXPECT_EQ(failureOf([&] { removeVerifiedTree(url, proof, kNever); }), "永久删除过程中项目发生变化，已停止。");

    // The refused run is followed by a fresh snapshot, so the second removal starts from a proof
    // that fits the tree as it is now.
    const auto again = snapshot(url, identityOf(folder / "iso/Tool.app"), false, 100'000, nullptr);
    FakeSpaceCleaningSystemCalls calls;
    removeVerifiedTree(url, again, kNever, calls);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "iso/Tool.app")));
    // Links are recognised by their status alone during removal; the target is not read again.
    EXPECT_EQ(calls.count("readLinkAt"), 0u);
}

TEST_F(SpaceCleaningFilesystemRemovalTest, ANameRecreatedAfterTheUnlinkFailsTheFinalCheck)
{
    folder.write("iso/item", "x");
    const auto proof = contentSnapshot();
    FakeSpaceCleaningSystemCalls calls;
    bool unlinked = false;
    // The hook runs before each call, so the flag goes up just before the unlink takes place. The
    // next status lookup of item is the final check, and it finds the file written here.
    calls.before = [&](const std::string &operation, const std::string &name) {
        if (operation == "entryStatus" && name == "item" && unlinked)
            folder.write("iso/item", "intruder");
        unlinked = unlinked || operation == "unlinkAt";
    };
    EXPECT_EQ(failureOf([&] { removeVerifiedTree(fileURL(item()), proof, kNever, calls); }), "删除后位置核验未通过。");
    // The final check only reports. A file that took over the name was never proven, so it has to
    // stay.
    EXPECT_EQ(TemporaryFolder::read(item()), "intruder");
}

TEST_F(SpaceCleaningFilesystemRemovalTest, FailedUnlinksAndMovedIsolationFolder)
{
    folder.write("iso/item/f", "f");
    const auto proof = contentSnapshot();
    FakeSpaceCleaningSystemCalls calls;
    // The failing unlink leaves f in place and its folder unchanged, which is why the same proof
    // can be used again for the second run.
    calls.failWith = [](const std::string &operation, const std::string &name) {
        return operation == "unlinkAt" && name == "f" ? EBUSY : 0;
    };
    EXPECT_EQ(failureOf([&] { removeVerifiedTree(fileURL(item()), proof, kNever, calls); }),
              "文件未能移除，保留未完成记录。");
    // This time f is deleted and only the removal of the emptied folder fails, which has its own
    // message. Both failures keep the unfinished record.
    calls.failWith = [](const std::string &operation, const std::string &name) {
        return operation == "unlinkAt" && name == "item" ? EBUSY : 0;
    };
    EXPECT_EQ(failureOf([&] { removeVerifiedTree(fileURL(item()), proof, kNever, calls); }),
              "目录未能完整移除，保留未完成记录。");
    EXPECT_TRUE(fs::is_directory(item()));
}

TEST_F(SpaceCleaningFilesystemRemovalTest, MetadataRemovalDeletesVerifiedObjectsIncludingBothHardLinks)
{
    folder.write("iso/item/sub/file", "data");
    // Unlinking one name lowers the link count and moves the change time of the shared inode. Type
    // and size stay the same, so the second name still matches its verified object and can be
    // deleted too.
    fs::create_hard_link(item() / "sub/file", item() / "second");
    fs::create_symlink("/etc", item() / "link");
    const auto proof = metadata();
    removeByMetadata(proof, kNever);
    EXPECT_FALSE(fs::exists(fs::symlink_status(item())));
    EXPECT_TRUE(fs::is_directory("/etc")) << "the link target is untouched";
}

TEST_F(SpaceCleaningFilesystemRemovalTest, MetadataRemovalStopsAtANewFileAfterDeletingTheSiblingsBeforeIt)
{
    folder.write("iso/item/a", "a");
    folder.write("iso/item/c", "c");
    const auto proof = metadata();
    // The name b sorts between a and c, so the new file is met after a is gone and before c is
    // reached. What was already deleted is not restored.
    folder.write("iso/item/b", "new");
    EXPECT_EQ(failureOf([&] { removeByMetadata(proof, kNever); }), "发现未核验的新内容，已停止。");
    EXPECT_EQ(folder.entries("iso/item"), (std::vector<std::string>{"b", "c"}));
}

TEST_F(SpaceCleaningFilesystemRemovalTest, MetadataRemovalRefusesAReusedInodeWithAnotherTypeOrSize)
{
    folder.write("iso/item/file", "abc");
    fs::create_directory(item() / "dir");
    const auto proof = metadata();
    const auto fileInode = identityOf(item() / "file").inode;
    struct Case
    {
        const char *name;
        std::function<void(VerifiedObjects &)> record;
    };
    // Each row stands for the walk having seen the same inode number as another object than the one there now.
    const Case cases[] = {
        {"same inode, other size", [&](VerifiedObjects &objects) { objects.insert(fileInode, S_IFREG, 99); }},
        {"same inode, other type", [&](VerifiedObjects &objects) { objects.insert(fileInode, S_IFDIR, 3); }},
    };
    for (const auto &row : cases) {
        // The previous row got as far as deleting dir, which sorts before file. It is created
        // again, and its inode is read anew because the number may have changed.
        fs::create_directories(item() / "dir");
        const auto dirInode = identityOf(item() / "dir").inode;
        // Built by hand instead of taken from the proof, so that the file's inode has only the
        // row's false record. The folders are recorded correctly, so the run reaches the file
        // before it stops.
        VerifiedObjects objects;
        objects.insert(identityOf(item()).inode, S_IFDIR, identityOf(item()).sizeBytes);
        objects.insert(dirInode, S_IFDIR, identityOf(item() / "dir").sizeBytes);
        row.record(objects);
        const Directory isolation(fileURL(folder / "iso"));
        EXPECT_EQ(failureOf([&] {
                      removeMetadataEntry(isolation.descriptor(), "item", kNever, proof.proof.rootIdentity.device,
                                          objects);
                  }),
                  "发现未核验的新内容，已停止。")
            << row.name;
        EXPECT_TRUE(fs::exists(item() / "file")) << row.name;
    }
}

TEST_F(SpaceCleaningFilesystemRemovalTest, MetadataRemovalCancellationAndForeignDevice)
{
    folder.write("iso/item/a", "a");
    folder.write("iso/item/b", "b");
    const auto proof = metadata();
    int calls = 0;
    // The first two checks answer no and the third yes. By then a has been deleted and b has not.
    EXPECT_EQ(failureOf([&] { removeByMetadata(proof, [&] { return ++calls > 2; }); }),
              "已停止，部分内容可能已永久删除。");
    EXPECT_EQ(folder.entries("iso/item"), (std::vector<std::string>{"b"}));

    const Directory isolation(fileURL(folder / "iso"));
    // The objects are the verified ones and only the device number is off by one, so the item is
    // refused for lying on another file system, with a different text than for unverified content.
    EXPECT_EQ(failureOf([&] {
                  removeMetadataEntry(isolation.descriptor(), "item", kNever, proof.proof.rootIdentity.device + 1,
                                      *proof.verifiedObjects);
              }),
              "永久删除过程中项目发生变化，已停止。");
}

} // namespace

} // namespace SpaceCleaningFilesystemRemovalTestCases
