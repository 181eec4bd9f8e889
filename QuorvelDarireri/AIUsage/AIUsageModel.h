#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageQuotasModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageSourcesModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageTokensModel.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"

#include "ZazovoruVoda/AIUsage/AIManualQuotaDraft.h"
#include "ZazovoruVoda/AIUsage/AIPriceEditingDraft.h"
#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertConfiguration.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvent.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"
#include "ZazovoruVoda/AIUsage/AIQuotaNotificationPermission.h"
#include "ZazovoruVoda/AIUsage/AISubscriptionConnectionResult.h"
#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AITokenMonthSummary.h"
#include "ZazovoruVoda/AIUsage/AITokenPrice.h"
#include "ZazovoruVoda/AIUsage/AIUsageConnectionPreview.h"
#include "ZazovoruVoda/AIUsage/AIUsageDestination.h"
#include "ZazovoruVoda/AIUsage/AIUsageDialog.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryUpdate.h"
#include "ZazovoruVoda/AIUsage/AIUsagePeriod.h"
#include "ZazovoruVoda/AIUsage/AIUsageScanResult.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceConfiguration.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceCoverage.h"
#include "ZazovoruVoda/AIUsage/ClaudeConnectionAction.h"
#include "ZazovoruVoda/AIUsage/ClaudeLoginRemedy.h"
#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionReading.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

class QTimer;
class QUrl;

namespace ZazovoruVoda {
class AIUsageHistoryStore;
class AIUsageReader;
class ClaudeSubscriptionProviding;
class SerialExecutor;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class AIQuotaNotificationProviding;
class UrlOpening;

/// The AI module's model: token records, quota readings, prices, the two source settings, alert settings, the
/// page's route and dialogs, on `<module folder>/AIUsage` (0700). Lives on the GUI thread; the scan and the history
/// merge run on its `SerialExecutor`, so a refresh never blocks the window. A stored document that cannot be read
/// at start is listed in `storageReadErrors`, never written again this run and left byte for byte as it was.
class AIUsageModel final : public QObject
{
    Q_OBJECT

public:
    /// "正在读取本机计量来源。": the detail of an enabled source not yet read.
    static constexpr const char *kReadingDetail = "正在读取本机计量来源。";
    /// A delivery the notification service has not answered within this time counts as failed, so that a silent
    /// daemon never holds a refresh.
    static constexpr int kDeliveryTimeoutMilliseconds = 5000;
    static constexpr double kRefreshIntervalSeconds = 60;

    /// What the model is made over; the services are the caller's and must outlive the model.
    struct Environment
    {
        /// Starts the first refresh and the 60-second timer at creation.
        bool automaticStart = true;
        /// Posts and counts the quota alerts; none: alerts are unavailable.
        AIQuotaNotificationProviding *notifications = nullptr;
        /// Claude's configuration folder; none takes `CLAUDE_CONFIG_DIR` when absolute, else `~/.claude`.
        std::optional<std::filesystem::path> claudeSettingsDirectory;
        /// The Claude subscription reader; none: the model's stand-in for a machine without the client.
        ZazovoruVoda::ClaudeSubscriptionProviding *claudeSubscription = nullptr;
        /// How long connecting a local subscription waits for its first reading, limited to 0–10 s.
        double connectionWaitSeconds = 4;
        /// Opens the data folder; none opens nothing.
        UrlOpening *urlOpener = nullptr;
        /// The current time; none is the system clock. Tests step it.
        std::function<ZazovoruVoda::Date()> clock;
        /// The user's home folder; none is `$HOME`.
        std::optional<std::filesystem::path> homeDirectory;
        /// The value of `CLAUDE_CONFIG_DIR`; none reads the process environment.
        std::optional<std::string> claudeConfigVariable;
        /// Where the scans and merges run; none is a thread of the model's own.
        std::shared_ptr<ZazovoruVoda::SerialExecutor> executor;
        /// Worker threads of one source's scan: 0 takes one per processor.
        int scanWorkers = 0;
        /// How long a delivery may go unanswered before it counts as failed.
        int deliveryTimeoutMilliseconds = kDeliveryTimeoutMilliseconds;
        /// Makes the ticks a local connection's wait (0.1 s) and its follow-up (1 s) are paced by; none takes a
        /// plain timer of the event loop. Tests tick by hand.
        std::function<std::unique_ptr<RetryTimer>(std::chrono::milliseconds interval)> makeTimer;
        /// Whether a connection that ends waiting keeps watching for two minutes; none follows `automaticStart`.
        std::optional<bool> followsSubscriptionConnections;
    };

