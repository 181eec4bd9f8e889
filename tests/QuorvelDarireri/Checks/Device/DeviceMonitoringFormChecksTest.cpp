// The monitoring form suite's groups on a real device model in a temporary folder: a clean run passes every check
// in its order, and faults planted in the fixture (a provider that already prompted, a rules file that cannot be
// written, a status line that refuses to wrap) or in the mounted budget dialog (a stretched switch, one off the
// content's edge, a click that misses the draft or writes the saved rule, a second switch, a picture that cannot be
// written) fail exactly the checks that meet them.
#include "QuorvelDarireri/Checks/Device/DeviceMonitoringFormChecks.h"

#include "QuorvelDarireri/Checks/Device/DeviceMonitoringFormFixture.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureAccessibility.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLayout>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace DeviceMonitoringFormChecksTestCases {

namespace {

// The seventeen titles in the order in which the group prints them. They are compared letter for
// letter with the output, so a reworded or moved check has to be changed here as well.
const char *const kTemperatureTitles[] = {
    "invalid temperature values never become active monitoring rules",
    "temperature editor saves visual thresholds with notifications disabled",
    "changing visual temperature thresholds never requests notification permission",
    "temperature cancel restores the saved rule",
    "restore defaults only updates the temperature draft until saved",
    "rules saved by forms survive model recreation",
    "explicit notification enabling saves rules even when authorization is denied",
    "permission status recovers after a system-settings change",
    "budget form remains horizontally contained at 365 pt",
    "budget form remains horizontally contained at 438 pt",
    "budget form remains horizontally contained at 554 pt",
    "week budget form and cycle help remain contained at 365 pt",
    "month budget form and cycle help remain contained at 365 pt",
    "quarter budget form and cycle help remain contained at 365 pt",
    "year budget form and cycle help remain contained at 365 pt",
    "custom 2020 budget status explanation remains contained at 365 pt",
    "custom 2030 budget status explanation remains contained at 365 pt",
};

/// The budget group, then `plant`, then the temperature group, on one fresh fixture; the printed lines.
std::string runGroups(const std::function<void(DeviceMonitoringFormFixture &)> &plant, CheckCounts &counts)
{
    // Opened before the fixture exists, so anything printed while it is being built belongs to the
    // captured text too.
    testing::internal::CaptureStdout();
    {
        // The inner scope ends the fixture and the recorder before the capture is read, so output
        // from their destruction is included.
        DeviceMonitoringFormFixture fixture;
        // The recorder reports into the caller's counts, which therefore hold the totals of both
        // groups once this function returns.
        FormCheckRecorder record{counts};
        DeviceMonitoringFormGroups::runBudgetDraftChecks(fixture, record);
        // Calling an empty std::function throws, so a run without a plant has to skip the call.
        if (plant)
            plant(fixture);
        // Same fixture as the budget group: whatever the plant changed, and whatever that group
        // left behind, is what this group starts from.
        DeviceMonitoringFormGroups::runTemperatureRuleChecks(fixture, record);
    }
    return testing::internal::GetCapturedStdout();
}

} // namespace

// Checks the number of checks, their verdicts and their order on an unmodified fixture. The other
// tests lean on the totals of 26 and 17 settled here.
TEST(DeviceMonitoringFormChecksTest, TheWindowlessGroupsPassOnARealModelInTheirOrder)
{
    CheckCounts counts;
    testing::internal::CaptureStdout();
    DeviceMonitoringFormChecks::runWindowless(counts, {});
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(counts.failures, 0) << output;
    // The battery check, 26 budget checks and 17 temperature, permission and containment checks.
    EXPECT_EQ(counts.checks, 1 + 26 + 17) << output;
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(output);
    // Zero works as a starting bound because a printed title follows its verdict on the line and
    // so cannot begin at position 0.
    std::size_t previous = 0;
    for (const char *title : kTemperatureTitles) {
        SCOPED_TRACE(title);
        // Fatal, so that the lookup after it cannot throw; it also rules out a title that was not
        // printed.
        ASSERT_EQ(verdicts.count(title), 1U) << output;
        EXPECT_EQ(verdicts.at(title), "PASS");
        // Positions must rise strictly from title to title, so two swapped checks fail here even
        // when both pass.
        const std::size_t at = output.find(title);
        EXPECT_GT(at, previous) << "the temperature group runs in its order";
        previous = at;
    }
    // The measured width is printed only when a containment check fails, so its absence confirms
    // that all widths fitted.
    EXPECT_EQ(output.find("Budget form measured"), std::string::npos) << "no width failed";
}

