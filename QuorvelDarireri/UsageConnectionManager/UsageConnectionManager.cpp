/*
 * Keeps the editing session of the usage connections: the list of rows, the form being edited, and
 * the forms parked while the user looks at another one. Rows are computed afresh from the AI,
 * traffic, balance and appearance models, whose change signals are passed on as `changed`. Moving
 * between connections parks the current form under its session key, loads the target from the
 * models, then lays a parked form for that target over it. Unsaved work is found by comparing a
 * form with its baseline, and leaving with such work waits for a confirmation. While `m_busy` is
 * set, the methods that switch forms or start a discard return at once.
 */
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"

#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageSubscriptionConnecting.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFormatting.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <algorithm>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// Needs a non-null `models.ai`, which `usageConnections` checks before calling. The appearance
// model may be null, and the row then keeps its default appearance and the provider's own name.
UsageManagedConnection subscriptionConnection(AIProvider provider, const UsageConnectionModels &models)
{
    UsageManagedConnection row;
    row.id = UsagePresentationSourceID::ai(provider);
    row.service = usageConnectionService(provider);
    if (models.usageAppearance)
        row.appearance = models.usageAppearance->appearance(row.id);
    row.name = row.appearance.displayName.value_or(std::string(displayName(provider)));
    const bool enabled = models.ai->isEnabled(provider);
    const AIProviderSummary *summary = nullptr;
    for (const auto &candidate : models.ai->providerSummaries())
        if (candidate.provider == provider) {
            summary = &candidate;
            break;
        }
    // A provider counts as connected only when it is enabled, has a summary and that summary is
    // ready. A stale reading can therefore give a row that is not connected but still carries a
    // plan or source text.
    row.connected = enabled && summary && summary->state == AIUsageState::ready;
    if (!enabled) {
        row.detail = "已关闭";
        return row;
    }
    // The plan found in a reading wins over the one the user declared. With a declared plan A and
    // a snapshot that reports plan B, the row shows B; with a snapshot that has no plan, it shows
    // A.
    std::optional<AIAccountPlan> plan;
    if (summary)
        plan = summary->snapshot && summary->snapshot->accountPlan ? summary->snapshot->accountPlan
                                                                   : summary->declaredPlan;
    if (plan)
        row.detail = std::string(displayName(*plan));
    else if (row.connected || (summary && summary->snapshot))
        // A reading gone stale was still read: the card beside the list shows it, so the row never says otherwise.
        row.detail = "本机来源";
    else
        row.detail = "尚未读取";
    return row;
}

UsageManagedConnection trafficConnection(const ProviderUsageConfiguration &source, const UsageConnectionModels &models)
{
    UsageManagedConnection row;
    row.id = UsagePresentationSourceID::service(source.id);
    row.service = usageConnectionService(source.kind);
    if (models.usageAppearance)
        row.appearance = models.usageAppearance->appearance(row.id);
    row.name = row.appearance.displayName.value_or(source.name);
    if (source.enabled)
        row.detail = (source.kind == ProviderUsageKind::bandwagon ? "实例 " : "订单 ") + source.resourceID;
    else
        row.detail = "已暂停";
    const ProviderUsageSourceState state = models.providerUsage->state(source.id);
    // A snapshot alone is not enough: a source that still holds an earlier snapshot but now
    // carries a message is shown as not connected.
    row.connected = source.enabled && state.snapshot && !state.message;
    return row;
}

// Follows the same rule as a traffic row: enabled, with a snapshot and without a message. Needs a
// non-null `models.apiBalance`.
UsageManagedConnection apiConnection(const APIBalanceConfiguration &source, const UsageConnectionModels &models)
{
    UsageManagedConnection row;
    row.id = UsagePresentationSourceID::api(source.id());
    row.service = UsageConnectionService::deepseek;
    if (models.usageAppearance)
        row.appearance = models.usageAppearance->appearance(row.id);
    row.name = row.appearance.displayName.value_or(source.name);
    row.detail = source.enabled ? "DeepSeek API" : "已暂停";
    const APIBalanceSourceState state = models.apiBalance->state(source.id());
    row.connected = source.enabled && state.snapshot && !state.message;
    return row;
}

} // namespace

