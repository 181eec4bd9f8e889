#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceLiveSampling.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDocument.h"
#include "QuorvelDarireri/DeviceStatus/DeviceNotificationPermission.h"
#include "QuorvelDarireri/DeviceStatus/DeviceTrafficInput.h"

#include "ZazovoruVoda/Device/DeviceBudgetPeriod.h"
#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"
#include "ZazovoruVoda/Device/DeviceHistoryPoint.h"
#include "ZazovoruVoda/Device/DeviceLayoutStore.h"
#include "ZazovoruVoda/Device/DeviceMonitoringEvaluator.h"
#include "ZazovoruVoda/Device/DeviceNetworkInterface.h"
#include "ZazovoruVoda/Device/DeviceSnapshot.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"
#include "ZazovoruVoda/Device/NetworkHistoryPageState.h"
#include "ZazovoruVoda/Device/NetworkTrafficHistoryWindow.h"
#include "ZazovoruVoda/ServiceUsage/ProviderPhysicalTrafficCounter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ZazovoruVoda {
class SerialExecutor;
}

namespace QuorvelDarireri {

class DeviceGlanceSource;
class DeviceNotificationProviding;
class DevicePerformanceSampling;
class DeviceSamplingClock;
class DeviceSamplingTimer;
class DeviceTrafficRecorder;
class SessionEvents;
class SleepDelayInhibiting;

/// The service-usage model's view of the physical traffic: totals of the current recording since `epoch`.
using ZazovoruVoda::ProviderPhysicalTrafficCounter;

/// What the device model samples with. The samplers and the recorder are actors: each is only used in jobs on its
/// own executor. Everything must outlive the model.
struct DeviceStatusServices
{
    DevicePerformanceSampling *sampler = nullptr;
    ZazovoruVoda::SerialExecutor *samplerExecutor = nullptr;
    DeviceLiveSampling *liveSampler = nullptr;
    ZazovoruVoda::SerialExecutor *liveExecutor = nullptr;
    ZazovoruVoda::SerialExecutor *recorderExecutor = nullptr;
    DeviceSamplingClock *clock = nullptr;
    DeviceNotificationProviding *notifications = nullptr;
    /// The machine's sleep and wake; none: no such events.
    SessionEvents *sessionEvents = nullptr;
    /// Holds the machine's sleep until the traffic records are flushed; none: the sleep is not delayed.
    SleepDelayInhibiting *sleepInhibitor = nullptr;
};

/// The one model of the device module: the current reading, one hour of trend history, the network interfaces
/// and the user's selection, the sampling state, the traffic budget and temperature rule with their summary and
/// messages, and the dashboard layout. It owns the traffic recorder; the samplers and the notification service are
/// handed to it. Every member runs on the main thread; work on the actors comes back as a change stamped with the
/// sampling generation it started under, and a change from an older generation is dropped.
///
/// Operations are split over files by area: construction, sleep and wake (DeviceStatusModel.cpp), layout
/// (DeviceStatusModelLayout.cpp), cadence and quit (DeviceStatusModelCadence.cpp), samples
/// (DeviceStatusModelSamples.cpp), traffic (DeviceStatusModelTraffic.cpp), rules and evaluation
/// (DeviceStatusModelMonitoring.cpp), the traffic records page's navigation (DeviceStatusModelNetworkHistory.cpp).
class DeviceStatusModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr double defaultSamplingInterval = 2;
    /// Live `sample` inputs waiting for the recorder at most; older ones are dropped.
    static constexpr int maximumPendingTrafficSamples = 120;
    /// One hour of trend.
    static constexpr double historySeconds = 3600;
    /// The pause between the two full samples taken when the processes come on screen: a process's share of the
    /// processor needs two listings, and a second one this soon shows the shares at once instead of an interval
    /// later.
    static constexpr double processArrivalFollowUpSeconds = 0.4;

    /// Reads `dashboard-layout.json` and `monitoring-rules.json` in `directory`; starts nothing.
    DeviceStatusModel(const std::filesystem::path &directory, DeviceStatusServices services, QObject *parent = nullptr);
    ~DeviceStatusModel() override;

    /// What the other pages and windows show of the device, made on first use (DeviceGlance.cpp).
    DeviceGlanceSource &glanceSource();