// Each plant goes in between the two groups. The budget group has therefore already passed, and
// the temperature group meets the change.
TEST(DeviceMonitoringFormChecksTest, PlantedFaultsFailTheChecksThatMeetThem)
{
    struct Case
    {
        const char *name;
        std::function<void(DeviceMonitoringFormFixture &)> plant;
        // Titles that must fail. Others in the same run are not examined here, so the list need
        // not be complete.
        std::vector<const char *> failing;
        bool measuresWidth = false;
    };
    // The first plant starts the request counter at 1, which upsets both checks that depend on how
    // often permission was requested. The last one uses 160 letters without a space: a wrapping
    // label finds no place to break them, so the form becomes wider than the width it is given.
    const Case cases[] = {
        {"a provider that already prompted",
         [](DeviceMonitoringFormFixture &fixture) { fixture.notifications.authorizationRequests = 1; },
         {"changing visual temperature thresholds never requests notification permission",
          "explicit notification enabling saves rules even when authorization is denied"}},
        {"a rules file that cannot be replaced",
         [](DeviceMonitoringFormFixture &fixture) {
             // A folder where the rules file belongs: every save fails, and a new model cannot read the rules.
             std::filesystem::remove(fixture.directory / "monitoring-rules.json");
             // The inner folder makes the blocking one non-empty, so a save can neither write over
             // it nor clear it away with a plain remove.
             std::filesystem::create_directories(fixture.directory / "monitoring-rules.json" / "blocked");
         },
         {"temperature editor saves visual thresholds with notifications disabled",
          "temperature cancel restores the saved rule", "rules saved by forms survive model recreation",
          "explicit notification enabling saves rules even when authorization is denied"}},
        {"a status line that refuses to wrap",
         [](DeviceMonitoringFormFixture &fixture) { fixture.drafts.budgetStatus = QString(160, QLatin1Char('W')); },
         {"budget form remains horizontally contained at 365 pt",
          "budget form remains horizontally contained at 438 pt",
          "week budget form and cycle help remain contained at 365 pt",
          "custom 2030 budget status explanation remains contained at 365 pt"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counts start from zero for each row, as the total further down is compared with an exact
        // number.
        CheckCounts counts;
        const std::string output = runGroups(c.plant, counts);
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(output);
        for (const char *title : c.failing) {
            ASSERT_EQ(verdicts.count(title), 1U) << title << "\n" << output;
            EXPECT_EQ(verdicts.at(title), "FAIL") << title;
        }
        EXPECT_EQ(verdicts.at("form validation rejects numeric suffixes and fractional warning percentages"), "PASS")
            << "the budget group ran before the fault";
        // 43 checks, one fewer than in the windowless run, because the battery check is not part
        // of these two groups. A failing check must not cut the rest short.
        EXPECT_EQ(counts.checks, 26 + 17) << "every check is still recorded";
        // Ties the diagnostic line to its cause: it has to appear for the status line that cannot
        // wrap, and must stay away for the other two plants.
        EXPECT_EQ(output.find("Budget form measured ") != std::string::npos, c.measuresWidth) << output;
    }
}

// Six periods, each with the budget off and on, give twelve layouts, all measured at the smallest
// width the containment checks use.
TEST(DeviceMonitoringFormChecksTest, TheFormFitsEveryCyclePeriodAtItsNarrowestWidth)
{
    DeviceMonitoringFormFixture fixture;
    for (const auto period : {ZazovoruVoda::DeviceBudgetPeriod::day, ZazovoruVoda::DeviceBudgetPeriod::week,
                              ZazovoruVoda::DeviceBudgetPeriod::month, ZazovoruVoda::DeviceBudgetPeriod::quarter,
                              ZazovoruVoda::DeviceBudgetPeriod::year, ZazovoruVoda::DeviceBudgetPeriod::custom}) {
        for (const bool enabled : {false, true}) {
            // Starts from the fixture's current draft and replaces just the fields that matter
            // here, so the remaining ones keep valid values.
            ZazovoruVoda::DeviceBudgetDraft draft = fixture.drafts.budget;
            draft.enabled = enabled;
            draft.usesAnchor = true;
            draft.period = period;
            fixture.drafts.setBudget(draft);
            const double width = DeviceMonitoringFormGroups::budgetFormFittingWidth(fixture, 365, 900);
            // A form that failed to lay out could report a width near zero and would pass the
            // upper limit unnoticed; this lower limit excludes that.
            EXPECT_GT(width, 100) << "the form measures something";
            // One point above the 365 asked for, which leaves room for rounding in the layout.
            EXPECT_LE(width, 366) << static_cast<int>(period) << (enabled ? " on" : " off");
        }
    }
}

namespace {

// These titles serve as lookup keys into the printed verdicts, so they must match the dialog
// group's wording exactly.
const char *const kReady =
    "the budget dialog has an active key-capable visible host with its real native switch before interaction checks";
const char *const kOneSwitch = "the actual production budget dialog mounts exactly one typed native NSSwitch";
// Recorded only while the environment variable names a folder, which is why the tests without a
// picture expect it to be absent.
const char *const kRender = "the production budget dialog exports its actual year/month/day dropdown layout";
const char *const kCompact =
    "the real budget enable switch uses compact native dimensions without a stretched Toggle label";
const char *const kEdge = "the actual budget enable switch sits at the far-right 18-point dialog content boundary";
const char *const kClick =
    "clicking the mounted real budget switch changes only the draft, preserving the active saved rule";
// Not among the five checks of a normal run. It turns up as a failure when the group cannot settle
// on a single switch and ends early.
const char *const kExposed = "the actual budget dialog exposes its native enabled switch after mounting";

/// QUORVEL_HOVER_VISUAL_DIR set to `folder` (unset for none) for the scope, as it was afterwards.
class ScopedHoverFolder
{
public:
    // The old value is read in the initializer list, before the body overwrites it. Asking first
    // whether the variable is set matters because qgetenv returns an empty array both for an unset
    // variable and for one set to nothing.
    explicit ScopedHoverFolder(const std::optional<std::string> &folder)
        : m_saved(qEnvironmentVariableIsSet(kName) ? std::optional<QByteArray>(qgetenv(kName)) : std::nullopt)
    {
        if (folder)
            qputenv(kName, QByteArray::fromStdString(*folder));
        else
            qunsetenv(kName);
    }
    // Restoring in the destructor also covers a test that leaves early through a fatal assertion,
    // so the setting cannot leak into tests that run later in the same process.
    ~ScopedHoverFolder()
    {
        if (m_saved)
            qputenv(kName, *m_saved);
        else
            qunsetenv(kName);
    }
    // A copy would restore the variable a second time, possibly after a newer scope has changed
    // it.
    ScopedHoverFolder(const ScopedHoverFolder &) = delete;
    ScopedHoverFolder &operator=(const ScopedHoverFolder &) = delete;

private:
    static constexpr const char *kName = "QUORVEL_HOVER_VISUAL_DIR";
    // Without a value the variable was not set at all; an empty array means that it was set to
    // nothing. The destructor has to tell the two apart.
    std::optional<QByteArray> m_saved;
};

struct DialogRun
{
    CheckCounts counts;
    std::string output;
    ZazovoruVoda::DeviceTrafficBudget savedBefore;
    ZazovoruVoda::DeviceTrafficBudget savedAfter;
    // Starts as true, so a run that did not get as far as filling it in fails the check that the
    // draft is unchanged.
    bool draftChangedAfter = true;
};

/// The dialog group on a fresh fixture, as `--form-check` runs it, with `plant` applied to the mounted dialog.
DialogRun runDialogGroup(const std::function<void(DeviceMonitoringFormFixture &, DeviceBudgetDialog &)> &plant)
{
    // Accessibility state is kept outside the fixture, so it is cleared before a new one is built;
    // otherwise one run could see what the previous one left.
    NativeUIFixtureAccessibility::resetForTesting();
    DeviceMonitoringFormFixture fixture;
    DialogRun run;
    // Taken before the group runs, as the click check is about whether this saved rule stays the
    // same.
    run.savedBefore = fixture.model().budget();
    // Stays empty when there is nothing to plant, which lets the group run the dialog as it is.
    DeviceMonitoringFormGroups::DialogPlant dialogPlant;
    // Captures by reference are enough here, because the fixture and the plant both outlive the
    // group's run below. The second widget the hook receives is not needed.
    if (plant)
        dialogPlant = [&fixture, &plant](DeviceBudgetDialog &dialog, QWidget &) { plant(fixture, dialog); };
    testing::internal::CaptureStdout();
    run.counts =
        DeviceMonitoringFormGroups::runProductionDialogChecks(fixture, {QStringLiteral("--form-check")}, dialogPlant);
    run.output = testing::internal::GetCapturedStdout();
    // Read while the fixture is still alive; it ends with this function, so the results are handed
    // out as values.
    run.savedAfter = fixture.model().budget();
    run.draftChangedAfter = fixture.drafts.budgetHasChanges();
    return run;
}

} // namespace

// Unlike the plant table of the windowless groups, this one is exact: the number of failures must
// equal the length of the list, and all five verdicts are compared.
TEST(DeviceMonitoringFormChecksTest, TheMountedDialogPassesItsFiveChecksAndEachPlantedFaultFailsItsOwn)
{
    // Unset for the whole test, so a variable in the developer's own environment cannot add a
    // sixth check to the counts.
    const ScopedHoverFolder noPicture(std::nullopt);
    struct Case
    {
        const char *name;
        std::function<void(DeviceMonitoringFormFixture &, DeviceBudgetDialog &)> plant;
        std::vector<const char *> failing;
    };
    // Reaches the row that holds the switch through its parent's layout. A right margin on that
    // row moves the switch left by the same number of points, which is how the edge cases below
    // are made.
    const auto headerRow = [](DeviceBudgetDialog &dialog) { return dialog.enabledSwitch()->parentWidget()->layout(); };
    const Case cases[] = {
        {"the production dialog", {}, {}},
        {"a stretched switch with room for a label",
         [](DeviceMonitoringFormFixture &, DeviceBudgetDialog &dialog) {
             // A fixed size overrides the switch's own size hint, so the layout cannot bring it
             // back to compact dimensions.
             dialog.enabledSwitch()->setFixedSize(60, 32);
         },
         {kCompact}},
        {"a switch 10 points short of the content's right edge",
         [headerRow](DeviceMonitoringFormFixture &, DeviceBudgetDialog &dialog) {
             // The third value is the right margin; the others stay at zero, so the switch moves
             // only sideways.
             headerRow(dialog)->setContentsMargins(0, 0, 10, 0);
         },
         {kEdge}},
        {"a switch 2 points short of the edge is within the tolerance",
         [headerRow](DeviceMonitoringFormFixture &, DeviceBudgetDialog &dialog) {
             // Together with the next row this pins the tolerance: an offset of 2 points still
             // passes and one of 3 does not.
             headerRow(dialog)->setContentsMargins(0, 0, 2, 0);
         },
         {}},
        {"a switch 3 points short of the edge is not",
         [headerRow](DeviceMonitoringFormFixture &, DeviceBudgetDialog &dialog) {
             headerRow(dialog)->setContentsMargins(0, 0, 3, 0);
         },
         {kEdge}},
        {"a click that never reaches the draft",
         [](DeviceMonitoringFormFixture &, DeviceBudgetDialog &dialog) {
             // The two null arguments match any receiver and any slot, so the switch still flips
             // on screen but the draft no longer hears of it.
             QObject::disconnect(dialog.enabledSwitch(), &WBSettingSwitch::switched, nullptr, nullptr);
         },
         {kClick}},
        {"a click that writes the saved rule as well",
         [](DeviceMonitoringFormFixture &fixture, DeviceBudgetDialog &dialog) {
             // Runs in addition to the dialog's own handler, so the draft changes as it should and
             // the saved rule changes too, which the check must refuse. With the dialog as context
             // the connection ends together with it, before the fixture that the lambda refers to.
             QObject::connect(dialog.enabledSwitch(), &WBSettingSwitch::switched, &dialog, [&fixture](bool on) {
                 auto budget = fixture.model().budget();
                 budget.enabled = on;
                 fixture.model().updateBudget(budget);
             });
         },
         {kClick}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DialogRun run = runDialogGroup(c.plant);
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
        EXPECT_EQ(run.counts.checks, 5) << run.output;
        EXPECT_EQ(run.counts.failures, std::int64_t(c.failing.size())) << run.output;
        for (const char *title : {kReady, kOneSwitch, kCompact, kEdge, kClick}) {
            ASSERT_EQ(verdicts.count(title), 1U) << title << "\n" << run.output;
            const bool fails = std::find(c.failing.begin(), c.failing.end(), title) != c.failing.end();
            EXPECT_EQ(verdicts.at(title), fails ? "FAIL" : "PASS") << title;
        }
        EXPECT_EQ(verdicts.count(kRender), 0U) << "no picture is asked for";
        // The text is matched only up to the switch's frame, since the planted sizes and margins
        // give that frame different numbers from row to row.
        EXPECT_NE(run.output.find("DETAIL native budget control type=WBSettingSwitch controlSize=2 state=0 "
                                  "root={{260, 160}, {470, 670}} switch={{"),
                  std::string::npos)
            << run.output;
        // The host dump belongs to a failed readiness check, and in this table that check passes
        // in all rows.
        EXPECT_EQ(run.output.find("DETAIL budget host policy="), std::string::npos) << "a ready host is not dumped";
        // The group has to discard the draft it changed by clicking; otherwise later checks on the
        // same fixture would begin with unsaved changes.
        EXPECT_FALSE(run.draftChangedAfter) << "the click's draft change is dropped at the end";
    }
    // The production dialog's click reached the draft alone.
    const DialogRun clean = runDialogGroup({});
    // Checked on a separate unplanted run, because the last row of the table changes the saved
    // rule on purpose.
    EXPECT_EQ(clean.savedAfter, clean.savedBefore);
}

// With two switches the group cannot tell which one to examine. It records three failures, stops
// before the size, edge and click checks, and prints the state of the host to explain why.
TEST(DeviceMonitoringFormChecksTest, ASecondSwitchFailsTheHostAndTheSwitchAndPrintsTheHostDiagnostics)
{
    const ScopedHoverFolder noPicture(std::nullopt);
    const DialogRun run = runDialogGroup([](DeviceMonitoringFormFixture &, DeviceBudgetDialog &dialog) {
        // Added to the dialog's frame, so a search through the mounted widgets finds it beside the
        // real switch.
        dialog.frame()->addAction(new WBSettingSwitch(QStringLiteral("另一个开关"), false));
    });
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    // All three recorded checks fail. The total of 3 also shows that the size and edge checks were
    // not recorded.
    EXPECT_EQ(run.counts, (CheckCounts{3, 3})) << run.output;
    EXPECT_EQ(verdicts.at(kReady), "FAIL");
    EXPECT_EQ(verdicts.at(kOneSwitch), "FAIL");
    EXPECT_EQ(verdicts.at(kExposed), "FAIL");
    EXPECT_EQ(verdicts.count(kClick), 0U);
    // The prefix stops right after the name of the last field, because the number of visited
    // elements depends on the widget tree.
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(
                  run.output, "DETAIL budget host policy=0 active=true visible=true key=true canKey=true occlusion=2 "
                              "window={{260, 160}, {470, 670}} host={{0, 0}, {470, 670}} axVisited="),
              1)
        << run.output;
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "DETAIL budget native tree 0:QWidget "
                                                                       "isNSSwitch=false frame={{0, 0}, {470, 670}}"),
              1);
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "DETAIL budget AX tree 0:QWidget role="), 1);
    // Cuts out the single line of the widget tree, so the two searches below cannot be satisfied
    // by text from the accessibility tree line.
    const std::size_t tree = run.output.find("DETAIL budget native tree ");
    const std::string treeLine = run.output.substr(tree, run.output.find('\n', tree) - tree);
    // Begins at the colon because the number before it depends on where the switch sits in the
    // tree.
    EXPECT_NE(treeLine.find(":WBSettingSwitch isNSSwitch=true"), std::string::npos) << treeLine;
    EXPECT_NE(treeLine.find("id=qz.network.budget.enabled axChildren=0"), std::string::npos) << treeLine;
}

