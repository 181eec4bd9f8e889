/*
 * Runs the module navigation script against a fixture in a temporary folder and judges it by its
 * counts and printed verdicts. The options carry hooks: seed writes files into the fixture, and
 * afterStep receives a step with the live model and modules, which lets a test plant a fault or
 * read state while the run is under way. runNavigation captures the output and parses it into a
 * map from check title to verdict. With that map the tests show that a fault changes the verdict
 * of its own check and no other; they also expect the fixture to be gone afterwards.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchModuleNavigationChecks.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsModel.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningScanModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchModuleNavigationChecksTestCases {

namespace {

using Step = WorkbenchModuleNavigationChecks::Step;
using ZazovoruVoda::WorkbenchRoute;

struct NavigationRun
{
    CheckCounts counts;
    std::string output;
    // Keyed by check title, so two checks with the same title would collapse into one entry.
    std::map<std::string, std::string> verdicts;
};

// options is taken by value, so setting the folder leaves the caller's copy alone. The temporary
// folder replaces any that the caller chose.
NavigationRun runNavigation(WorkbenchModuleNavigationChecks::Options options, const QTemporaryDir &temporary)
{
    options.temporaryFolder = temporary.path().toStdString();
    testing::internal::CaptureStdout();
    NavigationRun run;
    run.counts = WorkbenchModuleNavigationChecks::runWith(options);
    run.output = testing::internal::GetCapturedStdout();
    run.verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    return run;
}

/// A module that misbehaves once, at `step`, as a faulty one would; `failing` is the check that must notice.
struct PlantedFault
{
    const char *name;
    Step step;
    std::function<void(WorkbenchAppModel &, const WorkbenchModules &)> plant;
    const char *failing;
};

// The table is built on first use and lives until the program ends, so callers may hold references
// to its rows.
const std::vector<PlantedFault> &plantedFaults()
{
    static const std::vector<PlantedFault> faults{
        {"the device keeps its detail", Step::deviceReturn,
         [](WorkbenchAppModel &model, const WorkbenchModules &) {
             model.setDeviceDetail(ZazovoruVoda::DeviceCardID::processes);
         },
         "device → processes → cleaning → device returns to the device overview"},
        {"the Mini CPU card returns to home", Step::miniCPU,
         [](WorkbenchAppModel &model, const WorkbenchModules &) {
             // The overview comes first so that the CPU detail is opened from there. The check
             // wants Device as its parent, so the right detail with the wrong parent must still
             // fail.
             model.navigate(WorkbenchRoute::overview);
             model.openDeviceDetail(ZazovoruVoda::DeviceCardID::cpu, false);
         },
         "the Mini CPU card opens CPU usage detail with Device as its parent"},
        {"the cleaning root clears the search", Step::cleaningReturn,
         [](WorkbenchAppModel &, const WorkbenchModules &modules) {
             modules.cleaning->model().results().setSearchText("");
         },
         "returning to the cleaning root preserves its search and result filter"},
        {"the calendar leaves its sources open", Step::calendarReturn,
         [](WorkbenchAppModel &, const WorkbenchModules &modules) { modules.calendar->model().setShowSources(true); },
         "calendar entry closes sources and reminder-list subpages"},
        {"the AI page keeps its destination", Step::aiReturn,
         [](WorkbenchAppModel &, const WorkbenchModules &modules) {
             // Leaves the usage page on history instead of its root. A later row plants a
             // different leftover at the same step, and both must fail the same check.
             modules.ai->model().navigation().navigate(ZazovoruVoda::AIUsageDestination::history());
         },
         "usage root entry clears provider(ZazovoruVoda.AIProvider.codex) and service details"},
        {"a guard lets the dialog go", Step::dialogBlock,
         [](WorkbenchAppModel &model, const WorkbenchModules &) { model.modals().invalidateAll(); },
         "an active dialog blocks both current-module reset and cross-module navigation"},
        {"a guard lets the price draft go", Step::priceDraft,
         [](WorkbenchAppModel &, const WorkbenchModules &modules) {
             modules.ai->model().prices().confirmPriceDiscard();
         },
         "unsaved inline prices cannot be hidden by primary navigation"},
        {"a guard lets the scope draft go", Step::scopeDraft,
         [](WorkbenchAppModel &, const WorkbenchModules &modules) {
             // No route is set here, so the check must look at the draft itself and not only at
             // where navigation stands.
             modules.cleaning->model().scan().cancelScopeEditor();
         },
         "an unapplied scan-scope draft remains visible and protected"},
        {"a guard lets the reminder editor go", Step::reminderEditor,
         [](WorkbenchAppModel &, const WorkbenchModules &modules) { modules.calendar->model().dismissEditor(); },
         "a new reminder editor blocks navigation before its modal is mounted"},
        {"the usage page keeps its chosen balance", Step::aiReturn,
         [](WorkbenchAppModel &, const WorkbenchModules &modules) {
             // A random id makes a balance count as chosen without the fixture having to hold it;
             // root entry is expected to have cleared the choice.
             modules.usagePresentation->presentation().setSelectedAPIID(ZazovoruVoda::Uuid::random());
         },
         "usage root entry clears provider(ZazovoruVoda.AIProvider.codex) and service details"},
        {"a guard lets the usage configuration go", Step::usageConfiguration,
         [](WorkbenchAppModel &, const WorkbenchModules &modules) {
             modules.usagePresentation->presentation().setShowingConfiguration(false);
         },
         "usage configuration blocks navigation before its modal is mounted"},
        {"a guard lets the vault sheet go", Step::vaultSheet,
         [](WorkbenchAppModel &, const WorkbenchModules &modules) {
             modules.vault->model().sessionModel().setSheet(std::nullopt);
         },
         "private-space editors are not dismissed by primary navigation"},
    };
    return faults;
}

} // namespace

TEST(WorkbenchModuleNavigationChecksTest, TheContractHoldsWithoutAWindowAndLeavesNothingBehind)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Counts hidden top-level widgets too, so a window that was built but never shown still counts
    // as left behind.
    const int windowsBefore = static_cast<int>(QApplication::topLevelWidgets().size());
    const NavigationRun run = runNavigation({}, temporary);
    EXPECT_EQ(run.counts, (CheckCounts{27, 0})) << run.output;
    // 27 distinct titles for 27 checks, so no verdict has overwritten another in the map.
    EXPECT_EQ(run.verdicts.size(), 27U) << run.output;
    // The fixture dialog's content goes the way the modal coordinator removes contents: deleted later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windowsBefore);
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

TEST(WorkbenchModuleNavigationChecksTest, EachPlantedFaultFailsExactlyTheCheckThatGuardsAgainstIt)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // The baseline is a run without a fault, so the comparisons below isolate what the fault
    // changed, even if some check fails on the clean fixture too.
    const NavigationRun clean = runNavigation({}, temporary);
    for (const PlantedFault &fault : plantedFaults()) {
        SCOPED_TRACE(fault.name);
        // Keeps the fault to a single planting, should the step be reported again, and later
        // proves that the step was reached at all.
        bool planted = false;
        WorkbenchModuleNavigationChecks::Options options;
        options.afterStep = [&](Step step, WorkbenchAppModel &model, const WorkbenchModules &modules) {
            if (step != fault.step || planted)
                return;
            planted = true;
            fault.plant(model, modules);
        };
        const NavigationRun run = runNavigation(options, temporary);
        ASSERT_TRUE(planted);
        EXPECT_EQ(run.counts.checks, 27);
        // Exactly one more failure than the clean run; the loop further down then checks that the
        // other titles kept their verdicts.
        EXPECT_EQ(run.counts.failures, clean.counts.failures + 1) << run.output;
        ASSERT_EQ(run.verdicts.count(fault.failing), 1U) << run.output;
        EXPECT_EQ(run.verdicts.at(fault.failing), "FAIL");
        for (const auto &[title, verdict] : clean.verdicts)
            if (title != fault.failing) {
                EXPECT_EQ(run.verdicts.at(title), verdict) << title;
            }
        // The same folder serves the next fault, so each run has to remove its fixture.
        EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    }
}

// A damaged document in the fixture is its model's to report, in its own words, while it runs on its defaults and
// keeps the document as it was; the navigation contract holds over it as over a fresh fixture. The calendar takes no
// new reminder while its own reminders cannot be read (a save would replace the kept file), so the step that opens
// an editor has none to hold, and its check says so instead of passing on nothing.
TEST(WorkbenchModuleNavigationChecksTest, ADamagedDocumentGetsItsModelsMessageAndTheChecksRunOnTheDefaults)
{
    struct DamagedDocument
    {
        const char *name;
        std::filesystem::path document;
        std::function<std::optional<std::string>(const WorkbenchModules &)> message;
        // Only the start of the message is compared, so the model may add detail after it.
        std::string expected;
        std::vector<std::string> failing;
    };
    const DamagedDocument cases[] = {
        {"the cleaning's scan locations",
         std::filesystem::path("Cleaning") / "scope.json",
         [](const WorkbenchModules &modules) { return modules.cleaning->model().message(); },
         "扫描位置未能恢复，已保留原设置；本次使用全局扫描，可重新选择位置。",
         {}},
        {"the calendar's own reminders",
         std::filesystem::path("Calendar") / "reminders.json",
         [](const WorkbenchModules &modules) { return modules.calendar->model().storageError(); },
         "本机提醒读取失败，原文件已保留。",
         {"a new reminder editor blocks navigation before its modal is mounted"}},
    };
    // Cut off inside a key, so it is not valid JSON and cannot be parsed.
    const std::string damaged = "{\"version\": 1, \"cut off";
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    for (const DamagedDocument &row : cases) {
        SCOPED_TRACE(row.name);
        std::filesystem::path seeded;
        std::optional<std::string> message;
        std::string keptBytes;
        WorkbenchModuleNavigationChecks::Options options;
        // Remembers the full path for the later read, and creates the document's folder in case
        // the fixture does not have it yet.
        options.seed = [&](const std::filesystem::path &folder) {
            seeded = folder / row.document;
            std::filesystem::create_directories(seeded.parent_path());
            // The stream is a temporary, so the file is flushed and closed at the end of the
            // statement. Binary mode keeps the bytes as given for the comparison at the end.
            std::ofstream(seeded, std::ios::binary) << damaged;
        };
        // The message and the bytes are copied out while the run is under way, because the fixture
        // folder no longer exists once it returns.
        options.afterStep = [&](Step step, WorkbenchAppModel &, const WorkbenchModules &modules) {
            if (step != Step::vaultSheet)
                return;
            // The last step: whatever the script did, the damaged bytes are still there.
            message = row.message(modules);
            std::ifstream in(seeded, std::ios::binary);
            keptBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        const NavigationRun run = runNavigation(options, temporary);
        // The scan locations expect 27 checks with 0 failures, the reminders 27 with 1. The size
        // is converted explicitly because braces do not allow narrowing from an unsigned type.
        EXPECT_EQ(run.counts, (CheckCounts{27, std::int64_t(row.failing.size())})) << run.output;
        for (const std::string &check : row.failing)
            EXPECT_EQ(run.verdicts.at(check), "FAIL");
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->rfind(row.expected, 0), 0u) << *message;
        EXPECT_EQ(keptBytes, damaged);
    }
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

TEST(WorkbenchModuleNavigationChecksTest, AFixtureFolderBelowAFileIsOneFailingCheckAndNothingElse)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const std::filesystem::path file = std::filesystem::path(temporary.path().toStdString()) / "plain-file";
    std::ofstream(file) << "not a folder";
    WorkbenchModuleNavigationChecks::Options options;
    // A directory cannot be created below a regular file, so the fixture setup has to fail.
    // runNavigation is not used, as it would set its own folder.
    options.temporaryFolder = file;
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchModuleNavigationChecks::runWith(options);
    const std::string output = testing::internal::GetCapturedStdout();
    // One check in all: none of the 27 navigation checks is counted when the setup fails.
    EXPECT_EQ(counts, (CheckCounts{1, 1})) << output;
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, "FAIL module navigation fixture setup: "), 1)
        << output;
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, "PASS "), 0);
    // The failed setup must not replace or remove the file that stood in its way.
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

} // namespace WorkbenchModuleNavigationChecksTestCases
} // namespace QuorvelDarireri
