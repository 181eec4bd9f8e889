/*
 * Checks start-up at two levels. A few cases call the EntryPoint functions directly with a
 * scripted FakeChannel, and the others spawn the real executable and judge it by exit code, output
 * and what it leaves on disk. The spawned cases take their private folders from an Executable, and
 * several wait for the socket file under the runtime folder before starting a second launch, since
 * that file shows that the first one holds the name. The later cases run the browser host mode,
 * which speaks in length-prefixed frames over standard input and output.
 */
#include "QuorvelDarireri/Startup/EntryPoint.h"

#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"

#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace EntryPointTestCases {

namespace {

// The channel's socket file is this name plus ".socket". The cases that touch the file spell the
// whole name out, so a change here must be made in those paths too.
const QString kIdentifier = QStringLiteral("local.quorvel.darireri");

// The real executable, started with a private runtime folder and data directory, offscreen.
struct Executable
{
    // A fresh pair of folders comes with every Executable, so the rows of a table that make their
    // own cannot find each other's socket or data. The folders belong to the object, which
    // therefore has to outlive the processes started with it.
    TemporaryFolder runtime;
    TemporaryFolder data;

    // Starts from the whole system environment, so the child keeps what this process has, and
    // replaces only the three variables that would tie it to the user's session. The result is a
    // copy: a case can remove or change a variable in it and pass it to the static overload of
    // start.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path().string()));
        environment.insert(QStringLiteral("QUORVEL_DATA_DIRECTORY"), QString::fromStdString(data.path().string()));
        // With Qt's offscreen platform the program starts without any display server.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    void start(QProcess &process, const QStringList &arguments) const { start(process, arguments, environment()); }

    /// Starts the executable through `wrapper` (a program and its arguments, such as prlimit), when given.
    static void start(QProcess &process, const QStringList &arguments, const QProcessEnvironment &environment,
                      const QStringList &wrapper = {})
    {
        const QString executable = QString::fromStdString(ZazovoruVodaTests::TestPaths::executable());
        process.setProcessEnvironment(environment);
        // With the wrapper {prlimit, --nofile=1024, --} and the argument --background, the command
        // becomes: prlimit --nofile=1024 -- executable --background. prlimit replaces itself with
        // the program it runs, so the QProcess still signals and watches the program itself.
        if (wrapper.isEmpty())
            process.start(executable, arguments);
        else
            process.start(wrapper.front(), wrapper.mid(1) + QStringList{executable} + arguments);
        // A fatal assertion leaves only this helper. The calling test goes on after a failed start
        // and has to notice it through its own waits.
        ASSERT_TRUE(process.waitForStarted(10000));
    }
};

/// Ends a spawned instance that a test leaves running, also when the test fails on the way.
struct Terminating
{
    // Only a reference, so the guard must be declared after its process: locals are destroyed in
    // reverse order, and the guard then still finds a living QProcess.
    QProcess &process;
    ~Terminating()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        // On Unix this sends SIGTERM, which lets the program settle its own files. Only a program
        // that is still there after 20 seconds is killed, and the second wait then collects it.
        process.terminate();
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

// Stands in for the socket channel: it records what is forwarded and answers from fields that a
// test sets beforehand, so the claiming logic runs without files, sockets or a second process.
class FakeChannel : public SingleInstanceChannel
{
public:
    std::vector<std::pair<QString, QString>> forwarded;
    // Answers both `forward` and `isRunning`, so in this fake an instance that runs also takes
    // requests, and one that takes none does not run.
    bool answer = true;
    /// What `listen` answers, in turn; the last one repeats.
    std::vector<Listening> listenings{Listening::started};
    // Counts the calls of `listen` and picks the next entry of `listenings`.
    std::size_t listened = 0;
    bool forward(const QString &identifier, const QString &name) override
    {
        forwarded.emplace_back(identifier, name);
        return answer;
    }
    bool isRunning(const QString &) override { return answer; }
    // The index stops at the last entry. With {anotherInstance, started} the first call answers
    // anotherInstance, the second started, and so does any later one. The list must never be
    // empty, because size() - 1 would then wrap around and the index would run out of bounds.
    Listening listen(const QString &) override { return listenings[std::min(listened++, listenings.size() - 1)]; }
    QString address(const QString &identifier) const override { return QStringLiteral("/fake/") + identifier; }
    // The Linux socket address has room for 108 bytes of path, which leaves 107 beside the
    // terminating zero.
    qsizetype longestAddress() const override { return 107; }
};

} // namespace

// The name is chosen from the switches alone. Both launcher switches lead to the launcher's name,
// and anything else here to the workbench's, so even a --background launch asks a running instance
// to show the workbench. The first argument stands for the program's own path.
TEST(EntryPoint, ForwardingNameFollowsTheStartupPresentation)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char *expected;
    };
    const Case cases[] = {
        {{"/q", "--launcher"}, "local.quorvel.darireri.show"},
        {{"/q", "--darireri"}, "local.quorvel.darireri.show"},
        {{"/q"}, "local.quorvel.workbench.show"},
        {{"/q", "--background"}, "local.quorvel.workbench.show"},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(EntryPoint::forwardingNotificationName(testCase.arguments), QString::fromLatin1(testCase.expected));
}

// The fake would accept any request, so the false answer can come only from the missing
// identifier. The second call, with an identifier and the same channel, shows that forwarding does
// work, and the count of one shows that the first call sent nothing.
TEST(EntryPoint, ProgramWithoutIdentifierNeverForwards)
{
    FakeChannel channel;
    EXPECT_FALSE(EntryPoint::forwardToRunningInstance({"/q", "--launcher"}, std::nullopt, channel));
    EXPECT_TRUE(channel.forwarded.empty());
    EXPECT_TRUE(EntryPoint::forwardToRunningInstance({"/q", "--launcher"}, kIdentifier.toStdString(), channel));
    ASSERT_EQ(channel.forwarded.size(), 1u);
    EXPECT_EQ(channel.forwarded[0].second, QStringLiteral("local.quorvel.darireri.show"));
}

