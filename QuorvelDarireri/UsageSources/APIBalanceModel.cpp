/*
 * Keeps the prepaid API accounts and their last balance readings in one JSON document, and
 * queries, saves, pauses and removes them. A timer tick or a caller starts a refresh, which reads
 * the stored key, asks the client for the balance and records the reading or the failure. A save
 * first tries a new key with a query, then stores it. Answers from the client and the credential
 * store come back through ModelWork::post, and a random token per account tells the current
 * refresh from a superseded one. Once loaded, the document changes only in persist, and a failed
 * load or write stops later writes.
 */
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceCredentialStoring.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceQuerying.h"
#include "ZazovoruVoda/ServiceUsage/APIKeyAcceptance.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::APIBalanceConfiguration;
using ZazovoruVoda::APIBalanceFailure;
using ZazovoruVoda::APIBalanceSnapshot;
using ZazovoruVoda::APIBalanceSourceState;
using ZazovoruVoda::Date;
using ZazovoruVoda::Uuid;

namespace {

/// The failure a store or client error stands for: its own failure, else a transport problem.
APIBalanceFailure balanceFailure(const std::exception_ptr &error)
{
    // Callers pass std::current_exception() from inside a catch block, so the pointer is not null,
    // as rethrow_exception requires.
    try {
        std::rethrow_exception(error);
    } catch (const APIBalanceFailure &failure) {
        return failure;
    } catch (...) {
        return APIBalanceFailure::transport();
    }
}

// Never negative: a deadline 30 seconds ahead gives 30, one already passed gives 0.
double remainingSeconds(Date until, Date now)
{
    return std::max(0.0, until.secondsSinceReferenceDate - now.secondsSinceReferenceDate);
}

} // namespace

// One save's data, shared by its asynchronous steps. `existing` is the account as it was at the
// start, which later tells which old credential to delete. `createdCredential` is set only while a
// newly stored key is not yet named by a written document, and that is how saveFailed knows there
// is a key to take back.
struct APIBalanceModel::SaveRun
{
    Uuid id;
    std::optional<APIBalanceConfiguration> existing;
    APIBalanceConfiguration updated;
    std::string key;
    std::optional<Uuid> createdCredential;
    std::function<void(SaveOutcome)> done;
};

APIBalanceModel::APIBalanceModel(const std::filesystem::path &directory, Environment environment, QObject *parent)
    : QObject(parent), m_store{directory / "api-balances.json"}, m_client(*environment.client),
      m_credentials(*environment.credentials), m_clock(environment.clock), m_timer(std::move(environment.refreshTimer))
{
    try {
        m_document = m_store.load(now());
    } catch (...) {
        // The file stays exactly as it is; until the next start nothing is queried or written over it.
        m_document = {};
        m_protectedStorage = true;
        m_storageError = kReadErrorMessage;
    }
    // Without a timer the model still works, but an account is then queried only when refresh is
    // called.
    if (m_timer && !m_protectedStorage)
        m_timer->start([this] { tick(); });
}

APIBalanceModel::~APIBalanceModel()
{
    if (m_timer)
        m_timer->stop();
    // Callbacks waiting for these refreshes are not called here; stop() is the way to end
    // refreshes and have their callers told.
    for (auto &[id, task] : m_tasks)
        task.cancellation.cancel();
}

Date APIBalanceModel::now() const
{
    return ZazovoruVoda::nowOn(m_clock);
}

// An account with no record yet gets an empty state, so callers need no separate case for one that
// was never queried.
APIBalanceSourceState APIBalanceModel::state(const Uuid &id) const
{
    const auto found = m_document.states.find(id);
    return found == m_document.states.end() ? APIBalanceSourceState{} : found->second;
}

std::set<Uuid> APIBalanceModel::pendingCleanups() const
{
    std::set<Uuid> ids;
    for (const auto &[id, waiting] : m_cleanups)
        ids.insert(id);
    return ids;
}

void APIBalanceModel::setErrorMessage(std::optional<std::string> message)
{
    setError(std::move(message));
}

// An equal message emits nothing, so clearing an error that is already empty after each good
// refresh stays silent.
void APIBalanceModel::setError(std::optional<std::string> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT messagesChanged();
}

