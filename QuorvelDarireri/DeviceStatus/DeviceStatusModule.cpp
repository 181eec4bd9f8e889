#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"

#include "QuorvelDarireri/DeviceStatus/DeviceAlertService.h"
#include "QuorvelDarireri/DeviceStatus/DeviceGlance.h"
#include "QuorvelDarireri/DeviceStatus/DeviceNotificationProviding.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/ReadingDeviceLiveSampler.h"
#include "QuorvelDarireri/DeviceStatus/ReadingDevicePerformanceSampler.h"
#include "QuorvelDarireri/Platform/ApplicationWindowClosing.h"
#include "QuorvelDarireri/Platform/ProcessSignalling.h"
#include "QuorvelDarireri/Platform/UserNotificationCenter.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditLines.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

#include "ZazovoruVoda/Device/DeviceLiveReading.h"
#include "ZazovoruVoda/Device/DevicePerformanceReading.h"
#include "ZazovoruVoda/Device/DeviceProcessRereading.h"
#include "ZazovoruVoda/Device/DeviceSensorReader.h"
#include "ZazovoruVoda/Device/DeviceSensorTransport.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace QuorvelDarireri {

namespace {

/// Stands in when no notification centre was given: alerts are unavailable.
class DeviceUnavailableNotifications final : public DeviceNotificationProviding
{
public:
    void permissionStatus(std::function<void(DeviceNotificationPermission)> done) override
    {
        done(DeviceNotificationPermission::unavailable);
    }
    void requestAuthorization(std::function<void(bool, std::optional<QString>)> done) override
    {
        done(false, std::nullopt);
    }
    void deliver(const ZazovoruVoda::DeviceMonitoringEvent &, const ZazovoruVoda::DeviceTrafficBudget &,
                 const ZazovoruVoda::DeviceTemperatureRule &, std::function<void(std::optional<QString>)> done) override
    {
        done(QStringLiteral("通知服务不可用"));
    }
};

/// The sensor reader owns its transport; the module's is the platform's, which outlives it.
class BorrowedSensorTransport final : public ZazovoruVoda::DeviceSensorTransport
{
public:
    explicit BorrowedSensorTransport(ZazovoruVoda::DeviceSensorTransport &transport) : m_transport(transport) {}

    bool open() override { return m_transport.open(); }
    void close() override { m_transport.close(); }
    ZazovoruVoda::DeviceSensorTransportResult send(std::string_view key, std::uint8_t command,
                                                   std::uint32_t dataSize) override
    {
        return m_transport.send(key, command, dataSize);
    }
    std::string sourceName() const override { return m_transport.sourceName(); }
    ZazovoruVoda::DeviceSensorKeyTable keyTable(std::string_view chipName) const override
    {
        return m_transport.keyTable(chipName);
    }

private:
    ZazovoruVoda::DeviceSensorTransport &m_transport;
};

/// Stands in for a clock the platform left out: the uptime and the continuous clock stay at zero and what is
/// scheduled on it never runs, so the model never samples and writes its records only when asked to; dates are the
/// wall clock's.
class StoppedSamplingClock final : public DeviceSamplingClock
{
public:
    double uptime() const override { return 0; }
    double continuousNow() const override { return 0; }
    ZazovoruVoda::Date now() const override { return ZazovoruVoda::Date::now(); }
    std::shared_ptr<DeviceSamplingTimer> schedule(double, std::function<void()>) override
    {
        return std::make_shared<NeverFiringTimer>();
    }

private:
    class NeverFiringTimer final : public DeviceSamplingTimer
    {
    public:
        void cancel() override {}
    };
};

/// Stands in for fast readings the platform left out: none of them can be read.
class UnreadLiveReading final : public ZazovoruVoda::DeviceLiveReading
{
public:
    std::optional<ZazovoruVoda::DeviceCPUTickCounters> cpuTicks() const override { return std::nullopt; }
    std::optional<ZazovoruVoda::DeviceMemorySnapshot> memory() const override { return std::nullopt; }
    std::optional<std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading>> interfaceCounters() const override
    {
        return std::nullopt;
    }
    std::optional<std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata>> interfaceMetadata() const override
    {
        return std::nullopt;
    }
};

/// Stands in for detailed readings the platform left out: none of them can be read.
class UnreadPerformanceReading final : public ZazovoruVoda::DevicePerformanceReading
{
public:
    std::optional<std::string> modelIdentifier() const override { return std::nullopt; }
    std::optional<std::string> chipName() const override { return std::nullopt; }
    std::optional<std::int64_t> logicalCPUCount() const override { return std::nullopt; }
    std::optional<std::int64_t> physicalCPUCount() const override { return std::nullopt; }
    std::optional<ZazovoruVoda::DeviceCoreKinds> coreKinds() const override { return std::nullopt; }
    std::optional<double> uptimeSeconds() const override { return std::nullopt; }
    std::optional<ZazovoruVoda::DeviceVolumeReading> homeVolume() const override { return std::nullopt; }
    std::optional<std::map<std::uint64_t, ZazovoruVoda::DeviceNetworkCounter>> diskCounters() const override
    {
        return std::nullopt;
    }
    std::optional<ZazovoruVoda::DeviceBatterySnapshot> battery() const override { return std::nullopt; }
    ZazovoruVoda::DeviceThermalState thermalState() const override { return ZazovoruVoda::DeviceThermalState::unknown; }
};

/// Stands in for a re-reader the platform left out: every process reads as gone, so no action ends one.
class GoneProcessRereading final : public ZazovoruVoda::DeviceProcessRereading
{
public:
    std::optional<ZazovoruVoda::DeviceProcess> reread(std::int32_t) override { return std::nullopt; }
};

/// Stands in for a window closer the platform left out: no process shows a window to close.
class NoWindowClosing final : public ApplicationWindowClosing
{
public:
    int closeWindows(std::int32_t) override { return 0; }
};

/// Stands in when no process identity was given: a user id no account has, so no process counts as the user's
/// own, and every signal refused.
class NoProcessSignalling final : public ProcessSignalling
{
public:
    std::uint32_t userID() const override { return std::numeric_limits<std::uint32_t>::max(); }
    std::int32_t processID() const override { return 0; }
    std::optional<std::string> executablePath() const override { return std::nullopt; }
    int sendSignal(std::int32_t, int) const override
    {
        errno = EPERM;
        return -1;
    }
};

} // namespace

