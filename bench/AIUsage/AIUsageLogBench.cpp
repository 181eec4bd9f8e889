// Reading the assistants' session logs: 100 MB of Claude projects in the real shape, a cold scan of 200 MB of mixed
// Codex and Claude logs in 2,000 files, a warm rescan of the same folders through the parse cache, one 700 MB session
// log, and a folder of 750 files and 4 GB. Each reports its throughput and the peak resident memory of the run (the
// high-water mark is reset before each). The scans run with 8 workers and with 1. Each iteration also times, over the
// same files, a plain read with a count of line feeds in this process and `wc -l`: the counters "x_read" and "x_wc"
// are the scan's time over theirs, measured side by side so that the load of the machine cancels out. One more
// benchmark splits the one-core read of the Claude projects into its steps, each over the same plain read.

#include "ZazovoruVoda/AIUsage/AIUsageLogKeyBytes.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogLine.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogReader.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogScanner.h"

#include "bench/BenchSmoke.h"
#include "bench/PlainRead.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <simdjson.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

extern char **environ;

namespace {

using namespace ZazovoruVoda;

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Resets the kernel's resident high-water mark of this process, so that each benchmark reports its own peak.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `wc -l` over the files named in `list` (NUL-separated), its output dropped: the time to read the bytes and find
// their line feeds, the floor any reader of these logs stands on.
double wcSeconds(const std::filesystem::path &list)
{
    const std::string filesFrom = "--files0-from=" + list.string();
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("wc failed");
    return secondsSince(start);
}

// Writes the NUL-separated list of the `.jsonl` files under `folder` that `wc --files0-from` reads.
std::filesystem::path writeFileList(const std::filesystem::path &folder, const std::filesystem::path &list)
{
    std::ofstream out(list, std::ios::binary);
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".jsonl")
            out << entry.path().string() << '\0';
    return list;
}

std::string isoTime(Date date)
{
    return *AIDocumentDate::formatISO8601(date);
}

// Lines shaped like the assistants' own: a Claude exchange written over three lines that repeat its usage, user
// turns with tool output; Codex turn contexts, response items and cumulative token counts with rate limits.
class LogWriter
{
public:
    LogWriter(const std::filesystem::path &file, Date now) : m_out(file, std::ios::binary), m_now(now) {}

    std::size_t writeClaude(std::size_t bytes, int fileIndex, std::size_t textBytes = 1500)
    {
        const std::string text(textBytes, 'x');
        for (int n = 0; m_written < bytes; ++n) {
            const std::string time = isoTime(m_now.addingSeconds(-86400.0 * (fileIndex % 20) - n));
            const std::string id = "msg_" + std::to_string(fileIndex) + "_" + std::to_string(n / 4);
            if (n % 4 == 3) {
                line(
                    R"({"parentUuid":"p","isSidechain":false,"userType":"external","cwd":"/home/u/p","sessionId":"s","version":"1.0.98","type":"user","message":{"role":"user","content":[{"tool_use_id":"toolu_1","type":"tool_result","content":")" +
                    text + text + R"("}]},"uuid":"u)" + std::to_string(n) + R"(","timestamp":")" + time + R"("})");
                continue;
            }
            line(
                R"({"parentUuid":"p","isSidechain":false,"userType":"external","cwd":"/home/u/p","sessionId":"s","version":"1.0.98","message":{"id":")" +
                id +
                R"(","type":"message","role":"assistant","model":"claude-sonnet-4-5-20250929","content":[{"type":"text","text":")" +
                text +
                R"("}],"stop_reason":null,"usage":{"input_tokens":12,"cache_creation_input_tokens":800,"cache_read_input_tokens":24000,"output_tokens":)" +
                std::to_string(10 * (n % 4 + 1)) +
                R"(,"service_tier":"standard"}},"requestId":"req_1","type":"assistant","uuid":"a)" + std::to_string(n) +
                R"(","timestamp":")" + time + R"("})");
        }
        return m_written;
    }

    std::size_t writeCodex(std::size_t bytes, int fileIndex)
    {
        const std::string text(1500, 'y');
        long long input = 0;
        for (int n = 0; m_written < bytes; ++n) {
            const std::string time = isoTime(m_now.addingSeconds(-86400.0 * (fileIndex % 20) - 10000 + n));
            switch (n % 4) {
            case 0:
                line(
                    R"({"timestamp":")" + time +
                    R"(","type":"turn_context","payload":{"cwd":"/home/u/p","approval_policy":"on-request","model":"gpt-5-codex","effort":"medium","summary":"auto"}})");
                break;
            case 1:
                line(R"({"timestamp":")" + time +
                     R"(","type":"response_item","payload":{"type":"function_call_output","call_id":"c","output":")" +
                     text + R"("}})");
                break;
            case 2:
                line(
                    R"({"timestamp":")" + time +
                    R"(","type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":")" +
                    text + R"("}]}})");
                break;
            default:
                input += 3000;
                line(
                    R"({"timestamp":")" + time +
                    R"(","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":)" +
                    std::to_string(input) + R"(,"cached_input_tokens":)" + std::to_string(input / 2) +
                    R"(,"output_tokens":)" + std::to_string(input / 30) +
                    R"(,"reasoning_output_tokens":0,"total_tokens":1},"last_token_usage":{"input_tokens":3000,"cached_input_tokens":1500,"output_tokens":100},"model_context_window":272000},"rate_limits":{"primary":{"used_percent":12.5,"window_minutes":300,"resets_at":1797000000},"secondary":{"used_percent":40,"window_minutes":10080,"resets_at":1797400000},"plan_type":"plus"}}})");
            }
        }
        return m_written;
    }