// Takes complete replacements for both parts of the document. They go to disk first and into
// memory only when that succeeded, so a failed write leaves m_document as it was. Whatever the
// store threw, callers get APIBalanceFailure::storage().
void APIBalanceModel::persist(std::vector<APIBalanceConfiguration> sources,
                              std::map<Uuid, APIBalanceSourceState> states)
{
    if (m_protectedStorage)
        throw APIBalanceFailure::storage();
    ZazovoruVoda::APIBalanceDocument next;
    next.schemaVersion = m_document.schemaVersion;
    next.sources = std::move(sources);
    next.states = std::move(states);
    try {
        m_store.save(next, now());
    } catch (...) {
        // From here on each later call throws at the top, before it reaches the store.
        m_protectedStorage = true;
        m_storageError = kWriteErrorMessage;
        Q_EMIT messagesChanged();
        throw APIBalanceFailure::storage();
    }
    m_document = std::move(next);
    // Emitted after the swap, so listeners that read the model see the new document.
    Q_EMIT sourcesChanged();
}

void APIBalanceModel::tick()
{
    // A single refresh or save anywhere holds back the timer for all accounts, so the ticks never
    // run two queries side by side.
    if (m_preparingForQuit || !m_refreshing.empty() || !m_saving.empty())
        return;
    const Date current = now();
    for (const auto &source : m_document.sources) {
        if (!source.enabled || !source.credentialID)
            continue;
        // A refused key is not tried again by the timer. refresh() does not look at this flag, so
        // a caller can still try, and a save with a new key replaces the whole state.
        const APIBalanceSourceState sourceState = state(source.id());
        if (sourceState.authenticationFailed)
            continue;
        // Both waits must be over: a failure sets nextRetryAt as well as lastAttempt, so the later
        // of the two limits decides.
        if (sourceState.nextRetryAt && current < *sourceState.nextRetryAt)
            continue;
        if (sourceState.lastAttempt && current < sourceState.lastAttempt->addingSeconds(kDueAfterSeconds))
            continue;
        // One source a tick; the next due one waits for the next tick.
        refresh(source.id());
        return;
    }
}

// Queries one account and calls `done` when that ends, well or badly; the result is read from
// state(). A call that cannot start a query, for instance for a paused account or one already
// being refreshed, calls `done` before it returns and does not join the running refresh.
void APIBalanceModel::refresh(const Uuid &id, std::function<void()> done)
{
    const auto source = std::find_if(m_document.sources.begin(), m_document.sources.end(),
                                     [&id](const APIBalanceConfiguration &each) { return each.id() == id; });
    if (m_protectedStorage || m_preparingForQuit || m_refreshing.contains(id) || m_saving.contains(id) ||
        source == m_document.sources.end() || !source->enabled || !source->credentialID) {
        if (done)
            done();
        return;
    }
    const Date current = now();
    const APIBalanceSourceState sourceState = state(id);
    // A rate limit binds direct calls too, whereas nextRetryAt after other failures holds back
    // only the timer.
    if (sourceState.rateLimitUntil && *sourceState.rateLimitUntil > current) {
        setError(APIBalanceFailure::rateLimited(remainingSeconds(*sourceState.rateLimitUntil, current)).message());
        if (done)
            done();
        return;
    }
    // With a fresh token in m_generations, a late answer to an earlier refresh of this account
    // fails isCurrent.
    const Uuid token = Uuid::random();
    m_generations[id] = token;
    m_refreshing.insert(id);
    Refresh &task = m_tasks[id];
    task = Refresh{};
    if (done)
        task.waiting.push_back(std::move(done));
    Q_EMIT workChanged();

    // A copy, because `source` points into the document, which persist replaces while the query
    // runs. refreshSucceeded also compares this copy with the list to see whether the account
    // changed.
    const APIBalanceConfiguration captured = *source;
    QPointer<APIBalanceModel> self(this);
    m_credentials.readSecret(
        *captured.credentialID,
        [self, id, token, captured](std::optional<std::string> secret, std::optional<APIBalanceFailure> failure) {
            ModelWork::post(self, [id, token, captured, secret = std::move(secret),
                                   failure = std::move(failure)](APIBalanceModel &model) {
                // A superseded refresh has nothing left to do: invalidateRefresh already dropped
                // its task and told those who waited.
                if (!model.isCurrent(id, token))
                    return;
                if (failure)
                    return model.refreshFailed(id, token, *failure);
                // A missing secret counts as a refused sign-in, so the timer leaves the account
                // alone instead of retrying without a key.
                if (!secret)
                    return model.refreshFailed(id, token, APIBalanceFailure::authentication());
                model.query(id, token, captured, *secret);
            });
        });
}

