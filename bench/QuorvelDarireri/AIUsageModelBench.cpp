// The AI usage model's refresh over 100 MB of session logs (200 Codex and 200 Claude files of 250 kB, each Codex
// exchange with its quota reading, as Codex writes them) with one parse worker: a cold refresh (a fresh model, nothing
// cached) and a warm one (the same model again, every file from its cache). Each iteration also times, over the same
// files, a plain read with a count of line feeds in this process and `wc -l`: the counters "x_read" and "x_wc" are the
// cold refresh's time over theirs, measured side by side so that the load of the machine cancels out. "x_cold" is the
// warm refresh's time over the cold one's (expected at most 0.05). A refresh ends once its readings are shown; the
// token ledger and quota history are written after it, and "cold_saved_ms" is the cold refresh with that write.

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include "../BenchSmoke.h"
#include "../PlainRead.h"
#include "BenchApplication.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>

extern char **environ;

namespace {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `wc -l` over the NUL-separated files of `list`, its output dropped.
double wcSeconds(const std::string &list)
{
    const std::string filesFrom = "--files0-from=" + list;
    char *arguments[] = {const_cast<char *>("wc"), const_cast<char *>("-l"), const_cast<char *>(filesFrom.c_str()),
                         nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "wc", &actions, nullptr, arguments, environ) != 0)
        throw std::runtime_error("wc could not be started");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(child, &status, 0);
    return secondsSince(start);
}

/// The two source folders with their logs, the AI folder whose sources.json names them, and the list wc reads.
struct ModelLogs
{
    QTemporaryDir scratch;
    std::filesystem::path root{scratch.path().toStdString()};
    std::string list = (root / "files").string();
    std::vector<std::filesystem::path> logFiles;
    Date now = Date::now();

    ModelLogs()
    {
        const int files = QuorvelBench::scaled(200);
        const std::size_t fileBytes = 250000;
        std::ofstream names(list, std::ios::binary);
        const std::string text(12000, 'x');
        for (int i = 0; i < files; ++i) {
            for (const char *provider : {"claude", "codex"}) {
                const auto file = root / provider / ("s" + std::to_string(i) + ".jsonl");
                std::filesystem::create_directories(file.parent_path());
                std::ofstream out(file, std::ios::binary);
                std::size_t written = 0;
                for (int n = 0; written < fileBytes; ++n) {
                    const std::string time = *AIDocumentDate::formatISO8601(now.addingSeconds(-3600.0 * (i % 48) - n));
                    std::string line;
                    if (provider[1] == 'l')
                        line = R"({"type":"assistant","requestId":"req_)" + std::to_string(n) + R"(","timestamp":")" +
                               time + R"(","message":{"id":"msg_)" + std::to_string(i) + "_" + std::to_string(n) +
                               R"(","model":"claude-sonnet-4-5","content":[{"type":"text","text":")" + text +
                               R"("}],"usage":{"input_tokens":12,"cache_read_input_tokens":2400,"output_tokens":40}}})";
                    else
                        line =
                            R"({"timestamp":")" + time +
                            R"(","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":)" +
                            std::to_string(3000 * (n + 1)) +
                            R"(,"cached_input_tokens":0,"output_tokens":100,"total_tokens":1}},"rate_limits":{"primary":{"used_percent":)" +
                            std::to_string(n % 100) + R"(,"window_minutes":300},"secondary":{"used_percent":)" +
                            std::to_string(i % 100) + R"(,"window_minutes":10080}},"note":")" + text + R"("}})";
                    out << line << '\n';
                    written += line.size() + 1;
                }
                names << file.string() << '\0';
                logFiles.push_back(file);
            }
        }
        const std::vector<AIUsageSourceConfiguration> sources{
            {AIProvider::codex, true, (root / "codex").string(), {}, {}, {}, {}},
            {AIProvider::claude, true, (root / "claude").string(), {}, {}, {}, {}}};
        ProtectedAtomicFile::write(AIUsageDocuments::encodeConfigurations(sources),
                                   root / "AI" / "AIUsage" / "sources.json");
    }

    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;

    std::unique_ptr<AIUsageModel> model()
    {
        AIUsageModel::Environment environment;
        environment.automaticStart = false;
        environment.claudeSubscription = &missingClaude;
        environment.scanWorkers = 1;
        environment.claudeConfigVariable = std::string();
        environment.homeDirectory = root;
        return std::make_unique<AIUsageModel>(root / "AI", std::move(environment));
    }

    /// How long the histories' write that follows a refresh still takes.
    static double savedSeconds(AIUsageModel &model)
    {
        const auto start = Clock::now();
        bool saved = false;
        model.whenHistoriesSaved([&] { saved = true; });
        while (!saved)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return secondsSince(start);
    }

    static double refreshSeconds(AIUsageModel &model)
    {
        const auto start = Clock::now();
        model.refresh();
        while (model.isRefreshing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return secondsSince(start);
    }
};

void BM_AIUsageModelColdRefreshAgainstWc(benchmark::State &state)
{
    // The model answers on the GUI thread's event loop.
    QuorvelBench::benchApplication();
    ModelLogs logs;
    double cold = 0;
    double coldSaved = 0;
    double warm = 0;
    double wc = 0;
    double read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts without cache and without stored history.
        std::filesystem::remove(logs.root / "AI" / "AIUsage" / "token-ledger.json");
        std::filesystem::remove(logs.root / "AI" / "AIUsage" / "quota-history.json");
        auto model = logs.model();
        state.ResumeTiming();
        const double shown = ModelLogs::refreshSeconds(*model);
        cold += shown;
        state.PauseTiming();
        // The cold refresh writes its histories after it has shown them; that write is its own, not the next one's.
        coldSaved += shown + ModelLogs::savedSeconds(*model);
        warm += ModelLogs::refreshSeconds(*model);
        benchmark::DoNotOptimize(QuorvelBench::plainReadLineCount(logs.logFiles, read));
        wc += wcSeconds(logs.list);
        model.reset();
        state.ResumeTiming();
    }
    state.counters["cold_ms"] = cold / static_cast<double>(state.iterations()) * 1000;
    state.counters["cold_saved_ms"] = coldSaved / static_cast<double>(state.iterations()) * 1000;
    state.counters["warm_ms"] = warm / static_cast<double>(state.iterations()) * 1000;
    state.counters["read_ms"] = read / static_cast<double>(state.iterations()) * 1000;
    state.counters["wc_ms"] = wc / static_cast<double>(state.iterations()) * 1000;
    state.counters["x_read"] = read > 0 ? cold / read : 0;
    state.counters["x_wc"] = wc > 0 ? cold / wc : 0;
    state.counters["x_cold"] = cold > 0 ? warm / cold : 0;
}
BENCHMARK(BM_AIUsageModelColdRefreshAgainstWc)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
