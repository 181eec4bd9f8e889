// Quit and force-quit on real processes: `sleep` children of the test, run as an unprivileged user when the test
// runs as root (the actions refuse everything from a root session), and a real window under the test's display.
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"

#include "QuorvelDarireri/DevicePage/DeviceProcessActionAvailability.h"
#include "QuorvelDarireri/Fixtures/FakeApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessIdentity.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSignalling.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"
#include "QuorvelDarireri/Platform/Linux/XcbApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "ZazovoruVoda/Device/DeviceProcessActionError.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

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
    /// `program`: `sleep` on the search path, or the path of a copy of it.
    explicit SleepChild(const char *program = "sleep")
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(127);
            ::execlp(program, "sleep", "300", static_cast<char *>(nullptr));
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

class DeviceProcessActionServiceTest : public testing::Test
{
protected:
    ProcfsProcessRereader reader{"/proc"};
    FakeApplicationWindowCloser windows;

    DeviceProcessActionIdentity identity() const
    {
        // Any path of our own: the children are not of this program's application either way.
        return {childUser(), ::getpid(), std::string("/opt/quorvel/quorvel.desktop")};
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
        DeviceProcessActionService service(reader, windows, identity(), PosixProcessIdentity::sendSignal);
        const auto result = service.perform(DeviceProcessActionRequest("sleep", {process}, c.mode, false));
        EXPECT_EQ(result, (DeviceProcessActionResult{c.text, false}));
        EXPECT_EQ(child.endingSignal(), c.signal);
    }
}

TEST_F(DeviceProcessActionServiceTest, AProgramWhoseFileWasReplacedWhileItRunsIsReadUnderItsPathAndEnds)
{
    // A package upgrade replaces the file of a running program: its "exe" link then reads "<path> (deleted)". The
    // explorer lists it under <path>; read again before the quit, it must be the same process, not a changed one.
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("quorvel-replaced-" + std::to_string(::getpid()));
    struct Removal
    {
        fs::path folder;
        ~Removal()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } removal{folder};
    fs::create_directories(folder);
    // The children's user runs the copy.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path sleep = fs::exists("/usr/bin/sleep") ? fs::path("/usr/bin/sleep") : fs::path("/bin/sleep");
    const fs::path program = folder / "sleep";
    fs::copy_file(sleep, program);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);

    SleepChild child(program.c_str());
    std::optional<DeviceProcess> before;
    ASSERT_TRUE(processUntil([&] {
        before = reader.reread(child.pid());
        return before && before->ownerUID == childUser() && before->executablePath == program.string();
    })) << "the copy never ran";
    fs::remove(program);

    const std::optional<DeviceProcess> after = reader.reread(child.pid());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->executablePath, program.string()) << "read again, the program keeps its path";
    DeviceProcessActionService service(reader, windows, identity(), PosixProcessIdentity::sendSignal);
    const auto result =
        service.perform(DeviceProcessActionRequest("sleep", {*before}, DeviceProcessActionMode::quit, false));
    // Refused, the child is left to its own end: it is killed when the test ends.
    ASSERT_EQ(result,
              (DeviceProcessActionResult{QStringLiteral("已发送退出请求，等待进程结束或应用的保存确认。"), false}));
    EXPECT_EQ(child.endingSignal(), SIGTERM);
}

TEST_F(DeviceProcessActionServiceTest, ForceReportsEveryConfirmedProcess)
{
    SleepChild first, second, third;
    const std::vector<DeviceProcess> processes{listed(first), listed(second), listed(third)};
    DeviceProcessActionService service(reader, windows, identity(), PosixProcessIdentity::sendSignal);
    const auto result =
        service.perform(DeviceProcessActionRequest("sleep", processes, DeviceProcessActionMode::force, false));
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
        DeviceProcessActionService service(reader, windows, c.actor(identity(), child.pid()),
                                           PosixProcessIdentity::sendSignal);
        const auto result =
            service.perform(DeviceProcessActionRequest("sleep", {process}, DeviceProcessActionMode::force, false));
        EXPECT_TRUE(result.isError);
        EXPECT_FALSE(result.text.isEmpty());
        EXPECT_TRUE(child.running());
    }
}

