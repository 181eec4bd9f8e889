/*
 * Runs two sampling streams and merges their results into one snapshot, two chart histories and
 * the traffic queue. Each take function captures what it needs, reads on an executor and posts the
 * result back through the application object, where an apply function drops it if the generation
 * has changed. The live stream owns CPU load, memory and network. The full stream supplies the
 * rest, temperatures included, and ends with a monitoring evaluation. A flag per stream keeps a
 * second sample from starting while one is in flight.
 */
#include "QuorvelDarireri/DeviceStatus/DevicePerformanceSampling.h"
#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QCoreApplication>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::DeviceLiveNetworkRate;

constexpr const char *kLiveBaselineStatus = "正在建立采样基线";

// Gives the text that explains a missing rate; nullopt means the reading was measured and needs
// none.
std::optional<std::string> liveStatusText(const DeviceLiveNetworkRate::Reading &reading)
{
    switch (reading.kind()) {
    case DeviceLiveNetworkRate::Reading::Kind::measured:
        return std::nullopt;
    case DeviceLiveNetworkRate::Reading::Kind::establishingBaseline:
        return kLiveBaselineStatus;
    case DeviceLiveNetworkRate::Reading::Kind::noActiveInterface:
        return "无活动接口";
    case DeviceLiveNetworkRate::Reading::Kind::readFailed:
        break;
    }
    return "网卡读数不可用";
}

// Bytes per second over the span of the reading: 3,000,000 bytes in 1.5 seconds give 2,000,000.
// With no delta, or a span that is not above zero, there is no rate instead of a division by zero.
std::optional<double> liveDownloadRate(const DeviceLiveNetworkRate::Reading &reading)
{
    if (!reading.delta() || !(reading.delta()->seconds > 0))
        return std::nullopt;
    return static_cast<double>(reading.delta()->received) / reading.delta()->seconds;
}

std::optional<double> liveUploadRate(const DeviceLiveNetworkRate::Reading &reading)
{
    if (!reading.delta() || !(reading.delta()->seconds > 0))
        return std::nullopt;
    return static_cast<double>(reading.delta()->sent) / reading.delta()->seconds;
}

std::string liveInterfaceLabel(const ZazovoruVoda::DeviceNetworkInterface &interface)
{
    return interface.label();
}

/// Two readings further apart than this start a new chart line.
double liveMaximumGapFor(double interval)
{
    // The floor of 6 seconds holds for intervals up to 2.4 seconds: an interval of 1 gives 6, one
    // of 10 gives 25.
    return std::max(2.5 * interval, 6.0);
}

/// Drops the points older than an hour before `newest`; a point exactly an hour old stays.
void pruneDeviceHistory(std::vector<ZazovoruVoda::DeviceHistoryPoint> &history, ZazovoruVoda::Date newest)
{
    const ZazovoruVoda::Date oldest = newest.addingSeconds(-DeviceStatusModel::historySeconds);
    std::erase_if(history, [oldest](const auto &point) { return point.date < oldest; });
}

} // namespace

// A call that is skipped still runs `done`, so whoever waits for it can go on. `done` is called
// without a test and must not be empty.
void DeviceStatusModel::takeSample(const std::shared_ptr<Task> &task, std::function<void()> done)
{
    if (m_takingSample || m_systemSleeping || m_preparingForQuit) {
        done();
        return;
    }
    m_takingSample = true;
    // This and the values below are read before the work is submitted, so the worker does not
    // touch the model's members.
    const ZazovoruVoda::Uuid generation = m_generation;
    const bool active = isActive();
    const double interval = fullSampleInterval();
    const bool thermal = m_temperatureRule.enabled;
    const bool processes = active && m_visibleProcesses;
    QPointer<DeviceStatusModel> self(this);
    DevicePerformanceSampling *sampler = m_services.sampler;
    m_services.samplerExecutor->submit([=, done = std::move(done)](const ZazovoruVoda::CancellationToken &) mutable {
        ZazovoruVoda::DeviceSnapshot sample = sampler->sample(generation, active, thermal, interval, processes);
        // Posted to the application object and not to the model, so that `done` still runs if the
        // model is gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=, sample = std::move(sample), done = std::move(done)]() mutable {
                if (self)
                    self->applySample(std::move(sample), generation, interval, task, std::move(done));
                else
                    done();
            },
            Qt::QueuedConnection);
    });
}