bool APIBalanceModel::isCurrent(const Uuid &id, const Uuid &token) const
{
    const auto found = m_generations.find(id);
    return found != m_generations.end() && found->second == token;
}

void APIBalanceModel::query(const Uuid &id, const Uuid &token, const APIBalanceConfiguration &source,
                            const std::string &key)
{
    const auto task = m_tasks.find(id);
    if (task == m_tasks.end() || task->second.cancellation.isCancelled())
        return refreshFailed(id, token, APIBalanceFailure::cancelled());
    QPointer<APIBalanceModel> self(this);
    m_client.balance(source, key, task->second.cancellation,
                     [self, id, token, source](std::optional<APIBalanceSnapshot> snapshot,
                                               std::optional<APIBalanceFailure> failure) {
                         ModelWork::post(self, [id, token, source, snapshot = std::move(snapshot),
                                                failure = std::move(failure)](APIBalanceModel &model) {
                             if (!model.isCurrent(id, token))
                                 return;
                             // An answer with neither a reading nor a failure is treated as an
                             // invalid response.
                             if (failure || !snapshot)
                                 return model.refreshFailed(id, token,
                                                            failure.value_or(APIBalanceFailure::invalidResponse()));
                             model.refreshSucceeded(id, token, source, *snapshot);
                         });
                     });
}

// Throws unless the reading validates against the current time, belongs to this account and is no
// older than kOldestReadingSeconds. Refresh and save share it, and both turn what it throws into a
// failure with balanceFailure.
void APIBalanceModel::checkSnapshot(const APIBalanceSnapshot &snapshot, const Uuid &id) const
{
    const Date current = now();
    snapshot.validate(current);
    if (snapshot.sourceID != id || snapshot.observedAt < current.addingSeconds(-kOldestReadingSeconds))
        throw APIBalanceFailure::invalidResponse();
}

void APIBalanceModel::refreshSucceeded(const Uuid &id, const Uuid &token, const APIBalanceConfiguration &source,
                                       const APIBalanceSnapshot &snapshot)
{
    try {
        checkSnapshot(snapshot, id);
    } catch (...) {
        return refreshFailed(id, token, balanceFailure(std::current_exception()));
    }
    // A source renamed, paused or given a new key meanwhile keeps what it has.
    const bool unchanged =
        std::find(m_document.sources.begin(), m_document.sources.end(), source) != m_document.sources.end();
    if (unchanged) {
        // Starts from an empty state, not the old one, so an earlier message, refused sign-in and
        // retry times go away with the good reading.
        APIBalanceSourceState next;
        next.snapshot = snapshot;
        next.lastAttempt = now();
        auto states = m_document.states;
        states[id] = next;
        try {
            persist(m_document.sources, std::move(states));
        } catch (const APIBalanceFailure &failure) {
            // persist has locked the storage by now, so the write inside refreshFailed throws as
            // well; it then sets the storage error and still finishes the refresh.
            return refreshFailed(id, token, failure);
        }
        setError(std::nullopt);
    }
    finishRefresh(id, token);
}

