// What one full device sample costs on this machine's real /proc and /sys with at least 500 processes running:
// the live readings (processor ticks, memory and pressure, interface counters and kinds), the detailed readings
// (profile, home volume, disks, battery, thermal zones), the sensors and the process list with its processor
// shares and applications. The goal is under 2 ms of CPU per sample, which is under 1 % of one core at the 1 s
// interval ("core_percent_at_1s"). `top -b -n1` is timed in the same run for comparison.
//
// Most of a sample is the kernel writing two texts per process, "stat" and "statm" (the exact resident size).
// "floor_ms" is the floor of the first (the /proc listing and one read of every process's "stat", kept open)
// measured beside every sample of the same run, so that on a busy or virtual machine, where each system call costs
// more, the sample's distance above the floor still shows; the "statm" reads are part of that distance.
// `BM_SamplePart` gives each reading besides the processes on its own.

#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"
#include "ZazovoruVoda/Device/DeviceProcessSampling.h"
#include "ZazovoruVoda/Device/DeviceSensorReader.h"
#include "ZazovoruVoda/DeviceReaders/HwmonSensorTransport.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsLiveReader.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsProcessListReader.h"
#include "ZazovoruVoda/DeviceReaders/SysfsPerformanceReader.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

extern char **environ;

using namespace ZazovoruVoda;

namespace {

/// Sleeping children that bring the machine to the wanted number of processes, ended with the benchmark.
class SleepingChildren
{
public:
    explicit SleepingChildren(std::size_t wantedProcesses)
    {
        std::size_t running = 0;
        for (const auto &entry : std::filesystem::directory_iterator("/proc"))
            running += std::isdigit(static_cast<unsigned char>(entry.path().filename().string().front())) != 0;
        char program[] = "/usr/bin/sleep";
        char duration[] = "3600";
        char *arguments[] = {program, duration, nullptr};
        while (running + m_children.size() < wantedProcesses) {
            pid_t child = 0;
            if (::posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0)
                break;
            m_children.push_back(child);
        }
        // A reader reads a process whole until it has settled (a few seconds after its start); a machine's
        // processes are mostly older than that, so the children are measured settled.
        if (!m_children.empty() && !QuorvelBench::smokeRun())
            std::this_thread::sleep_for(std::chrono::milliseconds(5500));
    }
    ~SleepingChildren()
    {
        for (const pid_t child : m_children)
            ::kill(child, SIGKILL);
        for (const pid_t child : m_children)
            ::waitpid(child, nullptr, 0);
    }
    SleepingChildren(const SleepingChildren &) = delete;
    SleepingChildren &operator=(const SleepingChildren &) = delete;

private:
    std::vector<pid_t> m_children;
};

/// The bare system calls under any process listing: listing /proc once with `getdents64` and one `pread` of every
/// process's "stat", kept open. What the kernel spends writing those texts bounds a listing from below however the
/// reader is written.
class StatReadsFloor
{
public:
    StatReadsFloor()
    {
        for (const auto &entry : std::filesystem::directory_iterator("/proc"))
            if (std::isdigit(static_cast<unsigned char>(entry.path().filename().string().front())))
                if (const int file = ::open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC); file >= 0)
                    m_files.push_back(file);
        m_proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~StatReadsFloor()
    {
        for (const int file : m_files)
            ::close(file);
        ::close(m_proc);
    }
    StatReadsFloor(const StatReadsFloor &) = delete;
    StatReadsFloor &operator=(const StatReadsFloor &) = delete;

