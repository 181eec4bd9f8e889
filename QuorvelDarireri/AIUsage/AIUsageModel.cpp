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
    : QObject(parent), m_session(*this, environment.clock, environment.makeExecutor),
      m_reader(std::make_unique<AIUsageReader>(environment.scanWorkers)), m_work(*this, environment.executor)
{
    m_session.executor = &m_work.executor();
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
    m_session.claudeSubscription = environment.claudeSubscription;
    m_tokens = std::make_unique<AIUsageTokensModel>(*this, m_session);
    m_quotas = std::make_unique<AIUsageQuotasModel>(*this, m_session, environment.notifications,
                                                    environment.deliveryTimeoutMilliseconds);
    m_session.tokenLedger = AITokenLedger(createdAt);
    m_sources =
        std::make_unique<AIUsageSourcesModel>(*this, m_session, moduleFolder / "AIUsage", environment.urlOpener);
    m_navigation = std::make_unique<AIUsageNavigationModel>(*this, m_session);
    m_dialogs = std::make_unique<AIUsageDialogsModel>(*this, m_session, AIManualQuotaDraft::make(createdAt));
    m_prices = std::make_unique<AIUsagePriceEditingModel>(*this, m_session);
    m_previews = std::make_unique<AIUsageConnectionPreviewModel>(*this, m_session);
    AIUsageConnectionsModel::Settings connections;
    connections.fetchesClaudeSubscription = environment.fetchesClaudeSubscription.value_or(environment.automaticStart);
    const double wait = environment.connectionWaitSeconds;
    connections.connectionWaitSeconds = std::isfinite(wait) ? std::clamp(wait, 0.0, 10.0) : 4.0;
    connections.followsConnections = environment.followsSubscriptionConnections.value_or(environment.automaticStart);
    connections.retryTimers = environment.retryTimers;
    m_connections = std::make_unique<AIUsageConnectionsModel>(*this, m_session, std::move(connections));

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
    m_session.alertStore.url = m_sources->directory() / AIUsageDocuments::kQuotaAlertsFileName;

    m_sources->load(home, m_claudeSettingsDirectory, createdAt);

    if (!m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaHistoryFileName)) {
        const auto loaded = AIUsageDocuments::loadQuotaHistory(
            m_sources->directory() / AIUsageDocuments::kQuotaHistoryFileName, createdAt);
        if (loaded.unreadable)
            m_sources->markUnreadable(AIUsageDocuments::kQuotaHistoryFileName);
        if (loaded.values) {
            m_session.quotaHistory = *loaded.values;
            const AIQuotaSnapshot *found = nullptr;
            for (const auto &snapshot : m_session.quotaHistory)
                if (snapshot.provider == AIProvider::claude && snapshot.source == AIQuotaSource::claudeCLI &&
                    (found == nullptr || snapshot.observedAt > found->observedAt))
                    found = &snapshot;
            if (found)
                m_session.lastClaudeSubscriptionSnapshot = *found;
        }
    }
    if (!m_sources->storageReadErrors().contains(AIUsageDocuments::kTokenLedgerFileName)) {
        try {
            m_session.tokenLedger = m_tokenStore.load(createdAt);
            m_session.tokenHistoryCapacityLimited = m_session.tokenLedger.capacityLimited();
        } catch (const std::exception &) {
            m_sources->markUnreadable(AIUsageDocuments::kTokenLedgerFileName);
        }
    }
    if (!m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaAlertsFileName)) {
        try {
            m_session.alertConfiguration = m_session.alertStore.load();
        } catch (const std::exception &) {
            m_sources->markUnreadable(AIUsageDocuments::kQuotaAlertsFileName);
        }
    }
    // Every merge and write of the histories is a job of this model's executor, so they run one at a time on its
    // thread, behind the scan that feeds them, instead of being handed to a thread of their own and back.
    m_historyState = std::make_unique<AIUsageHistoryState>(
        m_tokenStore, m_sources->directory() / AIUsageDocuments::kQuotaHistoryFileName, m_session.tokenLedger,
        m_session.quotaHistory, !m_sources->storageReadErrors().contains(AIUsageDocuments::kTokenLedgerFileName),
        !m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaHistoryFileName));
    m_session.historyState = m_historyState.get();
    if (!m_sources->storageReadErrors().empty())
        m_session.errorMessage = AIUsageSourcesModel::kStorageMessage;

    for (const auto &configuration : m_sources->configurations()) {
        if (configuration.enabled)
            m_session.providerSummaries.push_back(
                {configuration.provider, AIUsageState::unavailable, std::nullopt, kReadingDetail, std::nullopt});
        else
            m_session.providerSummaries.push_back({configuration.provider, AIUsageState::disconnected,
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
    m_session.announce();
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
    if (!m_session.errorMessage)
        return;
    m_session.errorMessage.reset();
    announce();
}

void AIUsageModel::showErrorMessage(std::string message)
{
    m_session.errorMessage = std::move(message);
    announce();
}

// ----- quit -----

void AIUsageModel::prepareForQuit(std::function<void()> done)
{
    m_session.preparingForQuit = true;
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
            self.m_session.isRefreshing = false;
            self.finishRefresh(self.m_work.generation());
            if (done)
                done();
        });
    });
}

void AIUsageModel::cancelQuitPreparation()
{
    m_session.preparingForQuit = false;
    refresh();
}

} // namespace QuorvelDarireri
