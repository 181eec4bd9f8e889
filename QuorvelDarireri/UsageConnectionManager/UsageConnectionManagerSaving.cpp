// The manager's actions that reach outside the sheet: connecting a local subscription, checking the browser
// connector, reading an IPRoyal order, and saving a draft into its model and then its card display.
#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageSubscriptionConnecting.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"
#include "ZazovoruVoda/ServiceUsage/UsageReplyNumbers.h"

#include <QCoreApplication>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// Turns a captured failure into text for the sheet. An exception_ptr cannot be inspected directly,
// so it is rethrown and caught here. It must not be null: orderAnswered calls this only in the
// branch where a failure is present.
std::string describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return error.what();
    } catch (...) {
        // Anything thrown that is not a std::exception carries no readable text, so it is reported
        // as a cancelled check.
        return ProviderUsageFailure::cancelled().message();
    }
}

} // namespace

// The values save() has checked, frozen until commit runs in a later turn of the event loop. The
// typed key, resource ID and refresh limits are not in it; commit reads those from the draft
// itself. The session key must be taken early because commitSucceeded changes the selected source,
// from which that key is derived.
struct UsageConnectionManager::CommitRequest
{
    UsageConnectionService service;
    std::string name;
    std::string sessionKey;
    UsageCardAppearance appearance;
};

// ----- subscriptions -----

void UsageConnectionManager::connectSubscription(bool promptsForFolder, ClaudeConnectionAction action)
{
    if (m_busy || !m_draft.service)
        return;
    const auto provider = aiProvider(*m_draft.service);
    if (!provider)
        return;
    if (isSourcePaused()) {
        m_notice.reset();
        m_error = kPausedMessage;
        Q_EMIT changed();
        return;
    }
    // A new subscription form is turned into an edit of the subscription's own entry. loadDraft
    // replaces the draft, so the typed values and the set of hand-edited fields are copied first.
    if (isNewConnection()) {
        const UsageConnectionDraft remembered = m_draft;
        const std::set<DisplayField> edited = m_editedDisplayFields;
        loadDraft(UsagePresentationSourceID::ai(*provider));
        // Puts one remembered value back over the loaded draft, and only when the user changed
        // that field by hand. If only the name was edited, the name survives while icon, category,
        // visibility and plan stay as loaded. Each call starts from the current draft, so values
        // carried earlier are kept.
        const auto carry = [&](DisplayField field, const std::function<void(UsageConnectionDraft &)> &copy) {
            if (!edited.contains(field))
                return;
            UsageConnectionDraft next = m_draft;
            copy(next);
            assignDraft(std::move(next));
        };
        carry(DisplayField::name, [&](UsageConnectionDraft &next) { next.name = remembered.name; });
        carry(DisplayField::icon,
              [&](UsageConnectionDraft &next) { next.appearance.icon = remembered.appearance.icon; });
        carry(DisplayField::category,
              [&](UsageConnectionDraft &next) { next.appearance.categoryID = remembered.appearance.categoryID; });
        carry(DisplayField::visibility,
              [&](UsageConnectionDraft &next) { next.appearance.visible = remembered.appearance.visible; });
        carry(DisplayField::plan, [&](UsageConnectionDraft &next) { next.declaredPlan = remembered.declaredPlan; });
    }
    // A new attempt also drops an earlier wait, so a late reading for the previous provider cannot
    // announce success during this one.
    m_error.reset();
    m_notice.reset();
    m_waitingForSubscription.reset();
    m_busy = true;
    Q_EMIT changed();
    // The flow starts from the event queue, after listeners have seen the busy state. The guarded
    // pointer is needed because the outcome may arrive after the sheet's manager is destroyed.
    QPointer<UsageConnectionManager> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, provider = *provider, promptsForFolder, action] {
            if (!self)
                return;
            // The AI model may have gone since the call was queued. Busy has to be cleared on this
            // path too, or every later action would be ignored.
            if (!self->m_ai || !self->m_subscriptions) {
                self->m_busy = false;
                Q_EMIT self->changed();
                return;
            }
            auto done = [self, provider](AISubscriptionConnectionResult result) {
                if (self)
                    self->applySubscriptionOutcome(provider, result);
            };
            // Claude is steered by the action alone and ignores the folder flag; for the other
            // provider the flag picks the flow and the action is unused.
            if (provider == AIProvider::claude)
                self->m_subscriptions->connectClaudeSubscription(action, done);
            else if (promptsForFolder)
                self->m_subscriptions->connectChoosingFolder(provider, done);
            else
                self->m_subscriptions->connectLocalSubscription(provider, done);
        },
        Qt::QueuedConnection);
}