// Members are destroyed in reverse: the model first, then the actors' executors (whose last jobs still use the
// samplers), then the samplers and the stand-ins. The platform's readers and clock are the caller's.
struct DeviceStatusModule::Parts
{
    explicit Parts(const Platform &platform)
        : clock(platform.clock ? *platform.clock : stoppedClock),
          liveSampler(platform.liveReader ? *platform.liveReader : unreadLive, clock),
          sensors(platform.sensorTransport ? std::make_unique<ZazovoruVoda::DeviceSensorReader>(
                                                 std::make_unique<BorrowedSensorTransport>(*platform.sensorTransport),
                                                 [this] { return clock.uptime(); })
                                           : nullptr),
          sampler(platform.performanceReader ? *platform.performanceReader : unreadPerformance, clock,
                  platform.processList, sensors.get()),
          samplerExecutor(ModelWork::newExecutor(platform.makeExecutor)),
          liveExecutor(ModelWork::newExecutor(platform.makeExecutor)),
          recorderExecutor(ModelWork::newExecutor(platform.makeExecutor)),
          ownProcess(platform.processSignals ? *platform.processSignals : noSignals),
          processActions(platform.processRereader ? *platform.processRereader : goneProcesses,
                         platform.windowCloser ? *platform.windowCloser : noWindows,
                         DeviceProcessActionIdentity::of(ownProcess),
                         [this](std::int32_t pid, int signal) { return ownProcess.sendSignal(pid, signal); })
    {
    }

    StoppedSamplingClock stoppedClock;
    UnreadLiveReading unreadLive;
    UnreadPerformanceReading unreadPerformance;
    GoneProcessRereading goneProcesses;
    NoWindowClosing noWindows;
    NoProcessSignalling noSignals;
    DeviceSamplingClock &clock;
    ReadingDeviceLiveSampler liveSampler;
    std::unique_ptr<ZazovoruVoda::DeviceSensorReader> sensors;
    ReadingDevicePerformanceSampler sampler;
    std::unique_ptr<DeviceNotificationProviding> notifications;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> samplerExecutor;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> liveExecutor;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> recorderExecutor;
    const ProcessSignalling &ownProcess;
    DeviceProcessActionService processActions;
    std::unique_ptr<DeviceStatusModel> model;
};

DeviceStatusModule::DeviceStatusModule(const std::filesystem::path &directory, Platform platform)
    : m_parts(std::make_unique<Parts>(platform))
{
    if (platform.notifications == nullptr) {
        if (platform.userNotifications)
            m_parts->notifications =
                std::make_unique<DeviceAlertService>(*platform.userNotifications, platform.hasProgramIdentifier);
        else
            m_parts->notifications = std::make_unique<DeviceUnavailableNotifications>();
    }
    m_parts->sampler.setApplicationCatalogSource(platform.applicationCatalog);
    m_parts->sampler.setMachineName(platform.machineName);
    DeviceStatusServices services;
    services.sampler = &m_parts->sampler;
    services.samplerExecutor = m_parts->samplerExecutor.get();
    services.liveSampler = &m_parts->liveSampler;
    services.liveExecutor = m_parts->liveExecutor.get();
    services.recorderExecutor = m_parts->recorderExecutor.get();
    services.clock = &m_parts->clock;
    services.notifications = platform.notifications ? platform.notifications : m_parts->notifications.get();
    services.sessionEvents = platform.sessionEvents;
    services.sleepInhibitor = platform.sleepInhibitor;
    m_parts->model = std::make_unique<DeviceStatusModel>(directory, services);
}

