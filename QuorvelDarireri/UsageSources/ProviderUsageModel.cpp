/*
 * Keeps the usage sources and their states in one document, and decides when each source is read.
 * Planning ticks, traffic samples, network reports and wake-ups lead to scheduleRefresh(), which
 * picks one due source; refresh() stores the attempt, read() asks the browser or the client, and
 * readEnded() stores the reading or the failure. Each refresh has a random token in m_generations,
 * and an answer counts only while its token is current. Changes to the document are saved through
 * persist(), either at once on a changed copy or later through scheduleSave().
 */
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageFailureMapping.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageCredentialStoring.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageQuerying.h"

#include <QPointer>
#include <algorithm>

namespace QuorvelDarireri {

using ProviderUsageFailureMapping::asError;
using ProviderUsageFailureMapping::failureFrom;

using ZazovoruVoda::Date;
using ZazovoruVoda::ProviderPhysicalTrafficCounter;
using ZazovoruVoda::ProviderUsageConfiguration;
using ZazovoruVoda::ProviderUsageDocument;
using ZazovoruVoda::ProviderUsageFailure;
using ZazovoruVoda::ProviderUsageKind;
using ZazovoruVoda::ProviderUsageSnapshot;
using ZazovoruVoda::ProviderUsageSourceState;
using ZazovoruVoda::Uuid;

namespace {

/// Epochs of traffic samples must be finite and lie from 1970 to the end of 9999.
bool isUsableEpoch(Date epoch)
{
    return epoch.isFinite() && epoch.unixSeconds() >= 0 && epoch.unixSeconds() <= 253402300799.0;
}

} // namespace

ProviderUsageModel::ProviderUsageModel(const std::filesystem::path &directory, Environment environment, QObject *parent)
    : QObject(parent), m_store{directory / std::string(ZazovoruVoda::ProviderUsageStore::fileName)},
      m_client(*environment.client), m_credentials(*environment.credentials), m_browser(environment.browser),
      m_clock(environment.clock), m_startServices(environment.startServices),
      m_planningTimer(std::move(environment.planningTimer)), m_saveTimer(std::move(environment.saveTimer))
{
    try {
        m_document = m_store.load();
    } catch (...) {
        // An unreadable file leaves an empty document in memory. The protection flag makes
        // persist() refuse every write, so the empty document cannot replace the file, and no
        // services are started.
        m_document = {};
        m_protectedStorage = true;
        m_storageError = kReadErrorMessage;
    }
    if (!m_startServices || m_protectedStorage)
        return;
    // Offline until the first report; no pass runs before it or the first tick. Without a monitor nothing would
    // ever report, so the path counts as usable.
    if (environment.pathMonitors != nullptr)
        m_pathMonitor = environment.pathMonitors->makeNetworkPathMonitor();
    if (m_pathMonitor) {
        m_online = false;
        connect(m_pathMonitor.get(), &NetworkPathMonitoring::pathChanged, this,
                &ProviderUsageModel::updateNetworkAvailability);
        // Started after the connection is made, so that the first report is not missed.
        m_pathMonitor->start();
    }
    if (m_planningTimer)
        m_planningTimer->start([this] { scheduleRefresh(); });
    if (environment.sessionEvents != nullptr) {
        connect(environment.sessionEvents, &SessionEvents::willSleep, this, [this] { setSleeping(true); });
        connect(environment.sessionEvents, &SessionEvents::didWake, this, [this] { setSleeping(false); });
    }
}

// The timers are stopped because their callbacks capture this. Pending answers hold a QPointer
// instead, which is null once the model is gone. Unsaved changes are not written here;
// prepareForQuit() does that.
ProviderUsageModel::~ProviderUsageModel()
{
    if (m_planningTimer)
        m_planningTimer->stop();
    if (m_saveTimer)
        m_saveTimer->stop();
    for (auto &[id, cancellation] : m_tasks)
        cancellation.cancel();
}

Date ProviderUsageModel::now() const
{
    return ZazovoruVoda::nowOn(m_clock);
}

// An id without a stored state gives a default one, so callers need not tell a new source from a
// known one.
ProviderUsageSourceState ProviderUsageModel::state(const Uuid &id) const
{
    const auto found = m_document.states.find(id);
    return found == m_document.states.end() ? ProviderUsageSourceState{} : found->second;
}

// The pointer leads into m_document.sources, which persist() assigns anew, so it must not be used
// after a save.
const ProviderUsageConfiguration *ProviderUsageModel::source(const Uuid &id) const
{
    for (const auto &each : m_document.sources)
        if (each.id == id)
            return &each;
    return nullptr;
}

// The token must be the latest one for the source, and its task must still be there and not
// cancelled. An answer that fails this test is neither stored nor reported as a failure.
bool ProviderUsageModel::isCurrent(const Uuid &id, const Uuid &token) const
{
    const auto found = m_generations.find(id);
    return found != m_generations.end() && found->second == token && m_tasks.contains(id) &&
           !m_tasks.at(id).isCancelled();
}

void ProviderUsageModel::setErrorMessage(std::optional<std::string> message)
{
    setError(std::move(message));
}

void ProviderUsageModel::setError(std::optional<std::string> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT messagesChanged();
}

// Writes the file first and takes the document over in memory after that succeeds, so a failed
// save leaves m_document and m_dirty as they were. The next successful save clears m_storageError
// but leaves m_errorMessage in place.
bool ProviderUsageModel::persist(const ProviderUsageDocument &document)
{
    if (m_protectedStorage) {
        setError(m_storageError);
        return false;
    }
    try {
        m_store.save(document);
    } catch (...) {
        m_storageError = ProviderUsageFailure::storage().message();
        m_errorMessage = m_storageError;
        Q_EMIT messagesChanged();
        return false;
    }
    m_document = document;
    m_dirty = false;
    if (m_storageError) {
        m_storageError.reset();
        Q_EMIT messagesChanged();
    }
    Q_EMIT sourcesChanged();
    return true;
}

bool ProviderUsageModel::persistState(const Uuid &id, const ProviderUsageSourceState &sourceState)
{
    // The change is made on a copy, so a refused or failed save does not leave a state in memory
    // that the file lacks.
    ProviderUsageDocument next = m_document;
    next.states[id] = sourceState;
    return persist(next);
}

void ProviderUsageModel::scheduleSave()
{
    m_dirty = true;
    // Without a save timer there is nothing to wait on, so the change is written at once.
    if (!m_saveTimer) {
        writePending();
        return;
    }
    if (m_savePending)
        return;
    // A burst of changes costs one write: later calls within the 30 s only mark the document dirty.
    m_savePending = true;
    m_saveTimer->start([this] {
        m_saveTimer->stop();
        // Cleared before the write, so that a change made by a listener during the write can start
        // a new wait.
        m_savePending = false;
        writePending();
    });
}

void ProviderUsageModel::writePending()
{
    // Another save may have stored the changes while the timer ran; m_dirty is then false and
    // nothing is written twice.
    if (m_dirty)
        persist(m_document);
}

// Takes back the attempt time of a running first refresh, one with no success and no failure so
// far, so that an interrupted start leaves no trace. Only the state passed in is changed; the
// caller stores it when this answers true.
bool ProviderUsageModel::clearInterruptedAttempt(const Uuid &id, ProviderUsageSourceState &sourceState) const
{
    auto &refresh = sourceState.refresh;
    if (!m_tasks.contains(id) || !refresh.lastAttemptAt || refresh.lastSuccessAt || refresh.failureCount != 0)
        return false;
    refresh.lastAttemptAt.reset();
    return true;
}

// Ends the source's refresh without recording a failure. The new token makes a late answer fail
// both isCurrent() and finishRefresh(), which is why the task and the refreshing mark are removed
// here. With nothing running, only the token changes.
void ProviderUsageModel::cancelRefresh(const Uuid &id)
{
    if (const auto found = m_document.states.find(id); found != m_document.states.end()) {
        ProviderUsageSourceState changed = found->second;
        // This must come before the task is erased below, since the check looks for the source in
        // m_tasks.
        if (clearInterruptedAttempt(id, changed)) {
            found->second = changed;
            Q_EMIT sourcesChanged();
            scheduleSave();
        }
    }
    m_generations[id] = Uuid::random();
    if (const auto task = m_tasks.find(id); task != m_tasks.end()) {
        task->second.cancel();
        m_tasks.erase(task);
    }
    if (m_refreshing.erase(id) > 0)
        Q_EMIT workChanged();
}

void ProviderUsageModel::cancelAllRefreshes()
{
    // The ids are collected first because cancelRefresh() erases from m_tasks, which would
    // invalidate the iterator of a loop over it.
    std::vector<Uuid> running;
    for (const auto &[id, task] : m_tasks)
        running.push_back(id);
    for (const auto &id : running)
        cancelRefresh(id);
}

void ProviderUsageModel::updateNetworkAvailability(bool satisfied)
{
    const bool wasOnline = m_online;
    m_online = satisfied;
    if (wasOnline != satisfied)
        Q_EMIT workChanged();
    // An offline report cancels whatever runs, even when repeated. An online report plans a
    // refresh only on the change: of two in a row, the second does nothing.
    if (!satisfied)
        cancelAllRefreshes();
    else if (!wasOnline)
        scheduleRefresh();
}

void ProviderUsageModel::setSleeping(bool sleeping)
{
    m_sleeping = sleeping;
    Q_EMIT workChanged();
    if (!sleeping)
        return scheduleRefresh();
    // Cancelling comes before the dirty check, because taking back a first attempt can itself mark
    // the document dirty.
    cancelAllRefreshes();
    // Traffic counted since the last write reaches the file before the machine sleeps.
    if (m_dirty) {
        if (m_saveTimer)
            m_saveTimer->stop();
        m_savePending = false;
        persist(m_document);
    }
}

// Stores the new setting before acting on it, so a failed save neither starts nor cancels a
// refresh. A source already in the wanted state answers true without a write.
bool ProviderUsageModel::setEnabled(bool enabled, const Uuid &id)
{
    if (m_protectedStorage || m_preparingForQuit) {
        setError(m_storageError.value_or(ProviderUsageFailure::storage().message()));
        return false;
    }
    if (m_saving.contains(id)) {
        setError(kSavingMessage);
        return false;
    }
    const ProviderUsageConfiguration *found = source(id);
    if (found == nullptr)
        return false;
    if (found->enabled == enabled)
        return true;
    ProviderUsageDocument next = m_document;
    for (auto &each : next.sources)
        if (each.id == id)
            each.enabled = enabled;
    ProviderUsageSourceState sourceState = state(id);
    // Counting restarts from the next sample.
    sourceState.refresh.trafficCheckpoint.reset();
    // Done before the save, so that one write holds both changes; cancelRefresh() then finds no
    // attempt left to take back.
    if (!enabled)
        clearInterruptedAttempt(id, sourceState);
    next.states[id] = sourceState;
    if (!persist(next))
        return false;
    if (enabled)
        scheduleRefresh();
    else
        cancelRefresh(id);
    setError(std::nullopt);
    return true;
}

// Adds a sample to each enabled source in memory and leaves the write to scheduleSave(), as saving
// at every sample would be costly. Samples are dropped while storage is protected or a quit is
// being prepared.
void ProviderUsageModel::recordTraffic(const ProviderPhysicalTrafficCounter &counter)
{
    if (!isUsableEpoch(counter.epoch) || m_protectedStorage || m_preparingForQuit)
        return;
    m_latestTraffic = counter;
    bool changed = false;
    for (const auto &each : m_document.sources) {
        if (!each.enabled)
            continue;
        ProviderUsageSourceState sourceState = state(each.id);
        const auto before = sourceState.refresh;
        sourceState.refresh.recordTraffic(counter);
        // A sample that leaves the refresh state equal causes neither a signal nor a write.
        if (sourceState.refresh == before)
            continue;
        m_document.states[each.id] = sourceState;
        changed = true;
    }
    if (changed) {
        Q_EMIT sourcesChanged();
        scheduleSave();
    }
    if (m_startServices)
        scheduleRefresh();
}

// Starts at most one automatic refresh per call, for the first due source in the list's order. Any
// running refresh or unfinished removal holds it back, and the other due sources wait for a later
// call.
void ProviderUsageModel::scheduleRefresh()
{
    if (!m_startServices || !m_online || m_sleeping || m_preparingForQuit || m_protectedStorage)
        return;
    if (!m_refreshing.empty() || !m_saving.empty())
        return;
    const Date current = now();
    if (m_nextAutomaticStart && current < *m_nextAutomaticStart)
        return;
    for (const auto &each : m_document.sources) {
        if (!each.enabled)
            continue;
        const ProviderUsageSourceState sourceState = state(each.id);
        const auto resetsAt = sourceState.snapshot ? sourceState.snapshot->resetsAt : std::nullopt;
        if (sourceState.refresh.isDue(current, each.refreshPolicy, false, resetsAt)) {
            // refresh() can save and so assign m_document.sources anew; returning right after it
            // keeps the loop from going on with invalid iterators.
            refresh(each.id, false);
            return;
        }
    }
}

// A manual refresh skips the spacing and may run beside those of other sources, while an automatic
// one runs alone. Both need an enabled source, a usable network and a yes from isDue(), which is
// told which kind it is.
void ProviderUsageModel::refresh(const Uuid &id, bool manual)
{
    const ProviderUsageConfiguration *found = source(id);
    if (found == nullptr || !found->enabled)
        return;
    if (manual && !m_online) {
        setError(kOfflineMessage);
        return;
    }
    if (m_protectedStorage || m_preparingForQuit || m_sleeping || !m_online)
        return;
    // One refresh per source at a time, and none while the source is being removed.
    if (m_refreshing.contains(id) || m_saving.contains(id))
        return;
    const Date current = now();
    ProviderUsageSourceState sourceState = state(id);
    const auto resetsAt = sourceState.snapshot ? sourceState.snapshot->resetsAt : std::nullopt;
    if (!sourceState.refresh.isDue(current, found->refreshPolicy, manual, resetsAt))
        return;
    if (!manual) {
        if (!m_refreshing.empty())
            return;
        if (m_nextAutomaticStart && *m_nextAutomaticStart > current)
            return;
        // The spacing is reserved before the attempt is saved, so an attempt that cannot be stored
        // also delays the next automatic one.
        m_nextAutomaticStart = current.addingSeconds(kAutomaticSpacingSeconds);
    }
    // The figure returned here travels with the read and reaches recordSuccess() when the reading
    // is applied; a failure does not use it.
    const std::uint64_t consumed = sourceState.refresh.beginAttempt(current);
    const Uuid token = Uuid::random();
    m_generations[id] = token;
    sourceState.message.reset();
    // Copied before the save, which can invalidate found. The copy also lets readEnded() tell
    // whether the source was edited meanwhile.
    const ProviderUsageConfiguration copy = *found;
    // No read starts unless its attempt is stored. The token is already set then, but without a
    // task isCurrent() stays false.
    if (!persistState(id, sourceState))
        return;
    m_refreshing.insert(id);
    // The entry must exist before read(), which fetches the token with at().
    m_tasks[id] = ZazovoruVoda::CancellationToken{};
    Q_EMIT workChanged();
    read(id, token, copy, consumed);
}

// An IPRoyal source goes to the browser; any other has its secret read first and then goes to the
// client. What is missing from the start, a connector or a credential, ends the refresh at once as
// a failure, so each path leads to readEnded() or finishRefresh().
void ProviderUsageModel::read(const Uuid &id, const Uuid &token, const ProviderUsageConfiguration &copy,
                              std::uint64_t consumed)
{
    QPointer<ProviderUsageModel> self(this);
    const ZazovoruVoda::CancellationToken cancellation = m_tasks.at(id);
    // Shared by both paths. It may run on another thread, so it touches no model state itself and
    // posts the outcome to the model.
    const auto answer = [self, id, token, copy, consumed](std::optional<ProviderUsageSnapshot> reading,
                                                          std::exception_ptr failure) {
        ModelWork::post(self,
                        [id, token, copy, consumed, reading = std::move(reading), failure](ProviderUsageModel &model) {
                            model.readEnded(id, token, copy, consumed, reading, failure);
                        });
    };
    if (copy.kind == ProviderUsageKind::iproyal) {
        if (m_browser == nullptr)
            return readEnded(id, token, copy, consumed, std::nullopt,
                             std::make_exception_ptr(ProviderUsageFailure::unavailable(kNoConnectorMessage)));
        return m_browser->request(copy, cancellation, answer);
    }
    if (!copy.credentialID)
        return readEnded(id, token, copy, consumed, std::nullopt,
                         std::make_exception_ptr(ProviderUsageFailure::authentication()));
    m_credentials.readSecret(
        *copy.credentialID, [self, id, token, copy, consumed, cancellation,
                             answer](std::optional<std::string> secret, std::optional<ProviderUsageFailure> failure) {
            ModelWork::post(self, [id, token, copy, consumed, cancellation, answer, secret = std::move(secret),
                                   failure](ProviderUsageModel &model) {
                // Checked again because the refresh may have been cancelled while the secret was
                // being read; no query is sent then.
                if (!model.isCurrent(id, token))
                    return model.finishRefresh(id, token);
                if (failure || !secret)
                    return model.readEnded(
                        id, token, copy, consumed, std::nullopt,
                        std::make_exception_ptr(failure.value_or(ProviderUsageFailure::authentication())));
                model.m_client.usage(copy, *secret, cancellation,
                                     [answer](std::optional<ProviderUsageSnapshot> reading,
                                              std::optional<ProviderUsageFailure> failure) {
                                         // A reading wins over a failure, and with neither,
                                         // asError() supplies an invalid response. This is worked
                                         // out before reading is moved from in the next statement.
                                         const std::exception_ptr error = reading ? nullptr : asError(failure);
                                         answer(std::move(reading), error);
                                     });
            });
        });
}

// Every answer of a refresh ends here. A superseded one changes nothing: isCurrent() skips the
// storing, and finishRefresh() ignores its token.
void ProviderUsageModel::readEnded(const Uuid &id, const Uuid &token, const ProviderUsageConfiguration &copy,
                                   std::uint64_t consumed, std::optional<ProviderUsageSnapshot> reading,
                                   std::exception_ptr failure)
{
    if (isCurrent(id, token)) {
        if (reading) {
            // A source edited or removed meanwhile drops the reading without a word.
            const ProviderUsageConfiguration *now = source(id);
            if (now != nullptr && *now == copy) {
                try {
                    applyReading(*reading, copy, consumed);
                } catch (...) {
                    // Asked again because a save emits signals, and a listener may have cancelled
                    // or replaced this refresh before the error was thrown.
                    if (isCurrent(id, token))
                        recordFailure(failureFrom(std::current_exception()), id);
                }
            }
        } else {
            recordFailure(failureFrom(failure ? failure : asError(std::nullopt)), id);
        }
    }
    finishRefresh(id, token);
}

void ProviderUsageModel::validateReading(const ProviderUsageSnapshot &reading,
                                         const ProviderUsageConfiguration &configuration) const
{
    if (reading.sourceID != configuration.id)
        throw ProviderUsageFailure::invalidResponse();
    reading.validate(now());
    // A reading taken too long ago is refused even if it is otherwise valid, as it would pass for
    // the present figures.
    if (reading.observedAt < now().addingSeconds(-kOldestReadingSeconds))
        throw ProviderUsageFailure::invalidResponse();
}

void ProviderUsageModel::applyReading(const ProviderUsageSnapshot &reading,
                                      const ProviderUsageConfiguration &configuration, std::uint64_t consumed)
{
    validateReading(reading, configuration);
    ProviderUsageSourceState sourceState = state(configuration.id);
    // A reading older than the stored one is refused; one with the same time is accepted.
    if (sourceState.snapshot && sourceState.snapshot->observedAt > reading.observedAt)
        throw ProviderUsageFailure::invalidResponse();
    // Taken before the snapshot is replaced, because recordSuccess() needs the reset time that
    // held until now.
    const auto previousResetsAt = sourceState.snapshot ? sourceState.snapshot->resetsAt : std::nullopt;
    sourceState.updateResetObservations(reading, configuration.kind);
    sourceState.snapshot = reading;
    sourceState.message.reset();
    sourceState.refresh.recordSuccess(now(), consumed, previousResetsAt);
    // The throw makes readEnded() record a storage failure; m_document still holds the former
    // snapshot.
    if (!persistState(configuration.id, sourceState))
        throw ProviderUsageFailure::storage();
}

void ProviderUsageModel::recordFailure(const ProviderUsageFailure &failure, const Uuid &id)
{
    // Without this check, storing the failure would create a state again for a source that has
    // been removed.
    if (source(id) == nullptr)
        return;
    ProviderUsageSourceState sourceState = state(id);
    // Only the refresh record and the message change, so the last good snapshot stays.
    sourceState.refresh.recordFailure(failure, now());
    sourceState.message = failure.message();
    persistState(id, sourceState);
}

void ProviderUsageModel::finishRefresh(const Uuid &id, const Uuid &token)
{
    const auto found = m_generations.find(id);
    // If a refresh is cancelled and a second one started, the first one's late end carries the old
    // token and must not remove the second one's task.
    if (found == m_generations.end() || found->second != token)
        return;
    m_tasks.erase(id);
    if (m_refreshing.erase(id) > 0)
        Q_EMIT workChanged();
}

// Forgets the failures of an enabled IPRoyal source and reads it at once as a manual refresh.
void ProviderUsageModel::reconnect(const Uuid &id)
{
    if (m_protectedStorage || m_preparingForQuit)
        return;
    const ProviderUsageConfiguration *found = source(id);
    if (found == nullptr || found->kind != ProviderUsageKind::iproyal || !found->enabled)
        return;
    const Date current = now();
    ProviderUsageSourceState sourceState = state(id);
    // A rate limit still running is respected: with 90 s left, the user gets a message made from
    // those 90 s, and the failures are not cleared.
    if (sourceState.refresh.rateLimitUntil && *sourceState.refresh.rateLimitUntil > current) {
        setError(ProviderUsageFailure::rateLimited(sourceState.refresh.rateLimitUntil->secondsSinceReferenceDate -
                                                   current.secondsSinceReferenceDate)
                     .message());
        return;
    }
    sourceState.refresh.clearFailures();
    sourceState.message.reset();
    if (persistState(id, sourceState))
        refresh(id, true);
}

// Removes the source from the document first and its credential second, so a failed save keeps the
// source together with its credential. The entry in m_saving blocks refreshes and other changes of
// the source until finish() runs.
void ProviderUsageModel::remove(const Uuid &id, std::function<void(bool)> done)
{
    if (m_protectedStorage || m_preparingForQuit || m_saving.contains(id))
        return done(false);
    const ProviderUsageConfiguration *found = source(id);
    if (found == nullptr)
        return done(false);
    // Copied now, since found does not outlive the save below.
    const std::optional<Uuid> credential = found->credentialID;
    m_saving.insert(id);
    cancelRefresh(id);
    Q_EMIT workChanged();
    ProviderUsageDocument next = m_document;
    std::erase_if(next.sources, [&id](const ProviderUsageConfiguration &each) { return each.id == id; });
    next.states.erase(id);
    const auto finish = [id, done = std::move(done)](ProviderUsageModel &model, bool removed) {
        // Released before done() is called, so the callback can already act on the model.
        model.m_saving.erase(id);
        Q_EMIT model.workChanged();
        done(removed);
    };
    if (!persist(next))
        return finish(*this, false);
    if (!credential)
        return finish(*this, true);
    QPointer<ProviderUsageModel> self(this);
    m_credentials.deleteSecret(*credential, [self, finish](std::optional<ProviderUsageFailure> failure) {
        ModelWork::post(self, [finish, failure](ProviderUsageModel &model) {
            // The source is gone from the document by now, so a credential that could not be
            // deleted is reported but still counts as removed.
            if (failure)
                model.setError(kCleanupMessage);
            finish(model, true);
        });
    });
}

void ProviderUsageModel::prepareForQuit(std::function<void(std::optional<ProviderUsageFailure>)> done)
{
    // Set first, so that signals from the cancelling below cannot start new refreshes. It stays
    // set even when the quit is refused, until cancelQuitPreparation() clears it.
    m_preparingForQuit = true;
    // Superseded refreshes record nothing whatever they answer, so a stuck request does not hold the quit.
    cancelAllRefreshes();
    // Stopped after the cancelling, which can itself start a delayed save.
    if (m_saveTimer)
        m_saveTimer->stop();
    m_savePending = false;
    if (!m_saving.empty())
        return done(ProviderUsageFailure::unavailable(kQuitBusyMessage));
    // Saved directly and not through writePending(), because the quit has to know whether the
    // write succeeded.
    if (m_dirty && !persist(m_document))
        return done(ProviderUsageFailure::storage());
    done(std::nullopt);
}

void ProviderUsageModel::cancelQuitPreparation()
{
    m_preparingForQuit = false;
    // Sources that came due during the preparation were held back, so planning is run again here.
    scheduleRefresh();
}

} // namespace QuorvelDarireri
