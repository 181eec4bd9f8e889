// The AI model's quota readings and the alerts posted from them.
#include "QuorvelDarireri/AIUsage/AIUsageQuotasModel.h"

#include "QuorvelDarireri/AIUsage/AIQuotaNotificationProviding.h"
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvaluator.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <map>
#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *kAlertSaveFailed = "额度提醒未能保存：";

// The newest reading by observation time; of equal times the first in the list.
std::optional<AIQuotaSnapshot> newestOf(const std::vector<AIQuotaSnapshot> &snapshots, AIProvider provider)
{
    // Of readings observed at 10, 20 and 20 the second is chosen: the strict comparison lets it
    // replace the first and keeps the third from replacing it. Without a reading of the provider
    // the result is empty.
    const AIQuotaSnapshot *found = nullptr;
    for (const auto &snapshot : snapshots)
        if (snapshot.provider == provider && (found == nullptr || snapshot.observedAt > found->observedAt))
            found = &snapshot;
    return found ? std::optional<AIQuotaSnapshot>(*found) : std::nullopt;
}

} // namespace

AIUsageQuotasModel::AIUsageQuotasModel(AIUsageModel &owner, AIUsageSession &session,
                                       AIQuotaNotificationProviding *notifications, int deliveryTimeoutMilliseconds)
    : m_owner(owner), m_session(session), m_notifications(notifications),
      m_deliveryTimeoutMilliseconds(deliveryTimeoutMilliseconds)
{
    if (m_notifications == nullptr)
        return;
    // A notification service that starts after the program (a login that started it first) is used at once: the
    // permission is read again and what is due is posted, without waiting for the next refresh or a restart.
    QPointer<AIUsageQuotasModel> model(this);
    // The handler may outlive the model, so it holds a QPointer and does nothing once the model is
    // gone.
    m_notifications->watchPermission([model] {
        if (model)
            model->evaluateQuotaAlerts(model->m_session.now());
    });
}

AIUsageQuotasModel::~AIUsageQuotasModel()
{
    // An empty handler takes the place of the one set by the constructor, since the service is
    // only borrowed and may live longer than the model.
    if (m_notifications != nullptr)
        m_notifications->watchPermission({});
}

void AIUsageQuotasModel::askNotificationPermission(std::function<void(AIQuotaNotificationPermission)> done) const
{
    // Without a notification service the alerts are unavailable: nothing is asked and nothing is posted.
    if (m_notifications == nullptr) {
        // This answer arrives before the function returns, so a caller must be ready for `done`
        // before it calls.
        done(AIQuotaNotificationPermission::unavailable);
        return;
    }
    m_notifications->permissionStatus(std::move(done));
}

// Works in two steps: the permission is asked first, and its answer decides whether the events are
// worked out and handed to `deliverNext`. `at` is the caller's time, not the time of the answer.
void AIUsageQuotasModel::evaluateQuotaAlerts(Date at, std::function<void()> done, std::stop_token stop)
{
    QPointer<AIUsageQuotasModel> model(this);
    askNotificationPermission(
        [model, at, done = std::move(done), stop = std::move(stop)](AIQuotaNotificationPermission permission) {
            if (!model) {
                return;
            }
            AIUsageQuotasModel &self = *model;
            self.m_notificationPermission = permission;
            // Announced before the checks below, so that a changed permission shows even when no
            // alert is posted.
            self.m_session.announce();
            // An alert document that could not be read stops the posting too, just as
            // `saveAlertRule` refuses to write over it.
            if (!self.m_session.alertConfiguration.rule.enabled ||
                permission != AIQuotaNotificationPermission::authorized ||
                self.m_owner.sources().storageReadErrors().contains(AIUsageDocuments::kQuotaAlertsFileName)) {
                // Nothing will be posted, but the caller still waits for `done`.
                if (done)
                    done();
                return;
            }
            const AIQuotaAlertEvaluator evaluator{self.m_session.alertConfiguration.state};
            // The list is shared because every delivery is answered in a callback that needs the
            // same list after this function has returned.
            auto events = std::make_shared<std::vector<AIQuotaAlertEvent>>(
                evaluator.events(self.m_session.providerSummaries, self.m_session.alertConfiguration.rule, at));
            self.deliverNext(std::move(events), 0, done, stop);
        });
}