    /// `moduleFolder` is the workbench's `AI` folder; the documents lie in its `AIUsage` folder.
    AIUsageModel(const std::filesystem::path &moduleFolder, Environment environment, QObject *parent = nullptr);
    ~AIUsageModel() override;

    /// The configurations, prices and documents.
    AIUsageSourcesModel &sources() { return *m_sources; }
    const AIUsageSourcesModel &sources() const { return *m_sources; }
    /// The token records, their months and periods.
    AIUsageTokensModel &tokens() { return *m_tokens; }
    const AIUsageTokensModel &tokens() const { return *m_tokens; }
    /// The quota readings, summaries and alerts.
    AIUsageQuotasModel &quotas() { return *m_quotas; }
    const AIUsageQuotasModel &quotas() const { return *m_quotas; }

    // ----- published state -----
    bool isRefreshing() const { return m_isRefreshing; }
    std::optional<ZazovoruVoda::Date> lastRefreshed() const { return m_lastRefreshed; }
    const std::optional<std::string> &errorMessage() const { return m_errorMessage; }
    const std::map<ZazovoruVoda::AIProvider, std::string> &diagnostics() const { return m_diagnostics; }
    const ZazovoruVoda::AIUsageDestination &destination() const { return m_destination; }
    ZazovoruVoda::AIUsagePeriod selectedPeriod() const { return m_selectedPeriod; }
    std::optional<ZazovoruVoda::AIProvider> selectedProvider() const { return m_selectedProvider; }
    const std::optional<ZazovoruVoda::AIUsageDialog> &dialog() const { return m_dialog; }
    const ZazovoruVoda::AIManualQuotaDraft &manualDraft() const { return m_manualDraft; }
    /// The manual draft as the dialog opened with it.
    const ZazovoruVoda::AIManualQuotaDraft &manualBaseline() const { return m_manualBaseline; }
    /// The alert dialog's entry and the rule it opened with.
    bool alertEnabled() const { return m_alertEnabled; }
    const std::string &alertWarningText() const { return m_alertWarningText; }
    const std::string &alertCriticalText() const { return m_alertCriticalText; }
    const ZazovoruVoda::AIQuotaAlertRule &alertBaseline() const { return m_alertBaseline; }
    /// A save started from the dialog runs; the dialog cannot be dismissed meanwhile.
    bool dialogBusy() const { return m_dialogBusy; }
    /// Set by a dialog for the whole run of its connection, so that no way of closing drops it meanwhile.
    void setDialogBusy(bool busy);
    /// The question whether to discard the open dialog's unsaved changes is shown.
    bool confirmDiscardDialog() const { return m_confirmDiscardDialog; }
    const ZazovoruVoda::AIPriceEditingDraft &priceDraft() const { return m_priceDraft; }
    const std::optional<std::string> &priceMessage() const { return m_priceMessage; }
    const std::optional<ZazovoruVoda::AIUsageConnectionPreview> &connectionPreview() const
    {
        return m_connectionPreview;
    }
    const std::optional<std::string> &claudeQuotaSyncMessage() const { return m_claudeQuotaSyncMessage; }
    const std::optional<ZazovoruVoda::ClaudeLoginRemedy> &claudeLoginRemedy() const { return m_claudeLoginRemedy; }
    bool hasClaudeLoginRemedy() const { return m_claudeLoginRemedy.has_value(); }
    bool isRefreshingClaudeSubscription() const { return m_isRefreshingClaudeSubscription; }
    const std::map<ZazovoruVoda::AIProvider, ZazovoruVoda::AISubscriptionConnectionResult> &
    subscriptionConnectionResults() const
    {
        return m_subscriptionConnectionResults;
    }
    bool preparingForQuit() const { return m_preparingForQuit; }
    bool hasTimer() const { return m_timer != nullptr; }

