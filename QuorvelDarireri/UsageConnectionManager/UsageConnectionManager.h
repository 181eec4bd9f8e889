#pragma once

#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionDraft.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"

#include "ZazovoruVoda/AIUsage/AISubscriptionConnectionResult.h"
#include "ZazovoruVoda/AIUsage/ClaudeConnectionAction.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardCategory.h"
#include "ZazovoruVoda/ServiceUsage/UsageManagedConnection.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class AIUsageStatisticsSource;
class APIBalanceModel;
class UsagePresentationModel;
class UsageSubscriptionConnecting;

/// The models a connection writes into, and the browser connector's two doors. Any may be absent (a workbench
/// made without that module): its rows are missing and its services cannot be saved.
struct UsageConnectionModels
{
    AIUsageStatisticsSource *ai = nullptr;
    /// The subscription connection flows; must outlive every manager made over it.
    UsageSubscriptionConnecting *subscriptions = nullptr;
    APIBalanceModel *apiBalance = nullptr;
    ProviderUsageModel *providerUsage = nullptr;
    UsagePresentationModel *usageAppearance = nullptr;
    /// The browser connector: whether it polled recently, and the IPRoyal orders read through it. None: never
    /// polled, and orders cannot be read.
    ProviderUsageBrowserReading *browser = nullptr;
    /// The time cards are registered at (the root's); none is the system's.
    const ZazovoruVoda::WallClock *clock = nullptr;
};

/// The connection list of the sheet: Codex and Claude always, then the service-usage sources, then the
/// API-balance sources, each in its model's order. Reads the models only.
std::vector<ZazovoruVoda::UsageManagedConnection> usageConnections(const UsageConnectionModels &models);

/// The controller behind one opening of the connection sheet: the one draft being edited and the saved source it
/// belongs to, the display fields the user changed by hand, the unfinished drafts parked per connection while the
/// user moves between connections and services, the question before unsaved work is dropped, and the actions that
/// reach outside (connecting a local subscription, checking the connector, reading an IPRoyal order, saving into
/// the owning model and then the card display). Nothing of it reaches a file but through the models; parked drafts
/// and typed keys live in this object only.
///
/// GUI thread only; every operation returns at once. `busy` makes the actions exclusive: while a connection,
/// order check or save runs, every action is ignored. The models are held weakly: one gone ends the work that
/// needed it without effect. `changed` is emitted after anything visible changed; the manager follows the models
/// itself (new AI readings end a wait, a deleted category moves drafts to "uncategorized").
class UsageConnectionManager final : public QObject, public UsageConnectionManaging
{
    Q_OBJECT

public:
    static constexpr const char *kPausedMessage = "来源已暂停。请在用量概览启用后再读取或验证连接。";
    static constexpr const char *kDiscardTitle = "放弃未保存的修改？";
    static constexpr const char *kDiscardDetail = "本次连接修改尚未保存。";
    static constexpr const char *kDiscardAllDetail = "此窗口中尚未保存的连接修改会被丢弃，已保存的连接保持不变。";
    static constexpr const char *kSavedNotice = "修改已保存。";
    static constexpr const char *kCheckSettingsNotice = "请检查当前设置；已保存的连接会保留。";

    /// The display fields whose hand edits are tracked.
    enum class DisplayField { name, icon, category, visibility, plan };

    /// One parked draft with everything that belongs to it.
    struct SessionDraft
    {
        UsageConnectionDraft value;
        UsageConnectionDraft original;
        std::optional<ZazovoruVoda::ProviderUsageConfiguration> traffic;
        std::optional<ZazovoruVoda::APIBalanceConfiguration> api;
        ZazovoruVoda::Uuid identifier;
        std::set<DisplayField> editedFields;
        std::optional<ZazovoruVoda::ProviderUsageSnapshot> verifiedOrder;
        std::optional<std::string> verifiedResourceID;
    };

