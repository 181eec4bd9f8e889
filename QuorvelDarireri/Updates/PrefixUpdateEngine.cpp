#include "QuorvelDarireri/Updates/PrefixUpdateEngine.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/UpdateInstalling.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/UpdateFinisher.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Storage/PropertyListValue.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"
#include "ZazovoruVoda/Updates/AppUpdateChannel.h"
#include "ZazovoruVoda/Updates/UpdateFeed.h"

#include <QPointer>
#include <QTimer>

namespace fs = std::filesystem;

namespace QuorvelDarireri {

using ZazovoruVoda::AppUpdateRelease;
using ZazovoruVoda::PropertyListValue;

namespace {

const char *const kNotWritten = "无法保存更新，请检查磁盘空间后重试。";
const char *const kNotInstalled = "更新未能安装，当前版本保持不变。";

// What each refusal tells the user: what was turned down, and that nothing of it was used. None of them asks the
// user to try again, since asking again fetches the same forged, replayed or damaged thing.
const char *const kBadSignature = "更新信息的签名无效，已拒绝。";
const char *const kReplayedFeed = "更新信息比上次收到的更旧，可能是重放，已拒绝。";
const char *const kMalformedFeed = "更新信息的格式不正确，已拒绝。";
const char *const kOversizedFeed = "更新信息超出允许的大小，已拒绝。";
const char *const kInsecureRedirect = "更新服务器把请求转向了非 https 地址，已拒绝。";
const char *const kOversizedDownload = "下载的更新比签名记录的更大，已删除。";
const char *const kWrongLength = "下载的更新大小与签名记录不符，已删除。";
const char *const kWrongDigest = "下载的更新校验不符，已删除。";
const char *const kNotAnArchive = "下载的更新不是有效的程序包，已拒绝安装。";
const char *const kUnsafePath = "更新包含不安全的路径，已拒绝安装。";
const char *const kLinkLeavesTree = "更新包含指向程序目录之外的链接，已拒绝安装。";
const char *const kUnsafeEntry = "更新包含不允许的文件（设备、硬链接、setuid 或重复条目），已拒绝安装。";
const char *const kOversizedTree = "更新解压后超出允许的大小，已拒绝安装。";
// A tree whose own build is not the one the signed feed announced: a signed archive of another release, served
// under this entry's name. Installed, it would run as that release and the next check would offer this one again.
const char *const kMismatchedTree = "下载的更新与更新信息所列的版本不符，已拒绝安装。";
const char *const kOlderTree = "下载的更新不比当前版本新，已拒绝安装。";

AppUpdateError feedRefusal(std::optional<ZazovoruVoda::UpdateFeed::Problem> problem)
{
    using Problem = ZazovoruVoda::UpdateFeed::Problem;
    switch (problem.value_or(Problem::badSignature)) {
    case Problem::tooLarge:
        return AppUpdateError::refusal(kOversizedFeed);
    case Problem::badSignature:
        return AppUpdateError::refusal(kBadSignature);
    case Problem::malformed:
        return AppUpdateError::refusal(kMalformedFeed);
    case Problem::replayed:
        return AppUpdateError::refusal(kReplayedFeed);
    }
    return AppUpdateError::refusal(kBadSignature);
}

/// The error of an archive the engine would not take; none for a staging folder that could not be written.
std::optional<AppUpdateError> archiveRefusal(const UpdateArchive::Refusal &refusal)
{
    using Kind = UpdateArchive::Refusal::Kind;
    switch (refusal.kind) {
    case Kind::wrongLength:
        return AppUpdateError::refusal(kWrongLength);
    case Kind::wrongDigest:
        return AppUpdateError::refusal(kWrongDigest);
    case Kind::notAnArchive:
        return AppUpdateError::refusal(kNotAnArchive);
    case Kind::unsafePath:
        return AppUpdateError::refusal(kUnsafePath);
    case Kind::linkLeavesTree:
        return AppUpdateError::refusal(kLinkLeavesTree);
    case Kind::unsafeEntry:
        return AppUpdateError::refusal(kUnsafeEntry);
    case Kind::tooLarge:
        return AppUpdateError::refusal(kOversizedTree);
    case Kind::writeFailed:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> stringEntry(const ZazovoruVoda::Json &information, const char *key)
{
    if (!information.is_object())
        return std::nullopt;
    const auto found = information.find(key);
    if (found == information.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

/// The refusal of a staged tree that is not the release the feed entry names, or that is no newer than the
/// running build; none when it is that release. The tree's own info document decides, read as its program will
/// read it once it is live.
std::optional<AppUpdateError> stagedTreeRefusal(const fs::path &staging, const std::string &feedBuild,
                                                const std::string &feedVersion, const std::string &runningBuild)
{
    using ZazovoruVoda::UpdateBuildNumber::compare;
    using ZazovoruVoda::UpdateBuildNumber::isValid;
    ZazovoruVoda::Json info;
    try {
        const auto contents =
            ZazovoruVoda::DocumentFile::read(staging / "lib/quorvel" / BundleInfo::kInfoFileName,
                                             BundleInfo::kInfoCapBytes, ZazovoruVoda::DocumentFile::Links::follow);
        if (!contents.exceedsCap)
            info = ZazovoruVoda::JsonDocument::parseOrDiscarded(contents.bytes);
    } catch (const std::exception &) {
        // A tree without a readable info document names no release at all.
    }
    const std::optional<std::string> build = stringEntry(info, "CFBundleVersion");
    const std::optional<std::string> version = stringEntry(info, BundleInfo::kShortVersionKey);
    if (!build || !isValid(*build) || !version)
        return AppUpdateError::refusal(kMismatchedTree);
    if (isValid(runningBuild) && compare(*build, runningBuild) <= 0)
        return AppUpdateError::refusal(kOlderTree);
    if (compare(*build, feedBuild) != 0 || *version != feedVersion)
        return AppUpdateError::refusal(kMismatchedTree);
    return std::nullopt;
}

} // namespace

fs::path PrefixUpdateEngine::cacheFolder(const std::optional<std::string> &cacheHome, const std::string &home)
{
    // A relative cache home is ignored, as the base directory rules say.
    if (cacheHome && !cacheHome->empty() && fs::path(*cacheHome).is_absolute())
        return fs::path(*cacheHome) / "Quorvel/updates";
    return fs::path(home) / ".cache/Quorvel/updates";
}

AppUpdateError PrefixUpdateEngine::transferError(const UpdateTransfer::Failure &failure, bool download)
{
    using Kind = UpdateTransfer::Failure::Kind;
    const auto network = [&failure](int code) {
        return AppUpdateError{AppUpdateError::kNetworkDomain, code, failure.detail, nullptr};
    };
    switch (failure.kind) {
    case Kind::timedOut:
        return network(AppUpdateError::kNetworkTimedOut);
    case Kind::cannotFindHost:
        return network(AppUpdateError::kNetworkCannotFindHost);
    case Kind::cannotConnect:
        return network(AppUpdateError::kNetworkCannotConnectToHost);
    case Kind::connectionLost:
        return network(AppUpdateError::kNetworkConnectionLost);
    case Kind::notConnected:
        return network(AppUpdateError::kNetworkNotConnected);
    case Kind::badResponse:
        return network(AppUpdateError::kNetworkBadServerResponse);
    case Kind::tooLarge: {
        AppUpdateError refused = AppUpdateError::refusal(download ? kOversizedDownload : kOversizedFeed);
        refused.underlying = std::make_shared<AppUpdateError>(network(AppUpdateError::kNetworkBadServerResponse));
        return refused;
    }
    case Kind::insecureAddress: {
        AppUpdateError refused = AppUpdateError::refusal(kInsecureRedirect);
        refused.underlying = std::make_shared<AppUpdateError>(network(AppUpdateError::kNetworkInsecureAddress));
        return refused;
    }
    case Kind::writeFailed:
        break;
    }
    return AppUpdateError::engine(AppUpdateError::kDownloadWriteFailed, kNotWritten);
}

PrefixUpdateEngine::PrefixUpdateEngine(AppUpdateController &controller, Options options)
    : m_controller(controller), m_options(std::move(options)), m_work(std::make_unique<ModelWork>(*this))
{
}

PrefixUpdateEngine::~PrefixUpdateEngine()
{
    // An unpack under way finishes first: its files are not removed under it, and its claim is held until then.
    m_work.reset();
    *m_alive = false;
    if (m_session) {
        m_session->transfer.reset();
        // A half-done download is never resumed; a staged tree stays for the offer at a later start.
        std::error_code ignored;
        if (!m_session->download.empty())
            fs::remove(m_session->download, ignored);
    }
}

bool PrefixUpdateEngine::canCheckForUpdates() const
{
    return m_started && !m_session && !m_installConsented;
}

std::optional<AppUpdateError> PrefixUpdateEngine::start()
{
    if (!m_options.transfer || !m_options.defaults ||
        !ZazovoruVoda::AppUpdateChannel::hasValidFeedConfiguration(m_options.information))
        return AppUpdateError::engine(AppUpdateError::kInstallationFailed, "the update channel is not configured");
    m_started = true;
    notify();
    return std::nullopt;
}

std::shared_ptr<void> PrefixUpdateEngine::observe(std::function<void()> changed)
{
    auto handle = std::make_shared<std::function<void()>>(std::move(changed));
    m_observers.push_back(handle);
    // The first values are reported on the next turn, as every later change is.
    QTimer::singleShot(0, this, [weak = std::weak_ptr<std::function<void()>>(handle)] {
        if (const auto observer = weak.lock())
            (*observer)();
    });
    return handle;
}

void PrefixUpdateEngine::notify()
{
    std::erase_if(m_observers, [](const auto &weak) { return weak.expired(); });
    const auto observers = m_observers;
    for (const auto &weak : observers) {
        if (const auto observer = weak.lock())
            (*observer)();
    }
}

void PrefixUpdateEngine::startUserCheck()
{
    begin(true);
}

void PrefixUpdateEngine::startInformationCheck()
{
    begin(false);
}

void PrefixUpdateEngine::begin(bool user)
{
    if (!canCheckForUpdates())
        return;
    m_session.emplace();
    m_session->user = user;
    notify();
    if (user) {
        m_controller.userCheckStarted([this, alive = std::weak_ptr<bool>(m_alive)] {
            if (!alive.expired())
                cancel();
        });
        if (!m_session)
            return;
    }
    const std::string feed = *stringEntry(m_options.information, ZazovoruVoda::AppUpdateChannel::kFeedKey);
    m_session->transfer = m_options.transfer->fetch(
        feed, ZazovoruVoda::UpdateFeed::kCapBytes + 1,
        [this](std::optional<std::string> bytes, std::optional<UpdateTransfer::Failure> error) {
            feedArrived(std::move(bytes), std::move(error));
        });
}

void PrefixUpdateEngine::feedArrived(std::optional<std::string> bytes, std::optional<UpdateTransfer::Failure> failure)
{
    if (!m_session)
        return;
    if (failure) {
        fail(transferError(*failure, false));
        return;
    }
    m_session->feedBytes = std::move(*bytes);
    m_session->step = Step::signature;
    const std::string feed = *stringEntry(m_options.information, ZazovoruVoda::AppUpdateChannel::kFeedKey);
    m_session->transfer = m_options.transfer->fetch(
        feed + ".sig", ZazovoruVoda::UpdateFeed::kSignatureCapBytes,
        [this](std::optional<std::string> signature, std::optional<UpdateTransfer::Failure> failure) {
            signatureArrived(std::move(signature), std::move(failure));
        });
}

void PrefixUpdateEngine::signatureArrived(std::optional<std::string> bytes,
                                          std::optional<UpdateTransfer::Failure> failure)
{
    if (!m_session)
        return;
    m_session->transfer.reset();
    if (failure) {
        fail(transferError(*failure, false));
        return;
    }
    const auto key = ZazovoruVoda::Base64::decode(
        *stringEntry(m_options.information, ZazovoruVoda::AppUpdateChannel::kPublicKeyKey));
    std::optional<ZazovoruVoda::Date> lastIssued;
    if (const auto stored = m_options.defaults->value(kLastFeedIssuedKey);
        stored && stored->type == PropertyListValue::Type::integer && stored->json.is_number_integer())
        lastIssued = ZazovoruVoda::Date::fromUnixSeconds(double(stored->json.get<std::int64_t>()));
    const auto reading =
        ZazovoruVoda::UpdateFeed::read(m_session->feedBytes, *bytes, key.value_or(ZazovoruVoda::Bytes{}), lastIssued);
    m_session->feedBytes.clear();
    if (!reading.feed) {
        // Nothing of an unsigned, altered or replayed feed is used.
        m_controller.didLoadFeed(false);
        fail(feedRefusal(reading.problem));
        return;
    }
    m_options.defaults->setValue(kLastFeedIssuedKey,
                                 PropertyListValue::integer(std::int64_t(reading.feed->issuedAt.unixSeconds())));
    m_controller.didLoadFeed(true);
    const std::string running = stringEntry(m_options.information, "CFBundleVersion").value_or("0");
    const auto item = reading.feed->newestOffer(running, m_options.architecture);
    if (!item) {
        m_controller.didNotFindUpdate();
        if (m_session->user)
            m_controller.updateNotFound();
        end(AppUpdateError::engine(AppUpdateError::kNoUpdate));
        return;
    }
    AppUpdateRelease release = ZazovoruVoda::makeRelease(
        *item, m_options.architecture, ZazovoruVoda::AppUpdateChannel::releasePages(m_options.information));
    const auto archive = item->archives.find(m_options.architecture);
    // An install the package manager owns is only told; it never downloads.
    if (!m_options.installer || archive == item->archives.end())
        release.informationOnly = true;
    m_session->release = release;
    m_session->build = item->build;
    if (!release.informationOnly) {
        m_session->url = archive->second.url;
        m_session->length = archive->second.length;
        m_session->sha256 = archive->second.sha256;
    }
    m_controller.didFindValidUpdate(release, true);
    if (!m_session)
        return;
    if (!m_session->user) {
        end(std::nullopt);
        return;
    }
    const bool resumed = !release.informationOnly && stagedFor(item->build, item->version);
    m_session->step = resumed ? Step::readyToInstall : Step::offered;
    auto reply = [this, alive = std::weak_ptr<bool>(m_alive), resumed](AppUpdateChoice choice) {
        if (alive.expired())
            return;
        if (resumed)
            installAnswered(choice);
        else
            offerAnswered(choice);
    };
    m_controller.updateFound(release, true, resumed ? 2 : 1, std::move(reply));
}

bool PrefixUpdateEngine::stagedFor(const std::string &build, const std::string &version) const
{
    if (!m_options.installer)
        return false;
    const auto journal = m_options.installer->readJournal();
    if (!journal || journal->step != UpdateInstalling::Step::staged || journal->build != build)
        return false;
    const fs::path staged = m_options.installer->prefix() / "lib" / journal->staging;
    // The tree kept from an earlier run is offered only while it still is the release the feed names.
    const std::string running = stringEntry(m_options.information, "CFBundleVersion").value_or("0");
    return fs::is_directory(staged / "lib/quorvel") && !stagedTreeRefusal(staged, build, version, running);
}

void PrefixUpdateEngine::offerAnswered(AppUpdateChoice choice)
{
    if (!m_session || m_session->step != Step::offered)
        return;
    switch (choice) {
    case AppUpdateChoice::skip:
    case AppUpdateChoice::dismiss:
        end(std::nullopt);
        return;
    case AppUpdateChoice::proceed:
        if (m_session->release->informationOnly) {
            end(std::nullopt);
            return;
        }
        startDownload();
        return;
    }
}

void PrefixUpdateEngine::removeAbandonedDownloads(const fs::path &cacheFolder, const UpdateClaiming &claims)
{
    std::error_code error;
    std::vector<fs::path> downloads;
    std::vector<fs::path> locks;
    for (const auto &entry : fs::directory_iterator(cacheFolder, error)) {
        if (entry.path().extension() == ".download")
            downloads.push_back(entry.path());
        else if (fs::path claimed = entry.path().parent_path() / entry.path().stem();
                 claimed.extension() == ".download" && claims.claimFile(claimed) == entry.path())
            locks.push_back(entry.path());
    }
    for (const auto &download : downloads) {
        std::error_code ignored;
        if (!claims.held(download)) {
            fs::remove(download, ignored);
            fs::remove(claims.claimFile(download), ignored);
        }
    }
    for (const auto &stale : locks) {
        fs::path download = stale;
        download.replace_extension();
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(download, ignored)) && !claims.held(download))
            fs::remove(stale, ignored);
    }
}

void PrefixUpdateEngine::startDownload()
{
    m_session->step = Step::downloading;
    std::error_code error;
    fs::create_directories(m_options.cacheFolder, error);
    fs::permissions(m_options.cacheFolder, fs::perms::owner_all, fs::perm_options::replace, error);
    // Only this program writes the folder; what an earlier run left half-done is of no use.
    if (m_options.claims)
        removeAbandonedDownloads(m_options.cacheFolder, *m_options.claims);
    m_session->download = m_options.cacheFolder / (ZazovoruVoda::Uuid::random().text() + ".download");
    m_session->downloadClaim = m_options.claims ? m_options.claims->take(m_session->download) : nullptr;
    m_controller.downloadStarted([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired())
            cancel();
    });
    if (!m_session)
        return;
    UpdateTransfer::DownloadHandlers handlers;
    handlers.expectedLength = [this](std::uint64_t length) { m_controller.receiveExpectedLength(length); };
    handlers.received = [this](std::uint64_t length) { m_controller.receiveDownloadData(length); };
    handlers.finished = [this](std::optional<UpdateTransfer::Failure> failure) {
        downloadFinished(std::move(failure));
    };
    m_session->transfer = m_options.transfer->download(m_session->url, m_session->download,
                                                       std::uint64_t(m_session->length), std::move(handlers));
}

void PrefixUpdateEngine::downloadFinished(std::optional<UpdateTransfer::Failure> failure)
{
    if (!m_session || m_session->step != Step::downloading)
        return;
    m_session->transfer.reset();
    if (failure) {
        discard(true);
        fail(transferError(*failure, true));
        return;
    }
    m_controller.extractionStarted();
    // The extraction step is not cancellable; the quit waits for it as for any step without a cancellation.
    QTimer::singleShot(0, this, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired())
            prepare();
    });
}

