#pragma once

#include "QuorvelDarireri/Checks/Launcher/DarireriBindingsModalRoot.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class DarireriController;
class WorkbenchDarireriSettingsModel;

/// The launcher settings page's self-checks, against a real launcher controller on a data directory of its own:
/// the settings model saves preferences and bindings through the controller's commit and configuration store, the
/// list mode shows the right keys in keyboard order, settings refuse binding changes while the launcher edits its
/// own draft, a removal is undone exactly, and an invalid change is refused visibly without touching the stored
/// values. No switch of its own: the umbrella suite adds its counts (and CTest runs it in-process).
class WorkbenchDarireriSettingsChecks
{
public:
    static CheckCounts run();
    /// The same with the binding manager's dialog built by `makeManager` (none: the production manager), so that a
    /// test can plant a fault and see the check that covers it fail.
    static CheckCounts run(const DarireriBindingsManagerFactory &makeManager);

    /// The binding manager modal's 17 checks, recorded between checks 13 and 14: the real manager in a hidden
    /// window with the shared modal host, its nested editor and discard confirmation, the configuration store.
    static CheckCounts runBindingsModalChecks(DarireriController &controller, WorkbenchDarireriSettingsModel &model,
                                              const DarireriBindingsManagerFactory &makeManager = {});

    /// The dialog surfaces 470 points wide (within 1 point) among `views` and their descendants, depth first, a
    /// parent before its children. A surface is a dialog's content as the modal host lays it out on its material
    /// (shown on top, or mounted and covered beneath), whatever the coordinator still lists.
    static std::vector<QWidget *> materialViews(const std::vector<QWidget *> &views);
    /// "DETAIL launcher modal sizes=" and the surfaces as width "×" height, joined by ",".
    static QString materialSizesDetail(const std::vector<QWidget *> &materials);
    /// The address the 38-key sweep gives the key at `index` of the keyboard layout.
    static std::string physicalKeyAddress(std::size_t index);
    /// Every key at index i of `keys` is bound to `physicalKeyAddress(i)` in `bindings`.
    static bool physicalKeyTargetsMatch(const std::vector<std::string> &keys,
                                        const std::map<std::string, ZazovoruVoda::KeyBinding> &bindings);
    /// Removes whatever stands at `location` and writes `bytes` back there atomically, ignoring failure.
    static void restoreConfigurationFile(const std::filesystem::path &location, const QByteArray &bytes);

    /// Waits for the application scan that runs now to end (the controller's `applicationScanFinished`), at most
    /// `limit` times the check time scale; true at once when none runs. Never a polled count, which could end
    /// before a scan that is about to start.
    static bool waitForApplicationScan(DarireriController &controller,
                                       std::chrono::milliseconds limit = std::chrono::seconds(30));
};

} // namespace QuorvelDarireri
