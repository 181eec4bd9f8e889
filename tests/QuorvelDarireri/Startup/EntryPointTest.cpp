#include "QuorvelDarireri/Startup/EntryPoint.h"

#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <cstring>
#include <ctime>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace EntryPointTestCases {

namespace {

const QString kIdentifier = QStringLiteral("local.quorvel.darireri");

// The real executable, started with a private runtime folder and data directory, offscreen.
struct Executable
{
    TemporaryFolder runtime;
    TemporaryFolder data;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path().string()));
        environment.insert(QStringLiteral("QUORVEL_DATA_DIRECTORY"), QString::fromStdString(data.path().string()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    void start(QProcess &process, const QStringList &arguments) const
    {
        process.setProcessEnvironment(environment());
        process.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
};

class FakeChannel : public SingleInstanceChannel
{
public:
    std::vector<std::pair<QString, QString>> forwarded;
    bool answer = true;
    bool forward(const QString &identifier, const QString &name) override
    {
        forwarded.emplace_back(identifier, name);
        return answer;
    }
    bool isRunning(const QString &) override { return answer; }
    bool listen(const QString &) override { return true; }
};

} // namespace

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

TEST(EntryPoint, ProgramWithoutIdentifierNeverForwards)
{
    FakeChannel channel;
    EXPECT_FALSE(EntryPoint::forwardToRunningInstance({"/q", "--launcher"}, std::nullopt, channel));
    EXPECT_TRUE(channel.forwarded.empty());
    EXPECT_TRUE(EntryPoint::forwardToRunningInstance({"/q", "--launcher"}, kIdentifier.toStdString(), channel));
    ASSERT_EQ(channel.forwarded.size(), 1u);
    EXPECT_EQ(channel.forwarded[0].second, QStringLiteral("local.quorvel.darireri.show"));
}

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
        ASSERT_TRUE(running.listen(kIdentifier));
        QSignalSpy received(&running, &SingleInstanceChannel::received);

        QProcess second;
        executable.start(second, testCase.arguments);
        ASSERT_TRUE(received.wait(20000)) << testCase.expected;
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(received.at(0).at(0).toString(), QString::fromLatin1(testCase.expected));
        EXPECT_FALSE(std::filesystem::exists(executable.data / "configuration.json"));
    }
}

TEST(EntryPoint, CheckRunNeverForwardsAndPrintsItsSummary)
{
    Executable executable;
    LocalSocketInstanceChannel running(QString::fromStdString(executable.runtime.path().string()));
    ASSERT_TRUE(running.listen(kIdentifier));
    QSignalSpy received(&running, &SingleInstanceChannel::received);

    QProcess check;
    executable.start(check, {QStringLiteral("--control-surface-check")});
    ASSERT_TRUE(check.waitForFinished(30000));
    const QString output = QString::fromUtf8(check.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QRegularExpression(
        QStringLiteral("^Control surface checks: \\d+ checks, \\d+ failures$"), QRegularExpression::MultilineOption)))
        << output.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
    // A check run chooses no data directory and loads nothing.
    EXPECT_TRUE(std::filesystem::is_empty(executable.data.path()));
}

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
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(configuration));
}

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
    std::string input;
    int exitCode;
    /// How many idle replies come before the end.
    int replies;
};

TEST(EntryPoint, BrowserHostModeNeedsNoApplicationAndEndsWithAStatusThatTellsARefusal)
{
    const QString origin =
        QString::fromLatin1(ZazovoruVoda::ProviderUsageBrowserProtocol::allowedOrigin.data(),
                            qsizetype(ZazovoruVoda::ProviderUsageBrowserProtocol::allowedOrigin.size()));
    const std::string poll = R"({"version":1,"type":"poll"})";
    const std::string idle = hostFrame(ZazovoruVoda::ProviderUsageBrowserNativeProtocol::idleReply);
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
        {"no mailbox folder", {origin}, hostFrame(poll), 2, 0},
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
        host.closeWriteChannel();
        ASSERT_TRUE(host.waitForFinished(20000)) << row.name;
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << row.name;
        EXPECT_EQ(host.exitCode(), row.exitCode) << row.name;
        std::string expected;
        for (int reply = 0; reply < row.replies; ++reply)
            expected += idle;
        EXPECT_EQ(host.readAllStandardOutput().toStdString(), expected) << row.name;
        const QByteArray error = host.readAllStandardError();
        EXPECT_EQ(error.contains("Refused"), row.exitCode != 0) << row.name << ": " << error.toStdString();
    }
}

TEST(EntryPoint, BrowserHostPollsOnPastTheLeftoversOfKilledHosts)
{
    Executable executable;
    const auto mailbox = executable.data / "BrowserBridge";
    std::filesystem::create_directory(mailbox);
    ::chmod(mailbox.c_str(), 0700);
    // More temporary files of killed writes than a listing holds, all long dead.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec anHourAgo[2] = {{now.tv_sec - 3600, 0}, {now.tv_sec - 3600, 0}};
    for (int i = 0; i < 140; ++i) {
        const auto leftover = executable.data.write(
            mailbox / ("." + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".tmp"),
            "half");
        ::chmod(leftover.c_str(), 0600);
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
    EXPECT_EQ(executable.data.entries(mailbox), std::vector<std::string>{"heartbeat.json"});
}

} // namespace EntryPointTestCases