    // ----- published state (each change emits `changed()`) -----
    const ZazovoruVoda::DeviceSnapshot &snapshot() const { return m_snapshot; }
    const std::vector<ZazovoruVoda::DeviceHistoryPoint> &history() const { return m_history; }
    const std::vector<ZazovoruVoda::DeviceHistoryPoint> &thermalHistory() const { return m_thermalHistory; }
    const std::vector<ZazovoruVoda::DeviceNetworkInterface> &interfaces() const { return m_interfaces; }
    const std::optional<std::vector<std::string>> &selectedInterfaceIDs() const { return m_selectedInterfaceIDs; }
    bool isSampling() const { return m_isSampling; }
    bool isWindowVisible() const { return m_isWindowVisible; }
    double samplingInterval() const { return m_samplingInterval; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    const ZazovoruVoda::DeviceTrafficBudget &budget() const { return m_budget; }
    const ZazovoruVoda::DeviceTemperatureRule &temperatureRule() const { return m_temperatureRule; }
    const ZazovoruVoda::DeviceTrafficSummary &currentTrafficSummary() const { return m_trafficSummary; }
    const std::optional<ProviderPhysicalTrafficCounter> &physicalTrafficCounter() const
    {
        return m_physicalTrafficCounter;
    }
    DeviceNotificationPermission notificationPermission() const { return m_notificationPermission; }
    const std::optional<QString> &monitoringError() const { return m_monitoringError; }
    const ZazovoruVoda::DeviceDashboardLayout &dashboardLayout() const { return m_dashboardLayout; }
    const std::optional<QString> &layoutError() const { return m_layoutError; }
    const std::optional<ZazovoruVoda::DeviceDashboardLayout> &undoLayout() const { return m_undoLayout; }
    double dashboardScrollOffset() const { return m_dashboardScrollOffset; }
    void setDashboardScrollOffset(double offset) { m_dashboardScrollOffset = offset; }
    bool showingNetworkHistory() const { return m_showingNetworkHistory; }
    /// Opens or closes the traffic records page. Closing (even when closed already) empties the drill-down stack
    /// and takes the page back to its default state.
    void setShowingNetworkHistory(bool showing);

    // ----- state read by checks and tests -----
    const ZazovoruVoda::Uuid &generation() const { return m_generation; }
    const ZazovoruVoda::DeviceMonitoringEvaluator &evaluator() const { return m_evaluator; }
    const ZazovoruVoda::DeviceTrafficLedger &trafficLedger() const { return m_trafficLedger; }
    /// Changes whenever the traffic records or the time they are measured at change, so that a history window
    /// built at one revision may be kept while the revision stays.
    std::uint64_t trafficRevision() const { return m_trafficRevision; }
    bool isMonitoringProtected() const { return m_monitoringProtected; }
    bool isSystemSleeping() const { return m_systemSleeping; }
    bool isPreparingForQuit() const { return m_preparingForQuit; }
    /// Inputs waiting for the recorder, oldest first.
    const std::vector<DeviceTrafficInput> &pendingTraffic() const { return m_pendingTraffic; }
    bool isDrainingTraffic() const { return m_trafficTask != nullptr; }
    /// Whether the full or live loop currently exists.
    bool hasSamplingLoop() const { return m_loop != nullptr; }
    bool hasLiveLoop() const { return m_liveLoop != nullptr; }
    /// The recorder actor; use it only in jobs on the recorder's executor.
    const std::shared_ptr<DeviceTrafficRecorder> &recorder() const { return m_recorder; }

    // ----- layout (DeviceStatusModelLayout.cpp) -----
    void applyLayout(const ZazovoruVoda::DeviceDashboardLayout &layout);
    void undoLayoutChange();
    void updateCard(ZazovoruVoda::DeviceCardID id,
                    const std::function<void(ZazovoruVoda::DeviceCardPreference &)> &update);

    // ----- cadence and quit (DeviceStatusModelCadence.cpp) -----
    void startSampling(double interval = defaultSamplingInterval);
    void stopSampling();
    void setWindowVisible(bool visible);
    void setWidgetConsumersVisible(bool visible);
    void setQuickSummaryVisible(bool visible);
    /// Whether a view that shows the processes (the device page's cards, details and explorer) is on screen. Full
    /// samples list the machine's processes only then; becoming visible takes a full sample at once.
    void setProcessesVisible(bool visible);
    bool areProcessesVisible() const { return m_visibleProcesses; }
    void requestSample();
    /// Stops sampling, waits for the samples in flight and every queued traffic input, then flushes the recorder;
    /// `done` gets the flush's error text, or none.
    void prepareForQuit(std::function<void(std::optional<QString> error)> done);
    void cancelQuitPreparation();
    /// Whether anything on screen shows device data.
    bool isActive() const;
    double fullSampleInterval() const;
    double liveSampleInterval() const;

    // ----- sleep and wake (DeviceStatusModel.cpp) -----
    void systemWillSleep();
    void systemDidWake();

    // ----- traffic (DeviceStatusModelTraffic.cpp) -----
    void selectInterfaces(std::optional<std::vector<std::string>> ids);
    void beginNewRecording();
    ZazovoruVoda::DeviceTrafficSummary trafficSummary(ZazovoruVoda::DeviceBudgetPeriod period,
                                                      ZazovoruVoda::DeviceTrafficScope scope) const;
    ZazovoruVoda::DeviceTrafficSummary trafficSummary(const ZazovoruVoda::DeviceTrafficBudget &budget) const;
    std::optional<double> budgetUsedPercent() const;
    std::optional<std::uint64_t> budgetRemainingBytes() const;
    std::uint64_t budgetOverageBytes() const;

    // ----- traffic records page (DeviceStatusModelNetworkHistory.cpp) -----
    // Each write below is published on its own: an operation that changes several fields in turn announces each.
    const ZazovoruVoda::NetworkHistoryPageState &networkHistoryPage() const { return m_networkHistoryPage; }
    /// One write of the whole state (published even when equal).
    void setNetworkHistoryPage(const ZazovoruVoda::NetworkHistoryPageState &state);
    /// The states to go back to, innermost last; not published.
    const std::vector<ZazovoruVoda::NetworkHistoryPageState> &networkHistoryParents() const
    {
        return m_networkHistoryParents;
    }
    /// Drills into a bucket of the shown history, pushing the current state, in the traffic ledger's calendar
    /// (the machine's zone when the summary's zone is unknown). Opening the bucket already examined does nothing.
    void openNetworkHistoryDetail(ZazovoruVoda::NetworkTrafficGrain grain,
                                  const ZazovoruVoda::DeviceDateInterval &interval);
    /// One level back; with nothing to go back to the records page closes.
    void goBackInNetworkHistory();
    /// A newly chosen period: the drill-down path is dropped, so the next back closes the page.
    void selectNetworkHistoryPeriod(const ZazovoruVoda::NetworkTrafficPeriod &period);
    /// The table's grain, then the first page.
    void selectNetworkHistoryGrain(ZazovoruVoda::NetworkTrafficGrain grain);
    /// The activity grid's mode, then the table's grain for it, then the first page.
    void selectNetworkHistoryMode(ZazovoruVoda::NetworkTrafficActivityMode mode);
    /// A click on a column header: the direction, then the column, then the first page.
    void toggleNetworkHistorySort(ZazovoruVoda::NetworkHistoryColumn column);
    /// The requested table page (the table clamps what it shows).
    void setNetworkHistoryTablePage(std::int64_t page);
    /// The history the records page draws: the traffic records' window for the scope and period, measured at the
    /// summary's measuring date. `coarseDetail` lets archived months count (the page passes true unless its detail
    /// grain is a day or a week).
    ZazovoruVoda::NetworkTrafficHistoryWindow
    trafficHistoryWindow(ZazovoruVoda::DeviceTrafficScope scope, const ZazovoruVoda::NetworkTrafficPeriod &period,
                         const std::optional<ZazovoruVoda::DeviceDateInterval> &range, bool coarseDetail) const;

    // ----- rules and permission (DeviceStatusModelMonitoring.cpp) -----
    /// `done` answers whether the budget was validated, saved and put in force.
    void updateBudget(const ZazovoruVoda::DeviceTrafficBudget &budget, std::function<void(bool)> done = {});
    void updateTemperatureRule(const ZazovoruVoda::DeviceTemperatureRule &rule, std::function<void(bool)> done = {});
    void requestNotificationPermission(std::function<void()> done = {});
    void refreshNotificationPermission(std::function<void()> done = {});

Q_SIGNALS:
    /// A published value changed.
    void changed();

private:
    /// One loop or one-shot: cancelled on request, finished once it has stopped; waiters run when it finishes.
    struct Task
    {
        bool cancelled = false;
        bool finished = false;
        std::shared_ptr<DeviceSamplingTimer> timer;
        std::vector<std::function<void()>> waiters;
        void finish();
        void cancel();
        void whenFinished(std::function<void()> waiter);
    };

    void announce() { Q_EMIT changed(); }

    DeviceGlanceSource *m_glance = nullptr;
    void readMonitoringDocument();

    // Cadence.
    /// Starts the full loop afresh with a sample now; `firstPause` replaces the interval after the loop's first
    /// sample that reads anything.
    void restartSamplingLoop(std::optional<double> firstPause = std::nullopt);
    void restartLiveLoop();
    void cancelSamplingLoops();
    void updateSamplingCadence(bool wasActive);
    void fullLoopStep(const std::shared_ptr<Task> &task, std::optional<double> pause);
    void liveLoopWait(const std::shared_ptr<Task> &task, double deadline, double interval);
    void flushRecorder(std::function<void(std::optional<QString>)> done);
    void waitForTasks(std::vector<std::shared_ptr<Task>> tasks, std::function<void()> done);

    // Samples.
    void takeSample(const std::shared_ptr<Task> &task, std::function<void()> done);
    void applySample(ZazovoruVoda::DeviceSnapshot sample, const ZazovoruVoda::Uuid &generation, double interval,
                     const std::shared_ptr<Task> &task, std::function<void()> done);
    void takeLiveSample(double requestedAt, std::function<void()> done);
    void applyLiveSample(const DeviceLiveSample &sample, const ZazovoruVoda::Uuid &generation,
                         const ZazovoruVoda::Uuid &selectionRevision);

    // Traffic.
    void enqueueTraffic(DeviceTrafficInput input);
    void drainTraffic();
    void applyTrafficResult(const DeviceTrafficResult &result);
    ZazovoruVoda::Date measuringDate() const;

    // Monitoring.
    std::optional<QString> saveMonitoringConfiguration(const ZazovoruVoda::DeviceTrafficBudget &budget,
                                                       const ZazovoruVoda::DeviceTemperatureRule &rule,
                                                       const ZazovoruVoda::DeviceMonitoringState &state);
    void evaluateMonitoring(ZazovoruVoda::Date at, bool thermalCurrent, double maximumGap, std::function<void()> done);
    struct Evaluation;
    void deliverEvents(const std::shared_ptr<Evaluation> &evaluation, std::size_t next);
    void finishEvaluation(const std::shared_ptr<Evaluation> &evaluation);

    DeviceStatusServices m_services;

    // Published.
    ZazovoruVoda::DeviceSnapshot m_snapshot;
    std::vector<ZazovoruVoda::DeviceHistoryPoint> m_history;
    std::vector<ZazovoruVoda::DeviceHistoryPoint> m_thermalHistory;
    std::vector<ZazovoruVoda::DeviceNetworkInterface> m_interfaces;
    std::optional<std::vector<std::string>> m_selectedInterfaceIDs;
    bool m_isSampling = false;
    bool m_isWindowVisible = true;
    double m_samplingInterval = defaultSamplingInterval;
    std::optional<QString> m_lastError;
    ZazovoruVoda::DeviceTrafficBudget m_budget;
    ZazovoruVoda::DeviceTemperatureRule m_temperatureRule;
    bool m_showingNetworkHistory = false;
    ZazovoruVoda::NetworkHistoryPageState m_networkHistoryPage;
    std::vector<ZazovoruVoda::NetworkHistoryPageState> m_networkHistoryParents;
    ZazovoruVoda::DeviceTrafficSummary m_trafficSummary;
    std::optional<ProviderPhysicalTrafficCounter> m_physicalTrafficCounter;
    DeviceNotificationPermission m_notificationPermission = DeviceNotificationPermission::unknown;
    std::optional<QString> m_monitoringError;
    ZazovoruVoda::DeviceDashboardLayout m_dashboardLayout;
    std::optional<QString> m_layoutError;
    std::optional<ZazovoruVoda::DeviceDashboardLayout> m_undoLayout;

    // Plain state.
    ZazovoruVoda::DeviceTrafficLedger m_trafficLedger;
    std::uint64_t m_trafficRevision = 0;
    ZazovoruVoda::DeviceMonitoringEvaluator m_evaluator;
    DeviceMonitoringDocument m_monitoringDocument;
    bool m_monitoringProtected = false;
    ZazovoruVoda::Uuid m_monitoringRevision = ZazovoruVoda::Uuid::random();
    std::optional<ZazovoruVoda::Date> m_lastPermissionCheck;
    double m_dashboardScrollOffset = 0;
    ZazovoruVoda::DeviceLayoutStore m_layoutStore;
    std::shared_ptr<DeviceTrafficRecorder> m_recorder;
    std::shared_ptr<Task> m_loop;
    std::shared_ptr<Task> m_samplingTask;
    std::shared_ptr<Task> m_liveLoop;
    std::shared_ptr<Task> m_liveRefresh;
    std::optional<double> m_lastLiveStart;
    std::shared_ptr<Task> m_trafficTask;
    std::vector<DeviceTrafficInput> m_pendingTraffic;
    int m_pendingTrafficSamples = 0;
    bool m_hasLoadedSelection = false;
    ZazovoruVoda::Uuid m_selectionRevision = ZazovoruVoda::Uuid::random();
    ZazovoruVoda::Uuid m_generation = ZazovoruVoda::Uuid::random();
    bool m_visibleWidgetConsumers = false;
    bool m_visibleQuickSummary = false;
    bool m_visibleProcesses = false;
    bool m_systemSleeping = false;
    ZazovoruVoda::Uuid m_thermalSegment = ZazovoruVoda::Uuid::random();
    double m_lastThermalGap = 0;
    bool m_resumeSamplingAfterCancelledQuit = false;
    bool m_preparingForQuit = false;
    bool m_takingLiveSample = false;
    bool m_takingSample = false;
};

} // namespace QuorvelDarireri
