/*
 * Exercises the atomic writer, its backup step and the size-capped document reader on real files
 * in temporary folders. Besides the contents, the tests compare permission bits, inode numbers and
 * folder listings, so a rewrite in place, a loosened mode or a leftover temporary file shows even
 * where the bytes are right. Expected failures are caught as FileError and compared by kind, often
 * by errno too. Some tests change the umask, the working directory or the file size limit, which
 * belong to the whole process; scoped objects hold these changes, so their place and order in a
 * test matter.
 */
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include "Support/FileSizeLimit.h"
#include "Support/ScopedUmask.h"
#include "Support/ScopedWorkingDirectory.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::FileSizeLimit;
using ZazovoruVodaTests::ScopedUmask;
using ZazovoruVodaTests::ScopedWorkingDirectory;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace ProtectedAtomicFileTestCases {

namespace {

// Looks in one folder, without descending, for names that begin with the writer's temporary
// prefix; other entries are left to the tests that compare whole listings.
std::vector<std::string> temporaryLeftovers(const TemporaryFolder &folder, const fs::path &relative = {})
{
    std::vector<std::string> names;
    for (const auto &name : folder.entries(relative))
        if (name.starts_with(ProtectedAtomicFile::kTemporaryPrefix))
            names.push_back(name);
    return names;
}

/// The FileError a call throws; none when it returns or throws something else.
std::optional<FileError> fileErrorOf(const std::function<void()> &call)
{
    // A foreign exception is recorded as a failure here and then gives nullopt, so the caller's
    // ASSERT_TRUE stops the test before it looks into a missing error.
    try {
        call();
    } catch (const FileError &error) {
        return error;
    } catch (...) {
        ADD_FAILURE() << "threw something other than FileError";
    }
    return std::nullopt;
}

// Uses lstat, so for a symbolic link this is the inode of the link and not of its target. Zero
// stands for a path whose status cannot be read.
ino_t inodeOf(const fs::path &path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST(ProtectedAtomicFileTest, CreatesTheMissingFolderChainOwnerOnlyWhateverTheUmask)
{
    // Made before the umask is narrowed, so the test's own folder is not created under it.
    TemporaryFolder folder;
    // With this umask a plain mkdir would give 0500, and the next folder down could not be made at all.
    ScopedUmask umask(0277);
    const fs::path target = folder / "a/b/c/doc.json";

    ProtectedAtomicFile::write("{}\n", target);

    EXPECT_EQ(TemporaryFolder::read(target), "{}\n");
    // Under this umask a file created with 0600 would come out as 0600 & ~0277 = 0400, so the
    // exact mode has to be set after the creation.
    EXPECT_EQ(TemporaryFolder::mode(target), 0600u);
    // Every level is checked, because each folder of the chain is created separately and one left
    // at 0500 or wider than 0700 could hide behind a correct last one.
    for (const char *created : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(TemporaryFolder::mode(folder / created), 0700u) << created;
    EXPECT_EQ(folder.entries("a/b/c"), std::vector<std::string>{"doc.json"});
}

TEST(ProtectedAtomicFileTest, ExistingFoldersKeepTheirPermissions)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "shared");
    // Set explicitly, since the mode create_directory gives depends on the umask the tests are run
    // under.
    fs::permissions(folder / "shared", static_cast<fs::perms>(0755));

    // One call meets both situations: "shared" exists and must stay as it is, while "own" is
    // missing and must be made for the owner alone.
    ProtectedAtomicFile::write("x", folder / "shared/own/doc.json");

    EXPECT_EQ(TemporaryFolder::mode(folder / "shared"), 0755u);
    EXPECT_EQ(TemporaryFolder::mode(folder / "shared/own"), 0700u);
}

// Replacing means a new file under the old name. Neither the old inode nor its wider mode may
// carry over.
TEST(ProtectedAtomicFileTest, ReplacesAWorldReadableFileWithANewOwnerOnlyFile)
{
    TemporaryFolder folder;
    const fs::path target = folder.write("doc.json", "old contents");
    fs::permissions(target, static_cast<fs::perms>(0644));
    // A second name for the old file shows the old bytes were never rewritten in place.
    fs::create_hard_link(target, folder / "old-link");

    ProtectedAtomicFile::write("new", target);

    EXPECT_EQ(TemporaryFolder::read(target), "new");
    EXPECT_EQ(TemporaryFolder::mode(target), 0600u);
    // The second name still leads to the old inode. A writer that truncated and refilled the file
    // would have changed these bytes as well.
    EXPECT_EQ(TemporaryFolder::read(folder / "old-link"), "old contents");
    EXPECT_NE(inodeOf(target), inodeOf(folder / "old-link"));
    EXPECT_TRUE(temporaryLeftovers(folder).empty());
}

TEST(ProtectedAtomicFileTest, AskedPermissionsHoldWhateverTheUmaskAndTheOldFile)
{
    TemporaryFolder folder;
    const fs::path target = folder.write("entry.desktop", "old");
    fs::permissions(target, static_cast<fs::perms>(0600));
    // The umask alone would turn 0644 into 0600, which is also the old file's mode, so the
    // expected 0644 can come only from setting the asked mode explicitly.
    ScopedUmask umask(0077);

    ProtectedAtomicFile::write("new", target, 0644);

    EXPECT_EQ(TemporaryFolder::read(target), "new");
    EXPECT_EQ(TemporaryFolder::mode(target), 0644u);
    EXPECT_TRUE(temporaryLeftovers(folder).empty());
}

TEST(ProtectedAtomicFileTest, WritesEmptyAndBinaryBytesExactly)
{
    TemporaryFolder folder;
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary.push_back(static_cast<char>(i));
    // The text has 256 + 200000 + 3 = 200259 bytes and begins with a null byte. Code that took it
    // for a C string would write nothing, and a partial write would lose the "end".
    binary += std::string(200000, '\0') + "end";

    // The empty text comes first and must still produce a file; the second round then replaces
    // that file with a much longer one.
    for (const std::string &bytes : {std::string(), binary}) {
        ProtectedAtomicFile::write(bytes, folder / "doc.bin");
        EXPECT_EQ(TemporaryFolder::read(folder / "doc.bin"), bytes);
        EXPECT_EQ(TemporaryFolder::mode(folder / "doc.bin"), 0600u);
    }
}

// The plain writer differs here from writeDocument, which refuses such a link: the rename puts the
// new file in the place of the link itself.
TEST(ProtectedAtomicFileTest, ReplacesALinkAtTheTargetInsteadOfWritingThroughIt)
{
    TemporaryFolder folder;
    const fs::path elsewhere = folder.write("elsewhere.txt", "keep me");
    fs::create_symlink(elsewhere, folder / "doc.json");

    ProtectedAtomicFile::write("new", folder / "doc.json");

    EXPECT_FALSE(fs::is_symlink(folder / "doc.json"));
    EXPECT_EQ(TemporaryFolder::read(folder / "doc.json"), "new");
    // The link's former target keeps its bytes, so nothing was written through the link on the
    // way.
    EXPECT_EQ(TemporaryFolder::read(elsewhere), "keep me");
}

TEST(ProtectedAtomicFileTest, ALocationThatIsNotAnAbsoluteFilePathFailsAndCreatesNothing)
{
    TemporaryFolder folder;
    // The working directory is the observed folder, so a relative path that was resolved after all
    // would leave its file or folders where the listing finds them.
    ScopedWorkingDirectory workingDirectory(folder.path());
    // The last row is absolute but ends in a separator and so has no file name. It also checks
    // that "made" is not created before the refusal.
    const struct
    {
        const char *name;
        fs::path location;
    } cases[] = {
        {"relative path with folders", "sub/folder/doc.json"},
        {"bare file name", "doc.json"},
        {"dot-relative", "./doc.json"},
        {"empty", ""},
        {"absolute folder without a file name", folder.path() / "made/"},
    };
    for (const auto &row : cases) {
        const auto error = fileErrorOf([&] { ProtectedAtomicFile::write("x", row.location); });
        ASSERT_TRUE(error) << row.name;
        EXPECT_EQ(error->kind(), FileError::Kind::unsupportedLocation) << row.name;
        // All rows share one folder, so it has to be empty after each of them for the next check
        // to mean anything.
        EXPECT_TRUE(folder.entries().empty()) << row.name;
    }
}

// Creating folders on its own must apply the same rule as a write; the working directory again
// makes a wrongly created "relative" visible.
TEST(ProtectedAtomicFileTest, CreateFoldersRefusesARelativePath)
{
    TemporaryFolder folder;
    ScopedWorkingDirectory workingDirectory(folder.path());

    const auto error = fileErrorOf([] { ProtectedAtomicFile::createFolders("relative/chain"); });

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), FileError::Kind::unsupportedLocation);
    EXPECT_TRUE(folder.entries().empty());
}

