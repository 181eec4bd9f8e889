// The opt-in suite that sends two items of its own through the desktop's real Trash and back: the production
// scanner, transactions, history store and freedesktop Trash, with nothing but its own fixture in play.
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

using ZazovoruVoda::SpaceCleaningRecord;
using ZazovoruVoda::SpaceCleaningRecordState;
using ZazovoruVoda::SpaceCleaningURL;

// The suite body runs on its worker thread; the lines it prints are counted here under one lock.
struct TrashRun
{
    // Guards both counters and the call that prints a result, so a line and its count belong
    // together.
    std::mutex lock;
    std::int64_t checks = 0;
    std::int64_t failures = 0;

    // Takes the lock for the whole call, so callers must not hold it already. The counters are
    // passed on to be updated by the recorder.
    void record(bool passed, const std::string &title)
    {
        const std::lock_guard guard(lock);
        recordCheckResult(passed, QString::fromStdString(title), checks, failures);
    }
};

// The one set of options for both scans and for the revalidation before a move. Sharing it means
// that a changed verdict on an item comes from the item and not from different settings.
ZazovoruVoda::SpaceCleaningOptions fixtureOptions()
{
    return ZazovoruVoda::SpaceCleaningOptions::make(
        100'000, std::nullopt, 32, 2'592'000, ZazovoruVoda::SpaceCleaningScanMode::cleanup, 100'000'000, std::nullopt);
}

// True while the history has an item that was moved and not brought back, or one whose outcome
// needs review. Such an item is a reason to keep the fixture folder, because its history file
// there tells where the item went.
bool holdsUnfinished(const ZazovoruVoda::SpaceCleaningHistoryStore &history)
{
    const auto records = history.records();
    return std::any_of(records.begin(), records.end(), [](const SpaceCleaningRecord &record) {
        return record.state == SpaceCleaningRecordState::trashed ||
               record.state == SpaceCleaningRecordState::needsReview;
    });
}

// The freedesktop Trash moves an item to its own volume's Trash; a fixture on the data folder's file system would
// only ever reach the home Trash, so the run says when it cannot show the per-volume path.
void describeVolumes(const std::filesystem::path &root)
{
    const char *data = std::getenv("XDG_DATA_HOME");
    // An unset or empty XDG_DATA_HOME falls back to .local/share under HOME, as the XDG base
    // directory rules define it.
    const std::string dataHome =
        data && *data ? data : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.local/share";
    struct stat fixture
    {
    };
    struct stat home
    {
    };
    // Equal device numbers mean one file system. If either stat fails nothing is printed, because
    // the two places cannot be compared; the checks themselves do not depend on this line.
    if (::stat(root.c_str(), &fixture) == 0 && ::stat(dataHome.c_str(), &home) == 0 && fixture.st_dev == home.st_dev)
        std::printf("DETAIL the fixture and the data folder share one file system (st_dev %llu): only the home Trash "
                    "is exercised, not a per-volume .Trash-%u\n",
                    static_cast<unsigned long long>(fixture.st_dev), unsigned(::getuid()));
}

// The volume Trash ".Trash-<uid>" the run may create at the top of the fixture's file system; it goes again when the
// run made it and left it empty, so that a volume nobody trashed to before keeps no trace of the check.
std::optional<std::filesystem::path> volumeTrash(const std::filesystem::path &path)
{
    // Without a mount point there is no volume Trash to name, and the caller then skips its
    // cleaning up.
    const auto top = ZazovoruVoda::FreedesktopTrashEnvironment::current().mountPointOf(path.string());
    if (!top)
        return std::nullopt;
    return std::filesystem::path(*top) / (".Trash-" + std::to_string(::getuid()));
}

// Takes the folder apart from the inside and stops at anything still in use: a part that holds an
// entry stays, and so does the Trash folder around it. Errors go into the code and are not thrown,
// so tidying up cannot fail the run.
void removeIfEmptyTrash(const std::filesystem::path &trash)
{
    std::error_code error;
    for (const char *part : {"files", "info", "expunged"})
        if (std::filesystem::is_directory(trash / part, error) && std::filesystem::is_empty(trash / part, error))
            std::filesystem::remove(trash / part, error);
    // This is the size cache of the freedesktop layout. It is a plain file, so leaving it would
    // keep the folder from counting as empty.
    std::filesystem::remove(trash / "directorysizes", error);
    if (std::filesystem::is_empty(trash, error))
        std::filesystem::remove(trash, error);
}

// Makes a file and a package, scans them, sends them to the Trash and restores them one after the
// other. A broken precondition is thrown to the caller, while an outcome of a move or a restore is
// recorded as a check. keepEvidence tells the caller whether the fixture folder must stay.
void runBody(TrashRun &run, const std::filesystem::path &root, const SystemTrashSeam &afterMove, bool &keepEvidence)
{
    std::filesystem::create_directories(root);
    std::error_code error;
    // Links in the temporary path are resolved before any item path is built, so the package path
    // compared with the scan result is spelled without them.
    const std::filesystem::path canonical = std::filesystem::canonical(root, error);
    if (error)
        throw CheckError("the system Trash fixture folder has no canonical path");
    describeVolumes(canonical);
    const std::filesystem::path selected = canonical / "selected";
    std::filesystem::create_directories(selected);
    // A random name keeps these items apart from whatever is already in the user's Trash, and from
    // those of another run.
    const std::filesystem::path file =
        selected / ("Quorvel-owned-check-" + ZazovoruVoda::Uuid::random().text() + ".data");
    writeText(file, "owned-system-trash-file");
    const std::filesystem::path package =
        selected / ("Quorvel-owned-check-" + ZazovoruVoda::Uuid::random().text() + ".app");
    // The content lies several levels down, so the package is a real folder tree and its move has
    // more to verify than one file.
    writeFile(package / "Contents/Resources/check.data", "owned-system-trash-package");

    // The scope covers the selected folder alone. The history file is kept beside it under state,
    // so the scan does not pick up the run's own records.
    const std::vector<ZazovoruVoda::SpaceCleaningScope> scopes{ZazovoruVoda::SpaceCleaningScope{
        ZazovoruVoda::Uuid::random(), folderURL(selected), ZazovoruVoda::SpaceCleaningScopeKind::custom, "自选目录"}};
    ZazovoruVoda::SpaceCleaningContext context;
    context.homeDirectory = folderURL(canonical);
    context.simulatorToolAvailable = true;
    // The context is captured by reference on purpose: the second call sees the declaration that
    // is added after the first. The callbacks never cancel and ignore progress.
    const auto scan = [&] {
        return ZazovoruVoda::SpaceCleaningScanner::scan(
            scopes, context, fixtureOptions(), ZazovoruVoda::Date::now(), [] { return false; },
            [](const ZazovoruVoda::SpaceCleaningProgress &) {});
    };
    const auto first = scan();
    // Both sides of the comparison are standardized, and the URL is made as a directory, so a
    // difference in spelling does not hide the package.
    const std::string packagePath = SpaceCleaningURL::fileURL(package.string(), true).standardized().path();
    const auto found = std::find_if(first.candidates.begin(), first.candidates.end(), [&](const auto &candidate) {
        return candidate.url.standardized().path() == packagePath;
    });
    // Without the package there is nothing to declare for the second scan. The message lists the
    // name and kind of what was reported instead, which is what one needs to see why it was
    // classed differently.
    if (found == first.candidates.end()) {
        std::string reported;
        for (const auto &candidate : first.candidates)
            reported += (reported.empty() ? "" : ", ") + candidate.url.lastPathComponent() + "|" +
                        std::string(ZazovoruVoda::rawValue(candidate.kind));
        throw CheckError("the first scan did not report the owned package (reported: " + reported + ")");
    }
    // Built from the candidate that the first scan produced, which is why two scans are needed.
    // The declaration stays in the context, so the revalidation just before the move uses it as
    // well.
    context.testDeclarations = {ZazovoruVoda::SpaceCleaningTestDeclaration::from(*found)};
    const auto second = scan();
    // The history lives in the fixture folder, so the user's own cleaning history is not written
    // to, and it disappears with the folder after a clean run.
    ZazovoruVoda::SpaceCleaningHistoryStore history(
        SpaceCleaningURL::fileURL((canonical / "state/history.json").string()));

    // An empty result means no objection and lets the transaction go on; a text is the reason to
    // refuse. The item is checked again with the context and options of the scan, so any verdict
    // other than unchanged becomes a refusal.
    const auto revalidateFixture =
        [&context](const ZazovoruVoda::SpaceCleaningCandidate &candidate) -> std::optional<std::string> {
        if (ZazovoruVoda::SpaceCleaningScanner::revalidate(candidate, context, fixtureOptions(), [] {
                return false;
            }) == ZazovoruVoda::SpaceCleaningValidation::unchanged)
            return std::nullopt;
        return std::string("Fixture identity changed");
    };
    const auto noObjection = [](const ZazovoruVoda::SpaceCleaningCandidate &,
                                const SpaceCleaningURL &) -> std::optional<std::string> { return std::nullopt; };
    // Receives the records of both the move and the restore, so the history holds the latest state
    // of each item even if the run ends between the two.
    const auto persist = [&history](const SpaceCleaningRecord &record) { history.record(record); };

    // The caller starts with true, so evidence is kept by default. From here on the outcome of the
    // items decides.
    keepEvidence = false;
    for (const auto &candidate : second.candidates) {
        const std::string kind = candidate.isDirectory ? "package" : "file";
        ZazovoruVoda::FreedesktopTrashFileOperator mover(
            ZazovoruVoda::FreedesktopTrash(ZazovoruVoda::FreedesktopTrashEnvironment::current()));
        const SpaceCleaningRecord cleaned = ZazovoruVoda::SpaceCleaningTransaction::execute(
            candidate, ZazovoruVoda::Uuid::random(), ZazovoruVoda::SpaceCleaningMethod::trash, false, mover,
            [] { return false; }, revalidateFixture, noObjection, persist);
        // The explanation is part of the title, so a failed move shows its reason in the output
        // line.
        run.record(cleaned.state == SpaceCleaningRecordState::trashed,
                   "system Trash move verifies complete " + kind +
                       " using the held content lease: " + cleaned.explanation);
        // Called between the move and the restore, with the place the item came from, so a caller
        // can change that place before the restore is tried. An empty seam is skipped.
        if (afterMove)
            afterMove(cleaned.originalURL());
        // An item that cannot be restored is not tried. If it is also gone from its old place, the
        // folder is kept, since its history is then the trace of where the item went.
        if (!cleaned.canRestore()) {
            if (!std::filesystem::exists(candidate.url.path()))
                keepEvidence = true;
            continue;
        }
        // With skip as the conflict rule, an item that has appeared at the old path meanwhile is
        // not replaced. The restore then ends in a state other than restored, and the check fails.
        const SpaceCleaningRecord restored = ZazovoruVoda::SpaceCleaningTransaction::restore(
            cleaned, ZazovoruVoda::SpaceCleaningRestoreConflict::skip, [] { return false; },
            [](const ZazovoruVoda::SpaceCleaningCandidate &) -> std::optional<std::string> { return std::nullopt; },
            persist,
            // The Linux Trash keeps an info file beside the item; it leaves with the item, as the model's own
            // restore does, or trash-list would go on showing an item that is back in place.
            [trash = mover.trash()](const SpaceCleaningURL &trashURL) { trash.discardInfo(trashURL); });
        run.record(restored.state == SpaceCleaningRecordState::restored,
                   "system Trash restores owned " + kind + " without overwrite: " + restored.explanation);
        keepEvidence = restored.state != SpaceCleaningRecordState::restored || holdsUnfinished(history);
    }
    const auto records = history.records();
    const auto again = history.records();
    // The count is needed beside all_of, which is also true for an empty history. Two records, one
    // for the file and one for the package, mean that the restore updated the record of the move
    // and did not add another.
    run.record(records.size() == 2 && std::all_of(again.begin(), again.end(),
                                                  [](const SpaceCleaningRecord &record) {
                                                      return record.state == SpaceCleaningRecordState::restored;
                                                  }),
               "both owned system Trash fixtures have durable restored receipts; no unrelated Trash operation");
    // The history is asked once more after the loop, so an item still in the Trash or in need of
    // review keeps the folder whatever the last restore reported.
    keepEvidence = keepEvidence || holdsUnfinished(history);
}

} // namespace

