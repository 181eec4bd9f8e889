/*
 * Runs the card-action suite three times, once with nothing planted and twice with a fault handed
 * over as the environment's afterMount. The printed lines and the counters of a run end up in one
 * Outcome. A table then says how many checks must have run, which titles must be among the
 * failures and whether the summary line appears. After each run the temporary folder must hold
 * none of the suite's folders, and the shared cursor preference must equal the value read before
 * the first run.
 */
#include "QuorvelDarireri/Checks/Device/DeviceCardActionInteractionChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DevicePage/DeviceCardActionButton.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace QuorvelDarireri {
namespace DeviceCardActionInteractionChecksTestCases {

using ZazovoruVoda::DeviceCardID;

using Outcome = QuorvelDarireriTests::PrintedRun;

/// The folders the suite leaves in the temporary folder (none after a run).
std::vector<std::filesystem::path> leftFolders()
{
    std::vector<std::filesystem::path> found;
    // With an error code passed in, a folder that can't be opened gives an empty range instead of
    // an exception, so the result is then an empty list.
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(checkTemporaryFolder(), error))
        if (entry.path().filename().string().rfind("quorvel-device-action-", 0) == 0)
            found.push_back(entry.path());
    return found;
}

// Counters are filled directly by the suite, while the lines come from captured standard output.
// The capture has to be ended by GetCapturedStdout before the text can be split, and the next run
// starts a new one.
Outcome runSuite(const DeviceCardActionInteractionChecks::Environment &environment)
{
    Outcome outcome;
    testing::internal::CaptureStdout();
    DeviceCardActionInteractionChecks::run(outcome.counts,
                                           {QStringLiteral("quorvel"), QStringLiteral("--pointer-check")}, environment);
    std::istringstream stream(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(stream, line);)
        outcome.lines.push_back(line);
    return outcome;
}

TEST(DeviceCardActionInteractionChecks, ThePlantedFaultsFailTheirChecksAndEveryRunCleansUp)
{
    // Edits a copy of the layout and hands it back through applyLayout, so the card goes away by
    // way of the model and no widget is touched here.
    const auto hideCard = [](DeviceDashboardView &, DeviceStatusModel &model) {
        ZazovoruVoda::DeviceDashboardLayout layout = model.dashboardLayout();
        for (auto &card : layout.cards)
            if (card.id == DeviceCardID::cpu)
                card.visible = false;
        model.applyLayout(layout);
    };
    const auto showHideControl = [](DeviceDashboardView &view, DeviceStatusModel &) {
        view.tile(DeviceCardID::cpu)->hideButton()->show();
    };
    // mustFail is a lower bound: its titles must fail, but others may fail too. Only an empty list
    // demands that nothing fails.
    struct Case
    {
        const char *what;
        std::function<void(DeviceDashboardView &, DeviceStatusModel &)> plant;
        std::int64_t checks;
        std::vector<std::string> mustFail;
        bool summary;
    };
    const Case cases[] = {
        {"the production dashboard", {}, 32, {}, true},
        {"no CPU card",
         hideCard,
         2,
         {"production CPU card and its separate edit-only hide control are available"},
         false},
        {"a hide control left in ordinary mode",
         showHideControl,
         32,
         {"native card has no visible detail arrow or hide control in ordinary mode",
          "hovering or keyboard-focusing a card does not restore a duplicate corner action"},
         true},
    };
    // Read once before the loop, so a run that leaves the preference changed is noticed at the end
    // of its own pass.
    const ZazovoruVoda::ButtonHoverCursor savedCursor = ButtonCursorPolicy::shared().preference();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh environment per case keeps one case's fault out of the next; the first case
        // passes an empty function.
        DeviceCardActionInteractionChecks::Environment environment;
        environment.afterMount = c.plant;
        const Outcome outcome = runSuite(environment);
        std::string shown;
        for (const std::string &line : outcome.lines)
            shown += line + "\n";
        EXPECT_EQ(outcome.counts.checks, c.checks) << shown;
        const std::vector<std::string> failed = outcome.failed();
        if (c.mustFail.empty()) {
            EXPECT_TRUE(failed.empty()) << shown;
        }
        for (const std::string &title : c.mustFail)
            EXPECT_NE(std::find(failed.begin(), failed.end(), title), failed.end()) << title << "\n" << shown;
        // Built from the run's own counters: 32 checks with 2 failures would have to print "30/32
        // passed". Where summary is false, this exact line must be missing.
        const std::string summary =
            "Native device card-action checks: " + std::to_string(outcome.counts.checks - outcome.counts.failures) +
            "/" + std::to_string(outcome.counts.checks) + " passed";
        EXPECT_EQ(outcome.has(summary), c.summary);
        EXPECT_TRUE(leftFolders().empty());
        EXPECT_EQ(ButtonCursorPolicy::shared().preference(), savedCursor);
    }
}

} // namespace DeviceCardActionInteractionChecksTestCases
} // namespace QuorvelDarireri
