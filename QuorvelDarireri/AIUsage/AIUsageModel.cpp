#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "QuorvelDarireri/AIUsage/AIQuotaNotificationProviding.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"

#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvaluator.h"
#include "ZazovoruVoda/AIUsage/AIQuotaFileCheck.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryUpdate.h"
#include "ZazovoruVoda/AIUsage/AIUsageReader.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <sys/stat.h>

#include <QDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

std::string label(AIQuotaSource source)
{
    return std::string(displayName(source));
}

std::string providerName(AIProvider provider)
{
    return provider == AIProvider::claude ? "Claude" : "Codex";
}

} // namespace

AIUsageModel::AIUsageModel(const std::filesystem::path &moduleFolder, Environment environment, QObject *parent)
    : QObject(parent), m_clock(environment.clock ? environment.clock : [] { return Date::now(); }),
      m_reader(std::make_unique<AIUsageReader>(environment.scanWorkers)), m_work(*this, environment.executor)
{
    setUp(moduleFolder, environment);
}

AIUsageModel::~AIUsageModel()
{
    // A scan in flight ends at its next entry or chunk instead of holding the executor's join.
    m_scanStop.request_stop();
    m_previewStop.request_stop();
}

void AIUsageModel::setUp(const std::filesystem::path &moduleFolder, const Environment &environment)
{
    const Date createdAt = now();
    m_manualDraft = AIManualQuotaDraft::make(createdAt);
    m_tokens = std::make_unique<AIUsageTokensModel>(*this);
    m_quotas =
        std::make_unique<AIUsageQuotasModel>(*this, environment.notifications, environment.deliveryTimeoutMilliseconds);
    m_tokens->m_tokenLedger = AITokenLedger(createdAt);
    m_sources = std::make_unique<AIUsageSourcesModel>(*this, moduleFolder / "AIUsage", environment.urlOpener);
    if (environment.claudeSubscription != nullptr) {
        m_claudeSubscription = environment.claudeSubscription;
    } else {
        m_ownSubscription = std::make_unique<ClaudeClientMissingSubscription>();
        m_claudeSubscription = m_ownSubscription.get();
    }
    m_automaticallyFetchesClaudeSubscription = environment.automaticStart || environment.claudeSubscription != nullptr;

    const std::filesystem::path home =
        environment.homeDirectory ? *environment.homeDirectory : std::filesystem::path(QDir::homePath().toStdString());
    if (environment.claudeSettingsDirectory) {
        m_claudeSettingsDirectory = *environment.claudeSettingsDirectory;
    } else {
        std::optional<std::string> variable = environment.claudeConfigVariable;
        if (!variable)
            if (const char *value = std::getenv("CLAUDE_CONFIG_DIR"))
                variable = std::string(value);
        // A relative or empty value names no folder; a value cannot hold a NUL from the environment, but one given
        // by a caller can.
        if (variable && variable->starts_with('/') && variable->find('\0') == std::string::npos)
            m_claudeSettingsDirectory = *variable;
        else
            m_claudeSettingsDirectory = home / ".claude";
    }
    const double wait = environment.connectionWaitSeconds;
    m_subscriptionConnectionWait = std::isfinite(wait) ? std::clamp(wait, 0.0, 10.0) : 4.0;
    m_followsSubscriptionConnections = environment.followsSubscriptionConnections.value_or(environment.automaticStart);
    m_makeTimer = environment.makeTimer;
    m_tokenStore.url = m_sources->directory() / AIUsageDocuments::kTokenLedgerFileName;
    m_quotas->m_alertStore.url = m_sources->directory() / AIUsageDocuments::kQuotaAlertsFileName;

    m_sources->load(home, m_claudeSettingsDirectory, createdAt);

    if (!m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaHistoryFileName)) {
        const auto loaded = AIUsageDocuments::loadQuotaHistory(
            m_sources->directory() / AIUsageDocuments::kQuotaHistoryFileName, createdAt);
        if (loaded.unreadable)
            m_sources->markUnreadable(AIUsageDocuments::kQuotaHistoryFileName);
        if (loaded.values) {
            m_quotas->m_quotaHistory = *loaded.values;
            const AIQuotaSnapshot *found = nullptr;
            for (const auto &snapshot : m_quotas->m_quotaHistory)
                if (snapshot.provider == AIProvider::claude && snapshot.source == AIQuotaSource::claudeCLI &&
                    (found == nullptr || snapshot.observedAt > found->observedAt))
                    found = &snapshot;
            if (found)
                m_quotas->m_lastClaudeSubscriptionSnapshot = *found;
        }
    }
    if (!m_sources->storageReadErrors().contains(AIUsageDocuments::kTokenLedgerFileName)) {
        try {
            m_tokens->m_tokenLedger = m_tokenStore.load(createdAt);
            m_tokens->m_tokenHistoryCapacityLimited = m_tokens->m_tokenLedger.capacityLimited();
        } catch (const std::exception &) {
            m_sources->markUnreadable(AIUsageDocuments::kTokenLedgerFileName);
        }
    }
    if (!m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaAlertsFileName)) {
        try {
            m_quotas->m_alertConfiguration = m_quotas->m_alertStore.load();
        } catch (const std::exception &) {
            m_sources->markUnreadable(AIUsageDocuments::kQuotaAlertsFileName);
        }
    }
    // Every job of the store is given by a job of this model's executor, which waits for its answer: the store's
    // jobs run on that same thread, stepped there (`runUntilIdle`), instead of being handed to a thread of their
    // own and back on each refresh.
    m_historyStore = std::make_unique<AIUsageHistoryStore>(
        m_tokenStore, m_sources->directory() / AIUsageDocuments::kQuotaHistoryFileName, m_tokens->m_tokenLedger,
        m_quotas->m_quotaHistory, !m_sources->storageReadErrors().contains(AIUsageDocuments::kTokenLedgerFileName),
        !m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaHistoryFileName),
        std::make_unique<SerialExecutor>(SerialExecutor::ManualStepping{}));
    if (!m_sources->storageReadErrors().empty())
        m_errorMessage = AIUsageSourcesModel::kStorageMessage;

    for (const auto &configuration : m_sources->configurations()) {
        if (configuration.enabled)
            m_quotas->m_providerSummaries.push_back(
                {configuration.provider, AIUsageState::unavailable, std::nullopt, kReadingDetail, std::nullopt});
        else
            m_quotas->m_providerSummaries.push_back({configuration.provider, AIUsageState::disconnected,
                                                     m_quotas->latestHistoryReading(configuration.provider),
                                                     "自动读取已关闭，保留最后有效读数。", std::nullopt});
    }

    if (environment.automaticStart) {
        refresh();
        m_timer = new QTimer(this);
        m_timer->setInterval(static_cast<int>(kRefreshIntervalSeconds * 1000));
        connect(m_timer, &QTimer::timeout, this, &AIUsageModel::refresh);
        m_timer->start();
    }
}

