#include "QuorvelDarireri/Updates/AppUpdateController.h"

#include "QuorvelDarireri/Platform/UserDefaults.h"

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

namespace {

const char *const kNotChecked = "尚未检查更新";
const char *const kNoChannel = "当前构建尚未配置更新通道";
const char *const kFoundPrefix = "发现新版本 v";
const char *const kServiceUnavailable = "更新服务暂不可用，请稍后重试。";
const char *const kIncompleteChannel = "更新通道配置不完整，请使用维护者提供的安装包。";
const char *const kBackgroundChecking = "正在后台检查更新";
const char *const kChecking = "正在检查更新";
const char *const kDownloading = "正在下载更新";
const char *const kCheckCancelled = "已取消检查";
const char *const kDownloadCancelled = "已取消下载，可稍后重新下载";
const char *const kInstalling = "正在安装更新";
const char *const kUpToDate = "已是最新版本";
const char *const kUpdateCancelled = "已取消更新，当前版本继续使用";
const char *const kCheckFailed = "检查更新失败，请检查网络后重试。";
const char *const kUpdateFailed = "更新未能完成，当前版本仍可使用，请重试。";
const char *const kConnectionFailed = "连接更新服务器失败，请检查网络后重试。";
const char *const kUnreadable = "无法验证或读取更新信息，请稍后重试。";
const char *const kItemNotVerified = "更新信息未通过验证，请稍后重试。";
const char *const kPreparing = "正在验证并准备更新";
const char *const kReadyAtQuit = "更新已就绪，将在退出时安装";
const char *const kReadyToConfirm = "更新已下载，等待你确认安装";
const char *const kWaitingForRelaunch = "正在等待 Quorvel 完成保存并重新启动";

constexpr const char *kSkippedKeys[] = {
    AppUpdateController::kSkippedVersionKey,
    AppUpdateController::kSkippedMajorVersionKey,
    AppUpdateController::kSkippedMajorSubreleaseVersionKey,
};

/// The policy of a user who has not chosen one: the engine's old automatic-check switch stored false means
/// manual; anything else notify, never install.
UpdateMode fallbackMode(const UserDefaults &defaults)
{
    const auto stored = defaults.value(std::string(ZazovoruVoda::LegacyIdentityMigration::automaticUpdateChecksKey));
    if (stored && stored->type == PropertyListValue::Type::boolean && stored->json.is_boolean() &&
        !stored->json.get<bool>())
        return UpdateMode::manual;
    return UpdateMode::notify;
}

std::optional<std::string> runningBuild(const ZazovoruVoda::Json &information)
{
    if (!information.is_object())
        return std::nullopt;
    const auto found = information.find("CFBundleVersion");
    if (found == information.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

bool isNewerBuild(const std::string &running, const std::string &offered)
{
    namespace Build = ZazovoruVoda::UpdateBuildNumber;
    return Build::isValid(running) && Build::isValid(offered) && Build::compare(running, offered) < 0;
}

template <typename T> T take(T &field)
{
    T out = std::move(field);
    field = T{};
    return out;
}

} // namespace

AppUpdateController::AppUpdateController(UserDefaults &defaults, ZazovoruVoda::Json information, Options options,
                                         QObject *parent)
    : AppUpdateControlling(parent), m_defaults(defaults), m_information(std::move(information)),
      m_options(std::move(options)), m_status(kNotChecked)
{
    if (!m_options.clock)
        m_options.clock = [] { return ZazovoruVoda::Date::now(); };
    const bool monitors = m_options.monitorsNetwork.value_or(!m_options.engineFactory);
    m_schedule = std::make_unique<UpdateSchedule>(m_defaults, fallbackMode(m_defaults), monitors, m_options.clock,
                                                  m_options.sources);
    m_mode = m_schedule->mode();
    m_lastChecked = m_schedule->lastSuccess();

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

    m_canCheck = m_options.allowsStarting && hasValidConfiguration();
    if (!m_canCheck)
        m_status = kNoChannel;
    if (m_options.installationFailed) {
        m_hasError = true;
        m_phase = AppUpdatePhase::failed;
        m_status = kUpdateFailed;
        // The release on offer is checked again before anything is downloaded a second time.
        m_retryAction = RetryAction::check;
        m_isDialogPresented = true;
        // The launcher has not finished starting while its siblings are made.
        QTimer::singleShot(0, this, [this] {
            if (m_isDialogPresented && m_options.owner.bringWorkbenchForward)
                m_options.owner.bringWorkbenchForward();
        });
    }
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
    Q_EMIT stateChanged();
    const auto version = releaseVersion();
    if (m_phase == m_observedPhase && version == m_observedVersion)
        return;
    m_observedPhase = m_phase;
    m_observedVersion = version;
    std::erase_if(m_observers, [](const auto &weak) { return weak.expired(); });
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
        m_subscriptions = m_engine->observe([self = QPointer<AppUpdateController>(this)] {
            if (self) {
                self->refreshCanCheck();
                self->changed();
            }
        });
        refreshCanCheck();
        return true;
    }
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
        m_withdrawing = true;
        withdraw();
    }
    startSchedule();
    changed();
}

void AppUpdateController::chooseAutomaticChecks(bool automatic)
{
    chooseMode(automatic ? UpdateMode::notify : UpdateMode::manual);
}

void AppUpdateController::backgroundCheck()
{
    probeForUpdates(false);
}

