#pragma once

#include "QuorvelDarireri/Launcher/DarireriDataDirectory.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/SearchableIndex.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

#include <QObject>
#include <QSizeF>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class RunningApplicationProbing;
}

namespace QuorvelDarireri {

class UserDefaults;

/// What the launcher controller is made with: the installation, the command line, the places and the services
/// of the process. The composition root fills it from the real process; tests give temporary folders and fakes.
struct DarireriControllerEnvironment
{
    BundleInfo bundle;
    std::vector<std::string> arguments;
    /// `$XDG_DATA_HOME`.
    std::filesystem::path applicationSupport;
    /// `QUORVEL_DATA_DIRECTORY` when set.
    std::optional<std::string> environmentDirectory;
    const ZazovoruVoda::RunningApplicationProbing *runningApplications = nullptr;
    /// The program's own settings domain, into which the earlier identity's preferences are carried.
    UserDefaults *standardDefaults = nullptr;
    /// The data migration; the real one by default.
    std::function<ZazovoruVoda::LegacyIdentityMigration::Outcome(const std::filesystem::path &applicationSupport)>
        migrate;
};

/// The application's one launcher controller: the configuration store and the configuration in force, and the
/// state the launcher's operations share. Made once by the entry point (with no directory) or by a self-check
/// suite (with a directory of its own). Its making never fails: a failed identity migration is kept in
/// `identityMigrationFailure` for the start-up to show.
class DarireriController : public QObject
{
    Q_OBJECT

public:
    /// The launcher panel's design size in points.
    static constexpr double kCanvasWidth = 1080;
    static constexpr double kCanvasHeight = 560;

    DarireriController(const DarireriControllerEnvironment &environment,
                       std::optional<std::filesystem::path> dataDirectory, QObject *parent = nullptr);

    const std::filesystem::path &dataDirectory() const { return m_directory.dataDirectory; }
    const DarireriDataDirectory &directoryChoice() const { return m_directory; }
    const ZazovoruVoda::ConfigurationStore &store() const { return m_store; }
    const ZazovoruVoda::DarireriConfiguration &configuration() const { return m_configuration; }
    const std::optional<std::string> &identityMigrationFailure() const { return m_identityMigrationFailure; }

    // Problems found at start-up or on a commit, shown by the panel, the settings page or an alert.
    std::optional<std::string> storageProblem;
    std::optional<std::string> hotKeyProblem;
    std::optional<std::string> bindingHotKeyProblem;
    std::optional<std::string> lastSaveError;

    bool expanded = false;

    /// True while the workbench is quitting; nearly every launcher operation refuses then. No workbench exists
    /// yet, so it is false.
    bool isQuitting() const { return false; }
    bool isEditingBindings() const { return false; }
    const std::map<std::string, ZazovoruVoda::KeyBinding> &editingBindings() const
    {
        return m_configuration.bindings;
    }
    /// 1080 × 560 points; while expanded, the visible size of the panel's screen.
    QSizeF canvasSize(const QSizeF &visibleScreenSize) const;
    /// 1; while expanded, the screen's visible width divided by 1080.
    double tileScale(const QSizeF &visibleScreenSize) const;
    /// The index of the first result on the visible row of the result grid (seven tiles a row, 138 points each).
    static int firstVisibleResultIndex(double visibleMinimumY, int resultCount);

    /// The desktop search item that opens the workbench: found by the product's name and by its earlier name.
    static SearchableItem workbenchSearchItem();
    /// Hands `workbenchSearchItem()` to the index, replacing the earlier registration, but only for the production
    /// installation with its own data: the production identifier, neither the interface-review nor the
    /// device-acceptance profile, no QUORVEL_DATA_DIRECTORY, and an index that can take it. A review or test
    /// build would otherwise point the desktop's search at itself. True when the item was handed over.
    bool indexWorkbenchSearchItem(SearchableIndex &index) const;

private:
    void migrateLegacyIdentity(const DarireriControllerEnvironment &environment);

    DarireriDataDirectory m_directory;
    ZazovoruVoda::ConfigurationStore m_store;
    ZazovoruVoda::DarireriConfiguration m_configuration;
    std::optional<std::string> m_identityMigrationFailure;
    BundleInfo m_bundle;
    std::optional<std::string> m_environmentDirectory;
};

} // namespace QuorvelDarireri
