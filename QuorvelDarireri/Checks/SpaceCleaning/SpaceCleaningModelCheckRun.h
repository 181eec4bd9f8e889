#pragma once

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningCheckMover.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelChecks.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

/// One fixture's folders: the home the model scans, its data folder "state" (not made by the builder) and the fake
/// mover's Trash "fake-trash".
struct Fixture
{
    std::filesystem::path home;
    std::filesystem::path data;
    std::filesystem::path trash;
};

/// A fixture precondition that does not hold (no result row, no history batch, no record): the run ends its
/// scenarios through its one error path, which prints this text.
class CheckError final : public std::runtime_error
{
public:
    explicit CheckError(const std::string &what) : std::runtime_error("missing: " + what) {}
};

/// A model with the two workers it runs on; the model goes first.
struct CheckedModel
{
    std::shared_ptr<ZazovoruVoda::SerialExecutor> work = ModelWork::newExecutor();
    std::shared_ptr<ZazovoruVoda::SerialExecutor> projections = ModelWork::newExecutor();
    std::unique_ptr<SpaceCleaningModel> model;
};

/// The state of one run, touched on the GUI thread only. Movers are declared before the models so that they outlive
/// every model that calls them.
struct CheckRun
{
    Options options;
    std::int64_t checks = 0;
    std::int64_t failures = 0;
    std::filesystem::path root;
    std::filesystem::path canonicalRoot;
    std::vector<std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator>> movers;
    std::vector<std::unique_ptr<CheckedModel>> models;

    void record(bool passed, const QString &title);
    ZazovoruVoda::FakeSpaceCleaningFileOperator &makeMover(const Fixture &fixture, bool gateFirst = false);
    /// A model over the fixture's data and home with `mover`, its scans seeing `environment` (the fixture home's
    /// own XDG defaults when none).
    SpaceCleaningModel &makeModel(const Fixture &fixture, ZazovoruVoda::SpaceCleaningFileOperating &mover,
                                  std::optional<ZazovoruVoda::SpaceCleaningEnvironment> environment = std::nullopt);
};

/// The suite's frame around `scenarios`: the temporary root and its canonical form, the one error path, and the
/// wind-down (every model quit, every gate signalled, the root removed). The whole suite is one call of it.
CheckCounts runFramed(const Options &options, const std::function<void(CheckRun &)> &scenarios);

/// A wait of the suite, stretched by `CheckWait::timeScale()` in a sanitizer build.
std::chrono::milliseconds scaledCheckTime(std::chrono::milliseconds time);
/// Runs the event loop until the model's running work and projection have ended; false when they did not in time.
bool awaitIdle(SpaceCleaningModel &model);
/// Runs the event loop until the newest result projection is published.
bool awaitProjection(SpaceCleaningModel &model);

/// Makes `root/Downloads` and `root/fake-trash`, writes each named file into Downloads with "payload-" + its name.
Fixture makeFixture(const std::filesystem::path &root, const std::vector<std::string> &files);
void writeText(const std::filesystem::path &path, const std::string &text);
/// Makes the parent folders, then writes `text`.
void writeFile(const std::filesystem::path &path, const std::string &text);
/// Sets the modification time to `unixSeconds` after 1970-01-01 UTC.
void setModified(const std::filesystem::path &path, double unixSeconds);
ZazovoruVoda::SpaceCleaningURL folderURL(const std::filesystem::path &path);
/// The first row at `path` (compared after standardizing), or none.
const CleaningItemDisplay *rowAt(const std::vector<CleaningItemDisplay> &rows, const std::filesystem::path &path);
const CleaningItemDisplay *rowWithID(const std::vector<CleaningItemDisplay> &rows, const ZazovoruVoda::Uuid &id);
CleaningIDSet idSet(const std::vector<CleaningItemDisplay> &rows);
CleaningIDSet idSet(const CleaningItemList &rows);
/// Writes the method and the remember flag as the footer shows them, without saving either.
void chooseMethod(SpaceCleaningModel &model, ZazovoruVoda::SpaceCleaningMethod method, bool remember);
std::string readText(const std::filesystem::path &path);
/// The UTF-8 text of a file the scenario wrote itself; throws when it cannot be read as such (gone, not a file,
/// not UTF-8), which ends the scenarios through the error path rather than failing one check.
std::string readWrittenText(const std::filesystem::path &path);
void toggleAll(SpaceCleaningModel &model, const std::vector<ZazovoruVoda::Uuid> &ids);
std::vector<ZazovoruVoda::Uuid> idsOf(const std::vector<CleaningItemDisplay> &rows);
std::vector<ZazovoruVoda::Uuid> idsOf(const CleaningItemList &rows);
/// Scans, then selects every row and moves them to the Trash; throws `CheckError` when the scan lists nothing.
void scanAndTrashAll(SpaceCleaningModel &model);
/// Waits (polling every 10 ms, 300 times at most) for the first move to reach the mover's gate.
bool waitUntilReached(const ZazovoruVoda::FakeSpaceCleaningFileOperator &mover);
/// The records of the fixture's history, read by a store of the suite's own.
std::vector<ZazovoruVoda::SpaceCleaningRecord> historyRecords(const Fixture &fixture);

/// The path below `home` ("<outside fixture home>" for anything else, the home itself too).
std::string fixtureRelativePath(const ZazovoruVoda::SpaceCleaningURL &url, const std::filesystem::path &home);
/// "relative|kind|group" of every row, sorted, joined by ", ".
std::string describeItems(const std::vector<CleaningItemDisplay> &rows, const std::filesystem::path &home);
std::vector<std::string> visibleRelativePaths(const SpaceCleaningModel &model, const std::filesystem::path &home);
std::uint64_t totalAllocatedBytes(const CleaningItemList &rows);
bool hasSymbolicLinkRow(const std::vector<CleaningItemDisplay> &rows);
bool hasRowNamed(const std::vector<CleaningItemDisplay> &rows, const std::string &name);
bool mentionsOneSymbolicLink(const std::vector<std::string> &texts);
const CleaningItemDisplay *firstOfKind(const std::vector<CleaningItemDisplay> &rows,
                                       ZazovoruVoda::SpaceCleaningKind kind);

// The scenarios, in the order the run takes them.
void checkResultProjections(CheckRun &run);
/// The projection scenario's cancellation check on a copy of `index`: a projection cancelled before it starts must
/// publish nothing.
void checkObsoleteProjectionCancels(CheckRun &run, CleaningResultsIndex copy);
void checkLargeFileMode(CheckRun &run);
void checkSparseFileSizes(CheckRun &run);
void checkDependencyLinkScope(CheckRun &run);
void checkRecommendationsAndScopeDrafts(CheckRun &run);
void checkInstallerOnlyScan(CheckRun &run);
void checkSorting(CheckRun &run);
void checkRememberedMethod(CheckRun &run);
void checkTrashReceiptsAndRestore(CheckRun &run);
void checkSecondBatch(CheckRun &run);
void checkRetireRule(CheckRun &run);
void checkPermanentDeletion(CheckRun &run);
void checkSimulatorInTrashBatch(CheckRun &run);
void checkBatchPurge(CheckRun &run);
void checkInvalidHistory(CheckRun &run);
void checkFailedHistoryWrite(CheckRun &run);
void checkSymbolicLinkSummary(CheckRun &run);
void checkQuitDuringHeldMove(CheckRun &run);

/// The scope-group scenario: its own folder ("quorvel-cleaning-groups-<UUID>"), models and counters; never throws.
CheckCounts runScopeGroupChecks();

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