    // ----- what set-up resolved -----
    const std::filesystem::path &claudeSettingsDirectory() const { return m_claudeSettingsDirectory; }
    double subscriptionConnectionWait() const { return m_subscriptionConnectionWait; }
    bool followsSubscriptionConnections() const { return m_followsSubscriptionConnections; }
    bool automaticallyFetchesClaudeSubscription() const { return m_automaticallyFetchesClaudeSubscription; }
    /// Bytes of session logs the model's reader has parsed (read on the reader's executor, answered here).
    void bytesParsed(std::function<void(std::int64_t)> done) const;

    // ----- queries -----

    // ----- refresh and alerts -----
    /// Starts one refresh unless one runs, a quit is prepared or the history store is missing; returns at once.
    void refresh();
    /// Calls `done` on the GUI thread once no refresh is in flight any more (at once when none is).
    void whenIdle(std::function<void()> done);
    /// Calls `done` on the GUI thread once the history writes queued so far are done: a refresh shows its
    /// readings first and writes the token ledger and the quota history after.
    void whenHistoriesSaved(std::function<void()> done);
    /// `recordCounts`: how many records each provider's scan gave (its result hands them on to the history).
    ZazovoruVoda::AIProviderSummary makeSummary(const ZazovoruVoda::AIUsageSourceConfiguration &configuration,
                                                const std::vector<ZazovoruVoda::AIUsageScanResult> &results,
                                                const std::map<ZazovoruVoda::AIProvider, std::size_t> &recordCounts,
                                                ZazovoruVoda::Date now);
    void applyClaudeSubscriptionReading();
    void updateSubscriptionConnectionResults();
    /// Starts the Claude membership reading (none: the automatic one); joins a running one for none and `check`.
    void startClaudeSubscriptionTask(std::optional<ZazovoruVoda::ClaudeConnectionAction> action);

    // ----- documents and sources -----
    void removeQuotaFile(ZazovoruVoda::AIProvider provider);
    bool setSourceEnabled(ZazovoruVoda::AIProvider provider, bool enabled);
    ZazovoruVoda::AISubscriptionConnectionResult
    recordConnectionResult(const ZazovoruVoda::AISubscriptionConnectionResult &result,
                           ZazovoruVoda::AIProvider provider);
    /// "Codex 订阅额度已连接。" or "Claude 订阅额度已连接。" when the provider's fresh reading came from its own
    /// source.
    std::optional<std::string> subscriptionReadyMessage(ZazovoruVoda::AIProvider provider) const;
    /// Connects the Claude subscription of an enabled source: reads the membership with `action` (`check` joins a
    /// running reading, the logins replace it), and for a valid reading saves the source on without its manual
    /// reading. `done` gets the outcome, which is recorded unless the connection was refused before it started or
    /// cancelled on the way.
    void connectClaudeSubscription(ZazovoruVoda::ClaudeConnectionAction action,
                                   std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)> done = {});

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
    /// Stores what the shown preview found: an imported reading as the provider's manual one, a source whole (which
    /// must be enabled). Shows again the dialog the preview came from. False, with nothing stored, without a preview
    /// that can be connected or when the sources document refuses the change.
    bool confirmConnectionPreview();

