/*
 * Runs one save of a usage source as a chain of steps sharing a heap-held SaveRun. An IPRoyal
 * source, or an edit without a new key, goes straight to the document write. A new key is first
 * tried in a real query, then stored as a secret, then named by the document, and only afterwards
 * is the old secret deleted. Failures past the entry gate go through saveFailed, which takes back
 * a secret stored on the way. Answers of the client and the key store are posted back to the model
 * before they touch its state.
 */
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageFailureMapping.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"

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

// Saving a source: verifying a new key or resource first, then writing the configuration and its credential.

struct ProviderUsageModel::SaveRun
{
    // The caller's configuration as given: the query and the check of its reading use this one,
    // while `updated` collects what is written.
    ProviderUsageConfiguration passed;
    ProviderUsageConfiguration updated;
    // A copy, not the pointer from source(), because the document can change while the run waits
    // for an answer.
    std::optional<ProviderUsageConfiguration> existing;
    ProviderUsageSourceState state;
    bool resourceChanged = false;
    // Trimmed; empty means that no new key was given, also when the input was only blanks.
    std::string key;
    std::uint64_t consumed = 0;
    // Set from the moment the new secret is stored, so that saveFailed knows what to delete.
    std::optional<Uuid> newCredential;
    std::function<void(bool)> done;
};

void ProviderUsageModel::save(const ProviderUsageConfiguration &configuration, std::optional<std::string> credential,
                              std::function<void(bool)> done)
{
    // A refused call reports through `done` without creating a run: going through saveEnded would
    // erase the id that an earlier, still running save holds in m_saving.
    if (m_protectedStorage || m_preparingForQuit || m_saving.contains(configuration.id)) {
        setError(m_storageError);
        return done(false);
    }
    auto run = std::make_shared<SaveRun>();
    run->passed = configuration;
    run->updated = configuration;
    run->done = std::move(done);
    run->key = credential ? ZazovoruVoda::Text::trimmed(*credential) : std::string();
    m_saving.insert(configuration.id);
    cancelRefresh(configuration.id);
    Q_EMIT workChanged();
    const auto fail = [this, &run](ProviderUsageFailure failure) {
        saveFailed(run, std::make_exception_ptr(std::move(failure)));
    };

    try {
        configuration.validate();
    } catch (...) {
        return saveFailed(run, std::current_exception());
    }
    if (const ProviderUsageConfiguration *found = source(configuration.id))
        run->existing = *found;
    // The limit applies to additions only; a full document can still have its sources edited.
    if (!run->existing && m_document.sources.size() >= ProviderUsageDocument::maximumSources)
        return fail(ProviderUsageFailure::invalidConfiguration());
    // A pause made while an editor was open survives the editor's save.
    if (run->existing)
        run->updated.enabled = run->existing->enabled;
    run->state = state(configuration.id);
    // A source not yet in the document counts as changed, so wherever this is false `existing`
    // holds a value and can be dereferenced.
    run->resourceChanged = !run->existing || run->existing->kind != configuration.kind ||
                           run->existing->resourceID != configuration.resourceID;
    if (run->existing && run->resourceChanged && !run->updated.enabled)
        return fail(ProviderUsageFailure::unavailable(kEnableBeforeResourceMessage));
    // Taken before the state may be reset below, so switching to another resource does not drop a
    // wait that is still running.
    const auto rateLimitUntil = run->state.refresh.rateLimitUntil;
    if (run->resourceChanged) {
        // Readings and failures of the old resource say nothing about the new one, so the state
        // starts afresh, with the latest traffic sample as its checkpoint.
        run->state = ProviderUsageSourceState{};
        run->state.refresh.trafficCheckpoint = m_latestTraffic;
    }

    if (configuration.kind == ProviderUsageKind::iproyal) {
        // This kind has no key: a passed credential is ignored, and a secret left from an earlier
        // kind is deleted by saveWrite because the ids then differ.
        run->updated.credentialID.reset();
        return saveWrite(run);
    }
    if (run->key.empty()) {
        if (run->resourceChanged)
            return fail(ProviderUsageFailure::unavailable(kKeyNeededMessage));
        // The stored id wins over the one in the passed configuration, so an edit without a key
        // keeps its secret.
        run->updated.credentialID = run->existing->credentialID;
        return saveWrite(run);
    }
    if (!run->updated.enabled)
        return fail(ProviderUsageFailure::unavailable(kEnableBeforeKeyMessage));
    const Date current = now();
    // With a limit ending at second 1000 and the clock at 940, the save fails with a wait of 60 s
    // and sends no request.
    if (rateLimitUntil && *rateLimitUntil > current)
        return fail(ProviderUsageFailure::rateLimited(rateLimitUntil->secondsSinceReferenceDate -
                                                      current.secondsSinceReferenceDate));
    // Fixed before the request starts: if 500 bytes are pending now and 700 when the answer
    // arrives, recordSuccess is still given 500.
    run->consumed = run->state.refresh.pendingBytes;
    QPointer<ProviderUsageModel> self(this);
    m_client.usage(
        configuration, run->key, ZazovoruVoda::CancellationToken{},
        [self, run](std::optional<ProviderUsageSnapshot> reading, std::optional<ProviderUsageFailure> failure) {
            ModelWork::post(self, [run, reading = std::move(reading), failure](ProviderUsageModel &model) {
                if (!reading)
                    return model.saveFailed(run, asError(failure));
                model.saveVerified(run, *reading);
            });
        });
}

