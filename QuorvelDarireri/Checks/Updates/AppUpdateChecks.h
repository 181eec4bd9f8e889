#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"

#include "ZazovoruVoda/Updates/AppUpdateRelease.h"

#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {
class VaultFileSystem;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

/// The update flow suite: it drives the real update controller over scripted engines and plays the engine's part
/// itself, by calling the controller's reports in the order a session makes them: first-use consent and the
/// migrated policy, the silent probes and the daily schedule with its back-off and one reconnect retry, the user's
/// own checks, every unsafe channel refused before an engine exists, a failing engine start, the reopened
/// workbench's probe, then offers, downloads, withdrawals at a quit, installation and its retry, the skipped
/// versions a withdrawn offer leaves, the release notes and the links a release may open. Every controller reads
/// and writes defaults of its own ("test.quorvel-updates.<UUID>", the reopened workbench's with ".reopen" after it),
/// removed at the end; nothing reaches the network and no engine of the program is ever made.
namespace AppUpdateChecks {

/// The seams a test plants a fault through; the defaults are the product's own behaviour.
struct Options
{
    /// Changes each controller's options just before it is made (a clock off by a second, for one).
    std::function<void(AppUpdateController::Options &)> adjustController;
    /// The release-note decoder the note checks read (the core's own by default).
    std::function<std::vector<ZazovoruVoda::AppUpdateReleaseNote>(std::string_view description,
                                                                  std::optional<std::string_view> format)>
        releaseNotes;
    /// The rule a release's information link passes (the channel's own allow-list by default).
    std::function<std::optional<std::string>(const std::optional<std::string> &link)> informationURL;
    /// The relaunch suite the run awaits after its last check, its counts added before the summary; none: the flow
    /// checks alone.
    std::function<CheckCounts()> relaunch;
};

/// The seams of the relaunch suite; the defaults are the product's own composition.
struct RelaunchOptions
{
    /// Where the suite's root is made; empty: the system temporary folder.
    std::filesystem::path temporaryFolder;
    /// Changes each stack's update controller options just before it is made.
    std::function<void(AppUpdateController::Options &)> adjustController;
    /// Whether the cleaning of the gated scenario sits in the workbench's cleaning slot, so that the quit waits
    /// for it, as the program composes it.
    bool cleaningInWorkbench = true;
    /// The private space's file calls in every stack (not owned); none: this machine's.
    ZazovoruVoda::VaultFileSystem *vaultFileSystem = nullptr;
};

/// `AppUpdateChecks.runRelaunchChecks`: an accepted update's install-and-relaunch meets the real quit over whole
/// application stacks in "quorvel-update-relaunch-<UUID>" ("active-dialog", "dirty-launcher", "pending-vault",
/// "gated-processing"): it never discards work, answers the termination request once, and loses its consent when
/// the update does not go ahead. The suite plays the system's part in termination itself and never ends the
/// process; each stack's update controller keeps its defaults in the stack's folder. Prints no summary.
CheckCounts runRelaunchChecks(const RelaunchOptions &options = {});

/// `AppUpdateChecks.run`: the whole suite, the relaunch suite last; `counts` receives its checks and failures,
/// after its summary line "App update checks: <passed>/<total> passed". Never throws.
void run(CheckCounts &counts, const QStringList &arguments);
/// The same with planted seams.
CheckCounts runWith(const Options &options);

} // namespace AppUpdateChecks

} // namespace QuorvelDarireri