TEST(ProtectedAtomicFileTest, RenameOntoAFolderFailsAndLeavesTheFolderAndNoTemporaryFile)
{
    // An empty folder is tried as well, since it could be removed without losing contents; the
    // writer must leave it standing all the same.
    const struct
    {
        const char *name;
        bool withContent;
    } cases[] = {{"empty folder", false}, {"folder with a file", true}};
    for (const auto &row : cases) {
        TemporaryFolder folder;
        fs::create_directory(folder / "doc.json");
        if (row.withContent)
            folder.write("doc.json/inside.txt", "inside");

        // The temporary file can be written normally beside "doc.json"; the failure comes only at
        // the last step, when the rename meets a folder.
        const auto error = fileErrorOf([&] { ProtectedAtomicFile::write("new", folder / "doc.json"); });

        ASSERT_TRUE(error) << row.name;
        EXPECT_EQ(error->kind(), FileError::Kind::rename) << row.name;
        // EISDIR is what rename reports when a file is to replace a directory, whether or not that
        // directory is empty.
        EXPECT_EQ(error->code(), EISDIR) << row.name;
        EXPECT_TRUE(fs::is_directory(folder / "doc.json")) << row.name;
        if (row.withContent) {
            EXPECT_EQ(TemporaryFolder::read(folder / "doc.json/inside.txt"), "inside");
        }
        // The whole listing is compared, so the temporary file written before the failed rename
        // must have been removed.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"doc.json"}) << row.name;
    }
}