void AppUpdateController::probeForUpdates(bool reconnect)
{
    if (m_mode == UpdateMode::manual || !m_engine || m_informationCheck || m_automaticDownload || m_withdrawing ||
        m_isDialogPresented)
        return;
    if (!m_engine->canCheckForUpdates() || m_engine->sessionInProgress() || !m_schedule->isDue(reconnect))
        return;
    m_phase = AppUpdatePhase::checking;
    m_status = kBackgroundChecking;
    m_verifiedFeed = false;
    m_resolvedFeed = false;
    m_cycleError.reset();
    m_informationCheck = InformationCheck{};
    m_engine->startInformationCheck();
    refreshCanCheck();
    changed();
}

void AppUpdateController::checkForUpdatesNow()
{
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
    m_isDialogPresented = false;
    changed();
}

void AppUpdateController::downloadUpdate()
{
    if (!m_release || m_release->informationOnly)
        return;
    m_retryAction = RetryAction::download;
    if (m_offerReply) {
        auto reply = take(m_offerReply);
        m_cancellation = nullptr;
        m_canCancelUpdate = false;
        m_hasError = false;
        m_phase = AppUpdatePhase::downloading;
        m_status = kDownloading;
        m_progress.reset();
        changed();
        reply(AppUpdateChoice::proceed);
        return;
    }
    if (m_canCheck) {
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
        setPreparingUpdateRelaunch(true);
        changed();
        // Kept: the same installation can be retried again after another refusal.
        const auto retryTermination = m_retryTermination;
        retryTermination();
    }
}

void AppUpdateController::retry()
{
    if (m_retryAction == RetryAction::install && m_canRetryInstallation)
        installUpdate();
    else if (m_retryAction == RetryAction::download && m_release)
        downloadUpdate();
    else
        checkForUpdatesNow();
}

void AppUpdateController::withdraw()
{
    if (m_installReply) {
        auto reply = take(m_installReply);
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
    if (m_withdrawing) {
        m_terminationCompletions.push_back(std::move(completion));
        return;
    }
    if (m_installationConsented || (m_automaticDownload && m_mode == UpdateMode::install)) {
        completion();
        return;
    }
    if (m_phase == AppUpdatePhase::downloading || m_phase == AppUpdatePhase::extracting ||
        m_phase == AppUpdatePhase::readyToInstall) {
        m_terminationCompletions.push_back(std::move(completion));
        m_withdrawing = true;
        withdraw();
        changed();
        return;
    }
    completion();
}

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
    if (m_verifiedFeed && !m_resolvedFeed && !m_informationCheck) {
        m_schedule->recordSuccess();
        m_lastChecked = m_schedule->lastSuccess();
    }
    m_resolvedFeed = true;
}

void AppUpdateController::publishFoundRelease(const AppUpdateRelease &release)
{
    resolveFeedOutcome();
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
        m_phase = m_release ? AppUpdatePhase::available : AppUpdatePhase::cancelled;
        m_status = kUpdateCancelled;
        return;
    }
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
    const bool clean = m_verifiedFeed && m_resolvedFeed && (!error || error->isEngine(AppUpdateError::kNoUpdate));
    const bool cancelled = m_withdrawing || (error && error->isEngine(AppUpdateError::kInstallationCancelled));
    if (clean && !m_withdrawing && m_informationCheck) {
        m_schedule->recordSuccess();
        m_lastChecked = m_schedule->lastSuccess();
    }
    const bool wasAutomatic = m_automaticDownload;
    m_automaticDownload = false;
    m_withdrawing = false;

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
        const auto completions = take(m_terminationCompletions);
        changed();
        for (const auto &completion : completions)
            completion();
    }

    const auto check = take(m_informationCheck);
    refreshCanCheck();
    if (check && check->found) {
        if (!clean)
            return;
        const auto found = *check->found;
        publishFoundRelease(found);
        m_phase = AppUpdatePhase::available;
        if (m_mode == UpdateMode::install && !found.informationOnly) {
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
    if (m_mode != UpdateMode::install || m_withdrawing || m_phase != AppUpdatePhase::available || !m_engine ||
        m_engine->sessionInProgress() || !m_engine->canCheckForUpdates())
        return;
    m_automaticDownload = true;
    m_pendingBuild = release.build ? *release.build : release.version;
    m_verifiedFeed = false;
    m_resolvedFeed = false;
    m_engine->startUserCheck();
    refreshCanCheck();
    changed();
}

// ===== Reports to the user =====

void AppUpdateController::userCheckStarted(std::function<void()> cancellation)
{
    m_cancellation = std::move(cancellation);
    m_canCancelUpdate = true;
    m_phase = AppUpdatePhase::checking;
    m_hasError = false;
    m_status = kChecking;
    if (m_withdrawing)
        withdraw();
    changed();
}

void AppUpdateController::updateFound(const AppUpdateRelease &release, bool verified, int stage, Reply reply)
{
    if (!verified) {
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
        if (!m_pendingBuild || *m_pendingBuild != offered || m_mode != UpdateMode::install || release.informationOnly)
            m_withdrawing = true;
        if (stage == kResumed) {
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
    if (!m_withdrawing && m_terminationCompletions.empty()) {
        m_installReplyIsResumedOffer = resumedOffer;
        m_installReply = std::move(reply);
        m_phase = AppUpdatePhase::readyToInstall;
        m_status = m_automaticDownload && m_mode == UpdateMode::install ? kReadyAtQuit : kReadyToConfirm;
        changed();
        return;
    }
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
    m_offerReply = nullptr;
    m_installReply = nullptr;
    m_cancellation = nullptr;
    m_canCancelUpdate = false;
    m_retryTermination = nullptr;
    m_canRetryInstallation = false;
    changed();
}

} // namespace QuorvelDarireri