// claimSingleInstance has three outcomes: no value means that this launch holds the name and goes
// on, 0 means that the running instance took the request, and kSingleInstanceUnavailable means
// that neither was possible. The last two end the launch, so a second instance never comes up
// beside the first.
TEST(EntryPoint, ALaunchThatFindsNoFreeNameNeverGoesOnAsASecondInstance)
{
    using Listening = SingleInstanceChannel::Listening;
    struct Case
    {
        const char *name;
        std::vector<Listening> listenings;
        bool forwardAnswered;
        std::optional<int> expected;
        // The exact number of requests the channel must have seen. A row with 0 leaves the number
        // unchecked; it does not claim that none were sent.
        std::size_t forwards;
    };
    // In the stale-name row the first listen answers anotherInstance, the forward that follows
    // gets no answer, and the second listen answers started: one request sent, and the launch goes
    // on. In the busy row the single scripted answer is anotherInstance, but the request is
    // accepted, so the result is 0 after one forward. The last three rows would accept a forward,
    // yet must still end as unavailable.
    const Case cases[] = {
        {"free name: this launch starts", {Listening::started}, false, std::nullopt, 0},
        {"stale name given up, then free", {Listening::anotherInstance, Listening::started}, false, std::nullopt, 1},
        {"busy instance takes the request on a later try", {Listening::anotherInstance}, true, 0, 1},
        {"instance that never answers", {Listening::anotherInstance}, false, EntryPoint::kSingleInstanceUnavailable, 0},
        {"no safe place for the channel", {Listening::unavailable}, true, EntryPoint::kSingleInstanceUnavailable, 0},
        {"an address too long for the system",
         {Listening::addressTooLong},
         true,
         EntryPoint::kSingleInstanceUnavailable,
         0},
        {"something else at the channel's name",
         {Listening::occupied},
         true,
         EntryPoint::kSingleInstanceUnavailable,
         0},
    };
    for (const Case &row : cases) {
        FakeChannel channel;
        channel.listenings = row.listenings;
        channel.answer = row.forwardAnswered;
        EXPECT_EQ(EntryPoint::claimSingleInstance({"/q", "--launcher"}, kIdentifier.toStdString(), channel, 300),
                  row.expected)
            << row.name;
        if (row.forwards > 0) {
            EXPECT_EQ(channel.forwarded.size(), row.forwards) << row.name;
        }
        if (!row.forwardAnswered && row.expected) {
            EXPECT_GE(channel.forwarded.size(), 1u) << row.name << ": the running instance gets more than one try";
        }
        // The arguments ask for the launcher, and a repeated request must not fall back to another
        // name. For a channel that saw no request the loop checks nothing.
        for (const auto &forwarded : channel.forwarded)
            EXPECT_EQ(forwarded.second, QStringLiteral("local.quorvel.darireri.show")) << row.name;
    }
}

// Something that is not a socket already sits at the channel's path. The launch must neither
// remove it nor start without a channel: it ends with the single-instance status and tells on
// standard error what lies there and where.
TEST(EntryPoint, SomethingAtTheChannelsNameEndsTheStartNamingItAndStaysAsItWas)
{
    struct Case
    {
        const char *name;
        std::function<void(const std::filesystem::path &at)> plant;
        // The words for the kind of thing found, which standard error has to contain.
        const char *told;
    };
    // The link points to a name that does not exist, so a check that follows links would take the
    // path for free. It has to be recognised as a link.
    const Case cases[] = {
        {"a file", [](const auto &at) { std::ofstream(at) << "the user's"; }, "一个文件"},
        {"a folder", [](const auto &at) { std::filesystem::create_directory(at); }, "一个文件夹"},
        {"a named pipe", [](const auto &at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "一个命名管道"},
        {"a dangling link", [](const auto &at) { std::filesystem::create_symlink("nowhere", at); }, "一个符号链接"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Executable executable;
        const auto folder = executable.runtime / "quorvel";
        std::filesystem::create_directory(folder);
        // The folder must be private to its owner whatever the umask gave it. Otherwise the start
        // would end because of the folder, and the case would no longer show how the thing inside
        // it is handled.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        const auto at = folder / "local.quorvel.darireri.socket";
        row.plant(at);
        // Taken without following links, so the dangling link is seen as a link. The same call
        // after the launch must give the same type.
        const auto kind = std::filesystem::symlink_status(at).type();

        QProcess launch;
        const Terminating ending{launch};
        Executable::start(launch, {QStringLiteral("--background")}, executable.environment());
        ASSERT_TRUE(launch.waitForFinished(60000));
        const QString said = QString::fromUtf8(launch.readAllStandardError());

        EXPECT_EQ(launch.exitCode(), EntryPoint::kSingleInstanceUnavailable) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(row.told))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromStdString(at.string()))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("无法安全建立"))) << "the folder is fine: " << said.toStdString();
        EXPECT_EQ(std::filesystem::symlink_status(at).type(), kind);
        // Only the plain file is read back. Opening the named pipe for reading would block,
        // because nobody writes to it.
        if (kind == std::filesystem::file_type::regular) {
            std::ifstream in(at);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's");
        }
    }
}