void APIBalanceModel::refreshFailed(const Uuid &id, const Uuid &token, const APIBalanceFailure &failure)
{
    if (isCurrent(id, token)) {
        const Date current = now();
        // Starts from the present state, so the last good reading stays beside the failure
        // message.
        APIBalanceSourceState next = state(id);
        next.lastAttempt = current;
        next.message = failure.message();
        next.authenticationFailed = failure.kind() == APIBalanceFailure::Kind::authentication;
        if (failure.kind() == APIBalanceFailure::Kind::rateLimited) {
            double delay = failure.waitSeconds().value_or(kRetrySeconds);
            // Tested before the clamp, since std::clamp would let a NaN through and the retry time
            // would then be no usable date. An infinite wait also becomes kRetrySeconds.
            if (!std::isfinite(delay))
                delay = kRetrySeconds;
            delay = std::clamp(delay, kMinimumRateLimitSeconds, kMaximumRateLimitSeconds);
            next.rateLimitUntil = current.addingSeconds(delay);
            // Both times are the same here, so tick skips the account for as long as refresh would
            // refuse it.
            next.nextRetryAt = next.rateLimitUntil;
        } else {
            // Another kind of failure drops an older rate limit: a direct refresh may run again at
            // once, while the timer waits kRetrySeconds.
            next.rateLimitUntil.reset();
            next.nextRetryAt = current.addingSeconds(kRetrySeconds);
        }
        auto states = m_document.states;
        states[id] = next;
        try {
            persist(m_document.sources, std::move(states));
        } catch (const APIBalanceFailure &) {
            // The failure is then not recorded in the state, which stays as it was; only the error
            // message tells of it.
            setError(APIBalanceFailure::storage().message());
        }
    }
    finishRefresh(id, token);
}

void APIBalanceModel::finishRefresh(const Uuid &id, const Uuid &token)
{
    if (!isCurrent(id, token))
        return;
    // The callbacks are moved out, and the task and the m_refreshing entry are gone, before the
    // first one runs. A callback may therefore start a new refresh of the same account.
    std::vector<std::function<void()>> waiting;
    if (const auto task = m_tasks.find(id); task != m_tasks.end()) {
        waiting = std::move(task->second.waiting);
        m_tasks.erase(task);
    }
    m_refreshing.erase(id);
    Q_EMIT workChanged();
    for (auto &each : waiting)
        each();
}

// Ends any refresh of this account without touching the document. The new token makes its late
// answer void even if the cancellation does not reach the request. With no refresh running, only
// the token changes and no signal is sent.
void APIBalanceModel::invalidateRefresh(const Uuid &id)
{
    m_generations[id] = Uuid::random();
    std::vector<std::function<void()>> waiting;
    if (const auto task = m_tasks.find(id); task != m_tasks.end()) {
        task->second.cancellation.cancel();
        waiting = std::move(task->second.waiting);
        m_tasks.erase(task);
    }
    if (m_refreshing.erase(id) > 0)
        Q_EMIT workChanged();
    // The superseded request may never answer (a stuck connection); whoever waited for it is told now.
    for (auto &each : waiting)
        each();
}

