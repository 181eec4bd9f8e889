#pragma once

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceDocument.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class APIBalanceCredentialStoring;
class APIBalanceQuerying;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class APIBalanceGlanceSource;
class RetryTimer;

/// The prepaid API accounts (DeepSeek today) whose balances the usage pages show: the sources and their last
/// readings in `<directory>/api-balances.json`, every key only in the secret store under an opaque credential id.
///
/// A refresh timer ticks every 60 s and reads at most one due source per tick (a source is due 1,800 s after its
/// last attempt, not before its back-off, never after a refused key). A new key is read with first, stored under a
/// fresh credential id next, and only then named by the document; a failed write deletes the new item again, and
/// a replaced item is deleted once the document no longer names it. A document that cannot be read at start, or a
/// write that fails, protects the file: nothing is queried or written until the next start.
///
/// GUI thread only. The client's and the store's answers come back through the event loop; each names the
/// refresh generation it belongs to, so a superseded answer records nothing.
class APIBalanceModel final : public QObject
{
    Q_OBJECT

public:
    /// What the other pages and windows show of this model, made on first use (APIBalanceGlance.cpp).
    APIBalanceGlanceSource &glanceSource();

    static constexpr double kDueAfterSeconds = 1800;
    static constexpr double kRetrySeconds = 300;
    static constexpr double kMinimumRateLimitSeconds = 30;
    static constexpr double kMaximumRateLimitSeconds = 86400;
    static constexpr double kOldestReadingSeconds = 300;
    static constexpr const char *kReadErrorMessage = "API 余额文件无法读取，原文件已保留；修复前暂停查询和保存。";
    static constexpr const char *kWriteErrorMessage = "API 余额保存失败，原有记录已保留。";
    static constexpr const char *kEnableFirstMessage = "请先启用该来源，再验证新的 API Key。";
    static constexpr const char *kCleanupMessage =
        "来源已移除或更新，但旧密钥环条目清理失败，请在密钥环中检查服务 local.quorvel.darireri.api-balance.v1 的条目。";

    struct Environment
    {
        /// Both required; each must outlive the model.
        ZazovoruVoda::APIBalanceQuerying *client = nullptr;
        ZazovoruVoda::APIBalanceCredentialStoring *credentials = nullptr;
        /// The time of every time stamp (the root's); the system's when none.
        const ZazovoruVoda::WallClock *clock = nullptr;
        /// Ticks every 60 s (time asleep counted); none: no automatic refresh, only explicit calls.
        std::unique_ptr<RetryTimer> refreshTimer;
    };

    /// How a save ended: the saved source, or the failure and its sentence (a key for a paused source has no
    /// failure case, only its sentence).
    struct SaveOutcome
    {
        std::optional<ZazovoruVoda::APIBalanceConfiguration> saved;
        std::optional<ZazovoruVoda::APIBalanceFailure> failure;
        std::string message;
    };

    APIBalanceModel(const std::filesystem::path &directory, Environment environment, QObject *parent = nullptr);
    ~APIBalanceModel() override;

    // Sources and their readings.
    const std::vector<ZazovoruVoda::APIBalanceConfiguration> &sources() const { return m_document.sources; }
    const std::map<ZazovoruVoda::Uuid, ZazovoruVoda::APIBalanceSourceState> &states() const
    {
        return m_document.states;
    }
    /// The stored state, or the state of a source never read.
    ZazovoruVoda::APIBalanceSourceState state(const ZazovoruVoda::Uuid &id) const;

    // Work under way.
    const std::set<ZazovoruVoda::Uuid> &refreshing() const { return m_refreshing; }
    const std::set<ZazovoruVoda::Uuid> &saving() const { return m_saving; }
    /// Credential ids whose deletion is still under way.
    std::set<ZazovoruVoda::Uuid> pendingCleanups() const;

    // Messages.
    const std::optional<std::string> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(std::optional<std::string> message);
    /// Why the document is protected; set once.
    const std::optional<std::string> &storageError() const { return m_storageError; }
    bool isProtected() const { return m_protectedStorage; }
    bool isPreparingForQuit() const { return m_preparingForQuit; }

    /// One timer tick: refreshes the first due source, unless a refresh or a save is under way.
    void tick();
    /// Reads the balance of `id`; `done` runs when it has ended (at once when it may not run).
    void refresh(const ZazovoruVoda::Uuid &id, std::function<void()> done = {});

