// The single-instance socket under pressure: floods of idle connections, a process out of descriptors, and a socket
// file that disappears. Each case ends with a real forward from another channel, as a second launch makes it.
#include "QuorvelDarireri/Platform/Linux/LocalSocketListener.h"

#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"
#include "QuorvelDarireri/Support/ReconnectingSilentPeers.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace LocalSocketListenerTestCases {

namespace {

const QString kIdentifier = QStringLiteral("local.quorvel.darireri");
using Listening = SingleInstanceChannel::Listening;

sockaddr_un addressOf(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

/// A connection that says nothing, or -1 when the listener's queue is full.
int idleConnection(const std::string &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
        return fd;
    ::close(fd);
    return -1;
}

/// True once the other side has closed the connection.
bool closedByPeer(int fd)
{
    char byte = 0;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

bool allClosedByPeer(const std::vector<int> &fds)
{
    for (const int fd : fds)
        if (!closedByPeer(fd))
            return false;
    return true;
}

struct Inode
{
    dev_t device = 0;
    ino_t inode = 0;
    bool socket = false;
    friend bool operator==(const Inode &, const Inode &) = default;
};

Inode inodeAt(const std::string &path)
{
    struct stat status
    {
    };
    if (::lstat(path.c_str(), &status) != 0)
        return {};
    return {status.st_dev, status.st_ino, S_ISSOCK(status.st_mode)};
}

/// A second launch's forward, on a thread of its own because it blocks while the running channel answers; the
/// running side's event loop turns meanwhile.
bool forwardsTo(LocalSocketInstanceChannel &running, const TemporaryFolder &folder)
{
    QSignalSpy received(&running, &SingleInstanceChannel::received);
    bool forwarded = false;
    std::thread launch([&] {
        LocalSocketInstanceChannel second(QString::fromStdString(folder.path().string()));
        // As a launch hands its request on: again every tenth of a second while the running instance is busy, for
        // the ten seconds a launch waits before it says the instance does not answer.
        const QDeadlineTimer patience(10000);
        while (!(forwarded = second.forward(kIdentifier, QStringLiteral("local.quorvel.darireri.show"))) &&
               !patience.hasExpired())
            QThread::msleep(100);
    });
    const bool heard = received.count() > 0 || received.wait(10000);
    launch.join();
    return heard && forwarded;
}

class LocalSocketListenerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(running.listen(kIdentifier), Listening::started); }

    TemporaryFolder folder;
    LocalSocketInstanceChannel running{QString::fromStdString(folder.path().string())};
    const std::string path = running.socketPath(kIdentifier).toStdString();
};

} // namespace

TEST_F(LocalSocketListenerTest, IdleConnectionsAreClosedSoAFloodNeverTakesTheSocket)
{
    const Inode listening = inodeAt(path);
    std::vector<int> clients;
    for (int i = 0; i < 400; ++i)
        if (const int fd = idleConnection(path); fd >= 0)
            clients.push_back(fd);
    ASSERT_GT(clients.size(), std::size_t(LocalSocketListener::kMaximumConnections));

    // Connections are taken a bounded number at a time, and each that says nothing is closed after the idle time,
    // so the whole queue drains.
    EXPECT_TRUE(QTest::qWaitFor([&] { return allClosedByPeer(clients); }, 30000)) << clients.size() << " connections";
    for (const int fd : clients)
        ::close(fd);
    EXPECT_EQ(inodeAt(path), listening);
    EXPECT_TRUE(forwardsTo(running, folder));
}

TEST_F(LocalSocketListenerTest, RunningOutOfDescriptorsPausesAcceptingAndKeepsTheSocket)
{
    const Inode listening = inodeAt(path);
    std::vector<int> clients;
    for (int i = 0; i < 8; ++i)
        clients.push_back(idleConnection(path));
    ASSERT_EQ(std::count(clients.begin(), clients.end(), -1), 0);

    // No descriptor is left below the limit, so every accept fails with EMFILE.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit exhausted = previous;
    exhausted.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &exhausted), 0);
    const bool lost = QTest::qWaitFor([&] { return !(inodeAt(path) == listening); }, 1500);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &previous), 0);
    EXPECT_FALSE(lost) << "the socket file went while accepting failed";

    // With descriptors again, the waiting connections are taken (and closed when they stay idle).
    EXPECT_TRUE(QTest::qWaitFor([&] { return allClosedByPeer(clients); }, 15000));
    for (const int fd : clients)
        ::close(fd);
    EXPECT_EQ(inodeAt(path), listening);
    EXPECT_TRUE(forwardsTo(running, folder));
}