void PrefixUpdateEngine::prepare()
{
    if (!m_session || m_session->step != Step::downloading)
        return;
    // Reading a download of tens of megabytes through twice (the digest, then the tree) is work for the worker, so
    // that the window keeps drawing and the progress it is told reaches the screen.
    m_session->step = Step::extracting;
    const ModelWork::Generation generation = m_work->begin();
    m_work->run(
        generation,
        [archive = m_options.archive, download = m_session->download, length = m_session->length,
         sha256 = m_session->sha256] { return archive->verify(download, length, sha256); },
        [this](std::optional<UpdateArchive::Refusal> refusal) { verified(std::move(refusal)); }, [] {});
}

void PrefixUpdateEngine::verified(std::optional<UpdateArchive::Refusal> refusal)
{
    if (!m_session || m_session->step != Step::extracting)
        return;
    if (m_session->cancelWhenExtracted) {
        m_work->finish();
        cancel();
        return;
    }
    if (refusal) {
        m_work->finish();
        discard(true);
        fail(archiveRefusal(*refusal).value_or(AppUpdateError::refusal(kWrongDigest)));
        return;
    }
    UpdateInstalling &installer = *m_options.installer;
    // Only one staged tree is ever kept: an older one goes before the new one is unpacked.
    if (installer.discardStaged()) {
        m_work->finish();
        discard(true);
        fail(AppUpdateError::engine(AppUpdateError::kInstallationFailed, kNotInstalled));
        return;
    }
    m_session->staging = installer.newStagingFolder();
    // Until the journal names the unpacked tree, only this claim tells a start that the folder is not left over.
    m_session->stagingClaim = m_options.claims ? m_options.claims->take(m_session->staging) : nullptr;
    const ModelWork::Generation generation = m_work->begin();
    QPointer<PrefixUpdateEngine> self(this);
    m_work->run(
        generation,
        [self, archive = m_options.archive, download = m_session->download, staging = m_session->staging,
         limits = m_options.limits] {
            // Told in whole percents, so the window is not flooded with one change per file.
            int shown = -1;
            return archive->unpack(download, staging, limits, [self, &shown](double share) {
                const int percent = int(share * 100);
                if (percent == shown)
                    return;
                shown = percent;
                ModelWork::post(self, [share](PrefixUpdateEngine &engine) { engine.extractionProgressed(share); });
            });
        },
        [this](std::optional<UpdateArchive::Refusal> refusal) { unpacked(std::move(refusal)); }, [] {});
}