void AIUsageModel::announce()
{
    Q_EMIT changed();
    Q_EMIT m_sources->changed();
    Q_EMIT m_tokens->changed();
    Q_EMIT m_quotas->changed();
}

void AIUsageModel::bytesParsed(std::function<void(std::int64_t)> done) const
{
    AIUsageReader *reader = m_reader.get();
    m_work.executor().submit(
        [reader, done = std::move(done), model = QPointer<const QObject>(this)](const CancellationToken &) {
            const std::int64_t bytes = reader->bytesParsed();
            ModelWork::post(model, [done, bytes](const QObject &) { done(bytes); });
        });
}

void AIUsageModel::applyClaudeSubscriptionReading()
{
    const AIUsageSourceConfiguration &claude = m_sources->configuration(AIProvider::claude);
    if (!claude.enabled || !m_claudeSubscriptionReading)
        return;
    const auto summary = std::find_if(m_quotas->m_providerSummaries.begin(), m_quotas->m_providerSummaries.end(),
                                      [](const auto &s) { return s.provider == AIProvider::claude; });
    if (summary == m_quotas->m_providerSummaries.end())
        return;
    std::optional<AIQuotaSnapshot> fallback = claude.manualSnapshot;
    if (!fallback)
        fallback = m_quotas->m_lastClaudeSubscriptionSnapshot;
    if (!fallback)
        fallback = summary->snapshot;
    if (!fallback)
        fallback = m_quotas->latestHistoryReading(AIProvider::claude);
    const Date at = now();
    const ClaudeSubscriptionReading &reading = *m_claudeSubscriptionReading;
    AIProviderSummary made{AIProvider::claude, AIUsageState::unavailable, fallback, reading.message(),
                           claude.declaredPlan};
    switch (reading.kind()) {
    case ClaudeSubscriptionReading::Kind::loginRequired:
        break;
    case ClaudeSubscriptionReading::Kind::failed:
        made.state = AIUsageState::error;
        break;
    case ClaudeSubscriptionReading::Kind::unavailable:
        if (summary->state == AIUsageState::ready && summary->snapshot &&
            summary->snapshot->source == AIQuotaSource::claudeStatusLine && !summary->snapshot->isStale(at))
            return;
        made.state = fallback ? AIUsageState::stale : AIUsageState::unavailable;
        break;
    case ClaudeSubscriptionReading::Kind::ready: {
        const AIQuotaSnapshot &snapshot = *reading.snapshot();
        if (claude.manualSnapshot && claude.manualSnapshot->observedAt > snapshot.observedAt) {
            made.snapshot = claude.manualSnapshot;
            made.state = claude.manualSnapshot->isStale(at) ? AIUsageState::stale : AIUsageState::ready;
            made.detail = "展示较新的" + label(claude.manualSnapshot->source) + "；官方额度仍会独立更新。";
        } else {
            made.snapshot = snapshot;
            const bool stale = snapshot.isStale(at);
            made.state = stale ? AIUsageState::stale : AIUsageState::ready;
            made.detail = stale ? "保留最后有效读数，等待 Claude 更新额度窗口。"
                                : "额度由 Claude 官方命令读取，不由 Token 数推算。";
        }
        break;
    }
    }
    *summary = std::move(made);
}

