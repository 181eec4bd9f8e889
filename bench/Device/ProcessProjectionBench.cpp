#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessExplorer.h"
#include "ZazovoruVoda/Device/DeviceProcessProjection.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace {

constexpr int kProcessCount = 2000;

/// A fixed linear congruential sequence, so every run builds the same reading.
class Sequence
{
public:
    std::uint32_t next(std::uint32_t bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((m_state >> 33) % bound);
    }

private:
    std::uint64_t m_state = 20240601;
};

const std::vector<std::string> kApplicationNames{
    "Firefox",    "Chromium", "Code",     "Thunderbird", "LibreOffice", "GIMP",         "Inkscape", "Krita",
    "Blender",    "Slack",    "Telegram", "Signal",      "Spotify",     "VLC",          "Steam",    "Zoom",
    "微信",       "钉钉",     "飞书",     "网易云音乐",  "WPS 文字",    "Evolution",    "Nautilus", "Terminal",
    "Calculator", "Obsidian", "Zotero",   "KeePassXC",   "Discord",     "Postman",      "Insomnia", "DBeaver",
    "Emacs",      "Kate",     "Okular",   "Dolphin",     "Remmina",     "Transmission", "Shotwell", "Rhythmbox"};

const std::vector<std::string> kDaemonNames{"kworker/u16:3-events_unbound",
                                            "systemd-journald",
                                            "pipewire",
                                            "wireplumber",
                                            "gvfsd-metadata",
                                            "at-spi-bus-launcher",
                                            "dbus-daemon",
                                            "tracker-miner-fs-3",
                                            "gnome-shell",
                                            "xdg-desktop-portal",
                                            "bash",
                                            "zsh",
                                            "python3",
                                            "node",
                                            "cargo",
                                            "rust-analyzer",
                                            "clangd",
                                            "ssh-agent",
                                            "gpg-agent",
                                            "containerd-shim-runc-v2",
                                            "postgres",
                                            "redis-server",
                                            "com.example.VeryLongServiceNameThatIsCut"};

/// A realistic reading: a fifth of the processes belong to forty applications (one main process each, the rest
/// helpers), the others are background processes; most have a CPU share, a few have none yet.
std::vector<DeviceProcess> makeReading()
{
    Sequence sequence;
    std::vector<DeviceProcessApplication> applications;
    for (const std::string &name : kApplicationNames)
        applications.push_back({.bundlePath = "/usr/share/applications/" + name + ".desktop",
                                .bundleIdentifier = "org.example." + name,
                                .name = name,
                                .executablePath = "/opt/" + name + "/" + name});

    std::vector<DeviceProcess> processes;
    processes.reserve(kProcessCount);
    for (int index = 0; index < kProcessCount; ++index) {
        DeviceProcess process;
        process.pid = 300 + index * 7 + static_cast<std::int32_t>(sequence.next(7));
        process.startedMicroseconds = 1'700'000'000'000'000ULL + sequence.next(1'000'000'000);
        process.parentPID = 1;
        process.ownerUID = 1000;
        process.threadCount = 1 + sequence.next(40);
        process.residentBytes = static_cast<std::uint64_t>(sequence.next(1 << 20)) * (1 + sequence.next(1200));
        if (sequence.next(10) != 0)
            process.cpuPercent = sequence.next(10'000) / 1000.0;
        if (index % 5 == 0) {
            const DeviceProcessApplication &app = applications[sequence.next(applications.size())];
            process.application = app;
            const bool main = sequence.next(6) == 0;
            process.name = main ? app.name : app.name + " Helper (Renderer)";
            process.executablePath = main ? app.executablePath : "/opt/" + app.name + "/helper";
        } else {
            const std::string &name = kDaemonNames[sequence.next(kDaemonNames.size())];
            process.name = name.substr(0, 31);
            process.executablePath = "/usr/bin/" + name;
        }
        processes.push_back(std::move(process));
    }
    return processes;
}

const std::vector<DeviceProcess> &reading()
{
    static const std::vector<DeviceProcess> processes = makeReading();
    return processes;
}

// Argument 0: not grouped, 1: grouped.
void BM_ProcessProjectionBuild(benchmark::State &state)
{
    const bool grouped = state.range(0) != 0;
    for (auto _ : state) {
        DeviceProcessProjection projection(reading(), grouped);
        benchmark::DoNotOptimize(projection);
    }
    state.SetItemsProcessed(state.iterations() * kProcessCount);
}
BENCHMARK(BM_ProcessProjectionBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Argument: the sort key (cpu, memory, name, pid); the whole reading, no query, sorted afresh.
void BM_ProcessPresentationSort(benchmark::State &state)
{
    const auto sort = static_cast<DeviceProcessSort>(state.range(0));
    const DeviceProcessProjection projection(reading(), state.range(1) != 0);
    for (auto _ : state) {
        auto presentation = projection.presentation(DeviceProcessFilter::all, "", sort, false, {});
        benchmark::DoNotOptimize(presentation);
    }
    state.SetLabel(std::string(rawValue(sort)) + (state.range(1) != 0 ? " grouped" : " flat"));
}
BENCHMARK(BM_ProcessPresentationSort)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A query typed in the search field: ASCII that matches some, a pid fragment, Chinese, and one that matches none.
void BM_ProcessPresentationQuery(benchmark::State &state)
{
    static const std::vector<std::string> queries{"helper", "12", "微信", "zzzz"};
    const std::string &query = queries[static_cast<std::size_t>(state.range(0))];
    const DeviceProcessProjection projection(reading(), false);
    for (auto _ : state) {
        auto presentation = projection.presentation(DeviceProcessFilter::all, query, DeviceProcessSort::cpu, false, {});
        benchmark::DoNotOptimize(presentation);
    }
    state.SetLabel(query);
}
BENCHMARK(BM_ProcessPresentationQuery)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The explorer's steady state: the rows on screen keep their places across a new reading.
void BM_ProcessPresentationPreviousOrder(benchmark::State &state)
{
    const DeviceProcessProjection projection(reading(), false);
    std::vector<std::string> previous;
    for (const DeviceProcessGroup &row :
         projection.presentation(DeviceProcessFilter::all, "", DeviceProcessSort::pid, true, {}).rows)
        previous.push_back(row.id);
    previous.resize(previous.size() * 9 / 10);
    for (auto _ : state) {
        auto presentation =
            projection.presentation(DeviceProcessFilter::all, "", DeviceProcessSort::cpu, false, previous);
        benchmark::DoNotOptimize(presentation);
    }
}
BENCHMARK(BM_ProcessPresentationPreviousOrder)->Unit(benchmark::kMicrosecond);

// One full update of the explorer: attribution, projection and one presentation.
void BM_ProcessReadingToRows(benchmark::State &state)
{
    for (auto _ : state) {
        const auto attributed = DeviceProcessExplorer::inheritApplications(reading());
        const DeviceProcessProjection projection(attributed, true);
        auto presentation = projection.presentation(DeviceProcessFilter::all, "", DeviceProcessSort::cpu, false, {});
        benchmark::DoNotOptimize(presentation);
    }
}
BENCHMARK(BM_ProcessReadingToRows)->Unit(benchmark::kMicrosecond);

void BM_ProcessFlatResults(benchmark::State &state)
{
    for (auto _ : state) {
        auto results =
            DeviceProcessExplorer::results(reading(), DeviceProcessFilter::all, "", DeviceProcessSort::name, true);
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_ProcessFlatResults)->Unit(benchmark::kMicrosecond);

} // namespace
