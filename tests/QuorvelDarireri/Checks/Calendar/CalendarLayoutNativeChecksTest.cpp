// The calendar layout suite run whole over its fixture, as built and with one fault planted in the mounted page or
// the fixture: each planted fault fails the checks that guard what it removes and no other, set-up failures name
// their step, and every run gives the host its appearance and activation policy back.

#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutNativeChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/Palette.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace CalendarLayoutNativeChecksTestCases {

namespace {

// The arguments every run here receives, so planted runs and the baseline differ by the fault
// alone.
const QStringList kLayoutCheck{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--calendar-layout-check")};

// Holds what one run left behind: the counts the suite added up and the lines it printed. The
// tests read the verdicts from the lines, since the counts do not say which check failed.
struct LayoutRun
{
    CheckCounts counts;
    std::vector<std::string> lines;

    /// How many times each title was recorded with the verdict ("PASS" or "FAIL").
    std::map<std::string, int> titles(const std::string &verdict) const
    {
        // The verdict and the space after it are cut off, so "FAIL some title" is counted under
        // "some title". A title printed several times adds up, which lets the tests tell a check
        // that failed once from one that failed at two sizes.
        std::map<std::string, int> found;
        for (const std::string &line : lines)
            if (line.rfind(verdict + " ", 0) == 0)
                ++found[line.substr(verdict.size() + 1)];
        return found;
    }
    int linesStartingWith(const std::string &prefix) const
    {
        // Serves the lines that carry no verdict, such as DETAIL and SKIP, as the match is on the
        // bare start of the line.
        int count = 0;
        for (const std::string &line : lines)
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    std::string output() const
    {
        // Puts back the line breaks that splitting removed. The text goes into failure messages
        // and is also searched for titles that must not appear.
        std::string text;
        for (const std::string &line : lines)
            text += line + "\n";
        return text;
    }
};

// With the default argument nothing is planted, which gives the baseline. Standard output is
// captured for the length of the run, and since GoogleTest allows one such capture at a time, a
// caller must not have its own open.
LayoutRun runLayout(const CalendarLayoutNativeChecks::Plant &plant = {})
{
    LayoutRun run;
    testing::internal::CaptureStdout();
    CalendarLayoutNativeChecks::runPlanted(run.counts, kLayoutCheck, plant);
    std::istringstream printed(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(printed, line);)
        run.lines.push_back(line);
    return run;
}

// Ends in a space because the size follows directly, as in "1120×758". It serves both as a prefix
// that matches any size and as the first part of the full titles expected below.
const std::string kSizeTitle = "calendar keeps bounded month, useful side width and readable dates in ";

/// The checks of the frame, the new-entry scenario and the month layout scenario. The later scenarios drive some
/// of the same controls (New by pointer, the long-term list) for their own checks, which a fault planted here may
/// fail as well; they are judged by their own tests.
bool frameOrFirstScenarios(const std::string &title)
{
    // Titles that are always printed in the same words. A check renamed in the suite has to be
    // renamed here as well, or newFailures() silently drops its failures.
    static const std::vector<std::string> exact = {
        "calendar new button accepts a pointer click",
        "calendar New opens the task editor directly with no deadline",
        "a connected writable reminder list is selected without requesting calendar access",
        "the selected day opens its task editor",
        "adding from the selected day preselects that civil date",
        "the long-term card offers direct creation",
        "the long-term card always opens an undated task",
        "calendar fixture covers an actual five-week month",
        "six-week calendar preserves bounded geometry without compressing its last row",
        "five weeks give the same remaining height to taller tiles; six weeks stay within the maximum",
        "calendar fixture never accesses real sources, requests permissions or schedules real notifications",
        "calendar fixture creates its production native window",
        "calendar fixture mounts its real accessibility tree",
    };
    if (std::find(exact.begin(), exact.end(), title) != exact.end())
        return true;
    // These titles end in something that varies, such as a size or the name of a width, so only
    // their start is compared.
    for (const std::string &prefix :
         {kSizeTitle, std::string("empty-day add action is centered in "),
          std::string("empty-reminder all action is centered in "), std::string("calendar layout fixture: ")})
        if (title.rfind(prefix, 0) == 0)
            return true;
    return false;
}

/// The checks of the frame and the first two scenarios that fail with the fault and not without it, each with how
/// many more times it failed.
std::map<std::string, int> newFailures(const LayoutRun &planted, const LayoutRun &asBuilt)
{
    // Compares how often a title failed, not just whether it did: one failure in the baseline and
    // three in the planted run give 2. A title that fails as often as before, or less often, is
    // left out.
    std::map<std::string, int> added;
    const auto before = asBuilt.titles("FAIL");
    for (const auto &[title, count] : planted.titles("FAIL")) {
        const auto found = before.find(title);
        // A title that never failed in the baseline has no entry there and counts as 0, so all its
        // failures are new.
        const int earlier = found == before.end() ? 0 : found->second;
        if (count > earlier && frameOrFirstScenarios(title))
            added[title] = count - earlier;
    }
    return added;
}

// Returns null both when nothing carries the identifier and when the widget found is not a button,
// as qobject_cast passes null through.
QAbstractButton *button(CalendarLayoutRun &run, const char *identifier)
{
    return qobject_cast<QAbstractButton *>(run.find(QString::fromLatin1(identifier)));
}

/// Rewires a button to another action, as a page whose control lost its own behaviour.
void rewire(CalendarLayoutRun &run, const char *identifier, std::function<void(CalendarModel &)> action)
{
    QAbstractButton *control = button(run, identifier);
    // A fatal assertion returns from this function only; the suite still goes on with the control
    // as it was, and the test is marked as failed.
    ASSERT_NE(control, nullptr) << identifier;
    // Null for receiver and slot removes every connection of the clicked signal. This has to come
    // before the new connection, which it would otherwise remove too, and without it the button
    // would perform its old action beside the new one.
    QObject::disconnect(control, &QAbstractButton::clicked, nullptr, nullptr);
    // With the button as context object the connection ends when the button is destroyed. The
    // model and the action are captured by value, because the parameters are gone by the time of
    // the click.
    QObject::connect(control, &QAbstractButton::clicked, control,
                     [model = run.calendar, action = std::move(action)] { action(*model); });
}

/// One sound run shared by the cases: the baseline each planted run is compared with.
const LayoutRun &asBuiltRun()
{
    // Runs the suite on the first call and keeps the result until the process ends, so it makes no
    // difference which test asks first or whether a filter leaves one out.
    static const LayoutRun run = runLayout();
    return run;
}

} // namespace

TEST(CalendarLayoutNativeChecksTest, TheRunAsBuiltRecordsEveryCheckOfItsFirstScenariosAndPrintsNoSetUpTitle)
{
    const LayoutRun &run = asBuiltRun();
    const auto passed = run.titles("PASS");
    // Counts are exact, not minimums. They agree with one another: the size titles add up to 4 + 2
    // + 2 = 8, the four empty-day titles to 4 × 2 = 8, and eight DETAIL lines are expected further
    // down.
    const std::map<std::string, int> expected = {
        {"calendar new button accepts a pointer click", 1},
        {"calendar New opens the task editor directly with no deadline", 1},
        {"a connected writable reminder list is selected without requesting calendar access", 1},
        {"the selected day opens its task editor", 1},
        {"adding from the selected day preselects that civil date", 1},
        {"the long-term card offers direct creation", 1},
        {"the long-term card always opens an undated task", 1},
        {kSizeTitle + "1120×758", 4},
        {kSizeTitle + "960×720", 2},
        {kSizeTitle + "1728×993", 2},
        {"empty-day add action is centered in regular", 2},
        {"empty-day add action is centered in narrow", 2},
        {"empty-day add action is centered in wide", 2},
        {"empty-day add action is centered in returned", 2},
        {"empty-reminder all action is centered in regular", 2},
        {"empty-reminder all action is centered in returned", 2},
        {"calendar fixture covers an actual five-week month", 1},
        {"six-week calendar preserves bounded geometry without compressing its last row", 1},
        {"five weeks give the same remaining height to taller tiles; six weeks stay within the maximum", 1},
        {"calendar fixture never accesses real sources, requests permissions or schedules real notifications", 1},
    };
    // A title that was not printed counts as 0 and fails with the whole output beside it. Passing
    // titles outside the table are ignored here, and should one of them fail, the check for zero
    // failures at the end catches it.
    for (const auto &[title, count] : expected) {
        const auto found = passed.find(title);
        EXPECT_EQ(found == passed.end() ? 0 : found->second, count) << title << "\n" << run.output();
    }
    EXPECT_EQ(run.linesStartingWith("DETAIL calendar layout "), 8);
    // These two are among the eight lines counted just above, as the longer prefix contains the
    // shorter one.
    EXPECT_EQ(run.linesStartingWith("DETAIL calendar layout regular month=Optional(("), 2);
    EXPECT_EQ(run.linesStartingWith("SKIP"), 0);
    // Searched for in the whole output, whatever the verdict, because a run that gets through its
    // set-up prints neither title.
    for (const char *setUp : {"calendar fixture creates its production native window",
                              "calendar fixture mounts its real accessibility tree"})
        EXPECT_EQ(run.output().find(setUp), std::string::npos) << setUp;
    EXPECT_EQ(run.counts.failures, 0) << run.output();
}

TEST(CalendarLayoutNativeChecksTest, EveryRunGivesTheHostItsAppearanceAndActivationPolicyBack)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Pointing the temporary folder at a new, empty directory turns the later emptiness check into
    // proof that the run removed what it created there.
    qputenv("TMPDIR", temporary.path().toUtf8());
    const auto theme = Palette::theme();
    const bool light = Palette::light();
    const double opacity = Palette::opacity();
    const ActivationPolicy policy = applicationActivationPolicy();
    // Values chosen here, so the run must put back what it found on entry; one that merely reset
    // the palette and the policy to fixed values of its own would not pass for all four.
    Palette::setTheme(ZazovoruVoda::DarireriTheme::qingbiMist);
    Palette::setLight(false);
    Palette::setOpacity(0.42);
    setApplicationActivationPolicy(ActivationPolicy::accessory);

    // A window that never shows its workspace ends the run at its presentation, after the window was made.
    CalendarLayoutNativeChecks::Plant plant;
    // Renaming the workspace makes a later search for its identifier come up empty, while the
    // widget itself stays in place. The fault needs this early hook, since it has to be there
    // before the presentation is judged.
    plant.beforePresentation = [](CalendarLayoutRun &run) {
        if (QWidget *workspace = run.find(QStringLiteral("qz.calendar.workspace")))
            workspace->setObjectName(QStringLiteral("qz.calendar.workspace.gone"));
    };
    const LayoutRun run = runLayout(plant);

    // The whole map is compared, so a second failing title would show as well. Together with the
    // single check counted below, this proves that the run stopped at the presentation and that
    // the restoring was done on an early exit.
    EXPECT_EQ(run.titles("FAIL"),
              (std::map<std::string, int>{{"calendar fixture mounts its real accessibility tree", 1}}))
        << run.output();
    EXPECT_EQ(run.counts.checks, 1);
    EXPECT_EQ(Palette::theme(), ZazovoruVoda::DarireriTheme::qingbiMist);
    EXPECT_FALSE(Palette::light());
    EXPECT_DOUBLE_EQ(Palette::opacity(), 0.42);
    EXPECT_EQ(applicationActivationPolicy(), ActivationPolicy::accessory);
    // Has to be read while the QTemporaryDir is still alive, since its destructor deletes the
    // directory.
    EXPECT_TRUE(QDir(temporary.path()).isEmpty()) << "the fixture root outlived its run";

    // Palette and policy belong to the whole process, so later tests would inherit them. The
    // expectations above are non-fatal, which means these lines are reached even when one fails;
    // the only fatal assertion comes before anything is changed.
    Palette::setTheme(theme);
    Palette::setLight(light);
    Palette::setOpacity(opacity);
    setApplicationActivationPolicy(policy);
    qunsetenv("TMPDIR");
}

TEST(CalendarLayoutNativeChecksTest, EachPlantedFaultFailsTheChecksThatGuardIt)
{
    // Pairs a fault with the full set of titles it has to break and how many times each. A title
    // with 2 is checked twice in a run, as the centering titles are for each width.
    struct Case
    {
        const char *name;
        std::function<void(CalendarLayoutRun &)> plant;
        std::map<std::string, int> failing;
    };
    const Case cases[] = {
        {"New takes no pointer input",
         [](CalendarLayoutRun &run) { button(run, "qz.calendar.new")->setAttribute(Qt::WA_TransparentForMouseEvents); },
         // The click is posted; its effect is judged by the wait after it, and without an editor the destination
         // check has nothing to read.
         {{"calendar New opens the task editor directly with no deadline", 1},
          {"a connected writable reminder list is selected without requesting calendar access", 1}}},
        {"New opens a dated entry",
         [](CalendarLayoutRun &run) {
             // Passing the selected day gives the entry a date, which the check for no deadline
             // rejects. An editor still opens, so the reminder list check keeps passing, unlike in
             // the case before, where no editor appears at all.
             rewire(run, "qz.calendar.new", [](CalendarModel &model) { model.beginNewEntry(model.selectedDay()); });
         },
         {{"calendar New opens the task editor directly with no deadline", 1}}},
        {"the fixture's reminder list is not the one the draft goes to",
         [](CalendarLayoutRun &run) {
             // The list is replaced before the refresh, so the refresh already meets the new one.
             // The editor opens as usual and only its destination differs, hence the single
             // failing title.
             run.system->setReminderLists({{"another-list", "另一个提醒列表"}});
             run.refreshAndSettle();
         },
         {{"a connected writable reminder list is selected without requesting calendar access", 1}}},
        {"an access request before the first entry",
         [](CalendarLayoutRun &run) { run.system->permissionRequests = 1; },
         {{"a connected writable reminder list is selected without requesting calendar access", 1},
          {"calendar fixture never accesses real sources, requests permissions or schedules real notifications", 1}}},
        {"the empty day's add action opens an undated entry",
         [](CalendarLayoutRun &run) {
             // The reverse of the dated faults: nullopt stands for no day, where the check wants
             // the selected day already filled in.
             rewire(run, "qz.calendar.empty.add-action",
                    [](CalendarModel &model) { model.beginNewEntry(std::nullopt); });
         },
         {{"adding from the selected day preselects that civil date", 1}}},
        {"the long-term card without its add button",
         [](CalendarLayoutRun &run) { button(run, "qz.calendar.pending.add")->setObjectName(QString()); },
         {{"the long-term card offers direct creation", 1}, {"the long-term card always opens an undated task", 1}}},
        {"the long-term card's add button opens a dated entry",
         [](CalendarLayoutRun &run) {
             // The button keeps its name and can still be found, so the check that creation is
             // offered passes and only the undated one fails. In the case that clears the name,
             // both fail.
             rewire(run, "qz.calendar.pending.add",
                    [](CalendarModel &model) { model.beginNewEntry(model.selectedDay()); });
         },
         {{"the long-term card always opens an undated task", 1}}},
        {"the long-term card's all-tasks action spans its card",
         [](CalendarLayoutRun &run) { button(run, "qz.calendar.pending.all-action")->setMinimumWidth(1000); },
         {{"empty-reminder all action is centered in regular", 2},
          {"empty-reminder all action is centered in narrow", 2},
          {"empty-reminder all action is centered in wide", 2},
          {"empty-reminder all action is centered in returned", 2}}},
        {"a reminder notification scheduled",
         [](CalendarLayoutRun &run) { run.notifier->nonemptyDeliveries = 1; },
         {{"calendar fixture never accesses real sources, requests permissions or schedules real notifications", 1}}},
    };
    // The baseline is taken before the first fault is planted, and all cases are measured against
    // the same one.
    const LayoutRun &asBuilt = asBuiltRun();
    for (const Case &testCase : cases) {
        CalendarLayoutNativeChecks::Plant plant;
        // Runs once the page is mounted, so the buttons that the faults look up by identifier
        // exist by then.
        plant.afterMount = testCase.plant;
        const LayoutRun planted = runLayout(plant);
        // Equality works both ways: a guard that misses its fault leaves a title out, and a fault
        // that breaks an unrelated check adds one. Only titles accepted by frameOrFirstScenarios()
        // take part, so failures in later scenarios do not count against a case.
        EXPECT_EQ(newFailures(planted, asBuilt), testCase.failing) << testCase.name << "\n" << planted.output();
    }
}

} // namespace CalendarLayoutNativeChecksTestCases
} // namespace QuorvelDarireri
