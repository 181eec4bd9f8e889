#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <filesystem>
#include <functional>

namespace QuorvelDarireri {

class WorkbenchAppModel;
struct WorkbenchModules;

/// The self-check suite of the workbench's navigation contract ("--module-navigation-check"). It builds one
/// workbench model over the real modules, inside a folder of its own and without any window, drives it only through
/// its navigation operations (the top navigation's selection, plain route changes, device details, the Mini card
/// and header routes) and the modules' own state, and records 27 checks: the top navigation lands on a module's
/// root, keeps what the user chose inside it, and never hides a dialog, a draft or an editor. It runs synchronously
/// before any event loop: nothing is awaited and nothing the models schedule for later runs while it reads them.
class WorkbenchModuleNavigationChecks
{
public:
    /// The script's steps after which a planted fault may run, in the script's order.
    enum class Step {
        deviceReturn,
        miniCPU,
        cleaningReturn,
        calendarReturn,
        miniDate,
        aiReturn,
        vaultEntry,
        dialogBlock,
        priceDraft,
        scopeDraft,
        reminderEditor,
        usageConfiguration,
        vaultSheet,
    };

    struct Options
    {
        /// Where the fixture folder is made; the checks' temporary folder when empty.
        std::filesystem::path temporaryFolder;
        /// Runs after `step` (for the blocking steps, after the unfinished work is set up and before the header
        /// selection), before its checks read the state: a test plants a faulty module's behaviour here.
        std::function<void(Step step, WorkbenchAppModel &model, const WorkbenchModules &modules)> afterStep;
        /// Runs once the fixture folder exists and before anything is built over it: a test leaves documents
        /// there (a damaged one, say) for the models to find.
        std::function<void(const std::filesystem::path &fixtureFolder)> seed;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options);
};

} // namespace QuorvelDarireri