// The listener belongs to another user, so the launch must not treat it as its own running
// instance. It has to say whose socket it found and must not report an instance that gave no
// answer. In the second round the file itself belongs to this user, which shows that the file's
// owner alone does not settle the question.
TEST(EntryPoint, AnotherUsersListeningSocketAtTheChannelsNameEndsTheStartAtOnceNamingItAndStaysListening)
{
    // Tests run as root: a child that becomes nobody listens in a folder open to all, and its socket is moved to the
    // channel's name (its file then still nobody's, or made this user's as someone who may could).
    ASSERT_EQ(::geteuid(), 0u) << "this case needs root to become another user";
    for (const bool fileMadeOurs : {false, true}) {
        SCOPED_TRACE(fileMadeOurs ? "the file this user's, the listener another's" : "file and listener another's");
        Executable executable;
        TemporaryFolder shared;
        // The child gives up root before it binds, so it needs write permission in this folder.
        // Setting the mode explicitly makes it independent of the umask.
        std::filesystem::permissions(shared.path(), std::filesystem::perms(0777));
        const auto bound = shared.path() / "foreign.socket";
        // Tells the parent when the listener is up. The child writes one byte after listen(), and
        // the parent's read blocks until then. The parent closes its own write end first: if the
        // child exits early, no writer is left and the read returns 0, which fails the assertion
        // instead of hanging.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The child keeps to system calls and leaves through _exit. A normal exit or a return from
        // here would run the test program's own clean-up a second time in the copy.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The group has to change first, since a process that has given up root may no longer
            // change its group. Setting the real, effective and saved ids together leaves no way
            // back to root.
            if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
                ::_exit(3);
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, bound.c_str(), sizeof(address.sun_path) - 1);
            if (::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
                ::listen(server, 8) != 0)
                ::_exit(4);
            const char byte = 'r';
            // A failed write needs no handling here: the parent then reads no byte and its
            // assertion fails.
            [[maybe_unused]] auto written = ::write(ready[1], &byte, 1);
            // Listens, never accepts, until the test ends it.
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        // Declared after the temporary folders, so the child is gone before they are removed, and
        // declared before the launch's guard, so the listener outlives the launched program. The
        // child never ends by itself, hence the kill; waitpid then collects it so that no zombie
        // stays.
        struct Ending
        {
            pid_t child;
            ~Ending()
            {
                ::kill(child, SIGKILL);
                int ignored = 0;
                ::waitpid(child, &ignored, 0);
            }
        } const ending{child};
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other user's listener never started";
        ::close(ready[0]);

        const auto folder = executable.runtime / "quorvel";
        std::filesystem::create_directory(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        const auto at = folder / "local.quorvel.darireri.socket";
        // A bound socket belongs to the file and not to its name, so after the move a connection
        // to the new path still reaches the child's listener. The child could not bind here
        // itself, because the folder is closed to other users. The rename needs both temporary
        // folders on one file system.
        std::filesystem::rename(bound, at);
        // Changes only the file's owner. The process that listens behind it keeps the other user's
        // identity.
        if (fileMadeOurs)
            ASSERT_EQ(::lchown(at.c_str(), 0, 0), 0);

        QProcess launch;
        const Terminating terminating{launch};
        Executable::start(launch, {QStringLiteral("--background")}, executable.environment());
        ASSERT_TRUE(launch.waitForFinished(60000));
        const QString said = QString::fromUtf8(launch.readAllStandardError());

        EXPECT_EQ(launch.exitCode(), EntryPoint::kSingleInstanceUnavailable) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("另一个用户的套接字"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromStdString(at.string()))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("没有回应"))) << said.toStdString();
        EXPECT_TRUE(std::filesystem::is_socket(std::filesystem::symlink_status(at))) << "the socket stays";
    }
}

