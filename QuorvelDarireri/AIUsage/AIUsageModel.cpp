#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "QuorvelDarireri/AIUsage/AIQuotaNotificationProviding.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"

#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvaluator.h"
#include "ZazovoruVoda/AIUsage/AIQuotaFileCheck.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryUpdate.h"
#include "ZazovoruVoda/AIUsage/AIUsageReader.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <QDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

AIUsageModel::AIUsageModel(const std::filesystem::path &moduleFolder, Environment environment, QObject *parent)
    : QObject(parent), m_clock(environment.clock ? environment.clock : [] { return Date::now(); }),
      m_reader(std::make_unique<AIUsageReader>(environment.scanWorkers)), m_makeExecutor(environment.makeExecutor),
      m_work(*this, environment.executor)
{
    setUp(moduleFolder, environment);
}

AIUsageModel::~AIUsageModel()
{
    // A scan in flight ends at its next entry or chunk instead of holding the executor's join.
    m_scanStop.request_stop();
    m_previews->stop();
}

void AIUsageModel::setUp(const std::filesystem::path &moduleFolder, const Environment &environment)
{
    // The reader is the caller's: a build or a test without the Claude client gives the reader of a machine without
    // it, so that every Claude answer the page shows comes from one place.
    if (environment.claudeSubscription == nullptr)
        throw std::invalid_argument("AIUsageModel needs a Claude subscription reader");
    const Date createdAt = now();
    m_tokens = std::make_unique<AIUsageTokensModel>(*this);
    m_quotas =
        std::make_unique<AIUsageQuotasModel>(*this, environment.notifications, environment.deliveryTimeoutMilliseconds);
    m_tokens->m_tokenLedger = AITokenLedger(createdAt);
    m_sources = std::make_unique<AIUsageSourcesModel>(*this, moduleFolder / "AIUsage", environment.urlOpener);
    m_navigation = std::make_unique<AIUsageNavigationModel>(*this);
    m_dialogs = std::make_unique<AIUsageDialogsModel>(*this);
    m_dialogs->m_manualDraft = AIManualQuotaDraft::make(createdAt);
    m_prices = std::make_unique<AIUsagePriceEditingModel>(*this);
    m_previews = std::make_unique<AIUsageConnectionPreviewModel>(*this);
    AIUsageConnectionsModel::Settings connections;
    connections.claudeSubscription = environment.claudeSubscription;
    connections.fetchesClaudeSubscription = environment.fetchesClaudeSubscription.value_or(environment.automaticStart);
    const double wait = environment.connectionWaitSeconds;
    connections.connectionWaitSeconds = std::isfinite(wait) ? std::clamp(wait, 0.0, 10.0) : 4.0;
    connections.followsConnections = environment.followsSubscriptionConnections.value_or(environment.automaticStart);
    connections.makeTimer = environment.makeTimer;
    m_connections = std::make_unique<AIUsageConnectionsModel>(*this, std::move(connections));

    const std::filesystem::path home =
        environment.homeDirectory ? *environment.homeDirectory : std::filesystem::path(QDir::homePath().toStdString());
    if (environment.claudeSettingsDirectory) {
        m_claudeSettingsDirectory = *environment.claudeSettingsDirectory;
    } else {
        const std::optional<std::string> &variable = environment.claudeConfigVariable;
        // A relative or empty value names no folder; a value cannot hold a NUL from the environment, but one given
        // by a caller can.
        if (variable && variable->starts_with('/') && variable->find('\0') == std::string::npos)
            m_claudeSettingsDirectory = *variable;
        else
            m_claudeSettingsDirectory = home / ".claude";
    }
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
    // Every merge and write of the histories is a job of this model's executor, so they run one at a time on its
    // thread, behind the scan that feeds them, instead of being handed to a thread of their own and back.
    m_historyState = std::make_unique<AIUsageHistoryState>(
        m_tokenStore, m_sources->directory() / AIUsageDocuments::kQuotaHistoryFileName, m_tokens->m_tokenLedger,
        m_quotas->m_quotaHistory, !m_sources->storageReadErrors().contains(AIUsageDocuments::kTokenLedgerFileName),
        !m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaHistoryFileName));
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
    Q_EMIT m_navigation->changed();
    Q_EMIT m_dialogs->changed();
    Q_EMIT m_prices->changed();
    Q_EMIT m_previews->changed();
    Q_EMIT m_connections->changed();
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
    m_previews->stop();
    m_connections->stopForQuit();
    // The executor runs one job at a time: this one starts once the stopped scan has ended. It then writes what the
    // histories still hold unsaved (a write that failed earlier is tried once more), so that nothing shown is lost
    // with the process; a failure there does not hold the quit, the next start reads what the disk kept.
    QPointer<AIUsageModel> model(this);
    AIUsageHistoryState *store = m_historyState.get();
    m_work.executor().submit([model, store, done = std::move(done)](const CancellationToken &) {
        if (store != nullptr) {
            try {
                store->flush();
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