// Runs through a folder that has to be created, one that cannot be created, a picture that is too
// small, and no folder at all.
TEST(DeviceMonitoringFormChecksTest, ThePictureOfTheDialogIsWrittenWhenAskedForAndAFolderThatCannotBeMadeFailsOnlyIt)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const std::filesystem::path root = temporary.path().toStdString();
    {
        // Neither level exists yet, so the group has to create the whole path before it can write
        // the picture.
        const ScopedHoverFolder folder((root / "renders" / "form").string());
        const DialogRun run = runDialogGroup({});
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
        // The usual five checks and the picture.
        EXPECT_EQ(run.counts, (CheckCounts{6, 0})) << run.output;
        EXPECT_EQ(verdicts.at(kRender), "PASS");
        const QFileInfo picture(
            QString::fromStdString((root / "renders" / "form" / "network-budget-date-selectors.png").string()));
        EXPECT_TRUE(picture.isFile());
        // The same limit of 1,000 bytes below which the writer refuses a picture.
        EXPECT_GT(picture.size(), 1000);
    }
    {
        // A regular file in the middle of the path makes creating the folder fail in the
        // filesystem itself.
        std::ofstream(root / "plain-file") << "not a folder";
        const ScopedHoverFolder folder((root / "plain-file" / "renders").string());
        const DialogRun run = runDialogGroup({});
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
        // The picture still counts as a check, and it is the only one that fails: the group goes
        // on to the click after it.
        EXPECT_EQ(run.counts, (CheckCounts{6, 1})) << run.output;
        EXPECT_EQ(verdicts.at(kRender), "FAIL");
        EXPECT_EQ(verdicts.at(kClick), "PASS");
        EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "DETAIL network native screenshot failed: "),
                  1)
            << run.output;
    }
    {
        // A picture of 1,000 bytes or less holds no drawn dialog: nothing is written.
        const ScopedHoverFolder folder((root / "tiny").string());
        // Four pixels give an image far below the limit, so the refusal comes from its size while
        // the folder itself could be created.
        QWidget dot;
        dot.resize(2, 2);
        EXPECT_FALSE(DeviceMonitoringFormGroups::writeHoverVisual(&dot, QStringLiteral("dot")));
        // Not even the folder appears, so the size has to be judged before anything is created on
        // disk.
        EXPECT_FALSE(std::filesystem::exists(root / "tiny"));
    }
    // Without the variable nothing is written.
    const ScopedHoverFolder none(std::nullopt);
    QWidget large;
    large.resize(400, 400);
    // Much larger than the dot above, yet still refused, since no folder is named to write to.
    EXPECT_FALSE(DeviceMonitoringFormGroups::writeHoverVisual(&large, QStringLiteral("anything")));
}