// More connections than the instance may open descriptors. It has to survive them, drop the silent
// ones and keep its socket file, or a later launch would find nothing there and become a second
// instance.
TEST(EntryPoint, AFloodOfIdleConnectionsUnderADescriptorLimitLeavesOneInstanceThatLaterLaunchesFind)
{
    // Above the 1024 descriptors that the instance is given below, so it cannot hold them all at
    // once.
    constexpr int kConnections = 1100;
    // The flood comes from this process, which needs a descriptor for each connection.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Raises the soft limit to 4096, or to the hard limit where that is lower, and leaves a higher
    // one alone. A soft limit of 1024 under a hard limit of 65536 becomes 4096. No privilege is
    // needed, since the hard limit stays as it is.
    limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, 4096));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    // The extra 100 leave room for the test program's own files, pipes and libraries.
    ASSERT_GE(limit.rlim_cur, rlim_t(kConnections + 100)) << "this process may not open enough descriptors";

    Executable executable;
    QProcess first;
    const Terminating ending{first};
    // A child inherits the limit that was just raised, so the instance is started through prlimit.
    // A single number there sets the soft and the hard limit, which keeps an unprivileged program
    // from raising it again.
    Executable::start(first, {QStringLiteral("--background")}, executable.environment(),
                      {QStringLiteral("prlimit"), QStringLiteral("--nofile=1024"), QStringLiteral("--")});
    const auto socket = executable.runtime / "quorvel/local.quorvel.darireri.socket";
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 30000))
        << first.readAllStandardError().toStdString();

    // Connections that never say a word, as many as the instance's queue takes, for as long as it takes them.
    std::vector<int> connected;
    bool socketGone = false;
    const QDeadlineTimer flooding(8000);
    while (int(connected.size()) < kConnections && !flooding.hasExpired()) {
        // Without the non-blocking flag, connect() would wait as soon as the instance's queue is
        // full, and the time limit of the loop would not be looked at. The close-on-exec flag
        // keeps these descriptors out of the second launch, which would otherwise hold the
        // connections open as well.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0) << connected.size();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0) {
            connected.push_back(fd);
            continue;
        }
        // Saved at once, because close() may overwrite errno.
        const int failure = errno;
        ::close(fd);
        // The name stands from the instance's bind(); until its listen() a connection is refused. Only a refusal
        // after the instance took connections means it went away.
        const bool notListeningYet = failure == ECONNREFUSED && connected.empty();
        // EAGAIN means that the queue is full for the moment, and a refusal before the first
        // connection means that the instance is not listening yet; both are tried again after 5
        // ms. Any other failure, such as ENOENT after the file vanished or a refusal later on,
        // counts as the instance having gone.
        if (failure != EAGAIN && !notListeningYet) {
            socketGone = true;
            break;
        }
        QThread::msleep(5);
    }
    EXPECT_FALSE(socketGone) << "connecting failed after " << connected.size() << " connections";
    // With an empty list the check below would find everything closed and prove nothing.
    ASSERT_FALSE(connected.empty());
    // The instance closes every connection that stays silent, a bounded number at a time.
    const auto allClosed = [&] {
        for (const int fd : connected) {
            char byte = 0;
            // A dropped connection gives 0 or an error such as ECONNRESET, while EAGAIN tells that
            // it is still open. This side keeps its descriptors until the end, so the check can be
            // repeated over the same list and gives the same answer for those already dropped.
            const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(allClosed, 60000)) << connected.size() << " idle connections stay open";
    for (const int fd : connected)
        ::close(fd);

    EXPECT_TRUE(std::filesystem::exists(socket)) << "the flood took the socket file";
    QProcess second;
    const Terminating secondEnding{second};
    executable.start(second, {QStringLiteral("--launcher")});
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second launch went on as an instance of its own";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

// The flood in the case before is over when the second launch comes. Here the pressure lasts
// through the whole second launch, so the instance must make room for a newcomer even while
// dropped peers come straight back.
TEST(EntryPoint, SilentPeersThatHoldEveryPlaceAndRenewWhatIsDroppedKeepNoLaterLaunchOut)
{
    constexpr std::size_t kPeers = 64;
    Executable executable;
    QProcess first;
    const Terminating ending{first};
    executable.start(first, {QStringLiteral("--background")});
    const auto socket = executable.runtime / "quorvel/local.quorvel.darireri.socket";
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 30000))
        << first.readAllStandardError().toStdString();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
    // Gives -1 for any failure, be it a full queue or an instance that does not listen yet, and
    // the callers simply try again. It only reads the address, so the thread below can call it
    // without a lock.
    const auto connectOne = [&address]() -> int {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    };

    // A same-user process keeps more connections open than the instance has places, says nothing on any of them
    // and makes a new one for each that is dropped, for as long as the later launch runs.
    std::vector<pollfd> peers(kPeers, pollfd{-1, POLLIN, 0});
    // The two atomics are what the threads share while both run. The list of peers needs no lock:
    // this thread fills it before the holder starts and does not touch it afterwards, and the
    // holder closes what is left.
    std::atomic<bool> stop = false;
    std::atomic<int> renewed = 0;
    // Connects all 64 peers before the second launch begins. Later connections are therefore
    // replacements, which is what makes the `renewed` count meaningful.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (pollfd &peer : peers)
                if (peer.fd < 0)
                    peer.fd = connectOne();
            return std::none_of(peers.begin(), peers.end(), [](const pollfd &peer) { return peer.fd < 0; });
        },
        20000))
        << "the instance never took the peers' connections";
    // One round refills the free slots, waits up to 5 ms for news and frees the slots of dropped
    // peers. poll() skips negative descriptors, so a slot that could not be refilled does no harm
    // and is tried again in the next round.
    std::thread holder([&] {
        while (!stop) {
            for (pollfd &peer : peers)
                if (peer.fd < 0 && (peer.fd = connectOne()) >= 0)
                    ++renewed;
            ::poll(peers.data(), peers.size(), 5);
            for (pollfd &peer : peers) {
                // The instance closing its end shows as readable or hung up. The slot goes back to
                // -1 so that the next round connects it anew.
                if (peer.fd >= 0 && (peer.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    ::close(peer.fd);
                    peer.fd = -1;
                }
                peer.revents = 0;
            }
        }
        for (const pollfd &peer : peers)
            if (peer.fd >= 0)
                ::close(peer.fd);
    });

    QProcess second;
    const Terminating secondEnding{second};
    executable.start(second, {QStringLiteral("--launcher")});
    // The result is kept and asserted only after the join. A fatal assertion at this point would
    // return while the thread is still joinable, and destroying a joinable std::thread ends the
    // whole test program.
    const bool finished = second.waitForFinished(30000);
    stop = true;
    holder.join();
    ASSERT_TRUE(finished) << "the second launch went on as an instance of its own";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    // Confirms that there was pressure at all: with no peer dropped and replaced, the launch would
    // have got through for another reason than the one tested.
    EXPECT_GT(renewed.load(), 0) << "the peers were never dropped, so they held nothing up";
}

