// The guard that keeps the private space out of crash dumps and away from same-user tracers: in a forked copy of this
// process under each setting of its variable, and in the real executable, whose /proc entry must show a process that
// is not dumpable and may write no core file.
#include "QuorvelDarireri/Platform/Linux/ProcessDumpGuard.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

using namespace QuorvelDarireri;

namespace ProcessDumpGuardTestCases {

namespace {

/// Sets the variable (none: unsets it) for the scope of a row, then puts back what was there.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::optional<std::string> &value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_saved = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_saved)
            ::setenv(m_name, m_saved->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<std::string> m_saved;
};

struct ChildState
{
    bool dumpable = false;
    bool coreFile = false;
    bool answeredNotDumpable = false;
    bool answeredNoCoreFile = false;
};

/// Runs the guard in a forked child (whose changes die with it) that starts dumpable with a core limit of 1 MiB,
/// and reads back what the child found in force afterwards.
std::optional<ChildState> stateAfterGuardInChild()
{
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = core.rlim_max == RLIM_INFINITY ? 1 << 20 : std::min<rlim_t>(core.rlim_max, 1 << 20);
        ::setrlimit(RLIMIT_CORE, &core);
        const ProcessDumpGuard::Outcome outcome = ProcessDumpGuard::apply();
        rlimit after{};
        ::getrlimit(RLIMIT_CORE, &after);
        const int bits = (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1 ? 1 : 0) | (after.rlim_cur != 0 ? 2 : 0) |
                         (outcome.notDumpable ? 4 : 0) | (outcome.noCoreFile ? 8 : 0);
        ::_exit(bits);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return std::nullopt;
    const int bits = WEXITSTATUS(status);
    return ChildState{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

/// The soft "Max core file size" of a running process, from /proc/<pid>/limits.
std::string coreFileLimitOf(qint64 pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("Max core file size", 0) != 0)
            continue;
        std::istringstream words(line.substr(std::string("Max core file size").size()));
        std::string soft;
        words >> soft;
        return soft;
    }
    return {};
}

/// A folder in /tmp that another user may be given; removed with everything in it.
class SharedTemporaryFolder
{
public:
    SharedTemporaryFolder()
    {
        std::string pattern = "/tmp/quorvel-dump-guard-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~SharedTemporaryFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace

TEST(ProcessDumpGuard, TheProcessBecomesNotDumpableWithNoCoreFileUnlessDumpsAreAskedFor)
{
    const struct
    {
        const char *name;
        std::optional<std::string> variable;
        bool guarded;
    } rows[] = {
        {"no variable", std::nullopt, true},
        {"the variable empty", std::string(), true},
        {"the variable 0", std::string("0"), true},
        {"the variable 1: a debugging session keeps its dumps", std::string("1"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ScopedVariable variable(ProcessDumpGuard::kAllowDumpsVariable, row.variable);
        const std::optional<ChildState> state = stateAfterGuardInChild();
        ASSERT_TRUE(state);
        EXPECT_EQ(state->dumpable, !row.guarded);
        EXPECT_EQ(state->coreFile, !row.guarded);
        EXPECT_EQ(state->answeredNotDumpable, row.guarded) << "the answer is what is in force";
        EXPECT_EQ(state->answeredNoCoreFile, row.guarded);
    }
}

TEST(ProcessDumpGuard, TheExecutableIsNotDumpableAndWritesNoCoreFile)
{
    // The kernel shows a process that is not dumpable by giving the files of its /proc entry to root. Under root that
    // sign is always there, so the program then runs as nobody, in folders nobody owns.
    const bool asRoot = ::geteuid() == 0;
    SharedTemporaryFolder home;
    ASSERT_FALSE(home.path().empty());
    const std::filesystem::path runtime = home.path() / "runtime";
    const std::filesystem::path data = home.path() / "data";
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(data);
    constexpr uid_t kNobody = 65534;
    if (asRoot) {
        for (const auto &folder : {home.path(), runtime, data})
            ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    }
    ::chmod(runtime.c_str(), 0700);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(ProcessDumpGuard::kAllowDumpsVariable));
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    environment.insert(QStringLiteral("QUORVEL_DATA_DIRECTORY"), QString::fromStdString(data.string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    if (asRoot)
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    QProcess program;
    program.setProcessEnvironment(environment);
    const QString executable = QString::fromStdString(ZazovoruVodaTests::TestPaths::executable());
    if (asRoot)
        program.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                  QStringLiteral("--clear-groups"), QStringLiteral("--"), executable,
                                                  QStringLiteral("--background")});
    else
        program.start(executable, {QStringLiteral("--background")});
    ASSERT_TRUE(program.waitForStarted(60000));
    const auto socket = runtime / "quorvel/local.quorvel.darireri.socket";
    // The sanitizer build of the whole program starts in seconds, and in more than 30 on a busy machine: the wait
    // ends when the socket is there, and its bound only catches a program that never listens.
    const bool listening = QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 120000);
    struct stat entry
    {
    };
    const std::string procEntry = "/proc/" + std::to_string(program.processId()) + "/status";
    const bool found = ::stat(procEntry.c_str(), &entry) == 0;
    const std::string coreLimit = coreFileLimitOf(program.processId());
    program.terminate();
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(listening) << "the program never listened: " << program.readAllStandardError().toStdString();
    ASSERT_TRUE(found);
    EXPECT_EQ(entry.st_uid, 0u) << "/proc/<pid>/status of a dumpable process belongs to its user";
    EXPECT_EQ(coreLimit, "0") << "the program may still write a core file";
}

} // namespace ProcessDumpGuardTestCases