// Last step of connectSubscription. Every outcome clears busy, waiting included, so the form stays
// usable while the first reading is pending; subscriptionReadingsChanged later ends that wait.
void UsageConnectionManager::applySubscriptionOutcome(AIProvider provider, const AISubscriptionConnectionResult &result)
{
    switch (result.kind) {
    case AISubscriptionConnectionResult::Kind::ready:
        m_notice = result.message;
        break;
    case AISubscriptionConnectionResult::Kind::waiting:
        m_notice = result.message;
        m_waitingForSubscription = provider;
        break;
    case AISubscriptionConnectionResult::Kind::authorizationRequired:
    case AISubscriptionConnectionResult::Kind::failed:
        m_error = result.message;
        // The reason is this sheet's and the sheet shows it: left with the AI model, the usage page would raise it
        // again as its own notice once the sheet is gone.
        if (m_ai && m_ai->errorMessage() == result.message)
            m_ai->clearErrorMessage();
        break;
    }
    m_busy = false;
    Q_EMIT changed();
}

void UsageConnectionManager::subscriptionReadingsChanged()
{
    if (!m_waitingForSubscription || !m_ai)
        return;
    const AIProvider provider = *m_waitingForSubscription;
    for (const auto &summary : m_ai->providerSummaries()) {
        if (summary.provider != provider)
            continue;
        // Returning here leaves the wait armed, so the next change of readings tries again. A
        // disabled provider, a state other than ready or a summary without a snapshot does not
        // count as connected.
        if (!m_ai->isEnabled(provider) || summary.state != AIUsageState::ready || !summary.snapshot)
            return;
        // A ready snapshot is not enough, since it may come from another source than the local
        // login. Codex counts only with a local session, Claude with its status line or its CLI;
        // any other source keeps the wait going.
        const AIQuotaSource source = summary.snapshot->source;
        const bool live = provider == AIProvider::codex
                              ? source == AIQuotaSource::localSession
                              : source == AIQuotaSource::claudeStatusLine || source == AIQuotaSource::claudeCLI;
        if (!live)
            return;
        m_waitingForSubscription.reset();
        m_notice = "已连接本机 " + std::string(displayName(provider)) + " 订阅，额度已更新。";
        Q_EMIT changed();
        return;
    }
}

// ----- the connector and the order check -----

void UsageConnectionManager::checkConnector()
{
    // Answers at once from the heartbeat and never sets busy. A paused source does not block the
    // check, it only changes the wording of a positive answer.
    if (m_busy)
        return;
    m_error.reset();
    if (m_browser != nullptr && m_browser->hasFreshHeartbeat())
        m_notice =
            isSourcePaused() ? "已检测到 Chrome 连接器。当前来源已暂停。" : "已检测到 Chrome 连接器，可以读取订单。";
    else
        m_notice = "尚未检测到连接器，请打开连接指南完成安装并保持 Chrome 运行。";
    Q_EMIT changed();
}