void DeviceStatusModel::applySample(ZazovoruVoda::DeviceSnapshot sample, const ZazovoruVoda::Uuid &generation,
                                    double interval, const std::shared_ptr<Task> &task, std::function<void()> done)
{
    // A result from another generation or for a cancelled task is dropped whole. The flag has to
    // be cleared here as well, or takeSample would turn down each later call.
    if (m_generation != generation || (task && task->cancelled)) {
        m_takingSample = false;
        done();
        return;
    }
    // The live stream owns these fields; a full sample never puts back older values of them.
    ZazovoruVoda::DeviceSnapshot merged = std::move(sample);
    merged.sampledAt = m_snapshot.sampledAt;
    merged.memorySampledAt = m_snapshot.memorySampledAt;
    merged.uptime = m_snapshot.uptime;
    merged.cpuPercent = m_snapshot.cpuPercent;
    merged.cpuUserPercent = m_snapshot.cpuUserPercent;
    merged.cpuSystemPercent = m_snapshot.cpuSystemPercent;
    merged.memory = m_snapshot.memory;
    merged.network = m_snapshot.network;
    merged.allNetwork = m_snapshot.allNetwork;

    // Compared before m_snapshot is replaced below. An unchanged time means no new temperature
    // reading, so no point is added and the temperature rule is not evaluated.
    const bool thermalCurrent = merged.thermalSampledAt != m_snapshot.thermalSampledAt;
    const double limit = liveMaximumGapFor(interval);
    if (merged.thermalSampledAt && thermalCurrent) {
        const ZazovoruVoda::Date at = *merged.thermalSampledAt;
        if (!m_thermalHistory.empty()) {
            const double gap = at.secondsSinceReferenceDate - m_thermalHistory.back().date.secondsSinceReferenceDate;
            // The clock stood still or went back, so the old points would no longer lie before the
            // new one; the history starts again.
            if (gap <= 0) {
                m_thermalHistory.clear();
                m_thermalSegment = ZazovoruVoda::Uuid::random();
            } else if (gap > std::max(limit, m_lastThermalGap)) {
                // The larger of the two limits keeps the line whole right after the cadence became shorter.
                m_thermalSegment = ZazovoruVoda::Uuid::random();
            }
        }
        ZazovoruVoda::DeviceHistoryPoint point;
        point.date = at;
        point.segment = m_thermalSegment;
        point.cpuTemperature = merged.cpuTemperature;
        point.gpuTemperature = merged.gpuTemperature;
        m_thermalHistory.push_back(std::move(point));
        pruneDeviceHistory(m_thermalHistory, at);
        // Kept for the next gap test. If the interval drops from 60 to 10 seconds, the limit falls
        // from 150 to 25, but a first gap of 60 is still measured against 150 and does not break
        // the line. The gap after that is measured against 25.
        m_lastThermalGap = limit;
    }
    m_snapshot = std::move(merged);
    announce();

    // Until there is a temperature reading, the evaluation uses the clock's time.
    const ZazovoruVoda::Date at = m_snapshot.thermalSampledAt.value_or(m_services.clock->now());
    QPointer<DeviceStatusModel> self(this);
    evaluateMonitoring(at, thermalCurrent, limit, [self, done = std::move(done)] {
        // Cleared only once the evaluation is over, alert deliveries included, so the next full
        // sample cannot start a second evaluation beside it.
        if (self)
            self->m_takingSample = false;
        done();
    });
}

void DeviceStatusModel::takeLiveSample(double requestedAt, std::function<void()> done)
{
    if (m_takingLiveSample || m_systemSleeping || m_preparingForQuit) {
        done();
        return;
    }
    m_takingLiveSample = true;
    m_lastLiveStart = m_services.clock->continuousNow();
    const ZazovoruVoda::Uuid generation = m_generation;
    // Travels with the sample, so that applyLiveSample can tell whether the interface selection
    // changed while it was being read.
    const ZazovoruVoda::Uuid selectionRevision = m_selectionRevision;
    const std::optional<std::vector<std::string>> selection = m_selectedInterfaceIDs;
    const double interval = liveSampleInterval();
    QPointer<DeviceStatusModel> self(this);
    DeviceLiveSampling *sampler = m_services.liveSampler;
    m_services.liveExecutor->submit([=, done = std::move(done)](const ZazovoruVoda::CancellationToken &) mutable {
        DeviceLiveSample sample = sampler->sample(generation, selection, requestedAt, interval);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=, sample = std::move(sample), done = std::move(done)] {
                if (self)
                    self->applyLiveSample(sample, generation, selectionRevision);
                done();
            },
            Qt::QueuedConnection);
    });
}