// Each null model drops its own group of rows and leaves the others alone. The order is fixed: AI
// providers in enum order, then traffic sources, then API balances, each in its model's order.
std::vector<UsageManagedConnection> usageConnections(const UsageConnectionModels &models)
{
    std::vector<UsageManagedConnection> rows;
    if (models.ai)
        for (const auto &[provider, name] : EnumCases<AIProvider>::values)
            rows.push_back(subscriptionConnection(provider, models));
    if (models.providerUsage)
        for (const auto &source : models.providerUsage->sources())
            rows.push_back(trafficConnection(source, models));
    if (models.apiBalance)
        for (const auto &source : models.apiBalance->sources())
            rows.push_back(apiConnection(source, models));
    return rows;
}

// Subscribes to the models but does not load the initial source; that waits for `prepare`, so
// until then the form is blank.
UsageConnectionManager::UsageConnectionManager(UsageConnectionModels models, std::optional<std::string> initialSourceID,
                                               QObject *parent)
    : QObject(parent), m_ai(models.ai), m_subscriptions(models.subscriptions), m_apiBalance(models.apiBalance),
      m_providerUsage(models.providerUsage), m_usageAppearance(models.usageAppearance), m_browser(models.browser),
      m_clock(models.clock), m_id(Uuid::random()), m_initialSourceID(std::move(initialSourceID)),
      m_newIdentifier(Uuid::random())
{
    follow();
}

UsageConnectionManager::~UsageConnectionManager()
{
    if (m_orderCancellation)
        m_orderCancellation->cancel();
}

// Uses the manager as the context of each connection, so the slots end with it. A model that is
// absent now is never connected later, because this runs only in the constructor.
void UsageConnectionManager::follow()
{
    if (m_ai)
        // Every change of the AI model may carry the reading a wait is for; the check is cheap and acts only while
        // waiting, so a refresh that keeps the same time stamp is not missed.
        connect(m_ai, &AIUsageStatisticsSource::changed, this, [this] {
            subscriptionReadingsChanged();
            Q_EMIT changed();
        });
    if (m_usageAppearance)
        connect(m_usageAppearance, &UsagePresentationModel::preferencesChanged, this, [this] {
            // Drafts are moved off removed categories before `changed` goes out, so listeners
            // never read a form that points at a category no longer in the list.
            if (m_usageAppearance)
                categoriesChanged(m_usageAppearance->preferences().categories);
            Q_EMIT changed();
        });
    if (m_apiBalance)
        connect(m_apiBalance, &APIBalanceModel::sourcesChanged, this, &UsageConnectionManager::changed);
    if (m_providerUsage)
        connect(m_providerUsage, &ProviderUsageModel::sourcesChanged, this, &UsageConnectionManager::changed);
}

Date UsageConnectionManager::now() const
{
    return ZazovoruVoda::nowOn(m_clock);
}

// Built anew for each call from weak pointers, so a model deleted in the meantime comes through as
// null and its rows disappear. Only the four models that the rows are made from are filled in.
static UsageConnectionModels modelsOf(const QPointer<AIUsageStatisticsSource> &ai,
                                      const QPointer<APIBalanceModel> &apiBalance,
                                      const QPointer<ProviderUsageModel> &providerUsage,
                                      const QPointer<UsagePresentationModel> &usageAppearance)
{
    UsageConnectionModels models;
    models.ai = ai.data();
    models.apiBalance = apiBalance.data();
    models.providerUsage = providerUsage.data();
    models.usageAppearance = usageAppearance.data();
    return models;
}

std::vector<UsageManagedConnection> UsageConnectionManager::connections() const
{
    return usageConnections(modelsOf(m_ai, m_apiBalance, m_providerUsage, m_usageAppearance));
}

// ----- derived values -----

std::string UsageConnectionManager::sessionKey() const
{
    // A saved connection is keyed by its source ID, a new one by its service, so each service
    // keeps its own unfinished form. With no service chosen the key is "new:none". `newKey` must
    // produce the same text, or a parked new form would not be found again.
    if (m_selectedSourceID)
        return *m_selectedSourceID;
    return "new:" + (m_draft.service ? std::string(rawValue(*m_draft.service)) : std::string("none"));
}

