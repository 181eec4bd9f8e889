#include "QuorvelDarireri/Checks/Device/DeviceModuleChecks.h"

#include "QuorvelDarireri/Checks/Device/DeviceModuleCheckRun.h"
#include "QuorvelDarireri/Checks/Device/DeviceSensorRecoveryChecks.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace QuorvelDarireri {

namespace DeviceModuleChecksFrame {
namespace {

void writeLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace
} // namespace DeviceModuleChecksFrame

using namespace DeviceModuleChecksFrame;

DeviceModuleCheckRun::DeviceModuleCheckRun(const DeviceModuleChecks::Options &options) : options(options) {}

// The models go before the folder they stand on is removed by the run; their samplers stop with them.
DeviceModuleCheckRun::~DeviceModuleCheckRun() = default;

DeviceStatusModel &DeviceModuleCheckRun::makeModel(const std::filesystem::path &directory)
{
    // The device module's own assembly: the same readers, sensors and actors as the running program, and no
    // notification service (alerts report themselves unavailable).
    m_modules.push_back(std::make_unique<DeviceStatusModule>(directory, m_machine.platform()));
    return m_modules.back()->model();
}

int DeviceModuleChecks::run(const QStringList &)
{
    return failureAnswer(runWith(Options{}));
}

CheckCounts DeviceModuleChecks::runWith(const Options &options)
{
    CheckCounts counts;
    runFrame(options, counts, true);
    return counts;
}

void DeviceModuleChecks::runStages(CheckCounts &counts, const QStringList &)
{
    runFrame(Options{}, counts, false);
}

void DeviceModuleChecks::runFrame(const Options &options, CheckCounts &counts, bool printsSummary)
{
    std::filesystem::path fixtureDirectory;
    {
        DeviceModuleCheckRun run(options);
        run.counts = counts;

        // The nested suites' checks count with their failures: a failure of theirs is one of the checks in the
        // total, so the passed figure can never fall below zero.
        // A nested suite this build lacks is one failed check: the run cannot pass without it.
        if (options.topEntrySuite)
            run.counts += options.topEntrySuite();
        else
            run.record(false, CheckDispatch::missingSuiteTitle("WorkbenchTopEntryChecks.run"));
        // The form suite prints its own summary with its own total; only its failures count here, so this
        // suite's total stays its own checks while a failed form check still fails the run.
        if (options.formSuite)
            run.counts.failures += options.formSuite().failures;
        else
            run.record(false, CheckDispatch::missingSuiteTitle("DeviceMonitoringFormChecks.run"));
        run.counts += DeviceSensorRecoveryChecks::run();

        const std::filesystem::path folder =
            options.temporaryFolder.empty() ? checkTemporaryFolder() : options.temporaryFolder;
        run.fixtureDirectory = folder / ("quorvel-device-check-" +
                                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
        fixtureDirectory = run.fixtureDirectory;

        runDeviceFormatterChecks(run);
        runDeviceLayoutChecks(run);
        if (options.beforeDashboard && run.suiteModel)
            options.beforeDashboard(*run.suiteModel);
        runDeviceDashboardChecks(run);
        if (options.samplesMachine) {
            runDeviceTrendChecks(run);
            runDeviceSamplerChecks(run);
        }

        counts = run.counts;
    }
    // The run's models are gone by now: their recorders may still be writing into the fixture folder until their
    // executors are drained, and a folder removed before that would come back with the late files. The summary
    // comes before the folder goes.
    if (printsSummary)
        writeLine(summaryLine(counts));
    removeFixtureItem(fixtureDirectory);
}

std::string DeviceModuleChecks::summaryLine(const CheckCounts &counts)
{
    const std::int64_t total = std::max<std::int64_t>(counts.checks, 0);
    const std::int64_t passed = std::clamp<std::int64_t>(counts.checks - counts.failures, 0, total);
    return "Device module checks: " + std::to_string(passed) + "/" + std::to_string(total) + " passed";
}

int DeviceModuleChecks::failureAnswer(const CheckCounts &counts)
{
    if (counts.checks <= 0)
        return 1;
    const std::int64_t failures = std::max<std::int64_t>(0, counts.failures);
    return static_cast<int>(std::min<std::int64_t>(failures, std::numeric_limits<int>::max()));
}

std::chrono::milliseconds DeviceModuleChecks::waitLimit(double seconds)
{
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * CheckWait::timeScale() * 1000)));
}

void DeviceModuleChecks::removeFixtureItem(const std::filesystem::path &item)
{
    std::error_code ignored;
    std::filesystem::remove_all(item, ignored);
}

} // namespace QuorvelDarireri
