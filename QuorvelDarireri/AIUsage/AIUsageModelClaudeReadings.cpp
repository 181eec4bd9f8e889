// The end of a Claude subscription reading: checking what the client answered, merging a valid reading into the
// quota history through the history store, and publishing it.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryUpdate.h"

#include <QPointer>
#include <algorithm>
#include <exception>
#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *kInvalidClaudeReading = "Claude 返回的额度数据无效，已保留最后读数。";

} // namespace

ClaudeSubscriptionReading AIUsageModel::validatedClaudeReading(const ClaudeSubscriptionReading &reading) const
{
    if (reading.kind() != ClaudeSubscriptionReading::Kind::ready || !reading.snapshot())
        return reading;
    const AIQuotaSnapshot &snapshot = *reading.snapshot();
    bool valid = snapshot.provider == AIProvider::claude && snapshot.source == AIQuotaSource::claudeCLI;
    if (valid) {
        try {
            snapshot.validate(now());
        } catch (const std::exception &) {
            valid = false;
        }
    }
    return valid ? reading : ClaudeSubscriptionReading::failed(kInvalidClaudeReading);
}

void AIUsageModel::storeClaudeReading(const ClaudeSubscriptionReading &answered)
{
    // The client tells which login it used before the answer is applied; an answer overtaken meanwhile by a newer
    // fetch, or one that comes while the program quits, is dropped.
    const std::int64_t generation = m_claudeSubscriptionGeneration;
    QPointer<AIUsageModel> model(this);
    m_claudeSubscription->usesSeparateLogin([model, generation, answered](bool separate) {
        ModelWork::post(model, [generation, answered, separate](AIUsageModel &self) {
            if (generation != self.m_claudeSubscriptionGeneration)
                return;
            if (self.m_preparingForQuit) {
                self.m_isRefreshingClaudeSubscription = false;
                self.announce();
                self.releaseClaudeFetchWaiters();
                return;
            }
            self.m_claudeUsesSeparateLogin = separate;
            self.applyClaudeAnswer(answered);
        });
    });
}

void AIUsageModel::applyClaudeAnswer(const ClaudeSubscriptionReading &answered)
{
    const ClaudeSubscriptionReading reading = validatedClaudeReading(answered);
    if (reading.kind() != ClaudeSubscriptionReading::Kind::ready || !m_historyStore) {
        publishClaudeReading(reading);
        return;
    }
    // The store merges and saves `quota-history.json` itself; the model takes over what it answers.
    const std::int64_t generation = m_claudeSubscriptionGeneration;
    AIUsageHistoryStore *store = m_historyStore.get();
    const AIQuotaSnapshot snapshot = *reading.snapshot();
    const Date at = now();
    QPointer<AIUsageModel> model(this);
    m_work.executor().submit([model, store, snapshot, at, generation, reading](const CancellationToken &) {
        auto merged = store->update({}, {snapshot}, at, false);
        store->executor().runUntilIdle();
        AIUsageHistoryUpdate update = merged.get();
        ModelWork::post(model, [generation, reading, update = std::move(update)](AIUsageModel &self) {
            if (generation != self.m_claudeSubscriptionGeneration)
                return;
            if (self.m_preparingForQuit || !self.sources().configuration(AIProvider::claude).enabled) {
                // Switched off or quitting meanwhile: the store kept the reading, nothing is shown.
                self.m_isRefreshingClaudeSubscription = false;
                self.announce();
                self.releaseClaudeFetchWaiters();
                return;
            }
            self.m_quotas->mergeQuotaHistory(update.quotaHistory);
            if (update.quotaError)
                self.m_errorMessage = update.quotaError;
            self.publishClaudeReading(reading);
        });
    });
}

void AIUsageModel::publishClaudeReading(const ClaudeSubscriptionReading &reading)
{
    m_isRefreshingClaudeSubscription = false;
    if (m_preparingForQuit) {
        announce();
        releaseClaudeFetchWaiters();
        return;
    }
    m_claudeSubscriptionReading = reading;
    if (reading.kind() == ClaudeSubscriptionReading::Kind::ready) {
        m_claudeLoginRemedy.reset();
        m_quotas->m_lastClaudeSubscriptionSnapshot = reading.snapshot();
    } else if (reading.kind() == ClaudeSubscriptionReading::Kind::loginRequired) {
        m_claudeLoginRemedy = reading.remedy();
    }
    applyClaudeSubscriptionReading();
    updateSubscriptionConnectionResults();
    announce();
    releaseClaudeFetchWaiters();
}

} // namespace QuorvelDarireri