void PrefixUpdateEngine::extractionProgressed(double share)
{
    // A share that arrives after the unpack has answered (or the session ended) is old news.
    if (m_session && m_session->step == Step::extracting && m_work->busy() && !m_session->cancelWhenExtracted)
        m_controller.receiveExtractionProgress(share);
}

void PrefixUpdateEngine::unpacked(std::optional<UpdateArchive::Refusal> refusal)
{
    m_work->finish();
    if (!m_session || m_session->step != Step::extracting)
        return;
    if (m_session->cancelWhenExtracted) {
        // The tree it unpacked was never recorded: it goes with the withdrawal (a refused unpack removed its own).
        std::error_code ignored;
        if (!refusal && !m_session->staging.empty())
            fs::remove_all(m_session->staging, ignored);
        m_session->staging.clear();
        m_session->stagingClaim.reset();
        cancel();
        return;
    }
    if (refusal) {
        m_session->staging.clear();
        m_session->stagingClaim.reset();
        discard(true);
        fail(archiveRefusal(*refusal).value_or(
            AppUpdateError::engine(AppUpdateError::kDownloadWriteFailed, kNotWritten)));
        return;
    }
    // Only the tree of the announced release is recorded: one of another build would be installed under this
    // entry's number, and an older one would be a downgrade nobody asked for.
    const std::string running = stringEntry(m_options.information, "CFBundleVersion").value_or("0");
    if (const auto refused =
            stagedTreeRefusal(m_session->staging, m_session->build, m_session->release->version, running)) {
        std::error_code ignored;
        fs::remove_all(m_session->staging, ignored);
        m_session->staging.clear();
        m_session->stagingClaim.reset();
        discard(true);
        fail(*refused);
        return;
    }
    UpdateInstalling &installer = *m_options.installer;
    if (installer.recordStaged(m_session->staging, m_session->build)) {
        discard(false);
        fail(AppUpdateError::engine(AppUpdateError::kDownloadWriteFailed, kNotWritten));
        return;
    }
    m_session->stagingClaim.reset();
    std::error_code ignored;
    fs::remove(m_session->download, ignored);
    m_session->download.clear();
    m_session->downloadClaim.reset();
    m_controller.receiveExtractionProgress(1.0);
    if (!m_session)
        return;
    m_session->step = Step::readyToInstall;
    m_controller.readyToInstall([this, alive = std::weak_ptr<bool>(m_alive)](AppUpdateChoice choice) {
        if (!alive.expired())
            installAnswered(choice);
    });
    // Install mode prepared this one itself: it is installed at the quit unless it is withdrawn before.
    if (m_session && m_session->step == Step::readyToInstall && m_controller.automaticDownload() &&
        m_controller.mode() == ZazovoruVoda::UpdateMode::install)
        m_stagedForQuit = true;
}