TEST(ProtectedAtomicFileTest, AFolderChainThroughARegularFileFailsAndTouchesNothing)
{
    // The regular file stands once as the direct parent and once higher up, where a further folder
    // would have to be made below it.
    const char *targets[] = {"blocker/doc.json", "blocker/deeper/doc.json"};
    for (const char *target : targets) {
        TemporaryFolder folder;
        folder.write("blocker", "a regular file");

        const auto error = fileErrorOf([&] { ProtectedAtomicFile::write("new", folder / target); });

        ASSERT_TRUE(error) << target;
        EXPECT_EQ(error->kind(), FileError::Kind::createFolder) << target;
        // The system's own errno must reach the caller: ENOTDIR says that a part of the path
        // exists but is not a folder.
        EXPECT_EQ(error->code(), ENOTDIR) << target;
        EXPECT_EQ(TemporaryFolder::read(folder / "blocker"), "a regular file");
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"blocker"}) << target;
    }
}

TEST(ProtectedAtomicFileTest, AFailedWriteRemovesItsTemporaryFileAndKeepsTheOldDocument)
{
    TemporaryFolder folder;
    const fs::path target = folder.write("doc.json", "old");
    // Kind and code are carried out of the block so that the checks, and anything they print, run
    // after the size limit has ended.
    FileError::Kind kind{};
    int code = 0;
    {
        // The limit of 1024 bytes lies below the 4096 to be written, so the write fails part of
        // the way with EFBIG, after the temporary file has been created.
        FileSizeLimit limit(1024);
        try {
            ProtectedAtomicFile::write(std::string(4096, 'n'), target);
            ADD_FAILURE() << "a write past the file size limit succeeded";
        } catch (const FileError &error) {
            kind = error.kind();
            code = error.code();
        }
    }

    EXPECT_EQ(kind, FileError::Kind::write);
    EXPECT_EQ(code, EFBIG);
    // The old document survives because the target's name is not touched until the new bytes are
    // complete.
    EXPECT_EQ(TemporaryFolder::read(target), "old");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"doc.json"});
}

