/*
 * Turns the user's update commands into engine calls and published state. A command sets the
 * phase, status and flags, publishes them through changed(), and hands the work to an engine that
 * prepareEngine() builds on first need. Questions the engine is waiting on are held as callbacks
 * (m_offerReply, m_installReply, m_cancellation, m_retryTermination), and the download, cancel,
 * install and withdraw paths answer them. Background probes come from m_schedule and stay out of
 * the way of a dialog, a download or a withdrawal. m_withdrawing marks the span in which unwanted
 * work is being undone, and quit requests arriving then are queued.
 */
#include "QuorvelDarireri/Updates/AppUpdateController.h"

#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Updates/AppUpdateControllerTexts.h"

#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"
#include "ZazovoruVoda/Updates/AppUpdateChannel.h"
#include "ZazovoruVoda/Updates/UpdateFeed.h"

#include <QPointer>
#include <QTimer>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {

using ZazovoruVoda::AppUpdateRelease;
using ZazovoruVoda::PropertyListValue;
using ZazovoruVoda::UpdateMode;
using namespace AppUpdateControllerTexts;

namespace {

constexpr const char *kSkippedKeys[] = {
    AppUpdateController::kSkippedVersionKey,
    AppUpdateController::kSkippedMajorVersionKey,
    AppUpdateController::kSkippedMajorSubreleaseVersionKey,
};

/// The policy of a user who has not chosen one: the engine's old automatic-check switch stored false means
/// manual; anything else notify, never install.
UpdateMode fallbackMode(const UserDefaults &defaults)
{
    // Both the property list type and the JSON value must be boolean: a stored number 0 or the
    // text "false" does not count as switched off and gives notify.
    const auto stored = defaults.value(std::string(ZazovoruVoda::LegacyIdentityMigration::automaticUpdateChecksKey));
    if (stored && stored->type == PropertyListValue::Type::boolean && stored->json.is_boolean() &&
        !stored->json.get<bool>())
        return UpdateMode::manual;
    return UpdateMode::notify;
}

// The build must be a JSON string. A missing entry or a number gives none, and the constructor
// then restores no stored offer.
std::optional<std::string> runningBuild(const ZazovoruVoda::Json &information)
{
    if (!information.is_object())
        return std::nullopt;
    const auto found = information.find("CFBundleVersion");
    if (found == information.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// Strictly newer: running 120 and offered 121 is true, while 121 against 121 is false, so an offer
// disappears once its own build is running. An invalid number on either side gives false before
// anything is compared.
bool isNewerBuild(const std::string &running, const std::string &offered)
{
    namespace Build = ZazovoruVoda::UpdateBuildNumber;
    return Build::isValid(running) && Build::isValid(offered) && Build::compare(running, offered) < 0;
}

} // namespace

AppUpdateController::AppUpdateController(UserDefaults &defaults, ZazovoruVoda::Json information, Options options,
                                         QObject *parent)
    : AppUpdateControlling(parent), m_defaults(defaults), m_information(std::move(information)),
      m_options(std::move(options)), m_status(kNotChecked)
{
    const bool monitors = m_options.monitorsNetwork.value_or(!m_options.engineFactory);
    m_schedule = std::make_unique<UpdateSchedule>(m_defaults, fallbackMode(m_defaults), monitors, m_options.clock,
                                                  m_options.sources);
    m_mode = m_schedule->mode();
    m_lastChecked = m_schedule->lastSuccess();

    // The offer is stored as a data value whose JSON form is Base64 text. A wrong type, bad Base64
    // or an undecodable release leaves `decoded` empty, and the controller starts as if nothing
    // were on offer.
    if (const auto stored = m_defaults.value(kAvailableUpdateKey)) {
        std::optional<AppUpdateRelease> decoded;
        if (stored->type == PropertyListValue::Type::data && stored->json.is_string()) {
            if (const auto bytes = ZazovoruVoda::Base64::decode(stored->json.get<std::string>()))
                decoded = AppUpdateRelease::decode(
                    std::string_view(reinterpret_cast<const char *>(bytes->data()), bytes->size()));
        }
        const auto running = runningBuild(m_information);
        if (decoded && running && decoded->build && isNewerBuild(*running, *decoded->build)) {
            m_release = std::move(decoded);
            m_phase = AppUpdatePhase::available;
            m_status = kFoundPrefix + m_release->version;
        }
    }

    // There is no engine yet, so a usable channel is enough here; refreshCanCheck() replaces this
    // with the engine's own answer once one exists.
    m_canCheck = m_options.allowsStarting && hasValidConfiguration();
    if (!m_canCheck)
        m_status = kNoChannel;
    // Comes last so that the failure replaces whatever phase and status the restored offer or the
    // channel test set above. A restored m_release itself is kept.
    if (m_options.installationFailed) {
        m_hasError = true;
        m_phase = AppUpdatePhase::failed;
        m_status = kUpdateFailed;
        // The release on offer is checked again before anything is downloaded a second time.
        m_retryAction = RetryAction::check;
        m_isDialogPresented = true;
        // The launcher has not finished starting while its siblings are made.
        QTimer::singleShot(0, this, [this] {
            // Asked again because the dialog may have been dismissed before the event loop reached
            // this call.
            if (m_isDialogPresented && m_options.owner.bringWorkbenchForward)
                m_options.owner.bringWorkbenchForward();
        });
    }
    // Seeds the comparison in changed(), so observers are not called for a state that was already
    // there at construction.
    m_observedPhase = m_phase;
    m_observedVersion = releaseVersion();
}

AppUpdateController::~AppUpdateController() = default;

bool AppUpdateController::hasValidConfiguration() const
{
    return ZazovoruVoda::AppUpdateChannel::hasValidFeedConfiguration(m_information);
}

std::string AppUpdateController::runningVersion() const
{
    if (m_information.is_object()) {
        const auto found = m_information.find("CFBundleShortVersionString");
        if (found != m_information.end() && found->is_string())
            return found->get<std::string>();
    }
    return "—";
}

bool AppUpdateController::needsModeChoice() const
{
    return m_options.allowsStarting && hasValidConfiguration() && !m_schedule->confirmed();
}

bool AppUpdateController::hasUpdateChannel() const
{
    return m_options.allowsStarting && hasValidConfiguration();
}

void AppUpdateController::setChoosingUpdateMode(bool choosing)
{
    m_isChoosingUpdateMode = choosing;
    changed();
}

std::optional<std::string> AppUpdateController::releaseVersion() const
{
    if (!m_release)
        return std::nullopt;
    return m_release->version;
}

// The list keeps a weak reference and the caller owns the observer: dropping the returned handle
// ends the subscription, and a caller that ignores the result is not called at all.
std::shared_ptr<void> AppUpdateController::observeState(std::function<void()> observer)
{
    auto handle = std::make_shared<std::function<void()>>(std::move(observer));
    m_observers.push_back(handle);
    return handle;
}

void AppUpdateController::applicationWillTerminate()
{
    if (m_engine)
        m_engine->applicationWillTerminate();
}

void AppUpdateController::changed()
{
    // The signal goes out on every call, for progress and flags too; the observers below hear only
    // a change of phase or of release version.
    Q_EMIT stateChanged();
    const auto version = releaseVersion();
    if (m_phase == m_observedPhase && version == m_observedVersion)
        return;
    // Recorded before the observers run, so an observer that causes another changed() does not
    // announce the same change twice.
    m_observedPhase = m_phase;
    m_observedVersion = version;
    std::erase_if(m_observers, [](const auto &weak) { return weak.expired(); });
    // Iterates over a copy because an observer may call observeState() and grow the list. lock()
    // keeps each observer alive while it runs.
    const auto observers = m_observers;
    for (const auto &weak : observers) {
        if (const auto observer = weak.lock())
            (*observer)();
    }
}

void AppUpdateController::setPreparingUpdateRelaunch(bool preparing)
{
    if (m_options.owner.setPreparingUpdateRelaunch)
        m_options.owner.setPreparingUpdateRelaunch(preparing);
}

// ===== Engine =====

bool AppUpdateController::prepareEngine()
{
    if (m_engine)
        return true;
    if (m_options.allowsStarting && hasValidConfiguration()) {
        auto engine = m_options.engineFactory ? m_options.engineFactory(*this) : nullptr;
        // start() returns something that tests true on failure, hence the negation. An engine that
        // fails is dropped with the local, so the next call tries a new one.
        const bool started = engine && !engine->start();
        if (!started) {
            m_hasError = true;
            m_phase = AppUpdatePhase::failed;
            m_refused = false;
            m_status = kServiceUnavailable;
            return false;
        }
        m_engine = std::move(engine);
        // Only the failed start of an earlier engine is mended by this one; a failed installation stays shown.
        if (m_hasError && m_status == kServiceUnavailable) {
            m_hasError = false;
            m_status = kNotChecked;
            m_phase = AppUpdatePhase::idle;
        }
        m_subscriptions.reset();
        // The guarded pointer turns a late engine notification into a no-op once the controller is
        // gone.
        m_subscriptions = m_engine->observe([self = QPointer<AppUpdateController>(this)] {
            if (self) {
                self->refreshCanCheck();
                self->changed();
            }
        });
        refreshCanCheck();
        return true;
    }
    // A valid channel with starting disallowed also returns false, but leaves the phase and status
    // untouched.
    if (!hasValidConfiguration()) {
        m_hasError = true;
        m_phase = AppUpdatePhase::failed;
        m_refused = false;
        m_status = kIncompleteChannel;
    }
    return false;
}

void AppUpdateController::refreshCanCheck()
{
    if (!m_engine)
        return;
    // A background check occupies the engine, yet the user's check command stays enabled during
    // it.
    if (m_informationCheck)
        m_canCheck = true;
    else
        m_canCheck = m_engine->canCheckForUpdates() && !m_engine->sessionInProgress();
}

// ===== Commands =====

void AppUpdateController::startSchedule()
{
    if (!m_schedule->confirmed() || m_mode == UpdateMode::manual)
        return;
    if (!prepareEngine()) {
        changed();
        return;
    }
    m_schedule->start([self = QPointer<AppUpdateController>(this)](bool reconnect) {
        if (self)
            self->probeForUpdates(reconnect);
    });
    // The first probe does not wait for the timer, but it still has to pass isDue().
    probeForUpdates(false);
    changed();
}

void AppUpdateController::chooseMode(UpdateMode mode)
{
    if (!m_options.allowsStarting || !hasValidConfiguration())
        return;
    m_isChoosingUpdateMode = false;
    m_schedule->setMode(mode);
    m_mode = mode;
    if (m_automaticDownload && mode != UpdateMode::install) {
        // Set before withdraw(), whose callback may report back at once. It also keeps the probe
        // in startSchedule() below from starting over the unfinished withdrawal.
        m_withdrawing = true;
        withdraw();
    }
    startSchedule();
    changed();
}

void AppUpdateController::chooseAutomaticChecks(bool automatic)
{
    // Switching on selects notify even when install was the mode before.
    chooseMode(automatic ? UpdateMode::notify : UpdateMode::manual);
}

void AppUpdateController::backgroundCheck()
{
    probeForUpdates(false);
}

void AppUpdateController::probeForUpdates(bool reconnect)
{
    // Needs an existing engine and does not build one. An open dialog also blocks the probe, so a
    // background check cannot overwrite what the user is reading.
    if (m_mode == UpdateMode::manual || !m_engine || m_informationCheck || m_automaticDownload || m_withdrawing ||
        m_isDialogPresented)
        return;
    if (!m_engine->canCheckForUpdates() || m_engine->sessionInProgress() || !m_schedule->isDue(reconnect))
        return;
    m_phase = AppUpdatePhase::checking;
    m_status = kBackgroundChecking;
    // Clears the previous cycle's verdict and error, so they cannot be taken for this one's.
    m_verifiedFeed = false;
    m_resolvedFeed = false;
    m_cycleError.reset();
    // In place before the engine starts, so that a report made during the call already finds a
    // background check pending.
    m_informationCheck = InformationCheck{};
    m_engine->startInformationCheck();
    refreshCanCheck();
    changed();
}

void AppUpdateController::checkForUpdatesNow()
{
    // Opened before the engine is tried, so a failed start is shown there. If the engine is busy,
    // the dialog shows the current state and no second check starts.
    m_isDialogPresented = true;
    if (m_options.owner.bringWorkbenchForward)
        m_options.owner.bringWorkbenchForward();
    if (prepareEngine() && m_engine->canCheckForUpdates() && !m_engine->sessionInProgress()) {
        m_hasError = false;
        m_status = kChecking;
        m_phase = AppUpdatePhase::checking;
        m_progress.reset();
        m_verifiedFeed = false;
        m_resolvedFeed = false;
        m_cycleError.reset();
        m_engine->startUserCheck();
        refreshCanCheck();
    }
    changed();
}

void AppUpdateController::showUpdates()
{
    // A refusal's dialog offers no retry, only closing: opening it again would show the same dead end, so the
    // person asking to see the updates after one gets a new check instead.
    if (m_phase == AppUpdatePhase::idle || (m_phase == AppUpdatePhase::failed && m_refused)) {
        checkForUpdatesNow();
        return;
    }
    m_isDialogPresented = true;
    if (m_options.owner.bringWorkbenchForward)
        m_options.owner.bringWorkbenchForward();
    changed();
}

void AppUpdateController::dismissDialog()
{
    // Hides the dialog without cancelling anything: a running download goes on, and background
    // probes are no longer held back by it.
    m_isDialogPresented = false;
    changed();
}

void AppUpdateController::downloadUpdate()
{
    if (!m_release || m_release->informationOnly)
        return;
    m_retryAction = RetryAction::download;
    // An engine waiting on its offer is simply told to proceed. Without one, for instance with an
    // offer restored at launch, a new check has to find the release again.
    if (m_offerReply) {
        auto reply = take(m_offerReply);
        m_cancellation = nullptr;
        m_canCancelUpdate = false;
        m_hasError = false;
        m_phase = AppUpdatePhase::downloading;
        m_status = kDownloading;
        m_progress.reset();
        changed();
        // Called last and from a local, so anything the engine reports during the call builds on
        // the downloading state already published.
        reply(AppUpdateChoice::proceed);
        return;
    }
    if (m_canCheck) {
        // Noted before the check starts, so the wanted version is known when results arrive.
        // cancelDownload() clears it.
        m_requestedDownloadVersion = m_release->version;
        checkForUpdatesNow();
    }
    changed();
}

void AppUpdateController::cancelDownload()
{
    if (!m_cancellation)
        return;
    auto cancellation = take(m_cancellation);
    m_canCancelUpdate = false;
    m_requestedDownloadVersion.reset();
    m_hasError = false;
    // With no release the thing cancelled was a check; otherwise the release goes back to
    // available and can be downloaded again.
    if (!m_release) {
        m_phase = AppUpdatePhase::cancelled;
        m_status = kCheckCancelled;
    } else {
        m_phase = AppUpdatePhase::available;
        m_status = kDownloadCancelled;
    }
    changed();
    cancellation();
}

void AppUpdateController::installUpdate()
{
    if (m_installReply) {
        auto reply = take(m_installReply);
        // Consent lets prepareForTermination() complete at once instead of withdrawing the
        // installation.
        m_installationConsented = true;
        m_automaticDownload = false;
        m_retryAction = RetryAction::install;
        m_phase = AppUpdatePhase::installing;
        m_status = kInstalling;
        m_canCancelUpdate = false;
        m_isDialogPresented = false;
        changed();
        reply(AppUpdateChoice::proceed);
        return;
    }
    if (m_retryTermination) {
        m_isDialogPresented = false;
        m_installationConsented = true;
        // Raised before the termination is retried, so the quit it leads to already sees the flag.
        setPreparingUpdateRelaunch(true);
        changed();
        // Kept: the same installation can be retried again after another refusal.
        const auto retryTermination = m_retryTermination;
        // Runs a copy, so the callable survives even if the member is replaced during the call.
        retryTermination();
    }
}

void AppUpdateController::retry()
{
    // Each remembered action needs its means: an install that can no longer be retried, or a
    // download whose release is gone, becomes a new check.
    if (m_retryAction == RetryAction::install && m_canRetryInstallation)
        installUpdate();
    else if (m_retryAction == RetryAction::download && m_release)
        downloadUpdate();
    else
        checkForUpdatesNow();
}

void AppUpdateController::withdraw()
{
    // A waiting install question takes precedence over a cancellation. Both callers set
    // m_withdrawing first; with neither callback present nothing happens here.
    if (m_installReply) {
        auto reply = take(m_installReply);
        // Taken before the skip is sent, so the snapshot holds the preferences as they were before
        // the engine reacts to it.
        if (m_installReplyIsResumedOffer)
            snapshotSkippedPreferences();
        m_installReplyIsResumedOffer = false;
        reply(AppUpdateChoice::skip);
    } else if (m_cancellation) {
        auto cancellation = take(m_cancellation);
        m_canCancelUpdate = false;
        cancellation();
    }
}

void AppUpdateController::snapshotSkippedPreferences()
{
    std::map<std::string, PropertyListValue> snapshot;
    // A key with no value is left out of the map, which keeps "not set" distinct from a stored
    // value. With all three absent the snapshot is an empty map, not none.
    for (const char *key : kSkippedKeys) {
        if (auto value = m_defaults.value(key))
            snapshot.emplace(key, std::move(*value));
    }
    m_skippedPreferenceSnapshot = std::move(snapshot);
}

void AppUpdateController::prepareForTermination(std::function<void()> completion)
{
    if (!completion)
        completion = [] {};
    // A withdrawal is already under way: a second quit request joins the queue and does not
    // withdraw again.
    if (m_withdrawing) {
        m_terminationCompletions.push_back(std::move(completion));
        return;
    }
    // An agreed installation, or an automatic one under the install policy, is left in place and
    // the quit goes ahead.
    if (m_installationConsented || (m_automaticDownload && m_mode == UpdateMode::install)) {
        completion();
        return;
    }
    if (m_phase == AppUpdatePhase::downloading || m_phase == AppUpdatePhase::extracting ||
        m_phase == AppUpdatePhase::readyToInstall) {
        // Queued and flagged before withdraw(), so a report made from inside it finds the waiting
        // quit. The completion is not called here.
        m_terminationCompletions.push_back(std::move(completion));
        m_withdrawing = true;
        withdraw();
        changed();
        return;
    }
    completion();
}

} // namespace QuorvelDarireri
