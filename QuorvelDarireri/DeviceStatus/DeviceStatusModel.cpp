#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"
#include "QuorvelDarireri/DeviceStatus/DeviceTrafficRecorder.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Platform/SleepDelayInhibiting.h"

#include "ZazovoruVoda/Foundation/DeviceCalendar.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QCoreApplication>

namespace QuorvelDarireri {

void DeviceStatusModel::Task::finish()
{
    if (finished)
        return;
    finished = true;
    auto pending = std::move(waiters);
    waiters.clear();
    for (auto &waiter : pending)
        waiter();
}

void DeviceStatusModel::Task::cancel()
{
    cancelled = true;
    // A task that is only waiting for its next turn ends at once; one in the middle of a sample ends after it.
    if (timer) {
        timer->cancel();
        timer.reset();
        finish();
    }
}

void DeviceStatusModel::Task::whenFinished(std::function<void()> waiter)
{
    if (finished)
        waiter();
    else
        waiters.push_back(std::move(waiter));
}

DeviceStatusModel::DeviceStatusModel(const std::filesystem::path &directory, DeviceStatusServices services,
                                     QObject *parent)
    : QObject(parent), m_services(services), m_snapshot(ZazovoruVoda::DeviceSnapshot::placeholder()),
      m_trafficLedger(services.clock->now(), ZazovoruVoda::DeviceCalendar::current().timeZoneIdentifier()),
      m_monitoringDocument(directory / DeviceMonitoringDocument::fileName),
      m_layoutStore(directory / "dashboard-layout.json")
{
    m_trafficSummary = m_trafficLedger.summary(m_budget, m_services.clock->now());
    m_recorder = std::make_shared<DeviceTrafficRecorder>(directory, *m_services.clock, *m_services.recorderExecutor);

    try {
        m_dashboardLayout = m_layoutStore.load();
    } catch (const std::exception &error) {
        m_layoutError = QString::fromUtf8(error.what());
    }
    readMonitoringDocument();
    m_trafficSummary = m_trafficLedger.summary(m_budget, m_services.clock->now());
    ++m_trafficRevision;

    if (m_services.sessionEvents) {
        // Queued, so the handlers run just after the event, not inside its delivery.
        connect(m_services.sessionEvents, &SessionEvents::willSleep, this, &DeviceStatusModel::systemWillSleep,
                Qt::QueuedConnection);
        connect(m_services.sessionEvents, &SessionEvents::didWake, this, &DeviceStatusModel::systemDidWake,
                Qt::QueuedConnection);
    }
    if (m_services.sleepInhibitor)
        m_services.sleepInhibitor->hold();
}

DeviceStatusModel::~DeviceStatusModel()
{
    for (const auto *task : {&m_loop, &m_samplingTask, &m_liveLoop, &m_liveRefresh, &m_trafficTask}) {
        if (*task)
            (*task)->cancel();
    }
    if (m_services.sleepInhibitor)
        m_services.sleepInhibitor->release();
}

void DeviceStatusModel::readMonitoringDocument()
{
    try {
        const auto configuration = m_monitoringDocument.load();
        if (!configuration)
            return;
        m_budget = configuration->budget;
        m_temperatureRule = configuration->temperatureRule;
        m_evaluator = ZazovoruVoda::DeviceMonitoringEvaluator(configuration->state);
    } catch (const std::exception &error) {
        // The file stays as it is and no save may replace it this run: it may hold the user's rules in a form
        // this version cannot read.
        m_monitoringProtected = true;
        m_monitoringError =
            QStringLiteral("监测规则无法读取，已保留原文件且未启用规则：") + QString::fromUtf8(error.what());
    }
}

void DeviceStatusModel::systemWillSleep()
{
    m_systemSleeping = true;
    m_generation = ZazovoruVoda::Uuid::random();
    m_evaluator.breakContinuity();
    const std::shared_ptr<Task> traffic = m_trafficTask;
    cancelSamplingLoops();
    QPointer<DeviceStatusModel> self(this);
    const auto flushThenLetSleep = [self] {
        if (!self)
            return;
        self->flushRecorder([self](std::optional<QString> error) {
            if (!self)
                return;
            if (error) {
                self->m_lastError = QStringLiteral("休眠前流量记录保存失败：") + *error;
                self->announce();
            }
            if (self->m_services.sleepInhibitor)
                self->m_services.sleepInhibitor->release();
        });
    };
    if (traffic)
        traffic->whenFinished(flushThenLetSleep);
    else
        flushThenLetSleep();
}

void DeviceStatusModel::systemDidWake()
{
    m_systemSleeping = false;
    m_generation = ZazovoruVoda::Uuid::random();
    m_evaluator.breakContinuity();
    if (m_services.sleepInhibitor)
        m_services.sleepInhibitor->hold();
    if (m_isSampling) {
        restartSamplingLoop();
        restartLiveLoop();
    }
}

} // namespace QuorvelDarireri
