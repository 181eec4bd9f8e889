// Claude Code waits for its status-line command on every refresh of its status line. This times the executable's
// status-line mode from exec to exit on one status document, side by side with the exported status-line adapter
// under /usr/bin/python3 on the same document (it writes the same sync file), and reports the ratio of the two: the
// mode is meant to take at most twice the adapter's time.
#include "ZazovoruVoda/AIUsage/ClaudeStatusLineAdapter.h"

#include "../BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchExecutable.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

// The status document Claude Code hands its command, trimmed to a typical size.
const char *const kStatusDocument =
    R"({"hook_event_name":"Status","session_id":"5f3c1c1e-2a7b-4c39-9d1e-6b0a9f1e2d3c","model":{"id":"claude-opus",)"
    R"("display_name":"Opus"},"workspace":{"current_dir":"/home/user/project","project_dir":"/home/user/project"},)"
    R"("version":"2.0.0","cost":{"total_cost_usd":0.42,"total_duration_ms":120000},)"
    R"("rate_limits":{"five_hour":{"used_percentage":42.9,"resets_at":4070908800},)"
    R"("seven_day":{"used_percentage":13.2,"resets_at":"2099-01-01T00:00:00Z"}}})";

/// Seconds from spawning `argv` to its exit, with `input` on its standard input and its output discarded.
double secondsToExit(const std::vector<std::string> &arguments, const std::filesystem::path &input)
{
    std::vector<char *> argv;
    for (const auto &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_StatusLineExecToExit(benchmark::State &state)
{
    char folderTemplate[] = "/tmp/quorvel-bench-statusline-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(folderTemplate);
    const auto input = folder / "status.json";
    std::ofstream(input) << kStatusDocument;
    const auto script = folder / ZazovoruVoda::ClaudeStatusLineAdapter::kSuggestedName;
    std::ofstream(script) << ZazovoruVoda::ClaudeStatusLineAdapter::script(folder / "python" / "AIUsage" /
                                                                           "claude-quota.json");
    std::filesystem::create_directories(folder / "mode" / "AIUsage");
    std::filesystem::create_directories(folder / "python" / "AIUsage");
    const std::vector<std::string> mode = {QuorvelBench::executablePath(), "--claude-quota-statusline",
                                           "--claude-quota-output",
                                           (folder / "mode" / "AIUsage" / "claude-quota.json").string()};
    const std::vector<std::string> python = {"/usr/bin/python3", script.string()};
    double modeTotal = 0;
    double pythonTotal = 0;
    for (auto _ : state) {
        // Alternating, so that a slower stretch of the machine weighs on both alike.
        const double modeSeconds = secondsToExit(mode, input);
        const double pythonSeconds = secondsToExit(python, input);
        if (modeSeconds < 0 || pythonSeconds < 0) {
            state.SkipWithError("a status-line run did not exit with status 0");
            break;
        }
        modeTotal += modeSeconds;
        pythonTotal += pythonSeconds;
        state.SetIterationTime(modeSeconds);
    }
    if (!std::filesystem::exists(folder / "mode" / "AIUsage" / "claude-quota.json") ||
        !std::filesystem::exists(folder / "python" / "AIUsage" / "claude-quota.json"))
        state.SkipWithError("a status-line run wrote no sync file");
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0) {
        state.counters["mode_ms"] = modeTotal / runs * 1000;
        state.counters["adapter_ms"] = pythonTotal / runs * 1000;
        state.counters["mode_per_adapter"] = pythonTotal > 0 ? modeTotal / pythonTotal : 0;
    }
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_StatusLineExecToExit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QuorvelBench::scaled(20));