// Puts a link at the exact name the writer will use for its temporary file, once leading to a real
// file and once to nothing.
TEST(ProtectedAtomicFileTest, ALinkPlantedAtTheTemporaryNameCannotRedirectTheWrite)
{
    const struct
    {
        const char *name;
        bool victimExists;
    } cases[] = {{"link to an existing file", true}, {"dangling link", false}};
    for (const auto &row : cases) {
        TemporaryFolder folder;
        const fs::path victim = folder / "outside/victim.txt";
        if (row.victimExists)
            folder.write("outside/victim.txt", "victim");
        else
            fs::create_directory(folder / "outside");
        const fs::path target = folder.write("data/doc.json", "old");
        // Choosing the id here makes the temporary name predictable: it is the prefix followed by
        // the id's text, in the folder of the target.
        const Uuid temporaryId = Uuid::random();
        const fs::path planted =
            folder / "data" / (std::string(ProtectedAtomicFile::kTemporaryPrefix) + temporaryId.text());
        fs::create_symlink(victim, planted);

        const auto error =
            fileErrorOf([&] { ProtectedAtomicFile::writeWithTemporaryId("attack", target, temporaryId); });

        ASSERT_TRUE(error) << row.name;
        EXPECT_EQ(error->kind(), FileError::Kind::noPermission) << row.name;
        // An exclusive creation fails with EEXIST on any existing name, a dangling link included.
        // The writer reports this errno under the kind noPermission.
        EXPECT_EQ(error->code(), EEXIST) << row.name;
        EXPECT_EQ(TemporaryFolder::read(target), "old") << row.name;
        if (row.victimExists) {
            EXPECT_EQ(TemporaryFolder::read(victim), "victim") << row.name;
        } else {
            // Checked without following links: a creation that was not exclusive would have made
            // the missing file at the end of the link.
            EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << row.name;
        }
        // The planted link is not this writer's to remove.
        EXPECT_TRUE(fs::is_symlink(planted)) << row.name;
    }
}