private:
    void line(const std::string &text)
    {
        m_out << text << '\n';
        m_written += text.size() + 1;
    }

    std::ofstream m_out;
    Date m_now;
    std::size_t m_written = 0;
};

struct LogFolders
{
    ScratchFolder scratch;
    std::filesystem::path claude;
    std::filesystem::path codex;
    std::size_t bytes = 0;
};

std::unique_ptr<LogFolders> makeFolders(std::size_t files, std::size_t totalBytes, Date now)
{
    auto folders = std::make_unique<LogFolders>();
    folders->claude = folders->scratch.path() / "claude/projects";
    folders->codex = folders->scratch.path() / "codex/sessions";
    std::filesystem::create_directories(folders->claude);
    std::filesystem::create_directories(folders->codex);
    const std::size_t perFile = totalBytes / files;
    for (std::size_t i = 0; i < files; ++i) {
        const bool claude = i % 2 == 0;
        const auto folder =
            claude ? folders->claude / ("p" + std::to_string(i % 40)) : folders->codex / ("d" + std::to_string(i % 30));
        std::filesystem::create_directories(folder);
        LogWriter writer(folder / ("s" + std::to_string(i) + ".jsonl"), now);
        folders->bytes +=
            claude ? writer.writeClaude(perFile, static_cast<int>(i)) : writer.writeCodex(perFile, static_cast<int>(i));
    }
    return folders;
}

struct Caches
{
    AIUsageParseCache claude;
    AIUsageParseCache codex;
};

Caches makeCaches(std::int64_t entries, std::int64_t cost, std::int64_t items)
{
    return Caches{AIUsageParseCache(entries, cost, items), AIUsageParseCache(entries, cost, items)};
}

Caches defaultCaches()
{
    return makeCaches(AIUsageParseCache::kDefaultMaximumEntries, AIUsageParseCache::kDefaultMaximumCost,
                      AIUsageParseCache::kDefaultMaximumItems);
}

std::size_t scanBoth(const LogFolders &folders, Caches &caches, Date now, int workers)
{
    AIUsageLogScanner::Options options;
    options.workers = workers;
    const auto claude = AIUsageLogScanner::scan({folders.claude}, AIProvider::claude, caches.claude, now, options);
    const auto codex = AIUsageLogScanner::scan({folders.codex}, AIProvider::codex, caches.codex, now, options);
    benchmark::DoNotOptimize(claude.records.data());
    benchmark::DoNotOptimize(codex.records.data());
    return claude.records.size() + codex.records.size() + claude.snapshots.size() + codex.snapshots.size();
}

void report(benchmark::State &state, std::size_t bytesPerIteration, double peakMiB)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerIteration));
    state.counters["peak_MiB"] = peakMiB;
}