// Handles one alert and calls itself with the next index from the answer, so a second alert never
// starts before the first is settled. With three events it runs for 0, 1 and 2, and the call with
// index 3 finds the end and runs `done`.
void AIUsageQuotasModel::deliverNext(std::shared_ptr<std::vector<AIQuotaAlertEvent>> events, std::size_t index,
                                     std::function<void()> done, std::stop_token stop)
{
    // Asked before each alert: a rule switched off, a superseded refresh or a quit ends the run at once.
    if (index >= events->size() || stop.stop_requested() || m_session.preparingForQuit ||
        !m_session.alertConfiguration.rule.enabled) {
        if (done)
            done();
        return;
    }
    const AIQuotaAlertEvent event = (*events)[index];
    const std::string id = event.id();
    // Two evaluations can overlap, such as one from a refresh and one from a permission change. An
    // id already in the set is being delivered by the other run, so this run skips it instead of
    // posting it twice.
    if (!m_inFlightAlerts.insert(id).second) {
        deliverNext(std::move(events), index + 1, std::move(done), std::move(stop));
        return;
    }
    // Whichever comes first, the service's answer or the timeout, settles the delivery; the other is ignored.
    auto settled = std::make_shared<bool>(false);
    QPointer<AIUsageQuotasModel> model(this);
    auto settle = [model, settled, events, index, id, event, done, stop](std::optional<QString> error) {
        // The timer and the service hold copies of this closure but share one flag. Without the
        // check a late answer would record the alert after its timeout and start the following
        // alerts a second time.
        if (*settled || !model)
            return;
        *settled = true;
        AIUsageQuotasModel &self = *model;
        // A failed or timed-out delivery leaves the alert state as it was; only a success is
        // recorded.
        if (error) {
            self.m_session.errorMessage = "额度提醒未能发送：" + error->toStdString();
        } else {
            // The evaluator is built from the state as it is now, not as it was when the run
            // began, because earlier deliveries of the run have added their own records since.
            AIQuotaAlertEvaluator evaluator{self.m_session.alertConfiguration.state};
            evaluator.recordDelivery(event, self.m_session.now());
            // The record is taken into memory before the save, so it holds for this session even
            // if writing the file fails.
            self.m_session.alertConfiguration.state = evaluator.state;
            try {
                self.m_session.alertStore.save(self.m_session.alertConfiguration);
            } catch (const std::exception &failure) {
                self.m_session.errorMessage = std::string("额度提醒已发送，但去重记录保存失败：") + failure.what();
            }
        }
        // The id is freed after a failure as well, otherwise the alert would be skipped for as
        // long as the model lives. After a success this comes once the delivery is recorded.
        self.m_inFlightAlerts.erase(id);
        self.m_session.announce();
        self.deliverNext(events, index + 1, done, stop);
    };
    // With the model as context object, Qt drops the timer call when the model is destroyed.
    QTimer::singleShot(m_deliveryTimeoutMilliseconds, this,
                       [settle] { settle(QStringLiteral("通知服务在 5 秒内没有响应。")); });
    m_notifications->deliver(event, [settle](std::optional<QString> error) {
        // The service may answer from inside `deliver` or later; either way on the GUI thread.
        settle(std::move(error));
    });
}

std::optional<AIQuotaSnapshot> AIUsageQuotasModel::latestHistoryReading(AIProvider provider) const
{
    return newestOf(m_session.quotaHistory, provider);
}

// The common end of each refused save. The message is set and announced before `done(false)`, so
// the callback already finds the reason in place.
void AIUsageQuotasModel::failAlertSave(const std::string &reason, const std::function<void(bool)> &done)
{
    m_session.errorMessage = kAlertSaveFailed + reason;
    m_session.announce();
    if (done)
        done(false);
}