TEST_F(DeviceProcessActionServiceTest, HelpersThatRunTheProgramsOwnExecutableAreNeitherOfferedNorEnded)
{
    // A helper of the program runs the program's own executable again (as the private space's key derivation
    // does): a copy of this process, forked, stands for it. It runs as the children's user.
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(127);
        for (;;)
            ::pause();
    }
    struct Reaping
    {
        pid_t pid;
        ~Reaping()
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaping{helper};

    // The identity the device page hands the service and the explorer: the running program's own.
    const PosixProcessSignalling self;
    DeviceProcessActionIdentity identity = DeviceProcessActionIdentity::of(self);
    ASSERT_TRUE(identity.applicationPath);
    // From a root session nothing is ended at all: the children's user stands in, so only the own-program rule can
    // refuse.
    identity.userID = childUser();
    std::optional<DeviceProcess> listed;
    ASSERT_TRUE(processUntil([&] {
        listed = reader.reread(helper);
        return listed && listed->ownerUID == childUser() && listed->executablePath == identity.applicationPath;
    }));

    const auto availability = DeviceProcessActionAvailability::decide("quorvel", {*listed}, false, identity.userID,
                                                                      identity.processID, identity.applicationPath);
    EXPECT_FALSE(availability.canQuit);
    EXPECT_FALSE(availability.canForce);
    ASSERT_TRUE(availability.protection);
    EXPECT_EQ(availability.protection->reason, "Quorvel 及其辅助进程由应用自身管理。");

    DeviceProcessActionService service(reader, windows, identity, PosixProcessIdentity::sendSignal);
    for (const DeviceProcessActionMode mode : {DeviceProcessActionMode::quit, DeviceProcessActionMode::force}) {
        const auto result = service.perform(DeviceProcessActionRequest("quorvel", {*listed}, mode, false));
        EXPECT_TRUE(result.isError) << result.text.toStdString();
    }
    int status = 0;
    EXPECT_EQ(::waitpid(helper, &status, WNOHANG), 0) << "the helper was ended";
}

TEST_F(DeviceProcessActionServiceTest, AProcessThatEndedBeforeTheSignalReportsTheSystemsReason)
{
    SleepChild child;
    const DeviceProcess process = listed(child);
    DeviceProcessActionService service(reader, windows, identity(), [](std::int32_t, int) {
        errno = ESRCH;
        return -1;
    });
    const auto result =
        service.perform(DeviceProcessActionRequest("sleep", {process}, DeviceProcessActionMode::quit, false));
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.text, QStringLiteral("结束请求未成功：") + QString::fromUtf8(std::strerror(ESRCH)));
}

TEST_F(DeviceProcessActionServiceTest, AWindowlessApplicationIsAskedBySigterm)
{
    SleepChild child;
    // The application whose main executable the child runs.
    const std::string executable = *listed(child).executablePath;
    ProcfsProcessRereader withApplication(
        "/proc", [executable](const DeviceProcess &process) -> std::optional<ZazovoruVoda::DeviceProcessApplication> {
            if (process.executablePath != executable)
                return std::nullopt;
            return ZazovoruVoda::DeviceProcessApplication{"/usr/share/applications/sleep.desktop", "sleep", "Sleep",
                                                          executable};
        });
    const auto process = withApplication.reread(child.pid());
    ASSERT_TRUE(process && process->application);
    DeviceProcessActionService service(withApplication, windows, identity(), PosixProcessIdentity::sendSignal);
    const auto result =
        service.perform(DeviceProcessActionRequest("Sleep", {*process}, DeviceProcessActionMode::quit, true));
    EXPECT_FALSE(result.isError) << result.text.toStdString();
    EXPECT_EQ(windows.askedProcesses(), std::vector<std::int32_t>{child.pid()});
    EXPECT_EQ(child.endingSignal(), SIGTERM);
}