// Adds an account when `sourceID` is empty, otherwise changes that one. An empty key means a
// rename, done before the call returns. A new key goes through query, credential store and
// document in that order, and the old key is deleted last, so the document keeps naming the old
// key until the new one is stored.
void APIBalanceModel::save(const std::string &name, const std::string &key, std::optional<Uuid> sourceID,
                           std::function<void(SaveOutcome)> done)
{
    // Only for refusals before the id enters m_saving. From then on each path has to end in
    // saveEnded, which takes the id out again; otherwise the account would stay busy and the timer
    // would stay held back.
    const auto refuse = [&done](const APIBalanceFailure &failure) {
        done(SaveOutcome{std::nullopt, failure, failure.message()});
    };
    if (m_protectedStorage || m_preparingForQuit)
        return refuse(APIBalanceFailure::storage());
    std::optional<APIBalanceConfiguration> existing;
    if (sourceID) {
        for (const auto &source : m_document.sources)
            if (source.id() == *sourceID)
                existing = source;
        if (!existing)
            return refuse(APIBalanceFailure::invalidConfiguration());
    }
    const Uuid id = existing ? existing->id() : Uuid::random();
    if (m_saving.contains(id))
        return refuse(APIBalanceFailure::busy());
    if (!existing && m_document.sources.size() >= ZazovoruVoda::APIBalanceDocument::kMaximumSources)
        return refuse(APIBalanceFailure::invalidConfiguration());

    // Entered before invalidateRefresh, whose callbacks might call refresh for this account again;
    // the entry makes that call return without a query.
    m_saving.insert(id);
    invalidateRefresh(id);
    Q_EMIT workChanged();
    auto run = std::make_shared<SaveRun>(SaveRun{
        id, existing,
        existing
            ? *existing
            : APIBalanceConfiguration(id, ZazovoruVoda::APIBalanceProvider::deepseek, {}, std::nullopt, now(), true),
        ZazovoruVoda::Text::trimmed(key), std::nullopt, std::move(done)});
    run->updated.name = ZazovoruVoda::Text::trimmed(name);
    try {
        run->updated.validate();
    } catch (...) {
        return saveFailed(run, APIBalanceFailure::invalidConfiguration());
    }
    // A paused account can be renamed but takes no new key. The outcome then carries only the
    // message, with neither a configuration nor a failure.
    if (!run->updated.enabled && !run->key.empty()) {
        setError(kEnableFirstMessage);
        return saveEnded(run, SaveOutcome{std::nullopt, std::nullopt, kEnableFirstMessage});
    }
    const APIBalanceSourceState sourceState = state(id);

    if (run->key.empty()) {
        // A new name only: no query, no credential operation.
        if (!existing)
            return saveFailed(run, APIBalanceFailure::invalidConfiguration());
        auto sources = m_document.sources;
        // Replaced in its place, so a rename keeps the order of the list.
        std::replace_if(
            sources.begin(), sources.end(), [&id](const APIBalanceConfiguration &each) { return each.id() == id; },
            run->updated);
        auto states = m_document.states;
        states[id] = sourceState;
        try {
            persist(std::move(sources), std::move(states));
        } catch (const APIBalanceFailure &failure) {
            return saveFailed(run, failure);
        }
        setError(std::nullopt);
        return saveEnded(run, SaveOutcome{run->updated, std::nullopt, {}});
    }

    if (!ZazovoruVoda::isAcceptableAPIKey(run->key))
        return saveFailed(run, APIBalanceFailure::invalidConfiguration());
    const Date current = now();
    // Trying the key costs a query, so a save respects the account's rate limit too. A new account
    // has an empty state and passes.
    if (sourceState.rateLimitUntil && *sourceState.rateLimitUntil > current)
        return saveFailed(run, APIBalanceFailure::rateLimited(remainingSeconds(*sourceState.rateLimitUntil, current)));
    QPointer<APIBalanceModel> self(this);
    // This token is kept nowhere, so the model does not cancel a save's query; prepareForQuit
    // answers busy while one runs.
    m_client.balance(run->updated, run->key, ZazovoruVoda::CancellationToken{},
                     [self, run](std::optional<APIBalanceSnapshot> snapshot, std::optional<APIBalanceFailure> failure) {
                         ModelWork::post(self, [run, snapshot = std::move(snapshot),
                                                failure = std::move(failure)](APIBalanceModel &model) {
                             // No token check is needed as in a refresh: while the id is in
                             // m_saving, setEnabled, remove and a second save refuse it, so the
                             // account cannot change under this run.
                             if (failure || !snapshot)
                                 return model.saveFailed(run, failure.value_or(APIBalanceFailure::invalidResponse()));
                             model.saveVerified(run, *snapshot);
                         });
                     });
}

