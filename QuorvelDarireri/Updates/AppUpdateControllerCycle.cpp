/*
 * Turns the reports about an update cycle into the controller's phase, status, schedule entries
 * and stored release. didLoadFeed sets m_verifiedFeed, resolveFeedOutcome notes that the feed gave
 * an answer, and errors are parked in m_cycleError until didFinishUpdateCycle has
 * finishUpdateCycle judge all three together. An information check keeps its release aside until
 * that last step, which publishes it and, in install mode, queues a second engine check that
 * downloads it. The flags are therefore only meaningful between the start of a check and its
 * finish.
 */
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/AppUpdateControllerTexts.h"

#include "ZazovoruVoda/Updates/UpdateFeed.h"

#include <QPointer>
#include <QTimer>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {

using ZazovoruVoda::AppUpdateRelease;
using namespace AppUpdateControllerTexts;

// ===== Cycle reports =====

void AppUpdateController::didLoadFeed(bool verified)
{
    m_verifiedFeed = verified;
}

void AppUpdateController::didFindValidUpdate(const AppUpdateRelease &release, bool verified)
{
    if (!verified)
        return;
    publishFoundRelease(release);
    changed();
}

void AppUpdateController::didNotFindUpdate()
{
    // Being up to date is believed only from a verified feed; otherwise the phase stays as it is
    // and finishUpdateCycle sees an unresolved feed.
    if (!m_verifiedFeed)
        return;
    markUpToDate();
    changed();
}

std::optional<AppUpdateError> AppUpdateController::requireVerifiedItem(bool verified) const
{
    if (verified)
        return std::nullopt;
    return AppUpdateError::engine(AppUpdateError::kFailedVerification, kItemNotVerified);
}

void AppUpdateController::didAbort(const AppUpdateError &error)
{
    handleCycleError(error);
    changed();
}

void AppUpdateController::didFinishUpdateCycle(const std::optional<AppUpdateError> &error)
{
    // An empty final error must not erase one that an earlier didAbort stored, or
    // finishUpdateCycle could count a failed cycle as clean.
    if (error)
        m_cycleError = error;
    finishUpdateCycle();
    changed();
}

void AppUpdateController::willRelaunch()
{
    setPreparingUpdateRelaunch(m_installationConsented);
}

void AppUpdateController::resolveFeedOutcome()
{
    // Success is recorded at most once per check, however many reports resolve the same feed. An
    // information check is left out here because finishUpdateCycle records it, once the whole
    // cycle has proved clean.
    if (m_verifiedFeed && !m_resolvedFeed && !m_informationCheck) {
        m_schedule->recordSuccess();
        m_lastChecked = m_schedule->lastSuccess();
    }
    m_resolvedFeed = true;
}

void AppUpdateController::publishFoundRelease(const AppUpdateRelease &release)
{
    resolveFeedOutcome();
    // During an information check m_release and the status stay untouched, so views keep showing
    // the earlier state until the cycle ends.
    if (m_informationCheck) {
        m_informationCheck->found = release;
        return;
    }
    m_release = release;
    m_hasError = false;
    m_status = kFoundPrefix + release.version;
}

void AppUpdateController::markUpToDate()
{
    resolveFeedOutcome();
    // Dropping the release here also makes persistRelease remove the stored one when the cycle
    // ends clean.
    m_release.reset();
    m_offerReply = nullptr;
    m_cancellation = nullptr;
    m_canCancelUpdate = false;
    m_hasError = false;
    m_phase = AppUpdatePhase::upToDate;
    m_status = kUpToDate;
    m_requestedDownloadVersion.reset();
}

void AppUpdateController::handleCycleError(const AppUpdateError &error)
{
    setPreparingUpdateRelaunch(false);
    m_installationConsented = false;
    m_cycleError = error;
    // Finding no update is an ordinary outcome: the error stays in m_cycleError, where
    // finishUpdateCycle accepts it as clean, and the phase is not turned into a failure.
    if (error.isEngine(AppUpdateError::kNoUpdate))
        return;
    m_cancellation = nullptr;
    m_canCancelUpdate = false;
    m_offerReply = nullptr;
    m_requestedDownloadVersion.reset();
    m_installReply = nullptr;
    m_retryTermination = nullptr;
    m_canRetryInstallation = false;
    if (error.isEngine(AppUpdateError::kInstallationCancelled)) {
        m_hasError = false;
        // A cancelled installation returns to the offer while a release is known, so the user can
        // take it up again.
        m_phase = m_release ? AppUpdatePhase::available : AppUpdatePhase::cancelled;
        m_status = kUpdateCancelled;
        return;
    }
    // The retry action comes from the phase the first error interrupted, so this must run before
    // the phase becomes failed. A second error, say from didAbort after updaterError during a
    // download, finds the phase already failed and keeps the download retry instead of falling to
    // the default, a new check.
    if (m_phase != AppUpdatePhase::failed) {
        switch (m_phase) {
        case AppUpdatePhase::downloading:
        case AppUpdatePhase::extracting:
            m_retryAction = RetryAction::download;
            break;
        case AppUpdatePhase::readyToInstall:
        case AppUpdatePhase::installing:
            m_retryAction = RetryAction::install;
            break;
        default:
            m_retryAction = RetryAction::check;
            break;
        }
    }
    m_hasError = true;
    m_phase = AppUpdatePhase::failed;
    // A refusal names what was turned down; the other failures say what failed and that trying again may help.
    m_refused = error.refused;
    if (error.refused)
        m_status = error.description;
    else
        m_status = m_retryAction == RetryAction::check ? kCheckFailed : kUpdateFailed;
}