bool UsageConnectionManager::hasAnyUnsavedChanges() const
{
    if (hasUnsavedChanges())
        return true;
    // A parked form counts as the current one does: any difference from its baseline, a chosen service included.
    return std::any_of(m_sessionDrafts.begin(), m_sessionDrafts.end(),
                       [](const auto &entry) { return entry.second.value != entry.second.original; });
}

// Gives the row ID that the chosen provider has in the list, and only for a new form whose service
// is an AI subscription. Other services have no ID until they are saved.
std::optional<std::string> UsageConnectionManager::newSubscriptionServiceID() const
{
    if (m_selectedSourceID || !m_draft.service)
        return std::nullopt;
    if (const auto provider = aiProvider(*m_draft.service))
        return UsagePresentationSourceID::ai(*provider);
    return std::nullopt;
}

// The stored credential belongs to one kind and one resource, so changing either one gives it up.
// With a saved ID of "12345", a typed " 12345 " still keeps it after trimming, while "12346" does
// not.
bool UsageConnectionManager::keepsStoredTrafficCredential() const
{
    if (!m_originalTraffic || !m_originalTraffic->credentialID || !m_draft.service)
        return false;
    const auto kind = providerUsageKind(*m_draft.service);
    return kind && *kind == m_originalTraffic->kind &&
           Text::trimmed(m_draft.resourceID) == m_originalTraffic->resourceID;
}

// For an AI service the model's enabled flag decides, even in a new form. For a saved traffic or
// API source the live list decides, not the copy taken when the form was loaded, so a pause made
// elsewhere is noticed.
bool UsageConnectionManager::isSourcePaused() const
{
    if (m_draft.service)
        if (const auto provider = aiProvider(*m_draft.service))
            return m_ai && !m_ai->isEnabled(*provider);
    if (m_originalTraffic) {
        if (!m_providerUsage)
            return true;
        for (const auto &source : m_providerUsage->sources())
            if (source.id == m_originalTraffic->id)
                return !source.enabled;
        // A source that has vanished from its model counts as paused, as does one whose model is
        // gone.
        return true;
    }
    if (m_originalAPI) {
        if (!m_apiBalance)
            return true;
        for (const auto &source : m_apiBalance->sources())
            if (source.id() == m_originalAPI->id())
                return !source.enabled;
        return true;
    }
    return false;
}

// The verifying label appears when a key has to be checked: a DeepSeek form that is new or has a
// typed key, or a bandwagon form that cannot reuse its stored credential or has a typed key.
// Renaming a saved DeepSeek source with the key field left empty therefore gives the plain save
// label.
std::string UsageConnectionManager::primaryActionTitle() const
{
    if (m_busy)
        return "正在处理…";
    if (m_draft.service == UsageConnectionService::deepseek && (!m_originalAPI || !m_draft.secret.empty()))
        return "验证并保存";
    if (m_draft.service == UsageConnectionService::bandwagon &&
        (!keepsStoredTrafficCredential() || !m_draft.secret.empty()))
        return "验证并保存";
    return isNewConnection() ? "添加连接" : "保存修改";
}

// Without an AI model, or with any remedy other than signing in, the action falls back to a check.
ClaudeConnectionAction UsageConnectionManager::connectionAction() const
{
    return m_ai && m_ai->claudeLoginRemedy() == ClaudeLoginRemedy::signIn ? ClaudeConnectionAction::signIn
                                                                          : ClaudeConnectionAction::check;
}

// Acts as a toggle: a separate login in use offers the way back to the local one, and otherwise
// the separate sign-in is offered.
ClaudeConnectionAction UsageConnectionManager::separateLoginAction() const
{
    return m_subscriptions && m_subscriptions->claudeUsesSeparateLogin() ? ClaudeConnectionAction::useLocalLogin
                                                                         : ClaudeConnectionAction::signInSeparately;
}

// ----- drafts -----

void UsageConnectionManager::assignDraft(UsageConnectionDraft draft)
{
    // The old form is copied first because the comparison in `draftDidChange` needs both versions
    // after the new one is in place.
    const UsageConnectionDraft previous = m_draft;
    m_draft = std::move(draft);
    draftDidChange(previous);
}

