#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPlaces.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

class QWidget;

namespace ZazovoruVoda {
class DeviceProcessListReading;
class ProcessTableReading;
class SpaceCleaningFileOperating;
class WallClock;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class DeviceApplicationCatalogSource;
class DiskCapacityReading;
class FileBookmarking;
class FileChooser;
class FileManagerRevealing;
class UrlOpening;

class CleaningHistorySearchModel;
class SpaceCleaningModel;
class SpaceCleaningGlanceSource;
struct SpaceCleaningServices;

/// The space-cleaning module in the workbench shell: builds the two workers and the model on
/// `<workbench folder>/SpaceCleaning` over the platform services it is given (the Trash mover, the readers of
/// running programs, the folder dialog), and passes the shell's visibility, dialog guard, unapplied scope, reset,
/// quit and shutdown on to the model and its scan, results, history and processing models.
class SpaceCleaningModule final : public WorkbenchShellModule
{
public:
    static WorkbenchModuleDescriptor descriptor();

    /// What the module is made over. Every service must be given (a missing one is a programming error) and,
    /// but for the chooser the module keeps, outlive the module.
    struct Platform
    {
        ZazovoruVoda::SpaceCleaningFileOperating *trash = nullptr;
        /// The running processes, for the programs a cleaning would disturb.
        ZazovoruVoda::DeviceProcessListReading *processes = nullptr;
        /// The process table, for the developer tools at work.
        ZazovoruVoda::ProcessTableReading *processTable = nullptr;
        /// The installed applications (shared with the device module), read on the scan worker through `read`.
        DeviceApplicationCatalogSource *applicationCatalog = nullptr;
        /// Opens a preview in the desktop's default application.
        UrlOpening *urlOpener = nullptr;
        FileManagerRevealing *revealer = nullptr;
        FileBookmarking *bookmarks = nullptr;
        /// The dialog that adds scan locations.
        std::unique_ptr<FileChooser> chooser;
        /// The desktop's base-directory variables of the session (`SpaceCleaningServices::environment`).
        ZazovoruVoda::SpaceCleaningEnvironment environment;
        /// The time of day the scans, cleanings and records read; none: the system's.
        const ZazovoruVoda::WallClock *clock = nullptr;
        /// Makes the executors of the cleaning work, the results' projections and the history search, which the
        /// module keeps alone; none: executors of the module's own.
        ExecutorMaker makeExecutor;
        /// The workers that sort each results index by its keys side by side; none: workers of the module's own.
        std::shared_ptr<ZazovoruVoda::ParallelExecutor> sortWorkers;
        /// Reads the capacity of the volume holding a location, on the projection worker; none: the system's
        /// reading of the mount it lies on.
        const DiskCapacityReading *diskCapacity = nullptr;
    };

    /// The module over the user's home folder.
    SpaceCleaningModule(const std::filesystem::path &directory, const std::filesystem::path &homeDirectory,
                        Platform platform);
    /// A module over services the caller made (tests and self-checks); the caller keeps them alive.
    SpaceCleaningModule(const std::filesystem::path &directory, const std::filesystem::path &homeDirectory,
                        SpaceCleaningServices services);
    ~SpaceCleaningModule() override;

    SpaceCleaningModel &model() const;
    /// What the home, the Mini and the island show of this module.
    SpaceCleaningGlanceSource &glance() const;
    /// The history page's search over the model's batches, kept in step with them; its dates are spelled in the
    /// zone `setHistoryTimeZone` last gave (the workbench context's), the system's until then.
    CleaningHistorySearchModel &historySearch() const;
    const std::string &historyTimeZone() const;
    void setHistoryTimeZone(std::string timeZoneIdentifier);
    /// How an item's preview is shown over the host window (the cleaning page's dialog); until one is set, a
    /// preview opens the file in the desktop's default application.
    using PreviewPresenter = std::function<void(const QString &path, UrlOpening &opener, QWidget *host)>;
    void setPreviewPresenter(PreviewPresenter presenter);

    void updateVisibility(const WorkbenchModuleVisibility &visibility) override;
    bool hasOpenDialog() const override;
    std::optional<QString> unsavedWorkMessage() const override;
    void resetToRoot(ZazovoruVoda::WorkbenchRoute requested) override;
    /// Finishes the scan or the item in flight with its durable record; never fails.
    void prepareForQuit(std::function<void(std::optional<QString> error)> done) override;
    void resumeAfterCancelledQuit() override;
    void shutdown() override;

private:
    void followHistory();
    /// Hands the batches to the search again when they or the zone changed.
    void refreshHistorySearch(bool force);

    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace QuorvelDarireri