// Times the work of each iteration, then the plain read and `wc -l` of the same files right after it, outside the
// benchmark's own clock.
class AgainstWc
{
public:
    explicit AgainstWc(std::filesystem::path list, const std::filesystem::path &folder)
        : m_list(std::move(list)), m_files(QuorvelBench::logFilesUnder(folder))
    {
    }

    template <typename Work> void run(benchmark::State &state, Work &&work)
    {
        const auto start = Clock::now();
        work();
        m_workSeconds += secondsSince(start);
        state.PauseTiming();
        benchmark::DoNotOptimize(QuorvelBench::plainReadLineCount(m_files, m_readSeconds));
        m_wcSeconds += wcSeconds(m_list);
        state.ResumeTiming();
    }

    void report(benchmark::State &state) const
    {
        const double iterations = static_cast<double>(state.iterations());
        state.counters["read_ms"] = 1000 * m_readSeconds / iterations;
        state.counters["wc_ms"] = 1000 * m_wcSeconds / iterations;
        state.counters["scan_ms"] = 1000 * m_workSeconds / iterations;
        state.counters["x_read"] = m_workSeconds / m_readSeconds;
        state.counters["x_wc"] = m_workSeconds / m_wcSeconds;
    }

private:
    std::filesystem::path m_list;
    std::vector<std::filesystem::path> m_files;
    double m_workSeconds = 0;
    double m_readSeconds = 0;
    double m_wcSeconds = 0;
};

// `~/.claude/projects` in the real shape: 100 MB in 250 sessions of 80 kB to 720 kB over 25 project folders, in a
// scratch folder of their own.
struct ClaudeProjects
{
    explicit ClaudeProjects(Date now) : folder(scratch.path() / "projects")
    {
        const std::size_t files = QuorvelBench::scaled<std::size_t>(250);
        for (std::size_t i = 0; i < files; ++i) {
            const auto project = folder / ("-home-u-project" + std::to_string(i % 25));
            std::filesystem::create_directories(project);
            LogWriter writer(project / ("session-" + std::to_string(i) + ".jsonl"), now);
            bytes +=
                writer.writeClaude(QuorvelBench::scaled<std::size_t>(80000 + (i % 9) * 80000), static_cast<int>(i));
        }
    }

    ScratchFolder scratch;
    std::filesystem::path folder;
    std::size_t bytes = 0;
};

// The projects above, every file read (an empty cache each time) by the Claude scan. Argument: the number of workers.
void BM_ClaudeProjects100MB(benchmark::State &state)
{
    const Date now = Date::now();
    const ClaudeProjects claude(now);
    const auto &projects = claude.folder;
    const std::size_t bytes = claude.bytes;
    AgainstWc wc(writeFileList(projects, claude.scratch.path() / "files.list"), projects);
    const int workers = static_cast<int>(state.range(0));
    {
        // The files into the page cache, as they are for the plain read.
        AIUsageParseCache warmUp = defaultCaches().claude;
        AIUsageLogScanner::Options options;
        options.workers = workers;
        AIUsageLogScanner::scan({projects}, AIProvider::claude, warmUp, now, options);
    }
    resetPeakMemory();
    std::size_t records = 0;
    for (auto _ : state) {
        wc.run(state, [&] {
            AIUsageParseCache cache = defaultCaches().claude;
            AIUsageLogScanner::Options options;
            options.workers = workers;
            const auto result = AIUsageLogScanner::scan({projects}, AIProvider::claude, cache, now, options);
            records = result.records.size();
        });
    }
    report(state, bytes, peakMemoryMiB());
    wc.report(state);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_ClaudeProjects100MB)->ArgName("workers")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first steps of the reader's pass over every file, without the records: the line split with the search for the
// key bytes, and then also the JSON check of each line that holds them, the reader's own or, for comparison,
// simdjson's full parse of the line.
enum class LineCheck { none, reader, simdjson };