// Without XDG_RUNTIME_DIR the channel moves to a folder in the shared temporary directory whose
// name carries the user's number, quorvel-0 for root. Others can write in that directory, so a
// folder that already exists there is used only if it is this user's and closed to others.
TEST(EntryPoint, WithoutARuntimeFolderOneInstanceIsKeptInAPrivateFolderOfItsOwn)
{
    const std::string privateName = "quorvel-" + std::to_string(::geteuid());
    struct Case
    {
        const char *name;
        /// Prepares the shared temporary folder.
        std::function<void(const std::filesystem::path &temporary)> plant;
        // Whether the launch may run as an instance. Where it is false, the launch must end by
        // itself and leave nothing behind.
        bool starts;
    };
    // The mode is the right one on purpose, so the owner is the only reason left to turn the
    // folder down.
    const auto ownedByAnother = [](const std::filesystem::path &folder) {
        std::filesystem::create_directory(folder);
        ::chmod(folder.c_str(), 0700);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0) << "this case needs root to give the folder away";
    };
    // The second and third rows plant the same foreign folder under different names. Under plain
    // "quorvel" it does not matter, because this fallback does not use that name; under this
    // user's own name it must stop the start. In the last row the owner is right but the mode 0777
    // is not.
    const Case cases[] = {
        {"nothing there yet", [](const auto &) {}, true},
        {"the shared name is another user's folder",
         [&](const auto &temporary) { ownedByAnother(temporary / "quorvel"); }, true},
        {"this user's name is another user's folder",
         [&](const auto &temporary) { ownedByAnother(temporary / privateName); }, false},
        {"this user's folder is open to others",
         [&](const auto &temporary) {
             std::filesystem::create_directory(temporary / privateName);
             ::chmod((temporary / privateName).c_str(), 0777);
         },
         false},
    };
    for (const Case &row : cases) {
        Executable executable;
        TemporaryFolder temporary;
        // Others must be able to pass through, as through /tmp.
        ::chmod(temporary.path().c_str(), 01777);
        row.plant(temporary.path());
        QProcessEnvironment environment = executable.environment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporary.path().string()));

        QProcess first;
        const Terminating ending{first};
        Executable::start(first, {QStringLiteral("--background")}, environment);
        const auto socket = temporary / privateName / "local.quorvel.darireri.socket";
        if (!row.starts) {
            // Refused at once and loudly, rather than running as one more instance nobody can find.
            ASSERT_TRUE(first.waitForFinished(30000)) << row.name;
            EXPECT_EQ(first.exitCode(), EntryPoint::kSingleInstanceUnavailable) << row.name;
            EXPECT_TRUE(QString::fromUtf8(first.readAllStandardError()).contains(QStringLiteral("单实例"))) << row.name;
            EXPECT_FALSE(std::filesystem::exists(socket)) << row.name;
            // A missing configuration shows that the launch ended before it wrote to its data
            // directory.
            EXPECT_FALSE(std::filesystem::exists(executable.data / "configuration.json")) << row.name;
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 30000))
            << row.name << ": " << first.readAllStandardError().toStdString();
        // Neither of the rows that start plants this folder, so its mode is what the program
        // itself gave it.
        EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::mode(temporary / privateName), 0700u) << row.name;

        QProcess second;
        const Terminating secondEnding{second};
        Executable::start(second, {QStringLiteral("--launcher")}, environment);
        ASSERT_TRUE(second.waitForFinished(30000)) << row.name << ": the second launch went on as an instance";
        EXPECT_EQ(second.exitCode(), 0) << row.name;
        EXPECT_EQ(first.state(), QProcess::Running) << row.name;
    }
}

TEST(EntryPoint, ARuntimeFolderTooLongForASocketStopsTheStartWithThatReason)
{
    Executable executable;
    // The socket's path comes to 108 bytes, one more than a local socket's address holds.
    const std::string tail = "/quorvel/local.quorvel.darireri.socket";
    const std::string base = executable.runtime.path().string() + "/r";
    // The fixed tail takes 38 bytes, so the runtime folder's path has to be 70. With a base of 20
    // bytes that makes 50 letters x, and 20 + 50 + 38 = 108. The base must not be longer than 70
    // bytes: the subtraction is unsigned and would wrap to a huge length.
    const std::string runtime = base + std::string(108 - base.size() - tail.size(), 'x');
    ASSERT_TRUE(std::filesystem::create_directory(runtime));
    QProcessEnvironment environment = executable.environment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
    QProcess start;
    const Terminating ending{start};
    Executable::start(start, {QStringLiteral("--background")}, environment);
    ASSERT_TRUE(start.waitForFinished(30000)) << "the start went on without a channel";
    EXPECT_EQ(start.exitCode(), EntryPoint::kSingleInstanceUnavailable);
    const QString errors = QString::fromUtf8(start.readAllStandardError());
    // The message has to carry the whole path and both lengths, so that a user can see by how much
    // the folder is too long.
    EXPECT_TRUE(errors.contains(QStringLiteral("Quorvel 没有启动：单实例通道的路径 ") +
                                QString::fromStdString(runtime + tail) +
                                QStringLiteral(" 太长（108 字节，本地套接字的路径最多 107 字节）")))
        << errors.toStdString();
    // The advice about the folder's owner belongs to another failure and would send the user
    // looking in the wrong place.
    EXPECT_FALSE(errors.contains(QStringLiteral("它的文件夹须归当前用户"))) << errors.toStdString();
    EXPECT_FALSE(std::filesystem::exists(executable.data / "configuration.json"));
}

// This process plays the running instance with the real channel on the launch's own runtime
// folder, so the request crosses a real socket and can be read back from the signal.
TEST(EntryPoint, SecondLaunchHandsItsRequestToTheRunningInstanceAndEnds)
{
    struct Case
    {
        QStringList arguments;
        const char *expected;
    };
    const Case cases[] = {
        {{QStringLiteral("--launcher")}, "local.quorvel.darireri.show"},
        {{}, "local.quorvel.workbench.show"},
        {{QStringLiteral("--background")}, "local.quorvel.workbench.show"},
    };
    for (const Case &testCase : cases) {
        Executable executable;
        LocalSocketInstanceChannel running(QString::fromStdString(executable.runtime.path().string()));
        ASSERT_EQ(running.listen(kIdentifier), SingleInstanceChannel::Listening::started);
        QSignalSpy received(&running, &SingleInstanceChannel::received);

        QProcess second;
        executable.start(second, testCase.arguments);
        // The wait for the signal has to come first, because it runs this process's event loop, in
        // which the channel accepts the connection. waitForFinished runs no event loop, so with
        // the order reversed the launch would face an instance that never answers.
        ASSERT_TRUE(received.wait(20000)) << testCase.expected;
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(received.at(0).at(0).toString(), QString::fromLatin1(testCase.expected));
        // The launch hands over its request before it loads or writes any data, so its data
        // directory gets no configuration.
        EXPECT_FALSE(std::filesystem::exists(executable.data / "configuration.json"));
    }
}