TEST(ProtectedAtomicFileTest, WriteInFolderWritesIntoTheOpenedFolderEvenAfterItsPathMoved)
{
    // With no umask at all the 0600 expected below must come from the writer itself.
    ScopedUmask umask(0);
    TemporaryFolder folder;
    const fs::path target = folder.write("data/doc.json", "old");
    // The descriptor stays bound to this folder, whatever its path is renamed to or whatever later
    // takes that path.
    const int folderFd = ::open((folder / "data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    // The checked folder is swapped for another one at the same path after the caller opened it.
    fs::rename(folder / "data", folder / "moved");
    fs::create_directory(folder / "data");

    // The target's path now names the new, empty folder. Only its file name may be used, looked up
    // relative to the descriptor, so "doc.json" must land in "moved".
    ProtectedAtomicFile::writeInFolder("new", folderFd, target, ".doc.tmp");
    ::close(folderFd);

    EXPECT_EQ(TemporaryFolder::read(folder / "moved/doc.json"), "new");
    EXPECT_EQ(TemporaryFolder::mode(folder / "moved/doc.json"), 0600u);
    EXPECT_EQ(folder.entries("moved"), std::vector<std::string>{"doc.json"});
    // A write that went by the path would have put the document or its temporary file here.
    EXPECT_TRUE(folder.entries("data").empty());
}

// The temporary name must be a plain, unused file name in the opened folder. In each row the old
// document has to survive the refusal.
TEST(ProtectedAtomicFileTest, WriteInFolderRefusesATemporaryNameItCannotOwnAndKeepsTheDocument)
{
    const struct
    {
        const char *name;
        std::string temporaryName;
        bool planted;
        FileError::Kind kind;
    } cases[] = {
        {"a name that is taken", ".doc.tmp", true, FileError::Kind::noPermission},
        {"a name with a folder part", "sub/.doc.tmp", false, FileError::Kind::unsupportedLocation},
        {"no name", "", false, FileError::Kind::unsupportedLocation},
    };
    for (const auto &row : cases) {
        TemporaryFolder folder;
        const fs::path target = folder.write("data/doc.json", "old");
        // The folder exists, so "sub/.doc.tmp" could be created; the refusal must come from the
        // form of the name and not from a missing folder.
        fs::create_directory(folder / "data/sub");
        if (row.planted)
            folder.write("data/" + row.temporaryName, "someone else's");
        const int folderFd = ::open((folder / "data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folderFd, 0);

        const auto error =
            fileErrorOf([&] { ProtectedAtomicFile::writeInFolder("new", folderFd, target, row.temporaryName); });
        ::close(folderFd);

        ASSERT_TRUE(error) << row.name;
        EXPECT_EQ(error->kind(), row.kind) << row.name;
        EXPECT_EQ(TemporaryFolder::read(target), "old") << row.name;
        // A taken name belongs to someone else: the file may be neither overwritten nor removed in
        // the clean-up after the failure.
        if (row.planted) {
            EXPECT_EQ(TemporaryFolder::read(folder / "data" / row.temporaryName), "someone else's") << row.name;
        }
        EXPECT_TRUE(folder.entries("data/sub").empty()) << row.name;
    }
}

// A child process replaces the document without pause until it is killed at an arbitrary moment;
// the parent then checks that a complete version stands at the name.
TEST(ProtectedAtomicFileTest, AKilledWriterLeavesTheOldOrTheNewDocumentWhole)
{
    TemporaryFolder folder;
    const fs::path target = folder / "doc.json";
    // Each version is 3 MiB of a single letter, so a truncated file or a mixture of both differs
    // from either. The size also makes a kill in the middle of a write likely.
    const std::string first(3 * 1024 * 1024, 'a');
    const std::string second(3 * 1024 * 1024, 'b');
    // The first version is complete before the fork, so a valid document exists from the start.
    ProtectedAtomicFile::write(first, target);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        for (unsigned round = 0;; ++round) {
            // Round 0 writes the second version over the first, and the versions then alternate,
            // so each write really changes the contents.
            ProtectedAtomicFile::write(round % 2 == 0 ? second : first, target);
            // One byte after the first round tells the parent that the child is at work. If it
            // cannot be sent, the child leaves through _exit, which skips the destructors and exit
            // handlers it inherited from the test process.
            if (round == 0 && ::write(ready[1], "r", 1) != 1)
                ::_exit(2);
        }
    }
    ::close(ready[1]);
    char signal = 0;
    // Waits for the first finished write. The parent has closed its own writing end, so a child
    // that dies early makes this read return 0 and fail the test instead of blocking.
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that ended through an exception or with exit code 2 would leave a whole document
    // too, without having tested the kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer failed on its own";

    // The folder's listing is not compared here, as a killed process cannot remove its temporary
    // file.
    const std::string survived = TemporaryFolder::read(target);
    // The comparisons are reduced to a bool and only the size is printed; EXPECT_EQ would put
    // megabytes of text into the failure message.
    EXPECT_TRUE(survived == first || survived == second) << "size " << survived.size();
    EXPECT_EQ(TemporaryFolder::mode(target), 0600u);
}

struct KeepAsBackupCase
{
    const char *name;
    /// Prepares the document "doc.json" (holding "checked bytes", 0600) in the folder; returns the bytes the caller
    /// believes it read.
    std::function<std::string(const TemporaryFolder &)> prepare;
    // True when the backup must be a hard link to the document, sharing its inode; false when it
    // must be a separate file with the checked bytes.
    bool linked;
};

// A hard link saves writing the bytes again, but it shares contents and mode with the document.
// Each row that expects a copy spoils one condition under which this sharing is acceptable.
TEST(ProtectedAtomicFileTest, KeepAsBackupLinksTheDocumentOnlyWhenItIsExactlyTheCheckedOwnerOnlyFile)
{
    const std::vector<KeepAsBackupCase> cases = {
        {"plain document", [](const TemporaryFolder &) { return std::string("checked bytes"); }, true},
        {"a second link elsewhere",
         [](const TemporaryFolder &folder) {
             // The document now has two names, so a linked backup would share its inode with a
             // file outside the writer's control.
             fs::create_hard_link(folder / "doc.json", folder / "elsewhere");
             return std::string("checked bytes");
         },
         false},
        {"world-readable",
         [](const TemporaryFolder &folder) {
             // Bytes and link count are still right; but a link would bring the mode 0644 along,
             // while the backup has to be 0600.
             fs::permissions(folder / "doc.json", static_cast<fs::perms>(0644));
             return std::string("checked bytes");
         },
         false},
        {"replaced since it was read",
         [](const TemporaryFolder &folder) {
             // Both texts are 13 bytes long, so comparing sizes cannot reveal the replacement; the
             // bytes themselves have to be compared.
             folder.write("doc.json", "checked bytez");
             fs::permissions(folder / "doc.json", static_cast<fs::perms>(0600));
             return std::string("checked bytes");
         },
         false},
        {"a document of many pieces, unchanged",
         [](const TemporaryFolder &folder) {
             // Lines are added until the text reaches at least 200000 bytes, to take the
             // comparison with the file beyond a single small read.
             std::string large;
             for (int line = 0; large.size() < 200000; ++line)
                 large += "\"app:/usr/share/applications/" + std::to_string(line) + ".desktop\",\n";
             folder.write("doc.json", large);
             fs::permissions(folder / "doc.json", static_cast<fs::perms>(0600));
             return large;
         },
         true},
        {"a document of many pieces, its last byte replaced since it was read",
         [](const TemporaryFolder &folder) {
             std::string large;
             for (int line = 0; large.size() < 200000; ++line)
                 large += "\"app:/usr/share/applications/" + std::to_string(line) + ".desktop\",\n";
             std::string onDisk = large;
             // Replaces the final line break by a space. The size stays the same and only a
             // comparison carried through to the last byte finds the difference.
             onDisk.back() = ' ';
             folder.write("doc.json", onDisk);
             fs::permissions(folder / "doc.json", static_cast<fs::perms>(0600));
             return large;
         },
         false},
        {"a link to another file",
         [](const TemporaryFolder &folder) {
             // The file behind the link has the right bytes and the right mode, so being a
             // symbolic link is the one thing that rules the document out.
             folder.write("outside", "checked bytes");
             fs::permissions(folder / "outside", static_cast<fs::perms>(0600));
             fs::remove(folder / "doc.json");
             fs::create_symlink(folder / "outside", folder / "doc.json");
             return std::string("checked bytes");
         },
         false},
    };
    for (const KeepAsBackupCase &test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryFolder folder;
        const fs::path document = folder.write("doc.json", "checked bytes");
        fs::permissions(document, static_cast<fs::perms>(0600));
        const std::string checked = test.prepare(folder);
        const std::string documentBefore = TemporaryFolder::read(document);
        // Taken before the backup and without following links; in the last row it is the link's
        // own inode.
        const ino_t documentInode = inodeOf(document);

        ProtectedAtomicFile::keepAsBackup(checked, document, folder / "doc.json.previous");

        const fs::path backup = folder / "doc.json.previous";
        // The caller's bytes count, not those on disk: where the document holds "checked bytez",
        // the backup must still hold "checked bytes".
        EXPECT_EQ(TemporaryFolder::read(backup), checked) << "the backup is the bytes that were checked";
        EXPECT_EQ(TemporaryFolder::mode(backup), 0600u);
        EXPECT_EQ(inodeOf(backup) == documentInode, test.linked);
        EXPECT_EQ(TemporaryFolder::read(document), documentBefore) << "the document is left as it was";
        EXPECT_TRUE(temporaryLeftovers(folder).empty());

        // The save that follows replaces the document; the backup keeps the old bytes.
        ProtectedAtomicFile::write("new bytes", document);
        // For a linked backup this depends on the write replacing the file by a rename. A write
        // into the existing file would change the backup with it.
        EXPECT_EQ(TemporaryFolder::read(backup), checked);
        EXPECT_EQ(TemporaryFolder::read(document), "new bytes");
    }
}

TEST(ProtectedAtomicFileTest, KeepAsBackupReplacesAnOlderBackupAndCopiesAcrossFolders)
{
    TemporaryFolder folder;
    const fs::path document = folder.write("doc.json", "current");
    fs::permissions(document, static_cast<fs::perms>(0600));
    // The backup's name is already taken, and unlike DocumentFile::copy this step has to replace
    // what stands there.
    folder.write("doc.json.previous", "older");
    // Serves to create the folder "other" for the second backup.
    folder.write("other/keep", "");

    ProtectedAtomicFile::keepAsBackup("current", document, folder / "doc.json.previous");
    EXPECT_EQ(TemporaryFolder::read(folder / "doc.json.previous"), "current");

    ProtectedAtomicFile::keepAsBackup("current", document, folder / "other" / "doc.json.previous");
    EXPECT_EQ(TemporaryFolder::read(folder / "other" / "doc.json.previous"), "current");
    // The document meets the conditions for a link, yet a backup in another folder is expected to
    // be a file of its own.
    EXPECT_NE(inodeOf(folder / "other" / "doc.json.previous"), inodeOf(document));
}

TEST(DocumentFileTest, ReadsWholeFilesUpToTheCap)
{
    TemporaryFolder folder;
    folder.write("exact", std::string(100, 'x'));
    folder.write("over", std::string(101, 'x'));
    folder.write("empty", "");
    fs::create_directory(folder / "folder");

    // A file of exactly the cap's size still counts as within it.
    const auto exact = DocumentFile::read(folder / "exact", 100);
    EXPECT_FALSE(exact.exceedsCap);
    EXPECT_EQ(exact.bytes, std::string(100, 'x'));

    // One byte over the cap is reported by the flag and not by an exception, and none of the bytes
    // are handed out.
    const auto over = DocumentFile::read(folder / "over", 100);
    EXPECT_TRUE(over.exceedsCap);
    EXPECT_TRUE(over.bytes.empty());

    const auto empty = DocumentFile::read(folder / "empty", 100);
    EXPECT_FALSE(empty.exceedsCap);
    EXPECT_TRUE(empty.bytes.empty());

    // More than one read's worth, every byte in its place.
    std::string large;
    // Gives "0", a line break, "7919,15838,23757" and so on. The numbers keep growing, so a piece
    // that was lost, repeated or put in the wrong place changes the text.
    for (int index = 0; large.size() < 300000; ++index)
        large += std::to_string(index * 7919) + (index % 3 ? "," : "\n");
    folder.write("large", large);
    const auto whole = DocumentFile::read(folder / "large", large.size());
    EXPECT_FALSE(whole.exceedsCap);
    EXPECT_EQ(whole.bytes, large);
    // The cap also has to hold for a file that takes several reads: one byte less than its size is
    // enough to refuse it.
    EXPECT_TRUE(DocumentFile::read(folder / "large", large.size() - 1).exceedsCap);

    const struct
    {
        const char *name;
        fs::path path;
        FileError::Kind kind;
    } failures[] = {
        {"missing file", folder / "missing", FileError::Kind::notFound},
        {"missing folder", folder / "nowhere/doc.json", FileError::Kind::notFound},
        {"a folder", folder / "folder", FileError::Kind::read},
        {"below a regular file", folder / "exact/doc.json", FileError::Kind::read},
        // A named pipe must be refused at once rather than block the reader forever.
        {"a named pipe", folder / "pipe", FileError::Kind::read},
        {"a character device", "/dev/null", FileError::Kind::read},
    };
    // The table holds only the pipe's path, so it is enough to create the pipe before the loop
    // starts reading.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    for (const auto &row : failures) {
        // A missing path is reported as notFound, which callers can tell from a path that exists
        // but is no readable document.
        const auto error = fileErrorOf([&] { DocumentFile::read(row.path, 100); });
        ASSERT_TRUE(error) << row.name;
        EXPECT_EQ(error->kind(), row.kind) << row.name;
    }
}

TEST(DocumentFileTest, ReadsAFileWhoseSizeIsNotKnownInAdvanceStillWithinTheCap)
{
    // /proc files report size 0, so only counting the bytes read can enforce the cap.
    const auto small = DocumentFile::read("/proc/self/status", 1 << 20);
    EXPECT_FALSE(small.exceedsCap);
    EXPECT_NE(small.bytes.find("Name:"), std::string::npos);

    const auto capped = DocumentFile::read("/proc/self/status", 16);
    // Status text is longer than 16 bytes, and the part already read must be discarded as with an
    // ordinary file over the cap.
    EXPECT_TRUE(capped.exceedsCap);
    EXPECT_TRUE(capped.bytes.empty());
}

TEST(DocumentFileTest, ExistsSeesFilesFoldersAndDanglingLinks)
{
    TemporaryFolder folder;
    folder.write("file", "x");
    fs::create_directory(folder / "folder");
    fs::create_symlink(folder / "missing", folder / "dangling");

    EXPECT_TRUE(DocumentFile::exists(folder / "file"));
    EXPECT_TRUE(DocumentFile::exists(folder / "folder"));
    // The link counts although its target is missing, because the name itself is taken.
    EXPECT_TRUE(DocumentFile::exists(folder / "dangling"));
    EXPECT_FALSE(DocumentFile::exists(folder / "missing"));
    // A regular file in the middle of the path means that nothing can exist below it; the answer
    // is a plain false and not an error.
    EXPECT_FALSE(DocumentFile::exists(folder / "file/below"));
}

TEST(DocumentFileTest, CopyMakesANewOwnerOnlyFileAndNeverOverwrites)
{
    TemporaryFolder folder;
    const fs::path source = folder.write("doc.json", "document");
    // The source is readable by everyone, so the 0600 expected of the copy cannot have been taken
    // over from it.
    fs::permissions(source, static_cast<fs::perms>(0644));

    DocumentFile::copy(source, folder / "copy.json", 1024);

    EXPECT_EQ(TemporaryFolder::read(folder / "copy.json"), "document");
    EXPECT_EQ(TemporaryFolder::mode(folder / "copy.json"), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(source), 0644u);

    folder.write("taken.json", "someone else's");
    const auto taken = fileErrorOf([&] { DocumentFile::copy(source, folder / "taken.json", 1024); });
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->kind(), FileError::Kind::copy);
    // EEXIST shows that the existing destination stopped the copy, and the bytes checked next show
    // that it was not emptied first.
    EXPECT_EQ(taken->code(), EEXIST);
    EXPECT_EQ(TemporaryFolder::read(folder / "taken.json"), "someone else's");

    const auto missing = fileErrorOf([&] { DocumentFile::copy(folder / "missing.json", folder / "c2.json", 1024); });
    ASSERT_TRUE(missing);
    // A missing source keeps the reader's kind notFound instead of being reported as a failed
    // copy.
    EXPECT_EQ(missing->kind(), FileError::Kind::notFound);

    // The source has 8 bytes and the cap is 4. The reader alone would only set a flag, but a copy
    // has to fail, since a partial one would be useless.
    const auto tooLarge = fileErrorOf([&] { DocumentFile::copy(source, folder / "c3.json", 4); });
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->kind(), FileError::Kind::copy);

    // Neither "c2.json" nor "c3.json" may appear, so a failed copy leaves no empty or partial
    // destination behind.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"copy.json", "doc.json", "taken.json"}));
}

} // namespace ProtectedAtomicFileTestCases
