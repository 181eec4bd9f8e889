/*
 * Tests FreedesktopTrash on real temporary folders: moving items in, reading back where they came
 * from and discarding their info, then its file operator and environment. FreedesktopTrashTest
 * supplies a fresh home folder per test, and its derived fixtures add rows or a second volume.
 * Where order or failures matter, FakeSpaceCleaningSystemCalls sits in between: its `before` hook
 * runs ahead of an operation, `failWith` makes one fail, and `log` keeps the sequence. Failures
 * are compared by message through failureOf(), and the tests then check that the item and the
 * Trash are as they should be.
 */
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"

#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"
#include "ZazovoruVoda/SpaceCleaning/fixtures/trash/FreedesktopTrashTestSupport.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;

namespace FreedesktopTrashTestCases {

namespace {

// Failures of moveToTrash start with this text, followed by a fixed reason or the system's own
// message.
constexpr std::string_view kMovePrefix = "无法移到废纸篓：";

// Turns a row name into one GoogleTest accepts, so "bytes that are not UTF-8" becomes
// "bytes_that_are_not_UTF_8". Row names of one table must still differ after this.
std::string testName(const char *text)
{
    std::string name;
    for (const char c : std::string(text))
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
}

/// The failure message of `action`, or "no failure".
template <typename Action> std::string failureOf(Action &&action)
{
    // Only the expected failure type is caught; another exception passes through and fails the
    // test.
    try {
        action();
    } catch (const SpaceCleaningFilesystem::Failure &failure) {
        return failure.message();
    }
    // No expected message equals this text, so an action that wrongly succeeds shows up in the
    // comparison.
    return "no failure";
}

bool startsWith(const std::string &text, std::string_view prefix)
{
    // compare() stops at the end of `text`, so a text shorter than the prefix is simply unequal.
    return text.compare(0, prefix.size(), prefix) == 0;
}

class FreedesktopTrashTest : public ::testing::Test
{
protected:
    fs::path trash() const { return home / "data/Trash"; }
    // Uses the real system calls unless a test passes a fake to watch or fail single operations.
    FreedesktopTrash makeTrash(const SpaceCleaningSystemCalls &calls = LinuxSpaceCleaningSystemCalls::standard()) const
    {
        return FreedesktopTrash(trashEnvironment(home.path()), calls);
    }
    // `isDirectory` is part of what is compared, so tests that expect a folder back must pass
    // true.
    static SpaceCleaningURL url(const fs::path &path, bool isDirectory = false)
    {
        return SpaceCleaningURL::fileURL(path.string(), isDirectory);
    }
    std::vector<std::string> infoNames() const { return home.entries("data/Trash/info"); }

    TemporaryFolder home;
};

TEST_F(FreedesktopTrashTest, MovesAFileIntoTheHomeTrashAfterWritingAndFlushingItsInfo)
{
    const fs::path item = home.write("work/a b%c.txt", "content");
    FakeSpaceCleaningSystemCalls calls;
    // This start value differs from any info text, so the later comparison fails if the hook never
    // saw the move.
    std::string infoAtMove = "not written";
    calls.before = [&](const std::string &operation, const std::string &) {
        // Takes a copy of the info file at the moment of the move. It must already hold its final
        // text, or an interruption could leave an item in the Trash with no record of its origin.
        if (operation == "renameExclusive")
            infoAtMove = TemporaryFolder::read(trash() / "info/a b%c.txt.trashinfo");
    };

    const SpaceCleaningURL moved = makeTrash(calls).moveToTrash(url(item));

    EXPECT_EQ(moved, url(trash() / "files/a b%c.txt"));
    EXPECT_FALSE(isPresent(item));
    EXPECT_EQ(TemporaryFolder::read(trash() / "files/a b%c.txt"), "content");
    const std::string info = TemporaryFolder::read(trash() / "info/a b%c.txt.trashinfo");
    EXPECT_EQ(infoAtMove, info);
    EXPECT_TRUE(
        startsWith(info, "[Trash Info]\nPath=" + FreedesktopTrashFormat::encodePath(item.string()) + "\nDeletionDate="))
        << info;
    // The info file and the Trash folders are private to the user, since names and original paths
    // tell about their files.
    EXPECT_EQ(TemporaryFolder::mode(trash() / "info/a b%c.txt.trashinfo"), 0600u);
    for (const char *folder : {"", "files", "info"})
        EXPECT_EQ(TemporaryFolder::mode(trash() / folder), 0700u) << folder;

    // The info file is flushed (file and folder) before the move, and the Trash folder after it.
    const auto position = [&](const std::string &prefix) {
        // Gives the index of the first log entry with this prefix, or the log's size if there is
        // none.
        return std::find_if(calls.log.begin(), calls.log.end(),
                            [&](const std::string &entry) { return startsWith(entry, prefix); }) -
               calls.log.begin();
    };
    const auto rename = position("renameExclusive");
    EXPECT_LT(position("synchronize"), rename);
    std::size_t flushesBefore = 0, flushesAfter = 0;
    // Sorts each flush by its place before or after the move; the conditional expression picks the
    // counter to raise. The bounds below are minimums, so additional flushes do not break the
    // test.
    for (std::size_t index = 0; index < calls.log.size(); ++index)
        if (startsWith(calls.log[index], "synchronize"))
            (static_cast<std::ptrdiff_t>(index) < rename ? flushesBefore : flushesAfter) += 1;
    EXPECT_GE(flushesBefore, 2u);
    EXPECT_GE(flushesAfter, 1u);
}

TEST_F(FreedesktopTrashTest, ADirectoryMovesWholeAndComesBackAsADirectoryURL)
{
    home.write("work/Build/obj/a.o", "o");
    const SpaceCleaningURL moved = makeTrash().moveToTrash(url(home / "work/Build"));
    // The URL passed in did not say that it is a folder, yet the result does, so that comes from
    // the item on disk.
    EXPECT_EQ(moved, url(trash() / "files/Build", true));
    EXPECT_EQ(TemporaryFolder::read(trash() / "files/Build/obj/a.o"), "o");
}

struct NameCase
{
    const char *name;
    std::string fileName;
};

// Each name is hard on one step: a newline would break the info file's lines if left unencoded,
// and "100%%25.txt" must be stored as "100%25%2525.txt" to decode back. "x.trashinfo" gets the
// info file "x.trashinfo.trashinfo".
const NameCase kNameCases[] = {
    {"blanks", "my report final.pdf"}, {"newline", "line\nbreak"},
    {"percent signs", "100%%25.txt"},  {"bytes that are not UTF-8", std::string("bad\xff\xfe") + " name"},
    {"Chinese", "季度报告.xlsx"},      {"dot file", ".hidden"},
    {"leading dash", "-rf"},           {"looks like an info file", "x.trashinfo"},
};

class FreedesktopTrashNameTest : public FreedesktopTrashTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(FreedesktopTrashNameTest, AnyNameKeepsItsNameAndReadsBackItsOriginalPath)
{
    const fs::path item = home.write(fs::path("work") / GetParam().fileName, "x");
    const FreedesktopTrash trashFolder = makeTrash();
    const SpaceCleaningURL moved = trashFolder.moveToTrash(url(item));

