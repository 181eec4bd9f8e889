#pragma once

#include "QuorvelDarireri/Mini/WorkbenchMiniDeviceData.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Device/DeviceCardPreference.h"
#include "ZazovoruVoda/Device/DeviceHistoryPoint.h"
#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessGroup.h"
#include "ZazovoruVoda/Device/DeviceSnapshot.h"
#include "ZazovoruVoda/Foundation/WallClock.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class DeviceStatusModel;

/// The device module's self-check behind `--device-check`: the traffic, storage and memory figures, the dashboard
/// layout's persistence, undo and older schema, the dashboard grid's projections on the core grid, the trend
/// history's segments and cadence with only the top-entry summary watching, and what this machine's real CPU,
/// memory, process, thermal and fan samplers deliver. Before its own checks it runs the nested suites it is given
/// and the sensor reader's recovery suite, and folds their counts into its own; the device page's own stages follow
/// the module checks. Ends with the sensor evidence line, the "Device module checks: " summary and the removal of
/// its fixture folder.
class DeviceModuleChecks
{
public:
    struct Options
    {
        /// Nested suites run first, in this order; each prints its own lines and answers its counts. Unset: the
        /// suite is not in this build, which is one failed check of this suite.
        std::function<CheckCounts()> topEntrySuite;
        /// The monitoring form suite; only its failures are added to this suite's counts. Unset: as above.
        std::function<CheckCounts()> formSuite;
        /// Where the fixture folder is made; empty: the system temporary folder.
        std::filesystem::path temporaryFolder;
        /// Runs on the suite model after the layout checks and before the dashboard checks (a test plants a fault).
        std::function<void(DeviceStatusModel &)> beforeDashboard;
        /// Runs on the suite model after the interface-filter checks, before the cadence checks.
        std::function<void(DeviceStatusModel &)> beforeCadence;
        /// Edits the history the Mini projection check hands to the Mini's builder (a test plants a fault).
        std::function<void(std::vector<ZazovoruVoda::DeviceHistoryPoint> &)> beforeMiniProjection;
        /// False: the run ends after the dashboard checks, without the stages that sample this machine in real time.
        bool samplesMachine = true;
    };

    /// Registered as "DeviceModuleChecks.run": the whole run with its summary line; answers `failureAnswer`.
    static int run(const QStringList &arguments);
    /// The whole run with these options: the stages, the summary line, then the fixture folder's removal.
    static CheckCounts runWith(const Options &options);
    /// The stages without the summary line, adding to `counts`; the fixture folder is gone when it returns.
    static void runStages(CheckCounts &counts, const QStringList &arguments);

    /// "Device module checks: " passed "/" total " passed", never with a negative figure.
    static std::string summaryLine(const CheckCounts &counts);
    /// The exit answer for what a run recorded: the failure count, or 1 when no check ran. Never negative.
    static int failureAnswer(const CheckCounts &counts);
    /// A limit of the real-time waits, stretched by CheckWait::timeScale() in sanitizer builds.
    static std::chrono::milliseconds waitLimit(double seconds);

    // ----- predicates and formats of the sampler checks -----
    /// Every process has a start time and an owner; true for an empty list.
    static bool processRowsArePopulated(const std::vector<ZazovoruVoda::DeviceProcess> &processes);
    /// The first row of this program's own process.
    static std::optional<ZazovoruVoda::DeviceProcess>
    ownProcessRow(const std::vector<ZazovoruVoda::DeviceProcess> &processes);
    /// True when the process-action policy refuses the process for this program and user.
    static bool isProtectedProcess(const ZazovoruVoda::DeviceProcess &process);
    static std::int64_t countMatchingRecords(std::int64_t start,
                                             const std::vector<ZazovoruVoda::DeviceProcessGroup> &rows);
    /// Every point is dated at or after the time on `clock` (the system's when none) minus 61 s, the time read anew
    /// for each point; true for no points (the caller asks for as many as it needs).
    static bool networkPointsAreRecent(const std::vector<WorkbenchMiniNetworkPoint> &points,
                                       const ZazovoruVoda::WallClock *clock = nullptr);
    /// 0 <= t < 130 °C.
    static bool isPlausibleTemperature(double celsius);
    /// Every present reading lies in 0...20000; absent entries are skipped.
    static bool readingsAreInRange(const std::vector<std::optional<double>> &readings);
    /// One decimal ("54.5").
    static std::string formatReading(double reading);
    /// "unavailable" for an absent entry (and for one that is no whole number of RPM at all), else the reading with
    /// its fraction cut off.
    static std::vector<std::string> formattedReadings(const std::vector<std::optional<double>> &readings);
    /// "SENSOR EVIDENCE cpu=… gpu=… fans=… source=…" for a snapshot.
    static std::string sensorEvidenceLine(const ZazovoruVoda::DeviceSnapshot &snapshot);

    // ----- dashboard fixture helpers -----
    static std::optional<ZazovoruVoda::DeviceCardPreference>
    cardPreference(ZazovoruVoda::DeviceCardID id, const std::vector<ZazovoruVoda::DeviceCardPreference> &cards);
    /// Columns 6, rows 5, hidden, ring meter.
    static void memoryCardEdit(ZazovoruVoda::DeviceCardPreference &card);
    static void showCardEdit(ZazovoruVoda::DeviceCardPreference &card);
    /// The hidden cards, in their order.
    static std::vector<ZazovoruVoda::DeviceCardPreference>
    hiddenDashboardCards(const std::vector<ZazovoruVoda::DeviceCardPreference> &cards);

    /// Removes a fixture file or folder with everything in it; a failure is ignored.
    static void removeFixtureItem(const std::filesystem::path &item);

private:
    static void runFrame(const Options &options, CheckCounts &counts, bool printsSummary);
};

} // namespace QuorvelDarireri
