/*
 * Builds real trees in temporary folders, takes a snapshot of one item and checks either the nodes
 * and proof it returns or the exact message it fails with. The helpers record the item's identity
 * right before the snapshot, so a refusal for a changed item has to come from something that
 * happens during the walk; tests that need an older identity call `snapshot` directly. Changes in
 * the middle of a walk come from the fake's `before` hook, which runs ahead of a named system call
 * and edits the tree at that point. Hooks capture test locals by reference, so each must be
 * replaced before those locals go out of scope and the fake is used again.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemSnapshot.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemHelpers.h"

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

namespace SpaceCleaningFilesystemSnapshotTestCases {

namespace {

// Far above the size of any tree built here: the deepest has 130 entries, so its refusal comes
// from depth and not from this number.
constexpr std::int64_t kLimit = 100'000;

Snapshot take(const fs::path &item, const SpaceCleaningSystemCalls &calls = defaultCalls(), std::int64_t limit = kLimit)
{
    // The identity is read anew on each call, so an item changed between two calls is accepted as
    // it now stands. `false` asks for the recorded identity as it is; the test that renames its
    // item passes `true`.
    return snapshot(fileURL(item), identityOf(item), false, limit, nullptr, calls);
}

std::string failureOfSnapshot(const fs::path &item, const SpaceCleaningSystemCalls &calls = defaultCalls(),
                              std::int64_t limit = kLimit)
{
    // Callers compare the whole message, so a snapshot refused for a different reason does not
    // pass as the expected refusal.
    return failureOf([&] { take(item, calls, limit); });
}

void append(const fs::path &file, const std::string &bytes)
{
    // Append mode keeps the bytes already there, so the file grows in place instead of being
    // truncated first. The stream closes on return, which puts the new bytes in the file before a
    // hooked read goes on.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << bytes;
}

TEST(SpaceCleaningFilesystemSnapshotTest, EmptyFolderAndSingleFile)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "empty");
    const auto empty = take(folder / "empty");
    // The item itself is the first node, under the empty relative path, so even an empty folder
    // has one node and counts as one entry.
    ASSERT_EQ(empty.nodes.size(), 1u);
    EXPECT_EQ(empty.nodes[0].path, "");
    EXPECT_EQ(empty.proof.entryCount, 1);
    EXPECT_EQ(empty.proof.logicalBytes, 0u);
    EXPECT_FALSE(empty.proof.metadataOnly.has_value());
    EXPECT_FALSE(empty.verifiedObjects.has_value());
    // A SHA-256 digest has 32 bytes, written here as two hex characters each.
    EXPECT_EQ(empty.proof.sha256.size(), 64u);

    const auto file = folder.write("one.txt", "hello");
    const auto single = take(file);
    ASSERT_EQ(single.nodes.size(), 1u);
    EXPECT_EQ(single.nodes[0].digest, hexDigest(SpaceCleaningSha256::digest("hello")));
    EXPECT_EQ(single.proof.logicalBytes, 5u);
    EXPECT_EQ(single.proof.rootIdentity, identityOf(file));
    ASSERT_TRUE(single.lease);
}

TEST(SpaceCleaningFilesystemSnapshotTest, ProofIsTheDocumentedHashOfSortedNodes)
{
    TemporaryFolder folder;
    // The nested file is written before `a.txt`, so plain creation order would not give the order
    // expected below.
    folder.write("item/b/c.txt", "cc");
    folder.write("item/a.txt", "a");
    const auto result = take(folder / "item");
    std::vector<std::string> paths;
    for (const auto &node : result.nodes)
        paths.push_back(node.path);
    // A folder stands before what it contains, and paths are relative to the item, which is why
    // its own location does not enter the proof.
    EXPECT_EQ(paths, (std::vector<std::string>{"", "a.txt", "b", "b/c.txt"}));
    EXPECT_EQ(result.proof.logicalBytes, 3u);

    // Re-derive the digest from the fields alone: length-prefixed path, ten decimal numbers, digest, link.
    SpaceCleaningSha256 hasher;
    for (const auto &node : result.nodes) {
        // The length in front of each field keeps neighbouring fields apart: without it, "ab" then
        // "c" would hash like "a" then "bc".
        hashField(node.path, hasher);
        // The order of these numbers is part of the proof, as the hasher sees one continuous
        // stream. The casts give the elements a single type, without which the braced list could
        // not be deduced. All ten are figures that a rename of the item leaves alone.
        for (std::uint64_t number : {node.identity.device, node.identity.inode, node.identity.sizeBytes,
                                     static_cast<std::uint64_t>(node.identity.modifiedSeconds),
                                     static_cast<std::uint64_t>(node.identity.modifiedNanoseconds),
                                     node.identity.linkCount, std::uint64_t{node.identity.mode},
                                     std::uint64_t{node.owner}, std::uint64_t{node.group}, std::uint64_t{node.flags}})
            hashField(std::to_string(number), hasher);
        // An absent digest or link is still hashed, as an empty field, so each node contributes
        // the same number of fields: path, ten numbers, digest, link, thirteen in all.
        hashField(node.digest.value_or(""), hasher);
        hashField(node.link.value_or(""), hasher);
    }
    EXPECT_EQ(result.proof.sha256, hexDigest(hasher.finalize()));

    // Fixes the width of the length prefix at eight bytes. A zero length looks the same in either
    // byte order, so this check says nothing about the order.
    SpaceCleaningSha256 empty;
    hashField("", empty);
    EXPECT_EQ(hexDigest(empty.finalize()), hexDigest(SpaceCleaningSha256::digest(std::string(8, '\0'))));
}

TEST(SpaceCleaningFilesystemSnapshotTest, UnchangedTreeKeepsItsProofAcrossAMoveAndAnyChangeBreaksIt)
{
    TemporaryFolder folder;
    folder.write("item/x/file.txt", "content");
    folder.write("item/y.txt", "why");
    const auto first = take(folder / "item");
    fs::create_directory(folder / "elsewhere");
    fs::rename(folder / "item", folder / "elsewhere/item");
    // The root identity comes from before the rename, and `true` lets it stand for the item at its
    // new place. With a freshly read identity the test would not show that a proof outlives a
    // move.
    const auto moved = snapshot(fileURL(folder / "elsewhere/item"), first.proof.rootIdentity, true, kLimit, nullptr);
    EXPECT_EQ(moved.proof.sha256, first.proof.sha256);
    EXPECT_TRUE(first.proof.matches(moved.proof));

    const auto item = folder / "elsewhere/item";
    // The changes pile up on one tree and run in this order; each proof is compared with the one
    // just before it, not with the first.
    const std::function<void()> changes[] = {
        [&] { // one byte, same size and time
            // Putting the old modification time back leaves "why" and "whx" equal in size and
            // time, so the proof has to take the content into account to notice the edit.
            const auto before = fs::last_write_time(item / "y.txt");
            folder.write("elsewhere/item/y.txt", "whx");
            fs::last_write_time(item / "y.txt", before);
        },
        [&] { folder.write("elsewhere/item/new", ""); },
        [&] { fs::remove(item / "y.txt"); },
        [&] { fs::permissions(item / "x", fs::perms::owner_all); },
    };
    std::string previous = moved.proof.sha256;
    for (std::size_t index = 0; index < std::size(changes); ++index) {
        changes[index]();
        const auto again = take(item);
        EXPECT_NE(again.proof.sha256, previous) << "change " << index;
        previous = again.proof.sha256;
    }
}

TEST(SpaceCleaningFilesystemSnapshotTest, EntryAndDepthLimitsStopTheProof)
{
    TemporaryFolder folder;
    folder.write("item/a", "");
    folder.write("item/b", "");
    // The limit is inclusive and counts the item itself: the folder, `a` and `b` make three, which
    // passes at 3 and stops at 2.
    EXPECT_EQ(take(folder / "item", defaultCalls(), 3).proof.entryCount, 3);
    EXPECT_EQ(failureOfSnapshot(folder / "item", defaultCalls(), 2), "完整核验达到安全上限，未处理项目。");

    // Depth is counted in levels below the item. 128 nested folders plus the item give 129 entries
    // and pass; one more level is refused with the same message as too many entries.
    fs::path deep = folder / "deep";
    for (int level = 0; level < 128; ++level)
        deep /= "d";
    fs::create_directories(deep);
    EXPECT_EQ(take(folder / "deep").proof.entryCount, 129);
    fs::create_directory(deep / "d");
    EXPECT_EQ(failureOfSnapshot(folder / "deep"), "完整核验达到安全上限，未处理项目。");
}

TEST(SpaceCleaningFilesystemSnapshotTest, RefusesWhatItCannotProve)
{
    TemporaryFolder folder;
    folder.write("hardlinked/file", "x");
    // The second name lies outside the item. The file's link count of 2 is enough for a refusal,
    // wherever the other name is.
    fs::create_hard_link(folder / "hardlinked/file", folder / "outside-link");
    folder.write("fifo/ok", "");
    makeFifo(folder / "fifo/pipe");
    fs::create_directory(folder / "linked");
    fs::create_symlink("/etc", folder / "linked/etc");
    struct Case
    {
        const char *name;
        fs::path item;
        const char *message;
    };
    // A single entry of the wrong kind refuses the whole item, even with an ordinary file beside
    // it as in `fifo`. The last row selects the link itself, so it fails at opening and not during
    // the walk, hence its different message.
    const Case cases[] = {
        {"hard link anywhere", folder / "hardlinked", "包含多重硬链接，保留此项目。"},
        {"named pipe", folder / "fifo", "包含特殊文件，保留整个项目。"},
        {"link in a plain folder", folder / "linked", "含有符号链接，未跟随或清理链接目标。"},
        {"the selected link itself", folder / "linked/etc", "无法安全打开所选项目内容。"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(failureOfSnapshot(row.item), row.message) << row.name;
}

TEST(SpaceCleaningFilesystemSnapshotTest, LinksInsideAPackageAreProvenByTargetOnly)
{
    TemporaryFolder folder;
    folder.write("Tool.app/Contents/Frameworks/X.framework/A/bin", "b");
    fs::create_symlink("A", folder / "Tool.app/Contents/Frameworks/X.framework/Current");
    const auto result = take(folder / "Tool.app");
    const auto link = std::find_if(result.nodes.begin(), result.nodes.end(), [](const Node &node) {
        return node.path == "Contents/Frameworks/X.framework/Current";
    });
    ASSERT_NE(link, result.nodes.end());
    // The node keeps the link's text, and that text goes into the proof. Nothing behind the link
    // is read, so there is no digest.
    EXPECT_EQ(link->link, "A");
    EXPECT_FALSE(link->digest);

    // The link sits in `Contents/Frameworks/X.framework`, three levels below the package. Three
    // steps up reach `Tool.app` itself, so the four in the second target already end outside it;
    // the first target is absolute.
    for (const char *target : {"/usr/lib", "../../../..", "../../../../../etc"}) {
        // `create_symlink` fails on a name that exists, so the previous link has to go first.
        fs::remove(folder / "Tool.app/Contents/Frameworks/X.framework/Current");
        fs::create_symlink(target, folder / "Tool.app/Contents/Frameworks/X.framework/Current");
        EXPECT_EQ(failureOfSnapshot(folder / "Tool.app"), "包内存在指向外部的链接，保留整个包。") << target;
    }
    // A link at the package's own level is not inside it.
    fs::create_directory(folder / "Other.app");
    fs::create_symlink("Other.app", folder / "Root.app");
    EXPECT_EQ(failureOf([&] { take(folder / "Root.app"); }), "无法安全打开所选项目内容。");
}

TEST(SpaceCleaningFilesystemSnapshotTest, LinkContainment)
{
    struct Case
    {
        const char *linkPath;
        const char *target;
        bool inside;
    };
    // Nothing here exists on disk; the answer comes from the two texts, starting in the folder
    // that holds the link. "..//..//Contents" goes from depth 2 to 0 and back to 1: touching the
    // package root on the way is allowed, ending there is not. "../c/../../a" from `a/b` goes 1,
    // 0, 1, 0, -1, so it is refused although it ends on a name found inside.
    const Case cases[] = {
        {"Contents/Frameworks/Current", "A", true},
        {"Contents/Frameworks/Current", "../../..", false},
        {"Contents/Frameworks/Current", "../..", false}, // the package root itself
        {"Contents/Frameworks/Current", "../Resources/./x", true},
        {"Contents/Frameworks/Current", "..//..//Contents", true},
        {"top", "..", false},
        {"top", "./", false},
        {"a/b", "../c/../../a", false}, // leaves the package on the way back in
        {"a/b", "./c/../x", true},
    };
    for (const auto &row : cases)
        EXPECT_EQ(linkStaysInside(row.linkPath, row.target), row.inside) << row.linkPath << " -> " << row.target;
}

TEST(SpaceCleaningFilesystemSnapshotTest, ChangesDuringTheReadStopTheProof)
{
    TemporaryFolder folder;
    // Three mebibytes take more than one read, which leaves a second read for the hook to act on.
    const auto file = folder.write("item/data.bin", std::string(3 * 1024 * 1024, 'q'));
    FakeSpaceCleaningSystemCalls calls;
    struct Case
    {
        const char *name;
        std::function<void()> change;
        const char *message;
    };
    // Growth has its own message, that of a file still being written; shrinking and a change of
    // permissions share the more general one.
    const Case cases[] = {
        {"appended", [&] { append(file, "more"); }, "文件正在写入，已保留。"},
        {"truncated", [&] { fs::resize_file(file, 10); }, "文件正在变化，已保留。"},
        {"permissions", [&] { fs::permissions(file, fs::perms::owner_read); }, "文件正在变化，已保留。"},
    };
    for (const auto &row : cases) {
        // The previous case left the file longer or cut to 10 bytes, so content and mode are
        // restored before the next one. Write permission has to be present for the third case's
        // switch to read-only to be a change.
        folder.write("item/data.bin", std::string(3 * 1024 * 1024, 'q'));
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        int reads = 0;
        calls.before = [&](const std::string &operation, const std::string &) {
            // Other operations do not advance the counter, and comparing with exactly 2 fires the
            // change once, after part of the content has been read.
            if (operation == "read" && ++reads == 2)
                row.change();
        };
        EXPECT_EQ(failureOfSnapshot(folder / "item", calls), row.message) << row.name;
    }
}

TEST(SpaceCleaningFilesystemSnapshotTest, SymbolicLinksSwappedInDuringTheWalkAreNeverFollowed)
{
    TemporaryFolder folder;
    folder.write("secret/passwords", "do not read");
    FakeSpaceCleaningSystemCalls calls;
    struct Case
    {
        const char *name;
        const char *swapped;
        const char *message;
    };
    const Case cases[] = {
        {"folder swapped before its open", "sub", "无法完整读取所选目录。"},
        {"file swapped before its open", "file", "无法完整读取所选项目内容。"},
    };
    for (const auto &row : cases) {
        // `remove_all` deletes a link itself and does not enter its target, so `secret` survives
        // the previous case's swap.
        fs::remove_all(folder / "item");
        folder.write("item/sub/inner", "i");
        folder.write("item/file", "f");
        calls.before = [&](const std::string &operation, const std::string &name) {
            // The walk has already seen an ordinary folder or file under this name when the hook
            // swaps it, so the refusal has to come from the open.
            if (operation == "openAt" && name == row.swapped) {
                fs::remove_all(folder / "item" / name);
                // The target is of the kind the walk expects, a folder for `sub` and a file for
                // `file`; a followed link would therefore open without an error.
                fs::create_symlink(folder / (std::string("secret") + (name == "sub" ? "" : "/passwords")),
                                   folder / "item" / name);
            }
        };
        EXPECT_EQ(failureOfSnapshot(folder / "item", calls), row.message) << row.name;
        // Had the walk entered `secret` through the swapped folder, opening its file would have
        // left this entry in the log.
        EXPECT_FALSE(std::any_of(calls.log.begin(), calls.log.end(),
                                 [](const std::string &entry) { return entry == "openAt passwords"; }));
    }

    // A file swapped between its status read and the open is another inode: refused before any byte is hashed.
    fs::remove_all(folder / "item");
    folder.write("item/file", "f");
    calls.before = [&](const std::string &operation, const std::string &name) {
        if (operation == "openAt" && name == "file") {
            fs::remove(folder / "item/file");
            // The new file is as long as the old one, so size alone would not tell them apart.
            folder.write("item/file", "g");
        }
    };
    EXPECT_EQ(failureOfSnapshot(folder / "item", calls), "文件在读取前已被替换或已变为云端占位项。");
}

TEST(SpaceCleaningFilesystemSnapshotTest, ItemAndFolderChangesAroundTheWalk)
{
    TemporaryFolder folder;
    folder.write("item/a", "a");
    folder.write("item/b/c", "c");
    FakeSpaceCleaningSystemCalls calls;
    // `c` is opened after its folder `b` has been listed, so the added name is missing from that
    // listing. It shows only when `b` is checked again after its children.
    calls.before = [&](const std::string &operation, const std::string &name) {
        if (operation == "openAt" && name == "c")
            folder.write("item/b/late", "");
    };
    EXPECT_EQ(failureOfSnapshot(folder / "item", calls), "目录内容正在变化，已保留。");

    // `take` would record the identity after the edits and accept them, so these two calls pass an
    // older one.
    const auto recorded = identityOf(folder / "item");
    folder.write("item/a", "changed");
    // Creating a name updates the folder's own modification time, which is part of the recorded
    // identity.
    folder.write("item/new", "");
    EXPECT_EQ(failureOf([&] { snapshot(fileURL(folder / "item"), recorded, false, kLimit, nullptr); }),
              "所选项目已变化。");
    // An item that no longer exists is reported with the same message as one that changed.
    EXPECT_EQ(failureOf([&] { snapshot(fileURL(folder / "gone"), recorded, false, kLimit, nullptr); }),
              "所选项目已变化。");

    // The item's own status is read at the start, by the walk, after its children and once more at the end; a
    // change just before that last read is caught by the closing check.
    FakeSpaceCleaningSystemCalls late;
    int itemReads = 0;
    late.before = [&](const std::string &operation, const std::string &name) {
        if (operation == "entryStatus" && name == "item" && ++itemReads == 4)
            fs::permissions(folder / "item", fs::perms::owner_all);
    };
    // Group read has to be set beforehand; otherwise the hook's switch to owner-only access might
    // change nothing.
    fs::permissions(folder / "item", fs::perms::owner_all | fs::perms::group_read);
    EXPECT_EQ(failureOfSnapshot(folder / "item", late), "核验期间项目位置已变化。");
    // Confirms that the hook hit the final read. A snapshot that read the status more often would
    // have met the change earlier than its closing check.
    EXPECT_EQ(itemReads, 4);
}

TEST(SpaceCleaningFilesystemSnapshotTest, PlaceholdersOtherVolumesAndCancellation)
{
    TemporaryFolder folder;
    folder.write("item/cloud", "x");
    folder.write("item/other", "y");
    FakeSpaceCleaningSystemCalls calls;
    // The file on disk is ordinary; the fake reports this inode as a placeholder.
    calls.datalessInodes.insert(identityOf(folder / "item/cloud").inode);
    EXPECT_EQ(failureOfSnapshot(folder / "item", calls), "包含尚未下载到本机的云端项目，保留整个项目且不触发下载。");

    // /proc is another volume: a bind of it inside a tree cannot be arranged without mounting, but a root on one
    // device whose recorded device differs stands for the same crossing.
    fs::remove(folder / "item/cloud");
    // Removing `cloud` changed the folder's modification time, so an identity recorded earlier
    // would be refused as changed before the device is compared.
    auto expected = identityOf(folder / "item");
    auto crossing = [&] {
        struct Other : FakeSpaceCleaningSystemCalls
        {
            int entryStatus(int directory, const std::string &name, SpaceCleaningStatus &status) const override
            {
                // The real status is read first and then only the device is altered, for this one
                // entry, so the root and the child appear to lie on different volumes.
                const int result = FakeSpaceCleaningSystemCalls::entryStatus(directory, name, status);
                if (name == "other")
                    status.device += 1;
                return result;
            }
        } other;
        snapshot(fileURL(folder / "item"), expected, false, kLimit, nullptr, other);
    };
    EXPECT_EQ(failureOf(crossing), "项目内容已变化、无法读取或跨越其他卷。");

    EXPECT_EQ(
        failureOf([&] { snapshot(fileURL(folder / "item"), expected, false, kLimit, nullptr, [] { return true; }); }),
        "操作已取消。");
    int checks = 0;
    folder.write("item/big", std::string(3 * 1024 * 1024, 'b'));
    // Adding `big` changed the folder again, so the identity has to be recorded once more.
    expected = identityOf(folder / "item");
    FakeSpaceCleaningSystemCalls reading;
    bool inRead = false;
    // Stays true from the first read on, which separates questions asked before any content is
    // read from those asked after.
    reading.before = [&](const std::string &operation, const std::string &) { inRead = inRead || operation == "read"; };
    EXPECT_EQ(failureOf([&] {
                  snapshot(
                      fileURL(folder / "item"), expected, false, kLimit, nullptr,
                      [&] { return inRead && ++checks > 1; }, reading);
              }),
              "内容核验已取消。");
}

} // namespace

} // namespace SpaceCleaningFilesystemSnapshotTestCases