void APIBalanceModel::saveVerified(std::shared_ptr<SaveRun> run, const APIBalanceSnapshot &reading)
{
    try {
        checkSnapshot(reading, run->id);
    } catch (...) {
        return saveFailed(run, balanceFailure(std::current_exception()));
    }
    // A quit that began during the query ends the save here, before any key is stored.
    if (m_preparingForQuit)
        return saveFailed(run, APIBalanceFailure::cancelled());
    // Each new key gets its own credential id instead of overwriting the old secret, so the
    // account still has its old key if a later step fails.
    const Uuid credential = Uuid::random();
    QPointer<APIBalanceModel> self(this);
    m_credentials.saveSecret(
        run->key, credential, [self, run, credential, reading](std::optional<APIBalanceFailure> failure) {
            ModelWork::post(self, [run, credential, reading, failure](APIBalanceModel &model) {
                if (failure)
                    return model.saveFailed(run, *failure);
                // From here until the document is written, a failure has to delete this key again.
                run->createdCredential = credential;
                run->updated.credentialID = credential;
                APIBalanceSourceState next;
                next.snapshot = reading;
                next.lastAttempt = model.now();
                // Copied only now, since other accounts may have been changed while the query and
                // the key store were working.
                auto sources = model.m_document.sources;
                const auto found =
                    std::find_if(sources.begin(), sources.end(),
                                 [&run](const APIBalanceConfiguration &each) { return each.id() == run->id; });
                // A new account goes to the end of the list; a known one keeps its place.
                if (found == sources.end())
                    sources.push_back(run->updated);
                else
                    *found = run->updated;
                auto states = model.m_document.states;
                states[run->id] = next;
                try {
                    model.persist(std::move(sources), std::move(states));
                } catch (const APIBalanceFailure &storage) {
                    return model.saveFailed(run, storage);
                }
                // The written document names the key now, so it must no longer count as one to
                // take back.
                run->createdCredential.reset();
                model.setError(std::nullopt);
                // Only after the write: deleting the old key earlier would leave the document
                // naming a missing secret if the write failed.
                if (run->existing && run->existing->credentialID && run->existing->credentialID != credential)
                    model.scheduleCredentialCleanup(*run->existing->credentialID);
                model.saveEnded(run, SaveOutcome{run->updated, std::nullopt, {}});
            });
        });
}

void APIBalanceModel::saveFailed(std::shared_ptr<SaveRun> run, const APIBalanceFailure &failure)
{
    if (!run->createdCredential)
        return saveEnded(run, SaveOutcome{std::nullopt, failure, failure.message()});
    // The new key was stored but no document names it: take it back before the failure is told.
    const Uuid created = *run->createdCredential;
    run->createdCredential.reset();
    QPointer<APIBalanceModel> self(this);
    // The result of the deletion is ignored and the first failure is told either way. The account
    // stays in m_saving until the store answers, so a quit finds it busy until then.
    m_credentials.deleteSecret(created, [self, run, failure](std::optional<APIBalanceFailure>) {
        ModelWork::post(self, [run, failure](APIBalanceModel &model) {
            model.saveEnded(run, SaveOutcome{std::nullopt, failure, failure.message()});
        });
    });
}

void APIBalanceModel::saveEnded(std::shared_ptr<SaveRun> run, SaveOutcome outcome)
{
    // Taken out before `done` runs, so the callback can start another save of the same account.
    m_saving.erase(run->id);
    Q_EMIT workChanged();
    if (run->done)
        run->done(std::move(outcome));
}

// True means the account now has the wanted value, also when it had it before. An unknown id gives
// false and sets no message.
bool APIBalanceModel::setEnabled(bool enabled, const Uuid &id)
{
    if (m_protectedStorage || m_preparingForQuit) {
        setError(m_storageError.value_or(APIBalanceFailure::storage().message()));
        return false;
    }
    if (m_saving.contains(id)) {
        setError(APIBalanceFailure::busy().message());
        return false;
    }
    auto sources = m_document.sources;
    const auto found = std::find_if(sources.begin(), sources.end(),
                                    [&id](const APIBalanceConfiguration &each) { return each.id() == id; });
    if (found == sources.end())
        return false;
    if (found->enabled == enabled)
        return true;
    found->enabled = enabled;
    try {
        persist(std::move(sources), m_document.states);
    } catch (const APIBalanceFailure &failure) {
        setError(failure.message());
        return false;
    }
    // Comes after the write, so a pause that could not be stored leaves a running refresh alone.
    if (!enabled)
        invalidateRefresh(id);
    setError(std::nullopt);
    return true;
}