    // The Trash is empty here, so there is no reason to change the name.
    EXPECT_EQ(moved, url(trash() / "files" / GetParam().fileName));
    EXPECT_TRUE(isPresent(trash() / "info" / (GetParam().fileName + ".trashinfo")));
    // Reads the info file just written, so writing and parsing are checked against each other.
    const std::optional<FreedesktopTrashEntry> entry = trashFolder.entry(moved);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->originalURL, url(item));
    EXPECT_EQ(entry->deletionDate.size(), std::string("YYYY-MM-DDThh:mm:ss").size());
}

INSTANTIATE_TEST_SUITE_P(Rows, FreedesktopTrashNameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto &info) { return testName(info.param.name); });

TEST_F(FreedesktopTrashTest, ATakenNameInFilesOrInfoLeadsToANewNameWithoutTouchingEither)
{
    // Each of these blocks one candidate: "report.pdf" is taken in files and "report_2.pdf" in
    // info. A name must be free in both, so the item becomes "report_3.pdf", with the number ahead
    // of the extension.
    home.write("data/Trash/files/report.pdf", "orphan without info");
    home.write("data/Trash/info/report_2.pdf.trashinfo", "info without item");
    const fs::path item = home.write("work/report.pdf", "new");

    const SpaceCleaningURL moved = makeTrash().moveToTrash(url(item));

    EXPECT_EQ(moved, url(trash() / "files/report_3.pdf"));
    EXPECT_EQ(TemporaryFolder::read(trash() / "files/report.pdf"), "orphan without info");
    EXPECT_EQ(TemporaryFolder::read(trash() / "info/report_2.pdf.trashinfo"), "info without item");
    // An info file left here from the first attempt would give the orphan a false original path.
    EXPECT_FALSE(isPresent(trash() / "info/report.pdf.trashinfo"));
    EXPECT_EQ(TemporaryFolder::read(trash() / "files/report_3.pdf"), "new");
}

TEST_F(FreedesktopTrashTest, TheSameNameTrashedTwiceKeepsBothItems)
{
    const FreedesktopTrash trashFolder = makeTrash();
    const SpaceCleaningURL first = trashFolder.moveToTrash(url(home.write("one/notes", "1")));
    const SpaceCleaningURL second = trashFolder.moveToTrash(url(home.write("two/notes", "2")));
    EXPECT_NE(first, second);
    // Each item has an info file of its own, so equal names do not mix up their original paths.
    EXPECT_EQ(trashFolder.entry(first)->originalURL, url(home / "one/notes"));
    EXPECT_EQ(trashFolder.entry(second)->originalURL, url(home / "two/notes"));
}

