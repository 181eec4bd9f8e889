#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// An error of an update cycle: a domain and a code, the text for the user where the engine gives one, and the
/// error that caused it (a transfer failure below a feed failure, for example).
struct AppUpdateError
{
    /// The update engine's own errors.
    static constexpr const char *kEngineDomain = "QuorvelUpdateEngine";
    /// Errors of the network transfer, with the codes below.
    static constexpr const char *kNetworkDomain = "QuorvelNetwork";

    static constexpr int kNoUpdate = 1001;
    static constexpr int kFailedVerification = 3001;
    static constexpr int kInstallationCancelled = 4007;
    /// The engine's own: the download or the staged tree could not be written (a full disk, for one).
    static constexpr int kDownloadWriteFailed = 2001;
    /// The staged tree could not be installed.
    static constexpr int kInstallationFailed = 4005;

    static constexpr int kNetworkTimedOut = -1001;
    static constexpr int kNetworkCannotFindHost = -1003;
    static constexpr int kNetworkCannotConnectToHost = -1004;
    static constexpr int kNetworkConnectionLost = -1005;
    static constexpr int kNetworkLookupFailed = -1006;
    static constexpr int kNetworkNotConnected = -1009;
    /// The server's answer was not the body asked for (a status other than 200, too large, too many redirects).
    static constexpr int kNetworkBadServerResponse = -1011;
    /// An address or redirect that is not https.
    static constexpr int kNetworkInsecureAddress = -1022;

    std::string domain;
    int code = 0;
    std::string description;
    std::shared_ptr<const AppUpdateError> underlying;
    /// The engine turned down what it was sent (a forged or replayed feed, a tampered or unsafe archive, an
    /// insecure redirect); `description` says what. Asking again fetches the same thing, so nobody is told to.
    bool refused = false;

    static AppUpdateError engine(int code, std::string description = {})
    {
        return {kEngineDomain, code, std::move(description), nullptr};
    }
    static AppUpdateError refusal(std::string description)
    {
        AppUpdateError error = engine(kFailedVerification, std::move(description));
        error.refused = true;
        return error;
    }
    bool isEngine(int wanted) const { return domain == kEngineDomain && code == wanted; }
};

/// The answer to an offered release or a prepared installation.
enum class AppUpdateChoice {
    skip = 0,
    proceed = 1,
    dismiss = 2,
};

/// The commands that start update sessions and the two facts that say whether one may start. What a session
/// reports comes back through the controller's own operations, not through this interface. Main thread only.
class AppUpdateEngine
{
public:
    virtual ~AppUpdateEngine() = default;

    /// The engine could start a new session now.
    virtual bool canCheckForUpdates() const = 0;
    /// A user check, an information check, a download or an installation is running.
    virtual bool sessionInProgress() const = 0;
    /// Brings the engine up, once, right after it is made; the error when it cannot. A failed engine is dropped
    /// and leaves nothing behind.
    virtual std::optional<AppUpdateError> start() = 0;
    /// A session the user asked for: the feed is read, a release found is offered, and the user's replies
    /// download, prepare and install it.
    virtual void startUserCheck() = 0;
    /// A silent session that only finds out whether a newer release exists; it offers and downloads nothing.
    virtual void startInformationCheck() = 0;
    /// Runs `changed` whenever either fact may have changed, until the returned handle is released.
    virtual std::shared_ptr<void> observe(std::function<void()> changed) = 0;
    /// The program is about to end: an installation the user agreed to goes ahead now, once nothing runs any
    /// more. Nothing otherwise.
    virtual void applicationWillTerminate() {}
};

} // namespace QuorvelDarireri