// Turns the form's text into a source without changing the manager or the model. readOrder uses it
// to ask for the order and commit to store it, so both apply the same rules.
ProviderUsageConfiguration
UsageConnectionManager::trafficConfiguration(const std::vector<ProviderUsageConfiguration> &sources) const
{
    if (!m_draft.service)
        throw ProviderUsageFailure::invalidConfiguration();
    const auto kind = providerUsageKind(*m_draft.service);
    if (!kind)
        throw ProviderUsageFailure::invalidConfiguration();
    // Text that does not parse leaves its value empty and is rejected below. The threshold must
    // lie between 1 and 10,000,000 MB; checking this first keeps the later cast to an unsigned
    // integer in range, at most 10,000,000,000,000 bytes.
    const auto threshold = UsageReplyNumbers::strictDecimal(m_draft.thresholdMB);
    const auto minimum = UsageReplyNumbers::strictDecimal(m_draft.minimumHours);
    const auto maximum = UsageReplyNumbers::strictDecimal(m_draft.maximumHours);
    if (!threshold || !std::isfinite(*threshold) || *threshold < 1 || *threshold > 10'000'000 || !minimum || !maximum)
        throw ProviderUsageFailure::invalidConfiguration();
    ProviderUsageConfiguration made;
    // An edit starts from the model's current copy rather than the one remembered when the draft
    // was opened, so fields the form does not set, such as the enabled flag and the credential,
    // keep their latest values. A source no longer in the list is an error, not a new source.
    if (m_originalTraffic) {
        const auto found = std::find_if(sources.begin(), sources.end(),
                                        [&](const auto &source) { return source.id == m_originalTraffic->id; });
        if (found == sources.end())
            throw ProviderUsageFailure::invalidConfiguration();
        made = *found;
    } else {
        // The same identifier save() uses for the card key, so the new source and its card belong
        // together.
        made.id = m_newIdentifier;
        made.enabled = true;
        made.credentialID.reset();
    }
    made.kind = *kind;
    made.name = Text::trimmed(m_draft.name);
    made.resourceID = Text::trimmed(m_draft.resourceID);
    // Megabytes are decimal: 1.5 becomes 1,500,000 bytes, and fractions of a byte are rounded.
    // Hours become seconds below, so 0.5 is stored as 1800.
    made.refreshPolicy.byteThreshold = static_cast<std::uint64_t>(std::round(*threshold * 1'000'000));
    made.refreshPolicy.minimumInterval = *minimum * 3600;
    made.refreshPolicy.maximumInterval = *maximum * 3600;
    made.validate();
    return made;
}

void UsageConnectionManager::readOrder()
{
    if (m_busy || m_draft.service != UsageConnectionService::iproyal)
        return;
    if (isSourcePaused()) {
        m_notice.reset();
        m_error = kPausedMessage;
        Q_EMIT changed();
        return;
    }
    // Built before anything is reset, so input that does not parse leaves an earlier successful
    // check in place.
    ProviderUsageConfiguration configuration;
    try {
        configuration = trafficConfiguration(m_providerUsage ? m_providerUsage->sources()
                                                             : std::vector<ProviderUsageConfiguration>{});
    } catch (const std::exception &failure) {
        m_error = failure.what();
        Q_EMIT changed();
        return;
    }
    // From here an earlier check no longer counts: commit compares this resource ID before it
    // accepts a new or changed order.
    m_verifiedOrder.reset();
    m_verifiedResourceID.reset();
    m_busy = true;
    m_error.reset();
    m_notice.reset();
    Q_EMIT changed();
    QPointer<UsageConnectionManager> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, configuration] {
            if (!self)
                return;
            // Asked again because the source may have been paused, or its model destroyed, between
            // the click and this queued step.
            const bool paused = !self->m_providerUsage || self->isSourcePaused();
            if (paused || self->m_browser == nullptr) {
                self->m_error = paused ? kPausedMessage : ProviderUsageModel::kNoConnectorMessage;
                self->m_busy = false;
                Q_EMIT self->changed();
                return;
            }
            CancellationToken cancellation;
            self->m_orderCancellation = cancellation;
            // Only a saved source can be paused or removed in the model while the order is read. A
            // new draft has no entry there, so it gets no watch.
            if (self->m_originalTraffic) {
                const Uuid id = self->m_originalTraffic->id;
                const auto watch = [self, id, cancellation] {
                    if (!self || !self->m_providerUsage)
                        return cancellation.cancel();
                    const auto &sources = self->m_providerUsage->sources();
                    const auto found = std::find_if(sources.begin(), sources.end(),
                                                    [&](const auto &source) { return source.id == id; });
                    if (found == sources.end() || !found->enabled)
                        cancellation.cancel();
                };
                self->m_orderWatch =
                    connect(self->m_providerUsage, &ProviderUsageModel::sourcesChanged, self.data(), watch);
                // Run once by hand, since the signal reports only changes that come after the
                // connection was made.
                watch();
            }
            self->m_browser->request(
                configuration, cancellation,
                [self, cancellation](std::optional<ProviderUsageSnapshot> snapshot, std::exception_ptr failure) {
                    // The answer is posted to the application object, so orderAnswered runs on
                    // that object's thread whichever thread the reader replies from. Cancellation
                    // is read on delivery, so one that arrives while the answer is queued still
                    // counts.
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, cancellation, snapshot = std::move(snapshot), failure] {
                            if (self)
                                self->orderAnswered(snapshot, failure, cancellation.isCancelled());
                        },
                        Qt::QueuedConnection);
                });
        },
        Qt::QueuedConnection);
}

