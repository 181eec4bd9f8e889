/*
 * Queues traffic inputs on the model, has the recorder process them in batches on its executor,
 * and folds each result back into the snapshot, ledger and budget figures. One task object stands
 * for the whole run: enqueuing starts it if none exists, and draining repeats after each applied
 * result until the queue is empty or the task is cancelled. Results return through the application
 * object's event loop, so the recorder's job itself never touches model state. The budget
 * functions at the end read the summary cached by the last refresh.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceTrafficRecorder.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include "ZazovoruVoda/Device/SaturatingArithmetic.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QCoreApplication>
#include <algorithm>

namespace QuorvelDarireri {

void DeviceStatusModel::selectInterfaces(std::optional<std::vector<std::string>> ids)
{
    // Sorting and removing duplicates makes equal choices compare equal: {"b", "a", "b"} becomes
    // {"a", "b"}. An absent list stays distinct from an empty one.
    if (ids) {
        std::sort(ids->begin(), ids->end());
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
    if (m_hasLoadedSelection && ids == m_selectedInterfaceIDs)
        return;
    // Set before any recorder result arrives, so applyTrafficResult keeps this choice instead of
    // replacing it with the stored one.
    m_hasLoadedSelection = true;
    m_selectionRevision = ZazovoruVoda::Uuid::random();
    m_selectedInterfaceIDs = ids;
    m_snapshot.network.downloadBytesPerSecond.reset();
    m_snapshot.network.uploadBytesPerSecond.reset();
    m_snapshot.network.interfaceNames.clear();
    m_snapshot.network.liveReadingStatus = "正在建立采样基线";
    announce();
    enqueueTraffic({DeviceTrafficInput::Select{std::move(ids)}});
    if (!m_isSampling)
        requestSample();
}

void DeviceStatusModel::beginNewRecording()
{
    enqueueTraffic({DeviceTrafficInput::Begin{m_services.clock->now()}});
}

void DeviceStatusModel::enqueueTraffic(DeviceTrafficInput input)
{
    // Has to be asked before the input is moved into the queue.
    const bool sample = input.isSample();
    m_pendingTraffic.push_back(std::move(input));
    if (sample && ++m_pendingTrafficSamples > maximumPendingTrafficSamples) {
        // The recorder fell behind: the oldest reading goes, selection changes and restarts never do.
        const auto oldest = std::find_if(m_pendingTraffic.begin(), m_pendingTraffic.end(),
                                         [](const DeviceTrafficInput &queued) { return queued.isSample(); });
        m_pendingTraffic.erase(oldest);
        --m_pendingTrafficSamples;
    }
    // A non-null task means a drain is posted or a batch is under way; that run picks up this
    // input later, so batches never overlap.
    if (!m_trafficTask) {
        m_trafficTask = std::make_shared<Task>();
        ModelWork::post(QPointer<DeviceStatusModel>(this), [](DeviceStatusModel &model) { model.drainTraffic(); });
    }
}

void DeviceStatusModel::drainTraffic()
{
    const std::shared_ptr<Task> task = m_trafficTask;
    if (!task)
        return;
    // A cancelled run leaves its inputs queued; the next enqueue creates a new task that takes
    // them along.
    if (m_pendingTraffic.empty() || task->cancelled) {
        m_trafficTask.reset();
        task->finish();
        return;
    }
    std::vector<DeviceTrafficInput> batch = std::move(m_pendingTraffic);
    m_pendingTraffic.clear();
    m_pendingTrafficSamples = 0;
    QPointer<DeviceStatusModel> self(this);
    // The job holds its own reference, so the recorder outlives the model if a batch is still
    // running.
    std::shared_ptr<DeviceTrafficRecorder> recorder = m_recorder;
    m_services.recorderExecutor->submit(
        [self, recorder, task, batch = std::move(batch)](const ZazovoruVoda::CancellationToken &) {
            DeviceTrafficResult result = recorder->record(batch);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, task, result = std::move(result)] {
                    // The model may be gone by the time the result arrives; the task is still
                    // finished so that its end is reported.
                    if (!self) {
                        task->finish();
                        return;
                    }
                    self->applyTrafficResult(result);
                    self->drainTraffic();
                },
                Qt::QueuedConnection);
        });
}

void DeviceStatusModel::applyTrafficResult(const DeviceTrafficResult &result)
{
    if (!m_hasLoadedSelection) {
        // The selection stored with the records comes back after a restart.
        m_hasLoadedSelection = true;
        if (result.selected.selectedInterfaceIDs != m_selectedInterfaceIDs) {
            m_selectionRevision = ZazovoruVoda::Uuid::random();
            m_selectedInterfaceIDs = result.selected.selectedInterfaceIDs;
        }
    }
    // Read while the snapshot is still in place, since the next step moves it out.
    const ZazovoruVoda::Date date = m_snapshot.sampledAt.value_or(m_services.clock->now());
    // Taken over rather than copied (it holds the process list) and put back below.
    ZazovoruVoda::DeviceSnapshot copy = std::move(m_snapshot);
    copy.network.applyLedger(result.selected, date, ZazovoruVoda::DeviceCalendar::current());
    if (const auto all = result.ledger.scopes.find(ZazovoruVoda::DeviceTrafficScope::all);
        all != result.ledger.scopes.end()) {
        copy.allNetwork.applyLedger(all->second, date, result.ledger.calendar());
        const ProviderPhysicalTrafficCounter counter{result.ledger.startedAt, all->second.recordingReceived,
                                                     all->second.recordingSent};
        if (m_physicalTrafficCounter != counter)
            m_physicalTrafficCounter = counter;
    }
    m_snapshot = std::move(copy);
    // A result without an error clears the previous one.
    m_lastError = result.error ? std::optional(QString::fromStdString(*result.error)) : std::nullopt;
    m_trafficLedger = result.ledger;
    // Needs the restored snapshot for its date and the new ledger for its totals, so it comes
    // after both assignments.
    m_trafficSummary = trafficSummary(m_budget);
    ++m_trafficRevision;
    announce();
}

ZazovoruVoda::Date DeviceStatusModel::measuringDate() const
{
    return m_snapshot.sampledAt.value_or(m_services.clock->now());
}

ZazovoruVoda::DeviceTrafficSummary
DeviceStatusModel::trafficSummary(const ZazovoruVoda::DeviceTrafficBudget &budget) const
{
    return m_trafficLedger.summary(budget, measuringDate());
}

ZazovoruVoda::DeviceTrafficSummary DeviceStatusModel::trafficSummary(ZazovoruVoda::DeviceBudgetPeriod period,
                                                                     ZazovoruVoda::DeviceTrafficScope scope) const
{
    ZazovoruVoda::DeviceTrafficBudget placeholder;
    placeholder.period = period;
    placeholder.scope = scope;
    return trafficSummary(placeholder);
}

std::optional<double> DeviceStatusModel::budgetUsedPercent() const
{
    const std::uint64_t limit = m_budget.limitBytes();
    // A zero limit gives no percentage, which also avoids dividing by zero. The result is not
    // capped: 150 bytes used of 100 gives 150.
    if (!m_budget.enabled || limit == 0)
        return std::nullopt;
    const std::uint64_t used = ZazovoruVoda::saturatingAdd(m_trafficSummary.received, m_trafficSummary.sent);
    return static_cast<double>(used) / static_cast<double>(limit) * 100;
}

std::optional<std::uint64_t> DeviceStatusModel::budgetRemainingBytes() const
{
    if (!m_budget.enabled)
        return std::nullopt;
    const std::uint64_t limit = m_budget.limitBytes();
    const std::uint64_t used = ZazovoruVoda::saturatingAdd(m_trafficSummary.received, m_trafficSummary.sent);
    // The comparison keeps the unsigned subtraction from wrapping: with a limit of 100 and 130
    // used, 0 remains and budgetOverageBytes gives 30.
    return used >= limit ? 0 : limit - used;
}

std::uint64_t DeviceStatusModel::budgetOverageBytes() const
{
    const std::uint64_t limit = m_budget.limitBytes();
    const std::uint64_t used = ZazovoruVoda::saturatingAdd(m_trafficSummary.received, m_trafficSummary.sent);
    // Unlike the percentage, an enabled budget with a zero limit still counts here: all traffic
    // used is overage.
    if (!m_budget.enabled || used <= limit)
        return 0;
    return used - limit;
}

} // namespace QuorvelDarireri
