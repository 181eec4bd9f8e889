#include "QuorvelDarireri/Checks/Device/DeviceProcessPresentationChecks.h"

#include "QuorvelDarireri/DevicePage/DeviceProcessPresentationModel.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/Device/DeviceProcessProjection.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessApplication;
using ZazovoruVoda::DeviceProcessFilter;
using ZazovoruVoda::DeviceProcessSort;

namespace {

constexpr double kBaseDate = 100;

const DeviceProcessApplication kSyntheticApplication{"/Applications/Synthetic.app", "test.process-projection",
                                                     "Synthetic App",
                                                     "/Applications/Synthetic.app/Contents/MacOS/Synthetic"};

// Sanitizer builds run slower; their waits stretch by the factor the test script sets, never shrink.
std::chrono::milliseconds waitLimit()
{
    return CheckWait::scaled(std::chrono::milliseconds(10'000));
}

std::vector<std::string> namesOf(const DeviceProcessPresentationModel &model)
{
    std::vector<std::string> names;
    for (const auto &row : model.snapshot().rows)
        names.push_back(row.name);
    return names;
}

struct Options
{
    bool grouped = false;
    DeviceProcessFilter filter = DeviceProcessFilter::all;
    std::string query{};
    bool resetOrder = false;
};

void request(DeviceProcessPresentationModel &model, const std::vector<DeviceProcess> &reading, const Options &options)
{
    model.update(reading, options.grouped, options.filter, options.query, DeviceProcessSort::cpu, false,
                 options.resetOrder);
}

ZazovoruVoda::DeviceProcessFilterCount countOf(const DeviceProcessPresentationModel &model, DeviceProcessFilter filter,
                                               bool *found)
{
    const auto entry = model.snapshot().counts.find(filter);
    *found = entry != model.snapshot().counts.end();
    return *found ? entry->second : ZazovoruVoda::DeviceProcessFilterCount{};
}

/// The reference's containment: blind to case and to diacritics alike, in every locale.
bool containsFolded(const std::string &text, const std::string &query)
{
    return ZazovoruVoda::Text::folded(text).find(ZazovoruVoda::Text::folded(query)) != std::string::npos;
}

/// The query without white space and line breaks, Unicode's as well as ASCII's, at either end.
std::string trimmed(const std::string &text)
{
    return ZazovoruVoda::Text::trimmed(text);
}

/// Two decimals with a point in every locale: the program runs in the user's, where printf may write a comma.
std::string twoDecimals(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("nan");
}

std::string filterName(DeviceProcessFilter filter)
{
    return std::string(ZazovoruVoda::rawValue(filter));
}

} // namespace

DeviceProcess DeviceProcessPresentationChecks::syntheticProcess(std::int32_t pid, const std::string &name,
                                                                double cpuPercent,
                                                                std::optional<DeviceProcessApplication> application,
                                                                std::optional<double> sampledAt)
{
    DeviceProcess process;
    process.pid = pid;
    process.name = name;
    process.executablePath = "/synthetic/process-" + std::to_string(pid);
    process.cpuPercent = cpuPercent;
    process.residentBytes = std::uint64_t(pid) * 1024;
    process.threadCount = 1;
    process.sampledAt = Date{sampledAt.value_or(kBaseDate)};
    process.startedMicroseconds = 1;
    process.parentPID = 0;
    process.ownerUID = 501;
    process.application = std::move(application);
    return process;
}

void DeviceProcessPresentationChecks::run(CheckCounts &counts, const QStringList &)
{
    const auto make = [](std::int32_t pid, const char *name, double cpu, double at,
                         std::optional<DeviceProcessApplication> application = std::nullopt) {
        return syntheticProcess(pid, name, cpu, std::move(application), at);
    };
    const std::vector<DeviceProcess> r1{make(21, "First", 1.0, kBaseDate), make(32, "Second", 9.0, kBaseDate)};
    const std::vector<DeviceProcess> r2{make(21, "First", 95.0, kBaseDate + 2), make(32, "Second", 2.0, kBaseDate + 2)};
    const std::vector<DeviceProcess> r3{make(21, "Main", 3.0, kBaseDate, kSyntheticApplication),
                                        make(32, "Helper", 4.0, kBaseDate, kSyntheticApplication),
                                        make(43, "Independent", 1.0, kBaseDate)};
    const std::vector<DeviceProcess> r4{make(21, "First", 99.0, kBaseDate + 4), make(32, "Second", 1.0, kBaseDate + 4)};
    const std::vector<DeviceProcess> r5;

    DeviceProcessPresentationModel model;
    const auto wait = [&model] { return model.waitUntilIdle(waitLimit()); };
    bool found = false;

    request(model, r1, {});
    bool idle = wait();
    counts.record(idle && namesOf(model) == std::vector<std::string>{"Second", "First"},
                  "initial process presentation applies the selected sort");
    counts.record(idle && model.snapshot().matchingCount == 2 &&
                      countOf(model, DeviceProcessFilter::all, &found).processCount == 2 && found,
                  "rows and filter counts are published from one reading");

    request(model, r2, {});
    idle = wait();
    {
        bool holds = idle && namesOf(model) == std::vector<std::string>{"Second", "First"};
        if (holds) {
            const auto &rows = model.snapshot().rows;
            holds = rows[0].cpuPercent() == std::optional<double>(2.0) &&
                    rows[1].cpuPercent() == std::optional<double>(95.0);
        }
        counts.record(holds, "a new sample updates readings while retaining visible row order");
    }

    request(model, r2, {false, DeviceProcessFilter::all, "First"});
    request(model, r2, {false, DeviceProcessFilter::all, "does not exist"});
    request(model, r2, {false, DeviceProcessFilter::all, "Second"});
    idle = wait();
    counts.record(idle && namesOf(model) == std::vector<std::string>{"Second"} && model.snapshot().matchingCount == 1,
                  "rapid search requests publish only the most recent query");
    counts.record(idle && countOf(model, DeviceProcessFilter::all, &found).processCount == 2 && found,
                  "search results do not rewrite the unsearched filter totals");

    request(model, r3, {true});
    idle = wait();
    counts.record(idle && model.snapshot().grouped && model.snapshot().rows.size() == 2 &&
                      model.snapshot().matchingCount == 3,
                  "group mode and grouped rows change together in one published snapshot");
    counts.record(idle &&
                      countOf(model, DeviceProcessFilter::applications, &found) ==
                          ZazovoruVoda::DeviceProcessFilterCount{1, 2} &&
                      found,
                  "application totals distinguish one group from its two real members");

    request(model, r3, {});
    idle = wait();
    counts.record(idle && !model.snapshot().grouped && model.snapshot().rows.size() == 3 &&
                      countOf(model, DeviceProcessFilter::applications, &found) ==
                          ZazovoruVoda::DeviceProcessFilterCount{2, 2} &&
                      found,
                  "individual mode retains all members and reports individual counts");

    request(model, r1, {false, DeviceProcessFilter::all, "", true});
    wait();
    request(model, r2, {false, DeviceProcessFilter::all, "", true});
    request(model, r4, {});
    idle = wait();
    counts.record(idle && namesOf(model) == std::vector<std::string>{"First", "Second"} &&
                      model.snapshot().rows.front().cpuPercent() == std::optional<double>(99.0),
                  "a new reading superseding an unfinished explicit reorder still applies the requested reorder");

    request(model, r4, {false, DeviceProcessFilter::highMemory});
    request(model, r4, {false, DeviceProcessFilter::all, "First"});
    idle = wait();
    counts.record(idle && namesOf(model) == std::vector<std::string>{"First"},
                  "a cancelled filter cannot later replace a newer matching search");

    request(model, r5, {});
    idle = wait();
    counts.record(idle && model.snapshot().rows.empty() && model.snapshot().totalCount == 0 &&
                      model.snapshot().matchingCount == 0,
                  "a genuinely empty reading removes stale rows and counts");

    const DeviceProcessPresentationKey k1(r1, false, DeviceProcessFilter::all, "", DeviceProcessSort::cpu, false);
    const DeviceProcessPresentationKey k2(r1, false, DeviceProcessFilter::all, "", DeviceProcessSort::cpu, false);
    const DeviceProcessPresentationKey k3(r2, false, DeviceProcessFilter::all, "", DeviceProcessSort::cpu, false);
    counts.record(k1 == k2 && !(k1 == k3),
                  "the view observation key stays stable on hover and changes for a new sample");

    runLegacyComparison(counts);
}

std::optional<double> DeviceProcessPresentationChecks::legacyCPUPercent(const std::vector<DeviceProcess> &processes)
{
    double total = 0;
    for (const DeviceProcess &process : processes) {
        if (!process.cpuPercent || !std::isfinite(*process.cpuPercent))
            return std::nullopt;
        total += *process.cpuPercent;
    }
    return total;
}

std::vector<DeviceProcessPresentationChecks::LegacyGroup>
DeviceProcessPresentationChecks::legacyGroups(const std::vector<DeviceProcess> &processes, DeviceProcessFilter filter,
                                              const std::string &query)
{
    std::map<std::string, std::vector<DeviceProcess>> members;
    for (const DeviceProcess &process : processes) {
        const std::string key = process.application ? "app:" + process.application->key() : "pid:" + process.identity();
        members[key].push_back(process);
    }
    const std::string needle = trimmed(query);
    std::vector<LegacyGroup> groups;
    for (auto &[key, list] : members) {
        LegacyGroup group;
        group.id = key;
        group.name = list.front().application ? list.front().application->name : list.front().name;
        group.processes = list;
        std::stable_sort(group.processes.begin(), group.processes.end(),
                         [](const DeviceProcess &a, const DeviceProcess &b) { return a.pid < b.pid; });
        const bool anyApplication =
            std::any_of(list.begin(), list.end(), [](const auto &p) { return p.application.has_value(); });
        std::uint64_t memory = 0;
        for (const DeviceProcess &process : list)
            memory = memory > std::numeric_limits<std::uint64_t>::max() - process.residentBytes
                         ? std::numeric_limits<std::uint64_t>::max()
                         : memory + process.residentBytes;
        const std::optional<double> cpu = legacyCPUPercent(list);
        bool passes = true;
        switch (filter) {
        case DeviceProcessFilter::all:
            break;
        case DeviceProcessFilter::applications:
            passes = anyApplication;
            break;
        case DeviceProcessFilter::background:
            passes = !anyApplication;
            break;
        case DeviceProcessFilter::highCPU:
            passes = cpu && *cpu >= 5.0;
            break;
        case DeviceProcessFilter::highMemory:
            passes = memory > 524'287'999;
            break;
        }
        if (!passes)
            continue;
        if (!needle.empty()) {
            bool matches = containsFolded(group.name, needle);
            for (const DeviceProcess &process : group.processes)
                matches = matches || containsFolded(process.name, needle) ||
                          std::to_string(process.pid).find(needle) != std::string::npos;
            if (!matches)
                continue;
        }
        groups.push_back(std::move(group));
    }
    std::stable_sort(groups.begin(), groups.end(), [](const LegacyGroup &a, const LegacyGroup &b) {
        const double left = legacyCPUPercent(a.processes).value_or(-1);
        const double right = legacyCPUPercent(b.processes).value_or(-1);
        if (left != right)
            return left > right;
        return a.id < b.id;
    });
    return groups;
}

void DeviceProcessPresentationChecks::runLegacyComparison(CheckCounts &counts)
{
    std::vector<DeviceProcess> fixture;
    fixture.reserve(1324);
    for (int n = 1; n <= 1324; ++n)
        fixture.push_back(syntheticProcess(n + 10, "Worker " + std::to_string(n), double(n % 13),
                                           n <= 400 ? std::optional(kSyntheticApplication) : std::nullopt, kBaseDate));
    const std::array<DeviceProcessFilter, 5> filters{DeviceProcessFilter::all, DeviceProcessFilter::applications,
                                                     DeviceProcessFilter::background, DeviceProcessFilter::highCPU,
                                                     DeviceProcessFilter::highMemory};
    const ZazovoruVoda::DeviceProcessProjection projection(fixture, true);
    for (const DeviceProcessFilter filter : filters) {
        for (const std::string &query : {std::string(), std::string("Worker 100"), std::string("132")}) {
            const auto reference = legacyGroups(fixture, filter, query);
            const auto presentation = projection.presentation(filter, query, DeviceProcessSort::cpu, false, {});
            bool holds = presentation.rows.size() == reference.size();
            for (std::size_t index = 0; holds && index < reference.size(); ++index)
                holds = presentation.rows[index].id == reference[index].id;
            for (std::size_t index = 0; holds && index < reference.size(); ++index) {
                const auto &members = presentation.rows[index].processes;
                holds = members.size() == reference[index].processes.size();
                for (std::size_t member = 0; holds && member < members.size(); ++member)
                    holds = members[member].identity() == reference[index].processes[member].identity();
            }
            counts.record(holds, QString::fromStdString("1,324-process projection matches previous grouping/search "
                                                        "semantics for " +
                                                        filterName(filter) + ", query " +
                                                        (query.empty() ? std::string("empty") : query)));
        }
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> referenceTimes;
    std::vector<double> cachedTimes;
    long long referenceTotal = 0;
    long long cachedTotal = 0;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        for (const DeviceProcessFilter filter : filters)
            referenceTotal += static_cast<long long>(legacyGroups(fixture, filter, "").size());
        for (int repeat = 0; repeat < 4; ++repeat)
            referenceTotal += static_cast<long long>(legacyGroups(fixture, DeviceProcessFilter::all, "").size());
        referenceTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        start = Clock::now();
        const ZazovoruVoda::DeviceProcessProjection fresh(fixture, true);
        const auto presentation = fresh.presentation(DeviceProcessFilter::all, "", DeviceProcessSort::cpu, false, {});
        for (const DeviceProcessFilter filter : filters) {
            const auto entry = fresh.counts().find(filter);
            cachedTotal += entry == fresh.counts().end() ? 0 : entry->second.groupCount;
        }
        for (int repeat = 0; repeat < 4; ++repeat)
            cachedTotal += static_cast<long long>(presentation.rows.size());
        cachedTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    counts.record(referenceTotal == cachedTotal,
                  "timed legacy and cached paths cover the same counts and complete results");
    std::sort(referenceTimes.begin(), referenceTimes.end());
    std::sort(cachedTimes.begin(), cachedTimes.end());
    const double ratio = referenceTimes[1] / std::max(cachedTimes[1], 0.000001);
    const std::string line = "Process projection diagnostic: legacy body median " + twoDecimals(referenceTimes[1]) +
                             " ms; cached projection median " + twoDecimals(cachedTimes[1]) + " ms; ratio " +
                             twoDecimals(ratio) + "x; 1324 synthetic processes, 3 rounds\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

} // namespace QuorvelDarireri
