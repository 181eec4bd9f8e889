/*
 * Exercises the single-instance channel over real Unix sockets, each test in its own temporary
 * runtime folder. One channel listens, and the other side is a second channel, a bare QLocalSocket
 * or a plain POSIX socket, depending on what has to be sent. The socket stands at
 * quorvel/<identifier>.socket below the runtime folder, so two channels meet when they share both
 * folder and identifier. Signals are awaited with QSignalSpy, whose wait() turns the event loop
 * the listening side needs. Two tests change ownership or user and need root, and the token test
 * changes the environment of the whole process.
 */
#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"

#include "QuorvelDarireri/Platform/Linux/LocalSocketRunningApplications.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <fstream>
#include <functional>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace LocalSocketInstanceChannelTestCases {

namespace {

const QString kIdentifier = QStringLiteral("local.quorvel.darireri");
using Listening = SingleInstanceChannel::Listening;

// Channels built from the same temporary folder reach each other, and those of other tests or of a
// real desktop session stay out of reach.
QString runtimeFolder(const TemporaryFolder &folder)
{
    return QString::fromStdString(folder.path().string());
}

} // namespace

TEST(LocalSocketInstanceChannel, ForwardsKnownNamesToTheListeningInstance)
{
    TemporaryFolder folder;
    LocalSocketInstanceChannel running(runtimeFolder(folder));
    ASSERT_EQ(running.listen(kIdentifier), Listening::started);
    // Made before the thread starts, so the request cannot arrive unobserved.
    QSignalSpy received(&running, &SingleInstanceChannel::received);

    // The forwarding side blocks while it waits for the answer, so it runs on a thread of its own.
    bool forwarded = false;
    std::thread launch([&] {
        // Built inside the thread, so that its Qt objects belong to the thread that uses them.
        LocalSocketInstanceChannel second(runtimeFolder(folder));
        forwarded = second.forward(kIdentifier, QStringLiteral("local.quorvel.darireri.show"));
    });
    ASSERT_TRUE(received.wait(5000));
    // After the join the thread's write to the plain bool is visible here, so no atomic is needed.
    launch.join();
    EXPECT_TRUE(forwarded);
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("local.quorvel.darireri.show"));

    const auto path = folder / "quorvel";
    // The struct keyword is needed because a function named stat hides the type's name.
    struct stat status
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask strips the file type bits and leaves the permissions. The folder that listen() made
    // must be open to its owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST(LocalSocketInstanceChannel, NobodyListeningMeansNoInstance)
{
    TemporaryFolder folder;
    // The channel is built but never told to listen, so its mere existence must not count as a
    // running instance.
    LocalSocketInstanceChannel channel(runtimeFolder(folder));
    EXPECT_FALSE(channel.forward(kIdentifier, QStringLiteral("local.quorvel.workbench.show")));
    EXPECT_FALSE(channel.isRunning(kIdentifier));
    EXPECT_FALSE(LocalSocketRunningApplications(runtimeFolder(folder)).isRunning("local.pelwick.darireri"));
}

TEST(LocalSocketInstanceChannel, UnknownOrOversizedMessagesAreDropped)
{
    TemporaryFolder folder;
    LocalSocketInstanceChannel running(runtimeFolder(folder));
    ASSERT_EQ(running.listen(kIdentifier), Listening::started);
    QSignalSpy received(&running, &SingleInstanceChannel::received);
    // The first message is a complete line with an unknown name. The second has no line feed, so
    // waiting for the end of the line would never finish it, and the size limit has to end it.
    for (const QByteArray &message : {QByteArray("local.quorvel.other\n"),
                                      QByteArray(LocalSocketInstanceChannel::kMaximumMessageBytes + 10, 'x')}) {
        QLocalSocket socket;
        socket.connectToServer(running.socketPath(kIdentifier));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(message);
        socket.flush();
        QSignalSpy closed(&socket, &QLocalSocket::disconnected);
        // The drop shows as a disconnect on the sending side. Waiting for it also ensures that the
        // message has been dealt with before the signal count is checked.
        EXPECT_TRUE(closed.wait(5000)) << message.left(30).toStdString();
    }
    EXPECT_EQ(received.count(), 0);
}

TEST(LocalSocketInstanceChannel, StaleSocketFileIsReplacedAndALiveOneIsNot)
{
    TemporaryFolder folder;
    {
        // The inner scope destroys both channels before the stale file is planted, so no live
        // listener is left to answer for the name.
        LocalSocketInstanceChannel first(runtimeFolder(folder));
        ASSERT_EQ(first.listen(kIdentifier), Listening::started);
        LocalSocketInstanceChannel second(runtimeFolder(folder));
        EXPECT_EQ(second.listen(kIdentifier), Listening::anotherInstance) << "a live instance keeps its socket";
    }
    // Leave a socket file nobody answers on, as an instance that was killed does.
    const std::string path = (folder / "quorvel/local.quorvel.darireri.socket").string();
    ::unlink(path.c_str());
    // bind() creates the socket file and fails if the name is taken, hence the unlink before it.
    // Closing the descriptor does not remove the file, and connecting to it is then refused.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds, so the zeroed last byte still ends the
    // string.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(stale);

    LocalSocketInstanceChannel restarted(runtimeFolder(folder));
    EXPECT_EQ(restarted.listen(kIdentifier), Listening::started);
}