    // ----- prices -----
    /// Adds or replaces the price of the draft; false with `priceMessage` set on a refusal.
    bool savePrice();
    bool deletePrice(const std::string &id);
    void editPrice(const ZazovoruVoda::AIPriceEditingDraft &draft) { m_priceDraft = draft; }

    // ----- navigation and dialogs -----
    void navigate(const ZazovoruVoda::AIUsageDestination &destination);
    /// Back one page; false at the overview.
    bool goBack();
    /// The overview, the stack and any dialog gone.
    void resetNavigation();
    /// The sources page; `fromSettings` makes the way back lead to the settings' privacy tab.
    void openSources(bool fromSettings);
    bool returnsToSettingsPrivacy() const { return m_returnsToSettingsPrivacy; }
    /// The pages "back" returns through, the last one first.
    const std::vector<ZazovoruVoda::AIUsageDestination> &navigationStack() const { return m_navigationStack; }
    /// The source and period the token views show (none: every source).
    void setSelectedProvider(std::optional<ZazovoruVoda::AIProvider> provider);
    void setSelectedPeriod(ZazovoruVoda::AIUsagePeriod period);
    /// The message shown while no dialog is open, read.
    void clearErrorMessage();
    /// Opens the dialog and prepares its draft: the manual one for `provider`, else the selected provider, else
    /// Codex; the alert one from the stored rule.
    void presentDialog(const ZazovoruVoda::AIUsageDialog &dialog,
                       std::optional<ZazovoruVoda::AIProvider> provider = std::nullopt);
    /// Closes the dialog; nothing while a save runs, back to where a connection preview came from, or the
    /// discard question first when the alert or manual draft differs from what it opened with.
    void dismissDialog();
    /// Whether the open alert or manual dialog differs from its baseline.
    bool hasUnsavedDialogChanges() const;
    /// The answer "discard" to the question: the dialog closes, its drafts are prepared again at the next opening.
    void discardDialogChanges();
    /// The answer "keep editing": the question goes, the dialog stays.
    void keepEditingDialog();
    /// Abandons a running or shown connection preview and shows again the dialog it came from.
    void cancelConnectionPreview();
    /// Stops a running Claude subscription reading; its late answers are dropped.
    void cancelClaudeSubscriptionFetch();
    /// Back one step as the page's back link takes it: true when the page must hand control back to the settings'
    /// privacy section (the sources page was opened from there and nothing is left to go back to).
    bool stepBack();
    /// The label of the back link, named after the page `stepBack` returns to; `fallback` is the overview's title.
    std::string backTitle(const std::string &fallback) const;

    // ----- manual readings and the alert rule -----
    void editManualDraft(const ZazovoruVoda::AIManualQuotaDraft &draft);
    void setAlertEnabled(bool enabled);
    void setAlertWarningText(const std::string &text);
    void setAlertCriticalText(const std::string &text);
    /// Validates `manualDraft` into a manual reading and stores it with its note in the provider's source; on
    /// success the dialog closes. False with `errorMessage` set, and nothing changed, on a refusal.
    bool saveManualQuota();
    /// The same validation and storage from values; the dialog stays as it is.
    bool recordManualQuota(ZazovoruVoda::AIProvider provider, const std::string &shortPercent,
                           const std::string &weeklyPercent, ZazovoruVoda::Date observedAt,
                           ZazovoruVoda::Date shortReset, ZazovoruVoda::Date weeklyReset, const std::string &note,
                           bool specifiesResetTimes);
    /// Parses the dialog's two threshold texts and saves the rule; the dialog closes on success. `done` gets the
    /// result once the alerts were evaluated against the new rule.
    void saveAlertRule(std::function<void(bool)> done = {});
    bool hasOpenDialog() const { return m_dialog.has_value(); }

