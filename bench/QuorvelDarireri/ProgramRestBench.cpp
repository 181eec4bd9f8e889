// What the whole program costs while nobody touches it, as a person leaves it running all day: the real executable
// of this build on the session's display, over a data folder and a home of its own, left alone for a minute in two
// states. Open: the workbench window on its home page and the three desktop cards shown. Hidden: the workbench
// opened and closed again, the cards off, so only the status item, the launcher and the top-edge entry remain; and
// hidden with the three cards still on the desktop (HiddenWithCards).
// Reports for each the CPU time of the process and the children it waited for, as a share of one core, the
// wake-ups of all its threads (voluntary and involuntary context switches, from /proc) and of its main thread, and
// the timer events and paints its main thread delivered, counted by a probe preloaded into it
// (bench/IdleProbe). The goal is at most 0.5 % of a core open and 0.2 % hidden, with the cards or without.
//
// A fresh program is not what a person leaves running: the open state is also measured after the round of a first
// session (AfterRound): every page shown, the look changed to a light one and back, a sheet opened and closed, the
// launcher opened by a second start and closed, ending on the home page. The round is driven from outside, as a
// screen reader does, through AT-SPI (bench/IdleProbe/program-round.py) on an accessibility bus that ends with the
// round, so that the rest is measured with the program's accessibility off again, as on a desktop without a reader.
// Each program rests on a desktop with a status area (a StatusNotifierWatcher with its host, on the session bus) and
// a notification service (python3-dbusmock's notification daemon), as on a panel with a tray.
//
// The rest is QUORVEL_BENCH_REST_SECONDS (default 60 s; one second in the smoke run, after a settling of
// QUORVEL_BENCH_SETTLE_SECONDS, default 20 s, one in the smoke run). QUORVEL_BENCH_REST_SOURCES=1 also prints each
// source of timer events and paints with its rate to standard error.
#include "bench/BenchSmoke.h"
#include "bench/IdleProbe/IdleWakeupCounts.h"
#include "bench/QuorvelDarireri/BenchExecutable.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ProgramRestBenchCases {

using QuorvelBench::IdleWakeupCounts;

double secondsFromEnvironment(const char *name, double full, double smoke)
{
    if (const char *value = std::getenv(name); value != nullptr && std::atof(value) > 0)
        return std::atof(value);
    return QuorvelBench::smokeRun() ? smoke : full;
}

/// Whether the program rests on the session's X display: it does when there is one, except in the smoke run, which
/// keeps the offscreen platform it was given even inside a desktop session (there no window of it is ever listed,
/// and waiting for one would only wait out the deadline).
bool onTheDisplay()
{
    return std::getenv("DISPLAY") != nullptr && !QuorvelBench::smokeRun();
}

/// The probe's library, built beside the benchmark.
std::string probePath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / "IdleProbe" / "libQuorvelIdleProbe.so").string();
}

/// CPU time of the children the process waited for, in seconds (/proc/PID/stat, fields 16 and 17); with `own`, also
/// the process's own (fields 14 and 15). These are counted in clock ticks: the tick that finds a thread running is
/// charged to it, so a program that runs for a moment at a time is charged by chance.
double tickedCpuSeconds(pid_t pid, bool own)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields are counted from its closing parenthesis.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    // values[0] is field 3 (the state); utime is field 14.
    if (values.size() < 15)
        return 0;
    double ticks = 0;
    for (int field = own ? 14 : 16; field <= 17; ++field)
        ticks += std::stod(values[std::size_t(field - 3)]);
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

/// CPU time of the process and of the children it waited for, in seconds. The process's own is the scheduler's
/// exact account of all its threads (its CPU-time clock): at rest the program runs some hundred microseconds at a
/// time, and its ticks alone varied by a sixth from one minute to the next.
double cpuSeconds(pid_t pid)
{
    clockid_t clock{};
    timespec used{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return tickedCpuSeconds(pid, true);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9 + tickedCpuSeconds(pid, false);
}

/// Context switches of every thread of the process, by thread id.
std::map<std::string, long long> threadSwitches(pid_t pid)
{
    std::map<std::string, long long> switches;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        long long total = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stoll(line.substr(line.find(':') + 1));
        switches[task.path().filename().string()] = total;
    }
    return switches;
}