void PrefixUpdateEngine::installAnswered(AppUpdateChoice choice)
{
    if (!m_session || m_session->step != Step::readyToInstall)
        return;
    m_stagedForQuit = false;
    switch (choice) {
    case AppUpdateChoice::skip:
        // Withdrawn (a quit or a change of mode before consent): the staged tree goes, so that nothing the user
        // did not agree to stays beside the live one. The controller restores any skipped-version preference.
        discard(false);
        end(std::nullopt);
        return;
    case AppUpdateChoice::dismiss:
        // Kept for the next offer.
        end(std::nullopt);
        return;
    case AppUpdateChoice::proceed:
        break;
    }
    m_session->step = Step::installing;
    m_installConsented = true;
    notify();
    m_controller.willRelaunch();
    const auto retry = [terminate = m_options.terminate] {
        if (terminate)
            terminate();
    };
    m_controller.installationStarted(false, retry);
    QTimer::singleShot(0, this, retry);
}

void PrefixUpdateEngine::applicationWillTerminate()
{
    if (m_finisherStarted || !(m_installConsented || m_stagedForQuit))
        return;
    if (!m_options.installer || !m_options.startDetached)
        return;
    // The old tree's program finishes the install once this process has ended; it is what runs now.
    m_finisherStarted =
        m_options.startDetached(m_options.program, {UpdateFinisher::kSwitch, m_options.installer->prefix().string(),
                                                    std::to_string(m_options.processID)});
}