    // ----- enabling sources and connecting local subscriptions -----
    /// "请先启用该来源，再读取或验证连接。": what every reading or connecting of a switched-off source answers.
    static constexpr const char *kEnableSourceFirst = "请先启用该来源，再读取或验证连接。";
    /// Turns a source on or off, writing `sources.json` and refreshing even when nothing changed. Switching off
    /// also ends the provider's live connection state: a waiting connection, the preview of a source (not of an
    /// import), the follow-up, the connection result and, for Claude, the subscription reading and its remedy.
    bool setEnabled(bool enabled, ZazovoruVoda::AIProvider provider);
    /// Turns the Claude source on and removes its manual reading and note.
    bool enableClaudeSubscriptionSource();
    /// Sets the folder whose session logs are read: a `file:` URL of an existing, readable folder of an enabled
    /// source. False with `errorMessage` set, and nothing written, otherwise.
    bool chooseSessionsFolder(const QUrl &folder, ZazovoruVoda::AIProvider provider);
    /// Switches the source to its local session logs and waits up to `subscriptionConnectionWait` for a first live
    /// reading; `done` gets the outcome (on the GUI thread, possibly before this returns). Claude is read through
    /// `connectClaudeSubscription(check)`. A connection still waiting at its deadline answers `waiting` and leaves a
    /// follow-up watching for two minutes.
    void connectLocalSubscription(ZazovoruVoda::AIProvider provider,
                                  std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)> done = {});
    /// `ready` when the provider's summary holds a fresh reading of its own live source, else none.
    std::optional<ZazovoruVoda::AISubscriptionConnectionResult>
    subscriptionReadyResult(ZazovoruVoda::AIProvider provider) const;
    /// Watches the provider once a second for at most 120 s, refreshing every fifth second, until its live reading
    /// shows; replaces an earlier follow-up. Nothing without follow-ups or while a quit is prepared.
    void startSubscriptionFollowup(ZazovoruVoda::AIProvider provider);
    /// A follow-up of the provider is still watching.
    bool hasSubscriptionFollowup(ZazovoruVoda::AIProvider provider) const;
    /// Providers whose local connection is running.
    const std::set<ZazovoruVoda::AIProvider> &connectingSubscriptions() const { return m_connectingSubscriptions; }
    /// Sets `errorMessage` and answers false for a switched-off source.
    bool requireEnabled(ZazovoruVoda::AIProvider provider);
    /// Ends the provider's running local connection at its next pass as cancelled.
    void cancelLocalSubscriptionConnection(ZazovoruVoda::AIProvider provider);
    const std::optional<ZazovoruVoda::ClaudeSubscriptionReading> &claudeSubscriptionReading() const
    {
        return m_claudeSubscriptionReading;
    }
    /// Whether the Claude reading uses the login kept apart from the machine-wide one, as the client last told.
    bool claudeUsesSeparateLogin() const { return m_claudeUsesSeparateLogin; }

    // ----- connection previews -----
    /// Previews `folder` as the provider's sessions folder.
    void previewSessionsFolder(const std::filesystem::path &folder, ZazovoruVoda::AIProvider provider);
    /// Previews `file` as the provider's quota file after the quota-file check.
    void previewQuotaFile(const std::filesystem::path &file, ZazovoruVoda::AIProvider provider);
    /// Shows the preview dialog loading and scans `configuration` once on a reader of its own; a newer preview,
    /// a confirmation or a cancellation drops the answer.
    void startConnectionPreview(const ZazovoruVoda::AIUsageSourceConfiguration &configuration, bool quotaFile,
                                const std::string &path);
    bool connectionPreviewLoading() const { return m_connectionPreviewLoading; }
    const std::optional<ZazovoruVoda::AIUsageSourceConfiguration> &pendingConnection() const
    {
        return m_pendingConnection;
    }

    // ----- price editing -----
    /// The price draft differs from the draft as last loaded or saved.
    bool hasUnsavedPriceChanges() const { return !(m_priceDraft == m_priceBaseline); }
    const ZazovoruVoda::AIPriceEditingDraft &priceBaseline() const { return m_priceBaseline; }
    /// The question whether to discard unsaved price edits is shown.
    bool confirmDiscardPrice() const { return m_confirmDiscardPrice; }
    /// The model names of the provider's records and prices, once each, in code-point order.
    std::vector<std::string> modelNames(ZazovoruVoda::AIProvider provider) const;
    /// The stored price of the model in the form (empty texts when it has none), as draft and baseline.
    void loadPriceDraft(ZazovoruVoda::AIProvider provider, const std::string &model);
    /// Opens the model for editing, asking first when unsaved edits would be lost.
    void selectPrice(ZazovoruVoda::AIProvider provider, const std::string &model);
    /// Asks whether to discard the edits before leaving the prices page.
    void requestPriceBack();
    /// The answer "discard": opens the model asked for, or restores the baseline and goes back.
    void confirmPriceDiscard();
    /// The answer "keep editing": the question goes, the edits stay.
    void keepEditingPrice();

    // ----- quit -----
    /// Stops the scan within a tenth of a second and answers once nothing runs; never fails.
    void prepareForQuit(std::function<void()> done);
    void cancelQuitPreparation();

    // ----- the Claude connection dialog -----
    /// "正在检查 Claude 会员额度，请稍候。": a Claude connection asked for while one runs or while quitting.
    static constexpr const char *kClaudeAlreadyConnecting = "正在检查 Claude 会员额度，请稍候。";
    /// "Claude 额度连接已取消。": a connection whose reading was stopped or replaced on the way; never recorded.
    static constexpr const char *kClaudeConnectionCancelled = "Claude 额度连接已取消。";
    /// "Claude 会员登录已取消，原有读数已保留。": the outcome line after `cancelClaudeSubscriptionLogin`.
    static constexpr const char *kClaudeLoginCancelled = "Claude 会员登录已取消，原有读数已保留。";
    /// A member login (`signIn` or `signInSeparately`) started by `connectClaudeSubscription` runs; the dialog
    /// offers "取消连接" meanwhile.
    bool isConnectingClaudeSubscriptionAccount() const { return m_isConnectingClaudeSubscriptionAccount; }
    /// "取消连接": stops a running member login; its connection ends as cancelled without recording anything, the
    /// outcome line tells the login was cancelled, and the stored reading, summaries and settings stay. Nothing
    /// while no member login runs.
    void cancelClaudeSubscriptionLogin();
    // "更改目录" of the Claude dialog and the Codex card is `AIUsageFileChoices::chooseSessionsFolder`: the
    // folder dialog opens at the stored folder and the chosen one is shown in the connection preview, from which
    // closing or confirming returns to the Claude dialog. The folder a connection asked for is taken with
    // `chooseSessionsFolder(url, provider)` (see `UsageSubscriptionAuthorization`).