// A real channel listens under the program's name, so a check run that tried to forward would
// reach it.
TEST(EntryPoint, CheckRunNeverForwardsAndPrintsItsSummary)
{
    Executable executable;
    LocalSocketInstanceChannel running(QString::fromStdString(executable.runtime.path().string()));
    ASSERT_EQ(running.listen(kIdentifier), SingleInstanceChannel::Listening::started);
    QSignalSpy received(&running, &SingleInstanceChannel::received);

    QProcess check;
    executable.start(check, {QStringLiteral("--control-surface-check")});
    ASSERT_TRUE(check.waitForFinished(30000));
    const QString output = QString::fromUtf8(check.readAllStandardOutput());
    // The multiline option lets the summary stand on any line of the output. The numbers are left
    // open, so adding checks does not break this case.
    EXPECT_TRUE(output.contains(QRegularExpression(
        QStringLiteral("^Control surface checks: \\d+ checks, \\d+ failures$"), QRegularExpression::MultilineOption)))
        << output.toStdString();
    // The wait above ran no event loop, so a forwarded request would still be pending. Without
    // this call the count of 0 would say nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
    // A check run chooses no data directory and loads nothing.
    EXPECT_TRUE(std::filesystem::is_empty(executable.data.path()));
}

// Both sides are real processes here, unlike the case above in which the test itself holds the
// channel.
TEST(EntryPoint, RunningInstanceReceivesALaterLaunch)
{
    Executable executable;
    QProcess first;
    executable.start(first, {QStringLiteral("--background")});
    const auto socket = executable.runtime / "quorvel/local.quorvel.darireri.socket";
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 30000))
        << first.readAllStandardError().toStdString();

    QProcess second;
    executable.start(second, {QStringLiteral("--launcher")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(20000));
}

TEST(EntryPoint, InteractiveStartWritesTheFirstConfigurationAndEndsCleanlyOnSigterm)
{
    Executable executable;
    QProcess first;
    executable.start(first, {QStringLiteral("--background")});
    const auto configuration = executable.data / "configuration.json";
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(configuration); }, 30000))
        << first.readAllStandardError().toStdString();

    // SIGTERM is a termination request: with no unsaved work the program settles and ends by itself.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(20000));
    // An unhandled SIGTERM would end the process by signal, which QProcess reports as a crash. A
    // normal exit with 0 therefore shows that the program took the request and left by its own
    // path.
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(configuration));
}

TEST(EntryPoint, AnInteractiveStartCarriesTheEarlierIdentitysDataOverBeforeWritingAnyOfItsOwn)
{
    // A user of the earlier identity upgrades: the data home holds Pelwick/Darireri alone, and nothing names a data
    // directory, so the program takes its default one and migrates into it.
    Executable executable;
    TemporaryFolder dataHome;
    const std::string legacyConfiguration = R"({"schemaVersion":1,"settings":{},"bindings":{}})";
    dataHome.write("Pelwick/Darireri/configuration.json", legacyConfiguration);
    ZazovoruVoda::UserDefaultsDocument::save(
        {{std::string(ZazovoruVoda::LegacyIdentityMigration::automaticUpdateChecksKey),
          ZazovoruVoda::PropertyListValue::boolean(false)}},
        dataHome / "Pelwick/Darireri/user-defaults.json");
    QProcessEnvironment environment = executable.environment();
    // Where the variable is set the program uses the named directory, so the default one under
    // XDG_DATA_HOME, which this case is about, would not be reached.
    environment.remove(QStringLiteral("QUORVEL_DATA_DIRECTORY"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataHome.path().string()));

    QProcess first;
    const Terminating ending{first};
    Executable::start(first, {QStringLiteral("--background")}, environment);
    const auto destination = dataHome / "Quorvel/Darireri";
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(destination / "configuration.json"); }, 30000))
        << first.readAllStandardError().toStdString();
    // The program is ended before the files are read, so nothing is still being written while they
    // are compared.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(20000));

    EXPECT_TRUE(std::filesystem::exists(destination / ZazovoruVoda::LegacyIdentityMigration::markerName))
        << "the new data directory was made before the earlier one was read";
    std::ifstream configuration(destination / "configuration.json", std::ios::binary);
    // Compared byte for byte: the earlier configuration must arrive as it was, and the start that
    // follows must not rewrite it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(configuration), {}), legacyConfiguration);
    const auto defaults = ZazovoruVoda::UserDefaultsDocument::load(destination / "user-defaults.json");
    // A missing key gives no value, so a setting that was not carried over fails the comparison
    // and cannot pass for false.
    const auto value = [&](std::string_view key) -> std::optional<ZazovoruVoda::PropertyListValue> {
        const auto found = defaults.find(std::string(key));
        return found == defaults.end() ? std::nullopt : std::optional(found->second);
    };
    EXPECT_EQ(value(ZazovoruVoda::LegacyIdentityMigration::automaticUpdateChecksKey),
              ZazovoruVoda::PropertyListValue::boolean(false));
    // The earlier file did not hold this key, so it must have been added during this start.
    EXPECT_EQ(value(ZazovoruVoda::LegacyIdentityMigration::preferencesMigratedKey),
              ZazovoruVoda::PropertyListValue::boolean(true));
    // The icon choice is still remembered, in the migrated folder.
    EXPECT_TRUE(value("Quorvel.applicationIcon"));
    // The data is copied and not moved: the earlier folder keeps its configuration.
    EXPECT_TRUE(std::filesystem::exists(dataHome / "Pelwick/Darireri/configuration.json"));
}

// Builds one frame as browsers send it to a native messaging host: the body's length as four bytes
// in the machine's own order, then the body. The 27-byte poll message becomes 31 bytes, beginning
// with 1B 00 00 00 on a little-endian machine.
std::string hostFrame(std::string_view body)
{
    std::string bytes(4, '\0');
    const auto length = static_cast<std::uint32_t>(body.size());
    std::memcpy(bytes.data(), &length, 4);
    return bytes + std::string(body);
}

