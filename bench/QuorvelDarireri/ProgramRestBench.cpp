// What the whole program costs while nobody touches it, as a person leaves it running all day: the real executable
// of this build on the session's display, over a data folder and a home of its own, left alone for a minute in two
// states. Open: the workbench window on its home page and the three desktop cards shown. Hidden: the workbench
// opened and closed again, the cards off, so only the status item, the launcher and the top-edge entry remain.
// Reports for each the CPU time of the process and the children it waited for, as a share of one core, the
// wake-ups of all its threads (voluntary and involuntary context switches, from /proc) and of its main thread, and
// the timer events and paints its main thread delivered, counted by a probe preloaded into it
// (bench/IdleProbe). The goal is at most 0.5 % of a core open and 0.2 % hidden.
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
    explicit RestingProgram(bool cardsShown)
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

        const std::string probe = probePath();
        m_pid = ::fork();
        if (m_pid == 0) {
            const std::filesystem::path home = m_folder / "home";
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", (m_folder / "runtime").c_str(), 1);
            ::setenv("QUORVEL_DATA_DIRECTORY", (m_folder / "data").c_str(), 1);
            ::setenv("QUORVEL_IDLE_PROBE_FILE", m_probeFile.c_str(), 1);
            ::setenv("LD_PRELOAD", probe.c_str(), 1);
            // The benchmarks' own screen is offscreen (BenchMain.cpp); the program rests on the session's display,
            // where its status item, cards and top-edge entry really run. The smoke run keeps whatever it was given.
            if (std::getenv("DISPLAY") != nullptr && !QuorvelBench::smokeRun())
                ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execl(QuorvelBench::executablePath(), QuorvelBench::executablePath(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
    }
    ~RestingProgram()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            for (int wait = 0; wait < 100 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (::kill(m_pid, 0) == 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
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

void rest(benchmark::State &state, bool open)
{
    const double settle = secondsFromEnvironment("QUORVEL_BENCH_SETTLE_SECONDS", 20, 1);
    const double restFor = secondsFromEnvironment("QUORVEL_BENCH_REST_SECONDS", 60, 1);
    for (auto _ : state) {
        RestingProgram program(open);
        if (!program.waitUntilRunning()) {
            state.SkipWithError("the program did not reach its event loop");
            return;
        }
        if (!open) {
            // The workbench opens at start; once the window manager lists it and it has drawn, it is closed as its
            // close button does. Off a display (the smoke run) there is nothing to close.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (closeWindowsOf(program.pid(), true) == 0 && std::getenv("DISPLAY") != nullptr &&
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
            printSources(open ? "open" : "hidden", before, after, seconds);
    }
}

void BM_ProgramRestOpenWithCards(benchmark::State &state)
{
    rest(state, true);
}
BENCHMARK(BM_ProgramRestOpenWithCards)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_ProgramRestHidden(benchmark::State &state)
{
    rest(state, false);
}
BENCHMARK(BM_ProgramRestHidden)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace ProgramRestBenchCases