Q_SIGNALS:
    /// A published value changed.
    void changed();

private:
    friend class AIUsageSourcesModel;
    friend class AIUsageTokensModel;
    friend class AIUsageQuotasModel;
    void setUp(const std::filesystem::path &moduleFolder, const Environment &environment);
    ZazovoruVoda::Date now() const { return m_clock(); }
    /// What a refresh's work hands the window: each source's result, whose records went on into the history (so
    /// it comes without them), how many records and what coverage each source gave, and the histories after the
    /// merge (none when the refresh was stopped before it).
    struct RefreshAnswer
    {
        std::vector<ZazovoruVoda::AIUsageScanResult> results;
        std::map<ZazovoruVoda::AIProvider, std::size_t> recordCounts;
        std::map<ZazovoruVoda::AIProvider, ZazovoruVoda::AIUsageSourceCoverage> coverage;
        std::optional<ZazovoruVoda::AIUsageHistoryUpdate> update;
    };
    void publishScan(std::int64_t generation, ZazovoruVoda::Date now,
                     const std::vector<ZazovoruVoda::AIUsageSourceConfiguration> &configurations, RefreshAnswer answer);
    void finishRefresh(std::int64_t generation);
    /// Writes what the last merge changed, on the executor; a failure is told as the update would have told it.
    void saveHistories();
    void restartRefresh();
    /// Applies a reading of the current fetch: a valid `ready` one goes through the history store first.
    void storeClaudeReading(const ZazovoruVoda::ClaudeSubscriptionReading &reading);
    /// The reading, or the "invalid data" failure for a `ready` one that is not Claude's own, valid command reading.
    ZazovoruVoda::ClaudeSubscriptionReading
    validatedClaudeReading(const ZazovoruVoda::ClaudeSubscriptionReading &reading) const;
    void publishClaudeReading(const ZazovoruVoda::ClaudeSubscriptionReading &reading);
    void applyClaudeAnswer(const ZazovoruVoda::ClaudeSubscriptionReading &answered);
    /// Tells every observer of the model and of its parts.
    void announce();
    /// The reading and note of a manual record, or the refusal's message.
    std::optional<std::string> storeManualQuota(const ZazovoruVoda::AIManualQuotaDraft &draft);

    bool m_isRefreshing = false;
    std::optional<ZazovoruVoda::Date> m_lastRefreshed;
    std::optional<std::string> m_errorMessage;
    std::map<ZazovoruVoda::AIProvider, std::string> m_diagnostics;
    ZazovoruVoda::AIUsageDestination m_destination;
    ZazovoruVoda::AIUsagePeriod m_selectedPeriod = ZazovoruVoda::AIUsagePeriod::week;
    std::optional<ZazovoruVoda::AIProvider> m_selectedProvider;
    std::optional<ZazovoruVoda::AIUsageDialog> m_dialog;
    ZazovoruVoda::AIManualQuotaDraft m_manualDraft;
    ZazovoruVoda::AIManualQuotaDraft m_manualBaseline;
    bool m_alertEnabled = false;
    std::string m_alertWarningText;
    std::string m_alertCriticalText;
    ZazovoruVoda::AIQuotaAlertRule m_alertBaseline;
    bool m_dialogBusy = false;
    bool m_confirmDiscardDialog = false;
    std::optional<ZazovoruVoda::AIUsageDialog> m_connectionReturnDialog;
    std::int64_t m_connectionGeneration = 0;
    ZazovoruVoda::AIPriceEditingDraft m_priceDraft;
    std::optional<std::string> m_priceMessage;
    std::optional<ZazovoruVoda::AIUsageConnectionPreview> m_connectionPreview;
    std::optional<std::string> m_claudeQuotaSyncMessage;
    std::optional<ZazovoruVoda::ClaudeLoginRemedy> m_claudeLoginRemedy;
    bool m_isRefreshingClaudeSubscription = false;
    std::map<ZazovoruVoda::AIProvider, ZazovoruVoda::AISubscriptionConnectionResult> m_subscriptionConnectionResults;

    std::function<ZazovoruVoda::Date()> m_clock;
    std::filesystem::path m_claudeSettingsDirectory;
    double m_subscriptionConnectionWait = 4;
    bool m_followsSubscriptionConnections = false;
    bool m_automaticallyFetchesClaudeSubscription = false;
    std::unique_ptr<ZazovoruVoda::ClaudeSubscriptionProviding> m_ownSubscription;
    ZazovoruVoda::ClaudeSubscriptionProviding *m_claudeSubscription = nullptr;
    std::int64_t m_claudeSubscriptionGeneration = 0;
    std::optional<ZazovoruVoda::ClaudeSubscriptionReading> m_claudeSubscriptionReading;
    std::set<ZazovoruVoda::AIProvider> m_connectingSubscriptions;
    ZazovoruVoda::AITokenLedgerStore m_tokenStore;
    std::vector<ZazovoruVoda::AIUsageDestination> m_navigationStack;
    bool m_returnsToSettingsPrivacy = false;
    std::optional<ZazovoruVoda::AIUsageSourceConfiguration> m_pendingConnection;
    QTimer *m_timer = nullptr;
    bool m_preparingForQuit = false;
    std::vector<std::function<void()>> m_idleWaiters;
    /// Stops the scan in flight: replaced by every refresh, asked to stop by a restart or a quit.
    std::stop_source m_scanStop;

    // Connecting sources, previews and price editing.
    /// A local connection waiting for its first live reading.
    struct LocalConnection
    {
        std::optional<std::int64_t> epoch;
        ZazovoruVoda::Date start;
        ZazovoruVoda::Date deadline;
        ZazovoruVoda::Date nextRefresh;
        bool cancelled = false;
        std::unique_ptr<RetryTimer> timer;
        std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)> done;
    };
    struct SubscriptionFollowup
    {
        int counter = 0;
        std::unique_ptr<RetryTimer> timer;
    };
    std::unique_ptr<RetryTimer> makeTimer(std::chrono::milliseconds interval);
    std::optional<std::int64_t> subscriptionEpoch(ZazovoruVoda::AIProvider provider) const;
    void connectionPass(ZazovoruVoda::AIProvider provider);
    void endLocalConnection(ZazovoruVoda::AIProvider provider,
                            const std::optional<ZazovoruVoda::AISubscriptionConnectionResult> &recorded,
                            const ZazovoruVoda::AISubscriptionConnectionResult &returned);
    void followupTick(ZazovoruVoda::AIProvider provider);
    void cancelSubscriptionFollowup(ZazovoruVoda::AIProvider provider);
    void finishConnectionPreview(std::int64_t generation, const ZazovoruVoda::AIUsageSourceConfiguration &configuration,
                                 bool quotaFile, const std::string &path,
                                 std::optional<ZazovoruVoda::AIUsageScanResult> result);
    std::function<std::unique_ptr<RetryTimer>(std::chrono::milliseconds)> m_makeTimer;
    std::map<ZazovoruVoda::AIProvider, std::int64_t> m_subscriptionEpochs;
    std::int64_t m_lastSubscriptionEpoch = 0;
    std::map<ZazovoruVoda::AIProvider, std::unique_ptr<LocalConnection>> m_localConnections;
    std::map<ZazovoruVoda::AIProvider, std::unique_ptr<SubscriptionFollowup>> m_subscriptionFollowups;
    bool m_connectionPreviewLoading = false;
    std::stop_source m_previewStop;
    std::unique_ptr<ZazovoruVoda::SerialExecutor> m_previewExecutor;
    ZazovoruVoda::AIPriceEditingDraft m_priceBaseline;
    bool m_confirmDiscardPrice = false;
    std::optional<std::pair<ZazovoruVoda::AIProvider, std::string>> m_pendingPriceChoice;
    bool m_pendingPriceBack = false;
    bool m_claudeUsesSeparateLogin = false;

    // The Claude connection dialog.
    /// Ends the Claude connection started at `generation`: stale, recorded or refused as its Part tells.
    void finishClaudeConnection(std::int64_t generation, bool login,
                                const std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)> &done);
    /// Runs the connections waiting for the Claude fetch: once it has applied its reading, or once it was stopped
    /// or replaced (a waiter then finds another generation and ends as cancelled).
    void releaseClaudeFetchWaiters();
    bool m_isConnectingClaudeSubscriptionAccount = false;
    std::vector<std::function<void()>> m_claudeFetchWaiters;

    // Destroyed in reverse: the work (joining its executor, whose last jobs use the reader and the store) goes
    // before them.
    std::unique_ptr<AIUsageSourcesModel> m_sources;
    std::unique_ptr<AIUsageTokensModel> m_tokens;
    std::unique_ptr<AIUsageQuotasModel> m_quotas;
    std::unique_ptr<ZazovoruVoda::AIUsageReader> m_reader;
    std::unique_ptr<ZazovoruVoda::AIUsageHistoryStore> m_historyStore;
    ModelWork m_work;
};

} // namespace QuorvelDarireri