// Records which display fields were touched, not whether they still differ: typing a new name and
// then the old one back leaves the name in the set. Changes made while a form is being loaded are
// skipped, since they are not the user's edits. The key, resource ID and refresh limits are not
// tracked here.
void UsageConnectionManager::draftDidChange(const UsageConnectionDraft &previous)
{
    if (m_loadingDraft)
        return;
    if (previous.name != m_draft.name)
        m_editedDisplayFields.insert(DisplayField::name);
    if (!(previous.appearance.icon == m_draft.appearance.icon))
        m_editedDisplayFields.insert(DisplayField::icon);
    if (previous.appearance.categoryID != m_draft.appearance.categoryID)
        m_editedDisplayFields.insert(DisplayField::category);
    if (previous.appearance.visible != m_draft.appearance.visible)
        m_editedDisplayFields.insert(DisplayField::visibility);
    if (previous.declaredPlan != m_draft.declaredPlan)
        m_editedDisplayFields.insert(DisplayField::plan);
}

void UsageConnectionManager::setDraft(UsageConnectionDraft draft)
{
    // An equal form sends no signal, so a view that writes back the value it was just given does
    // not start another round of updates.
    if (draft == m_draft)
        return;
    assignDraft(std::move(draft));
    Q_EMIT changed();
}

// Emits nothing itself, so a caller that wants the views to follow must send `changed`.
void UsageConnectionManager::clearSecret()
{
    if (m_draft.secret.empty())
        return;
    UsageConnectionDraft copy = m_draft;
    // The typed key's bytes go before the text is dropped, so no copy of it outlives the form.
    std::fill(copy.secret.begin(), copy.secret.end(), '\0');
    // The copy has its own buffer, so the form's buffer has to be overwritten separately before
    // the assignment replaces it.
    std::fill(m_draft.secret.begin(), m_draft.secret.end(), '\0');
    copy.secret.clear();
    assignDraft(std::move(copy));
}

// Returns to a blank new connection, with a fresh identifier, no saved source behind it and no
// verification result, message or wait left over. Parked forms stay, and the signal is left to the
// caller.
void UsageConnectionManager::resetDraft()
{
    m_loadingDraft = true;
    clearSecret();
    m_draft = UsageConnectionDraft{};
    // The blank form is its own baseline, so it has no unsaved changes until something is entered
    // or chosen.
    m_original = m_draft;
    m_selectedSourceID.reset();
    m_originalTraffic.reset();
    m_originalAPI.reset();
    m_newIdentifier = Uuid::random();
    m_verifiedOrder.reset();
    m_verifiedResourceID.reset();
    m_error.reset();
    m_notice.reset();
    m_waitingForSubscription.reset();
    m_loadingDraft = false;
    m_editedDisplayFields.clear();
}

// Takes effect once: later calls return at once, so a repeated call cannot overwrite what the user
// has begun to edit.
void UsageConnectionManager::prepare()
{
    if (m_initialized)
        return;
    m_initialized = true;
    if (m_initialSourceID)
        loadDraft(*m_initialSourceID);
    Q_EMIT changed();
}

// Rebuilds the form from the models' present values. An ID that matches no row leaves the blank
// new form from `resetDraft`, with nothing selected.
void UsageConnectionManager::loadDraft(const std::string &sourceID)
{
    resetDraft();
    m_loadingDraft = true;
    const auto rows = connections();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto &entry) { return entry.id == sourceID; });
    if (row != rows.end()) {
        m_selectedSourceID = sourceID;
        m_draft.service = row->service;
        m_draft.name = row->name;
        m_draft.appearance = row->appearance;
        // The category is asked for separately, with the service's default as the fallback, and
        // replaces the one that came with the row's appearance.
        if (m_usageAppearance)
            m_draft.appearance.categoryID =
                m_usageAppearance->categoryID(sourceID, std::string(defaultCategoryID(row->service)));
        if (const auto provider = aiProvider(row->service); provider && m_ai)
            m_draft.declaredPlan = m_ai->declaredPlan(*provider);
        if (m_providerUsage)
            for (const auto &source : m_providerUsage->sources())
                if (UsagePresentationSourceID::service(source.id) == sourceID) {
                    m_originalTraffic = source;
                    // Stored units become the form's units: a threshold of 1,000,000,000 bytes
                    // gives 1000 MB, and an interval of 21,600 seconds gives 6 hours.
                    m_draft.resourceID = source.resourceID;
                    m_draft.thresholdMB = ProviderUsageFormatting::numberText(
                        static_cast<double>(source.refreshPolicy.byteThreshold) / 1'000'000);
                    m_draft.minimumHours =
                        ProviderUsageFormatting::numberText(source.refreshPolicy.minimumInterval / 3600);
                    m_draft.maximumHours =
                        ProviderUsageFormatting::numberText(source.refreshPolicy.maximumInterval / 3600);
                }
        if (m_apiBalance)
            for (const auto &source : m_apiBalance->sources())
                if (UsagePresentationSourceID::api(source.id()) == sourceID)
                    m_originalAPI = source;
        // The baseline is taken last, after every field is filled; taken earlier, the values
        // loaded after it would look like unsaved edits.
        m_original = m_draft;
    }
    m_loadingDraft = false;
    m_editedDisplayFields.clear();
}