// Replaces the live fields of the snapshot, adds one chart point and queues the sample for the
// traffic ledger. A sample from another generation does none of this and only frees the flag.
void DeviceStatusModel::applyLiveSample(const DeviceLiveSample &sample, const ZazovoruVoda::Uuid &generation,
                                        const ZazovoruVoda::Uuid &selectionRevision)
{
    if (m_generation != generation) {
        m_takingLiveSample = false;
        return;
    }
    // A sample read for an older selection is still good for CPU, memory and the all-network
    // values. Only the selected network is held back, and its status then says that the baseline
    // is being set up.
    const bool selectionCurrent = m_selectionRevision == selectionRevision && m_hasLoadedSelection;
    const bool selectedMeasured = sample.selected.kind() == DeviceLiveNetworkRate::Reading::Kind::measured;
    const bool allMeasured = sample.all.kind() == DeviceLiveNetworkRate::Reading::Kind::measured;

    // The snapshot is taken over rather than copied: it holds the process list, and nothing reads it before it is
    // put back below.
    ZazovoruVoda::DeviceSnapshot s = std::move(m_snapshot);
    s.sampledAt = sample.date;
    s.uptime = sample.uptime;
    s.memorySampledAt = sample.date;
    s.memory = sample.memory;
    if (sample.cpu) {
        s.cpuPercent = sample.cpu->total;
        s.cpuUserPercent = sample.cpu->user;
        s.cpuSystemPercent = sample.cpu->system;
    } else {
        // Cleared so that old percentages do not stand beside the new sampling time.
        s.cpuPercent.reset();
        s.cpuUserPercent.reset();
        s.cpuSystemPercent.reset();
    }
    if (selectionCurrent) {
        s.network.downloadBytesPerSecond = selectedMeasured ? liveDownloadRate(sample.selected) : std::nullopt;
        s.network.uploadBytesPerSecond = selectedMeasured ? liveUploadRate(sample.selected) : std::nullopt;
        s.network.interfaceNames.clear();
        if (sample.network) {
            for (const auto &interface : sample.network->interfaces) {
                if (!interface.isActive)
                    continue;
                // Without a selection the default interfaces count. A selection that is set, even
                // an empty one, counts only the ids it lists.
                const bool counted = m_selectedInterfaceIDs
                                         ? std::find(m_selectedInterfaceIDs->begin(), m_selectedInterfaceIDs->end(),
                                                     interface.id) != m_selectedInterfaceIDs->end()
                                         : interface.isDefault;
                if (counted)
                    s.network.interfaceNames.push_back(liveInterfaceLabel(interface));
            }
        }
        s.network.liveReadingStatus = liveStatusText(sample.selected);
    } else {
        // The rates and interface names keep their previous values here; only the status changes.
        s.network.liveReadingStatus = kLiveBaselineStatus;
    }
    s.allNetwork.downloadBytesPerSecond = allMeasured ? liveDownloadRate(sample.all) : std::nullopt;
    s.allNetwork.uploadBytesPerSecond = allMeasured ? liveUploadRate(sample.all) : std::nullopt;
    s.allNetwork.interfaceNames.clear();
    if (sample.network) {
        for (const auto &interface : sample.network->interfaces) {
            // Being in the Wi-Fi or Ethernet set decides here; the selection plays no part.
            if (sample.network->wifi.contains(interface.id) || sample.network->ethernet.contains(interface.id))
                s.allNetwork.interfaceNames.push_back(liveInterfaceLabel(interface));
        }
    }
    s.allNetwork.liveReadingStatus = liveStatusText(sample.all);
    m_snapshot = std::move(s);

    // A sample without a network reading keeps the last known interface list.
    if (sample.network && sample.network->interfaces != m_interfaces)
        m_interfaces = sample.network->interfaces;

    // Dates in the history must strictly rise. A sample dated the same as the last point, or
    // earlier, clears the points before it is added.
    if (!m_history.empty() && !(m_history.back().date < sample.date))
        m_history.clear();
    ZazovoruVoda::DeviceHistoryPoint point;
    point.date = sample.date;
    point.segment = sample.cpuSegment;
    if (sample.cpu)
        point.cpuPercent = sample.cpu->total;
    // Otherwise both rates stay empty in this point, so a reading for another selection does not
    // enter the chart.
    if (selectionCurrent && selectedMeasured) {
        point.downloadBytesPerSecond = liveDownloadRate(sample.selected);
        point.uploadBytesPerSecond = liveUploadRate(sample.selected);
    }
    // A reading with no memory at all is no reading: the chart shows a gap, never a fall to 0 %.
    if (sample.memory)
        point.memoryPercent = sample.memory->usedPercent();
    if (allMeasured) {
        point.allDownloadBytesPerSecond = liveDownloadRate(sample.all);
        point.allUploadBytesPerSecond = liveUploadRate(sample.all);
    }
    // Each measure carries its own segment id, so a break in one line need not cut the others.
    point.allNetworkSegment = sample.allSegment;
    point.selectedNetworkSegment = sample.selectedSegment;
    point.memorySegment = sample.memorySegment;
    point.cpuStatus = sample.cpuStatus;
    point.networkStatus =
        selectionCurrent ? liveStatusText(sample.selected) : std::optional<std::string>(kLiveBaselineStatus);
    m_history.push_back(std::move(point));
    pruneDeviceHistory(m_history, sample.date);
    announce();

    // Queued even when the network reading is missing or the selection has changed; the last field
    // passes on whether it still matches. Unlike selectionCurrent, that field does not depend on
    // the selection having been loaded.
    enqueueTraffic({DeviceTrafficInput::Sample{sample.network, sample.date, generation, sample.maximumGap,
                                               m_selectionRevision == selectionRevision}});
    m_takingLiveSample = false;
}

} // namespace QuorvelDarireri