DeviceStatusModule::~DeviceStatusModule() = default;

WorkbenchModuleDescriptor DeviceStatusModule::descriptor()
{
    using ZazovoruVoda::WorkbenchRoute;
    WorkbenchModuleDescriptor made;
    made.id = "device";
    WorkbenchModuleOrder::device.applyTo(made);
    made.route = WorkbenchRoute::device;
    made.placement = WorkbenchPagePlacement::fullHeight;
    // The network page is the device model's too: choosing it closes the traffic records, leaving it as well,
    // and Escape there steps back out of them.
    made.resetOn = WorkbenchRoute::network;
    made.leaveOn = WorkbenchRoute::network;
    made.escapeOn = WorkbenchRoute::network;
    made.visibilityNeedsServices = true;
    made.visibility = [](const WorkbenchAppModel &model) {
        const WorkbenchRoute route = model.route();
        // The home page's device cards and the cleaning page's disk figures show device data too.
        const bool pageShowsDeviceData = route == WorkbenchRoute::overview || route == WorkbenchRoute::device ||
                                         route == WorkbenchRoute::cleaning || route == WorkbenchRoute::network;
        const auto &cards = model.preferences().cards;
        const bool desktopCard = std::any_of(cards.begin(), cards.end(), [](const auto &card) {
            return card.id == ZazovoruVoda::DesktopCardKind::device && card.visible;
        });
        // The widgets tab previews the desktop cards, so it consumes device data like a visible card does.
        const bool preview = model.windowVisible() && route == WorkbenchRoute::settings &&
                             model.settingsTab() == ZazovoruVoda::WorkbenchSettingsTab::widgets;
        WorkbenchModuleVisibility visibility{model.windowVisible() && pageShowsDeviceData, desktopCard || preview,
                                             model.reduceMotion()};
        // Only the device page shows processes (its cards, details and explorer); the other pages' cards do without
        // the reading of every process.
        visibility.processesShown = model.windowVisible() && route == WorkbenchRoute::device;
        return visibility;
    };
    return made;
}

DeviceStatusModel &DeviceStatusModule::model() const
{
    return *m_parts->model;
}

DeviceProcessActionService &DeviceStatusModule::processActions() const
{
    return m_parts->processActions;
}

void DeviceStatusModule::updateVisibility(const WorkbenchModuleVisibility &visibility)
{
    m_parts->model->setWindowVisible(visibility.shown);
    m_parts->model->setWidgetConsumersVisible(visibility.widgetConsumersVisible);
    m_parts->model->setProcessesVisible(visibility.processesShown);
}

void DeviceStatusModule::prepareForQuit(std::function<void(std::optional<QString> error)> done)
{
    m_parts->model->prepareForQuit(std::move(done));
}

void DeviceStatusModule::resumeAfterCancelledQuit()
{
    m_parts->model->cancelQuitPreparation();
}

void DeviceStatusModule::shutdown()
{
    m_parts->model->stopSampling();
}

void DeviceStatusModule::startSampling(double intervalSeconds)
{
    m_parts->model->startSampling(intervalSeconds);
}

void DeviceStatusModule::resetToRoot(ZazovoruVoda::WorkbenchRoute requested)
{
    if (requested == ZazovoruVoda::WorkbenchRoute::network)
        m_parts->model->setShowingNetworkHistory(false);
}

void DeviceStatusModule::pageLeft(ZazovoruVoda::WorkbenchRoute left)
{
    if (left == ZazovoruVoda::WorkbenchRoute::network)
        m_parts->model->setShowingNetworkHistory(false);
}

bool DeviceStatusModule::stepBack()
{
    // The shell asks only while the network page is shown: Escape walks the records page back a level, and closes
    // it from the top.
    if (!m_parts->model->showingNetworkHistory())
        return false;
    m_parts->model->goBackInNetworkHistory();
    return true;
}

QObject *DeviceStatusModule::notificationSubject()
{
    return &model();
}

std::vector<WorkbenchAuditEntry> DeviceStatusModule::auditEntries() const
{
    return auditEntries(*m_parts->model);
}

std::vector<WorkbenchAuditEntry> DeviceStatusModule::auditEntries(const DeviceStatusModel &model)
{
    const QString permission = title(model.notificationPermission());
    return {
        WorkbenchAuditLines::device(model.snapshot().sampledAt.has_value()),
        WorkbenchAuditLines::deviceTraffic(model.budget().enabled),
        WorkbenchAuditLines::deviceTemperature(model.temperatureRule().enabled, permission),
        WorkbenchAuditLines::notifications(permission),
    };
}

void DeviceStatusModule::observeAuditChanges(QObject *receiver, std::function<void()> changed)
{
    QObject::connect(m_parts->model.get(), &DeviceStatusModel::changed, receiver, std::move(changed));
}

DeviceGlanceSource &DeviceStatusModule::glance() const
{
    return model().glanceSource();
}

} // namespace QuorvelDarireri