// Parks the whole form, including a typed key, its baseline and its verification results, and
// replaces an earlier entry with the same key. It must run before the selection or the service
// changes, because the key is derived from them.
void UsageConnectionManager::stashCurrentDraft()
{
    m_sessionDrafts.insert_or_assign(sessionKey(), SessionDraft{m_draft, m_original, m_originalTraffic, m_originalAPI,
                                                                m_newIdentifier, m_editedDisplayFields, m_verifiedOrder,
                                                                m_verifiedResourceID});
    // Remembered so that `beginNewConnection` can bring back the new form the user was last
    // working on.
    if (isNewConnection())
        m_lastNewService = m_draft.service;
}

// With no parked form under the key, the form that the caller has just loaded or reset stays as it
// is. The selected source is not part of a parked form, so the caller must have set it already.
void UsageConnectionManager::restoreSessionDraft(const std::string &key)
{
    const auto found = m_sessionDrafts.find(key);
    if (found == m_sessionDrafts.end())
        return;
    m_loadingDraft = true;
    const SessionDraft &parked = found->second;
    m_draft = parked.value;
    m_original = parked.original;
    m_originalTraffic = parked.traffic;
    m_originalAPI = parked.api;
    m_newIdentifier = parked.identifier;
    m_editedDisplayFields = parked.editedFields;
    m_verifiedOrder = parked.verifiedOrder;
    m_verifiedResourceID = parked.verifiedResourceID;
    // Messages and waits are not parked: they belonged to the moment the form was left, so the
    // restored form starts without them.
    m_error.reset();
    m_notice.reset();
    m_waitingForSubscription.reset();
    m_loadingDraft = false;
}

namespace {

std::string newKey(std::optional<UsageConnectionService> service)
{
    return "new:" + (service ? std::string(rawValue(*service)) : std::string("none"));
}

} // namespace

void UsageConnectionManager::select(const std::string &sourceID)
{
    if (m_busy || m_selectedSourceID == sourceID)
        return;
    // The order matters: parking reads the form that `loadDraft` wipes, and the restored form must
    // come last so that unsaved edits win over the stored values.
    stashCurrentDraft();
    loadDraft(sourceID);
    restoreSessionDraft(sourceID);
    Q_EMIT changed();
}

// For example, a user who chose a service, typed a key and then opened a saved row gets that
// service and key back here. Without an earlier new form the key is "new:none", and the form stays
// blank if nothing is parked there.
void UsageConnectionManager::beginNewConnection()
{
    if (m_busy || isNewConnection())
        return;
    stashCurrentDraft();
    resetDraft();
    restoreSessionDraft(newKey(m_lastNewService));
    Q_EMIT changed();
}

void UsageConnectionManager::selectService(std::optional<UsageConnectionService> service)
{
    if (m_busy || !isNewConnection() || service == m_draft.service)
        return;
    stashCurrentDraft();
    // Parking has just stored the service being left, so the newly chosen one is written after it.
    m_lastNewService = service;
    if (m_sessionDrafts.contains(newKey(service)))
        restoreSessionDraft(newKey(service));
    else
        applyService(service);
    Q_EMIT changed();
}