std::optional<std::string> AIUsageModel::subscriptionReadyMessage(AIProvider provider) const
{
    if (!m_sources->configuration(provider).enabled)
        return std::nullopt;
    for (const auto &summary : m_quotas->m_providerSummaries) {
        if (summary.provider != provider)
            continue;
        if (summary.state != AIUsageState::ready || !summary.snapshot || summary.snapshot->isStale(now()))
            return std::nullopt;
        const AIQuotaSource source = summary.snapshot->source;
        const bool own = provider == AIProvider::codex
                             ? source == AIQuotaSource::localSession
                             : source == AIQuotaSource::claudeStatusLine || source == AIQuotaSource::claudeCLI;
        if (!own)
            return std::nullopt;
        return providerName(provider) + " 订阅额度已连接。";
    }
    return std::nullopt;
}

void AIUsageModel::updateSubscriptionConnectionResults()
{
    for (auto &[provider, result] : m_subscriptionConnectionResults) {
        if (!m_sources->configuration(provider).enabled)
            continue;
        if (provider == AIProvider::claude && m_claudeSubscriptionReading &&
            (m_claudeSubscriptionReading->kind() == ClaudeSubscriptionReading::Kind::loginRequired ||
             m_claudeSubscriptionReading->kind() == ClaudeSubscriptionReading::Kind::failed)) {
            result = AISubscriptionConnectionResult::failed(m_claudeSubscriptionReading->message());
            continue;
        }
        if (const auto message = subscriptionReadyMessage(provider)) {
            result = AISubscriptionConnectionResult::ready(*message);
            // The live reading is there: nothing is left to watch for.
            cancelSubscriptionFollowup(provider);
            if (provider == AIProvider::claude)
                m_claudeQuotaSyncMessage = *message;
            continue;
        }
        const auto summary = std::find_if(m_quotas->m_providerSummaries.begin(), m_quotas->m_providerSummaries.end(),
                                          [p = provider](const auto &s) { return s.provider == p; });
        if (summary != m_quotas->m_providerSummaries.end() && summary->state == AIUsageState::error)
            result = AISubscriptionConnectionResult::failed(summary->detail);
        else if (result.kind == AISubscriptionConnectionResult::Kind::ready)
            result = AISubscriptionConnectionResult::waiting(
                provider == AIProvider::claude
                    ? "尚未取得当前有效的 Claude 额度；保留最后读数并等待官方来源更新。"
                    : "本机来源已启用，等待 Codex 提供真实额度。下一次正常使用后会自动更新。");
    }
}