    /// `initialSourceID` is the connection opened first by `prepare`; none opens a new connection.
    UsageConnectionManager(UsageConnectionModels models, std::optional<std::string> initialSourceID,
                           QObject *parent = nullptr);
    ~UsageConnectionManager() override;

    // ----- state -----
    const ZazovoruVoda::Uuid &id() const { return m_id; }
    const std::optional<std::string> &initialSourceID() const { return m_initialSourceID; }
    const UsageConnectionDraft &draft() const { return m_draft; }
    const UsageConnectionDraft &original() const { return m_original; }
    const std::set<DisplayField> &editedDisplayFields() const { return m_editedDisplayFields; }
    const std::optional<std::string> &selectedSourceID() const { return m_selectedSourceID; }
    bool busy() const { return m_busy; }
    const std::optional<std::string> &error() const { return m_error; }
    const std::optional<std::string> &notice() const { return m_notice; }
    std::optional<ZazovoruVoda::AIProvider> waitingForSubscription() const { return m_waitingForSubscription; }
    bool confirmingDiscard() const { return m_confirmingDiscard; }
    const std::string &discardTitle() const { return m_discardTitle; }
    const std::string &discardDetail() const { return m_discardDetail; }
    const std::optional<ZazovoruVoda::ProviderUsageConfiguration> &originalTraffic() const { return m_originalTraffic; }
    const std::optional<ZazovoruVoda::APIBalanceConfiguration> &originalAPI() const { return m_originalAPI; }
    const ZazovoruVoda::Uuid &newIdentifier() const { return m_newIdentifier; }
    bool initialized() const { return m_initialized; }
    const std::optional<ZazovoruVoda::ProviderUsageSnapshot> &verifiedOrder() const { return m_verifiedOrder; }
    const std::optional<std::string> &verifiedResourceID() const { return m_verifiedResourceID; }
    const std::map<std::string, SessionDraft> &sessionDrafts() const { return m_sessionDrafts; }
    std::optional<ZazovoruVoda::UsageConnectionService> lastNewService() const { return m_lastNewService; }

    // ----- derived -----
    /// `selectedSourceID`, else "new:" and the draft's service ("none" without one).
    std::string sessionKey() const;
    bool hasUnsavedChanges() const { return !(m_draft == m_original); }
    bool hasAnyUnsavedChanges() const;
    bool isNewConnection() const { return !m_selectedSourceID; }
    /// "ai.codex" or "ai.claude" for a new form of that subscription.
    std::optional<std::string> newSubscriptionServiceID() const;
    /// An empty key field keeps the saved traffic source's key: same kind, same resource.
    bool keepsStoredTrafficCredential() const;
    /// The source of the draft is switched off in its model (a saved one missing from its model counts too).
    bool isSourcePaused() const;
    /// "正在处理…", "验证并保存", "添加连接" or "保存修改".
    std::string primaryActionTitle() const;
    /// The Claude action of the subscription form's connection button, and of its separate-login option.
    ZazovoruVoda::ClaudeConnectionAction connectionAction() const;
    ZazovoruVoda::ClaudeConnectionAction separateLoginAction() const;
    std::vector<ZazovoruVoda::UsageManagedConnection> connections() const;

    // ----- drafts -----
    /// Runs once: opens `initialSourceID` when there is one. The sheet calls it when it is shown.
    void prepare();
    /// The draft of a saved connection, from its models; an unknown id leaves the blank new form.
    void loadDraft(const std::string &sourceID);
    /// The form's edits; the display fields that differ are recorded as hand edits.
    void setDraft(UsageConnectionDraft draft);
    void select(const std::string &sourceID);
    void beginNewConnection();
    void selectService(std::optional<ZazovoruVoda::UsageConnectionService> service);
    /// Runs `action` after dropping every draft, asking first when anything (parked drafts included) is unsaved.
    void confirmDiscardIfNeeded(std::function<void()> action) override;
    void showIn(UsageEditorShowing &showing) override { showing.showConnectionManager(*this); }
    void keepEditing();
    void discardAndContinue();
    void categoriesChanged(const std::vector<ZazovoruVoda::UsageCardCategory> &categories);