TEST_F(LocalSocketListenerTest, PeersThatReconnectAsSoonAsTheyAreDroppedKeepNoLaunchOut)
{
    // Silent peers that fill every place and the queue, each connecting again the moment it is dropped: the listener
    // hands their places over a bounded number at a time, so a second launch's request still reaches it.
    std::atomic<bool> flooding{true};
    std::atomic<int> dropped{0};
    std::thread peers(
        [&] { QuorvelDarireri::TestSupport::floodWithReconnectingSilentPeers(path, 1000, flooding, dropped); });
    // The flood is under way once the listener has handed places over.
    const bool floodTurns = QTest::qWaitFor([&] { return dropped.load() > LocalSocketListener::kBacklog; }, 30000);
    const bool forwarded = floodTurns && forwardsTo(running, folder);
    flooding = false;
    peers.join();
    ASSERT_TRUE(floodTurns) << "the listener never handed a place over";
    EXPECT_TRUE(forwarded) << "the second launch found no answer under the flood";
}

TEST_F(LocalSocketListenerTest, PeersThatSendWhatIsNoRequestAndReconnectKeepNoLaunchOut)
{
    // Refused connections are taken at a bounded rate, so the listener rests between them; a second launch's request
    // still reaches it through the flood.
    const struct
    {
        const char *name;
        std::string greeting;
    } cases[] = {
        {"a line that is no request", "local.quorvel.nothing.show\n"},
        {"more bytes than a request without a line feed",
         std::string(LocalSocketInstanceChannel::kMaximumMessageBytes + 64, 'x')},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        std::atomic<bool> flooding{true};
        std::atomic<int> dropped{0};
        std::thread peers([&] {
            QuorvelDarireri::TestSupport::floodWithReconnectingPeers(path, 1000, flooding, dropped, row.greeting);
        });
        const bool floodTurns = QTest::qWaitFor([&] { return dropped.load() > LocalSocketListener::kBacklog; }, 30000);
        const bool forwarded = floodTurns && forwardsTo(running, folder);
        flooding = false;
        peers.join();
        ASSERT_TRUE(floodTurns) << "the listener never refused a connection";
        EXPECT_TRUE(forwarded) << "the second launch found no answer under the flood";
    }
}

struct LostSocketCase
{
    const char *name;
    /// Does something to the socket file at `path`; answers a descriptor to close at the end, or -1.
    std::function<int(const std::string &path)> act;
    /// The instance binds the name anew; otherwise what stands there now is left alone.
    bool putBack;
};

void PrintTo(const LostSocketCase &row, std::ostream *os)
{
    *os << row.name;
}

class LocalSocketListenerLostSocketTest : public LocalSocketListenerTest,
                                          public testing::WithParamInterface<LostSocketCase>
{
};

TEST_P(LocalSocketListenerLostSocketTest, ALostSocketFileIsPutBackButAnotherListenerKeepsTheName)
{
    const int planted = GetParam().act(path);
    const Inode after = inodeAt(path);
    if (GetParam().putBack) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return LocalSocketListener::probe(QString::fromStdString(path)) ==
                       LocalSocketListener::Presence::answering;
            },
            5000))
            << "the socket file was not put back";
        EXPECT_TRUE(forwardsTo(running, folder));
    } else {
        EXPECT_FALSE(QTest::qWaitFor([&] { return !(inodeAt(path) == after); }, 3000));
    }
    if (planted >= 0)
        ::close(planted);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalSocketListenerLostSocketTest,
                         testing::Values(LostSocketCase{"removed",
                                                        [](const std::string &path) {
                                                            ::unlink(path.c_str());
                                                            return -1;
                                                        },
                                                        true},
                                         LostSocketCase{"replacedByAStaleSocket",
                                                        [](const std::string &path) {
                                                            ::unlink(path.c_str());
                                                            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                                                            const sockaddr_un address = addressOf(path);
                                                            ::bind(fd, reinterpret_cast<const sockaddr *>(&address),
                                                                   sizeof(address));
                                                            ::close(fd);
                                                            return -1;
                                                        },
                                                        true},
                                         LostSocketCase{"takenByAnotherListener",
                                                        [](const std::string &path) {
                                                            ::unlink(path.c_str());
                                                            const int fd =
                                                                ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                                                            const sockaddr_un address = addressOf(path);
                                                            ::bind(fd, reinterpret_cast<const sockaddr *>(&address),
                                                                   sizeof(address));
                                                            ::listen(fd, 4);
                                                            return fd;
                                                        },
                                                        false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace LocalSocketListenerTestCases
