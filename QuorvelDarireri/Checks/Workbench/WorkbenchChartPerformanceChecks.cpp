/*
 * Builds small device histories with known answers, projects them into chart data and compares
 * line runs, axis bounds and visible samples with those answers. The helper project fixes the
 * window settings, so a case differs only in its points, chart kind and end time. Dates are
 * offsets from one constant moment, which keeps the expected numbers the same on every run. The
 * last part projects an hour of samples 200 times and checks both the number of points drawn and
 * the time taken.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchChartPerformanceChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/Device/DeviceHistoryChartData.h"

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceChartKind;
using ZazovoruVoda::DeviceHistoryChartData;
using ZazovoruVoda::DeviceHistoryPoint;
using ZazovoruVoda::Uuid;

namespace {

using Reading = std::optional<double>;
// Not a number and infinity stand for readings that arrived but are unusable, as opposed to an
// empty optional, where no reading arrived.
constexpr double kChartCheckNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kChartCheckInfinity = std::numeric_limits<double>::infinity();
// Fixed origin of the time axis; the cases state their times as seconds after it.
const Date kChartCheckT = Date::fromUnixSeconds(1'800'000'000);

// Fills one sample from an offset in seconds and its readings, where nullopt means no value. The
// selected network segment keeps its default; the interface switch case sets it afterwards.
DeviceHistoryPoint chartCheckPoint(double offset, const Uuid &segment, Reading cpu, Reading down, Reading up,
                                   Reading cpuTemperature, Reading gpuTemperature, Reading memory)
{
    DeviceHistoryPoint point;
    point.date = kChartCheckT.addingSeconds(offset);
    point.segment = segment;
    point.cpuPercent = cpu;
    point.downloadBytesPerSecond = down;
    point.uploadBytesPerSecond = up;
    point.cpuTemperature = cpuTemperature;
    point.gpuTemperature = gpuTemperature;
    point.memoryPercent = memory;
    return point;
}

// Reduces runs to their lengths, which is enough to see where a line was broken: {2, 1} means two
// joined points, a gap and a single point.
std::vector<std::size_t> chartCheckRunSizes(const std::vector<std::vector<ZazovoruVoda::DevicePoint>> &runs)
{
    std::vector<std::size_t> sizes;
    for (const auto &run : runs)
        sizes.push_back(run.size());
    return sizes;
}

/// The budget holds as written in a release build; a sanitizer build stretches it by the run's time scale.
double chartCheckBudgetSeconds()
{
    // A time scale of 1 gives 2 seconds, a scale of 3 gives 6.
    return 2.0 * CheckWait::timeScale();
}

/// Seconds on the clock that keeps counting while the machine sleeps (CLOCK_BOOTTIME): the loop is timed as a
/// whole, a suspend in its middle included.
double continuousSeconds()
{
    timespec value{};
    ::clock_gettime(CLOCK_BOOTTIME, &value);
    // Joins whole seconds and nanoseconds; only the difference of two such values has a meaning
    // here.
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_nsec) / 1e9;
}

// The window is five minutes long and ends at the given time, so samples older than 300 seconds
// before it drop out. The flag after the length is set for network charts only.
DeviceHistoryChartData project(const std::vector<DeviceHistoryPoint> &points, DeviceChartKind kind, Date end)
{
    return DeviceHistoryChartData(points, kind, 5, kind == DeviceChartKind::network, end);
}

} // namespace

CheckCounts WorkbenchChartPerformanceChecks::run()
{
    CheckCounts counts;
    // Two random segment ids; the cases rely only on their being different from each other.
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    const auto at = [](double seconds) { return kChartCheckT.addingSeconds(seconds); };

    // 1–2: an empty history.
    const DeviceHistoryChartData empty = project({}, DeviceChartKind::network, kChartCheckT);
    counts.record(!empty.hasReadings && empty.visible.empty() && empty.end == kChartCheckT,
                  QStringLiteral("empty chart preserves its unavailable state and reference time"));
    counts.record(empty.runs(0, 300, 100).empty(), QStringLiteral("empty chart cannot invent a zero-valued line"));

    // 3–6: the gap history.
    const std::vector<DeviceHistoryPoint> gaps = {
        chartCheckPoint(0, a, 10, 10, 5, 10, 5, 10),
        chartCheckPoint(2, a, 20, 20, 6, 20, 6, 20),
        chartCheckPoint(4, a, std::nullopt, std::nullopt, 7, std::nullopt, 7, std::nullopt),
        chartCheckPoint(6, a, 30, 30, 8, 30, 8, 30),
        chartCheckPoint(8, b, 40, 40, 9, 40, 9, 40),
        chartCheckPoint(10, b, kChartCheckNaN, kChartCheckNaN, kChartCheckInfinity, kChartCheckNaN, kChartCheckInfinity,
                        kChartCheckNaN),
        chartCheckPoint(12, b, 50, 50, 10, 50, 10, 50),
    };
    // The end is the time of the last sample, so all seven fall inside the window.
    const DeviceHistoryChartData gapData = project(gaps, DeviceChartKind::network, at(12));
    // Download reads 10, 20, missing, 30, then 40 under segment b, not a number, 50. The line
    // breaks at the missing value, at the change of segment and at the unusable value, which
    // leaves runs of 2, 1, 1 and 1.
    const auto downloadRuns = gapData.runs(0, 300, 100);
    counts.record(
        chartCheckRunSizes(downloadRuns) == std::vector<std::size_t>{2, 1, 1, 1},
        QStringLiteral("missing values, sample discontinuities and nonfinite reads each break download lines"));
    // Upload has a value where download is missing, so 5, 6, 7 and 8 stay joined. The new segment
    // starts a run with 9, and infinity separates it from 10.
    counts.record(chartCheckRunSizes(gapData.runs(1, 300, 100)) == std::vector<std::size_t>{4, 1, 1},
                  QStringLiteral("upload retains its independent valid samples across a missing download"));
    bool finite = true;
    for (const auto &run : downloadRuns) {
        for (const ZazovoruVoda::DevicePoint &point : run)
            finite = finite && std::isfinite(point.x) && std::isfinite(point.y);
    }
    counts.record(finite, QStringLiteral("nonfinite readings never become chart coordinates"));
    // The largest usable reading is 50, yet the axis does not shrink below 1000.
    counts.record(gapData.minValue == 0 && gapData.maxValue == 1000,
                  QStringLiteral("small network samples keep the minimum decimal axis of 1 KB/s"));

    // 7–9: axis bounds.
    const DeviceHistoryChartData peak = project({chartCheckPoint(0, a, 1000, 1000, 3'000'000, 1000, 3'000'000, 1000)},
                                                DeviceChartKind::network, kChartCheckT);
    // Upload peaks at 3,000,000 while download is only 1000. The next step in the 1-2-5 series is
    // 5,000,000, so this maximum shows that upload was counted.
    counts.record(peak.maxValue == 5'000'000,
                  QStringLiteral("network axis includes upload peaks and rounds up to a 1-2-5 decimal step"));
    // Readings of 46 and 79 must give 40 and 90; rounding 79 up to the next ten without padding
    // would stop at 80.
    const DeviceHistoryChartData thermal =
        project({chartCheckPoint(0, a, 46, 46, 79, 46, 79, 46)}, DeviceChartKind::thermal, kChartCheckT);
    counts.record(thermal.minValue == 40 && thermal.maxValue == 90,
                  QStringLiteral("thermal axis uses padded ten-degree bounds"));
    const DeviceHistoryChartData oversized =
        project({chartCheckPoint(0, a, 20, 20, std::nullopt, 20, std::nullopt, 20),
                 chartCheckPoint(2, a, 140, 140, std::nullopt, 140, std::nullopt, 140)},
                DeviceChartKind::cpu, at(2));
    // A reading of 140 is drawn at y 0, the top edge of the chart. The emptiness tests come first
    // because back() needs an element.
    const bool clipped = !oversized.series.empty() && !oversized.series[0].empty() &&
                         oversized.series[0].back().location && oversized.series[0].back().location->y == 0;
    counts.record(oversized.maxValue == 100 && oversized.minValue == 0 && clipped,
                  QStringLiteral("percentage charts keep their 0–100 range and clip oversized readings"));

    // 10–11: an interface switch.
    DeviceHistoryPoint switched = chartCheckPoint(20, a, 30, 30, std::nullopt, 30, std::nullopt, 30);
    // The sample keeps segment a and changes only the selected network segment, so the network
    // line must break here while the CPU line stays whole.
    switched.selectedNetworkSegment = b;
    const std::vector<DeviceHistoryPoint> networkSwitch = {
        chartCheckPoint(0, a, 20, 20, std::nullopt, 20, std::nullopt, 20), switched};
    const std::vector<DeviceHistoryPoint> cpuSwitch = {
        chartCheckPoint(0, a, 20, 20, std::nullopt, 20, std::nullopt, 20), switched};
    const DeviceHistoryChartData network = project(networkSwitch, DeviceChartKind::network, at(50));
    const DeviceHistoryChartData cpu = project(cpuSwitch, DeviceChartKind::cpu, at(50));
    counts.record(chartCheckRunSizes(network.runs(0, 300, 100)) == std::vector<std::size_t>{1, 1} &&
                      chartCheckRunSizes(cpu.runs(0, 300, 100)) == std::vector<std::size_t>{2},
                  QStringLiteral("an interface selection breaks the selected network series without splitting CPU"));
    // The window runs from -250 to 50 seconds, so the sample at 20 lies at (20 + 250) / 300 = 0.9
    // of the width. A small tolerance absorbs floating-point rounding.
    const bool tailKept = !network.series[0].empty() && network.series[0].back().location &&
                          std::fabs(network.series[0].back().location->x - 0.9) < 0.000001;
    // Second 50 lies 30 seconds after the last sample and second 10 lies midway between the two;
    // neither lookup may return a neighbouring reading.
    counts.record(network.end == at(50) && tailKept && !network.point(at(50), DeviceChartKind::network, 2) &&
                      !network.point(at(10), DeviceChartKind::network, 2),
                  QStringLiteral("the time axis keeps the unsampled tail and gap instead of snapping either to a "
                                 "previous reading"));

    // 12–13: an hour of 2-second samples.
    std::vector<DeviceHistoryPoint> hour;
    hour.reserve(1801);
    // The upper bound is included: 1801 samples two seconds apart, the last one at 3600.
    for (int i = 0; i <= 1800; ++i) {
        // The remainders make the values rise and jump back in patterns of different length. None
        // is missing, so nothing should break the line.
        const double large = (i % 79) * 100'000.0;
        const double small = (i % 37) * 10'000.0;
        hour.push_back(chartCheckPoint(2.0 * i, a, large, large, small, large, small, large));
    }
    const DeviceHistoryChartData hourData = project(hour, DeviceChartKind::network, at(3600));
    // From 3300 to 3600 seconds in steps of 2, both ends included, makes 300 / 2 + 1 = 151
    // samples.
    counts.record(hourData.visible.size() == 151 && hourData.visible.front().date == at(3300),
                  QStringLiteral("one hour of retained samples yields exactly the last five minutes including the "
                                 "boundary"));
    const auto hourRuns = hourData.runs(0, 300, 100);
    // The first run holding all 151 samples means that none was thinned out and no gap was
    // introduced.
    counts.record(!hourRuns.empty() && hourRuns.front().size() == 151,
                  QStringLiteral("long-history projection keeps every measured visible sample"));

    // 14: a peak just outside the window.
    const DeviceHistoryChartData oldPeak =
        project({chartCheckPoint(0, a, 1e12, 1e12, std::nullopt, 1e12, std::nullopt, 1e12),
                 chartCheckPoint(302, a, 500, 500, std::nullopt, 500, std::nullopt, 500)},
                DeviceChartKind::network, at(302));
    // The window starts at second 2, so the huge reading at 0 is just outside it. The remaining
    // 500 yields the minimum axis of 1000.
    counts.record(oldPeak.visible.size() == 1 && oldPeak.maxValue == 1000,
                  QStringLiteral("out-of-window peaks cannot inflate the current axis"));

    // 15–16: the redraw loop.
    std::size_t drawn = 0;
    // The hour of samples is built before the clock starts, so only projecting and drawing are
    // timed.
    const double start = continuousSeconds();
    for (int i = 0; i < 200; ++i) {
        // The projection is made anew in each pass, as a redraw would do, so its cost is part of
        // the measured time.
        const DeviceHistoryChartData data = project(hour, DeviceChartKind::network, at(3600));
        for (std::size_t series = 0; series < 2; ++series) {
            for (const auto &run : data.runs(series, 600, 180))
                drawn += run.size();
        }
    }
    // Taken before the results are recorded, which keeps the recording out of the measurement.
    const double elapsed = continuousSeconds() - start;
    // 200 passes of 2 series with 151 points make 60,400. Checking the sum also shows that the
    // timed loop did its full work.
    counts.record(drawn == 60'400, QStringLiteral("repeated chart projections preserve both complete network series"));
    counts.record(elapsed < chartCheckBudgetSeconds(),
                  QStringLiteral("200 redraw projections of an hour-long history stay below a two-second aggregate "
                                 "budget"));
    // The measured time is printed whether or not the budget was met.
    printCheckDetail(QStringLiteral("chart projection: 200 iterations, 1801 retained samples, 151 visible samples, ") +
                     QString::number(elapsed, 'f', 3) + QStringLiteral(" seconds"));
    return counts;
}

} // namespace QuorvelDarireri
