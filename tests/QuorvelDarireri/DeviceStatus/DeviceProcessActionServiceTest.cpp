// Quit and force-quit on real processes: `sleep` children of the test, run as an unprivileged user when the test
// runs as root (the actions refuse everything from a root session), and a real window under the test's display.
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"

#include "QuorvelDarireri/Platform/ApplicationWindowClosing.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"
#include "QuorvelDarireri/Platform/Linux/XcbApplicationWindowCloser.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <QWindow>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessActionMode;
using ZazovoruVoda::DeviceProcessActionRequest;

namespace DeviceProcessActionServiceTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;

/// The user the children run as: `nobody` under root, else the test's own user.
constexpr std::uint32_t kNobody = 65534;
std::uint32_t childUser()
{
    return ::getuid() == 0 ? kNobody : ::getuid();
}

/// A `sleep 300` child that is reaped (and killed if still running) when the object goes.
class SleepChild
{
public:
    SleepChild()
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(127);
            ::execlp("sleep", "sleep", "300", static_cast<char *>(nullptr));
            ::_exit(127);
        }
    }
    ~SleepChild()
    {
        if (!m_reaped && m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    /// The signal that ended the child, waiting for it; 0 when it ended otherwise.
    int endingSignal()
    {
        int status = 0;
        if (::waitpid(m_pid, &status, 0) != m_pid)
            return 0;
        m_reaped = true;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    bool running() const
    {
        int status = 0;
        return ::waitpid(m_pid, &status, WNOHANG) == 0;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

class NoWindows final : public ApplicationWindowClosing
{
public:
    int closeWindows(std::int32_t pid) override
    {
        asked.push_back(pid);
        return 0;
    }
    std::vector<std::int32_t> asked;
};

class DeviceProcessActionServiceTest : public testing::Test
{
protected:
    ProcfsProcessRereader reader{"/proc"};
    NoWindows windows;

    DeviceProcessActionIdentity identity() const
    {
        return {childUser(), ::getpid(), std::filesystem::canonical("/proc/self/exe").string()};
    }

    /// The child as the explorer would have listed it, once it runs `sleep` as its user.
    DeviceProcess listed(const SleepChild &child)
    {
        std::optional<DeviceProcess> process;
        EXPECT_TRUE(processUntil([&] {
            process = reader.reread(child.pid());
            return process && process->ownerUID == childUser() && process->executablePath &&
                   std::filesystem::path(*process->executablePath).filename() == "sleep";
        }));
        return process.value_or(DeviceProcess{});
    }
};

TEST_F(DeviceProcessActionServiceTest, QuitSendsSigtermAndForceSendsSigkill)
{
    struct Case
    {
        const char *name;
        DeviceProcessActionMode mode;
        int signal;
        QString text;
    };
    const Case cases[] = {
        {"quit", DeviceProcessActionMode::quit, SIGTERM, "已发送退出请求，等待进程结束或应用的保存确认。"},
        {"force", DeviceProcessActionMode::force, SIGKILL, "已向 1 个已确认进程发送强制结束请求。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SleepChild child;
        const DeviceProcess process = listed(child);
        DeviceProcessActionService service(reader, windows, identity());
        const auto result = service.perform(DeviceProcessActionRequest("sleep", {process}, c.mode, false));
        EXPECT_EQ(result, (DeviceProcessActionResult{c.text, false}));
        EXPECT_EQ(child.endingSignal(), c.signal);
    }
}

TEST_F(DeviceProcessActionServiceTest, ForceReportsEveryConfirmedProcess)
{
    SleepChild first, second, third;
    const std::vector<DeviceProcess> processes{listed(first), listed(second), listed(third)};
    DeviceProcessActionService service(reader, windows, identity());
    const auto result = service.perform(DeviceProcessActionRequest("sleep", processes, DeviceProcessActionMode::force, false));
    EXPECT_EQ(result.text, "已向 3 个已确认进程发送强制结束请求。");
    for (SleepChild *child : {&first, &second, &third})
        EXPECT_EQ(child->endingSignal(), SIGKILL);
}

TEST_F(DeviceProcessActionServiceTest, RefusedTargetsAreLeftRunning)
{
    struct Case
    {
        const char *name;
        std::function<DeviceProcess(DeviceProcess)> asListed;
        std::function<DeviceProcessActionIdentity(DeviceProcessActionIdentity, pid_t child)> actor;
    };
    const Case cases[] = {
        // The pid now belongs to a process that started at another time than the one the user chose.
        {"reused pid",
         [](DeviceProcess process) {
             process.startedMicroseconds += 1'000'000;
             return process;
         },
         [](DeviceProcessActionIdentity self, pid_t) { return self; }},
        {"own process", [](DeviceProcess process) { return process; },
         [](DeviceProcessActionIdentity self, pid_t child) {
             self.processID = child;
             return self;
         }},
        {"from a root session", [](DeviceProcess process) { return process; },
         [](DeviceProcessActionIdentity self, pid_t) {
             self.userID = 0;
             return self;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SleepChild child;
        const DeviceProcess process = c.asListed(listed(child));
        DeviceProcessActionService service(reader, windows, c.actor(identity(), child.pid()));
        const auto result = service.perform(DeviceProcessActionRequest("sleep", {process}, DeviceProcessActionMode::force, false));
        EXPECT_TRUE(result.isError);
        EXPECT_FALSE(result.text.isEmpty());
        EXPECT_TRUE(child.running());
    }
}

TEST_F(DeviceProcessActionServiceTest, AProcessThatEndedBeforeTheSignalReportsTheSystemsReason)
{
    SleepChild child;
    const DeviceProcess process = listed(child);
    DeviceProcessActionService service(reader, windows, identity(), [](std::int32_t, int) {
        errno = ESRCH;
        return -1;
    });
    const auto result = service.perform(DeviceProcessActionRequest("sleep", {process}, DeviceProcessActionMode::quit, false));
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.text, QStringLiteral("结束请求未成功：") + QString::fromUtf8(std::strerror(ESRCH)));
}

TEST_F(DeviceProcessActionServiceTest, AWindowlessApplicationIsAskedBySigterm)
{
    SleepChild child;
    // The application whose main executable the child runs.
    const std::string executable = *listed(child).executablePath;
    ProcfsProcessRereader withApplication("/proc", [executable](const DeviceProcess &process)
                                                       -> std::optional<ZazovoruVoda::DeviceProcessApplication> {
        if (process.executablePath != executable)
            return std::nullopt;
        return ZazovoruVoda::DeviceProcessApplication{"/usr/share/applications/sleep.desktop", "sleep", "Sleep",
                                                      executable};
    });
    const auto process = withApplication.reread(child.pid());
    ASSERT_TRUE(process && process->application);
    DeviceProcessActionService service(withApplication, windows, identity());
    const auto result = service.perform(DeviceProcessActionRequest("Sleep", {*process}, DeviceProcessActionMode::quit, true));
    EXPECT_FALSE(result.isError) << result.text.toStdString();
    EXPECT_EQ(windows.asked, std::vector<std::int32_t>{child.pid()});
    EXPECT_EQ(child.endingSignal(), SIGTERM);
}

TEST(XcbApplicationWindowCloserTest, ClosesTheWindowsOfItsProcessOnly)
{
    XcbApplicationWindowCloser closer;
    QWidget window;
    window.setWindowTitle("关闭我");
    window.resize(200, 120);
    window.show();
    // The window manager lists the window once it manages it.
    ASSERT_TRUE(processUntil([&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }));

    EXPECT_EQ(closer.closeWindows(::getpid() + 100000), 0);
    EXPECT_EQ(closer.closeWindows(0), 0);
    int asked = 0;
    ASSERT_TRUE(processUntil([&] {
        asked = closer.closeWindows(::getpid());
        return asked > 0;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(processUntil([&] { return !window.isVisible(); }));
}

} // namespace

} // namespace DeviceProcessActionServiceTestCases