// Follows the chain of underlying errors, and the first one in the network domain decides. An
// engine error wrapping a timeout gives true on the second step. The limit of eight ends the walk
// even on a very long or circular chain.
bool AppUpdateController::isNetworkFailure(const AppUpdateError &error)
{
    const AppUpdateError *current = &error;
    for (int examined = 0; current && examined < 8; ++examined) {
        if (current->domain == AppUpdateError::kNetworkDomain) {
            switch (current->code) {
            case AppUpdateError::kNetworkNotConnected:
            case AppUpdateError::kNetworkConnectionLost:
            case AppUpdateError::kNetworkTimedOut:
            case AppUpdateError::kNetworkCannotFindHost:
            case AppUpdateError::kNetworkCannotConnectToHost:
            case AppUpdateError::kNetworkLookupFailed:
                return true;
            default:
                return false;
            }
        }
        current = current->underlying.get();
    }
    return false;
}

void AppUpdateController::finishUpdateCycle()
{
    const auto error = take(m_cycleError);
    // Clean needs a verified feed, a resolved outcome and either no error or the one for no
    // update. A missing error alone is not enough: an unverified feed that ends silently is still
    // unclean.
    const bool clean = m_verifiedFeed && m_resolvedFeed && (!error || error->isEngine(AppUpdateError::kNoUpdate));
    const bool cancelled = m_withdrawing || (error && error->isEngine(AppUpdateError::kInstallationCancelled));
    if (clean && !m_withdrawing && m_informationCheck) {
        m_schedule->recordSuccess();
        m_lastChecked = m_schedule->lastSuccess();
    }
    // Copied before the reset because the failure branch below leaves automatic downloads out of
    // the schedule's failure count.
    const bool wasAutomatic = m_automaticDownload;
    m_automaticDownload = false;
    m_withdrawing = false;

    // An information check that ends unclean fails here even if no error ever moved the phase.
    // Without an error, network is false and the status becomes kUnreadable.
    if (!clean && !cancelled && !wasAutomatic && (m_informationCheck || m_phase == AppUpdatePhase::failed)) {
        const bool network = error && isNetworkFailure(*error);
        m_schedule->recordFailure(network);
        m_hasError = true;
        m_phase = AppUpdatePhase::failed;
        // A forged, replayed or tampered update is not something to retry later: its own text stays.
        m_refused = error && error->refused;
        if (m_refused)
            m_status = error->description;
        else
            m_status = network ? kConnectionFailed : kUnreadable;
    }

    // Undoes what answering skip in readyToInstall may have written: keys the snapshot holds get
    // their old value back, keys it lacks are removed. Taking the snapshot makes this happen once.
    if (m_skippedPreferenceSnapshot) {
        const auto snapshot = take(m_skippedPreferenceSnapshot);
        for (const char *key : kSkippedKeys) {
            if (const auto found = snapshot->find(key); found != snapshot->end())
                m_defaults.setValue(key, found->second);
            else
                m_defaults.removeValue(key);
        }
    }

    setPreparingUpdateRelaunch(false);
    m_installationConsented = false;
    m_cancellation = nullptr;
    m_canCancelUpdate = false;

    if (!m_terminationCompletions.empty()) {
        m_installReply = nullptr;
        m_retryTermination = nullptr;
        m_canRetryInstallation = false;
        m_phase = m_release ? AppUpdatePhase::available : AppUpdatePhase::idle;
        // The list is emptied before the callbacks run, so one that calls back into the controller
        // cannot disturb the loop, and readyToInstall no longer sees a quit waiting.
        const auto completions = take(m_terminationCompletions);
        changed();
        for (const auto &completion : completions)
            completion();
    }

    // Must be taken before publishFoundRelease is called below, which would otherwise put the
    // release aside again instead of showing it.
    const auto check = take(m_informationCheck);
    refreshCanCheck();
    if (check && check->found) {
        // Returning here also skips persistRelease, so a release from an unclean cycle neither
        // appears nor replaces the stored one.
        if (!clean)
            return;
        const auto found = *check->found;
        publishFoundRelease(found);
        m_phase = AppUpdatePhase::available;
        if (m_mode == UpdateMode::install && !found.informationOnly) {
            // The zero timer lets the current report return first, since beginAutomaticDownload
            // gives up while the engine's session is in progress. The release is captured by value
            // because the check that held it is gone by then.
            QTimer::singleShot(0, this, [self = QPointer<AppUpdateController>(this), found] {
                if (self)
                    self->beginAutomaticDownload(found);
            });
        }
    }
    if (clean)
        persistRelease();
}

void AppUpdateController::persistRelease()
{
    if (!m_release) {
        m_defaults.removeValue(kAvailableUpdateKey);
        return;
    }
    const std::string encoded = m_release->encoded();
    m_defaults.setValue(kAvailableUpdateKey,
                        PropertyListValue::data(ZazovoruVoda::Bytes(encoded.begin(), encoded.end())));
}

void AppUpdateController::beginAutomaticDownload(const AppUpdateRelease &release)
{
    // Everything is tested again because the mode, the phase or the engine's state may have
    // changed between queuing the timer and its run.
    if (m_mode != UpdateMode::install || m_withdrawing || m_phase != AppUpdatePhase::available || !m_engine ||
        m_engine->sessionInProgress() || !m_engine->canCheckForUpdates())
        return;
    m_automaticDownload = true;
    // handleUpdateFound derives the offered build the same way, build first and version as
    // fallback, and the two must stay in step for the comparison to hold.
    m_pendingBuild = release.build ? *release.build : release.version;
    // The second check has to verify its own feed. The flags are cleared before startUserCheck so
    // that reports arriving during that call are not wiped afterwards.
    m_verifiedFeed = false;
    m_resolvedFeed = false;
    m_engine->startUserCheck();
    refreshCanCheck();
    changed();
}

} // namespace QuorvelDarireri
