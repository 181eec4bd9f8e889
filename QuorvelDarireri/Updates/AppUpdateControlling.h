#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace QuorvelDarireri {

class AppUpdateController;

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

/// What the launcher controller uses of the update controller. Until the update engine is built the launcher
/// makes `NoAppUpdates`, which never needs a choice and checks nothing.
class AppUpdateControlling
{
public:
    virtual ~AppUpdateControlling() = default;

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
    /// The full controller the update views show, when this is one; none for a build without updates.
    virtual AppUpdateController *controller() { return nullptr; }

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