    // ----- actions -----
    /// Connects the draft's local subscription through the AI usage model.
    void connectSubscription(bool promptsForFolder, ZazovoruVoda::ClaudeConnectionAction action);
    /// Ends a wait for a subscription's first reading once a live one arrived.
    void subscriptionReadingsChanged();
    void checkConnector();
    void readOrder();
    /// The service-usage source the draft stands for, over `sources` (the model's current ones); throws
    /// `ProviderUsageFailure::invalidConfiguration` or the source check's failure.
    ZazovoruVoda::ProviderUsageConfiguration
    trafficConfiguration(const std::vector<ZazovoruVoda::ProviderUsageConfiguration> &sources) const;
    /// Checks the draft and its card at once; on success writes the connection into its model and then the card
    /// display, answering in `error` and `notice`.
    void save();

Q_SIGNALS:
    void changed();

private:
    struct CommitRequest;
    void stashCurrentDraft();
    void restoreSessionDraft(const std::string &key);
    void resetDraft();
    void applyService(std::optional<ZazovoruVoda::UsageConnectionService> service);
    void clearSecret();
    void discardAllDrafts(const std::function<void()> &then);
    void draftDidChange(const UsageConnectionDraft &previous);
    void assignDraft(UsageConnectionDraft draft);
    void follow();
    ZazovoruVoda::Date now() const;

    void commit(CommitRequest request);
    void commitSucceeded(const CommitRequest &request, const std::string &key,
                         std::optional<std::optional<ZazovoruVoda::AIAccountPlan>> previousPlan);
    void commitFailed(const std::string &message);
    void orderAnswered(std::optional<ZazovoruVoda::ProviderUsageSnapshot> snapshot, std::exception_ptr failure,
                       bool cancelled);
    void applySubscriptionOutcome(ZazovoruVoda::AIProvider provider,
                                  const ZazovoruVoda::AISubscriptionConnectionResult &result);

    QPointer<AIUsageStatisticsSource> m_ai;
    UsageSubscriptionConnecting *m_subscriptions;
    QPointer<APIBalanceModel> m_apiBalance;
    QPointer<ProviderUsageModel> m_providerUsage;
    QPointer<UsagePresentationModel> m_usageAppearance;
    ProviderUsageBrowserReading *m_browser;
    const ZazovoruVoda::WallClock *m_clock = nullptr;

    ZazovoruVoda::Uuid m_id;
    std::optional<std::string> m_initialSourceID;
    UsageConnectionDraft m_draft;
    std::set<DisplayField> m_editedDisplayFields;
    bool m_loadingDraft = false;
    std::optional<std::string> m_selectedSourceID;
    bool m_busy = false;
    std::optional<std::string> m_error;
    std::optional<std::string> m_notice;
    std::optional<ZazovoruVoda::AIProvider> m_waitingForSubscription;
    bool m_confirmingDiscard = false;
    std::string m_discardTitle = kDiscardTitle;
    std::string m_discardDetail = kDiscardDetail;
    UsageConnectionDraft m_original;
    std::optional<ZazovoruVoda::ProviderUsageConfiguration> m_originalTraffic;
    std::optional<ZazovoruVoda::APIBalanceConfiguration> m_originalAPI;
    ZazovoruVoda::Uuid m_newIdentifier;
    bool m_initialized = false;
    std::function<void()> m_pendingAction;
    std::optional<ZazovoruVoda::ProviderUsageSnapshot> m_verifiedOrder;
    std::optional<std::string> m_verifiedResourceID;
    std::map<std::string, SessionDraft> m_sessionDrafts;
    std::optional<ZazovoruVoda::UsageConnectionService> m_lastNewService;
    /// The running order check's cancellation.
    std::optional<ZazovoruVoda::CancellationToken> m_orderCancellation;
    /// Cancels the order check when its saved source is paused or removed meanwhile.
    QMetaObject::Connection m_orderWatch;
};

} // namespace QuorvelDarireri
