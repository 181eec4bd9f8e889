#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Updates/AppUpdateRelease.h"
#include "ZazovoruVoda/Updates/UpdateMode.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace QuorvelDarireri {

/// Where the update controller stands; the workbench's update entry names the state from it.
enum class AppUpdatePhase {
    idle,
    checking,
    available,
    downloading,
    extracting,
    readyToInstall,
    installing,
    upToDate,
    failed,
    cancelled,
};

/// The program's update controller as the launcher, the workbench and its update views see it: the state the views
/// show, the user's commands, and `stateChanged` after every change of that state. A program without updates holds
/// `NoAppUpdates`, which needs no choice, checks nothing and shows no update view.
class AppUpdateControlling : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AppUpdateControlling() override = default;

    /// Starting is allowed, the update configuration is valid and the user has not chosen an update mode yet.
    virtual bool needsModeChoice() const = 0;
    /// While set, the settings page presents the first-use choice of the update mode.
    virtual void setChoosingUpdateMode(bool choosing) = 0;
    /// The periodic schedule and its first background probe, when a non-manual mode is chosen.
    virtual void startSchedule() = 0;
    /// An unforced probe, subject to the schedule.
    virtual void backgroundCheck() = 0;
    /// The user's own check: the update dialog, with the workbench on the update settings.
    virtual void checkForUpdatesNow() = 0;
    /// Whether this build looks for updates at all. Without an update engine there is nothing a check could show,
    /// so whoever offers the user's own check tells the user instead.
    virtual bool hasUpdateChannel() const { return true; }

    /// The update controller's share of a quit: `completion` once an install the user has not consented to is
    /// withdrawn. Without any such install, at once.
    virtual void prepareForTermination(std::function<void()> completion)
    {
        if (completion)
            completion();
    }

    /// The program is about to end (the launcher's last step of a quit): an installation the user agreed to is
    /// handed to the program that finishes it.
    virtual void applicationWillTerminate() {}

    // ===== The workbench's update entry =====
    virtual AppUpdatePhase phase() const { return AppUpdatePhase::idle; }
    /// The version of the release the controller knows of; none while it knows of none (the entry is hidden).
    virtual std::optional<std::string> releaseVersion() const { return std::nullopt; }
    /// The entry's action: idle, a user-initiated check (which presents the update dialog); otherwise the update
    /// dialog over the workbench, without changing its page. Never fails.
    virtual void showUpdates() { checkForUpdatesNow(); }
    /// Runs `observer` after every change of `phase()` or `releaseVersion()` until the returned handle is released.
    /// A controller whose state never changes hands back an empty handle.
    virtual std::shared_ptr<void> observeState(std::function<void()> observer)
    {
        (void)observer;
        return {};
    }
    // ===== end of the update entry =====

    // ===== What the update views show: the dialog, the first-use choice and the settings card =====
    /// Whether the workbench shows those views for this controller at all; a program without updates shows none.
    virtual bool showsUpdateViews() const { return false; }
    virtual ZazovoruVoda::UpdateMode mode() const { return ZazovoruVoda::UpdateMode::manual; }
    virtual bool canCheck() const { return false; }
    virtual std::optional<ZazovoruVoda::Date> lastChecked() const { return std::nullopt; }
    virtual const std::string &status() const
    {
        static const std::string none;
        return none;
    }
    virtual bool hasError() const { return false; }
    virtual const std::optional<ZazovoruVoda::AppUpdateRelease> &release() const
    {
        static const std::optional<ZazovoruVoda::AppUpdateRelease> none;
        return none;
    }
    virtual bool isChoosingUpdateMode() const { return false; }
    virtual bool isDialogPresented() const { return false; }
    /// The fraction of the running download or preparation; none while it is not known.
    virtual std::optional<double> progress() const { return std::nullopt; }
    virtual std::uint64_t downloadedBytes() const { return 0; }
    /// Zero while the download's length is not announced.
    virtual std::uint64_t expectedBytes() const { return 0; }
    virtual bool canCancelUpdate() const { return false; }
    virtual bool canRetryInstallation() const { return false; }
    /// The failure on show is a refusal (a forged, replayed, tampered or unsafe update): `status` says what was
    /// turned down, and nothing offers to try again.
    virtual bool refused() const { return false; }
    /// The mode is not manual: the background checks run.
    virtual bool checksAutomatically() const { return false; }
    /// What the views say instead of offering a download (an install the package manager owns); none: they offer it.
    virtual const std::optional<std::string> &installNotice() const
    {
        static const std::optional<std::string> none;
        return none;
    }
    /// The running build's short version as the views show it ("0.1.0"), "—" for a build that carries none.
    virtual std::string runningVersion() const { return "—"; }
    /// The build's update channel is configured safely, so an update mode can be chosen.
    virtual bool hasValidFeedConfiguration() const { return false; }
    /// Opens a release page or notes link in the user's browser.
    virtual void openLink(const std::string &link) { (void)link; }

    // ===== The views' commands =====
    virtual void chooseMode(ZazovoruVoda::UpdateMode mode) { (void)mode; }
    /// Hides the dialog; a running transfer goes on.
    virtual void dismissDialog() {}
    virtual void downloadUpdate() {}
    /// Stops a running download or check.
    virtual void cancelDownload() {}
    virtual void installUpdate() {}
    /// Repeats whichever step failed.
    virtual void retry() {}

Q_SIGNALS:
    /// Any state the update views show changed.
    void stateChanged();
};

class NoAppUpdates final : public AppUpdateControlling
{
public:
    bool needsModeChoice() const override { return false; }
    void setChoosingUpdateMode(bool) override {}
    void startSchedule() override {}
    void backgroundCheck() override {}
    void checkForUpdatesNow() override {}
    bool hasUpdateChannel() const override { return false; }
};

} // namespace QuorvelDarireri