// An application is asked to quit only while its pid still runs the application that was confirmed: gone, taken by
// a later process, or now of another application, the request is refused with the quit refusal and nothing is
// sent; so it is when the application declines at once. An application file reached through a link still matches.
TEST_F(DeviceProcessActionServiceTest, AQuitTheApplicationCannotTakeIsRefusedAndSendsNothing)
{
    const QString refusal =
        QStringLiteral("应用未接受退出请求。可能正在等待保存确认；如仍无响应，可单独选择强制结束。");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorvel-quit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream(folder / "sleep.desktop") << "[Desktop Entry]\n";
    }
    std::error_code ignored;
    std::filesystem::remove(folder / "linked.desktop", ignored);
    std::filesystem::create_symlink(folder / "sleep.desktop", folder / "linked.desktop");
    struct Case
    {
        const char *name;
        /// The application file the system reports for the pid at the moment of the quit.
        const char *runningFile;
        std::function<DeviceProcess(DeviceProcess)> asConfirmed;
        bool endsBeforeTheQuit;
        /// The SIGTERM a windowless application gets is not delivered.
        bool declines;
        std::optional<int> endingSignal;
    };
    const auto same = [](DeviceProcess process) { return process; };
    const Case cases[] = {
        {"gone", "sleep.desktop", same, true, false, std::nullopt},
        {"pid taken by a later process", "sleep.desktop",
         [](DeviceProcess process) {
             process.startedMicroseconds += 1'000'000;
             return process;
         },
         false, false, std::nullopt},
        {"now another application", "other.desktop", same, false, false, std::nullopt},
        {"declines at once", "sleep.desktop", same, false, true, std::nullopt},
        {"application file through a link", "linked.desktop", same, false, false, SIGTERM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SleepChild child;
        const std::string executable = *listed(child).executablePath;
        const auto readerOf = [&](const std::filesystem::path &file) {
            return ProcfsProcessRereader(
                "/proc",
                [executable,
                 file](const DeviceProcess &process) -> std::optional<ZazovoruVoda::DeviceProcessApplication> {
                    if (process.executablePath != executable)
                        return std::nullopt;
                    return ZazovoruVoda::DeviceProcessApplication{file.string(), "sleep", "Sleep", executable};
                });
        };
        ProcfsProcessRereader confirming = readerOf(folder / "sleep.desktop");
        ProcfsProcessRereader now = readerOf(folder / c.runningFile);
        const auto read = confirming.reread(child.pid());
        ASSERT_TRUE(read && read->isApplicationMain());
        const DeviceProcess confirmed = c.asConfirmed(*read);
        FakeApplicationWindowCloser closer;
        bool signalled = false;
        DeviceProcessActionService service(now, closer, identity(), [&](std::int32_t pid, int signal) {
            signalled = true;
            if (c.declines) {
                errno = EPERM;
                return -1;
            }
            return ::kill(pid, signal);
        });
        if (c.endsBeforeTheQuit) {
            ::kill(child.pid(), SIGKILL);
            EXPECT_EQ(child.endingSignal(), SIGKILL);
        }
        try {
            service.execute(confirmed, ZazovoruVoda::DeviceProcessOperation::quitApplication);
            EXPECT_TRUE(c.endingSignal.has_value()) << "the quit was sent";
        } catch (const ZazovoruVoda::DeviceProcessActionError &error) {
            EXPECT_FALSE(c.endingSignal.has_value());
            EXPECT_EQ(QString::fromUtf8(error.what()), refusal);
        }
        // Only a process found to be the confirmed application is asked at all.
        const bool asked = c.declines || c.endingSignal;
        EXPECT_EQ(closer.askedProcesses().size(), asked ? 1u : 0u);
        EXPECT_EQ(signalled, asked);
        if (c.endingSignal) {
            EXPECT_EQ(child.endingSignal(), *c.endingSignal);
        } else if (!c.endsBeforeTheQuit) {
            EXPECT_TRUE(child.running());
        }
    }
    std::filesystem::remove_all(folder, ignored);
}

/// A client of the test's display with top-level windows that name a process and answer the window manager's
/// close request (`WM_DELETE_WINDOW`), which is what a close button sends.
class CloseTestDisplay
{
public:
    CloseTestDisplay()
    {
        if (auto display = connectXcbDisplay({})) {
            m_connection = display->connection;
            m_root = display->root;
        }
    }
    ~CloseTestDisplay()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    bool connected() const { return m_connection && xcb_connection_has_error(m_connection) == 0; }

    xcb_atom_t atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    xcb_window_t mapWindowOf(std::uint32_t pid)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 30, 30, 160, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                            &deleteWindow);
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        return window;
    }

    /// Whether the window manager lists the window among its clients.
    bool listed(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr),
            &std::free);
        if (!reply)
            return false;
        const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        return std::find(windows, windows + count, window) != windows + count;
    }

    /// The windows the window manager asked to close so far.
    std::vector<xcb_window_t> closeRequests()
    {
        const xcb_atom_t protocols = atom("WM_PROTOCOLS");
        const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->type == protocols && message->data.data32[0] == deleteWindow)
                    m_closed.push_back(message->window);
            }
            std::free(event);
        }
        return m_closed;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::vector<xcb_window_t> m_closed;
};

TEST(XcbApplicationWindowCloserTest, AsksTheWindowsOfItsProcessOnlyToClose)
{
    CloseTestDisplay display;
    ASSERT_TRUE(display.connected()) << "run under scripts/with-desktop-session.sh";
    constexpr std::uint32_t kTarget = 4000001;
    constexpr std::uint32_t kBystander = 4000002;
    const xcb_window_t first = display.mapWindowOf(kTarget);
    const xcb_window_t second = display.mapWindowOf(kTarget);
    const xcb_window_t other = display.mapWindowOf(kBystander);
    ASSERT_TRUE(processUntil([&] { return display.listed(first) && display.listed(second) && display.listed(other); }));

    XcbApplicationWindowCloser closer;
    EXPECT_EQ(closer.closeWindows(0), 0);
    EXPECT_EQ(closer.closeWindows(4000003), 0);
    EXPECT_EQ(closer.closeWindows(kTarget), 2);
    std::vector<xcb_window_t> closed;
    ASSERT_TRUE(processUntil([&] {
        closed = display.closeRequests();
        return closed.size() >= 2;
    }));
    std::sort(closed.begin(), closed.end());
    std::vector<xcb_window_t> expected{first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(closed, expected);
}

} // namespace

} // namespace DeviceProcessActionServiceTestCases
