#pragma once

#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/Updates/AppUpdateEngine.h"
#include "QuorvelDarireri/Updates/UpdateSchedule.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Storage/PropertyListValue.h"
#include "ZazovoruVoda/Updates/AppUpdateRelease.h"
#include "ZazovoruVoda/Updates/UpdateMode.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class UserDefaults;

/// The one object through which the program deals with its own updates: it holds the policy (through the
/// schedule), publishes what the update views show, carries out the user's commands and takes the engine's
/// reports. Nothing reaches the network before the user has chosen a policy, except the user's own check; a
/// release found in the background is only published, and nothing the user did not agree to is installed: a
/// download or prepared installation without consent is withdrawn before a quit completes. Main thread only.
class AppUpdateController final : public AppUpdateControlling
{
    Q_OBJECT

public:
    /// The key of the offered release, written at the end of each clean cycle.
    static constexpr const char *kAvailableUpdateKey = "QuorvelAvailableUpdate";
    /// The engine's three skipped-version preferences, in the order they are put back.
    static constexpr const char *kSkippedVersionKey = "UpdateSkippedVersion";
    static constexpr const char *kSkippedMajorVersionKey = "UpdateSkippedMajorVersion";
    static constexpr const char *kSkippedMajorSubreleaseVersionKey = "UpdateSkippedMajorSubreleaseVersion";

    using Reply = std::function<void(AppUpdateChoice)>;
    using EngineFactory = std::function<std::unique_ptr<AppUpdateEngine>(AppUpdateController &)>;

    enum class RetryAction { check, download, install };

    /// What the controller uses of the launcher: bringing the workbench window forward on its current page, and
    /// the flag that tells the quit an installation relaunch is being prepared.
    struct Owner
    {
        std::function<void()> bringWorkbenchForward;
        std::function<void(bool)> setPreparingUpdateRelaunch;
    };

    struct Options
    {
        Owner owner;
        bool allowsStarting = true;
        /// Absent: the schedule monitors the network exactly when no engine factory is given.
        std::optional<bool> monitorsNetwork;
        /// The time of day the schedule and the records read (the root's); none: the system's.
        const ZazovoruVoda::WallClock *clock = nullptr;
        /// Without a factory no engine can be built, and every attempt fails as an engine that cannot start.
        EngineFactory engineFactory;
        UpdateSchedule::Sources sources;
        /// What the views say instead of offering a download (an install the package manager owns).
        std::optional<std::string> installNotice;
        /// Opens a release page or notes link in the user's browser (the root's one URL opener); none: links
        /// open nothing.
        UrlOpening *links = nullptr;
        /// The program was started again because the update it was quitting for could not be installed (the old
        /// tree is back in place): it opens on that failure with the update dialog up, brings the workbench
        /// forward once the launcher runs, and probes nothing while the dialog shows it.
        bool installationFailed = false;
    };

    /// Reads the policy and restores an offered release newer than the running build ("CFBundleVersion" of
    /// `information`). Builds no engine, starts no timer, touches no network.
    AppUpdateController(UserDefaults &defaults, ZazovoruVoda::Json information, Options options,
                        QObject *parent = nullptr);
    ~AppUpdateController() override;

    // ===== Published state =====
    ZazovoruVoda::UpdateMode mode() const override { return m_mode; }
    bool canCheck() const override { return m_canCheck; }
    std::optional<ZazovoruVoda::Date> lastChecked() const override { return m_lastChecked; }
    const std::string &status() const override { return m_status; }
    bool hasError() const override { return m_hasError; }
    AppUpdatePhase phase() const override { return m_phase; }
    const std::optional<ZazovoruVoda::AppUpdateRelease> &release() const override { return m_release; }
    bool isChoosingUpdateMode() const override { return m_isChoosingUpdateMode; }
    bool isDialogPresented() const override { return m_isDialogPresented; }
    std::optional<double> progress() const override { return m_progress; }
    std::uint64_t downloadedBytes() const override { return m_downloadedBytes; }
    std::uint64_t expectedBytes() const override { return m_expectedBytes; }
    bool canCancelUpdate() const override { return m_canCancelUpdate; }
    bool canRetryInstallation() const override { return m_canRetryInstallation; }
    bool refused() const override { return m_phase == AppUpdatePhase::failed && m_refused; }

    // ===== Other state the views and the self-checks read =====
    RetryAction retryAction() const { return m_retryAction; }
    const std::optional<std::string> &requestedDownloadVersion() const { return m_requestedDownloadVersion; }
    bool hasEngine() const { return bool(m_engine); }
    bool withdrawing() const { return m_withdrawing; }
    bool automaticDownload() const { return m_automaticDownload; }
    bool informationCheckPending() const { return m_informationCheck.has_value(); }
    UpdateSchedule &schedule() { return *m_schedule; }
    /// The self-checks may mark the feed verified directly.
    void setVerifiedFeed(bool verified) { m_verifiedFeed = verified; }
    /// The running build's info document (its channel entries and versions).
    const ZazovoruVoda::Json &information() const { return m_information; }