    /// Adds a source (`sourceID` none) or renames it; a non-empty `key` is verified with a reading and replaces the
    /// stored key. `done` gets the outcome on a later turn of the event loop, or at once for a refusal.
    void save(const std::string &name, const std::string &key, std::optional<ZazovoruVoda::Uuid> sourceID,
              std::function<void(SaveOutcome)> done);
    /// True when the source now has `enabled`; false with the reason in `errorMessage` where there is one.
    bool setEnabled(bool enabled, const ZazovoruVoda::Uuid &id);
    /// Removes the source and its reading and deletes its key afterwards; an unknown id is no error.
    std::optional<ZazovoruVoda::APIBalanceFailure> remove(const ZazovoruVoda::Uuid &id);

    /// Supersedes every refresh (a stuck request is not waited for), refuses with `busy` while a save is under way,
    /// then waits for the key deletions under way. `done` gets none when the model is at a safe point.
    void prepareForQuit(std::function<void(std::optional<ZazovoruVoda::APIBalanceFailure>)> done);
    void cancelQuitPreparation();
    /// Ends the timer and every refresh without waiting.
    void stop();

Q_SIGNALS:
    /// `sources` or `states` changed.
    void sourcesChanged();
    /// `refreshing` or `saving` changed.
    void workChanged();
    /// `errorMessage` or `storageError` changed.
    void messagesChanged();

private:
    APIBalanceGlanceSource *m_glance = nullptr;
    struct Refresh
    {
        ZazovoruVoda::CancellationToken cancellation;
        std::vector<std::function<void()>> waiting;
    };

    ZazovoruVoda::Date now() const;
    void persist(std::vector<ZazovoruVoda::APIBalanceConfiguration> sources,
                 std::map<ZazovoruVoda::Uuid, ZazovoruVoda::APIBalanceSourceState> states);
    void setError(std::optional<std::string> message);
    void invalidateRefresh(const ZazovoruVoda::Uuid &id);
    void finishRefresh(const ZazovoruVoda::Uuid &id, const ZazovoruVoda::Uuid &token);
    bool isCurrent(const ZazovoruVoda::Uuid &id, const ZazovoruVoda::Uuid &token) const;
    void query(const ZazovoruVoda::Uuid &id, const ZazovoruVoda::Uuid &token,
               const ZazovoruVoda::APIBalanceConfiguration &source, const std::string &key);
    void refreshSucceeded(const ZazovoruVoda::Uuid &id, const ZazovoruVoda::Uuid &token,
                          const ZazovoruVoda::APIBalanceConfiguration &source,
                          const ZazovoruVoda::APIBalanceSnapshot &snapshot);
    void refreshFailed(const ZazovoruVoda::Uuid &id, const ZazovoruVoda::Uuid &token,
                       const ZazovoruVoda::APIBalanceFailure &failure);
    void checkSnapshot(const ZazovoruVoda::APIBalanceSnapshot &snapshot, const ZazovoruVoda::Uuid &id) const;
    void scheduleCredentialCleanup(const ZazovoruVoda::Uuid &credentialID);
    void finishQuitPreparation(std::function<void(std::optional<ZazovoruVoda::APIBalanceFailure>)> done);

    struct SaveRun;
    void saveVerified(std::shared_ptr<SaveRun> run, const ZazovoruVoda::APIBalanceSnapshot &reading);
    void saveFailed(std::shared_ptr<SaveRun> run, const ZazovoruVoda::APIBalanceFailure &failure);
    void saveEnded(std::shared_ptr<SaveRun> run, SaveOutcome outcome);

    ZazovoruVoda::APIBalanceStore m_store;
    ZazovoruVoda::APIBalanceQuerying &m_client;
    ZazovoruVoda::APIBalanceCredentialStoring &m_credentials;
    const ZazovoruVoda::WallClock *m_clock = nullptr;
    std::unique_ptr<RetryTimer> m_timer;
    ZazovoruVoda::APIBalanceDocument m_document;
    std::set<ZazovoruVoda::Uuid> m_refreshing;
    std::set<ZazovoruVoda::Uuid> m_saving;
    std::map<ZazovoruVoda::Uuid, Refresh> m_tasks;
    std::map<ZazovoruVoda::Uuid, ZazovoruVoda::Uuid> m_generations;
    /// Credential id to those waiting for its deletion to end.
    std::map<ZazovoruVoda::Uuid, std::vector<std::function<void()>>> m_cleanups;
    std::optional<std::string> m_errorMessage;
    std::optional<std::string> m_storageError;
    bool m_preparingForQuit = false;
    bool m_protectedStorage = false;
};

} // namespace QuorvelDarireri