// Returns the lines that passed (so that nothing is optimised away) and adds the pass's time to `seconds`.
std::int64_t readerSteps(const std::vector<std::filesystem::path> &files, LineCheck check, double &seconds)
{
    constexpr std::size_t kChunk = AIUsageLogReader::kChunkBytes;
    constexpr std::size_t kAlignment = 64;
    // Lines of the generated logs are a few kilobytes: one chunk and what a chunk cut from the line before it.
    alignas(kAlignment) static char buffer[2 * kChunk + AIUsageLogLine::kPaddingBytes];
    const AIUsageLogKeyBytes keys(AIProvider::claude);
    AIUsageLogLine line;
    simdjson::dom::parser parser;
    std::int64_t passed = 0;
    const auto start = Clock::now();
    for (const auto &file : files) {
        const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            throw std::runtime_error("cannot open " + file.string());
        std::size_t held = 0;
        for (;;) {
            const std::size_t offset = (held + kAlignment - 1) / kAlignment * kAlignment;
            const ssize_t count = ::read(descriptor, buffer + offset, kChunk);
            if (count <= 0)
                break;
            const char *at = buffer + offset - held;
            const char *const end = buffer + offset + count;
            while (const auto *lineFeed =
                       static_cast<const char *>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) {
                const std::string_view text(at, static_cast<std::size_t>(lineFeed - at));
                if (!keys.occursIn(text))
                    passed += AIUsageLogKeyBytes::hasObjectOutline(text);
                else if (check == LineCheck::reader)
                    passed += line.read(text, sizeof buffer - static_cast<std::size_t>(at - buffer)) ==
                              AIUsageLogLine::Outcome::object;
                else if (check == LineCheck::simdjson)
                    passed += parser.parse(text.data(), text.size(), false).is_object();
                at = lineFeed + 1;
            }
            held = static_cast<std::size_t>(end - at);
            if (held > kChunk)
                throw std::runtime_error("a line longer than a chunk in " + file.string());
            std::memmove(buffer + (held + kAlignment - 1) / kAlignment * kAlignment - held, at, held);
        }
        ::close(descriptor);
    }
    seconds += secondsSince(start);
    return passed;
}

// Where the one-core read of the projects above goes, each step timed in the same iteration as the plain read of the
// same files, so that the load of the machine cancels out: "x_split" the line split with the key search, "x_check"
// that and the JSON check every line holding the key bytes must pass before it can count ("x_check_simdjson" the
// same with simdjson's parser in its place), "x_reader" the reader (`AIUsageLogReader::read`, file by file, records
// built), each over the plain read.
void BM_ClaudeProjects100MBSteps(benchmark::State &state)
{
    const ClaudeProjects claude(Date::now());
    const auto files = QuorvelBench::logFilesUnder(claude.folder);
    double plainSeconds = 0;
    double splitSeconds = 0;
    double checkSeconds = 0;
    double simdjsonSeconds = 0;
    double readerSeconds = 0;
    // One plain read before the iterations, left out of the figures: without it, the plain reads of the iterations
    // come out slower than the line split that does all they do and more (37-42 ms against 28-32 ms with it, one core).
    benchmark::DoNotOptimize(QuorvelBench::plainReadLineCount(files, plainSeconds));
    plainSeconds = 0;
    std::size_t records = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        records = 0;
        for (const auto &file : files)
            records += AIUsageLogReader::read(file, AIProvider::claude).parsed.records.size();
        readerSeconds += secondsSince(start);
        state.PauseTiming();
        benchmark::DoNotOptimize(QuorvelBench::plainReadLineCount(files, plainSeconds));
        benchmark::DoNotOptimize(readerSteps(files, LineCheck::none, splitSeconds));
        // Both checks judge the generated lines alike: all valid.
        if (readerSteps(files, LineCheck::reader, checkSeconds) !=
            readerSteps(files, LineCheck::simdjson, simdjsonSeconds)) {
            state.SkipWithError("the two JSON checks judged the lines apart");
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * claude.bytes));
    const double iterations = static_cast<double>(state.iterations());
    state.counters["read_ms"] = 1000 * plainSeconds / iterations;
    state.counters["x_split"] = splitSeconds / plainSeconds;
    state.counters["x_check"] = checkSeconds / plainSeconds;
    state.counters["x_check_simdjson"] = simdjsonSeconds / plainSeconds;
    state.counters["x_reader"] = readerSeconds / plainSeconds;
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_ClaudeProjects100MBSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every file parsed (an empty cache each time). Argument: the number of workers.
void BM_ColdScan200MB2000Files(benchmark::State &state)
{
    const Date now = Date::now();
    const auto folders =
        makeFolders(QuorvelBench::scaled<std::size_t>(2000), QuorvelBench::scaled<std::size_t>(200u << 20), now);
    AgainstWc wc(writeFileList(folders->scratch.path(), folders->scratch.path() / "files.list"),
                 folders->scratch.path());
    const int workers = static_cast<int>(state.range(0));
    {
        Caches warmUp = defaultCaches(); // the files into the page cache, as they are for wc
        scanBoth(*folders, warmUp, now, workers);
    }
    resetPeakMemory();
    std::size_t items = 0;
    for (auto _ : state) {
        wc.run(state, [&] {
            Caches caches = defaultCaches();
            items = scanBoth(*folders, caches, now, workers);
        });
    }
    report(state, folders->bytes, peakMemoryMiB());
    wc.report(state);
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ColdScan200MB2000Files)->ArgName("workers")->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Rescans with the limits the log reader uses (400 files per assistant) and with room for every file: the first shows
// what the limits leave of the cache's effect on 2,000 files, the second the cost of a rescan that finds every file
// unchanged.
void BM_WarmRescan200MB2000Files(benchmark::State &state)
{
    const Date now = Date::now();
    const auto folders =
        makeFolders(QuorvelBench::scaled<std::size_t>(2000), QuorvelBench::scaled<std::size_t>(200u << 20), now);
    AgainstWc wc(writeFileList(folders->scratch.path(), folders->scratch.path() / "files.list"),
                 folders->scratch.path());
    const bool roomy = state.range(0) != 0;
    const int workers = static_cast<int>(state.range(1));
    Caches caches = roomy ? makeCaches(4000, 1ll << 40, 1ll << 40) : defaultCaches();
    scanBoth(*folders, caches, now, workers);
    resetPeakMemory();
    for (auto _ : state)
        wc.run(state, [&] { scanBoth(*folders, caches, now, workers); });
    report(state, folders->bytes, peakMemoryMiB());
    wc.report(state);
    state.counters["cached_files"] = static_cast<double>(caches.claude.count() + caches.codex.count());
}
BENCHMARK(BM_WarmRescan200MB2000Files)
    ->ArgNames({"roomy", "workers"})
    ->Args({0, 8})
    ->Args({0, 1})
    ->Args({1, 8})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One long session read by one reader: its memory stays that of a line and a chunk, whatever the file's size.
