#pragma once

#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"
#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPlaces.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace ZazovoruVoda {
class ParallelExecutor;
class SerialExecutor;
class SpaceCleaningFileOperating;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class DiskCapacityReading;
class FileBookmarking;
class FileManagerRevealing;

/// What running processes say about the tools and simulators in use; read off the GUI thread.
struct SpaceCleaningToolReading
{
    std::set<std::string> activeToolNames;
    std::vector<std::string> runningExecutablePaths;
    std::set<std::string> simulatorReferences;
};

/// The services the cleaning model works with. The composition root makes the production ones once; tests hand
/// stepped executors and recording fakes.
struct SpaceCleaningServices
{
    /// Moves to the Trash (and deletes simulators); required, not owned.
    ZazovoruVoda::SpaceCleaningFileOperating *mover = nullptr;
    /// Scans, transactions and the reads of running programs, one at a time; required, not owned.
    ZazovoruVoda::SerialExecutor *workExecutor = nullptr;
    /// Result projections, disk readings and the history search index; required, not owned.
    ZazovoruVoda::SerialExecutor *projectionExecutor = nullptr;
    /// The workers a results index sorts its keys on side by side; none sorts them one after another on the thread
    /// that builds the index. Not owned.
    ZazovoruVoda::ParallelExecutor *sortWorkers = nullptr;
    /// The places of the running applications (called on `workExecutor`); none reads no applications.
    std::function<std::vector<ZazovoruVoda::SpaceCleaningURL>()> runningApplications;
    /// Tools and simulators in use (called on `workExecutor`); none gives the cautious fallback of the core.
    std::function<SpaceCleaningToolReading()> toolActivity;
    /// The capacity of the volume holding a folder (read on `projectionExecutor`); none reads statvfs and names the
    /// volume from the mount table. Not owned.
    const DiskCapacityReading *diskCapacity = nullptr;
    /// Remembers the committed extra folders in `scope.json`; none stores no bookmark (folders come back from their
    /// requested paths only).
    FileBookmarking *bookmarks = nullptr;
    /// Shows a file in the file manager; none does nothing.
    FileManagerRevealing *revealer = nullptr;
    /// Opens the in-app preview of a file (the module page's dialog layer); none shows nothing.
    std::function<void(const ZazovoruVoda::SpaceCleaningURL &)> showPreview;
    /// Offers the folder dialog for extra scan folders and answers with the chosen ones (none when cancelled).
    std::function<void(QWidget *parent,
                       std::function<void(std::optional<std::vector<ZazovoruVoda::SpaceCleaningURL>>)> done)>
        chooseFolders;
    /// The desktop's base-directory variables the scans and re-checks take their places from: the composition root
    /// hands the process's (`SpaceCleaningPlaces::processEnvironment()`), a test or check its fixture's. Without
    /// them the cache, data, state and configuration folders are the defaults below the home folder.
    ZazovoruVoda::SpaceCleaningEnvironment environment;
    /// The time of every "now" (the root's, read on the workers too); the system's when none.
    const ZazovoruVoda::WallClock *clock = nullptr;
    /// The progress throttle of a scan, in seconds.
    double progressIntervalSeconds = 0.08;
};

} // namespace QuorvelDarireri
