// The launcher as fast as a person sees it, on a real X server (Xvfb with openbox, see
// scripts/with-desktop-session.sh): from the start of the executable to its panel mapped on screen, and from a
// hot-key press (XTest, exactly as a keyboard sends it) to the panel visible. The panel is found by its title
// among the viewable windows, asked of the X server directly so that the poll costs microseconds.
#include "bench/BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchExecutable.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kLauncherPanelTitle = "Quorvel 启动器";

/// Read-only view of the X server's windows: is any viewable window titled like the launcher panel?
class PanelWatcher
{
public:
    PanelWatcher() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_netWmName = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
    }
    ~PanelWatcher() { xcb_disconnect(m_connection); }

    bool connected() const { return !xcb_connection_has_error(m_connection); }
    xcb_connection_t *connection() const { return m_connection; }

    bool panelVisible() { return searchViewable(m_root, 0); }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    }

    bool titled(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_netWmName, m_utf8, 0, 64), nullptr);
        bool matches = false;
        if (reply) {
            const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
            matches =
                std::string(static_cast<const char *>(xcb_get_property_value(reply)), length) == kLauncherPanelTitle;
            std::free(reply);
        }
        return matches;
    }

    // Window-manager frames hold the client windows one or two levels down.
    bool searchViewable(xcb_window_t parent, int depth)
    {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr);
        if (!tree)
            return false;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        std::vector<xcb_window_t> windows(children, children + count);
        std::free(tree);
        for (const xcb_window_t window : windows) {
            xcb_get_window_attributes_reply_t *attributes =
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable)
                continue;
            if (titled(window) || (depth < 2 && searchViewable(window, depth + 1)))
                return true;
        }
        return false;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
};

struct Instance
{
    pid_t pid = -1;
    std::string data;
    std::string runtime;

    explicit Instance(const char *argument)
    {
        char runtimeTemplate[] = "/tmp/quorvel-bench-runtime-XXXXXX";
        char dataTemplate[] = "/tmp/quorvel-bench-data-XXXXXX";
        runtime = ::mkdtemp(runtimeTemplate);
        data = ::mkdtemp(dataTemplate);
        pid = ::fork();
        if (pid == 0) {
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            ::setenv("QUORVEL_DATA_DIRECTORY", data.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            ::execl(QuorvelBench::executablePath(), QuorvelBench::executablePath(), argument,
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
    }
    ~Instance()
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        std::filesystem::remove_all(runtime);
        std::filesystem::remove_all(data);
    }
    bool running() { return ::waitpid(pid, nullptr, WNOHANG) == 0; }
};

template <class Predicate> bool pollUntil(Predicate done, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
}

void BM_StartToPanelMapped(benchmark::State &state)
{
    PanelWatcher watcher;
    if (!watcher.connected()) {
        state.SkipWithError("no X server: run through scripts/with-desktop-session.sh");
        return;
    }
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        Instance instance("--launcher");
        if (!pollUntil([&] { return watcher.panelVisible() || !instance.running(); }, std::chrono::seconds(60)) ||
            !instance.running()) {
            state.SkipWithError("the panel never showed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

/// Presses and releases Alt+D (the launcher hot key of a new configuration) through XTest.
void pressLauncherHotKey(xcb_connection_t *connection)
{
    // Keycodes of the evdev keymap Xvfb starts with: 64 Alt_L, 40 d.
    constexpr std::uint8_t kAlt = 64;
    constexpr std::uint8_t kD = 40;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (const auto &[type, code] : {std::pair{XCB_KEY_PRESS, kAlt}, std::pair{XCB_KEY_PRESS, kD},
                                     std::pair{XCB_KEY_RELEASE, kD}, std::pair{XCB_KEY_RELEASE, kAlt}})
        xcb_test_fake_input(connection, type, code, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_flush(connection);
}

void BM_HotKeyToPanelVisible(benchmark::State &state)
{
    PanelWatcher watcher;
    if (!watcher.connected()) {
        state.SkipWithError("no X server: run through scripts/with-desktop-session.sh");
        return;
    }
    Instance instance("--background");
    // Ready once the first press shows the panel (the grab is made when launching finishes).
    bool ready = false;
    for (int attempt = 0; attempt < 60 && !ready && instance.running(); ++attempt) {
        pressLauncherHotKey(watcher.connection());
        ready = pollUntil([&] { return watcher.panelVisible(); }, std::chrono::seconds(1));
    }
    if (!ready) {
        state.SkipWithError("the hot key never showed the panel");
        return;
    }
    for (auto _ : state) {
        // The same hot key hides the shown panel.
        pressLauncherHotKey(watcher.connection());
        if (!pollUntil([&] { return !watcher.panelVisible(); }, std::chrono::seconds(10))) {
            state.SkipWithError("the hot key did not hide the panel");
            return;
        }
        // A press can go to another client while it holds the keyboard (a menu of a test sharing the display):
        // then the key is pressed again, and the time counts from the press that showed the panel.
        auto pressed = std::chrono::steady_clock::now();
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            pressed = std::chrono::steady_clock::now();
            pressLauncherHotKey(watcher.connection());
            shown = pollUntil([&] { return watcher.panelVisible(); }, std::chrono::seconds(5));
        }
        if (!shown) {
            state.SkipWithError("the hot key did not show the panel");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
    }
}

} // namespace

BENCHMARK(BM_StartToPanelMapped)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QuorvelBench::smokeRun() ? 1 : 10);
BENCHMARK(BM_HotKeyToPanelVisible)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QuorvelBench::smokeRun() ? 1 : 20);