// Carries the icon, category and visibility over to the new service, and clears what belongs to
// the old one: resource ID, key, plan, limits and verification. The baseline stays untouched, so
// choosing a service already counts as a change.
void UsageConnectionManager::applyService(std::optional<UsageConnectionService> service)
{
    m_loadingDraft = true;
    const auto previous = m_draft.service;
    // A name is replaced only if it is empty or still the previous service's default. Switching
    // from service A to B turns A's default name into B's, while a name the user typed stays.
    if (m_draft.name.empty() || (previous && m_draft.name == defaultName(*previous)))
        m_draft.name = service ? std::string(defaultName(*service)) : std::string();
    m_newIdentifier = Uuid::random();
    m_draft.service = service;
    m_draft.resourceID.clear();
    std::fill(m_draft.secret.begin(), m_draft.secret.end(), '\0');
    m_draft.secret.clear();
    m_draft.declaredPlan.reset();
    m_editedDisplayFields.erase(DisplayField::plan);
    m_draft.minimumHours = "1";
    m_draft.maximumHours = "6";
    m_draft.thresholdMB = "1000";
    m_verifiedOrder.reset();
    m_verifiedResourceID.reset();
    m_error.reset();
    m_notice.reset();
    m_loadingDraft = false;
}

void UsageConnectionManager::discardAllDrafts(const std::function<void()> &then)
{
    // The parked keys are overwritten before the map frees them; `resetDraft` does the same for
    // the key in the current form.
    for (auto &[key, parked] : m_sessionDrafts)
        std::fill(parked.value.secret.begin(), parked.value.secret.end(), '\0');
    m_sessionDrafts.clear();
    resetDraft();
    Q_EMIT changed();
    // Runs last, when the forms are already blank and the views have been told, so the callback
    // never sees the discarded work.
    if (then)
        then();
}

// With nothing unsaved the action runs right away, after the drafts are cleared. Otherwise it is
// held until `discardAndContinue` runs it or `keepEditing` drops it; a second request replaces the
// first.
void UsageConnectionManager::confirmDiscardIfNeeded(std::function<void()> action)
{
    if (m_busy)
        return;
    if (!hasAnyUnsavedChanges())
        return discardAllDrafts(action);
    m_discardTitle = kDiscardTitle;
    m_discardDetail = kDiscardAllDetail;
    QPointer<UsageConnectionManager> self(this);
    // The action sits behind a weak pointer to the manager: if the manager is gone when this is
    // called, neither the discard nor the action happens.
    m_pendingAction = [self, action = std::move(action)] {
        if (self)
            self->discardAllDrafts(action);
    };
    m_confirmingDiscard = true;
    Q_EMIT changed();
}

void UsageConnectionManager::keepEditing()
{
    m_pendingAction = nullptr;
    m_confirmingDiscard = false;
    Q_EMIT changed();
}

void UsageConnectionManager::discardAndContinue()
{
    // Moved to a local variable and cleared from the member first, so the action can ask for
    // another confirmation without its request being erased afterwards.
    std::function<void()> action = std::move(m_pendingAction);
    m_pendingAction = nullptr;
    m_confirmingDiscard = false;
    clearSecret();
    Q_EMIT changed();
    if (action)
        action();
}

// Moves drafts whose category was removed to the uncategorized one; a draft with no category set
// is left alone. Sends no signal, because the handler in `follow` does so afterwards.
void UsageConnectionManager::categoriesChanged(const std::vector<UsageCardCategory> &categories)
{
    const auto settle = [&](UsageConnectionDraft &draft) {
        if (draft.appearance.categoryID &&
            std::none_of(categories.begin(), categories.end(),
                         [&](const auto &category) { return category.id == *draft.appearance.categoryID; }))
            draft.appearance.categoryID = std::string(UsageCardCategory::kUncategorizedID);
    };
    UsageConnectionDraft copy = m_draft;
    settle(copy);
    // The baseline is settled along with the form. If only the form moved from a removed category
    // to uncategorized, the two would differ and an untouched form would ask to be discarded. The
    // parked pairs below are treated alike.
    settle(m_original);
    for (auto &[key, parked] : m_sessionDrafts) {
        settle(parked.value);
        settle(parked.original);
    }
    // The form is assigned only when its category really moved, so other category changes do not
    // mark the field as edited.
    if (!(copy == m_draft))
        assignDraft(std::move(copy));
}

} // namespace QuorvelDarireri
