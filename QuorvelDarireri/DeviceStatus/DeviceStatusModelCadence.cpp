#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceTrafficRecorder.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr const char *kCadencePausedStatus = "采样已暂停";
/// While nothing shows device data, the streams slow down to this.
constexpr double kCadenceHiddenIntervalSeconds = 10;
/// With the temperature rule on, temperatures are read at least this often.
constexpr double kCadenceRuleIntervalSeconds = 5;

} // namespace

bool DeviceStatusModel::isActive() const
{
    return m_isWindowVisible || m_visibleWidgetConsumers || m_visibleQuickSummary;
}

double DeviceStatusModel::liveSampleInterval() const
{
    return isActive() ? m_samplingInterval : std::max(m_samplingInterval, kCadenceHiddenIntervalSeconds);
}

double DeviceStatusModel::fullSampleInterval() const
{
    if (m_temperatureRule.enabled)
        return std::min(m_samplingInterval, kCadenceRuleIntervalSeconds);
    return isActive() ? m_samplingInterval : std::max(m_samplingInterval, kCadenceHiddenIntervalSeconds);
}

void DeviceStatusModel::restartSamplingLoop(std::optional<double> firstPause)
{
    if (m_loop)
        m_loop->cancel();
    if (m_systemSleeping || m_preparingForQuit)
        return;
    auto task = std::make_shared<Task>();
    m_loop = task;
    QPointer<DeviceStatusModel> self(this);
    task->timer = m_services.clock->schedule(m_services.clock->continuousNow(), [self, task, firstPause] {
        task->timer.reset();
        if (self)
            self->fullLoopStep(task, firstPause);
    });
}

void DeviceStatusModel::fullLoopStep(const std::shared_ptr<Task> &task, std::optional<double> pause)
{
    if (task->cancelled) {
        task->finish();
        return;
    }
    // A step that meets a sample still in flight reads nothing itself: a shortened pause then waits for the step
    // after it, which reads.
    const bool reads = !m_takingSample;
    QPointer<DeviceStatusModel> self(this);
    takeSample(task, [self, task, pause, reads] {
        if (!self || task->cancelled) {
            task->finish();
            return;
        }
        // The pause runs from the end of the sample: a slow sample never makes the loop catch up.
        const double interval = pause ? *pause : self->fullSampleInterval();
        const std::optional<double> next = reads ? std::nullopt : pause;
        task->timer =
            self->m_services.clock->schedule(self->m_services.clock->continuousNow() + interval, [self, task, next] {
                task->timer.reset();
                if (self)
                    self->fullLoopStep(task, next);
                else
                    task->finish();
            });
    });
}

void DeviceStatusModel::restartLiveLoop()
{
    if (m_liveLoop)
        m_liveLoop->cancel();
    if (m_systemSleeping || m_preparingForQuit)
        return;
    const double interval = liveSampleInterval();
    const double now = m_services.clock->continuousNow();
    // Restarting right after a live sample waits out the rest of its interval instead of sampling twice.
    const double deadline = m_lastLiveStart ? std::max(now, *m_lastLiveStart + interval) : now;
    auto task = std::make_shared<Task>();
    m_liveLoop = task;
    liveLoopWait(task, deadline, interval);
}

void DeviceStatusModel::liveLoopWait(const std::shared_ptr<Task> &task, double deadline, double interval)
{
    if (task->cancelled) {
        task->finish();
        return;
    }
    QPointer<DeviceStatusModel> self(this);
    task->timer = m_services.clock->schedule(deadline, [self, task, deadline, interval] {
        task->timer.reset();
        if (!self || task->cancelled) {
            task->finish();
            return;
        }
        self->takeLiveSample(deadline, [self, task, deadline, interval] {
            if (!self) {
                task->finish();
                return;
            }
            const double now = self->m_services.clock->continuousNow();
            double next = deadline + interval;
            if (next <= now)
                next = now + interval;
            self->liveLoopWait(task, next, interval);
        });
    });
}

void DeviceStatusModel::startSampling(double interval)
{
    if (m_preparingForQuit)
        return;
    double value = std::isfinite(interval) ? interval : defaultSamplingInterval;
    value = std::clamp(value, 1.0, 60.0);
    if (m_isSampling && value == m_samplingInterval)
        return;
    if (m_isSampling) {
        m_samplingInterval = value;
    } else {
        m_samplingInterval = value;
        m_isSampling = true;
        m_generation = ZazovoruVoda::Uuid::random();
    }
    announce();
    restartSamplingLoop();
    restartLiveLoop();
}

void DeviceStatusModel::stopSampling()
{
    m_isSampling = false;
    m_generation = ZazovoruVoda::Uuid::random();
    cancelSamplingLoops();
    m_evaluator.breakContinuity();
    // Queued inputs still reach the recorder; the flush waits for them. A failure here is retried by the
    // recorder's deferred flush.
    QPointer<DeviceStatusModel> self(this);
    const auto flush = [self] {
        if (self)
            self->flushRecorder([](std::optional<QString>) {});
    };
    if (m_trafficTask)
        m_trafficTask->whenFinished(flush);
    else
        flush();
}