void AIUsageModel::startClaudeSubscriptionTask(std::optional<ClaudeConnectionAction> action)
{
    if (m_preparingForQuit)
        return;
    const bool login = action && *action != ClaudeConnectionAction::check;
    if (!login && m_isRefreshingClaudeSubscription)
        return; // the running reading answers for this one too
    const std::int64_t generation = ++m_claudeSubscriptionGeneration;
    m_isRefreshingClaudeSubscription = true;
    // Connections waiting for the fetch this one replaces end as cancelled.
    releaseClaudeFetchWaiters();
    QPointer<AIUsageModel> model(this);
    auto answer = [model, generation](ClaudeSubscriptionReading reading) {
        // The reader answers on its own executor; the model is touched on the GUI thread only.
        ModelWork::post(model, [generation, reading = std::move(reading)](AIUsageModel &self) {
            if (generation == self.m_claudeSubscriptionGeneration && !self.m_preparingForQuit)
                self.storeClaudeReading(reading);
        });
    };
    if (!action)
        m_claudeSubscription->reading(answer);
    else if (*action == ClaudeConnectionAction::check)
        m_claudeSubscription->refresh(answer);
    else if (*action == ClaudeConnectionAction::signIn)
        m_claudeSubscription->signIn(answer);
    else if (*action == ClaudeConnectionAction::signInSeparately)
        m_claudeSubscription->signInSeparately(answer);
    else
        m_claudeSubscription->useLocalLogin(answer);
}

// ----- alerts -----

// ----- navigation -----

void AIUsageModel::navigate(const AIUsageDestination &destination)
{
    if (destination == m_destination)
        return;
    m_navigationStack.push_back(m_destination);
    m_destination = destination;
    // The prices page opens on the first known model unless the form already names one or holds edits.
    if (destination.kind == AIUsageDestination::Kind::prices && m_priceDraft.model.empty() &&
        !hasUnsavedPriceChanges()) {
        const AIProvider provider = m_selectedProvider.value_or(AIProvider::codex);
        const std::vector<std::string> names = modelNames(provider);
        loadPriceDraft(provider, names.empty() ? std::string() : names.front());
    }
    announce();
}

bool AIUsageModel::goBack()
{
    if (m_navigationStack.empty()) {
        m_returnsToSettingsPrivacy = false;
        if (m_destination == AIUsageDestination::overview())
            return false;
        m_destination = AIUsageDestination::overview();
    } else {
        m_destination = m_navigationStack.back();
        m_navigationStack.pop_back();
    }
    announce();
    return true;
}

void AIUsageModel::resetNavigation()
{
    m_navigationStack.clear();
    m_returnsToSettingsPrivacy = false;
    m_destination = AIUsageDestination::overview();
    m_dialog.reset();
    announce();
}

void AIUsageModel::openSources(bool fromSettings)
{
    m_dialog.reset();
    if (fromSettings) {
        // The settings page is the way back: nothing of an earlier visit stays on the stack.
        m_navigationStack.clear();
        m_destination = AIUsageDestination::sources();
        m_returnsToSettingsPrivacy = true;
    } else {
        navigate(AIUsageDestination::sources());
    }
    announce();
}

void AIUsageModel::setSelectedProvider(std::optional<AIProvider> provider)
{
    if (provider == m_selectedProvider)
        return;
    m_selectedProvider = provider;
    announce();
}

void AIUsageModel::setSelectedPeriod(AIUsagePeriod period)
{
    if (period == m_selectedPeriod)
        return;
    m_selectedPeriod = period;
    announce();
}

void AIUsageModel::clearErrorMessage()
{
    if (!m_errorMessage)
        return;
    m_errorMessage.reset();
    announce();
}

// ----- quit -----

void AIUsageModel::prepareForQuit(std::function<void()> done)
{
    m_preparingForQuit = true;
    m_scanStop.request_stop();
    m_previewStop.request_stop();
    ++m_claudeSubscriptionGeneration;
    m_isRefreshingClaudeSubscription = false;
    releaseClaudeFetchWaiters();
    while (!m_subscriptionFollowups.empty())
        cancelSubscriptionFollowup(m_subscriptionFollowups.begin()->first);
    // The executor runs one job at a time: this one starts once the stopped scan has ended. It then writes what the
    // histories still hold unsaved (a write that failed earlier is tried once more), so that nothing shown is lost
    // with the process; a failure there does not hold the quit, the next start reads what the disk kept.
    QPointer<AIUsageModel> model(this);
    AIUsageHistoryStore *store = m_historyStore.get();
    m_work.executor().submit([model, store, done = std::move(done)](const CancellationToken &) {
        if (store != nullptr) {
            auto flushed = store->flush();
            store->executor().runUntilIdle();
            try {
                flushed.get();
            } catch (const std::exception &) {
            }
        }
        ModelWork::post(model, [done](AIUsageModel &self) {
            self.m_work.drop();
            self.m_isRefreshing = false;
            self.finishRefresh(self.m_work.generation());
            if (done)
                done();
        });
    });
}

void AIUsageModel::cancelQuitPreparation()
{
    m_preparingForQuit = false;
    refresh();
}

} // namespace QuorvelDarireri
