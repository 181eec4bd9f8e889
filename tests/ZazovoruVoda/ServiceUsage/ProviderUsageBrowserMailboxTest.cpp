/*
 * Drives the browser mailbox on real files: a folder through which the application and the browser
 * side exchange requests, results and a heartbeat. A request enters through enqueue, appears in
 * pendingRequests, is answered through writeResult, read back through result and cleared by
 * removeFiles. Many tests plant files directly, to show what the mailbox refuses, tidies or leaves
 * alone. Time is passed in as an argument, except that the age of leftover temporary files is set
 * from the real clock. Calls that need the folder check or create it first, so the order of calls
 * in a test matters.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileDescriptor.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include "Support/FileSizeLimit.h"
#include "Support/ProviderUsageBrowserSamples.h"
#include "Support/ScopedUmask.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

using namespace ZazovoruVoda;
namespace ProviderUsageBrowserMailboxTestCases {

using Samples = ZazovoruVodaTests::ProviderUsageBrowserSamples;
using Kind = ProviderUsageBrowserProtocolError::Kind;
namespace fs = std::filesystem;

namespace {

// A user id other than the one running the tests. Giving a file to another user needs privileges,
// so the cases that call chown fail without them.
constexpr uid_t kOtherUser = 54321;

// Requires a protocol error of exactly this kind. Returning normally is a failure, and an error of
// another type passes through and fails the test. A value returned by the call is ignored.
template <class Call> void expectProtocolError(Kind kind, Call call)
{
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const ProviderUsageBrowserProtocolError &error) {
        EXPECT_EQ(error.kind(), kind) << "got " << error.what();
    }
}

// The file name is derived from the identifier alone, so two requests with one identifier share
// one file.
std::string requestName(const ProviderUsageBrowserRequestMessage &request)
{
    return request.requestID.text() + ".request.json";
}

// Shares its stem with the request file, which is how the two are matched and removed as a pair.
std::string resultName(const Uuid &requestID)
{
    return requestID.text() + ".result.json";
}

// Gives a test an absolute mailbox path in its own temporary folder. Nothing exists at that path
// until a mailbox call or createFolder makes it.
class ProviderUsageBrowserMailboxTest : public testing::Test
{
protected:
    // folder is computed from temporary and mailbox from folder, so the members must stay declared
    // in this order.
    ProviderUsageBrowserMailboxTest() : folder(temporary / "Workbench/ProviderUsage/BrowserBridge"), mailbox(folder) {}

    /// Creates the folder the way the mailbox does (once: a listing would tidy what the test planted).
    void createFolder()
    {
        // Listing creates a missing folder as a side effect. It also removes stale files, so it is
        // skipped once the folder is there.
        if (!DocumentFile::exists(folder))
            mailbox.pendingRequests(Samples::now());
    }

    /// Puts a file into the folder behind the mailbox's back, owner-only unless told otherwise.
    fs::path plant(const std::string &name, std::string_view bytes, mode_t mode = 0600)
    {
        createFolder();
        const fs::path file = temporary.write(folder / name, bytes);
        ::chmod(file.c_str(), mode);
        return file;
    }

    // With no name given, the file is named after the request's own identifier. Passing a name
    // lets the file name and the content disagree.
    fs::path plantRequest(const ProviderUsageBrowserRequestMessage &request, const std::string &name = {})
    {
        return plant(name.empty() ? requestName(request) : name, ProviderUsageBrowserJSON::encode(request));
    }

    // Goes around writeResult, so a result can be filed without a matching request or with wrong
    // contents.
    fs::path plantResult(const ProviderUsageBrowserResultMessage &result)
    {
        return plant(resultName(result.requestID), ProviderUsageBrowserJSON::encode(result));
    }

    bool exists(const std::string &name) const { return DocumentFile::exists(folder / name); }

    // Lists names of the form a write in progress uses. After a finished or failed write this has
    // to be empty.
    std::vector<std::string> temporaryFiles() const
    {
        std::vector<std::string> names;
        for (const auto &name : temporary.entries(folder))
            if (name.starts_with(".") && name.ends_with(".tmp"))
                names.push_back(name);
        return names;
    }

    ZazovoruVodaTests::TemporaryFolder temporary;
    fs::path folder;
    ProviderUsageBrowserMailbox mailbox;
};

// ---------------------------------------------------------------------------------------------------------------
// The folder

TEST_F(ProviderUsageBrowserMailboxTest, CreatesAMissingFolderAndItsParentsOwnerOnly)
{
    // With a umask of 0 nothing is masked away, so the 0700 below can only come from modes the
    // mailbox sets itself.
    const ZazovoruVodaTests::ScopedUmask permissive(0);
    EXPECT_TRUE(mailbox.pendingRequests(Samples::now()).empty());
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::mode(folder), 0700u);
    // The parents created on the way need the same mode as the last folder.
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::mode(temporary / "Workbench"), 0700u);
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::mode(temporary / "Workbench/ProviderUsage"), 0700u);
}

TEST_F(ProviderUsageBrowserMailboxTest, KeepsItsPathWithDotSegmentsResolvedAndAcceptsATrailingSlash)
{
    // The "Other" folder never exists. The path must therefore be resolved as text, since asking
    // the file system for "Other/.." would fail.
    const ProviderUsageBrowserMailbox dotted(temporary / "Workbench/./Other/../ProviderUsage/BrowserBridge");
    EXPECT_EQ(dotted.directory(), folder);
    dotted.writeHeartbeat(Samples::now());
    // Written through one mailbox and seen through the other, which shows that both paths lead to
    // the same folder.
    EXPECT_TRUE(mailbox.isHeartbeatFresh(Samples::now()));

    const ProviderUsageBrowserMailbox slashed(folder.string() + "/");
    EXPECT_TRUE(slashed.isHeartbeatFresh(Samples::now()));
    EXPECT_NO_THROW(slashed.pendingRequests(Samples::now()));
}

// One way to build an unacceptable mailbox path.
struct FolderCase
{
    const char *name;
    /// Prepares the temporary folder and returns the mailbox path to try.
    std::function<fs::path(const ZazovoruVodaTests::TemporaryFolder &)> prepare;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const FolderCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserInsecureFolderTest : public testing::TestWithParam<FolderCase>
{
};

TEST_P(ProviderUsageBrowserInsecureFolderTest, IsRefusedAndLeftAlone)
{
    ZazovoruVodaTests::TemporaryFolder temporary;
    const fs::path path = GetParam().prepare(temporary);
    // The folder "real" is what a link leads to or what has the bad mode, so any write that
    // slipped through would show up there.
    const auto before = temporary.entries("real");
    const ProviderUsageBrowserMailbox mailbox(path);
    // Listing, writing and removing all check the folder and throw.
    expectProtocolError(Kind::insecureMailbox, [&] { mailbox.pendingRequests(Samples::now()); });
    expectProtocolError(Kind::insecureMailbox, [&] { mailbox.writeHeartbeat(Samples::now()); });
    expectProtocolError(Kind::insecureMailbox, [&] { mailbox.removeFiles(Samples::sourceID()); });
    // The freshness question turns the same fault into a plain false.
    EXPECT_FALSE(mailbox.isHeartbeatFresh(Samples::now()));
    EXPECT_EQ(temporary.entries("real"), before);
}

// Creates "real" with the given mode and an "inner" folder that is always 0700. The modes are set
// with chmod because create_directories is subject to the umask. A case that goes through a link
// to "inner" thus has the link as its only fault.
fs::path makeRealFolder(const ZazovoruVodaTests::TemporaryFolder &temporary, mode_t mode = 0700)
{
    fs::create_directories(temporary / "real/inner");
    ::chmod((temporary / "real").c_str(), mode);
    ::chmod((temporary / "real/inner").c_str(), 0700);
    return temporary / "real";
}

// Any permission for group or others is enough to refuse a folder: 0750 opens it to the group and
// 0703 to others. A link is refused as the folder itself and also further up the path.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserInsecureFolderTest,
    testing::Values(FolderCase{"folderIsALink",
                               [](const auto &t) {
                                   fs::create_directory_symlink(makeRealFolder(t), t / "link");
                                   return t / "link";
                               }},
                    FolderCase{"folderBelowALink",
                               [](const auto &t) {
                                   fs::create_directory_symlink(makeRealFolder(t), t / "link");
                                   return t / "link/inner";
                               }},
                    FolderCase{"missingFolderBelowALink",
                               [](const auto &t) {
                                   // The last part does not exist yet. The link above it must be
                                   // noticed before anything is created, or "missing" would appear
                                   // inside "real".
                                   fs::create_directory_symlink(makeRealFolder(t), t / "link");
                                   return t / "link/missing";
                               }},
                    FolderCase{"linkToAMissingFolder",
                               [](const auto &t) {
                                   makeRealFolder(t);
                                   // The link's target is absent, so the path looks missing to a
                                   // check that follows links. It must be refused and not created.
                                   fs::create_directory_symlink(t / "real/nowhere", t / "link");
                                   return t / "link";
                               }},
                    FolderCase{"groupReadable", [](const auto &t) { return makeRealFolder(t, 0750); }},
                    FolderCase{"worldWritable", [](const auto &t) { return makeRealFolder(t, 0703); }},
                    FolderCase{"ownedByAnotherUser",
                               [](const auto &t) {
                                   const auto real = makeRealFolder(t);
                                   if (::chown(real.c_str(), kOtherUser, kOtherUser) != 0)
                                       throw std::runtime_error("chown failed");
                                   return real;
                               }},
                    FolderCase{"aRegularFile",
                               [](const auto &t) {
                                   makeRealFolder(t);
                                   return t.write("real/file", "x");
                               }},
                    FolderCase{"relativePath",
                               [](const auto &t) {
                                   makeRealFolder(t);
                                   // Meaningful only relative to the current working directory, so
                                   // it is refused as a mailbox path.
                                   return fs::path("real");
                               }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProviderUsageBrowserMailboxTest, AFolderThatCannotBeCreatedIsThePlatformsError)
{
    // A regular file stands where a parent folder is needed. This is reported as the file system's
    // own error and not as an insecure mailbox.
    temporary.write("Workbench", "a file where a folder should be");
    EXPECT_THROW(mailbox.pendingRequests(Samples::now()), FileError);
    EXPECT_THROW(mailbox.enqueue(Samples::request(), Samples::now()), FileError);
}

// A path and the form in which it is compared.
struct PathCase
{
    const char *name;
    const char *path;
    const char *comparable;
};

void PrintTo(const PathCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserComparablePathTest : public testing::TestWithParam<PathCase>
{
};

TEST_P(ProviderUsageBrowserComparablePathTest, DropsTrailingSlashesAndThePrivatePrefixOfVar)
{
    EXPECT_EQ(ProviderUsageBrowserMailbox::comparablePath(GetParam().path), GetParam().comparable);
}

// The prefix counts only as whole path parts, so "/private/variable" is kept while "/private/var/"
// becomes "/var". On macOS /var is a link to /private/var, so both spellings mean one place. The
// root keeps its single slash.
INSTANTIATE_TEST_SUITE_P(Cases, ProviderUsageBrowserComparablePathTest,
                         testing::Values(PathCase{"plain", "/home/a/mailbox", "/home/a/mailbox"},
                                         PathCase{"trailingSlashes", "/home/a/mailbox///", "/home/a/mailbox"},
                                         PathCase{"root", "/", "/"}, PathCase{"rootTwice", "//", "/"},
                                         PathCase{"privateVarFolder", "/private/var/folders/x", "/var/folders/x"},
                                         PathCase{"privateVarItself", "/private/var/", "/var"},
                                         PathCase{"privateVariable", "/private/variable", "/private/variable"},
                                         PathCase{"var", "/var/folders/x", "/var/folders/x"}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Reading files

struct FileCase
{
    const char *name;
    /// Puts something under `name` in `folder` (which exists) that a read must refuse.
    std::function<void(const fs::path &folder, const std::string &name, const std::string &validBytes)> plant;
};

void PrintTo(const FileCase &row, std::ostream *os)
{
    *os << row.name;
}

// The shared fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface and not through a second Test base.
class ProviderUsageBrowserInsecureRequestFileTest : public ProviderUsageBrowserMailboxTest,
                                                    public testing::WithParamInterface<FileCase>
{
};

TEST_P(ProviderUsageBrowserInsecureRequestFileTest, FailsTheWholeListingAndChangesNothing)
{
    // A valid request lies beside the bad one. It must not be returned either, because one
    // insecure file fails the listing as a whole.
    const auto good = Samples::request(10);
    plantRequest(good);
    const auto bad = Samples::request();
    GetParam().plant(folder, requestName(bad), ProviderUsageBrowserJSON::encode(bad));
    const auto before = temporary.entries(folder);

    expectProtocolError(Kind::insecureMailbox, [&] { mailbox.pendingRequests(Samples::now()); });
    // The new request is fine in itself; enqueue fails because it examines the files already
    // waiting.
    expectProtocolError(Kind::insecureMailbox, [&] { mailbox.enqueue(Samples::request(), Samples::now()); });
    EXPECT_EQ(temporary.entries(folder), before);
}

// Writes with plain system calls, so the mailbox's own checks play no part. The final fchmod sets
// the exact mode, since the mode given to open is reduced by the umask and ignored for an existing
// file.
void writeFile(const fs::path &file, std::string_view bytes, mode_t mode = 0600)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error("open failed");
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("write failed");
    ::fchmod(fd, mode);
    ::close(fd);
}

// Each row keeps the right file name and spoils one property of the file: its type, its number of
// names, its mode, its owner or its size.
INSTANTIATE_TEST_SUITE_P(Cases, ProviderUsageBrowserInsecureRequestFileTest,
                         testing::Values(
                             FileCase{"symbolicLink",
                                      [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                                          writeFile(folder.parent_path() / "elsewhere.json", bytes);
                                          // The target lies outside the folder and holds a valid
                                          // request, so only the link itself can be the reason for
                                          // the refusal.
                                          fs::create_symlink(folder.parent_path() / "elsewhere.json", folder / name);
                                      }},
                             FileCase{"secondHardLink",
                                      [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                                          writeFile(folder / name, bytes);
                                          // The same file now has a second name outside the
                                          // mailbox, through which its bytes could change without
                                          // the folder being touched.
                                          fs::create_hard_link(folder / name,
                                                               folder.parent_path() / "second-link.json");
                                      }},
                             FileCase{"readableByOthers",
                                      [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                                          writeFile(folder / name, bytes, 0644);
                                      }},
                             FileCase{"ownedByAnotherUser",
                                      [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                                          writeFile(folder / name, bytes);
                                          if (::chown((folder / name).c_str(), kOtherUser, kOtherUser) != 0)
                                              throw std::runtime_error("chown failed");
                                      }},
                             FileCase{"empty", [](const fs::path &folder, const std::string &name,
                                                  const std::string &) { writeFile(folder / name, ""); }},
                             FileCase{"tooLarge",
                                      [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                                          // Padding with 16385 - size spaces brings the file to
                                          // 16385 bytes, one more than is allowed. The text is
                                          // still valid JSON, so size is the only fault.
                                          writeFile(folder / name, bytes + std::string(16385 - bytes.size(), ' '));
                                      }},
                             FileCase{"folder",
                                      [](const fs::path &folder, const std::string &name, const std::string &) {
                                          fs::create_directory(folder / name);
                                          ::chmod((folder / name).c_str(), 0700);
                                      }},
                             FileCase{"namedPipe",
                                      [](const fs::path &folder, const std::string &name, const std::string &) {
                                          // A reader that opened this without care would wait for
                                          // a writer and never return.
                                          if (::mkfifo((folder / name).c_str(), 0600) != 0)
                                              throw std::runtime_error("mkfifo failed");
                                      }}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProviderUsageBrowserMailboxTest, ReadsAFileOfExactlyTheLargestSize)
{
    const auto request = Samples::request();
    const std::string text = ProviderUsageBrowserJSON::encode(request);
    // The padding fills the file to exactly 16384 bytes, the largest size accepted. Spaces after
    // the value do not change the decoded request.
    plant(requestName(request), text + std::string(16384 - text.size(), ' '));
    const auto pending = mailbox.pendingRequests(Samples::now());
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front(), request);
}

// The three ways a read can end.
enum class ReadOutcome {
    // The file was acceptable and its content is returned.
    bytes,
    // The file lost its last name after it was opened, which is treated as if it had not been
    // found and is no error.
    absent,
    // The file breaks a rule and the read throws insecureMailbox.
    refused,
};

using FileStep = std::function<void(const fs::path &folder, const std::string &name, const std::string &bytes)>;

// A file, a change made while it is held open, and the result that reading it must give.
struct OpenedFileCase
{
    const char *name;
    /// Puts something under `name` in `folder` (which exists).
    FileStep plant;
    /// What another process does to it after the reader opened it and before the reader looks at it; may be empty.
    FileStep afterOpen;
    ReadOutcome expected;
};

void PrintTo(const OpenedFileCase &row, std::ostream *os)
{
    *os << row.name;
}

/// A descriptor closed on every way out of a test.
/// Opened the way `readFile` opens a mailbox file.
FileDescriptor openedFile(const fs::path &file)
{
    // O_NONBLOCK lets the open of a pipe return at once without a writer, and O_NOFOLLOW makes it
    // fail on a link. The pipe cases below depend on the first of these.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        throw std::runtime_error("open failed");
    return fd;
}

class ProviderUsageBrowserOpenedFileTest : public ProviderUsageBrowserMailboxTest,
                                           public testing::WithParamInterface<OpenedFileCase>
{
protected:
    // Runs the read and compares it with the row's expected outcome. The path argument is a label
    // for the failure trace and not a file path.
    void expectOutcome(const std::function<std::optional<std::string>()> &read, const std::string &bytes,
                       const char *path)
    {
        SCOPED_TRACE(path);
        switch (GetParam().expected) {
        case ReadOutcome::bytes:
            EXPECT_EQ(read(), bytes);
            break;
        case ReadOutcome::absent:
            EXPECT_EQ(read(), std::nullopt);
            break;
        case ReadOutcome::refused:
            expectProtocolError(Kind::insecureMailbox, read);
            break;
        }
    }
};

TEST_P(ProviderUsageBrowserOpenedFileTest, DecidesFromOneLookAtTheOpenFile)
{
    createFolder();
    const auto request = Samples::request();
    const std::string name = requestName(request);
    const std::string bytes = ProviderUsageBrowserJSON::encode(request);
    GetParam().plant(folder, name, bytes);

    // Reading by name opens and examines the file in one call, which leaves no moment for another
    // process to step in. Rows with a later step are therefore tested only through the descriptor.
    if (!GetParam().afterOpen)
        expectOutcome([&] { return mailbox.readFile(name); }, bytes, "by name");

    // The order is the point of the test: open first, then let the file change, then judge it
    // through the descriptor that is already open.
    const FileDescriptor file = openedFile(folder / name);
    if (GetParam().afterOpen)
        GetParam().afterOpen(folder, name, bytes);
    // The function gets nothing but the descriptor, so it has to decide from the open file and
    // cannot look the name up again.
    expectOutcome([&] { return ProviderUsageBrowserMailbox::readOpenedFile(file.get()); }, bytes, "opened");
}

// Takes the file's last name while its content stays reachable through the open descriptor, so its
// link count falls from 1 to 0.
void removeName(const fs::path &folder, const std::string &name, const std::string &)
{
    fs::remove(folder / name);
}

// The link count decides for a file that is otherwise in order: 0 names means absent, 1 gives the
// bytes, 2 is refused. The other faults take precedence over a count of 0, so a pipe, an oversize
// file or a readable-by-others file is refused even after its name is gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserOpenedFileTest,
    testing::Values(
        OpenedFileCase{"ownerOnlySingleName",
                       [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                           writeFile(folder / name, bytes);
                       },
                       {},
                       ReadOutcome::bytes},
        OpenedFileCase{"unlinkedAfterOpen",
                       [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                           writeFile(folder / name, bytes);
                       },
                       removeName, ReadOutcome::absent},
        // A writer replaces a file by renaming a new one over it, which takes the last name of the one held open.
        OpenedFileCase{"replacedByRenameAfterOpen",
                       [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                           writeFile(folder / name, bytes);
                       },
                       [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                           writeFile(folder / ".replacement.tmp", bytes);
                           // The rename puts a new file at the name. The open one has lost its
                           // only name and reads as absent, so a normal replacement by a writer
                           // does not look like tampering.
                           fs::rename(folder / ".replacement.tmp", folder / name);
                       },
                       ReadOutcome::absent},
        OpenedFileCase{"secondNameBeforeOpen",
                       [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                           writeFile(folder / name, bytes);
                           fs::create_hard_link(folder / name, folder.parent_path() / "second-link.json");
                       },
                       {},
                       ReadOutcome::refused},
        OpenedFileCase{"secondNameAfterOpen",
                       [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                           writeFile(folder / name, bytes);
                       },
                       [](const fs::path &folder, const std::string &name, const std::string &) {
                           // The second name appears after the open and must still be seen, so the
                           // count has to be taken from the open file at read time.
                           fs::create_hard_link(folder / name, folder.parent_path() / "second-link.json");
                       },
                       ReadOutcome::refused},
        OpenedFileCase{"readableByOthers",
                       [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                           writeFile(folder / name, bytes, 0644);
                       },
                       {},
                       ReadOutcome::refused},
        OpenedFileCase{"readableByOthersAndUnlinkedAfterOpen",
                       [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                           writeFile(folder / name, bytes, 0644);
                       },
                       removeName, ReadOutcome::refused},
        OpenedFileCase{"namedPipe",
                       [](const fs::path &folder, const std::string &name, const std::string &) {
                           if (::mkfifo((folder / name).c_str(), 0600) != 0)
                               throw std::runtime_error("mkfifo failed");
                       },
                       {},
                       ReadOutcome::refused},
        OpenedFileCase{"namedPipeUnlinkedAfterOpen",
                       [](const fs::path &folder, const std::string &name, const std::string &) {
                           if (::mkfifo((folder / name).c_str(), 0600) != 0)
                               throw std::runtime_error("mkfifo failed");
                       },
                       removeName, ReadOutcome::refused},
        OpenedFileCase{"tooLargeAndUnlinkedAfterOpen",
                       [](const fs::path &folder, const std::string &name, const std::string &bytes) {
                           writeFile(folder / name, bytes + std::string(16385 - bytes.size(), ' '));
                       },
                       removeName, ReadOutcome::refused}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Listing and enqueueing

TEST_F(ProviderUsageBrowserMailboxTest, EnqueuedRequestsArePendingOldestFirst)
{
    // The argument is the request's age in seconds, so 30 is the oldest.
    const auto middle = Samples::request(20);
    const auto newest = Samples::request(10);
    const auto oldest = Samples::request(30);
    // Enqueued in neither age order nor reverse, so the listing has to sort by creation time and
    // cannot rely on the order of writing.
    for (const auto &request : {middle, newest, oldest})
        mailbox.enqueue(request, Samples::now());

    EXPECT_EQ(mailbox.pendingRequests(Samples::now()),
              (std::vector<ProviderUsageBrowserRequestMessage>{oldest, middle, newest}));
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::mode(folder / requestName(oldest)), 0600u);
    // Reads the file without the mailbox, to show that the stored form is the protocol's own
    // encoding.
    EXPECT_EQ(ProviderUsageBrowserJSON::decodeRequest(temporary.read(folder / requestName(oldest))), oldest);
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(ProviderUsageBrowserMailboxTest, RefusesARequestThatIsNotValidNow)
{
    // Created 200 seconds ago with a lifetime of 180, so it lapsed 20 seconds ago.
    expectProtocolError(Kind::invalidMessage, [&] { mailbox.enqueue(Samples::request(200, 180), Samples::now()); });
    auto badOrder = Samples::request();
    badOrder.orderID = "0";
    expectProtocolError(Kind::invalidMessage, [&] { mailbox.enqueue(badOrder, Samples::now()); });
    // Neither refused request left a file behind.
    EXPECT_TRUE(temporary.entries(folder).empty());
}

TEST_F(ProviderUsageBrowserMailboxTest, HoldsAtMostSixteenUnansweredRequests)
{
    std::vector<ProviderUsageBrowserRequestMessage> requests;
    // Fifteen requests aged 100 down to 86 seconds, all still valid at the time used.
    for (int i = 0; i < 15; ++i) {
        requests.push_back(Samples::request(100 - i));
        mailbox.enqueue(requests.back(), Samples::now());
    }
    const auto sixteenth = Samples::request(50);
    EXPECT_NO_THROW(mailbox.enqueue(sixteenth, Samples::now()));
    // Sixteen are waiting, so the seventeenth is refused although it is valid.
    expectProtocolError(Kind::queueFull, [&] { mailbox.enqueue(Samples::request(), Samples::now()); });

    // An answered request no longer waits, so it makes room.
    ASSERT_TRUE(mailbox.writeResult(Samples::success(requests.front()), Samples::now()));
    EXPECT_NO_THROW(mailbox.enqueue(Samples::request(), Samples::now()));
    // One request was answered and one added, which makes sixteen waiting again. The limit counts
    // unanswered requests, not request files: seventeen of those lie in the folder now.
    expectProtocolError(Kind::queueFull, [&] { mailbox.enqueue(Samples::request(), Samples::now()); });
}

TEST_F(ProviderUsageBrowserMailboxTest, EnqueueReplacesARequestOfTheSameName)
{
    auto request = Samples::request(30);
    mailbox.enqueue(request, Samples::now());
    // The identifier is unchanged, so the second enqueue writes to the same file name and only the
    // new order remains.
    request.orderID = "777";
    mailbox.enqueue(request, Samples::now());
    EXPECT_EQ(mailbox.pendingRequests(Samples::now()), std::vector<ProviderUsageBrowserRequestMessage>{request});
}

/// Moves a name's modification time `seconds` into the past, without following a link at the name.
void age(const fs::path &path, int seconds)
{
    // Uses the system clock and not the samples' fixed time, because whether a leftover is old is
    // measured against real time.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The two entries are the access and the modification time; both are set to the same second.
    const timespec times[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("utimensat failed for " + path.string());
}

// The form of a writer's temporary name: a dot, a UUID and ".tmp".
std::string temporaryName()
{
    return "." + Uuid::random().text() + ".tmp";
}

TEST_F(ProviderUsageBrowserMailboxTest, AListingRefusesMoreThan128EntriesButNeverCountsTemporaryFiles)
{
    createFolder();
    // Writes in progress (too young to be a dead writer's) are neither counted nor touched.
    for (int i = 0; i < 300; ++i)
        writeFile(folder / temporaryName(), "x");
    // These files are no requests, but they do count towards the 128 entries a listing accepts.
    for (int i = 0; i < 128; ++i)
        writeFile(folder / ("unrelated-" + std::to_string(i) + ".txt"), "x");
    EXPECT_TRUE(mailbox.pendingRequests(Samples::now()).empty());
    // The 300 young temporary files neither filled the listing nor were removed by it.
    EXPECT_EQ(temporaryFiles().size(), 300u);

    // The 129th counted entry tips the listing over the limit.
    writeFile(folder / "unrelated.txt", "x");
    expectProtocolError(Kind::queueFull, [&] { mailbox.pendingRequests(Samples::now()); });
    expectProtocolError(Kind::queueFull, [&] { mailbox.enqueue(Samples::request(), Samples::now()); });
    // 300 temporary files, 128 unrelated ones and the last one make 429, so the refusal deleted
    // nothing.
    EXPECT_EQ(temporary.entries(folder).size(), 429u);
}

// Something left under a temporary file's name, its age, and whether a listing may remove it.
struct LeftoverCase
{
    const char *name;
    /// Puts something at `name` in `folder`; `outside` is a folder beside the mailbox.
    std::function<void(const fs::path &folder, const std::string &name, const fs::path &outside)> plant;
    // How far the modification time is moved back before the listing.
    int ageSeconds;
    bool removed;
};

void PrintTo(const LeftoverCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserLeftoverTest : public ProviderUsageBrowserMailboxTest,
                                         public testing::WithParamInterface<LeftoverCase>
{
};

TEST_P(ProviderUsageBrowserLeftoverTest, OnlyADeadWritersOwnRegularFileIsRemoved)
{
    // The folder must exist before the leftovers are planted, and the next listing has to be the
    // one under test.
    createFolder();
    const fs::path outside = temporary / "outside";
    fs::create_directories(outside);
    writeFile(outside / "kept", "bytes outside the mailbox");
    // A row whose name begins with "!" gives the literal file name after that mark. The other rows
    // get a random name of the proper temporary form.
    const std::string name = GetParam().name[0] == '!' ? std::string(GetParam().name + 1) : temporaryName();
    GetParam().plant(folder, name, outside);
    // Has to come after planting, because creating the file sets its time to now.
    age(folder / name, GetParam().ageSeconds);
    // Beside it, enough leftovers of killed writers to fill the listing if they counted.
    for (int i = 0; i < 130; ++i) {
        // 130 of these are more than the 128 a listing accepts. They must be gone or uncounted for
        // the listing to succeed.
        const std::string leftover = temporaryName();
        writeFile(folder / leftover, "left by a killed writer");
        age(folder / leftover, 3600);
    }

    EXPECT_TRUE(mailbox.pendingRequests(Samples::now()).empty());
    // symlink_status looks at the name itself, so a link that is still there counts as present
    // whatever its target is.
    EXPECT_EQ(fs::symlink_status(folder / name).type() != fs::file_type::not_found, !GetParam().removed);
    const std::vector<std::string> left = temporary.entries(folder);
    // The 130 beside it are removed in every case, so the folder ends up empty or holds only the
    // planted item.
    EXPECT_EQ(left.size(), GetParam().removed ? 0u : 1u);
    // Neither a link nor a second name may lead the cleanup to the file outside.
    EXPECT_EQ(temporary.read(outside / "kept"), "bytes outside the mailbox");
}

// The usual leftover: a regular file of the running user with a single name.
const auto plainFile = [](const fs::path &folder, const std::string &name, const fs::path &) {
    writeFile(folder / name, "half-written");
};

// A leftover goes only if it is a regular file of the same user, with one name, old enough and
// properly named. 61 seconds is old enough and 5 is not, which protects a writer still at work.
// The last two rows fail on the name: one has no UUID, the other no leading dot.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserLeftoverTest,
    testing::Values(LeftoverCase{"deadWritersFile", plainFile, 3600, true},
                    LeftoverCase{"justOldEnough", plainFile, 61, true},
                    LeftoverCase{"writeInProgress", plainFile, 5, false},
                    LeftoverCase{"emptyFile",
                                 [](const fs::path &folder, const std::string &name, const fs::path &) {
                                     writeFile(folder / name, "");
                                 },
                                 3600, true},
                    LeftoverCase{"linkToAFileOutside",
                                 [](const fs::path &folder, const std::string &name, const fs::path &outside) {
                                     fs::create_symlink(outside / "kept", folder / name);
                                 },
                                 3600, false},
                    LeftoverCase{"secondLinkOfAFileOutside",
                                 [](const fs::path &folder, const std::string &name, const fs::path &outside) {
                                     // The file belongs to the same user and is old, so only its
                                     // second name tells that it is not a writer's leftover.
                                     fs::create_hard_link(outside / "kept", folder / name);
                                 },
                                 3600, false},
                    LeftoverCase{"folder",
                                 [](const fs::path &folder, const std::string &name, const fs::path &) {
                                     fs::create_directory(folder / name);
                                 },
                                 3600, false},
                    LeftoverCase{"namedPipe",
                                 [](const fs::path &folder, const std::string &name, const fs::path &) {
                                     ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
                                 },
                                 3600, false},
                    LeftoverCase{"anotherUsersFile",
                                 [](const fs::path &folder, const std::string &name, const fs::path &) {
                                     writeFile(folder / name, "theirs");
                                     ASSERT_EQ(::chown((folder / name).c_str(), kOtherUser, kOtherUser), 0);
                                 },
                                 3600, false},
                    LeftoverCase{"!.not-a-uuid.tmp", plainFile, 3600, false},
                    LeftoverCase{"!A1B2C3D4-0000-4000-8000-000000000000.tmp", plainFile, 3600, false}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so the other characters are
        // dropped: "!.not-a-uuid.tmp" becomes "notauuidtmp".
        std::string name;
        for (const char c : std::string(info.param.name))
            if (std::isalnum(static_cast<unsigned char>(c)))
                name.push_back(c);
        return name;
    });

TEST_F(ProviderUsageBrowserMailboxTest, ListingTidiesBrokenAndLapsedRequestsWithTheirResults)
{
    const auto valid = Samples::request(5);

    // Created 200 seconds ago and valid for 180, so it is past its end.
    const auto lapsed = Samples::request(200, 180);
    plantRequest(lapsed);
    // The content is no real result. It is removed because its name pairs it with the lapsed
    // request.
    plant(resultName(lapsed.requestID), "{\"anything\":1}");

    const auto extraKey = Samples::request(10);
    // A complete request with one key too many. The decoder is strict, so the listing treats the
    // file as broken and removes it together with its result.
    Json withExtra = extraKey.toJson();
    withExtra["status"] = "success";
    plant(requestName(extraKey), withExtra.dump());
    plantResult(Samples::success(extraKey));

    const std::string garbageName = Uuid::random().text() + ".request.json";
    plant(garbageName, "not json at all");
    // A lower-case UUID is a valid request name too, so this file is looked at and removed for its
    // incomplete content.
    const std::string lowerCaseName = "0f0e0d0c-0b0a-4908-8706-050403020100.request.json";
    plant(lowerCaseName, "{\"version\":1}");

    // The content is a valid request but the name has no UUID. Such a file is not the mailbox's
    // own, so it is neither listed nor removed.
    const std::string notAUuid = "order-42.request.json";
    plant(notAUuid, ProviderUsageBrowserJSON::encode(valid));
    plantRequest(valid);

    EXPECT_EQ(mailbox.pendingRequests(Samples::now()), std::vector<ProviderUsageBrowserRequestMessage>{valid});
    std::vector<std::string> expected{notAUuid, requestName(valid)};
    // The identifiers decide which name comes first, so the expected names are sorted to match the
    // listing's order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(temporary.entries(folder), expected);
}

TEST_F(ProviderUsageBrowserMailboxTest, ARequestFileIsAnsweredUnderItsContentsIdentifierButTidiedUnderItsName)
{
    const auto request = Samples::request(10);
    // The file is named after a different UUID than the one inside it, which separates the two
    // roles of the identifier.
    const Uuid fileStem = Uuid::random();
    const std::string fileName = fileStem.text() + ".request.json";
    plantRequest(request, fileName);
    EXPECT_EQ(mailbox.pendingRequests(Samples::now()).size(), 1u);

    // A result filed under the file's own stem does not answer it ...
    plant(resultName(fileStem), "{}");
    // Still one pending request: whether it is answered depends on the identifier in the content.
    EXPECT_EQ(mailbox.pendingRequests(Samples::now()).size(), 1u);
    // ... one under the content's identifier does.
    plantResult(Samples::success(request));
    EXPECT_TRUE(mailbox.pendingRequests(Samples::now()).empty());

    // Once lapsed, the file goes with the result named after its stem; the other result stays.
    EXPECT_TRUE(mailbox.pendingRequests(Samples::now().addingSeconds(200)).empty());
    // After 200 seconds the request file and the result with its stem are gone. The result under
    // the content's identifier has no request file of that name and stays.
    EXPECT_EQ(temporary.entries(folder), std::vector<std::string>{resultName(request.requestID)});
}

TEST_F(ProviderUsageBrowserMailboxTest, AResultWithoutItsRequestStaysUntilRemoved)
{
    const auto request = Samples::request();
    plantResult(Samples::success(request));
    // A result alone is not a pending request, and listing does not tidy it away. Only removeFiles
    // does.
    EXPECT_TRUE(mailbox.pendingRequests(Samples::now()).empty());
    EXPECT_TRUE(exists(resultName(request.requestID)));
    mailbox.removeFiles(request.requestID);
    EXPECT_TRUE(temporary.entries(folder).empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Results

TEST_F(ProviderUsageBrowserMailboxTest, AFiledResultIsHandedToTheApplication)
{
    const auto request = Samples::request(30);
    mailbox.enqueue(request, Samples::now());
    // No answer yet is a normal state and gives an empty value, not an error.
    EXPECT_EQ(mailbox.result(request, Samples::now()), std::nullopt);

    const auto success = Samples::success(request);
    EXPECT_TRUE(mailbox.writeResult(success, Samples::now()));
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::mode(folder / resultName(request.requestID)), 0600u);
    // The request is no longer pending although its file stays until removeFiles.
    EXPECT_TRUE(mailbox.pendingRequests(Samples::now()).empty());
    EXPECT_EQ(mailbox.result(request, Samples::now()), success);
    // Reading removes nothing; the application withdraws the request when it is done.
    EXPECT_EQ(mailbox.result(request, Samples::now()), success);
    mailbox.removeFiles(request.requestID);
    EXPECT_TRUE(temporary.entries(folder).empty());
}

TEST_F(ProviderUsageBrowserMailboxTest, ALaterResultReplacesTheEarlierOne)
{
    const auto request = Samples::request(30);
    mailbox.enqueue(request, Samples::now());
    // A first answer does not close the request: as long as it is valid, a success may still
    // replace a timeout.
    ASSERT_TRUE(mailbox.writeResult(
        ProviderUsageBrowserResultMessage(request, ProviderUsageBrowserResultStatus::timeout, Samples::now()),
        Samples::now()));
    const auto success = Samples::success(request);
    ASSERT_TRUE(mailbox.writeResult(success, Samples::now()));
    EXPECT_EQ(mailbox.result(request, Samples::now()), success);
}

TEST_F(ProviderUsageBrowserMailboxTest, AResultForAnotherSourceIsReportedToBothSides)
{
    const auto request = Samples::request(30);
    mailbox.enqueue(request, Samples::now());
    auto foreign = Samples::success(request);
    // Another UUID takes the place of the source. The request identifier still matches, so the
    // file name is right and only the comparison with the request can reveal it.
    foreign.sourceID = Samples::generation();

    expectProtocolError(Kind::invalidMessage, [&] { mailbox.writeResult(foreign, Samples::now()); });
    EXPECT_FALSE(exists(resultName(request.requestID)));

    // Planted directly, since writeResult refuses it. The reading side has to make the same check
    // for itself.
    plantResult(foreign);
    expectProtocolError(Kind::invalidMessage, [&] { mailbox.result(request, Samples::now()); });
    // The bad result is reported but not deleted.
    EXPECT_TRUE(exists(resultName(request.requestID)));
}

TEST_F(ProviderUsageBrowserMailboxTest, BrokenResultFilesAreTheDecodersErrors)
{
    const auto request = Samples::request(30);
    // JSON cut off in the middle is a decoding error, while the well-formed object with an extra
    // key below is a protocol error. Callers have to expect both types.
    plant(resultName(request.requestID), "{\"version\":1,\"requestID\":");
    EXPECT_THROW(mailbox.result(request, Samples::now()), DecodingError);

    Json extra = Samples::success(request).toJson();
    extra["createdAt"] = 1;
    plant(resultName(request.requestID), extra.dump());
    expectProtocolError(Kind::invalidMessage, [&] { mailbox.result(request, Samples::now()); });
}

TEST_F(ProviderUsageBrowserMailboxTest, ALateResultIsDroppedWithoutAnError)
{
    // Created now with a lifetime of 180 seconds, so it ends at 180.
    const auto request = Samples::request(0, 180);
    mailbox.enqueue(request, Samples::now());
    const Date lapsedTenMillisecondsAgo = Samples::now().addingSeconds(180.01);
    // The result itself is dated 179 seconds, inside the lifetime. What makes it late is the time
    // at which it is filed.
    ProviderUsageBrowserResultMessage late(request, ProviderUsageBrowserResultStatus::success,
                                           Samples::now().addingSeconds(179), std::string("doc"), Samples::generation(),
                                           10.0, 1.0, 9.0);
    EXPECT_FALSE(mailbox.writeResult(late, lapsedTenMillisecondsAgo));
    // The end is exclusive: at exactly 180 seconds the request has already lapsed.
    EXPECT_FALSE(mailbox.writeResult(late, Samples::now().addingSeconds(180)));
    EXPECT_FALSE(exists(resultName(request.requestID)));
    // The same result is accepted at 179.5 seconds. The two dropped attempts left the request file
    // in place.
    EXPECT_TRUE(mailbox.writeResult(late, Samples::now().addingSeconds(179.5)));
}

TEST_F(ProviderUsageBrowserMailboxTest, AResultForAMissingRequestIsDropped)
{
    createFolder();
    // With no request on file, the result is dropped with false and not with an error, as when the
    // application has already withdrawn the request.
    EXPECT_FALSE(mailbox.writeResult(Samples::success(Samples::request()), Samples::now()));
    EXPECT_TRUE(temporary.entries(folder).empty());
}

TEST_F(ProviderUsageBrowserMailboxTest, AnInvalidResultIsRefusedBeforeTheRequestIsRead)
{
    auto invalid = Samples::success(Samples::request());
    // One changed field is enough to break the rules for a success result.
    invalid.gbBalance = 1;
    // The folder is never even opened, so an insecure one does not matter here.
    expectProtocolError(Kind::invalidMessage, [&] { mailbox.writeResult(invalid, Samples::now()); });
    // No folder was created, so the result was checked before any file access.
    EXPECT_FALSE(DocumentFile::exists(folder));
}

TEST_F(ProviderUsageBrowserMailboxTest, AResultForABrokenRequestFileIsTheDecodersError)
{
    const auto request = Samples::request();
    // A request that exists but cannot be decoded is an error, unlike a missing one, whose result
    // is quietly dropped.
    plant(requestName(request), "[1,2");
    EXPECT_THROW(mailbox.writeResult(Samples::success(request), Samples::now()), DecodingError);
    EXPECT_FALSE(exists(resultName(request.requestID)));
}

// ---------------------------------------------------------------------------------------------------------------
// Heartbeat

TEST_F(ProviderUsageBrowserMailboxTest, HeartbeatIsACompactObjectWithTheTimeSince1970)
{
    // Half a second can be stored exactly in binary, so the comparison below needs no tolerance.
    mailbox.writeHeartbeat(Samples::at(1750000000.5));
    const std::string bytes = temporary.read(folder / "heartbeat.json");
    EXPECT_EQ(bytes.find_first_of(" \n"), std::string::npos);
    const Json json = Json::parse(bytes);
    // Compares parsed values, so the order of the keys does not matter, but an additional key
    // would fail.
    EXPECT_EQ(json, (Json{{"version", 1}, {"observedAt", 1750000000.5}}));
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::mode(folder / "heartbeat.json"), 0600u);
}

// A heartbeat file's content and how it is judged some seconds later.
struct HeartbeatCase
{
    const char *name;
    // An empty string means that no file is planted.
    std::string bytes;
    // Negative values ask before the recorded time, which puts the heartbeat in the future.
    double secondsLater;
    bool fresh;
};

void PrintTo(const HeartbeatCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserHeartbeatFreshnessTest : public ProviderUsageBrowserMailboxTest,
                                                   public testing::WithParamInterface<HeartbeatCase>
{
};

TEST_P(ProviderUsageBrowserHeartbeatFreshnessTest, CountsAtMostTwentySecondsOldAndFiveAhead)
{
    if (!GetParam().bytes.empty())
        plant("heartbeat.json", GetParam().bytes);
    EXPECT_EQ(mailbox.isHeartbeatFresh(Samples::now().addingSeconds(GetParam().secondsLater)), GetParam().fresh);
}

const std::string kHeartbeatNow = R"({"observedAt":1750000000,"version":1})";

// Both limits are inclusive: 20 seconds old and 5 ahead are fresh, 20.01 and 6 ahead are not.
// Unreadable content, a time given as text and a boolean are simply not fresh. The version is not
// looked at, so even a wrong type there does no harm.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserHeartbeatFreshnessTest,
    testing::Values(HeartbeatCase{"justWritten", kHeartbeatNow, 0, true},
                    HeartbeatCase{"twentySecondsOld", kHeartbeatNow, 20, true},
                    HeartbeatCase{"twentyPoint01SecondsOld", kHeartbeatNow, 20.01, false},
                    HeartbeatCase{"fiveSecondsAhead", kHeartbeatNow, -5, true},
                    HeartbeatCase{"sixSecondsAhead", kHeartbeatNow, -6, false}, HeartbeatCase{"missing", "", 0, false},
                    HeartbeatCase{"versionNotExamined", R"({"observedAt":1750000000,"version":"x"})", 0, true},
                    HeartbeatCase{"notJSON", "alive", 0, false}, HeartbeatCase{"array", "[1750000000]", 0, false},
                    HeartbeatCase{"timeAsText", R"({"observedAt":"1750000000"})", 0, false},
                    HeartbeatCase{"timeMissing", R"({"version":1})", 0, false},
                    HeartbeatCase{"timeAsBoolean", R"({"observedAt":true})", 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProviderUsageBrowserMailboxTest, AnInsecureHeartbeatIsNotFreshAndRaisesNothing)
{
    // The content is a fresh heartbeat, so the open file mode is the only reason for the answer.
    plant("heartbeat.json", kHeartbeatNow, 0644);
    EXPECT_FALSE(mailbox.isHeartbeatFresh(Samples::now()));
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(mailbox.isHeartbeatFresh(Samples::now()));
}

// ---------------------------------------------------------------------------------------------------------------
// Writing and removing

TEST(ProviderUsageBrowserMailboxNameTest, FollowsTheFileNameRule)
{
    // The fixed heartbeat name and a UUID with one of the two endings are the allowed names.
    // Letter case is free in the UUID only.
    EXPECT_TRUE(ProviderUsageBrowserMailbox::isValidFileName("heartbeat.json"));
    EXPECT_TRUE(ProviderUsageBrowserMailbox::isValidFileName("0F0E0D0C-0B0A-4908-8706-050403020100.request.json"));
    EXPECT_TRUE(ProviderUsageBrowserMailbox::isValidFileName("0f0e0d0c-0b0a-4908-8706-050403020100.result.json"));
    // One name has 36 hex digits without hyphens, as long as a proper UUID, so checking the length
    // alone would not do. A temporary name is not valid either, which keeps callers from writing
    // to one.
    for (const char *name :
         {"Heartbeat.json", "heartbeat.json.tmp", "x.request.json", ".request.json",
          "0F0E0D0C-0B0A-4908-8706-050403020100.json", "../heartbeat.json",
          "0F0E0D0C0B0A490887060504030201000000.request.json", "0F0E0D0C-0B0A-4908-8706-050403020100.request.json.tmp",
          ".0F0E0D0C-0B0A-4908-8706-050403020100.tmp", ""})
        EXPECT_FALSE(ProviderUsageBrowserMailbox::isValidFileName(name)) << name;
}

TEST_F(ProviderUsageBrowserMailboxTest, WritesOnlyMailboxNamesOfOneToSixteenKilobytes)
{
    expectProtocolError(Kind::invalidMessage, [&] { mailbox.writeFile("x", "notes.txt"); });
    expectProtocolError(Kind::invalidMessage, [&] { mailbox.writeFile("x", "../heartbeat.json"); });
    // An empty file would be refused on reading, so it is never written.
    expectProtocolError(Kind::invalidMessage, [&] { mailbox.writeFile("", "heartbeat.json"); });
    expectProtocolError(Kind::invalidMessage, [&] { mailbox.writeFile(std::string(16385, ' '), "heartbeat.json"); });
    EXPECT_FALSE(DocumentFile::exists(temporary / "heartbeat.json"));
    // Name and size are checked before the folder is created.
    EXPECT_FALSE(DocumentFile::exists(folder));

    // 16384 bytes is the largest size allowed, the same limit as for reading. The content is not
    // examined at this level.
    mailbox.writeFile(std::string(16384, ' '), "heartbeat.json");
    EXPECT_EQ(temporary.read(folder / "heartbeat.json").size(), 16384u);
}

TEST_F(ProviderUsageBrowserMailboxTest, WrittenFilesAreOwnerOnlyWhateverTheUmask)
{
    // A mask of 0277 would turn a requested 0600 into 0400, so the right mode cannot come from the
    // creating call alone. The first round creates the folder, before the strict masks apply.
    for (const mode_t mask : {mode_t(0), mode_t(077), mode_t(0277)}) {
        const ZazovoruVodaTests::ScopedUmask umask(mask);
        mailbox.writeHeartbeat(Samples::now());
        EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::mode(folder / "heartbeat.json"), 0600u) << mask;
        EXPECT_TRUE(mailbox.isHeartbeatFresh(Samples::now()));
    }
}

TEST_F(ProviderUsageBrowserMailboxTest, AStaleTemporaryFileOfAnotherWriterDoesNotInterfere)
{
    // Another random name, so the new write has to use a name of its own and must not reuse or
    // trip over this file.
    const std::string stale = "." + Uuid::random().text() + ".tmp";
    plant(stale, "half-written by a writer that crashed");
    mailbox.writeHeartbeat(Samples::now());
    EXPECT_TRUE(mailbox.isHeartbeatFresh(Samples::now()));
    // Writing does not tidy up. Old leftovers are dealt with by a listing.
    EXPECT_EQ(temporary.read(folder / stale), "half-written by a writer that crashed");
    EXPECT_EQ(temporary.entries(folder).size(), 2u);
}

TEST_F(ProviderUsageBrowserMailboxTest, WritingReplacesALinkAtTheNameRatherThanFollowingIt)
{
    createFolder();
    const fs::path outside = temporary.write("outside.json", "keep me");
    // Opening this name for writing would follow the link and overwrite the file outside.
    fs::create_symlink(outside, folder / "heartbeat.json");
    mailbox.writeHeartbeat(Samples::now());
    EXPECT_EQ(temporary.read(outside), "keep me");
    // The new file took the place of the link itself.
    EXPECT_FALSE(fs::is_symlink(folder / "heartbeat.json"));
    EXPECT_TRUE(mailbox.isHeartbeatFresh(Samples::now()));
}

TEST_F(ProviderUsageBrowserMailboxTest, AFailedWriteKeepsThePreviousFileAndLeavesNoTemporaryFile)
{
    mailbox.writeHeartbeat(Samples::at(1750000000));
    const std::string before = temporary.read(folder / "heartbeat.json");
    {
        // Eight bytes are fewer than a heartbeat needs, so the write breaks off part-way. The
        // block ends the limit before the files are checked.
        const ZazovoruVodaTests::FileSizeLimit limit(8);
        // The new time differs from the first one, so a changed file would be noticed in the
        // comparison below.
        expectProtocolError(Kind::io, [&] { mailbox.writeHeartbeat(Samples::at(1750000001)); });
    }
    EXPECT_EQ(temporary.read(folder / "heartbeat.json"), before);
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(ProviderUsageBrowserMailboxTest, AWriteReplacesTheFileWholeSoAnOpenReaderKeepsTheOldBytes)
{
    mailbox.writeHeartbeat(Samples::at(1750000000));
    const std::string before = temporary.read(folder / "heartbeat.json");
    // Stays open across the next write and so keeps pointing at the old file.
    const int reader = ::open((folder / "heartbeat.json").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    mailbox.writeHeartbeat(Samples::at(1750000001));

    // A writer that rewrote the file in place would show the reader a mix or the new bytes.
    std::string seen(before.size() + 16, '\0');
    // The buffer is 16 bytes longer than the old content, so extra bytes at the end would be seen
    // as well.
    const ssize_t n = ::pread(reader, seen.data(), seen.size(), 0);
    ::close(reader);
    ASSERT_GE(n, 0);
    seen.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(seen, before);
    // The name leads to the new file while the descriptor still gave the old bytes.
    EXPECT_NE(temporary.read(folder / "heartbeat.json"), before);
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::mode(folder / "heartbeat.json"), 0600u);
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(ProviderUsageBrowserMailboxTest, AFailedRenameLeavesNoTemporaryFile)
{
    createFolder();
    // A file cannot be renamed over a directory. The folder inside it also prevents an empty
    // directory from being removed to make room.
    fs::create_directories(folder / "heartbeat.json/occupied");
    expectProtocolError(Kind::io, [&] { mailbox.writeHeartbeat(Samples::now()); });
    // The temporary file was already complete when the rename failed, so it has to be removed on
    // this path too.
    EXPECT_TRUE(temporaryFiles().empty());
    EXPECT_TRUE(fs::is_directory(folder / "heartbeat.json/occupied"));
}

TEST_F(ProviderUsageBrowserMailboxTest, RemovingAMissingFileSucceedsAndAFailedRemovalIsIo)
{
    createFolder();
    // Nothing exists under this identifier, so removal can be repeated without harm.
    EXPECT_NO_THROW(mailbox.removeFiles(Uuid::random()));

    const auto request = Samples::request();
    mailbox.enqueue(request, Samples::now());
    // A directory that is not empty cannot be removed like a file, which forces the failure at the
    // result's name.
    fs::create_directories(folder / resultName(request.requestID) / "occupied");
    expectProtocolError(Kind::io, [&] { mailbox.removeFiles(request.requestID); });
    // The request file went first.
    EXPECT_FALSE(exists(requestName(request)));

    // Now the request's name is blocked as well, and the removal must again report an io error.
    fs::create_directories(folder / requestName(request) / "occupied");
    expectProtocolError(Kind::io, [&] { mailbox.removeFiles(request.requestID); });
    EXPECT_TRUE(exists(resultName(request.requestID)));
}

} // namespace

} // namespace ProviderUsageBrowserMailboxTestCases