void DeviceStatusModel::cancelSamplingLoops()
{
    for (auto *task : {&m_loop, &m_samplingTask, &m_liveLoop, &m_liveRefresh}) {
        if (*task) {
            (*task)->cancel();
            task->reset();
        }
    }
    m_lastLiveStart.reset();
    m_thermalSegment = ZazovoruVoda::Uuid::random();
    m_snapshot.cpuPercent.reset();
    m_snapshot.cpuUserPercent.reset();
    m_snapshot.cpuSystemPercent.reset();
    for (auto *network : {&m_snapshot.network, &m_snapshot.allNetwork}) {
        network->downloadBytesPerSecond.reset();
        network->uploadBytesPerSecond.reset();
        network->liveReadingStatus = kCadencePausedStatus;
    }
    announce();
}

void DeviceStatusModel::setWindowVisible(bool visible)
{
    if (visible == m_isWindowVisible)
        return;
    const bool wasActive = isActive();
    m_isWindowVisible = visible;
    announce();
    updateSamplingCadence(wasActive);
}

void DeviceStatusModel::setWidgetConsumersVisible(bool visible)
{
    if (visible == m_visibleWidgetConsumers)
        return;
    const bool wasActive = isActive();
    m_visibleWidgetConsumers = visible;
    updateSamplingCadence(wasActive);
}

void DeviceStatusModel::setQuickSummaryVisible(bool visible)
{
    if (visible == m_visibleQuickSummary)
        return;
    const bool wasActive = isActive();
    m_visibleQuickSummary = visible;
    updateSamplingCadence(wasActive);
}

void DeviceStatusModel::setProcessesVisible(bool visible)
{
    if (visible == m_visibleProcesses)
        return;
    m_visibleProcesses = visible;
    if (!visible || !isActive())
        return;
    // The list on screen is as old as the last time the processes were shown: a full sample now brings it up to
    // date. Its shares need a listing before it, so a second sample follows shortly, and the loop goes on from
    // there at its own pace.
    if (m_isSampling)
        restartSamplingLoop(processArrivalFollowUpSeconds);
    else
        requestSample();
}

void DeviceStatusModel::updateSamplingCadence(bool wasActive)
{
    if (isActive() == wasActive)
        return;
    if (m_isSampling) {
        restartSamplingLoop();
        restartLiveLoop();
    } else if (isActive()) {
        requestSample();
    }
}

void DeviceStatusModel::requestSample()
{
    if (m_preparingForQuit || m_systemSleeping)
        return;
    QPointer<DeviceStatusModel> self(this);
    if (!m_samplingTask) {
        auto task = std::make_shared<Task>();
        m_samplingTask = task;
        takeSample(task, [self, task] {
            if (self && !task->cancelled && self->m_samplingTask == task)
                self->m_samplingTask.reset();
            task->finish();
        });
    }
    if (!m_isSampling && !m_liveRefresh) {
        auto task = std::make_shared<Task>();
        m_liveRefresh = task;
        takeLiveSample(m_services.clock->continuousNow(), [self, task] {
            if (self && !task->cancelled && self->m_liveRefresh == task)
                self->m_liveRefresh.reset();
            task->finish();
        });
    }
}

void DeviceStatusModel::flushRecorder(std::function<void(std::optional<QString>)> done)
{
    QPointer<DeviceStatusModel> self(this);
    std::shared_ptr<DeviceTrafficRecorder> recorder = m_recorder;
    m_services.recorderExecutor->submit(
        [self, recorder, done = std::move(done)](const ZazovoruVoda::CancellationToken &) mutable {
            std::optional<QString> error;
            try {
                recorder->flush();
            } catch (const std::exception &failure) {
                error = QString::fromUtf8(failure.what());
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, error, done = std::move(done)] {
                    if (self)
                        done(error);
                },
                Qt::QueuedConnection);
        });
}

void DeviceStatusModel::waitForTasks(std::vector<std::shared_ptr<Task>> tasks, std::function<void()> done)
{
    while (!tasks.empty() && !tasks.front())
        tasks.erase(tasks.begin());
    if (tasks.empty()) {
        done();
        return;
    }
    const std::shared_ptr<Task> first = tasks.front();
    tasks.erase(tasks.begin());
    QPointer<DeviceStatusModel> self(this);
    first->whenFinished([self, tasks = std::move(tasks), done = std::move(done)]() mutable {
        if (self)
            self->waitForTasks(std::move(tasks), std::move(done));
    });
}

void DeviceStatusModel::prepareForQuit(std::function<void(std::optional<QString> error)> done)
{
    m_resumeSamplingAfterCancelledQuit = m_isSampling;
    m_preparingForQuit = true;
    std::vector<std::shared_ptr<Task>> kept{m_loop, m_samplingTask, m_liveLoop, m_liveRefresh, m_trafficTask};
    stopSampling();
    QPointer<DeviceStatusModel> self(this);
    waitForTasks(std::move(kept), [self, done = std::move(done)]() mutable {
        if (self)
            self->flushRecorder(std::move(done));
    });
}

void DeviceStatusModel::cancelQuitPreparation()
{
    m_preparingForQuit = false;
    if (m_resumeSamplingAfterCancelledQuit)
        startSampling(m_samplingInterval);
    m_resumeSamplingAfterCancelledQuit = false;
}

} // namespace QuorvelDarireri