TEST(LocalSocketInstanceChannel, AFolderThatIsNotThisUsersPrivateOneIsRefused)
{
    struct Case
    {
        const char *name;
        // Receives the path the channel would use as its own folder and puts something unsuitable
        // there before the channel sees it.
        std::function<void(const std::filesystem::path &folder)> plant;
    };
    const Case cases[] = {
        {"open permissions",
         [](const auto &folder) {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0777);
         }},
        {"group may enter",
         [](const auto &folder) {
             // The mode is set by chmod after creation because the umask filters the mode a new
             // folder gets. 0710 gives the group nothing but the right to enter, and that already
             // must be refused.
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0710);
         }},
        {"another user's",
         [](const auto &folder) {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
             // The mode is the private 0700, so the owner is the one thing wrong. Giving a folder
             // away needs root.
             ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
         }},
        {"a link to a private folder",
         [](const auto &folder) {
             // The link's target is private and belongs to this user, so a check that follows the
             // link would accept it. The refusal has to come from looking at the link itself.
             std::filesystem::create_directory(folder.string() + "-real");
             ::chmod((folder.string() + "-real").c_str(), 0700);
             std::filesystem::create_directory_symlink(folder.string() + "-real", folder);
         }},
        {"a file", [](const auto &folder) { std::ofstream(folder) << "x"; }},
    };
    for (const Case &row : cases) {
        TemporaryFolder folder;
        row.plant(folder / "quorvel");
        LocalSocketInstanceChannel channel(runtimeFolder(folder));
        EXPECT_EQ(channel.listen(kIdentifier), Listening::unavailable) << row.name;
        // exists() follows links, so in the link case this also shows that no socket was made in
        // the real folder behind it.
        EXPECT_FALSE(std::filesystem::exists(folder / "quorvel/local.quorvel.darireri.socket")) << row.name;
    }
}

TEST(LocalSocketInstanceChannel, ASocketPathLongerThanTheAddressHoldsIsToldApartAndMakesNothing)
{
    // On Linux sun_path holds 108 bytes including the closing zero, which leaves 107 for the path.
    // The rows stand on both sides of that edge, and one lies far beyond it.
    const struct
    {
        const char *name;
        qsizetype bytes;
        Listening expected;
    } cases[] = {
        {"the longest path an address holds", 107, Listening::started},
        {"one byte more", 108, Listening::addressTooLong},
        {"far more", 200, Listening::addressTooLong},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        // The runtime folder is padded so that its socket's path has exactly `bytes` bytes.
        const QString socketTail = QStringLiteral("/quorvel/local.quorvel.darireri.socket");
        const QString base = runtimeFolder(folder) + QStringLiteral("/r");
        // Counted in UTF-8 bytes, as the address is, not in QString's UTF-16 units. The tail has
        // 38 bytes, so with a base of 30 bytes a path of 107 needs 39 bytes of padding.
        const qsizetype padding = row.bytes - base.toUtf8().size() - socketTail.toUtf8().size();
        // A temporary folder with a very long path would leave no room for padding. The case then
        // fails here and not with a misleading result further down.
        ASSERT_GE(padding, 0);
        const QString runtime = base + QString(padding, u'x');
        ASSERT_TRUE(std::filesystem::create_directory(runtime.toStdString()));
        LocalSocketInstanceChannel channel(runtime);
        // Checks the sum above against the channel's own path, so a change in how the channel
        // names its socket shows here first.
        ASSERT_EQ(channel.socketPath(kIdentifier).toUtf8().size(), row.bytes);
        EXPECT_EQ(channel.longestAddress(), 107);
        EXPECT_EQ(channel.listen(kIdentifier), row.expected);
        // The length must be checked before anything is created: a path that is too long leaves no
        // quorvel folder behind.
        EXPECT_EQ(std::filesystem::exists((runtime + QStringLiteral("/quorvel")).toStdString()),
                  row.expected == Listening::started);
    }
}

