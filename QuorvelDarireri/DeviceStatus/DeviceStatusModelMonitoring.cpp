/*
 * Keeps the traffic budget and the temperature rule, evaluates samples against them and sends the
 * resulting alerts. A rule change is validated, saved and only then adopted, and it draws a new
 * revision. An evaluation works on a copy of the evaluator: evaluateMonitoring fills it,
 * deliverEvents sends its events one by one, and finishEvaluation makes the copy the live
 * evaluator. Permission checks and deliveries answer through callbacks, so each step compares the
 * captured revision and generation with the model's before it goes on.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceNotificationProviding.h"
#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include <algorithm>

namespace QuorvelDarireri {

namespace {

const QString kMonitoringProtectedMessage =
    QStringLiteral("原监测规则文件无法读取，为保留原记录，暂不能覆盖保存。请检查本机数据目录。 ");
const QString kMonitoringStateNotSavedPrefix = QStringLiteral("提醒状态未能保存：");

/// How often an evaluation asks for the permission again, seconds.
constexpr double kMonitoringPermissionRecheckSeconds = 60;

void callIfSet(const std::function<void()> &done)
{
    if (done)
        done();
}

} // namespace

/// One evaluation in flight: what it captured at its start and its working copy.
struct DeviceStatusModel::Evaluation
{
    // Both ids must still match the model's when a step resumes; a rule change in between gives
    // the model another revision and so ends this evaluation.
    ZazovoruVoda::Uuid revision;
    ZazovoruVoda::Uuid generation;
    ZazovoruVoda::DeviceTrafficBudget budget;
    ZazovoruVoda::DeviceTemperatureRule rule;
    // New results land here first. They reach the live evaluator piece by piece after each
    // successful delivery, and as a whole at the end.
    ZazovoruVoda::DeviceMonitoringEvaluator working;
    std::vector<ZazovoruVoda::DeviceMonitoringEvent> events;
    std::function<void()> done;
};

// Returns the error text, or nullopt on success. Both rules and the evaluator state share one
// document, so a caller passes all three, with the current values for the parts it leaves alone.
std::optional<QString> DeviceStatusModel::saveMonitoringConfiguration(const ZazovoruVoda::DeviceTrafficBudget &budget,
                                                                      const ZazovoruVoda::DeviceTemperatureRule &rule,
                                                                      const ZazovoruVoda::DeviceMonitoringState &state)
{
    // While this flag is set nothing is written, so a rule change fails with this message and the
    // rule in memory stays as it was.
    if (m_monitoringProtected)
        return kMonitoringProtectedMessage;
    try {
        m_monitoringDocument.save({budget, rule, state});
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

// Memory never takes a budget that failed its check or its save; `done` then gets false. A true
// result may come later, after the permission round trip, and says only that the budget was saved,
// not that notifications are allowed.
void DeviceStatusModel::updateBudget(const ZazovoruVoda::DeviceTrafficBudget &budget, std::function<void(bool)> done)
{
    const auto fail = [this, &done](const QString &message) {
        m_monitoringError = message;
        announce();
        if (done)
            done(false);
    };
    ZazovoruVoda::DeviceTrafficBudget validated;
    try {
        validated = budget.validated();
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    if (const auto error = saveMonitoringConfiguration(validated, m_temperatureRule, m_evaluator.state)) {
        fail(*error);
        return;
    }
    m_budget = validated;
    // An evaluation still in flight with the old budget stops at its next comparison of revisions.
    m_monitoringRevision = ZazovoruVoda::Uuid::random();
    m_trafficSummary = trafficSummary(m_budget);
    ++m_trafficRevision;
    m_monitoringError.reset();
    announce();
    if (validated.enabled && validated.notificationsEnabled) {
        requestNotificationPermission([done] {
            if (done)
                done(true);
        });
    } else if (done) {
        done(true);
    }
}

void DeviceStatusModel::updateTemperatureRule(const ZazovoruVoda::DeviceTemperatureRule &rule,
                                              std::function<void(bool)> done)
{
    const auto fail = [this, &done](const QString &message) {
        m_monitoringError = message;
        announce();
        if (done)
            done(false);
    };
    ZazovoruVoda::DeviceTemperatureRule validated;
    try {
        validated = rule.validated();
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    // The reset is done on a copy, so a failed save leaves the live temperature state alone.
    // Saving an equal rule resets nothing, and a high temperature already being timed goes on.
    ZazovoruVoda::DeviceMonitoringEvaluator working = m_evaluator;
    if (!(validated == m_temperatureRule))
        working.resetTemperatureRule();
    if (const auto error = saveMonitoringConfiguration(m_budget, validated, working.state)) {
        fail(*error);
        return;
    }
    m_temperatureRule = validated;
    m_evaluator = working;
    m_monitoringRevision = ZazovoruVoda::Uuid::random();
    m_monitoringError.reset();
    announce();
    // The full interval depends on the rule.
    if (m_isSampling)
        restartSamplingLoop();
    if (validated.enabled && validated.notificationsEnabled) {
        requestNotificationPermission([done] {
            if (done)
                done(true);
        });
    } else if (done) {
        done(true);
    }
}

// Stores the permission and the time of the check, which evaluateMonitoring uses to space out its
// own checks.
void DeviceStatusModel::refreshNotificationPermission(std::function<void()> done)
{
    QPointer<DeviceStatusModel> self(this);
    m_services.notifications->permissionStatus([self, done](DeviceNotificationPermission permission) {
        if (!self)
            return;
        self->m_notificationPermission = permission;
        self->m_lastPermissionCheck = self->m_services.clock->now();
        const auto &message = self->m_monitoringError;
        // Only permission messages are cleared, recognised by their text; a save or delivery error
        // stays. The texts set in requestNotificationPermission must keep matching these, or a
        // message would stay after permission was granted.
        if (permission == DeviceNotificationPermission::authorized && message &&
            (message->contains(QStringLiteral("系统尚未允许 Quorvel 通知")) ||
             message->contains(QStringLiteral("系统尚未允许佩尔维克通知")) ||
             message->contains(QStringLiteral("当前通知服务不可用")) ||
             message->startsWith(QStringLiteral("通知权限申请失败"))))
            self->m_monitoringError.reset();
        self->announce();
        callIfSet(done);
    });
}

// Reads the status first and asks for authorization only while it is notDetermined. Denied or
// unavailable leaves a message that the rule is saved but alerts cannot be shown, and `done` still
// runs.
void DeviceStatusModel::requestNotificationPermission(std::function<void()> done)
{
    QPointer<DeviceStatusModel> self(this);
    const auto check = [self, done] {
        if (!self)
            return;
        if (self->m_notificationPermission == DeviceNotificationPermission::denied) {
            self->m_monitoringError = QStringLiteral("规则已保存；系统尚未允许 Quorvel 通知，可在系统设置中开启。");
            self->announce();
        } else if (self->m_notificationPermission == DeviceNotificationPermission::unavailable) {
            self->m_monitoringError = QStringLiteral("规则已保存；当前通知服务不可用。");
            self->announce();
        }
        callIfSet(done);
    };
    refreshNotificationPermission([self, done, check] {
        if (!self)
            return;
        if (self->m_notificationPermission != DeviceNotificationPermission::notDetermined) {
            check();
            return;
        }
        self->m_services.notifications->requestAuthorization([self, done, check](bool, std::optional<QString> error) {
            if (!self)
                return;
            if (error) {
                // Set directly, with no second status read, which would replace this value and
                // might clear the message below.
                self->m_notificationPermission = DeviceNotificationPermission::unavailable;
                self->m_monitoringError = QStringLiteral("通知权限申请失败：") + *error;
                self->announce();
                callIfSet(done);
                return;
            }
            // The bool from the request is ignored; the status is read again and decides which
            // message, if any, is set.
            self->refreshNotificationPermission(check);
        });
    });
}

// The rules and ids are captured at once because the permission answer may come later.
// `thermalCurrent` tells whether the sample brought a new temperature reading; the budget is
// evaluated either way.
void DeviceStatusModel::evaluateMonitoring(ZazovoruVoda::Date at, bool thermalCurrent, double maximumGap,
                                           std::function<void()> done)
{
    auto evaluation = std::make_shared<Evaluation>();
    evaluation->revision = m_monitoringRevision;
    evaluation->generation = m_generation;
    evaluation->budget = m_budget;
    evaluation->rule = m_temperatureRule;
    evaluation->done = std::move(done);

    QPointer<DeviceStatusModel> self(this);
    const auto evaluate = [self, evaluation, at, thermalCurrent, maximumGap] {
        if (!self) {
            callIfSet(evaluation->done);
            return;
        }
        DeviceStatusModel &model = *self;
        if (model.m_monitoringRevision != evaluation->revision || model.m_generation != evaluation->generation) {
            callIfSet(evaluation->done);
            return;
        }
        if (model.m_notificationPermission != DeviceNotificationPermission::authorized) {
            // Nothing is marked as sent while alerts cannot be shown, and a high temperature must last anew.
            model.m_evaluator.breakContinuity();
            callIfSet(evaluation->done);
            return;
        }
        // Copied here and not at the start, so that state changed during the permission check is
        // included.
        evaluation->working = model.m_evaluator;
        evaluation->events = evaluation->working.evaluateBudget(evaluation->budget, model.m_trafficSummary);
        if (thermalCurrent) {
            // applySample passes max(2.5 × interval, 6) as the cap. At 10 seconds this gives
            // min(17.5, 25) = 17.5; the cap takes effect only if the interval has grown since that
            // sample began.
            const double gap = std::min(1.75 * model.fullSampleInterval(), maximumGap);
            const auto temperature = evaluation->working.evaluateTemperature(
                evaluation->rule, model.m_snapshot.cpuTemperature, model.m_snapshot.gpuTemperature, at, gap);
            evaluation->events.insert(evaluation->events.end(), temperature.begin(), temperature.end());
        }
        model.deliverEvents(evaluation, 0);
    };
    const ZazovoruVoda::Date now = m_services.clock->now();
    // With no earlier check it asks first. Otherwise a check 59 seconds old is reused and one 60
    // seconds old is repeated.
    if (!m_lastPermissionCheck || now.secondsSinceReferenceDate - m_lastPermissionCheck->secondsSinceReferenceDate >=
                                      kMonitoringPermissionRecheckSeconds)
        refreshNotificationPermission(evaluate);
    else
        evaluate();
}

// Each delivery callback calls this again with `next + 1`, so an event is sent only after the one
// before it has its result. Past the last event, or with no events, control goes to
// finishEvaluation.
void DeviceStatusModel::deliverEvents(const std::shared_ptr<Evaluation> &evaluation, std::size_t next)
{
    const auto current = [this, evaluation] {
        return m_monitoringRevision == evaluation->revision && m_generation == evaluation->generation;
    };
    if (next >= evaluation->events.size()) {
        finishEvaluation(evaluation);
        return;
    }
    if (!current()) {
        callIfSet(evaluation->done);
        return;
    }
    const ZazovoruVoda::DeviceMonitoringEvent event = evaluation->events[next];
    // A temperature event from any other sensor name is handled as GPU; budget events do not use
    // this flag.
    const bool cpuSensor = event.sensor() == "CPU";
    QPointer<DeviceStatusModel> self(this);
    m_services.notifications->deliver(
        event, evaluation->budget, evaluation->rule,
        [self, evaluation, next, event, cpuSensor, current](std::optional<QString> error) {
            if (!self) {
                callIfSet(evaluation->done);
                return;
            }
            DeviceStatusModel &model = *self;
            const bool isTemperature = event.kind() == ZazovoruVoda::DeviceMonitoringEvent::Kind::temperature;
            if (!error) {
                // Commit what this delivery made true, unless its rule changed meanwhile.
                ZazovoruVoda::DeviceMonitoringState state = model.m_evaluator.state;
                // The test is on the rule this event belongs to, not on the revision. If the
                // budget is edited while a CPU alert is being delivered, the temperature rule is
                // still equal, so the CPU state is committed and the alert counts as sent.
                if (isTemperature && model.m_temperatureRule == evaluation->rule) {
                    (cpuSensor ? state.cpu : state.gpu) =
                        cpuSensor ? evaluation->working.state.cpu : evaluation->working.state.gpu;
                } else if (!isTemperature && model.m_budget == evaluation->budget) {
                    state.budgetCycle = evaluation->working.state.budgetCycle;
                    state.budgetWarningSent = evaluation->working.state.budgetWarningSent;
                    state.budgetExceededSent = evaluation->working.state.budgetExceededSent;
                }
                if (!(state == model.m_evaluator.state)) {
                    // Kept in memory even if the save below fails; the failure is only reported.
                    model.m_evaluator.state = state;
                    if (const auto failure =
                            model.saveMonitoringConfiguration(model.m_budget, model.m_temperatureRule, state))
                        model.m_monitoringError = kMonitoringStateNotSavedPrefix + *failure;
                    model.announce();
                }
            } else {
                if (!current()) {
                    callIfSet(evaluation->done);
                    return;
                }
                // Undone in the working copy, so the alert can fire again later.
                if (isTemperature) {
                    (cpuSensor ? evaluation->working.state.cpu : evaluation->working.state.gpu) =
                        cpuSensor ? model.m_evaluator.state.cpu : model.m_evaluator.state.gpu;
                } else {
                    // Without this, finishEvaluation would store the unsent budget warning as
                    // sent.
                    evaluation->working.state.budgetCycle = model.m_evaluator.state.budgetCycle;
                    evaluation->working.state.budgetWarningSent = model.m_evaluator.state.budgetWarningSent;
                    evaluation->working.state.budgetExceededSent = model.m_evaluator.state.budgetExceededSent;
                }
                model.m_monitoringError = QStringLiteral("提醒未能发送：") + *error;
                model.announce();
            }
            // Reached after a failed delivery too, so one failure does not hold back the remaining
            // events.
            model.deliverEvents(evaluation, next + 1);
        });
}

// Takes over the whole working copy, including progress that raised no event. A failed save is
// reported, yet the result is still adopted, so the next evaluation continues from it.
void DeviceStatusModel::finishEvaluation(const std::shared_ptr<Evaluation> &evaluation)
{
    if (m_monitoringRevision != evaluation->revision || m_generation != evaluation->generation) {
        callIfSet(evaluation->done);
        return;
    }
    if (!(evaluation->working.state == m_evaluator.state)) {
        if (const auto failure = saveMonitoringConfiguration(m_budget, m_temperatureRule, evaluation->working.state)) {
            m_monitoringError = kMonitoringStateNotSavedPrefix + *failure;
            announce();
        }
    }
    m_evaluator = evaluation->working;
    callIfSet(evaluation->done);
}

} // namespace QuorvelDarireri