// Ends the order check. A result is accepted only with a snapshot, no failure, no cancellation and
// a source that is still active. Without a watch the disconnect has nothing to do.
void UsageConnectionManager::orderAnswered(std::optional<ProviderUsageSnapshot> snapshot, std::exception_ptr failure,
                                           bool cancelled)
{
    disconnect(m_orderWatch);
    m_orderCancellation.reset();
    const bool paused = isSourcePaused();
    if (snapshot && !failure && !cancelled && !paused) {
        m_verifiedOrder = std::move(snapshot);
        m_verifiedResourceID = Text::trimmed(m_draft.resourceID);
        m_notice = "已读取订单额度，保存后添加到卡片列表。";
    } else if (paused) {
        // Tested before cancellation, because pausing the source is itself what cancels the check;
        // the user then reads the actual cause.
        m_error = kPausedMessage;
    } else if (snapshot || cancelled || !failure) {
        // Covers a cancelled check, a snapshot that came together with a failure, and an answer
        // with neither. What remains is a failure alone, so describe never receives a null
        // pointer.
        m_error = ProviderUsageFailure::cancelled().message();
    } else {
        m_error = describe(failure);
    }
    m_busy = false;
    Q_EMIT changed();
}

// ----- saving -----

void UsageConnectionManager::save()
{
    // All checks below run before busy is set and before any model is written; the first one that
    // fails sets the error and stops. Writing follows in commit.
    if (m_busy || !m_draft.service)
        return;
    const UsageConnectionService service = *m_draft.service;
    const auto fail = [this](std::string message) {
        m_error = std::move(message);
        Q_EMIT changed();
    };
    // A subscription is never created by saving: connectSubscription first moves a new form onto
    // the existing entry, and only that entry can be saved.
    if (aiProvider(service) && isNewConnection())
        return fail("此本机订阅已有连接，请选择编辑已有连接。");
    if (!m_usageAppearance)
        return fail(UsagePresentationError::storage().message());
    // Tested up front because the card is stored last; otherwise the connection would be written
    // before the card turned out to be impossible to store.
    if (const auto &protectedMessage = m_usageAppearance->storageError())
        return fail(*protectedMessage);
    const std::string name = Text::trimmed(m_draft.name);
    if (name.empty())
        return fail("请填写卡片名称。");
    UsageCardAppearance appearance = m_draft.appearance;
    appearance.displayName = name;
    try {
        appearance.validate();
    } catch (const std::exception &error) {
        return fail(error.what());
    }
    const auto &preferences = m_usageAppearance->preferences();
    if (!appearance.categoryID ||
        std::none_of(preferences.categories.begin(), preferences.categories.end(),
                     [&](const auto &category) { return category.id == *appearance.categoryID; }))
        return fail(UsagePresentationError::invalid().message());
    // The key the card is tried under. For a new API source it serves only this trial: commit
    // passes no identifier to the model, and the card is finally stored under the id of the source
    // the model returns.
    std::string key;
    if (const auto provider = aiProvider(service))
        key = UsagePresentationSourceID::ai(*provider);
    else if (service == UsageConnectionService::deepseek)
        key = UsagePresentationSourceID::api(m_originalAPI ? m_originalAPI->id() : m_newIdentifier);
    else
        key = UsagePresentationSourceID::service(m_originalTraffic ? m_originalTraffic->id : m_newIdentifier);
    // A rehearsal on a copy: the card is added and the whole set validated, but the copy is never
    // stored. The key joins the order only when missing, so editing an existing card does not list
    // it twice.
    UsagePresentationPreferences candidate = preferences;
    candidate.cards[key] = appearance;
    if (std::find(candidate.sourceOrder.begin(), candidate.sourceOrder.end(), key) == candidate.sourceOrder.end())
        candidate.sourceOrder.push_back(key);
    try {
        candidate.validate();
    } catch (const std::exception &error) {
        return fail(error.what());
    }
    m_error.reset();
    m_notice.reset();
    m_busy = true;
    Q_EMIT changed();
    QPointer<UsageConnectionManager> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, request = CommitRequest{service, name, sessionKey(), appearance}] {
            if (self)
                self->commit(request);
        },
        Qt::QueuedConnection);
}