    // ===== AppUpdateControlling =====
    bool needsModeChoice() const override;
    void setChoosingUpdateMode(bool choosing) override;
    void startSchedule() override;
    void backgroundCheck() override;
    void checkForUpdatesNow() override;
    bool hasUpdateChannel() const override;
    void prepareForTermination(std::function<void()> completion) override;
    std::optional<std::string> releaseVersion() const override;
    void showUpdates() override;
    std::shared_ptr<void> observeState(std::function<void()> observer) override;
    void applicationWillTerminate() override;
    bool showsUpdateViews() const override { return true; }
    bool checksAutomatically() const override { return m_mode != ZazovoruVoda::UpdateMode::manual; }
    const std::optional<std::string> &installNotice() const override { return m_options.installNotice; }
    /// "CFBundleShortVersionString" of the running build's info document.
    std::string runningVersion() const override;
    bool hasValidFeedConfiguration() const override { return hasValidConfiguration(); }
    void openLink(const std::string &link) override
    {
        if (m_options.links != nullptr)
            m_options.links->open(QUrl(QString::fromStdString(link)));
    }

    // ===== Commands =====
    void chooseMode(ZazovoruVoda::UpdateMode mode) override;
    void chooseAutomaticChecks(bool automatic);
    void probeForUpdates(bool reconnect);
    void dismissDialog() override;
    void downloadUpdate() override;
    void cancelDownload() override;
    void installUpdate() override;
    void retry() override;

    // ===== The engine's cycle reports =====
    void didLoadFeed(bool verified);
    /// A found item; only a verified one becomes the release on offer.
    void didFindValidUpdate(const ZazovoruVoda::AppUpdateRelease &release, bool verified);
    void didNotFindUpdate();
    /// Whether the engine may go on with an item; the error it is refused with otherwise.
    std::optional<AppUpdateError> requireVerifiedItem(bool verified) const;
    void didAbort(const AppUpdateError &error);
    void didFinishUpdateCycle(const std::optional<AppUpdateError> &error);
    void willRelaunch();

    // ===== The engine's reports to the user =====
    void userCheckStarted(std::function<void()> cancellation);
    /// An offered release; `stage` 2 is one the engine already prepared and offers again for installation. An
    /// unverified item is answered at once with `dismiss`.
    void updateFound(const ZazovoruVoda::AppUpdateRelease &release, bool verified, int stage, Reply reply);
    void downloadStarted(std::function<void()> cancellation);
    void receiveExpectedLength(std::uint64_t length);
    void receiveDownloadData(std::uint64_t length);
    void extractionStarted();
    void receiveExtractionProgress(double fraction);
    void readyToInstall(Reply reply, bool resumedOffer = false);
    void installationStarted(bool applicationTerminated, std::function<void()> retryTermination);
    /// The engine's not-found report to the user: up to date on a verified feed, else a failed verification.
    void updateNotFound();
    void updaterError(const AppUpdateError &error);
    void installationDismissed();

    static bool isNetworkFailure(const AppUpdateError &error);

private:
    struct InformationCheck
    {
        std::optional<ZazovoruVoda::AppUpdateRelease> found;
    };

    bool hasValidConfiguration() const;
    bool prepareEngine();
    void refreshCanCheck();
    void withdraw();
    void snapshotSkippedPreferences();
    void resolveFeedOutcome();
    void publishFoundRelease(const ZazovoruVoda::AppUpdateRelease &release);
    void markUpToDate();
    void handleCycleError(const AppUpdateError &error);
    void finishUpdateCycle();
    void beginAutomaticDownload(const ZazovoruVoda::AppUpdateRelease &release);
    void handleUpdateFound(const ZazovoruVoda::AppUpdateRelease &release, int stage, Reply reply);
    void recomputeProgress();
    void persistRelease();
    void setPreparingUpdateRelaunch(bool preparing);
    void changed();

    UserDefaults &m_defaults;
    ZazovoruVoda::Json m_information;
    Options m_options;
    std::unique_ptr<UpdateSchedule> m_schedule;

    ZazovoruVoda::UpdateMode m_mode = ZazovoruVoda::UpdateMode::notify;
    bool m_canCheck = false;
    std::optional<ZazovoruVoda::Date> m_lastChecked;
    std::string m_status;
    bool m_hasError = false;
    AppUpdatePhase m_phase = AppUpdatePhase::idle;
    std::optional<ZazovoruVoda::AppUpdateRelease> m_release;
    bool m_isChoosingUpdateMode = false;
    bool m_isDialogPresented = false;
    std::optional<double> m_progress;
    std::uint64_t m_downloadedBytes = 0;
    std::uint64_t m_expectedBytes = 0;
    bool m_canCancelUpdate = false;
    bool m_canRetryInstallation = false;
    bool m_refused = false;

    bool m_verifiedFeed = false;
    bool m_resolvedFeed = false;
    std::optional<AppUpdateError> m_cycleError;
    bool m_automaticDownload = false;
    bool m_withdrawing = false;
    std::optional<std::string> m_pendingBuild;
    std::unique_ptr<AppUpdateEngine> m_engine;
    std::shared_ptr<void> m_subscriptions;
    std::optional<InformationCheck> m_informationCheck;
    std::function<void()> m_cancellation;
    Reply m_offerReply;
    Reply m_installReply;
    std::function<void()> m_retryTermination;
    std::optional<std::string> m_requestedDownloadVersion;
    bool m_installationConsented = false;
    bool m_installReplyIsResumedOffer = false;
    std::optional<std::map<std::string, ZazovoruVoda::PropertyListValue>> m_skippedPreferenceSnapshot;
    std::vector<std::function<void()>> m_terminationCompletions;
    RetryAction m_retryAction = RetryAction::check;

    std::vector<std::weak_ptr<std::function<void()>>> m_observers;
    AppUpdatePhase m_observedPhase = AppUpdatePhase::idle;
    std::optional<std::string> m_observedVersion;
};

} // namespace QuorvelDarireri
