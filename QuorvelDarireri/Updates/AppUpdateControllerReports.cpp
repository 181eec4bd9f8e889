/*
 * Follows a check through download, extraction and installation, keeping at each stage the
 * callback that can answer or stop it and dropping those that no longer apply. An offer enters
 * through handleUpdateFound and waits in m_offerReply; a finished download waits in m_installReply
 * after readyToInstall. Two flags divert this path: m_automaticDownload accepts the expected offer
 * without asking, and m_withdrawing turns offers down and stops transfers. Failures and empty
 * results go to the same handlers the cycle reports use.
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

// ===== Reports to the user =====

void AppUpdateController::userCheckStarted(std::function<void()> cancellation)
{
    m_cancellation = std::move(cancellation);
    m_canCancelUpdate = true;
    m_phase = AppUpdatePhase::checking;
    m_hasError = false;
    m_status = kChecking;
    // Comes after the callback is stored, so a withdrawal already under way meets the new
    // cancellation rather than an old one.
    if (m_withdrawing)
        withdraw();
    changed();
}

void AppUpdateController::updateFound(const AppUpdateRelease &release, bool verified, int stage, Reply reply)
{
    if (!verified) {
        // The offer is answered even when it is rejected, so it is not left waiting, and no state
        // changes.
        if (reply)
            reply(AppUpdateChoice::dismiss);
        return;
    }
    handleUpdateFound(release, stage, std::move(reply));
    changed();
}

void AppUpdateController::handleUpdateFound(const AppUpdateRelease &release, int stage, Reply reply)
{
    m_release = release;
    m_cancellation = nullptr;
    m_canCancelUpdate = false;
    m_hasError = false;
    m_offerReply = std::move(reply);
    m_status = kFoundPrefix + release.version;
    m_phase = AppUpdatePhase::available;
    constexpr int kResumed = 2;
    if (m_automaticDownload) {
        const std::string offered = release.build ? *release.build : release.version;
        // An automatic download accepts only the build the information check found. If 412 was
        // pending and 413 is offered, or the mode has changed meanwhile, the offer is withdrawn.
        if (!m_pendingBuild || *m_pendingBuild != offered || m_mode != UpdateMode::install || release.informationOnly)
            m_withdrawing = true;
        if (stage == kResumed) {
            // A resumed update is already past its download. readyToInstall holds the reply for
            // consent, or answers skip when the line above started a withdrawal.
            readyToInstall(take(m_offerReply), true);
        } else if (m_withdrawing) {
            auto offer = take(m_offerReply);
            if (offer)
                offer(AppUpdateChoice::dismiss);
        } else {
            downloadUpdate();
        }
        return;
    }
    if (stage == kResumed) {
        readyToInstall(take(m_offerReply), true);
    } else if (m_requestedDownloadVersion) {
        // The request is used up whether or not the version matches, so an old request cannot
        // start a later download.
        const auto requested = take(m_requestedDownloadVersion);
        if (*requested == release.version)
            downloadUpdate();
    }
}

void AppUpdateController::downloadStarted(std::function<void()> cancellation)
{
    m_cancellation = std::move(cancellation);
    m_canCancelUpdate = true;
    m_phase = AppUpdatePhase::downloading;
    m_hasError = false;
    m_status = kDownloading;
    m_downloadedBytes = 0;
    m_expectedBytes = 0;
    m_progress.reset();
    if (m_withdrawing)
        withdraw();
    changed();
}

void AppUpdateController::receiveExpectedLength(std::uint64_t length)
{
    m_expectedBytes = length;
    recomputeProgress();
    changed();
}

void AppUpdateController::receiveDownloadData(std::uint64_t length)
{
    constexpr auto kMost = std::numeric_limits<std::uint64_t>::max();
    // Comparing before adding keeps the sum from wrapping: with 10 left below the maximum, a
    // length of 25 gives the maximum.
    m_downloadedBytes = length > kMost - m_downloadedBytes ? kMost : m_downloadedBytes + length;
    recomputeProgress();
    changed();
}

void AppUpdateController::recomputeProgress()
{
    if (m_expectedBytes == 0) {
        m_progress.reset();
        return;
    }
    // 30 of 120 bytes gives 0.25. More bytes than announced, such as 130 of 120, stay at 1.0.
    m_progress = std::min(1.0, double(m_downloadedBytes) / double(m_expectedBytes));
}

void AppUpdateController::extractionStarted()
{
    m_cancellation = nullptr;
    m_canCancelUpdate = false;
    m_phase = AppUpdatePhase::extracting;
    m_progress.reset();
    m_status = kPreparing;
    changed();
}

void AppUpdateController::receiveExtractionProgress(double fraction)
{
    // NaN has to be caught first, because std::clamp would pass it through. A finite 1.2 becomes
    // 1.0.
    if (std::isfinite(fraction))
        m_progress = std::clamp(fraction, 0.0, 1.0);
    else
        m_progress.reset();
    changed();
}

void AppUpdateController::readyToInstall(Reply reply, bool resumedOffer)
{
    m_cancellation = nullptr;
    m_canCancelUpdate = false;
    m_progress.reset();
    // The reply is kept for later only while nothing is being withdrawn and no quit is waiting;
    // otherwise it is answered at once with skip, so a waiting quit is not held up by an open
    // question.
    if (!m_withdrawing && m_terminationCompletions.empty()) {
        m_installReplyIsResumedOffer = resumedOffer;
        m_installReply = std::move(reply);
        m_phase = AppUpdatePhase::readyToInstall;
        m_status = m_automaticDownload && m_mode == UpdateMode::install ? kReadyAtQuit : kReadyToConfirm;
        changed();
        return;
    }
    // Taken before the reply, since finishUpdateCycle restores these values after the skip answer.
    if (resumedOffer)
        snapshotSkippedPreferences();
    changed();
    if (reply)
        reply(AppUpdateChoice::skip);
}

void AppUpdateController::installationStarted(bool applicationTerminated, std::function<void()> retryTermination)
{
    m_phase = AppUpdatePhase::installing;
    m_status = kWaitingForRelaunch;
    // Retrying the termination makes sense only while the application is still running, so the
    // callback is dropped once it has ended.
    if (!applicationTerminated) {
        m_retryTermination = std::move(retryTermination);
        m_canRetryInstallation = true;
    } else {
        m_retryTermination = nullptr;
        m_canRetryInstallation = false;
    }
    changed();
}

void AppUpdateController::updateNotFound()
{
    // An unverified feed cannot claim that the program is up to date, so its empty result is
    // handled as a failed verification.
    if (m_verifiedFeed)
        markUpToDate();
    else
        handleCycleError(AppUpdateError::engine(AppUpdateError::kFailedVerification));
    changed();
}

void AppUpdateController::updaterError(const AppUpdateError &error)
{
    handleCycleError(error);
    changed();
}

void AppUpdateController::installationDismissed()
{
    // Only callbacks and their flags are cleared; phase, status and release stay, so the outcome
    // remains on show.
    m_offerReply = nullptr;
    m_installReply = nullptr;
    m_cancellation = nullptr;
    m_canCancelUpdate = false;
    m_retryTermination = nullptr;
    m_canRetryInstallation = false;
    changed();
}

} // namespace QuorvelDarireri