void BM_SingleSessionLog700MB(benchmark::State &state)
{
    const Date now = Date::now();
    ScratchFolder scratch;
    const auto file = scratch.path() / "long-session.jsonl";
    std::size_t bytes = 0;
    {
        LogWriter writer(file, now);
        // Long sessions are long because of tool output: 12 KB texts keep its exchanges below the reader's
        // capacity, so that the whole file is parsed.
        bytes = writer.writeClaude(QuorvelBench::scaled<std::size_t>(700u << 20), 1, 12000);
    }
    AgainstWc wc(writeFileList(scratch.path(), scratch.path() / "files.list"), scratch.path());
    resetPeakMemory();
    std::size_t records = 0;
    for (auto _ : state) {
        wc.run(state, [&] {
            const auto reading = AIUsageLogReader::read(file, AIProvider::claude);
            records = reading.parsed.records.size();
            if (reading.parsed.capacityLimited)
                state.SkipWithError("the reading stopped at its capacity");
        });
    }
    report(state, bytes, peakMemoryMiB());
    wc.report(state);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_SingleSessionLog700MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Folder750Files4GB(benchmark::State &state)
{
    const Date now = Date::now();
    const auto folders =
        makeFolders(QuorvelBench::scaled<std::size_t>(750), QuorvelBench::scaled<std::size_t>(4096ull << 20), now);
    AgainstWc wc(writeFileList(folders->scratch.path(), folders->scratch.path() / "files.list"),
                 folders->scratch.path());
    resetPeakMemory();
    for (auto _ : state) {
        wc.run(state, [&] {
            Caches caches = defaultCaches();
            scanBoth(*folders, caches, now, 0);
        });
    }
    report(state, folders->bytes, peakMemoryMiB());
    wc.report(state);
}
BENCHMARK(BM_Folder750Files4GB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