// An empty result means the account is gone, including when the id was not in the list to begin
// with.
std::optional<APIBalanceFailure> APIBalanceModel::remove(const Uuid &id)
{
    if (m_protectedStorage || m_preparingForQuit)
        return APIBalanceFailure::storage();
    if (m_saving.contains(id))
        return APIBalanceFailure::busy();
    const auto found = std::find_if(m_document.sources.begin(), m_document.sources.end(),
                                    [&id](const APIBalanceConfiguration &each) { return each.id() == id; });
    if (found == m_document.sources.end())
        return std::nullopt;
    // Copied now because `found` points into the list that persist replaces.
    const std::optional<Uuid> credential = found->credentialID;
    // With the token changed, a late answer cannot write a state for the removed account. If the
    // write below fails, the account stays and only its running refresh is lost.
    invalidateRefresh(id);
    auto sources = m_document.sources;
    std::erase_if(sources, [&id](const APIBalanceConfiguration &each) { return each.id() == id; });
    auto states = m_document.states;
    states.erase(id);
    try {
        persist(std::move(sources), std::move(states));
    } catch (const APIBalanceFailure &failure) {
        return failure;
    }
    // The key is deleted once no written document names this account any more.
    if (credential)
        scheduleCredentialCleanup(*credential);
    return std::nullopt;
}

void APIBalanceModel::scheduleCredentialCleanup(const Uuid &credentialID)
{
    // Creates an entry with no callbacks. The entry itself marks the deletion as running, for
    // pendingCleanups and for finishQuitPreparation.
    m_cleanups[credentialID];
    QPointer<APIBalanceModel> self(this);
    m_credentials.deleteSecret(credentialID, [self, credentialID](std::optional<APIBalanceFailure> failure) {
        ModelWork::post(self, [credentialID, failure](APIBalanceModel &model) {
            // A failed deletion sets a message but still clears its entry below, so it does not
            // hold up a quit.
            if (failure)
                model.setError(kCleanupMessage);
            // The entry goes before the callbacks run, because finishQuitPreparation looks at
            // m_cleanups again and would otherwise wait for this same deletion.
            std::vector<std::function<void()>> waiting;
            if (const auto found = model.m_cleanups.find(credentialID); found != model.m_cleanups.end()) {
                waiting = std::move(found->second);
                model.m_cleanups.erase(found);
            }
            for (auto &each : waiting)
                each();
        });
    });
}

void APIBalanceModel::prepareForQuit(std::function<void(std::optional<APIBalanceFailure>)> done)
{
    // Set first, so the callbacks that invalidateRefresh runs cannot start new work. It stays set
    // even when the answer is busy, until cancelQuitPreparation clears it.
    m_preparingForQuit = true;
    // The ids are collected first because invalidateRefresh erases from m_tasks, which would break
    // a loop over the map itself.
    std::vector<Uuid> running;
    for (const auto &[id, task] : m_tasks)
        running.push_back(id);
    // Superseded refreshes record nothing whatever they answer, so the quit need not wait for a stuck request.
    for (const auto &id : running)
        invalidateRefresh(id);
    if (!m_saving.empty())
        return done(APIBalanceFailure::busy());
    finishQuitPreparation(std::move(done));
}

// With two deletions open, it hangs itself on the first, runs again when that ends, hangs itself
// on the second, and calls `done` on the third pass when the map is empty.
void APIBalanceModel::finishQuitPreparation(std::function<void(std::optional<APIBalanceFailure>)> done)
{
    if (m_cleanups.empty())
        return done(std::nullopt);
    // Wait for the first deletion, then look again: each one removes its own entry when it ends.
    auto &waiting = m_cleanups.begin()->second;
    QPointer<APIBalanceModel> self(this);
    waiting.push_back([self, done = std::move(done)]() mutable {
        if (self)
            self->finishQuitPreparation(std::move(done));
    });
}

void APIBalanceModel::cancelQuitPreparation()
{
    // The timer was not stopped for the quit, so the next tick can refresh again; refreshes
    // already ended are not resumed.
    m_preparingForQuit = false;
}

// Ends the timer and the running refreshes and tells those who waited. Saves and key deletions go
// on, and unlike prepareForQuit it does not bar new work.
void APIBalanceModel::stop()
{
    if (m_timer)
        m_timer->stop();
    std::vector<Uuid> running;
    for (const auto &[id, task] : m_tasks)
        running.push_back(id);
    for (const auto &id : running)
        invalidateRefresh(id);
}

} // namespace QuorvelDarireri