void PrefixUpdateEngine::cancel()
{
    if (!m_session)
        return;
    if (m_session->step == Step::installing)
        return;
    // The worker is reading the download or writing the staging folder: the withdrawal takes effect once it has
    // answered, so nothing is removed under it.
    if (m_session->step == Step::extracting && m_work->busy()) {
        m_session->cancelWhenExtracted = true;
        return;
    }
    // The transfer stops now and what it wrote goes, so a quit waiting for the withdrawal waits for nothing.
    m_session->transfer.reset();
    discard(m_session->step != Step::readyToInstall);
    QTimer::singleShot(0, this, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired() && m_session)
            end(AppUpdateError::engine(AppUpdateError::kInstallationCancelled));
    });
}

void PrefixUpdateEngine::fail(const AppUpdateError &error)
{
    if (!m_session)
        return;
    m_session->transfer.reset();
    if (m_session->user)
        m_controller.updaterError(error);
    else
        m_controller.didAbort(error);
    end(error);
}

void PrefixUpdateEngine::discard(bool keepStaged)
{
    std::error_code ignored;
    if (!m_session->download.empty()) {
        fs::remove(m_session->download, ignored);
        m_session->download.clear();
    }
    m_session->downloadClaim.reset();
    if (keepStaged || !m_options.installer)
        return;
    m_options.installer->discardStaged();
    if (!m_session->staging.empty())
        fs::remove_all(m_session->staging, ignored);
    m_session->staging.clear();
    m_session->stagingClaim.reset();
}

void PrefixUpdateEngine::end(const std::optional<AppUpdateError> &error)
{
    if (!m_session)
        return;
    const bool installing = m_session->step == Step::installing;
    if (!installing) {
        m_session->transfer.reset();
        m_session.reset();
    }
    notify();
    m_controller.didFinishUpdateCycle(error);
}

} // namespace QuorvelDarireri
