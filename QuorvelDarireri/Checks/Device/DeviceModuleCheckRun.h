#pragma once

#include "QuorvelDarireri/Checks/Device/DeviceModuleChecks.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class DeviceStatusModel;
class DeviceStatusModule;

/// What the stages of one device module run share: the counters, the fixture folder, the models built on it (each
/// with this machine's real samplers, as the device module builds them) and the values one stage captures for a
/// later one. Everything lives until the end of the run.
struct DeviceModuleCheckRun
{
    explicit DeviceModuleCheckRun(const DeviceModuleChecks::Options &options);
    ~DeviceModuleCheckRun();
    DeviceModuleCheckRun(const DeviceModuleCheckRun &) = delete;
    DeviceModuleCheckRun &operator=(const DeviceModuleCheckRun &) = delete;

    const DeviceModuleChecks::Options &options;
    CheckCounts counts;
    std::filesystem::path fixtureDirectory;

    /// A device model on `directory` without a notification service, kept until the end of the run.
    DeviceStatusModel &makeModel(const std::filesystem::path &directory);
    /// The suite model; made by the layout checks.
    DeviceStatusModel *suiteModel = nullptr;

    /// The dashboard checks' grid and what it opened; kept, without observers, until the end of the run.
    std::shared_ptr<void> dashboard;
    /// The suite model's layout when the dashboard checks began; every later layout check compares against it.
    std::optional<ZazovoruVoda::DeviceDashboardLayout> referenceLayout;

    // Captured by the trend checks for the cadence checks.
    ZazovoruVoda::Date startTime;
    std::optional<ZazovoruVoda::Uuid> miniNetworkSegment;
    std::optional<ZazovoruVoda::Uuid> cpuSegment;

    void record(bool passed, const QString &title) { counts.record(passed, title); }
    void record(bool passed, const char *title) { counts.record(passed, QString::fromUtf8(title)); }

private:
    MachineDeviceServices m_machine;
    std::vector<std::unique_ptr<DeviceStatusModule>> m_modules;
};

// The stages, in the order the run calls them.
void runDeviceFormatterChecks(DeviceModuleCheckRun &run);
void runDeviceLayoutChecks(DeviceModuleCheckRun &run);
void runDeviceDashboardChecks(DeviceModuleCheckRun &run);
void runDeviceTrendChecks(DeviceModuleCheckRun &run);
void runDeviceSamplerChecks(DeviceModuleCheckRun &run);

} // namespace QuorvelDarireri