// Sets up the fixture folder, runs the body on a worker, then decides what to keep and what to
// remove. Failures in the body become failed checks, so the counts are returned and the cleaning
// up is reached in that case too.
CheckCounts runSystemTrashWith(const SystemTrashSeam &afterMove)
{
    const std::filesystem::path root =
        checkTemporaryFolder() / ("quorvel-cleaning-system-trash-" + ZazovoruVoda::Uuid::random().text());
    TrashRun run;
    bool keepEvidence = true;
    std::error_code error;
    std::filesystem::create_directories(root, error);
    // Looked up once the folder exists, and before the body runs. Whether the volume Trash was
    // already there can only be learned now, because the first move may create it.
    const std::optional<std::filesystem::path> volume = volumeTrash(root);
    const bool volumeTrashExisted = volume && std::filesystem::exists(*volume, error);
    // The whole body runs off the GUI thread, which only waits for it.
    ZazovoruVoda::SerialExecutor worker;
    // The body uses the local variables of this function by reference. The function must therefore
    // not return before the worker has finished, which the loop below ensures.
    auto body = worker.submit([&](const ZazovoruVoda::CancellationToken &) {
        try {
            runBody(run, root, afterMove, keepEvidence);
        } catch (const std::exception &error) {
            // An exception leaves the state of the items unknown, so it counts as one failed check
            // and the folder is kept.
            run.record(false, std::string("system Trash fixture check: ") + error.what());
            keepEvidence = true;
        }
    });
    // Waits in steps of 10 milliseconds instead of blocking on the result for the whole run.
    while (!body.isFinished())
        CheckWait::settle(std::chrono::milliseconds(10));
    body.get();
    std::fflush(stdout);
    // The folder is removed when nothing in it is needed any more; otherwise its path is printed
    // so that it can be found. A failed removal is ignored and does not change the counts.
    if (keepEvidence) {
        std::printf("System Trash check evidence retained at %s\n", root.c_str());
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // A volume Trash that existed before the run is left alone, even if it is empty. One that
    // appeared during the run is removed as far as it is empty.
    if (volume && !volumeTrashExisted)
        removeIfEmptyTrash(*volume);
    // The counters can be read without the lock here, since the worker has finished.
    return {run.checks, run.failures};
}

CheckCounts runSystemTrash()
{
    return runSystemTrashWith({});
}

// The form that takes an argument list, which it ignores. The counts are replaced and not added
// to.
void runSystemTrash(CheckCounts &counts, const QStringList &)
{
    counts = runSystemTrash();
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