struct HostCase
{
    const char *name;
    /// The arguments after the host switch; "DIR" stands for the mailbox folder.
    QStringList arguments;
    // Everything the host gets to read, after which its input is closed. It may hold zero bytes,
    // so it is built and written by size and never as a plain C string.
    std::string input;
    // 0 for input that ended between two frames, 1 for input that was refused, 2 for arguments
    // that were refused before anything was served.
    int exitCode;
    /// How many idle replies come before the end.
    int replies;
};

// The answer must come from the arguments alone, before a display, the single-instance channel or
// the data directory is touched. An unknown switch counts as a refusal even beside a valid one,
// with status 2 and the usage on standard error.
TEST(EntryPoint, HelpAndVersionAnswerWithoutStartingTheProgram)
{
    struct Row
    {
        QStringList arguments;
        /// What standard output starts with; empty: the usage on standard error instead.
        QString printed;
        int status = 0;
    };
    // In the rows that expect status 2 the unknown switch has to come last, because the check
    // below looks for the last argument in the message.
    const Row rows[] = {
        {{"--help"}, QStringLiteral("用法：quorvel [选项]")},
        {{"-h"}, QStringLiteral("用法：quorvel [选项]")},
        {{"--background", "--help"}, QStringLiteral("用法：quorvel [选项]")},
        {{"--version"}, QStringLiteral("Quorvel ") + QStringLiteral(QUORVEL_TEST_VERSION)},
        {{"--no-such-switch"}, QString(), 2},
        {{"--background", "--lancher"}, QString(), 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        // No display, no runtime folder and a fresh temporary folder: a start would fail for want of a display,
        // or leave its single-instance folder behind.
        TemporaryFolder temporary;
        TemporaryFolder data;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The platform variable goes as well: if it named offscreen, a full start could succeed
        // without a display and the case would miss it.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporary.path().string()));
        environment.insert(QStringLiteral("QUORVEL_DATA_DIRECTORY"), QString::fromStdString(data.path().string()));
        QProcess process;
        Executable::start(process, row.arguments, environment);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), row.status) << errors.toStdString();
        if (row.printed.isEmpty()) {
            EXPECT_TRUE(errors.contains(QStringLiteral("未知选项 ") + row.arguments.back())) << errors.toStdString();
            EXPECT_TRUE(errors.contains(QStringLiteral("用法：quorvel [选项]")));
        } else {
            EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).startsWith(row.printed));
        }
        // The temporary folder is where the channel falls back to without a runtime folder, so a
        // launch that had begun to claim the name would show here.
        EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << "the run made a folder";
        EXPECT_TRUE(std::filesystem::is_empty(data.path())) << "the run wrote into the data directory";
    }
}

// The host gets its messages through standard input and has no window or channel of its own to be
// watched by, so its exit status, replies and error text are the whole evidence.
TEST(EntryPoint, BrowserHostModeNeedsNoApplicationAndEndsWithAStatusThatTellsARefusal)
{
    const QString origin =
        QString::fromLatin1(ZazovoruVoda::ProviderUsageBrowserProtocol::allowedOrigin.data(),
                            qsizetype(ZazovoruVoda::ProviderUsageBrowserProtocol::allowedOrigin.size()));
    const std::string poll = R"({"version":1,"type":"poll"})";
    const std::string idle = hostFrame(ZazovoruVoda::ProviderUsageBrowserNativeProtocol::idleReply);
    // In the refused-message row the first poll is answered, the second frame ends the host, and
    // the third is never served: one reply and status 1. The truncated row sends 9 of 31 bytes,
    // that is the length and 5 bytes of the body. The rows with a length of 50 stop after 4 and 5
    // bytes, so one lacks the body entirely and the other nearly so; both must differ from a
    // proper end between frames.
    const HostCase cases[] = {
        {"polls until the port closes",
         {"--provider-usage-browser-directory", "DIR", origin},
         hostFrame(poll) + hostFrame(poll),
         0,
         2},
        {"unknown caller",
         {"--provider-usage-browser-directory", "DIR", "chrome-extension://x/"},
         hostFrame(poll),
         2,
         0},
        {"directory switch without a folder", {origin, "--provider-usage-browser-directory"}, hostFrame(poll), 2, 0},
        {"relative mailbox folder", {"--provider-usage-browser-directory", "Bridge", origin}, hostFrame(poll), 2, 0},
        {"no directory switch: the data directory's mailbox", {origin}, hostFrame(poll), 0, 1},
        {"refused message",
         {"--provider-usage-browser-directory", "DIR", origin},
         hostFrame(poll) + hostFrame("GET / HTTP/1.1") + hostFrame(poll),
         1,
         1},
        {"length out of range",
         {"--provider-usage-browser-directory", "DIR", origin},
         std::string("\0\0\0\0", 4),
         1,
         0},
        {"truncated frame", {"--provider-usage-browser-directory", "DIR", origin}, hostFrame(poll).substr(0, 9), 1, 0},
        // A frame cut right after its length is as much a lost frame as one cut after a byte of its body.
        {"length of 50 then nothing",
         {"--provider-usage-browser-directory", "DIR", origin},
         hostFrame(poll) + hostFrame(std::string(50, ' ')).substr(0, 4),
         1,
         1},
        {"length of 50 then one byte",
         {"--provider-usage-browser-directory", "DIR", origin},
         hostFrame(poll) + hostFrame(std::string(50, ' ')).substr(0, 5),
         1,
         1},
    };
    for (const HostCase &row : cases) {
        Executable executable;
        const QString mailbox = QString::fromStdString((executable.data / "BrowserBridge").string());
        QStringList arguments{QStringLiteral("--provider-usage-browser-host")};
        for (const QString &argument : row.arguments)
            arguments.append(argument == QLatin1String("DIR") ? mailbox : argument);
        QProcess host;
        executable.start(host, arguments);
        host.write(row.input.data(), qint64(row.input.size()));
        // The end of input is what ends a host that has refused nothing. With the channel left
        // open it would wait for the next frame and the wait below would run out.
        host.closeWriteChannel();
        ASSERT_TRUE(host.waitForFinished(20000)) << row.name;
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << row.name;
        EXPECT_EQ(host.exitCode(), row.exitCode) << row.name;
        // The output is compared whole. A browser reads this stream as frames, so a single stray
        // line on it would break the replies after it.
        std::string expected;
        for (int reply = 0; reply < row.replies; ++reply)
            expected += idle;
        EXPECT_EQ(host.readAllStandardOutput().toStdString(), expected) << row.name;
        const QByteArray error = host.readAllStandardError();
        EXPECT_EQ(error.contains("Refused"), row.exitCode != 0) << row.name << ": " << error.toStdString();
        // The rows are picked by the start of their names, so a renamed row would silently lose
        // this check.
        if (std::string_view(row.name).starts_with("length of 50")) {
            EXPECT_TRUE(error.contains("Refused: the input ended inside a frame"))
                << row.name << ": " << error.toStdString();
        }
    }
}