// The cleaner trashes an item from its isolation folder beside it; the Trash must still name the item's own place,
// or a file manager would restore it into a folder that no longer exists. Other dot folders are real places.
TEST_F(FreedesktopTrashTest, AnItemTrashedFromItsIsolationFolderRecordsItsRealPlace)
{
    struct Case
    {
        const char *item;
        const char *original;
    };
    // In the first two rows the dot folder has a known prefix and a UUID, so it is dropped from
    // the recorded path. The third has the prefix but no UUID and the fourth is an ordinary dot
    // folder, so both stay in the path.
    const Case cases[] = {
        {"work/.quorvel-cleaning-0F8C2A64-1B7E-4C55-9E0A-3D2B6F1C7A90/cache", "work/cache"},
        {"work/.pelwick-cleaning-0F8C2A64-1B7E-4C55-9E0A-3D2B6F1C7A90/cache", "work/cache"},
        {"work/.quorvel-cleaning-not-a-uuid/cache", "work/.quorvel-cleaning-not-a-uuid/cache"},
        {"work/.cache/item", "work/.cache/item"},
    };
    const FreedesktopTrash trashFolder = makeTrash();
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.item);
        // The rows share one Trash and three items are called "cache", so each must be looked up
        // by the URL its own move returned.
        const SpaceCleaningURL moved = trashFolder.moveToTrash(url(home.write(testCase.item, "content")));
        ASSERT_TRUE(trashFolder.entry(moved).has_value());
        EXPECT_EQ(trashFolder.entry(moved)->originalURL, url(home / testCase.original));
    }
}

TEST_F(FreedesktopTrashTest, LongNamesAreShortenedSoTheInfoNameFitsAndUTF8StaysWhole)
{
    // With ".txt" added this is exactly NAME_MAX bytes, 251 + 4 = 255 on Linux, the longest name
    // the item itself can have.
    const std::string ascii(NAME_MAX - 4, 'a');
    std::string chinese;
    // 档 takes three bytes in UTF-8, so 85 of them fill the 255 bytes.
    while (chinese.size() + 3 <= NAME_MAX)
        chinese += "档";
    for (const std::string &name : {ascii + ".txt", chinese}) {
        const fs::path item = home.write(fs::path("work") / name, "x");
        const SpaceCleaningURL moved = makeTrash().moveToTrash(url(item));
        const std::string trashedName = moved.lastPathComponent();
        // ".trashinfo" adds ten bytes, which leaves at most 245 for the item's name in the Trash.
        EXPECT_LE(trashedName.size() + std::string(".trashinfo").size(), static_cast<std::size_t>(NAME_MAX));
        EXPECT_TRUE(isPresent(trash() / "info" / (trashedName + ".trashinfo")));
        if (name == chinese) {
            // The name consists of three-byte characters only, so any other length means the cut
            // fell inside one.
            EXPECT_EQ(trashedName.size() % 3, 0u) << "a character was cut in half";
        } else {
            // The cut is taken from the stem, so the item still opens as the same kind of file.
            EXPECT_EQ(moved.pathExtension(), "txt");
        }
        // Only the name in the Trash is shortened; the info file keeps the full original path.
        EXPECT_EQ(makeTrash().entry(moved)->originalURL, url(item));
    }
}

TEST_F(FreedesktopTrashTest, ASymbolicLinkIsTrashedItselfAndItsTargetStays)
{
    const fs::path target = home.write("keep/target.txt", "precious");
    fs::create_directories(home / "work");
    fs::create_symlink(target, home / "work/link");
    fs::create_symlink(home / "keep", home / "work/folder-link");
    // A check that follows links would take this item for a missing one, although the link itself
    // exists.
    fs::create_symlink(home / "missing", home / "work/dangling");

    for (const char *name : {"link", "folder-link", "dangling"}) {
        const SpaceCleaningURL moved = makeTrash().moveToTrash(url(home / "work" / name));
        // is_symlink looks at the link and not its target, so a copied or moved target would fail
        // here.
        EXPECT_TRUE(fs::is_symlink(moved.path())) << name;
        EXPECT_FALSE(isPresent(home / "work" / name)) << name;
    }
    EXPECT_EQ(TemporaryFolder::read(target), "precious");
    EXPECT_EQ(home.entries("keep"), std::vector<std::string>{"target.txt"});
}

struct HostileTrashCase
{
    const char *name;
    const char *linkedName; // which part of the Trash is a link to an outside folder
};

const HostileTrashCase kHostileTrashCases[] = {
    {"files is a link", "data/Trash/files"},
    {"info is a link", "data/Trash/info"},
    {"the Trash is a link", "data/Trash"},
};

class FreedesktopTrashHostileFolderTest : public FreedesktopTrashTest,
                                          public ::testing::WithParamInterface<HostileTrashCase>
{
};