void AIUsageQuotasModel::saveAlertRule(bool enabled, std::int64_t warningPercent, std::int64_t criticalPercent,
                                       std::function<void(bool)> done)
{
    const AIQuotaAlertRule rule{enabled, warningPercent, criticalPercent};
    try {
        // Checked before anything else, so that invalid thresholds neither bring up a permission
        // request nor reach the file.
        rule.validate();
    } catch (const AIUsageError &error) {
        failAlertSave(error.what(), done);
        return;
    }
    // A document that could not be read is not overwritten; the stored read error becomes the
    // reason for the refusal.
    if (const auto found = m_owner.sources().storageReadErrors().find(AIUsageDocuments::kQuotaAlertsFileName);
        found != m_owner.sources().storageReadErrors().end()) {
        failAlertSave(found->second, done);
        return;
    }
    // Switching alerts off needs no permission, so the rule is written without asking.
    if (!enabled) {
        writeAlertRule(rule, done);
        return;
    }
    QPointer<AIUsageQuotasModel> model(this);
    askNotificationPermission([model, rule, done](AIQuotaNotificationPermission permission) {
        if (!model)
            return;
        model->m_notificationPermission = permission;
        model->m_session.announce();
        // Only an undetermined permission leads to a request; with any other answer the rule is
        // saved as it stands. Without a service the answer is `unavailable`, so the code below
        // never uses a null `m_notifications`.
        if (permission != AIQuotaNotificationPermission::notDetermined) {
            model->writeAlertRule(rule, done);
            return;
        }
        // The rule is saved whatever the user answers; a refusal shows as the permission, not as a failure.
        model->m_notifications->requestPermission([model, rule, done](bool, std::optional<QString> error) {
            if (!model)
                return;
            // An error means that the request itself failed, which is not a refusal by the user:
            // the rule is not written.
            if (error) {
                model->failAlertSave(error->toStdString(), done);
                return;
            }
            // The permission is read again after the request, and that answer is what the model
            // keeps and shows.
            model->m_notifications->permissionStatus([model, rule, done](AIQuotaNotificationPermission answered) {
                if (!model)
                    return;
                model->m_notificationPermission = answered;
                model->writeAlertRule(rule, done);
            });
        });
    });
}

void AIUsageQuotasModel::writeAlertRule(const AIQuotaAlertRule &rule, const std::function<void(bool)> &done)
{
    // Only the rule is replaced in this copy; the record of delivered alerts stays, so saving new
    // thresholds does not wipe it.
    AIQuotaAlertConfiguration configuration = m_session.alertConfiguration;
    configuration.rule = rule;
    try {
        m_session.alertStore.save(configuration);
    } catch (const std::exception &failure) {
        failAlertSave(failure.what(), done);
        return;
    }
    // Taken over only after the save succeeded. If writing fails, the previous rule stays in force
    // in memory as well.
    m_session.alertConfiguration = std::move(configuration);
    // Stored: what an earlier refusal said no longer holds (a failed delivery below says so anew).
    m_session.errorMessage.reset();
    m_session.announce();
    // The new thresholds apply to the current readings at once.
    evaluateQuotaAlerts(m_session.now(), [done] {
        // Success is reported after the evaluation has ended, and it stands for the saved rule
        // even if an alert could not be delivered.
        if (done)
            done(true);
    });
}

void AIUsageQuotasModel::mergeQuotaHistory(const std::vector<AIQuotaSnapshot> &readings)
{
    std::map<std::string, AIQuotaSnapshot> byKey;
    // The stored readings go in first, so a new reading with the same key replaces the stored one.
    // `as_const` gives both pointers the same type, which the braced list needs.
    for (const std::vector<AIQuotaSnapshot> *list : {&std::as_const(m_session.quotaHistory), &readings})
        for (const auto &reading : *list)
            byKey.insert_or_assign(AIUsageHistoryState::quotaSnapshotKey(reading), reading);
    // A reading observed exactly at this limit is still kept.
    const Date oldest = m_session.now().addingSeconds(-AIUsageHistoryState::kRetentionSeconds);
    std::vector<AIQuotaSnapshot> merged;
    for (auto &[key, reading] : byKey)
        if (reading.observedAt >= oldest)
            merged.push_back(std::move(reading));
    // Readings of equal time stay in the order of their keys, so the result does not depend on the
    // order in which they came in.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const auto &a, const auto &b) { return a.observedAt < b.observedAt; });
    // The list is sorted oldest first, so the surplus is cut from the front: two readings over the
    // maximum remove the two oldest.
    if (merged.size() > AIUsageHistoryState::kMaximumQuotaReadings)
        merged.erase(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(
                                                          merged.size() - AIUsageHistoryState::kMaximumQuotaReadings));
    m_session.quotaHistory = std::move(merged);
}

} // namespace QuorvelDarireri