// Two kinds of absence are kept apart: n/a for an attribute the object does not offer, and nil for
// one it offers but has not set.
TEST(DeviceMonitoringFormChecksTest, AccessibilityValuesReadNaWithoutTheAttributeAndNilWhenUnset)
{
    QObject plain;
    EXPECT_EQ(DeviceMonitoringFormGroups::accessibilityValueText(&plain, QStringLiteral("accessibilityRole")),
              QStringLiteral("n/a"));
    // A QObject without a name still has the identifier attribute, as this is read from the object
    // name; the switch below returns the name it was given.
    EXPECT_EQ(DeviceMonitoringFormGroups::accessibilityValueText(&plain, QStringLiteral("accessibilityIdentifier")),
              QStringLiteral("nil"));
    WBSettingSwitch control(QStringLiteral("启用流量预算"), true);
    control.setObjectName(QStringLiteral("qz.network.budget.enabled"));
    EXPECT_EQ(DeviceMonitoringFormGroups::accessibilityValueText(&control, QStringLiteral("accessibilityIdentifier")),
              QStringLiteral("qz.network.budget.enabled"));
    // The label is the title passed to the constructor, so it needs no separate setter.
    EXPECT_EQ(DeviceMonitoringFormGroups::accessibilityValueText(&control, QStringLiteral("accessibilityLabel")),
              QStringLiteral("启用流量预算"));
    // Origin and size stand in nested braces, whole numbers without a decimal point and fractions
    // as they are: 260 stays 260 and 12.5 keeps its half.
    EXPECT_EQ(DeviceMonitoringFormGroups::rectText(QRectF(260, 160, 12.5, 670)),
              QStringLiteral("{{260, 160}, {12.5, 670}}"));
}

} // namespace DeviceMonitoringFormChecksTestCases
} // namespace QuorvelDarireri
