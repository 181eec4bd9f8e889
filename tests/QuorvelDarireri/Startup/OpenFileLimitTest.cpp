// The open-file limit the program gives itself at start: the soft limit goes up to the hard one, in this process and
// in the real executable started under a low soft limit.
#include "QuorvelDarireri/Startup/OpenFileLimit.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QProcess>
#include <QTest>
#include <fstream>
#include <sstream>
#include <string>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace OpenFileLimitTestCases {

namespace {

/// Puts the limits found at the start back, whatever a row did to the soft one.
class SavedOpenFileLimit
{
public:
    SavedOpenFileLimit() { ::getrlimit(RLIMIT_NOFILE, &m_saved); }
    ~SavedOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    const rlimit &saved() const { return m_saved; }

private:
    rlimit m_saved{};
};

/// What the limit may be raised to: the hard limit, or the kernel's ceiling when that is unlimited.
rlim_t expectedCeiling(rlim_t hard)
{
    if (hard != RLIM_INFINITY)
        return hard;
    std::ifstream file("/proc/sys/fs/nr_open");
    unsigned long long value = 0;
    file >> value;
    return static_cast<rlim_t>(value);
}

/// The "Max open files" soft and hard limits of a running process, from /proc/<pid>/limits.
std::pair<std::string, std::string> openFileLimitsOf(qint64 pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("Max open files", 0) != 0)
            continue;
        std::istringstream words(line.substr(std::string("Max open files").size()));
        std::string soft, hard;
        words >> soft >> hard;
        return {soft, hard};
    }
    return {};
}

} // namespace

TEST(OpenFileLimit, TheSoftLimitGoesUpToTheHardOne)
{
    const SavedOpenFileLimit saved;
    const rlim_t hard = saved.saved().rlim_max;
    ASSERT_GT(expectedCeiling(hard), rlim_t(64)) << "this machine's hard limit is too low to lower the soft one";
    struct Row
    {
        const char *label;
        rlim_t soft;
    };
    const Row rows[] = {
        {"the common desktop soft limit", std::min<rlim_t>(1024, expectedCeiling(hard))},
        {"a soft limit far below the hard one", 64},
        {"a soft limit already at the hard one", expectedCeiling(hard)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        rlimit lowered = saved.saved();
        lowered.rlim_cur = row.soft;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

        const std::optional<rlim_t> answered = OpenFileLimit::raiseToHardLimit();
        rlimit now{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
        EXPECT_EQ(now.rlim_cur, expectedCeiling(hard));
        EXPECT_EQ(now.rlim_max, hard) << "the hard limit stays as it was";
        EXPECT_EQ(answered, std::optional<rlim_t>(now.rlim_cur)) << "the answer is the limit in force";
    }
}

TEST(OpenFileLimit, TheExecutableRaisesItsSoftLimitAtStart)
{
    TemporaryFolder runtime;
    TemporaryFolder data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path().string()));
    environment.insert(QStringLiteral("QUORVEL_DATA_DIRECTORY"), QString::fromStdString(data.path().string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value("ASAN_OPTIONS") + ":detect_leaks=0");

    QProcess program;
    program.setProcessEnvironment(environment);
    // "256:" lowers the soft limit only; prlimit then runs the program in its own place, under the same pid.
    program.start(QStringLiteral("prlimit"),
                  {QStringLiteral("--nofile=256:"), QStringLiteral("--"),
                   QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), QStringLiteral("--background")});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto socket = runtime.path() / "quorvel/local.quorvel.darireri.socket";
    const bool listening = QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 30000);
    const auto [soft, hard] = openFileLimitsOf(program.processId());
    program.terminate();
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(listening) << "the program never listened";
    ASSERT_FALSE(hard.empty()) << "no open-file limit in /proc/<pid>/limits";
    const rlim_t hardLimit = hard == "unlimited" ? RLIM_INFINITY : static_cast<rlim_t>(std::stoull(hard));
    EXPECT_EQ(soft, std::to_string(expectedCeiling(hardLimit))) << "the soft limit was left at 256";
}

} // namespace OpenFileLimitTestCases