void ProviderUsageModel::saveVerified(std::shared_ptr<SaveRun> run, const ProviderUsageSnapshot &reading)
{
    try {
        validateReading(reading, run->passed);
    } catch (...) {
        return saveFailed(run, std::current_exception());
    }
    // No key is stored once the quit has begun.
    if (m_preparingForQuit)
        return saveFailed(run, std::make_exception_ptr(ProviderUsageFailure::cancelled()));
    // A fresh id for each new key leaves the old secret untouched until the document names the new
    // one, so a failed save does not cost the source its working key.
    const Uuid newID = Uuid::random();
    QPointer<ProviderUsageModel> self(this);
    m_credentials.saveSecret(run->key, newID, [self, run, newID, reading](std::optional<ProviderUsageFailure> failure) {
        ModelWork::post(self, [run, newID, reading, failure](ProviderUsageModel &model) {
            if (failure)
                return model.saveFailed(run, std::make_exception_ptr(*failure));
            // Noted only after the store succeeded; the failure branch above therefore has nothing
            // to delete.
            run->newCredential = newID;
            run->updated.credentialID = newID;
            // Traffic and refreshes may have moved the state while the key was read with and stored.
            if (run->resourceChanged) {
                // This state is not in the document yet, so samples that arrived meanwhile have
                // not reached it; the latest one is applied here.
                if (model.m_latestTraffic)
                    run->state.refresh.recordTraffic(*model.m_latestTraffic);
            } else {
                run->state = model.state(run->passed.id);
            }
            // Must be read before the snapshot is replaced, otherwise the new reading's reset time
            // would be passed as the previous one.
            const auto previousResetsAt = run->state.snapshot ? run->state.snapshot->resetsAt : std::nullopt;
            run->state.snapshot = reading;
            run->state.refresh.recordSuccess(model.now(), run->consumed, previousResetsAt);
            run->state.message.reset();
            model.saveWrite(run);
        });
    });
}

void ProviderUsageModel::saveWrite(std::shared_ptr<SaveRun> run)
{
    // The change is made on a copy and handed to persist as a whole. An existing source is
    // replaced in place, which keeps its position in the list; a new one goes to the end.
    ProviderUsageDocument next = m_document;
    const auto found =
        std::find_if(next.sources.begin(), next.sources.end(),
                     [&run](const ProviderUsageConfiguration &each) { return each.id == run->passed.id; });
    if (found == next.sources.end())
        next.sources.push_back(run->updated);
    else
        *found = run->updated;
    next.states[run->passed.id] = run->state;
    if (!persist(next))
        return saveFailed(run, std::make_exception_ptr(ProviderUsageFailure::storage()));
    const auto finish = [run](ProviderUsageModel &model) {
        model.setError(std::nullopt);
        model.saveEnded(run, true);
    };
    const std::optional<Uuid> old = run->existing ? run->existing->credentialID : std::nullopt;
    // Replacing key A by key B deletes A; an edit that keeps A, or a source that had no secret,
    // ends at once.
    if (!old || old == run->updated.credentialID)
        return finish(*this);
    // The old item goes only once no document names it; a refused removal leaves it unreferenced.
    QPointer<ProviderUsageModel> self(this);
    // The source stays in m_saving until this answer arrives, and the save counts as successful
    // whatever the answer is.
    m_credentials.deleteSecret(*old,
                               [self, finish](std::optional<ProviderUsageFailure>) { ModelWork::post(self, finish); });
}

void ProviderUsageModel::saveFailed(std::shared_ptr<SaveRun> run, std::exception_ptr error)
{
    const std::string message = failureFrom(error).message();
    const auto finish = [run, message](ProviderUsageModel &model) {
        model.setError(message);
        model.saveEnded(run, false);
    };
    // Without a stored secret the failure is reported within this call; otherwise `done` waits
    // until the deletion has been answered.
    if (!run->newCredential)
        return finish(*this);
    const Uuid created = *run->newCredential;
    run->newCredential.reset();
    QPointer<ProviderUsageModel> self(this);
    m_credentials.deleteSecret(created,
                               [self, finish](std::optional<ProviderUsageFailure>) { ModelWork::post(self, finish); });
}

void ProviderUsageModel::saveEnded(std::shared_ptr<SaveRun> run, bool saved)
{
    // The id is released before the signal and `done`, so both see the source as idle and `done`
    // may start another save of it.
    m_saving.erase(run->passed.id);
    Q_EMIT workChanged();
    if (run->done)
        run->done(saved);
}

// Only the id is taken from the passed configuration; kind, enabled flag and the configuration
// applied come from the stored source. The result is immediate, and an exception from applyReading
// becomes the error message and false.
bool ProviderUsageModel::applyVerifiedReading(const ProviderUsageSnapshot &reading,
                                              const ProviderUsageConfiguration &configuration)
{
    if (m_protectedStorage || m_preparingForQuit)
        return false;
    const ProviderUsageConfiguration *found = source(configuration.id);
    if (found == nullptr || found->kind != ProviderUsageKind::iproyal || !found->enabled)
        return false;
    if (m_refreshing.contains(configuration.id) || m_saving.contains(configuration.id))
        return false;
    try {
        applyReading(reading, *found, state(configuration.id).refresh.pendingBytes);
    } catch (...) {
        setError(failureFrom(std::current_exception()).message());
        return false;
    }
    return true;
}

} // namespace QuorvelDarireri