TEST_P(FreedesktopTrashHostileFolderTest, ALinkedTrashFolderIsRefusedAndNothingIsWrittenThrough)
{
    // A complete Trash is built first and one part is then replaced by a link. The outside folder
    // has files and info folders of its own, so a linked Trash would look complete to code that
    // follows links.
    fs::create_directories(home / "data/Trash/files");
    fs::create_directories(home / "data/Trash/info");
    fs::create_directories(home / "elsewhere/files");
    fs::create_directories(home / "elsewhere/info");
    // For the row that links the Trash itself, this also removes the files and info folders inside
    // it.
    fs::remove_all(home / GetParam().linkedName);
    fs::create_symlink(home / "elsewhere", home / GetParam().linkedName);
    const fs::path item = home.write("work/item", "x");

    const std::string message = failureOf([&] { makeTrash().moveToTrash(url(item)); });

    EXPECT_TRUE(startsWith(message, kMovePrefix)) << message;
    // A refusal has to come before the item is touched.
    EXPECT_EQ(TemporaryFolder::read(item), "x");
    EXPECT_TRUE(home.entries("elsewhere/files").empty());
    EXPECT_TRUE(home.entries("elsewhere/info").empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, FreedesktopTrashHostileFolderTest, ::testing::ValuesIn(kHostileTrashCases),
                         [](const auto &info) { return testName(info.param.name); });

TEST_F(FreedesktopTrashTest, TheDataFolderMayBeALinkTheUserMadeAndTheTrashPathIsTheRealOne)
{
    fs::create_directories(home / "real-data");
    // Unlike the rows above, the link is a parent of the Trash and not a part of it, which is
    // allowed.
    fs::create_symlink(home / "real-data", home / "data");
    const fs::path item = home.write("work/item", "x");
    const FreedesktopTrash trashFolder = makeTrash();
    const SpaceCleaningURL moved = trashFolder.moveToTrash(url(item));
    EXPECT_EQ(moved, url(home / "real-data/Trash/files/item"));
    // The returned URL goes through real-data, so items must be recognised by that resolved path
    // as well.
    EXPECT_TRUE(trashFolder.isTrashedItemURL(moved));
    EXPECT_EQ(trashFolder.entry(moved)->originalURL, url(item));
}

// One system call that is made to fail, with the errno value it reports.
struct InjectedFaultCase
{
    const char *name;
    const char *operation;
    int code;
    bool infoFileOnly; // fail only for the info file's descriptor, not for folders
};

// EXDEV is what rename gives across file systems. Here it is injected although the item and the
// Trash share one, so there is no other Trash to turn to.
const InjectedFaultCase kInjectedFaultCases[] = {
    {"rename refused", "renameExclusive", EACCES, false},
    {"rename across devices with no other Trash", "renameExclusive", EXDEV, false},
    {"writing the info file fails", "write", EIO, false},
    {"flushing the info file fails", "synchronize", EIO, true},
};

class FreedesktopTrashFaultTest : public FreedesktopTrashTest, public ::testing::WithParamInterface<InjectedFaultCase>
{
};

TEST_P(FreedesktopTrashFaultTest, AFailedStepLeavesTheItemInPlaceAndNoInfoBehind)
{
    const fs::path item = home.write("work/item", "x");
    fs::create_directories(trash() / "files");
    fs::create_directories(trash() / "info");
    FakeSpaceCleaningSystemCalls calls;
    const InjectedFaultCase row = GetParam();
    bool failedOnce = false;
    // Returning 0 lets the real call go ahead; any other value is reported as its error. Rows
    // without `infoFileOnly` fail at every such call. The flush row fails just once, so that
    // flushes made while undoing the work succeed.
    calls.failWith = [&](const std::string &operation, const std::string &) {
        if (operation != row.operation || failedOnce)
            return 0;
        if (row.infoFileOnly) {
            // The first flush is the info file's own.
            failedOnce = true;
        }
        return row.code;
    };

    const std::string message = failureOf([&] { makeTrash(calls).moveToTrash(url(item)); });

    EXPECT_TRUE(startsWith(message, kMovePrefix)) << message;
    EXPECT_EQ(TemporaryFolder::read(item), "x");
    // An info file without its item would make the Trash list something that is not there.
    EXPECT_TRUE(infoNames().empty());
    EXPECT_TRUE(home.entries("data/Trash/files").empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, FreedesktopTrashFaultTest, ::testing::ValuesIn(kInjectedFaultCases),
                         [](const auto &info) { return testName(info.param.name); });

TEST_F(FreedesktopTrashTest, TheSystemReasonFollowsTheSentence)
{
    const fs::path item = home.write("work/item", "x");
    FakeSpaceCleaningSystemCalls calls;
    calls.failWith = [](const std::string &operation, const std::string &) {
        return operation == "renameExclusive" ? EACCES : 0;
    };
    // Full equality, so nothing may stand between the sentence and the system's reason or follow
    // it.
    EXPECT_EQ(failureOf([&] { makeTrash(calls).moveToTrash(url(item)); }),
              std::string(kMovePrefix) + std::system_category().message(EACCES));
}

TEST_F(FreedesktopTrashTest, AnItemReplacedWhileItsInfoIsWrittenIsNotMoved)
{
    const fs::path item = home.write("work/item", "old");
    FakeSpaceCleaningSystemCalls calls;
    calls.before = [&](const std::string &operation, const std::string &) {
        // Swaps the file while the info is being written, between the first look at the item and
        // the move. The path still exists afterwards, so checking that it is present would not
        // notice the change.
        if (operation == "write" && isPresent(item)) {
            fs::remove(item);
            home.write("work/item", "someone else's new file");
        }
    };

    const std::string message = failureOf([&] { makeTrash(calls).moveToTrash(url(item)); });

    EXPECT_EQ(message, std::string(kMovePrefix) + "项目在移动前已变化。");
    // The new file was never meant for the Trash, so it must stay where it is.
    EXPECT_EQ(TemporaryFolder::read(item), "someone else's new file");
    EXPECT_TRUE(infoNames().empty());
}

struct RefusedItemCase
{
    const char *name;
    std::string path; // relative to the home folder, or absolute when it starts with "/"
    // Empty where only the prefix is checked, because the rest of the message is not fixed by the
    // row.
    std::string_view expected;
};

TEST_F(FreedesktopTrashTest, ItemsThatCannotBeTrashedAreRefusedWithAReason)
{
    home.write("work/file", "x");
    home.write("data/Trash/files/already", "x");
    // Moving "data" would put the Trash inside itself. The dot-dot row names a file that does
    // exist, so it is refused for the form of its path.
    const RefusedItemCase cases[] = {
        {"missing item", "work/none", ""},
        {"path below a regular file", "work/file/below", ""},
        {"the Trash itself", "data/Trash", "项目是废纸篓本身或位于废纸篓中。"},
        {"an item already in the Trash", "data/Trash/files/already", "项目是废纸篓本身或位于废纸篓中。"},
        {"a folder holding the Trash", "data", "项目是废纸篓本身或位于废纸篓中。"},
        {"dot-dot component", "work/../work/file", "位置不是本机文件。"},
    };
    for (const RefusedItemCase &row : cases) {
        // Joining does not normalise, so the dot-dot component reaches moveToTrash unchanged.
        const fs::path path = home / row.path;
        const std::string message = failureOf([&] { makeTrash().moveToTrash(url(path)); });
        EXPECT_TRUE(startsWith(message, kMovePrefix)) << row.name << ": " << message;
        if (!row.expected.empty()) {
            EXPECT_EQ(message, std::string(kMovePrefix) + std::string(row.expected)) << row.name;
        }
    }
    // The rows that name existing items must leave them in place, which is checked once for the
    // whole table.
    EXPECT_TRUE(isPresent(home / "work/file"));
    EXPECT_TRUE(isPresent(home / "data/Trash/files/already"));
    const std::string remote =
        failureOf([&] { makeTrash().moveToTrash(*SpaceCleaningURL::parse("https://example.com/x")); });
    EXPECT_EQ(remote, std::string(kMovePrefix) + "位置不是本机文件。");
}

TEST_F(FreedesktopTrashTest, RecognisesOnlyItemsDirectlyInATrashFilesFolder)
{
    const FreedesktopTrash trashFolder = makeTrash();
    const std::string uid = std::to_string(::getuid());
    // Stands for another user, whose volume Trash must not be taken for ours.
    const std::string other = std::to_string(::getuid() + 1);
    // An item counts only directly below the files folder of the home Trash, ".Trash-<uid>" or
    // ".Trash/<uid>". The last two must lie at the top of the volume, which the home folder stands
    // for here. None of these paths is created, so the answer does not depend on the items being
    // there.
    struct
    {
        const char *name;
        fs::path path;
        bool expected;
    } const cases[] = {
        {"home Trash item", trash() / "files/x", true},
        {"inside a home Trash item", trash() / "files/x/y", false},
        {"the files folder itself", trash() / "files", false},
        {"info folder entry", trash() / "info/x", false},
        {"volume Trash of this user", home / (".Trash-" + uid) / "files/x", true},
        {"shared volume Trash of this user", home / ".Trash" / uid / "files/x", true},
        {"volume Trash of another user", home / (".Trash-" + other) / "files/x", false},
        {"any folder named files", home / "work/files/x", false},
        {"Trash-like folder below the top", home / "work" / (".Trash-" + uid) / "files/x", false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(trashFolder.isTrashedItemURL(url(row.path)), row.expected) << row.name;
    // The path of this URL ends like that of a Trash item, but it is not a local file.
    EXPECT_FALSE(trashFolder.isTrashedItemURL(*SpaceCleaningURL::parse("https://example.com/files/x")));
}

TEST_F(FreedesktopTrashTest, EntryRefusesInfoFilesThatCannotBeTrusted)
{
    fs::create_directories(trash() / "files");
    // The text is well formed with an absolute path, so in the link row it is the link that has to
    // be refused.
    home.write("elsewhere.trashinfo", "[Trash Info]\nPath=/etc/passwd\n");
    // Path comes first and is valid; only the 71,680 filler bytes after it are out of order.
    const std::string big = "[Trash Info]\nPath=/w/x\n" + std::string(70 * 1024, '#') + "\n";
    // A row uses either `infoText` or one of the two flags, which are off unless set.
    struct
    {
        const char *name;
        std::string infoText;
        bool makeLink = false;
        bool makeFifo = false;
    } const cases[] = {
        {"relative path in the home Trash", "[Trash Info]\nPath=work/x\n"},
        {"climbs with dot-dot", "[Trash Info]\nPath=/home/u/../../etc/passwd\n"},
        {"no Path", "[Trash Info]\nDeletionDate=2020-01-01T00:00:00\n"},
        {"oversized", big},
        {"info is a link", "", true},
        {"info is a pipe", "", false, true},
    };
    int index = 0;
    for (const auto &row : cases) {
        // Each row gets a name of its own, "item0", "item1" and so on, so a link or pipe from one
        // row cannot affect the next.
        const std::string name = "item" + std::to_string(index++);
        const fs::path info = trash() / "info" / (name + ".trashinfo");
        // Needed ahead of the link and the pipe, since neither call creates parent folders.
        fs::create_directories(info.parent_path());
        if (row.makeLink)
            fs::create_symlink(home / "elsewhere.trashinfo", info);
        else if (row.makeFifo)
            ASSERT_EQ(::mkfifo(info.c_str(), 0600), 0);
        else
            home.write(info.lexically_relative(home.path()), row.infoText);
        EXPECT_EQ(makeTrash().entry(url(trash() / "files" / name)), std::nullopt) << row.name;
    }
    // No info file and a place outside the Trash both give no value; entry() does not throw for
    // them.
    EXPECT_EQ(makeTrash().entry(url(trash() / "files/never-trashed")), std::nullopt);
    EXPECT_EQ(makeTrash().entry(url(home / "work/not-in-trash")), std::nullopt);
}

TEST_F(FreedesktopTrashTest, DiscardInfoRemovesTheInfoOnlyOnceTheItemHasLeft)
{
    const fs::path item = home.write("work/item", "x");
    const FreedesktopTrash trashFolder = makeTrash();
    const SpaceCleaningURL moved = trashFolder.moveToTrash(url(item));

    // While the item is in the Trash its info is the only record of where it belongs, so it is
    // kept and the call fails.
    EXPECT_EQ(failureOf([&] { trashFolder.discardInfo(moved); }), "无法清除废纸篓记录：项目仍在废纸篓中，保留其记录。");
    EXPECT_TRUE(isPresent(trash() / "info/item.trashinfo"));

    // A plain rename stands for restoring the item; from then on the info describes nothing.
    fs::rename(moved.path(), item);
    trashFolder.discardInfo(moved);
    EXPECT_TRUE(infoNames().empty());
    // Discarding twice is no error, so a caller may repeat the step.
    EXPECT_EQ(failureOf([&] { trashFolder.discardInfo(moved); }), "no failure") << "already discarded";

    // A URL outside the Trash is refused, and the file it names stays untouched.
    EXPECT_EQ(failureOf([&] { trashFolder.discardInfo(url(item)); }), "无法清除废纸篓记录：位置不是废纸篓中的项目。");
    EXPECT_TRUE(isPresent(item));
}

TEST_F(FreedesktopTrashTest, DiscardInfoAfterAPurgeMovedTheItemIntoAnIsolationFolderInsideFiles)
{
    const FreedesktopTrash trashFolder = makeTrash();
    const SpaceCleaningURL moved = trashFolder.moveToTrash(url(home.write("work/item", "x")));
    fs::create_directories(trash() / "files/.quorvel-cleaning-A");
    // The item is still below files but no longer at its own place there, which counts as having
    // left.
    fs::rename(moved.path(), trash() / "files/.quorvel-cleaning-A/item");
    trashFolder.discardInfo(moved);
    EXPECT_TRUE(infoNames().empty());
}

TEST_F(FreedesktopTrashTest, DiscardInfoFailsWithTheSystemReasonWhenTheInfoCannotBeRemoved)
{
    const FreedesktopTrash plain = makeTrash();
    const SpaceCleaningURL moved = plain.moveToTrash(url(home.write("work/item", "x")));
    // With the item gone, discardInfo gets as far as removing the info file, where the injected
    // error strikes.
    fs::remove(moved.path());
    FakeSpaceCleaningSystemCalls calls;
    calls.failWith = [](const std::string &operation, const std::string &) {
        return operation == "unlinkAt" ? EROFS : 0;
    };
    EXPECT_EQ(failureOf([&] { makeTrash(calls).discardInfo(moved); }),
              "无法清除废纸篓记录：" + std::system_category().message(EROFS));
    // A failed removal leaves the info file in place, and the caller learns of it through the
    // message.
    EXPECT_EQ(infoNames(), std::vector<std::string>{"item.trashinfo"});
}

// Adds a folder on a second file system, so that trashing meets a real volume border.
class FreedesktopTrashVolumeTest : public FreedesktopTrashTest
{
protected:
    void SetUp() override
    {
        // Without a second file system these cases cannot occur, so the tests are skipped.
        if (!volume.available())
            GTEST_SKIP() << "no second writable file system (tmpfs /dev/shm) on this machine";
    }
    // Like makeTrash(), but the environment also knows the second volume.
    FreedesktopTrash
    volumeTrash(const SpaceCleaningSystemCalls &calls = LinuxSpaceCleaningSystemCalls::standard()) const
    {
        return FreedesktopTrash(trashEnvironment(home.path(), volume.path()), calls);
    }
    fs::path write(const fs::path &relative, std::string_view bytes) const
    {
        const fs::path file = volume / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::string uid() const { return std::to_string(::getuid()); }

    SecondVolumeFolder volume;
};

TEST_F(FreedesktopTrashVolumeTest, AnItemOnAnotherVolumeGoesToThatVolumesOwnTrashWithARelativePath)
{
    const fs::path item = write("docs/a b.txt", "on the volume");
    const FreedesktopTrash trashFolder = volumeTrash();

    const SpaceCleaningURL moved = trashFolder.moveToTrash(url(item));

    // Without a shared ".Trash" on the volume, the user's own folder at its top is created and
    // used.
    const fs::path own = volume / (".Trash-" + uid());
    EXPECT_EQ(moved, url(own / "files/a b.txt"));
    EXPECT_EQ(TemporaryFolder::mode(own), 0700u);
    // The path is relative to the top of the volume, so it still holds when the volume is mounted
    // elsewhere. entry() joins it with the top again, as checked below.
    EXPECT_TRUE(startsWith(TemporaryFolder::read(own / "info/a b.txt.trashinfo"),
                           "[Trash Info]\nPath=docs/a%20b.txt\nDeletionDate="));
    EXPECT_FALSE(isPresent(trash())) << "the home Trash is not even created";
    EXPECT_TRUE(trashFolder.isTrashedItemURL(moved));
    EXPECT_EQ(trashFolder.entry(moved)->originalURL, url(item));

    fs::rename(moved.path(), item);
    trashFolder.discardInfo(moved);
    EXPECT_TRUE(fs::is_empty(own / "info"));
}

TEST_F(FreedesktopTrashVolumeTest, AnAdministratorsStickyTrashIsUsedThroughThePerUserFolder)
{
    fs::create_directories(volume / ".Trash");
    // The sticky bit keeps users from removing each other's folders. It is set with chmod because
    // the umask could reduce the mode given at creation.
    ASSERT_EQ(::chmod((volume / ".Trash").c_str(), 01777), 0);
    const fs::path item = write("a", "x");

    const SpaceCleaningURL moved = volumeTrash().moveToTrash(url(item));

    EXPECT_EQ(moved, url(volume / ".Trash" / uid() / "files/a"));
    EXPECT_EQ(TemporaryFolder::mode(volume / ".Trash" / uid()), 0700u);
    // Once the shared Trash is accepted, the user's separate folder must not appear as well.
    EXPECT_FALSE(isPresent(volume / (".Trash-" + uid())));
    EXPECT_EQ(volumeTrash().entry(moved)->originalURL, url(item));
}

TEST_F(FreedesktopTrashVolumeTest, AnUnsafeSharedTrashIsPassedOverForTheUsersOwnFolder)
{
    struct
    {
        const char *name;
        bool link;
        unsigned mode;
    } const cases[] = {
        {"not sticky", false, 0777},
        {"a link to a sticky folder", true, 01777},
    };
    for (const auto &row : cases) {
        // Both rows use the same volume, so what the previous row left is removed first.
        fs::remove_all(volume / ".Trash");
        fs::remove_all(volume / (".Trash-" + uid()));
        fs::create_directories(volume / "sticky");
        if (row.link) {
            ASSERT_EQ(::chmod((volume / "sticky").c_str(), row.mode), 0);
            fs::create_symlink(volume / "sticky", volume / ".Trash");
        } else {
            fs::create_directories(volume / ".Trash");
            ASSERT_EQ(::chmod((volume / ".Trash").c_str(), row.mode), 0);
        }
        const SpaceCleaningURL moved = volumeTrash().moveToTrash(url(write("item", "x")));
        // Unlike a linked home Trash, this is no failure, because the user's own folder can still
        // take the item.
        EXPECT_EQ(moved, url(volume / (".Trash-" + uid()) / "files/item")) << row.name;
        // Shows that no per-user folder was made through the link.
        EXPECT_TRUE(fs::is_empty(volume / "sticky")) << row.name;
    }
}

TEST_F(FreedesktopTrashVolumeTest, AUserTrashThatIsALinkOrAnotherUsersIsRefused)
{
    const fs::path item = write("item", "x");
    fs::create_directories(volume / "planted/files");
    fs::create_directories(volume / "planted/info");
    // There is no further folder to turn to after the user's own, so this link makes the move
    // fail, even though its target holds a files and an info folder.
    fs::create_symlink(volume / "planted", volume / (".Trash-" + uid()));
    std::string message = failureOf([&] { volumeTrash().moveToTrash(url(item)); });
    EXPECT_TRUE(startsWith(message, std::string(kMovePrefix) + "所在卷的废纸篓无法安全使用")) << message;
    EXPECT_TRUE(fs::is_empty(volume / "planted/files"));

    // The link case above has been checked by now, so only the ownership case is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    // Removes the link itself and leaves its target.
    fs::remove(volume / (".Trash-" + uid()));
    fs::create_directories(volume / (".Trash-" + uid()));
    // The folder has this user's name but another owner; the group argument of -1 leaves the group
    // as it is.
    ASSERT_EQ(::chown((volume / (".Trash-" + uid())).c_str(), ::getuid() + 4242, static_cast<gid_t>(-1)), 0);
    message = failureOf([&] { volumeTrash().moveToTrash(url(item)); });
    EXPECT_TRUE(startsWith(message, std::string(kMovePrefix) + "所在卷的废纸篓无法安全使用")) << message;
    EXPECT_TRUE(isPresent(item));
}

TEST_F(FreedesktopTrashVolumeTest, WithoutAKnownVolumeTopTheItemIsNeverCopiedIntoTheHomeTrash)
{
    const fs::path item = write("item", "x");
    FreedesktopTrashEnvironment environment = trashEnvironment(home.path());
    // Simulates a mount lookup that finds nothing. The item cannot be renamed into the home Trash
    // across file systems, and copying is ruled out, so the move must fail.
    environment.mountPointOf = [](const std::string &) { return std::nullopt; };

    const std::string message = failureOf([&] { FreedesktopTrash(environment).moveToTrash(url(item)); });

    EXPECT_EQ(message, std::string(kMovePrefix) + "无法确定项目所在的卷，未跨卷复制项目。");
    EXPECT_EQ(TemporaryFolder::read(item), "x");
    // A partial copy in the home Trash would show up here.
    EXPECT_FALSE(isPresent(trash() / "files/item"));
}

TEST_F(FreedesktopTrashVolumeTest, AMountTableThatDoesNotHoldTheItemIsNotTrusted)
{
    const fs::path item = write("item", "x");
    FreedesktopTrashEnvironment environment = trashEnvironment(home.path());
    // The lookup gives a folder that does not lie above the item. The result is checked against
    // the item's path and treated like an unknown volume, with the same message.
    const std::string top = (home / "other-top").string();
    environment.mountPointOf = [top](const std::string &) { return top; };

    const std::string message = failureOf([&] { FreedesktopTrash(environment).moveToTrash(url(item)); });

    EXPECT_EQ(message, std::string(kMovePrefix) + "无法确定项目所在的卷，未跨卷复制项目。");
    EXPECT_EQ(TemporaryFolder::read(item), "x");
    // Not even an empty Trash folder may be created at the wrong top.
    EXPECT_FALSE(isPresent(home / "other-top"));
}

TEST(FreedesktopTrashFileOperatorTest, MovesThroughTheTrashAndReportsFailuresAsOneSentence)
{
    TemporaryFolder home;
    FreedesktopTrashFileOperator mover(FreedesktopTrash(trashEnvironment(home.path())));
    const fs::path item = home.write("work/item", "x");
    // Calls go through the interface, as a user of the operator would make them.
    SpaceCleaningFileOperating &operating = mover;
    EXPECT_EQ(operating.moveToTrash(SpaceCleaningURL::fileURL(item.string())),
              SpaceCleaningURL::fileURL((home / "data/Trash/files/item").string()));
    // The item has already moved, so the second call meets a path that no longer exists.
    const std::string message = failureOf([&] { operating.moveToTrash(SpaceCleaningURL::fileURL(item.string())); });
    EXPECT_TRUE(startsWith(message, kMovePrefix)) << message;
}

TEST(FreedesktopTrashFileOperatorTest, SimulatorDeletionGoesToTheGivenDeletionOrTheSimulatorTool)
{
    TemporaryFolder home;
    std::vector<std::string> deleted;
    // The identifier arrives as a view, so it is stored as a string of its own.
    FreedesktopTrashFileOperator mover(FreedesktopTrash(trashEnvironment(home.path())),
                                       [&](std::string_view udid) { deleted.emplace_back(udid); });
    mover.deleteSimulator("ABCD-1234");
    EXPECT_EQ(deleted, std::vector<std::string>{"ABCD-1234"});

    // No simulator tool exists here, so the production deletion must fail instead of claiming success.
    const ScopedEnvironmentVariable developer("DEVELOPER_DIR", (home / "no-developer-tools").string());
    // Built without a deletion function, so it falls back to the simulator tool, which
    // DEVELOPER_DIR now points away from.
    FreedesktopTrashFileOperator production{FreedesktopTrash(trashEnvironment(home.path()))};
    EXPECT_THROW(production.deleteSimulator("ABCD-1234"), SpaceCleaningFilesystem::Failure);
}

TEST(FreedesktopTrashEnvironmentTest, TheHomeTrashFollowsXdgDataHomeAndIgnoresARelativeValue)
{
    // Fixes HOME, so the expected fallback path does not depend on who runs the test.
    const ScopedEnvironmentVariable home("HOME", "/home/someone");
    {
        const ScopedEnvironmentVariable data("XDG_DATA_HOME", "/data/place/");
        // The trailing slash of the variable must not lead to a double slash in the path.
        EXPECT_EQ(FreedesktopTrashEnvironment::current().homeTrashPath, "/data/place/Trash");
    }
    // A relative value, an empty one and none at all each lead to the default below HOME.
    for (const std::optional<std::string> &value :
         {std::optional<std::string>("relative/place"), std::optional<std::string>(""), std::optional<std::string>()}) {
        const ScopedEnvironmentVariable data("XDG_DATA_HOME", value);
        EXPECT_EQ(FreedesktopTrashEnvironment::current().homeTrashPath, "/home/someone/.local/share/Trash");
    }
    // The uid decides which per-user Trash folders on a volume count as ours.
    EXPECT_EQ(FreedesktopTrashEnvironment::current().uid, static_cast<std::uint32_t>(::getuid()));
}

} // namespace

} // namespace FreedesktopTrashTestCases