// Without a directory switch the host finds the mailbox where the application's bridge looks: the data directory
// the application would choose, then Workbench/ProviderUsage/BrowserBridge.
TEST(EntryPoint, BrowserHostWithoutDirectorySwitchServesTheDataDirectorysMailbox)
{
    const QString origin =
        QString::fromLatin1(ZazovoruVoda::ProviderUsageBrowserProtocol::allowedOrigin.data(),
                            qsizetype(ZazovoruVoda::ProviderUsageBrowserProtocol::allowedOrigin.size()));
    const std::string poll = hostFrame(R"({"version":1,"type":"poll"})");
    Executable executable;
    TemporaryFolder home;
    struct Row
    {
        const char *name;
        // Whether QUORVEL_DATA_DIRECTORY stays set. The default directory is reached only without
        // it, and then lies under XDG_DATA_HOME.
        bool overrideData;
        std::filesystem::path mailbox;
    } rows[] = {
        {"QUORVEL_DATA_DIRECTORY", true, executable.data / "Workbench/ProviderUsage/BrowserBridge"},
        {"the default data directory", false, home / "data/Quorvel/Darireri/Workbench/ProviderUsage/BrowserBridge"},
    };
    for (const Row &row : rows) {
        QProcessEnvironment environment = executable.environment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((home / "data").string()));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
        if (!row.overrideData)
            environment.remove(QStringLiteral("QUORVEL_DATA_DIRECTORY"));
        QProcess host;
        Executable::start(host, {QStringLiteral("--provider-usage-browser-host"), origin}, environment);
        host.write(poll.data(), qint64(poll.size()));
        host.closeWriteChannel();
        ASSERT_TRUE(host.waitForFinished(20000)) << row.name;
        EXPECT_EQ(host.exitCode(), 0) << row.name;
        EXPECT_EQ(host.readAllStandardError().toStdString(), "") << row.name << ": a served request says nothing";
        EXPECT_EQ(host.readAllStandardOutput().toStdString(),
                  hostFrame(ZazovoruVoda::ProviderUsageBrowserNativeProtocol::idleReply))
            << row.name;
        // The reply is the same whichever mailbox is served, so the heartbeat file is what tells
        // where the host looked. The two rows share their folders but expect different paths, so
        // one row's file cannot pass for the other's.
        EXPECT_TRUE(std::filesystem::is_regular_file(row.mailbox / "heartbeat.json")) << row.name;
    }
}

// Leftovers must neither stop the host from answering nor stay behind: a single poll has to be
// served and the folder cleared.
TEST(EntryPoint, BrowserHostPollsOnPastTheLeftoversOfKilledHosts)
{
    Executable executable;
    const auto mailbox = executable.data / "BrowserBridge";
    std::filesystem::create_directory(mailbox);
    ::chmod(mailbox.c_str(), 0700);
    // More temporary files of killed writes than a listing holds, all long dead.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The access and the modification time, in the order utimensat expects them.
    const timespec anHourAgo[2] = {{now.tv_sec - 3600, 0}, {now.tv_sec - 3600, 0}};
    for (int i = 0; i < 140; ++i) {
        // A dot, an upper-case UUID and ".tmp": the shape of name that the host is expected to
        // recognise as a temporary file and clear away.
        const auto leftover = executable.data.write(
            mailbox / ("." + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".tmp"),
            "half");
        ::chmod(leftover.c_str(), 0600);
        // Set after the content is written, since writing would bring the modification time back
        // to now and the file would look like a write still under way.
        ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), anHourAgo, 0), 0);
    }

    QProcess host;
    executable.start(
        host, {QStringLiteral("--provider-usage-browser-host"), QStringLiteral("--provider-usage-browser-directory"),
               QString::fromStdString(mailbox.string()),
               QString::fromLatin1(ZazovoruVoda::ProviderUsageBrowserProtocol::allowedOrigin.data(),
                                   qsizetype(ZazovoruVoda::ProviderUsageBrowserProtocol::allowedOrigin.size()))});
    const std::string poll = hostFrame(R"({"version":1,"type":"poll"})");
    host.write(poll.data(), qint64(poll.size()));
    host.closeWriteChannel();
    ASSERT_TRUE(host.waitForFinished(20000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    EXPECT_EQ(host.readAllStandardOutput().toStdString(),
              hostFrame(ZazovoruVoda::ProviderUsageBrowserNativeProtocol::idleReply));
    // All 140 leftovers are gone after the one poll, and the only file left is the heartbeat that
    // the host wrote itself.
    EXPECT_EQ(executable.data.entries(mailbox), std::vector<std::string>{"heartbeat.json"});
}

} // namespace EntryPointTestCases
