#include "QuorvelDarireri/Startup/EntryPoint.h"

#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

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

TEST(EntryPoint, BrowserHostModeNeedsNoApplicationAndRefusesUnknownCallers)
{
    Executable executable;
    QProcess host;
    executable.start(host, {QStringLiteral("--provider-usage-browser-host"), QStringLiteral("chrome-extension://x/")});
    host.closeWriteChannel();
    ASSERT_TRUE(host.waitForFinished(20000));
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_TRUE(host.readAllStandardError().contains("Refused"));
    EXPECT_TRUE(host.readAllStandardOutput().isEmpty());
}

} // namespace EntryPointTestCases