void UsageConnectionManager::commit(CommitRequest request)
{
    // Repeated here because the source may have been removed since save() queued this step.
    if (m_originalTraffic) {
        const bool present =
            m_providerUsage && std::any_of(m_providerUsage->sources().begin(), m_providerUsage->sources().end(),
                                           [&](const auto &source) { return source.id == m_originalTraffic->id; });
        if (!present)
            return commitFailed("连接已移除，请重新选择来源。");
    }
    // A paused source may still be renamed or given another card. Only a typed key or a different
    // resource ID is refused.
    if (isSourcePaused() && (!m_draft.secret.empty() ||
                             (m_originalTraffic && Text::trimmed(m_draft.resourceID) != m_originalTraffic->resourceID)))
        return commitFailed(kPausedMessage);
    QPointer<UsageConnectionManager> self(this);
    if (const auto provider = aiProvider(request.service)) {
        if (!m_ai)
            return commitFailed("会员显示设置未能保存。");
        const auto previous = m_ai->declaredPlan(*provider);
        // The outer optional says whether this commit changed the plan, the inner one holds the
        // old value, which may be no plan. Both are needed: a change from no plan to some plan
        // must still be undone if the card cannot be stored.
        std::optional<std::optional<AIAccountPlan>> stored;
        if (m_editedDisplayFields.contains(DisplayField::plan) && m_draft.declaredPlan != previous) {
            if (!m_ai->setDeclaredPlan(m_draft.declaredPlan, *provider))
                return commitFailed(m_ai->errorMessage().value_or("会员显示设置未能保存。"));
            stored = previous;
        }
        return commitSucceeded(request, UsagePresentationSourceID::ai(*provider), stored);
    }
    if (request.service == UsageConnectionService::deepseek) {
        if (!m_apiBalance)
            return commitFailed("连接未保存，请重试。");
        std::optional<Uuid> sourceID;
        if (m_originalAPI)
            sourceID = m_originalAPI->id();
        m_apiBalance->save(
            request.name, m_draft.secret, sourceID, [self, request](APIBalanceModel::SaveOutcome outcome) {
                if (!self)
                    return;
                if (!outcome.saved)
                    return self->commitFailed(outcome.message);
                // Remembered before the card is stored, so that if the card fails, the next save
                // updates this source instead of adding a second one.
                self->m_originalAPI = outcome.saved;
                self->commitSucceeded(request, UsagePresentationSourceID::api(outcome.saved->id()), std::nullopt);
            });
        return;
    }
    if (!m_providerUsage)
        return commitFailed("连接未保存，请重试。");
    ProviderUsageConfiguration configuration;
    try {
        configuration = trafficConfiguration(m_providerUsage->sources());
    } catch (const std::exception &error) {
        return commitFailed(error.what());
    }
    // A new order, or one whose ID changed, needs a successful readOrder for exactly that ID.
    // Editing the name of saved order A passes without a check; changing A to B requires B to have
    // been read.
    if (request.service == UsageConnectionService::iproyal &&
        (!m_originalTraffic || m_originalTraffic->resourceID != configuration.resourceID) &&
        m_verifiedResourceID != configuration.resourceID)
        return commitFailed("请先读取此订单的额度，确认连接有效。");
    // An empty field is passed as no key at all, which is different from passing an empty key.
    std::optional<std::string> secret;
    if (!m_draft.secret.empty())
        secret = m_draft.secret;
    m_providerUsage->save(configuration, secret, [self, request, id = configuration.id](bool saved) {
        if (!self)
            return;
        if (!saved || !self->m_providerUsage) {
            const auto message = self->m_providerUsage ? self->m_providerUsage->errorMessage() : std::nullopt;
            // The reason is this draft's and the sheet shows it: left with the model, the usage page would raise
            // it again as its own error once the draft is discarded.
            if (message)
                self->m_providerUsage->setErrorMessage(std::nullopt);
            return self->commitFailed(
                ProviderUsageFailure::unavailable(message.value_or("连接未保存，请重试。")).message());
        }
        // Taken back from the model so the manager holds the source as stored. The reset comes
        // first because the loop may find nothing.
        self->m_originalTraffic.reset();
        for (const auto &source : self->m_providerUsage->sources())
            if (source.id == id)
                self->m_originalTraffic = source;
        // The reading from the check is handed over only if it belongs to the ID just saved and
        // the source is enabled, so a card never receives the numbers of another order.
        if (self->m_verifiedOrder && self->m_originalTraffic && self->m_originalTraffic->enabled &&
            self->m_verifiedResourceID == self->m_originalTraffic->resourceID)
            self->m_providerUsage->applyVerifiedReading(*self->m_verifiedOrder, *self->m_originalTraffic);
        self->commitSucceeded(request, UsagePresentationSourceID::service(id), std::nullopt);
    });
}