    void read()
    {
        ::lseek(m_proc, 0, SEEK_SET);
        while (::syscall(SYS_getdents64, m_proc, m_buffer.data(), m_buffer.size()) > 0) {
        }
        for (const int file : m_files)
            benchmark::DoNotOptimize(::pread(file, m_buffer.data(), 2048, 0));
    }
    std::size_t fileCount() const { return m_files.size(); }

private:
    std::vector<int> m_files;
    int m_proc = -1;
    std::vector<char> m_buffer = std::vector<char>(32 * 1024);
};

double threadCPUSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double uptimeClock()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_FullDeviceSample(benchmark::State &state)
{
    const SleepingChildren children(QuorvelBench::scaled<std::size_t>(500));
    const ProcfsLiveReader live;
    const SysfsPerformanceReader performance;
    const ProcfsProcessListReader processes;
    DeviceSensorReader sensors(std::make_unique<HwmonSensorTransport>(), uptimeClock);
    const DeviceApplicationCatalog catalog;
    DeviceProcessSampling sampling;
    const std::string chip = performance.chipName().value_or("");
    const std::int64_t cpus = performance.logicalCPUCount().value_or(1);
    std::int64_t listed = 0;
    Date previous = Date::now();
    // The samplers ask for the adapters' kinds and the home volume's capacity at most every 30 s, so a sample at a
    // 1 s interval pays for them once in 30: left out of the loop (each costs about a tenth of a millisecond).
    benchmark::DoNotOptimize(live.interfaceMetadata());
    benchmark::DoNotOptimize(performance.homeVolume());
    // The first listing opens every process's files; later ones read them in place.
    sampling.read(processes, previous, std::nullopt, cpus, catalog);
    // The floor is measured beside each sample, outside its timing, so that both see the same machine: on a busy
    // one each system call costs more, and the sample's distance above its floor is what the reader controls.
    StatReadsFloor floor;
    double floorSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double floorStart = threadCPUSeconds();
        floor.read();
        floorSeconds += threadCPUSeconds() - floorStart;
        state.ResumeTiming();
        benchmark::DoNotOptimize(live.cpuTicks());
        benchmark::DoNotOptimize(live.memory());
        benchmark::DoNotOptimize(live.interfaceCounters());
        benchmark::DoNotOptimize(performance.uptimeSeconds());
        benchmark::DoNotOptimize(performance.diskCounters());
        benchmark::DoNotOptimize(performance.battery());
        benchmark::DoNotOptimize(performance.thermalState());
        benchmark::DoNotOptimize(sensors.read(chip));
        const Date now = Date::now();
        const auto result = sampling.read(
            processes, now, now.secondsSinceReferenceDate - previous.secondsSinceReferenceDate, cpus, catalog);
        previous = now;
        listed = result.totalCount;
        benchmark::DoNotOptimize(result);
    }
    state.counters["processes"] = static_cast<double>(listed);
    // Milliseconds of CPU per sample of the bare stat reads and listing, measured in the same run.
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds * 1000, benchmark::Counter::kAvgIterations);
    // CPU seconds per sample as a share of one core when sampling once a second.
    state.counters["core_percent_at_1s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullDeviceSample)->Unit(benchmark::kMillisecond);

/// Each reading of a sample on its own, so that the share of each part of the whole shows: the live readings
/// (processor ticks, memory with paging and pressure, interface counters), the detailed ones (uptime, disk counters,
/// battery, thermal state) and the sensors.
void BM_SamplePart(benchmark::State &state)
{
    const ProcfsLiveReader live;
    const SysfsPerformanceReader performance;
    DeviceSensorReader sensors(std::make_unique<HwmonSensorTransport>(), uptimeClock);
    const std::string chip = performance.chipName().value_or("");
    const auto readOnce = [&] {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(live.cpuTicks());
            break;
        case 1:
            benchmark::DoNotOptimize(live.memory());
            break;
        case 2:
            benchmark::DoNotOptimize(live.interfaceCounters());
            break;
        case 3:
            benchmark::DoNotOptimize(performance.uptimeSeconds());
            break;
        case 4:
            benchmark::DoNotOptimize(performance.diskCounters());
            break;
        case 5:
            benchmark::DoNotOptimize(performance.battery());
            break;
        case 6:
            benchmark::DoNotOptimize(performance.thermalState());
            break;
        default:
            benchmark::DoNotOptimize(sensors.read(chip));
            break;
        }
    };
    // The first reading finds and opens the files; a sample reads them in place.
    readOnce();
    for (auto _ : state)
        readOnce();
    static const char *const kParts[] = {"cpu_ticks",     "memory",  "interface_counters", "uptime",
                                         "disk_counters", "battery", "thermal_state",      "sensors"};
    state.SetLabel(kParts[std::min<std::int64_t>(state.range(0), 7)]);
}
BENCHMARK(BM_SamplePart)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

/// The process list turned into the sample's processes: shares, applications, inheritance and the order.
void BM_ProcessSampling(benchmark::State &state)
{
    const SleepingChildren children(QuorvelBench::scaled<std::size_t>(500));
    const ProcfsProcessListReader processes;
    const DeviceApplicationCatalog catalog;
    DeviceProcessSampling sampling;
    Date previous = Date::now();
    sampling.read(processes, previous, std::nullopt, 8, catalog);
    for (auto _ : state) {
        const Date now = Date::now();
        benchmark::DoNotOptimize(sampling.read(
            processes, now, now.secondsSinceReferenceDate - previous.secondsSinceReferenceDate, 8, catalog));
        previous = now;
    }
}
BENCHMARK(BM_ProcessSampling)->Unit(benchmark::kMillisecond);

/// The process list alone, the part that grows with the machine's processes.
void BM_ProcessListing(benchmark::State &state)
{
    const SleepingChildren children(QuorvelBench::scaled<std::size_t>(500));
    const ProcfsProcessListReader processes;
    benchmark::DoNotOptimize(processes.readProcesses());
    StatReadsFloor floor;
    double floorSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double floorStart = threadCPUSeconds();
        floor.read();
        floorSeconds += threadCPUSeconds() - floorStart;
        state.ResumeTiming();
        benchmark::DoNotOptimize(processes.readProcesses());
    }
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProcessListing)->Unit(benchmark::kMillisecond);

/// The floor under any process listing on this machine: the bare system calls, without parsing or bookkeeping, of
/// reading every process's "stat" kept open (one `pread` each) and of listing /proc once with `getdents64`. What the
/// kernel spends writing those texts bounds a listing from below however the reader is written.
void BM_BareStatReadsFloor(benchmark::State &state)
{
    const SleepingChildren children(QuorvelBench::scaled<std::size_t>(500));
    StatReadsFloor floor;
    for (auto _ : state)
        floor.read();
    state.counters["processes"] = static_cast<double>(floor.fileCount());
}
BENCHMARK(BM_BareStatReadsFloor)->Unit(benchmark::kMillisecond);

/// The wall time of one `top -b -n1`, the usual tool's whole snapshot of the same machine.
void BM_TopBatchOnce(benchmark::State &state)
{
    const SleepingChildren children(QuorvelBench::scaled<std::size_t>(500));
    char program[] = "/usr/bin/top";
    char batch[] = "-b";
    char once[] = "-n1";
    char *arguments[] = {program, batch, once, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        if (::posix_spawn(&child, program, &actions, nullptr, arguments, environ) != 0) {
            state.SkipWithError("top could not be started");
            break;
        }
        ::waitpid(child, nullptr, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_TopBatchOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
