/*
 * Checks, on real temporary folders, how isolation directories are named, created, filled by
 * guarded moves and removed, and how a candidate's recorded parent chain is compared with the
 * disk. The tests share one pattern: identities are recorded while the tree is intact, then the
 * disk or the record is altered, and the outcome is compared as a failure text or an AncestorCheck
 * value. Where a change has to fall between two steps of one operation, a hook on the fake system
 * calls makes it at that exact moment. Many assertions also look at what is left on disk, because
 * a refusal must not destroy or overwrite anything.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "Support/SpaceCleaningTreeFixtures.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVoda::SpaceCleaningFilesystem;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;

namespace SpaceCleaningFilesystemIsolationTestCases {

namespace {

// Two distinct, well-formed, upper-case UUIDs. In the name table kUuid also serves as the record's
// id, so a name that starts with kOther belongs to some other record.
const char *kUuid = "0F8FAD5B-D9CB-469F-A165-70867728950E";
const char *kOther = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";

std::string isolationName(const std::string &rest)
{
    return std::string(kIsolationPrefix) + rest;
}

std::string lower(std::string text)
{
    // The cast to unsigned char is required: std::tolower has undefined behaviour for a negative
    // char value.
    for (auto &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// A candidate found under "<folder>/root" at "<folder>/root/a/b/item", with its chain as recorded now.
SpaceCleaningCandidate candidateIn(const TemporaryFolder &folder)
{
    // Identities are read from disk here, so the whole tree must exist before the call. Later
    // changes on disk do not reach the returned candidate, which is what lets the tests compare
    // then with now.
    SpaceCleaningCandidate candidate;
    candidate.url = fileURL(folder / "root/a/b/item");
    candidate.rootURL = fileURL(folder / "root");
    candidate.rootIdentity = identityOf(folder / "root");
    // The chain runs from the scan root down to the direct parent and leaves the item itself out:
    // index 0 is root, 1 is root/a, 2 is root/a/b. The ancestor table edits entries by these
    // indexes, so the order matters.
    for (const char *relative : {"root", "root/a", "root/a/b"})
        candidate.ancestorIdentities.push_back({fileURL(folder / relative), identityOf(folder / relative)});
    return candidate;
}

TEST(SpaceCleaningFilesystemIsolationTest, IsolationNames)
{
    const auto id = Uuid::parse(kUuid);
    struct Case
    {
        const char *name;
        std::string text;
        // With no id, a well-formed name is accepted whatever its UUIDs are. With an id, the first
        // UUID in the name has to be that id, and a match in second place does not count.
        std::optional<Uuid> operationID;
        bool recognised;
    };
    // A UUID has 36 characters, so a valid remainder is 36 long, or 73 for two UUIDs joined by a
    // hyphen. The row with "x" also has 73 characters and fails on the separator alone; the row
    // with "A" has 37 and fits neither form. The row ending in G has the right length but a digit
    // that is not hexadecimal.
    const Case cases[] = {
        {"current prefix, one UUID", isolationName(kUuid), std::nullopt, true},
        {"lower-case UUID", isolationName(lower(kUuid)), std::nullopt, true},
        {"earlier prefix", ".pelwick-cleaning-" + std::string(kUuid), std::nullopt, true},
        {"two UUIDs", isolationName(std::string(kUuid) + "-" + kOther), std::nullopt, true},
        {"x between two UUIDs", isolationName(std::string(kUuid) + "x" + kOther), std::nullopt, false},
        {"37 characters after the prefix", isolationName(std::string(kUuid) + "A"), std::nullopt, false},
        {"record id matches", isolationName(kUuid), id, true},
        {"record id matches in lower case", isolationName(lower(kUuid) + "-" + kOther), id, true},
        {"another record's id", isolationName(kOther), id, false},
        {"second UUID is not the id", isolationName(std::string(kOther) + "-" + kUuid), id, false},
        {"not a UUID", isolationName("0F8FAD5B-D9CB-469F-A165-70867728950G"), std::nullopt, false},
        {"no prefix", kUuid, std::nullopt, false},
        {"prefix only", isolationName(""), std::nullopt, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(isIsolationDirectoryName(row.text, row.operationID), row.recognised) << row.name;
}

TEST(SpaceCleaningFilesystemIsolationTest, CreatesAPrivateFolderOnceAndNeverReusesOne)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "parent");
    const auto url = fileURL(folder / "parent" / isolationName(kUuid));
    // Passing no candidate leaves out the comparison with a recorded chain, so this test covers
    // only the checks on the parent folder itself.
    createIsolationDirectory(url, std::nullopt);
    // The mask drops the file type bits, leaving the permissions: full access for the owner and
    // none for group or others.
    EXPECT_EQ(TemporaryFolder::mode(folder / "parent" / isolationName(kUuid)) & 0777, 0700u);
    // The file marks the existing folder. If the second creation emptied or replaced the folder
    // instead of failing, "kept" would be gone from the listing below.
    folder.write("parent/" + isolationName(kUuid) + "/kept", "k");
    EXPECT_EQ(failureOf([&] { createIsolationDirectory(url, std::nullopt); }), "无法创建本次操作专用的隔离目录。");
    EXPECT_EQ(folder.entries("parent/" + isolationName(kUuid)), std::vector<std::string>{"kept"});

    // The link resolves to a real, writable folder, so the refusal comes from the parent being a
    // symbolic link and not from a missing path.
    fs::create_directory_symlink(folder / "parent", folder / "via-link");
    EXPECT_EQ(failureOf([&] { createIsolationDirectory(fileURL(folder / "via-link/x"), std::nullopt); }),
              "目录已变化或无法安全访问。");

    FakeSpaceCleaningSystemCalls calls;
    // The parent is swapped just before the new folder is made, when it has already been opened.
    // Creation therefore lands in the renamed folder, and only a comparison made afterwards can
    // notice that the path now leads to another one.
    calls.before = [&](const std::string &operation, const std::string &) {
        if (operation == "makeDirectoryAt") {
            fs::rename(folder / "parent", folder / "parent-moved");
            fs::create_directory(folder / "parent");
        }
    };
    EXPECT_EQ(failureOf([&] { createIsolationDirectory(fileURL(folder / "parent/new"), std::nullopt, calls); }),
              "隔离目录创建期间父位置发生变化。");
    EXPECT_TRUE(fs::is_directory(folder / "parent-moved/new")) << "left where it was created";
}

TEST(SpaceCleaningFilesystemIsolationTest, CreationNeedsTheCandidatesChain)
{
    TemporaryFolder folder;
    folder.write("root/a/b/item", "x");
    const auto candidate = candidateIn(folder);
    createIsolationDirectory(fileURL(folder / "root/a/b" / isolationName(kUuid)), candidate);
    // The path is rebuilt with the same names, so a comparison of paths would find no difference.
    // Only the recorded identities tell the new a and b from the scanned ones.
    fs::rename(folder / "root/a", folder / "root/a-old");
    fs::create_directories(folder / "root/a/b");
    EXPECT_EQ(
        failureOf([&] { createIsolationDirectory(fileURL(folder / "root/a/b" / isolationName(kOther)), candidate); }),
        "扫描后的父目录已变化，未处理文件。");
    // The chain is compared before anything is created, so a refusal leaves no folder behind in
    // the replaced tree.
    EXPECT_FALSE(fs::exists(folder / "root/a/b" / isolationName(kOther)));
}

TEST(SpaceCleaningFilesystemIsolationTest, GuardedMoveNeverOverwrites)
{
    TemporaryFolder folder;
    const auto source = folder.write("src/item", "mine");
    folder.write("dst/item", "theirs");
    const auto expected = identityOf(source);
    const std::string message = failureOf([&] { moveItem(fileURL(source), fileURL(folder / "dst/item"), expected); });
    // Searching backwards from position 0 makes this a prefix test. The text after the colon is
    // deliberately not compared.
    EXPECT_EQ(message.rfind("未覆盖现有项目；无法完成移动：", 0), 0u) << message;
    EXPECT_EQ(TemporaryFolder::read(source), "mine");
    EXPECT_EQ(TemporaryFolder::read(folder / "dst/item"), "theirs");

    // The failed attempt left the source as it was, so the identity recorded at the start is still
    // accepted for a free destination name.
    moveItem(fileURL(source), fileURL(folder / "dst/moved"), expected);
    EXPECT_EQ(TemporaryFolder::read(folder / "dst/moved"), "mine");
    EXPECT_FALSE(fs::exists(source));
}

TEST(SpaceCleaningFilesystemIsolationTest, GuardedMoveChecksTheSourceBeforeAndTheDestinationAfter)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "dst");
    auto source = folder.write("src/item", "data");
    const auto recorded = identityOf(source);

    // A change time that moved (an earlier move) still moves.
    fs::rename(source, folder / "src/tmp");
    fs::rename(folder / "src/tmp", source);
    moveItem(fileURL(source), fileURL(folder / "dst/one"), recorded);
    EXPECT_TRUE(fs::exists(folder / "dst/one"));

    source = folder.write("src/item", "data");
    const auto before = identityOf(source);
    // Unlike the change time above, the modification time is part of the comparison: setting it to
    // another value is enough for the move to be refused before anything is renamed.
    setModified(source, 1000);
    EXPECT_EQ(failureOf([&] { moveItem(fileURL(source), fileURL(folder / "dst/two"), before); }),
              "移动前文件或父目录已变化。");
    EXPECT_FALSE(fs::exists(folder / "dst/two"));
    // A source path whose last component is ".." does not name an entry in its parent, and it is
    // refused with the same message as a changed file.
    EXPECT_EQ(failureOf([&] { moveItem(fileURL(folder / "src/.."), fileURL(folder / "dst/x"), before); }),
              "移动前文件或父目录已变化。");

    FakeSpaceCleaningSystemCalls calls;
    // The source is replaced after it passed its check and just before the rename, so the
    // replacement is what gets moved. It differs in size too, 11 bytes against 4, and the check at
    // the destination reports it without moving it back.
    calls.before = [&](const std::string &operation, const std::string &) {
        if (operation == "renameExclusive") {
            fs::remove(source);
            folder.write("src/item", "replacement");
        }
    };
    // Recorded after the modification time was set, so that the check before the move passes and
    // the failure can come only from the one after it.
    const auto current = identityOf(source);
    EXPECT_EQ(failureOf([&] { moveItem(fileURL(source), fileURL(folder / "dst/three"), current, calls); }),
              "移动完成后位置发生变化，需要手动核对。");
    EXPECT_EQ(TemporaryFolder::read(folder / "dst/three"), "replacement") << "left in place for the user";
}

TEST(SpaceCleaningFilesystemIsolationTest, RemovesOnlyAnEmptyFolderWithAnIsolationName)
{
    TemporaryFolder folder;
    const auto empty = folder / "p" / isolationName(kUuid);
    const auto full = folder / "p" / isolationName(kOther);
    fs::create_directories(empty);
    folder.write("p/" + isolationName(kOther) + "/left", "l");
    fs::create_directories(folder / "p/plain");
    // Each of these three calls misses one condition: the first folder is not empty, the second
    // has no isolation name and the third does not exist. None of them may throw, since nothing
    // here would catch it.
    removeIsolationDirectoryIfEmpty(fileURL(full));
    removeIsolationDirectoryIfEmpty(fileURL(folder / "p/plain"));
    removeIsolationDirectoryIfEmpty(fileURL(folder / "missing/x"));
    EXPECT_TRUE(fs::exists(full / "left"));
    EXPECT_TRUE(fs::is_directory(folder / "p/plain"));
    removeIsolationDirectoryIfEmpty(fileURL(empty));
    EXPECT_FALSE(fs::exists(empty));
}

TEST(SpaceCleaningFilesystemIsolationTest, AncestorCheck)
{
    TemporaryFolder folder;
    folder.write("root/a/b/item", "x");
    const auto candidate = candidateIn(folder);
    EXPECT_EQ(checkAncestors(candidate), AncestorCheck::verified);

    struct Case
    {
        const char *name;
        std::function<void(SpaceCleaningCandidate &)> edit;
        AncestorCheck expected;
    };
    // Structural faults and a different device, inode or file type give changed, while a
    // difference in permissions alone gives unavailable.
    const Case cases[] = {
        {"scan root is /", [](auto &c) { c.rootURL = fileURL("/"); }, AncestorCheck::changed},
        {"item not below root", [&](auto &c) { c.url = fileURL(folder / "elsewhere/item"); }, AncestorCheck::changed},
        {"no ancestors", [](auto &c) { c.ancestorIdentities.clear(); }, AncestorCheck::changed},
        {"chain skips a level", [](auto &c) { c.ancestorIdentities.erase(c.ancestorIdentities.begin() + 1); },
         AncestorCheck::changed},
        {"root identity differs", [](auto &c) { c.rootIdentity.edit().inode += 1; }, AncestorCheck::changed},
        {"recorded device differs", [](auto &c) { c.ancestorIdentities[2].identity.device += 1; },
         AncestorCheck::changed},
        {"recorded as a file",
         [](auto &c) {
             // Keeps the permission bits and swaps only the type, so the row cannot end up as the
             // milder permissions case.
             c.ancestorIdentities[1].identity.mode = (c.ancestorIdentities[1].identity.mode & 07777) | S_IFREG;
         },
         AncestorCheck::changed},
        {"recorded permissions differ", [](auto &c) { c.ancestorIdentities[2].identity.mode ^= 0020; },
         AncestorCheck::unavailable},
    };
    for (const auto &row : cases) {
        // Each row edits its own copy, so one row's fault cannot carry over into the next.
        auto edited = candidate;
        row.edit(edited);
        EXPECT_EQ(checkAncestors(edited), row.expected) << row.name;
    }

    const auto original = fs::status(folder / "root/a").permissions();
    // The same flip as in the last row, this time on disk. Restoring the bits brings back verified
    // although both chmod calls moved the change time, so the change time takes no part in this
    // check.
    fs::permissions(folder / "root/a", original ^ fs::perms::group_write);
    EXPECT_EQ(checkAncestors(candidate), AncestorCheck::unavailable) << "permissions changed";
    fs::permissions(folder / "root/a", original);
    EXPECT_EQ(checkAncestors(candidate), AncestorCheck::verified);

    // Renaming instead of deleting keeps the old folder's inode in use, so the new folder cannot
    // be given the same number.
    fs::rename(folder / "root/a/b", folder / "root/a/b-old");
    fs::create_directory(folder / "root/a/b");
    EXPECT_EQ(checkAncestors(candidate), AncestorCheck::changed) << "folder replaced by a new one of the same name";

    // The borrowed identity is enough here: the record is well formed, and the check ends at a
    // path that does not exist. A missing volume has to read as unavailable, not as changed.
    SpaceCleaningCandidate external;
    external.url = fileURL("/media/quorvel-nobody/USB/cache/item");
    external.rootURL = fileURL("/media/quorvel-nobody/USB/cache");
    external.rootIdentity = candidate.rootIdentity;
    external.ancestorIdentities = {{external.rootURL, candidate.rootIdentity}};
    EXPECT_EQ(checkAncestors(external), AncestorCheck::unavailable) << "volume unmounted";

    FakeSpaceCleaningSystemCalls unreachable;
    folder.write("r2/x/item", "");
    SpaceCleaningCandidate second;
    second.url = fileURL(folder / "r2/x/item");
    second.rootURL = fileURL(folder / "r2");
    second.rootIdentity = identityOf(folder / "r2");
    second.ancestorIdentities = {{fileURL(folder / "r2"), identityOf(folder / "r2")},
                                 {fileURL(folder / "r2/x"), identityOf(folder / "r2/x")}};
    // Returning an errno value makes that call fail, while 0 lets it through. The folders are
    // intact, so the refusal to open them is the only obstacle.
    unreachable.failWith = [](const std::string &operation, const std::string &) {
        return operation == "openPath" ? EACCES : 0;
    };
    EXPECT_EQ(checkAncestors(second, unreachable), AncestorCheck::unavailable) << "folder cannot be opened";
}

} // namespace

} // namespace SpaceCleaningFilesystemIsolationTestCases