void UsageConnectionManager::commitSucceeded(const CommitRequest &request, const std::string &key,
                                             std::optional<std::optional<AIAccountPlan>> previousPlan)
{
    // Both parked drafts are obsolete: the one under the key the form had when saving began, such
    // as a new form's, and the one under the saved connection's key. For an edit the two are the
    // same.
    m_sessionDrafts.erase(request.sessionKey);
    m_sessionDrafts.erase(key);
    // Selected before the card is stored: the connection already exists, so if the next step fails
    // the form is an edit of it and no longer a new one.
    m_selectedSourceID = key;
    clearSecret();
    if (!m_usageAppearance || !m_usageAppearance->setAppearance(request.appearance, key)) {
        // Only a plan changed by this commit is put back. A traffic or API source stays in its
        // model, and a repeated save works on that source.
        if (previousPlan && m_ai)
            if (const auto provider = aiProvider(request.service))
                m_ai->setDeclaredPlan(*previousPlan, *provider);
        return commitFailed(UsagePresentationError::storage().message());
    }
    m_usageAppearance->registerSources({key}, {}, now());
    loadDraft(key);
    m_notice = kSavedNotice;
    m_busy = false;
    Q_EMIT changed();
}

// Shared end of every failed commit. The draft is left as typed so the user can correct it and
// save again; the extra notice appears only for a saved connection whose draft still differs from
// the original.
void UsageConnectionManager::commitFailed(const std::string &message)
{
    m_error = message;
    if (m_selectedSourceID && !(m_draft == m_original))
        m_notice = kCheckSettingsNotice;
    m_busy = false;
    Q_EMIT changed();
}

} // namespace QuorvelDarireri