/// What one look at the process finds.
struct Reading
{
    std::chrono::steady_clock::time_point at;
    double cpu = 0;
    /// The same in clock ticks alone, as the figures before the exact account were taken.
    double ticked = 0;
    std::map<std::string, long long> switches;
    IdleWakeupCounts counts{};
};

using Environment = std::vector<std::pair<std::string, std::string>>;

/// Starts `arguments` with the benchmark's environment and `environment` over it, its output into `log` (or
/// nowhere); answers its process id, or -1.
pid_t spawn(const std::vector<std::string> &arguments, const Environment &environment, const std::string &log = {})
{
    // Everything the child needs is made before the fork: the benchmark's process has threads.
    std::map<std::string, std::string> variables;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto &[name, value] : environment)
        variables[name] = value;
    std::vector<std::string> texts;
    for (const auto &[name, value] : variables)
        texts.push_back(name + "=" + value);
    std::vector<char *> envp;
    for (std::string &text : texts)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> copies = arguments;
    std::vector<char *> argv;
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int output = ::open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(output);
    return pid;
}

/// Ends a child the benchmark started: asked first, then forced.
void end(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int wait = 0; wait < 100 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

/// Whether `name` has an owner on the session bus.
bool nameOwned(const std::string &name)
{
    const std::string command = "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
                                "--method org.freedesktop.DBus.NameHasOwner " +
                                name + " 2>/dev/null";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char answer[64] = {};
    const bool read = std::fgets(answer, sizeof(answer), pipe) != nullptr;
    ::pclose(pipe);
    return read && std::strstr(answer, "true") != nullptr;
}

/// Waits until each of `names` has an owner on the session bus, at most `seconds`.
bool waitForNames(const std::vector<std::string> &names, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (const std::string &name : names)
        while (!nameOwned(name)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    return true;
}

/// The desktop the program rests on, beyond the display and its window manager: a status area and a notification
/// service on the session bus, and for a round the accessibility bus its driver reads the program through. Ended
/// with it; without a session bus there is none of them.
class DesktopServices
{
public:
    explicit DesktopServices(bool accessibility)
    {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
            return;
        // Debian's dbusmock module lives with the system interpreter, not with the first python3 on PATH.
        m_tray = spawn({"/usr/bin/python3", "-m", "dbusmock", "--template",
                        std::string(QuorvelBench::idleProbeScriptFolder()) + "/status-notifier-watcher.py"},
                       {});
        m_notifications = spawn({"/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon"}, {});
        std::vector<std::string> names = {"org.kde.StatusNotifierWatcher", "org.freedesktop.Notifications"};
        if (accessibility) {
            m_accessibility = spawn({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, {});
            names.emplace_back("org.a11y.Bus");
        }
        m_ready = waitForNames(names, 30);
    }
    ~DesktopServices()
    {
        endAccessibility();
        end(m_notifications);
        end(m_tray);
    }
    DesktopServices(const DesktopServices &) = delete;
    DesktopServices &operator=(const DesktopServices &) = delete;

    bool ready() const { return m_ready; }

    /// Ends the accessibility bus: the program's toolkit sees its name go and turns its accessibility off.
    void endAccessibility()
    {
        end(m_accessibility);
        m_accessibility = -1;
    }

private:
    pid_t m_tray = -1;
    pid_t m_notifications = -1;
    pid_t m_accessibility = -1;
    bool m_ready = false;
};

/// Asks every shown window of the process that the window manager lists to close, as its close button does
/// (only counts them when `countOnly`); answers how many there are.
int closeWindowsOf(pid_t pid, bool countOnly)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    int closed = 0;
    if (xcb_connection_has_error(connection) == 0) {
        const auto atom = [connection](const char *name) {
            xcb_intern_atom_reply_t *reply =
                xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
            const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
            return result;
        };
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const xcb_atom_t clientList = atom("_NET_CLIENT_LIST");
        const xcb_atom_t windowPid = atom("_NET_WM_PID");
        const xcb_atom_t protocols = atom("WM_PROTOCOLS");
        const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
        xcb_get_property_reply_t *list = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr);
        std::vector<xcb_window_t> windows;
        if (list != nullptr) {
            const auto *values = static_cast<const xcb_window_t *>(xcb_get_property_value(list));
            windows.assign(values, values + xcb_get_property_value_length(list) / int(sizeof(xcb_window_t)));
            std::free(list);
        }
        for (const xcb_window_t window : windows) {
            xcb_get_property_reply_t *owner = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, windowPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            const bool ours = owner != nullptr && xcb_get_property_value_length(owner) == 4 &&
                              *static_cast<const std::uint32_t *>(xcb_get_property_value(owner)) == std::uint32_t(pid);
            std::free(owner);
            xcb_get_window_attributes_reply_t *attributes =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
            const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!ours || !viewable)
                continue;
            ++closed;
            if (countOnly)
                continue;
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = protocols;
            message.data.data32[0] = deleteWindow;
            message.data.data32[1] = XCB_CURRENT_TIME;
            // Checked, so the request has reached the server before this connection goes: an unchecked send
            // right before the disconnect was at times never delivered.
            std::free(
                xcb_request_check(connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                                     reinterpret_cast<const char *>(&message))));
        }
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
    return closed;
}