TEST(LocalSocketInstanceChannel, PeerOfAnotherUserIsNotTheSameUser)
{
    TemporaryFolder folder;
    ::chmod(folder.path().c_str(), 0777);
    // The folder and, further down, the socket are opened to everyone, because another user must
    // be able to enter the one and write to the other in order to connect.
    const std::string path = (folder / "peer.socket").string();
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::chmod(path.c_str(), 0777);
    // Once the socket listens, the kernel completes a connection into the queue before accept() is
    // called. That lets this single thread connect first and accept afterwards.
    ASSERT_EQ(::listen(server, 4), 0);

    // Same user: a connection from this process.
    const int own = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(own, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    const int ownAccepted = ::accept(server, nullptr, nullptr);
    EXPECT_TRUE(LocalSocketInstanceChannel::peerIsSameUser(ownAccepted));
    ::close(own);
    ::close(ownAccepted);

    // Another user: a child that gives up root before it connects (tests run as root).
    ASSERT_EQ(::geteuid(), 0u) << "this case needs root to become another user";
    // The child inherits the address and leaves with _exit, so it does not run the test program's
    // exit handlers a second time. Its exit status tells the failed step: 3 for giving up root, 4
    // for connecting.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group has to go first, because a process that has given up its root user may no
        // longer change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
            ::_exit(4);
        char byte = 0;
        // Blocks until the parent closes its end, so the child is still alive and connected while
        // its user is being checked.
        [[maybe_unused]] auto ignored = ::read(peer, &byte, 1);
        ::_exit(0);
    }
    // A child that could not connect (a folder it may not enter) must fail the case, not leave it waiting.
    pollfd incoming{server, POLLIN, 0};
    // Anything but 1 means that no connection came, either through the 20 second timeout or
    // through an error. Calling accept() directly would block forever in that case.
    if (::poll(&incoming, 1, 20000) != 1) {
        ::kill(child, SIGKILL);
        // Reaping the child leaves no zombie. The number printed is the raw wait status, so a
        // child that left with 3 shows as 768.
        int ignored = 0;
        ::waitpid(child, &ignored, 0);
        ::close(server);
        FAIL() << "the other user's process never connected (exit status " << ignored << ")";
    }
    const int foreign = ::accept(server, nullptr, nullptr);
    ASSERT_GE(foreign, 0);
    EXPECT_FALSE(LocalSocketInstanceChannel::peerIsSameUser(foreign));
    ::close(foreign);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the child really changed its user and connected, so the refusal above was
    // judged on a foreign peer.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(server);
}

} // namespace LocalSocketInstanceChannelTestCases

namespace LocalSocketInstanceChannelTokenCases {

// A desktop shortcut starts `quorvel --launcher` with an xdg-activation token: the running instance offers it to the
// window the request shows, and afterwards no program it starts inherits it; a line whose token is no token is
// refused whole.
TEST(LocalSocketInstanceChannel, TheRunningInstanceTakesTheActivationTokenOfASecondLaunch)
{
    const struct
    {
        const char *name;
        QByteArray line;
        bool delivered;
        // What the environment variable must hold at the moment the signal is emitted. It is empty
        // where no token comes along and where the line is refused.
        QByteArray taken;
    } cases[] = {
        {"a compositor's token", "local.quorvel.darireri.show gnome-shell/quorvel/123-4_5\n", true,
         "gnome-shell/quorvel/123-4_5"},
        {"no token", "local.quorvel.darireri.show\n", true, QByteArray()},
        {"a token with a quote in it", "local.quorvel.darireri.show bad\"token\n", false, QByteArray()},
        {"a token longer than any compositor's", "local.quorvel.darireri.show " + QByteArray(161, 'a') + "\n", false,
         QByteArray()},
        {"an unknown name with a token", "local.quorvel.other.show token\n", false, QByteArray()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        LocalSocketInstanceChannel running(QString::fromStdString(folder.path().string()));
        ASSERT_EQ(running.listen(QStringLiteral("local.quorvel.darireri")), SingleInstanceChannel::Listening::started);
        QSignalSpy received(&running, &SingleInstanceChannel::received);
        std::optional<QByteArray> offered;
        // The lambda runs during the emission, so it captures the variable as a window shown in
        // answer to the request would find it. Reading it after the wait could come too late, as
        // the token is cleared again.
        QObject::connect(&running, &SingleInstanceChannel::received,
                         [&offered] { offered = qgetenv("XDG_ACTIVATION_TOKEN"); });
        // Clears a token the test program may have inherited from its desktop, which would
        // otherwise pass for one the channel had set.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        QLocalSocket second;
        second.connectToServer(running.socketPath(QStringLiteral("local.quorvel.darireri")));
        ASSERT_TRUE(second.waitForConnected(2000));
        second.write(row.line);
        second.flush();
        // A refused line has no signal to wait for, so those rows spend the full 500 ms to show
        // that none comes, while a delivered one returns as soon as it arrives.
        EXPECT_EQ(received.wait(row.delivered ? 5000 : 500), row.delivered);
        // If no signal came, offered is unset and counts as empty, the same as a delivered request
        // without a token. The check before this one tells the two apart.
        EXPECT_EQ(offered.value_or(QByteArray()), row.taken);
        EXPECT_TRUE(QTest::qWaitFor([] { return qgetenv("XDG_ACTIVATION_TOKEN").isEmpty(); }, 30000))
            << "the token stays for the programs started later";
        // Keeps a token that was not cleared in one row from spilling into the next, since the
        // environment belongs to the whole process.
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }
}

} // namespace LocalSocketInstanceChannelTokenCases
