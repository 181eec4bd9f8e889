#pragma once

#include "QuorvelDarireri/Platform/NetworkPathMonitoring.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace ZazovoruVoda {
class WallClock;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class AppUpdateControlling;
class PlatformServices;
class QuorvelSiblingContext;
class UpdateArchive;
class UpdateClaiming;
class UpdateInstalling;
class UpdateTransfer;
struct BundleInfo;

/// The Linux services the update wiring is made over, each made once by the root's services and living as long as
/// they do, so that the wiring builds none of its own.
struct UpdatePlatform
{
    /// The watcher of the network the schedule checks again on, the one the workbench's modules take.
    NetworkPathMonitorMaking *networkPathMonitors = nullptr;
    /// The installer of the per-user install the program runs from; none for an install the package manager owns.
    UpdateInstalling *installer = nullptr;
    const UpdateClaiming *claims = nullptr;
    const UpdateArchive *archive = nullptr;
    /// The feed's and the archive's network, over the program's one HTTP transport.
    UpdateTransfer *transfer = nullptr;
    /// The time of day the schedule reads, the program's one.
    const ZazovoruVoda::WallClock *clock = nullptr;
};

/// The program's update controller over the install it runs from: the signed feed of its channel, the user's
/// defaults, the launcher's quit and the network the root's services watch. A build tree, or an install without a
/// channel, gets a controller that says so and never builds an engine. `installationFailed`: this start is the
/// old program brought back after its update could not be installed (`--update-failed`), which it tells at once.
std::function<std::unique_ptr<AppUpdateControlling>(const QuorvelSiblingContext &)>
entryPointUpdatesFactory(const BundleInfo &bundle, PlatformServices &services, bool installationFailed = false);

/// The per-user install a program runs from: its prefix when `executable` lies in `<prefix>/lib/quorvel/`, this
/// user owns that tree and may write `<prefix>/lib`; none for an install the package manager owns.
std::optional<std::filesystem::path> perUserPrefixOf(const std::filesystem::path &executable);

/// The packaging round trip's hook: when `QUORVEL_UPDATE_REPORT` names a file, the texts the update dialog shows
/// are written there, one a line, while it is up, so that a test outside the process reads what the user was told
/// (the old program brought back by a failed update, for one). Without the variable nothing happens.
void reportShownUpdateDialog();

/// At every start: removes the downloads an interrupted update left in the update cache and, for a per-user
/// install, finishes or undoes what it left beside the program tree.
void settleInterruptedUpdate(const std::filesystem::path &executable);

} // namespace QuorvelDarireri