/// The program of this build, started over folders of its own with the probe preloaded, ended with it.
class RestingProgram
{
public:
    RestingProgram(bool cardsShown, bool accessible)
    {
        char folderTemplate[] = "/tmp/quorvel-bench-rest-XXXXXX";
        m_folder = ::mkdtemp(folderTemplate);
        for (const char *folder : {"home/.config", "home/.local/share", "data/Workbench", "runtime"})
            std::filesystem::create_directories(m_folder / folder);
        std::filesystem::permissions(m_folder / "runtime", std::filesystem::perms::owner_all);
        if (cardsShown)
            writeShownCards();
        m_probeFile = (m_folder / "probe").string();
        {
            std::ofstream probe(m_probeFile, std::ios::binary);
            const std::string zeros(sizeof(IdleWakeupCounts), '\0');
            probe.write(zeros.data(), std::streamsize(zeros.size()));
        }
        const int fd = ::open(m_probeFile.c_str(), O_RDONLY | O_CLOEXEC);
        void *mapped = ::mmap(nullptr, sizeof(IdleWakeupCounts), PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        m_counts = mapped == MAP_FAILED ? nullptr : static_cast<const IdleWakeupCounts *>(mapped);

        Environment environment = programEnvironment();
        environment.emplace_back("QUORVEL_IDLE_PROBE_FILE", m_probeFile);
        environment.emplace_back("LD_PRELOAD", probePath());
        // Qt's accessibility bridge reads the program for the round's driver while the accessibility bus runs.
        if (accessible)
            environment.emplace_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        m_pid = spawn({QuorvelBench::executablePath()}, environment);
    }
    ~RestingProgram()
    {
        end(m_pid);
        if (m_counts != nullptr)
            ::munmap(const_cast<IdleWakeupCounts *>(m_counts), sizeof(IdleWakeupCounts));
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    RestingProgram(const RestingProgram &) = delete;
    RestingProgram &operator=(const RestingProgram &) = delete;

    pid_t pid() const { return m_pid; }
    bool probed() const { return m_counts != nullptr && m_counts->installed != 0; }

    /// Waits until the instance listens on its single-instance socket, which it does right before its event loop.
    bool waitUntilRunning() const
    {
        const std::filesystem::path socket = m_folder / "runtime/quorvel/local.quorvel.darireri.socket";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!QuorvelBench::instanceAnswers(socket.string())) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    Reading read() const
    {
        Reading reading;
        reading.at = std::chrono::steady_clock::now();
        reading.cpu = cpuSeconds(m_pid);
        reading.ticked = tickedCpuSeconds(m_pid, true);
        reading.switches = threadSwitches(m_pid);
        if (m_counts != nullptr)
            std::memcpy(&reading.counts, m_counts, sizeof(IdleWakeupCounts));
        return reading;
    }

    /// The program's folders and display, for it and for what starts it a second time.
    Environment programEnvironment() const
    {
        const std::filesystem::path home = m_folder / "home";
        Environment environment = {{"HOME", home.string()},
                                   {"XDG_CONFIG_HOME", (home / ".config").string()},
                                   {"XDG_DATA_HOME", (home / ".local/share").string()},
                                   {"XDG_RUNTIME_DIR", (m_folder / "runtime").string()},
                                   {"QUORVEL_DATA_DIRECTORY", (m_folder / "data").string()}};
        // The benchmarks' own screen is offscreen (BenchMain.cpp); the program rests on the session's display,
        // where its status item, cards and top-edge entry really run. The smoke run keeps whatever it was given.
        if (onTheDisplay())
            environment.emplace_back("QT_QPA_PLATFORM", "xcb");
        return environment;
    }

    /// Takes the program through the round of a first session (program-round.py); answers the steps that did not
    /// happen, or nothing when the round could not run at all.
    std::optional<int> makeRound() const
    {
        const std::string log = (m_folder / "round.log").string();
        const pid_t driver = spawn({"/usr/bin/python3", "-W", "ignore::DeprecationWarning",
                                    std::string(QuorvelBench::idleProbeScriptFolder()) + "/program-round.py",
                                    std::to_string(m_pid), QuorvelBench::executablePath()},
                                   programEnvironment(), log);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (::waitpid(driver, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                end(driver);
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::ifstream lines(log);
        int missed = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("round: missed", 0) == 0)
                ++missed;
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::nullopt;
        return missed;
    }

private:
    void writeShownCards() const
    {
        // The three cards side by side in the screen's lower half, as a person places them once.
        std::ofstream(m_folder / "data/Workbench/preferences.json") << R"({
  "cards" : [
    {"clickThrough" : false, "floating" : false, "id" : "ai", "locked" : false, "small" : false, "source" : "both", "visible" : true, "x" : 40, "y" : 80},
    {"clickThrough" : false, "floating" : false, "id" : "today", "locked" : false, "small" : false, "source" : "both", "visible" : true, "x" : 420, "y" : 80},
    {"clickThrough" : false, "floating" : false, "id" : "device", "locked" : false, "small" : false, "source" : "both", "visible" : true, "x" : 800, "y" : 80}
  ],
  "menuBarVisible" : true,
  "sampleInterval" : 2,
  "schemaVersion" : 1
})";
    }

    std::filesystem::path m_folder;
    std::string m_probeFile;
    const IdleWakeupCounts *m_counts = nullptr;
    pid_t m_pid = -1;
};

void printSources(const char *state, const Reading &before, const Reading &after, double seconds)
{
    std::map<std::string, std::uint64_t> start;
    for (std::uint32_t index = 0; index < before.counts.sourceCount; ++index)
        start[before.counts.sources[index].name] = before.counts.sources[index].count;
    std::vector<std::pair<double, std::string>> rates;
    for (std::uint32_t index = 0; index < after.counts.sourceCount; ++index) {
        const auto &source = after.counts.sources[index];
        const std::uint64_t delta = source.count - start[source.name];
        if (delta > 0)
            rates.emplace_back(double(delta) / seconds, source.name);
    }
    std::sort(rates.rbegin(), rates.rend());
    std::fprintf(stderr, "%s: sources of timer events and paints per second\n", state);
    for (const auto &[rate, name] : rates)
        std::fprintf(stderr, "  %8.3f  %s\n", rate, name.c_str());
}

/// What the program goes through before its rest.
enum class Before { start, round };

void rest(benchmark::State &state, bool open, Before preceding = Before::start, bool cardsShown = false)
{
    const double settle = secondsFromEnvironment("QUORVEL_BENCH_SETTLE_SECONDS", 20, 1);
    const double restFor = secondsFromEnvironment("QUORVEL_BENCH_REST_SECONDS", 60, 1);
    const bool round = preceding == Before::round;
    // The round presses through the accessible tree Qt's X platform gives: offscreen (the smoke run) has none.
    if (round && !onTheDisplay()) {
        state.SkipWithError("needs the X platform: the round is driven through the program's accessible tree");
        return;
    }
    for (auto _ : state) {
        DesktopServices desktop(round);
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr && !desktop.ready()) {
            state.SkipWithError("the status area, the notification service or the accessibility bus did not start");
            return;
        }
        RestingProgram program(open || cardsShown, round);
        if (!program.waitUntilRunning()) {
            state.SkipWithError("the program did not reach its event loop");
            return;
        }
        if (round) {
            // The workbench opens at start; the round begins once the window manager lists it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (closeWindowsOf(program.pid(), true) == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::optional<int> missed = program.makeRound();
            desktop.endAccessibility();
            if (!missed) {
                state.SkipWithError("the round through the program's pages did not run (its lines are above)");
                return;
            }
            state.counters["round_steps_missed"] = *missed;
            // A rest after a round that left out a step measures another program than the one it names.
            if (*missed > 0) {
                const std::string message =
                    "the round missed " + std::to_string(*missed) + " of its steps (its lines are above)";
                state.SkipWithError(message.c_str());
                return;
            }
        }
        if (!open) {
            // The workbench opens at start; once the window manager lists it and it has drawn, it is closed as its
            // close button does. Off a display (the smoke run) there is nothing to close.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (closeWindowsOf(program.pid(), true) == 0 && onTheDisplay() &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(settle, 3.0)));
            closeWindowsOf(program.pid(), false);
            // Without a notification service the first close tells in the window how to come back, and the
            // window goes once that notice has been read (it expires); a rest with it still on screen would measure
            // an open window.
            const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (closeWindowsOf(program.pid(), true) != 0 && std::chrono::steady_clock::now() < gone)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (closeWindowsOf(program.pid(), true) != 0) {
                state.SkipWithError("the workbench stayed on screen after its close button");
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(settle));
        const Reading before = program.read();
        std::this_thread::sleep_for(std::chrono::duration<double>(restFor));
        const Reading after = program.read();
        const double seconds = std::chrono::duration<double>(after.at - before.at).count();
        state.SetIterationTime(seconds);

        long long allSwitches = 0;
        for (const auto &[thread, total] : after.switches) {
            const auto earlier = before.switches.find(thread);
            allSwitches += total - (earlier != before.switches.end() ? earlier->second : 0);
        }
        const std::string main = std::to_string(program.pid());
        const long long mainSwitches = after.switches.count(main) != 0 && before.switches.count(main) != 0
                                           ? after.switches.at(main) - before.switches.at(main)
                                           : 0;
        state.counters["cpu_percent_of_core"] = (after.cpu - before.cpu) / seconds * 100.0;
        state.counters["cpu_percent_of_core_in_ticks"] = (after.ticked - before.ticked) / seconds * 100.0;
        state.counters["wakeups_per_s"] = double(allSwitches) / seconds;
        state.counters["main_thread_wakeups_per_s"] = double(mainSwitches) / seconds;
        state.counters["timer_events_per_s"] = double(after.counts.timerEvents - before.counts.timerEvents) / seconds;
        state.counters["paints_per_s"] = double(after.counts.paints - before.counts.paints) / seconds;
        state.counters["threads"] = double(after.switches.size());
        // A rest "hidden" that still has the workbench on screen measures an open window: the count says so.
        state.counters["windows_shown"] = double(closeWindowsOf(program.pid(), true));
        state.counters["probed"] = program.probed() ? 1 : 0;
        state.counters["rest_s"] = seconds;
        if (const char *sources = std::getenv("QUORVEL_BENCH_REST_SOURCES"); sources != nullptr && *sources == '1')
            printSources(round        ? "open after a round"
                         : open       ? "open"
                         : cardsShown ? "hidden with cards"
                                      : "hidden",
                         before, after, seconds);
    }
}

void BM_ProgramRestOpenWithCards(benchmark::State &state)
{
    rest(state, true);
}
BENCHMARK(BM_ProgramRestOpenWithCards)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_ProgramRestOpenWithCardsAfterRound(benchmark::State &state)
{
    rest(state, true, Before::round);
}
BENCHMARK(BM_ProgramRestOpenWithCardsAfterRound)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_ProgramRestHidden(benchmark::State &state)
{
    rest(state, false);
}
BENCHMARK(BM_ProgramRestHidden)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The cards stay on the desktop while the window is closed, as a person who placed them keeps them all day.
void BM_ProgramRestHiddenWithCards(benchmark::State &state)
{
    rest(state, false, Before::start, true);
}
BENCHMARK(BM_ProgramRestHiddenWithCards)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace ProgramRestBenchCases
