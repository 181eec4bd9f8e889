// The accessibility tree check's value report: it listens only where nothing but an earlier socket of the user's
// stands, leaves anything else at the path as it was and says why on standard error, is the user's alone whatever
// the umask, and never carries what the private space shows.
#include "QuorvelDarireri/Startup/AccessibleValueReport.h"

#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"

#include "Support/ScopedUmask.h"
#include "Support/ScopedWorkingDirectory.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::ScopedUmask;
using ZazovoruVodaTests::ScopedWorkingDirectory;
using ZazovoruVodaTests::TemporaryFolder;

namespace AccessibleValueReportTestCases {

namespace {

namespace fs = std::filesystem;

// Points the report at a path for the length of a scope. The destructor clears the variable and
// does not put an earlier value back, so scopes follow one another and are not nested.
class ScopedReportPath
{
public:
    explicit ScopedReportPath(const fs::path &path)
    {
        qputenv("QUORVEL_ACCESSIBLE_VALUE_SOCKET", QByteArray::fromStdString(path.string()));
    }
    ~ScopedReportPath() { qunsetenv("QUORVEL_ACCESSIBLE_VALUE_SOCKET"); }
};

// Reads the raw bytes. A file that cannot be opened also gives an empty string, so callers compare
// against content they know is there.
std::string readAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// What the report answers at `path`, or nothing when no one listens there. It answers on the main thread, so the
/// asking runs on another while the event loop turns.
std::optional<std::string> askServed(const fs::path &path)
{
    // Stays empty unless the connection succeeds. A listener that sends nothing still gives a
    // string of length zero, so "nobody listens" and "answered with nothing" stay apart.
    std::optional<std::string> answer;
    // Only this flag is shared while both threads run. `answer` is a plain object, and reading it
    // is sound because `join` comes first.
    std::atomic<bool> done = false;
    std::thread asker([&] {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the last byte is never written, so the path stays
        // terminated. A path that does not fit would be cut short here.
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        if (::connect(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0) {
            std::string read;
            char buffer[4096];
            // One read may bring only part of the answer, so the pieces are gathered until the
            // other end closes (0) or a read fails (-1).
            for (ssize_t got; (got = ::read(descriptor, buffer, sizeof(buffer))) > 0;)
                read.append(buffer, std::size_t(got));
            answer = read;
        }
        ::close(descriptor);
        done = true;
    });
    // Turns the event loop for up to 20 seconds so that the report can answer. A timeout is an
    // expectation and not an assertion, because returning early would destroy a thread that was
    // never joined, which ends the process.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
    asker.join();
    return answer;
}

/// A socket file of this user that nobody listens on any more: what an earlier run that was killed leaves.
void leaveStaleSocket(const fs::path &path)
{
    // `bind` makes the file and `close` leaves it behind. As `listen` is never called, a later
    // connect to the path is refused.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(descriptor);
}

// One row of the table: `make` puts the obstacle at `at` and may place a link's target beside it
// in `folder`; `reason` is the part of the message that must appear on standard error.
struct Obstacle
{
    const char *name;
    std::function<void(const fs::path &at, const fs::path &folder)> make;
    const char *reason;
};

} // namespace

// Each row gets a folder of its own, is built, noted, offered to the report as its path and then
// compared with what was noted.
TEST(AccessibleValueReportTest, WhateverStandsAtThePathStaysAndTheReasonIsTold)
{
    const Obstacle obstacles[] = {
        {"a user's document", [](const fs::path &at, const fs::path &) { std::ofstream(at) << "a user's own words"; },
         "a file stands there"},
        {"a folder with a file",
         [](const fs::path &at, const fs::path &) {
             // The folder is not left empty, so the file inside also shows that its content was
             // not touched.
             fs::create_directory(at);
             std::ofstream(at / "kept") << "kept";
         },
         "a folder stands there"},
        {"a link to a document",
         [](const fs::path &at, const fs::path &folder) {
             std::ofstream(folder / "target") << "the target";
             fs::create_symlink(folder / "target", at);
         },
         "a symbolic link stands there"},
        {"a dangling link",
         [](const fs::path &at, const fs::path &folder) { fs::create_symlink(folder / "nowhere", at); },
         "a symbolic link stands there"},
        {"a named pipe", [](const fs::path &at, const fs::path &) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "a named pipe stands there"},
    };
    for (const Obstacle &obstacle : obstacles) {
        SCOPED_TRACE(obstacle.name);
        TemporaryFolder folder;
        const fs::path at = folder.path() / "values";
        obstacle.make(at, folder.path());
        // The link itself is looked at, not what it points to. Following it would make the
        // dangling link look like nothing at all.
        const auto before = fs::symlink_status(at).type();
        // Only a regular file is read: opening the named pipe for reading would block, since
        // nobody writes to it.
        const std::string contentBefore = fs::is_regular_file(fs::symlink_status(at)) ? readAll(at) : "";
        const ScopedReportPath report(at);

        testing::internal::CaptureStderr();
        serveAccessibleValueReport();
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(fs::symlink_status(at).type(), before);
        if (fs::is_regular_file(fs::symlink_status(at)))
            EXPECT_EQ(readAll(at), contentBefore);
        if (fs::is_directory(fs::symlink_status(at)))
            EXPECT_EQ(readAll(at / "kept"), "kept");
        // The dangling link's row makes no `target`, so its check ends with the type compared
        // above.
        if (fs::is_symlink(at) && fs::exists(folder.path() / "target"))
            EXPECT_EQ(readAll(folder.path() / "target"), "the target");
        EXPECT_NE(said.find(at.string()), std::string::npos) << said;
        EXPECT_NE(said.find(obstacle.reason), std::string::npos) << said;
    }
}

TEST(AccessibleValueReportTest, APathTooLongForASocketIsToldAndNothingIsMade)
{
    TemporaryFolder folder;
    // The name alone is longer than the 108 bytes Linux gives a socket address, whatever the
    // folder's path, yet short enough for an ordinary file name. The refusal therefore comes from
    // the socket limit.
    const fs::path at = folder.path() / std::string(120, 'v');
    const ScopedReportPath report(at);

    testing::internal::CaptureStderr();
    serveAccessibleValueReport();
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(fs::exists(fs::symlink_status(at)));
    EXPECT_NE(said.find("longer than a local socket's address"), std::string::npos) << said;
}

TEST(AccessibleValueReportTest, AnEarlierSocketIsReplacedByOneOfTheUsersAloneThatLeavesThePrivateSpaceOut)
{
    TemporaryFolder folder;
    // Open to everyone, so that only the socket's own mode can keep another user out.
    fs::permissions(folder.path(), fs::perms(0755));
    const fs::path at = folder.path() / "values";
    leaveStaleSocket(at);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *shown = new QLineEdit(QStringLiteral("shown-value-text"), &window);
    auto *vault = new QWidget(&window);
    // The mark is on the container and not on the line edit inside it, so the test covers leaving
    // out everything below a marked widget.
    vault->setProperty(kAccessibleValueReportPrivateProperty, true);
    auto *secret = new QLineEdit(QStringLiteral("private-body-text"), vault);
    (new QVBoxLayout(vault))->addWidget(secret);
    layout->addWidget(shown);
    layout->addWidget(vault);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    {
        // With nothing masked, a plain `bind` would leave the socket open to everyone, so the
        // narrow mode checked below cannot come from the umask.
        const ScopedUmask open(0000);
        const ScopedReportPath report(at);
        serveAccessibleValueReport();
    }

    struct stat status
    {
    };
    ASSERT_EQ(::lstat(at.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // Keeps the group's and the others' bits: 0700 leaves 0, while 0755 would leave 0055 and fail.
    EXPECT_EQ(status.st_mode & 0077, 0u) << std::oct << status.st_mode;

    const std::optional<std::string> answer = askServed(at);
    ASSERT_TRUE(answer.has_value());
    // Finding the shown text proves that the tree was really carried; without it, the missing
    // private text below would prove nothing.
    EXPECT_NE(answer->find("shown-value-text"), std::string::npos) << *answer;
    EXPECT_EQ(answer->find("private-body-text"), std::string::npos) << *answer;

    // Only root may take on another user's ids, so an ordinary run ends with the mode check above.
    if (::geteuid() == 0) {
        // Another user is refused by the socket's mode before anything is read.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through `_exit`, so it runs none of the exit handlers it shares with
        // the test program. Its code tells the parent the result: 0 refused, 1 connected, 3 ids
        // not changed.
        if (child == 0) {
            // The group goes first: once the user id is given up, the process may no longer change
            // its group.
            if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
                ::_exit(3);
            const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, at.c_str(), sizeof(address.sun_path) - 1);
            // The kernel completes a connect to a listening local socket without waiting for
            // `accept`, so the child finishes even though the parent sits in `waitpid` and turns
            // no event loop.
            const bool connected = ::connect(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
            ::_exit(connected ? 1 : 0);
        }
        int childStatus = 0;
        ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
        EXPECT_TRUE(WIFEXITED(childStatus));
        EXPECT_EQ(WEXITSTATUS(childStatus), 0) << "another user connected to the report";
    }
}

TEST(AccessibleValueReportTest, ASocketThatAnswersKeepsItsPathAndItsListener)
{
    // The program's own channel: were its socket replaced, every later launch would wait for an answer that never
    // comes. A running instance's report: a second one would take its checks' answers unseen.
    TemporaryFolder folder;
    LocalSocketInstanceChannel channel(QString::fromStdString(folder.path().string()));
    const QString identifier = QStringLiteral("local.quorvel.darireri");
    ASSERT_EQ(channel.listen(identifier), SingleInstanceChannel::Listening::started);
    const fs::path channelPath = channel.address(identifier).toStdString();
    const fs::path reportPath = folder.path() / "values";
    {
        const ScopedReportPath report(reportPath);
        serveAccessibleValueReport();
    }
    // Makes sure that a live listener holds the path before the loop below tries to take it.
    ASSERT_TRUE(askServed(reportPath).has_value()) << "the first report listens";

    for (const fs::path &at : {channelPath, reportPath}) {
        SCOPED_TRACE(at.string());
        const ScopedReportPath report(at);
        testing::internal::CaptureStderr();
        serveAccessibleValueReport();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(at.string()), std::string::npos) << said;
        EXPECT_NE(said.find("a socket that answers stands there"), std::string::npos) << said;
    }

    // The channel still takes a second launch's request.
    std::atomic<bool> done = false;
    std::atomic<bool> forwarded = false;
    // The channel lives on this thread, so the request is sent from another while the event loop
    // turns. The same folder and identifier lead `second` to the same socket.
    std::thread launch([&] {
        LocalSocketInstanceChannel second(QString::fromStdString(folder.path().string()));
        forwarded = second.forward(identifier, QStringLiteral("local.quorvel.darireri.show"));
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
    EXPECT_TRUE(forwarded.load());
    launch.join();
    // The first report still answers, with its tree, not nothing.
    const std::optional<std::string> answer = askServed(reportPath);
    ASSERT_TRUE(answer.has_value());
}

// Qt puts a local server's relative name under the temporary folder, which it takes from `TMPDIR`.
// A file of the same name waits there to show whether that folder was used.
TEST(AccessibleValueReportTest, ARelativePathIsTheWorkingFoldersAndNoFileOfTheTemporaryFolderIsReplaced)
{
    TemporaryFolder working;
    TemporaryFolder temporary;
    std::ofstream(temporary.path() / "values") << "a user's own words";
    // An unset variable comes back null and one set to nothing comes back merely empty, which lets
    // the end of the test restore either state.
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.path().string()));
    {
        const ScopedWorkingDirectory inWorking(working.path());
        const ScopedReportPath report("values");
        testing::internal::CaptureStderr();
        serveAccessibleValueReport();
        const std::string said = testing::internal::GetCapturedStderr();
        // A report that starts listening says nothing; any text here would be a refusal.
        EXPECT_EQ(said, "");
    }
    if (savedTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemporary);

    EXPECT_EQ(readAll(temporary.path() / "values"), "a user's own words");
    struct stat status
    {
    };
    ASSERT_EQ(::lstat((working.path() / "values").c_str(), &status), 0) << "the report listens in the working folder";
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0077, 0u) << std::oct << status.st_mode;
    // The folder's path is spelled out because the relative name was only meant for the block
    // above.
    EXPECT_TRUE(askServed(working.path() / "values").has_value());
}

} // namespace AccessibleValueReportTestCases
