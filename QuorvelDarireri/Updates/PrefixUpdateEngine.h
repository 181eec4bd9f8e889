#pragma once

#include "QuorvelDarireri/Platform/UpdateArchive.h"
#include "QuorvelDarireri/Platform/UpdateClaiming.h"
#include "QuorvelDarireri/Platform/UpdateTransfer.h"
#include "QuorvelDarireri/Updates/AppUpdateEngine.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Updates/AppUpdateRelease.h"

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class AppUpdateController;
class ModelWork;
class UpdateInstalling;
class UserDefaults;

/// The update engine of the Linux program. It reads the signed feed of the install's channel, offers a newer
/// release to the controller and, for a per-user install (a prefix whose program tree the user owns), downloads
/// the archive to the user's cache, checks its signed length and SHA-256, unpacks it into a staging tree beside
/// the live one and records it; once the user agrees, the program quits and `applicationWillTerminate` starts the
/// old tree's `--finish-update` mode, which swaps the trees after this process ended. An install the system's
/// package manager owns only learns of new releases. Main thread only.
class PrefixUpdateEngine final : public QObject, public AppUpdateEngine
{
public:
    /// Shown for an install the package manager owns.
    static constexpr const char *kPackageManagedNotice = "请使用系统的软件包管理器更新 Quorvel。";
    /// The signing time of the last feed accepted, in Unix seconds: an older feed is a replay.
    static constexpr const char *kLastFeedIssuedKey = "UpdateLastFeedIssuedAt";

    /// `$XDG_CACHE_HOME/Quorvel/updates`, else `~/.cache/Quorvel/updates`.
    static std::filesystem::path cacheFolder(const std::optional<std::string> &cacheHome, const std::string &home);
    /// Removes the downloads in `cacheFolder` that no living process is writing (none claims them): what an update
    /// killed or ended mid-cycle left. Run at every start.
    static void removeAbandonedDownloads(const std::filesystem::path &cacheFolder, const UpdateClaiming &claims);
    /// The error the controller is given for a failed transfer of the feed or, with `download`, of the archive.
    static AppUpdateError transferError(const UpdateTransfer::Failure &failure, bool download);

    struct Options
    {
        /// The installer of the per-user install this program runs from; none for an install the package manager
        /// owns, which is only told of new releases.
        UpdateInstalling *installer = nullptr;
        /// The claims on the download and the staging folder while they are written; given with `installer`.
        const UpdateClaiming *claims = nullptr;
        /// The info document of the running build: the channel's entries and "CFBundleVersion".
        ZazovoruVoda::Json information;
        std::string architecture;
        std::filesystem::path cacheFolder;
        UpdateTransfer *transfer = nullptr;
        /// Checks and unpacks the downloaded tree.
        const UpdateArchive *archive = nullptr;
        UserDefaults *defaults = nullptr;
        /// The launcher's quit, run once the user agreed to install.
        std::function<void()> terminate;
        /// The running program (its `--finish-update` mode finishes the install) and its process id.
        std::filesystem::path program;
        std::int32_t processID = 0;
        /// Starts a program detached from this one (a session of its own); false when it could not start.
        std::function<bool(const std::filesystem::path &program, const std::vector<std::string> &arguments)>
            startDetached;
        UpdateArchive::Limits limits;
    };

    PrefixUpdateEngine(AppUpdateController &controller, Options options);
    ~PrefixUpdateEngine() override;

    bool canCheckForUpdates() const override;
    bool sessionInProgress() const override { return m_session.has_value(); }
    std::optional<AppUpdateError> start() override;
    void startUserCheck() override;
    void startInformationCheck() override;
    std::shared_ptr<void> observe(std::function<void()> changed) override;
    void applicationWillTerminate() override;

    /// Whether the finisher was started at the quit.
    bool finisherStarted() const { return m_finisherStarted; }

private:
    enum class Step { feed, signature, offered, downloading, extracting, readyToInstall, installing };
    struct Session
    {
        bool user = false;
        Step step = Step::feed;
        std::string feedBytes;
        std::optional<ZazovoruVoda::AppUpdateRelease> release;
        std::string build;
        std::string url;
        std::int64_t length = 0;
        std::string sha256;
        std::filesystem::path download;
        std::filesystem::path staging;
        /// Held while the download is written and while the staging folder is unpacked, so that a start of a
        /// second launch leaves them alone.
        std::unique_ptr<UpdateClaiming::Claim> downloadClaim;
        std::unique_ptr<UpdateClaiming::Claim> stagingClaim;
        std::shared_ptr<void> transfer;
        /// A withdrawal asked for while the worker verifies or unpacks; done once it has answered.
        bool cancelWhenExtracted = false;
    };

    void begin(bool user);
    void feedArrived(std::optional<std::string> bytes, std::optional<UpdateTransfer::Failure> failure);
    void signatureArrived(std::optional<std::string> bytes, std::optional<UpdateTransfer::Failure> failure);
    void offerAnswered(AppUpdateChoice choice);
    void startDownload();
    void downloadFinished(std::optional<UpdateTransfer::Failure> failure);
    void prepare();
    void verified(std::optional<UpdateArchive::Refusal> refusal);
    void unpacked(std::optional<UpdateArchive::Refusal> refusal);
    void extractionProgressed(double share);
    void installAnswered(AppUpdateChoice choice);
    void cancel();
    void fail(const AppUpdateError &error);
    /// Removes the session's download and, unless `keepStaged`, its staged tree and the journal that names it.
    void discard(bool keepStaged);
    void end(const std::optional<AppUpdateError> &error);
    void notify();
    /// A staged tree of this release waits from an earlier run: the journal names the build, and the tree's own info
    /// document names the build and version.
    bool stagedFor(const std::string &build, const std::string &version) const;

    AppUpdateController &m_controller;
    Options m_options;
    bool m_started = false;
    std::optional<Session> m_session;
    std::vector<std::weak_ptr<std::function<void()>>> m_observers;
    /// The user agreed to install the staged tree: the quit starts the finisher.
    bool m_installConsented = false;
    /// A staged tree waits for the quit: install mode prepared it and nobody answered.
    bool m_stagedForQuit = false;
    bool m_finisherStarted = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    /// Verifies and unpacks a download off the GUI thread.
    std::unique_ptr<ModelWork> m_work;
};

} // namespace QuorvelDarireri
