#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageSession.h"

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertConfiguration.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvent.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"
#include "ZazovoruVoda/AIUsage/AIQuotaNotificationPermission.h"
#include "ZazovoruVoda/AIUsage/ClaudeLoginRemedy.h"
#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionReading.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class AIQuotaNotificationProviding;
class AIUsageModel;

/// The AI module's quota readings and alerts: one summary per provider, the stored readings of
/// `quota-history.json` with the newest reading of Claude's own client, the alert rule of `quota-alerts.json` with
/// the deliveries it posts, Claude's membership readings, and the quota files (an imported reading, the template,
/// Claude's status-line adapter).
/// Part of an `AIUsageModel`, on the GUI thread; its refresh publishes the summaries and readings here, and a failed
/// save, write or delivery sets the model's `errorMessage`.
class AIUsageQuotasModel final : public QObject
{
    Q_OBJECT

public:
    /// `notifications` posts and counts the alerts; none: alerts are unavailable. `deliveryTimeoutMilliseconds`:
    /// how long a delivery may go unanswered before it counts as failed.
    AIUsageQuotasModel(AIUsageModel &owner, AIUsageSession &session, AIQuotaNotificationProviding *notifications,
                       int deliveryTimeoutMilliseconds);
    ~AIUsageQuotasModel() override;

    /// One summary per provider in provider order.
    const std::vector<ZazovoruVoda::AIProviderSummary> &providerSummaries() const
    {
        return m_session.providerSummaries;
    }
    /// The stored quota readings, oldest first.
    const std::vector<ZazovoruVoda::AIQuotaSnapshot> &quotaHistory() const { return m_session.quotaHistory; }
    /// The newest reading obtained through Claude's command-line client.
    const std::optional<ZazovoruVoda::AIQuotaSnapshot> &lastClaudeSubscriptionSnapshot() const
    {
        return m_session.lastClaudeSubscriptionSnapshot;
    }
    /// The provider's stored reading with the latest observation (of equal times the earlier in the list).
    std::optional<ZazovoruVoda::AIQuotaSnapshot> latestHistoryReading(ZazovoruVoda::AIProvider provider) const;
    /// Merges readings into `quotaHistory` by their key, keeping 31 days and at most 8,000, oldest first.
    void mergeQuotaHistory(const std::vector<ZazovoruVoda::AIQuotaSnapshot> &readings);

    /// The quota-alert document.
    const ZazovoruVoda::AIQuotaAlertConfiguration &alertConfiguration() const { return m_session.alertConfiguration; }
    /// The rule of `alertConfiguration`, for display.
    const ZazovoruVoda::AIQuotaAlertRule &alertRule() const { return m_session.alertConfiguration.rule; }
    /// The last known notification permission for quota alerts.
    ZazovoruVoda::AIQuotaNotificationPermission notificationPermission() const { return m_notificationPermission; }
    /// Checks the summaries against the alert rule and posts what newly crossed a threshold, one at a time; `done`
    /// runs once every delivery was answered, timed out or skipped. Once `stop` says stop (the refresh that asked
    /// was superseded by a source change, or the program prepares to quit), the remaining alerts are skipped.
    void evaluateQuotaAlerts(ZazovoruVoda::Date now, std::function<void()> done = {}, std::stop_token stop = {});
    /// Saves a rule given as values: asks for the notification permission first when alerts are on and it is not
    /// determined, writes `quota-alerts.json` and evaluates the alerts at once. False with `errorMessage` set
    /// ("额度提醒未能保存：" and the reason), nothing written, on a refusal.
    void saveAlertRule(bool enabled, std::int64_t warningPercent, std::int64_t criticalPercent,
                       std::function<void(bool)> done = {});

    // ----- Claude's membership readings -----
    /// The last reading of the Claude membership fetch, valid or not.
    const std::optional<ZazovoruVoda::ClaudeSubscriptionReading> &claudeSubscriptionReading() const
    {
        return m_session.claudeSubscriptionReading;
    }
    const std::optional<ZazovoruVoda::ClaudeLoginRemedy> &claudeLoginRemedy() const
    {
        return m_session.claudeLoginRemedy;
    }
    bool hasClaudeLoginRemedy() const { return m_session.claudeLoginRemedy.has_value(); }
    /// Whether the Claude reading uses the login kept apart from the machine-wide one, as the client last told.
    bool claudeUsesSeparateLogin() const { return m_claudeUsesSeparateLogin; }
    /// Makes the Claude summary from the membership reading of an enabled source.
    void applyClaudeSubscriptionReading();
    /// Applies a reading of the current fetch (the connections part's): a valid `ready` one goes through the history
    /// store first.
    void storeClaudeReading(const ZazovoruVoda::ClaudeSubscriptionReading &reading);

    // ----- quota files -----
    /// Checks, reads and decodes one reading from `file` and opens its connection preview; nothing is stored until
    /// the preview is confirmed. False with `errorMessage` set, and nothing changed, on a refusal.
    bool importQuotaRecord(const std::filesystem::path &file);
    /// Writes the quota template to `location`; false with "模板保存失败。".
    bool saveQuotaTemplate(const std::filesystem::path &location);
    /// Writes the status-line adapter to `location`, runnable by its owner only from its creation, and points the
    /// Claude source at `claudeQuotaFile()`. False with "适配器保存失败，请选择可写入的位置。" and the settings kept
    /// when it cannot be written, or with the sources document's message when that refuses the new path.
    bool exportClaudeStatusLineAdapter(const std::filesystem::path &location);
    /// Takes the quota file out of the provider's source; for Claude the outcome line of its connection goes too.
    void removeQuotaFile(ZazovoruVoda::AIProvider provider);

Q_SIGNALS:
    /// A published value of the AI model changed.
    void changed();

private:
    /// The service's permission, or `unavailable` without a service.
    void askNotificationPermission(std::function<void(ZazovoruVoda::AIQuotaNotificationPermission)> done) const;
    void deliverNext(std::shared_ptr<std::vector<ZazovoruVoda::AIQuotaAlertEvent>> events, std::size_t index,
                     std::function<void()> done, std::stop_token stop);
    void failAlertSave(const std::string &reason, const std::function<void(bool)> &done);
    void writeAlertRule(const ZazovoruVoda::AIQuotaAlertRule &rule, const std::function<void(bool)> &done);
    /// The reading, or the "invalid data" failure for a `ready` one that is not Claude's own, valid command reading.
    ZazovoruVoda::ClaudeSubscriptionReading
    validatedClaudeReading(const ZazovoruVoda::ClaudeSubscriptionReading &reading) const;
    void publishClaudeReading(const ZazovoruVoda::ClaudeSubscriptionReading &reading);
    void applyClaudeAnswer(const ZazovoruVoda::ClaudeSubscriptionReading &answered);

    AIUsageModel &m_owner;
    AIUsageSession &m_session;
    ZazovoruVoda::AIQuotaNotificationPermission m_notificationPermission =
        ZazovoruVoda::AIQuotaNotificationPermission::unknown;
    AIQuotaNotificationProviding *m_notifications = nullptr;
    int m_deliveryTimeoutMilliseconds;
    std::set<std::string> m_inFlightAlerts;
    bool m_claudeUsesSeparateLogin = false;
};

} // namespace QuorvelDarireri
