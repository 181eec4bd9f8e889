/*
 * Runs the AI usage check suite inside the test process, then compares both the counts it returns
 * and the PASS, FAIL and SKIP lines it prints with exact expectations. Most tests go through
 * runAI, which captures standard output around a whole run; two blocks instead build the fixture
 * themselves and call the dialog geometry checks alone. Faults are planted through the hooks in
 * the options, so a test can show which rows notice a given defect. Temporary folders are declared
 * before the run that uses them and inspected afterwards, since the suite must remove what it
 * creates there.
 */
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeChecks.h"

#include "QuorvelDarireri/AIUsagePage/AIDialogShell.h"
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeFixture.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"
#include "tests/QuorvelDarireri/Support/PrivateHomeWatch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace AIUsageNativeChecksTestCases {

namespace {

/// The arguments of the switch the suite is nested in: the window presentation asks for a check run.
const QStringList kSelfCheck{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--self-check")};

// Keeps the returned totals beside the printed text, so a test can hold one against the other and
// show the text when an expectation fails.
struct AIRun
{
    CheckCounts counts;
    std::string output;
};

// GoogleTest allows one stdout capture at a time, so a caller must not have its own open. The text
// is fetched after runWith returns, which puts anything printed during its tear-down in the output
// as well.
AIRun runAI(const AIUsageNativeChecks::Options &options)
{
    testing::internal::CaptureStdout();
    AIRun run;
    run.counts = AIUsageNativeChecks::runWith(options, kSelfCheck);
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

} // namespace

TEST(AIUsageNativeChecksTest, ACleanRunPassesWithoutOpeningTheProvidersFoldersAndRemovesItsRoot)
{
    QTemporaryDir temporary;
    QTemporaryDir home;
    // Both folders must exist before anything is planted or run; an invalid one ends the test
    // here.
    ASSERT_TRUE(temporary.isValid() && home.isValid());
    const std::filesystem::path homePath = home.path().toStdString();
    QuorvelDarireriTests::OpenWatch watch;
    // The folders are planted and handed to the watch before the run starts, so an opening during
    // the run can be counted. On failure errno is printed as the reason.
    ASSERT_TRUE(QuorvelDarireriTests::plantProviderFolders(homePath, watch)) << errno;
    // The object is named so that it lives until the test ends; an unnamed temporary would be
    // destroyed before the run began.
    QuorvelDarireriTests::PrivateHome privateHome(homePath);

    AIUsageNativeChecks::Options options;
    options.temporaryFolder = temporary.path().toStdString();
    // Taken as a baseline because other top-level widgets may already exist in this process. The
    // run must bring the number back to this value, not to zero.
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    const AIRun run = runAI(options);

    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore) << "the run left widgets behind";
    EXPECT_EQ(run.counts.failures, 0) << run.output;
    // Pins the exact total, so a check added to or dropped from the suite shows up here even when
    // nothing fails. The summary line expected further down repeats the number and has to change
    // with it.
    EXPECT_EQ(run.counts.checks, 203) << run.output;
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    // A sample of the titles, matched character for character, sizes and the × sign included. Long
    // titles are split into adjacent literals that the compiler joins, so the space before each
    // break is part of the title.
    for (const char *title : {
             "AI native fixture loads an actual weekly-only Pro snapshot without inventing a short window",
             "AI native fixture restores synthetic calendar history through its isolated production history store",
             "AI route provider(ZazovoruVoda.AIProvider.claude) lays out at content width 736 without an attached "
             "sheet",
             "both providers align their actual five-hour progress bars at 1360 pt",
             "the missing short-window explanation fills the second metric row without fabricating a progress bar at "
             "736 pt",
             "Manage Sources sits beside the title at the card top with the frozen 14 pt inset instead of at its "
             "bottom in claude at 1360 pt",
             "provider surfaces keep the same top and bottom with the frozen minimum height and room for longer real "
             "content in codex at 1360 pt",
             "history notice text follows the 12 pt inset, 16 pt info icon, 8 pt gap and centered 17.6 pt line box "
             "below its 10 pt padding in codex at 736 pt",
             "disconnect AI dialog uses its real nonzero content height and visible separate chrome in 736×620",
             "real isolated connection preview has readable content and separate chrome in 1360×880 without "
             "importing or connecting",
             "short AI errors fit their actual message rather than a large fixed-height panel in 864×660",
             "daily columns share one baseline and 5 pt gaps in codex at 1360 pt",
             "5 小时窗口 plots real percentages on its line and leaves missing readings as gaps in claude at 736 pt",
             "每周窗口 exposes actual observations and missing days as distinct accessible states in claude at 864 pt",
             "hovering a daily cell shows that day's last real observation rather than an inferred daily total in "
             "claude at 864 pt",
             "the reset card offers a window choice only between two or more windows and is absent without one in "
             "claude at 736 pt",
             "the reset card offers a window choice only between two or more windows and is absent without one in "
             "codex at 1360 pt",
             "the daily history card is measured as its own region in codex at 864 pt",
             "the record coverage card lists its scan, files, recognised records and kept history in order in claude "
             "at 1360 pt",
             "the local token and record coverage cards share one row of equal columns 12 pt apart in codex at 736 pt",
             "the local cards follow the history notice 12 pt below it in claude at 864 pt",
             "closing an edited reminder requests an explicit discard decision",
             "production AI navigation retains the settings privacy return context",
             "AI native view checks never read live accounts or conversation metadata",
         }) {
        // Looked up before at(), which would throw for a title that was never printed. A missing
        // title ends the test; a wrong verdict is recorded and the loop goes on.
        ASSERT_TRUE(verdicts.count(title)) << title << "\n" << run.output;
        EXPECT_EQ(verdicts.at(title), "PASS") << title;
    }
    EXPECT_NE(run.output.find("AI native checks: 203/203 passed\n"), std::string::npos) << run.output;
    // Totals alone would not name a group that was passed over, so these three groups are each
    // required to have printed no SKIP line.
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "SKIP AI dialog geometry"), 0);
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "SKIP AI quota region"), 0);
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "SKIP daily quota chart"), 0);
    EXPECT_EQ(watch.events(), 0) << "the run opened the person's provider folders";
    EXPECT_TRUE(QDir(temporary.path()).isEmpty()) << "the fixture root outlived its run";
}

TEST(AIUsageNativeChecksFaults, APageNarrowerThanItsWindowFailsTheRouteLayoutChecks)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    AIUsageNativeChecks::Options options;
    options.temporaryFolder = temporary.path().toStdString();
    // Caps the page at 800. With a content width of 864 it stays 64 short and with 1360 it stays
    // 560 short, while 736 lies under the cap.
    options.afterMount = [](QWidget &page) { page.setMaximumWidth(800); };
    const AIRun run = runAI(options);

    const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    // Pairs two widths that must fail with one that must still pass, which shows that the checks
    // react to the width and do not simply fail whenever a hook is set.
    const std::map<std::string, std::string> expected = {
        {"AI route overview lays out at content width 864 without an attached sheet", "FAIL"},
        {"AI route prices lays out at content width 1360 without an attached sheet", "FAIL"},
        // At 736 the page is narrower than its limit and fills the window.
        {"AI route overview lays out at content width 736 without an attached sheet", "PASS"},
    };
    for (const auto &[title, verdict] : expected) {
        ASSERT_TRUE(verdicts.count(title)) << title << "\n" << run.output;
        EXPECT_EQ(verdicts.at(title), verdict) << title;
    }
    // A floor rather than an exact number: the titles above are held by name, the remaining
    // failures just by how many there are.
    EXPECT_GE(run.counts.failures, 12);
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

// Runs the same five rows twice, first untouched and then with the fault planted, so the single
// failure in the second block can be put down to the hook. The planted limit of 430 does not bite
// on a form 248 high, whereas the real limit of 62 leaves 186 of it to scroll.
TEST(AIUsageNativeChecksFaults, AReminderWhoseBodyIgnoresAShortWindowFailsItsOwnDialogRow)
{
    // In a 250 high window the host leaves a dialog's body 62 (250 - 48 - 140), and the reminder's form, 248 high,
    // scrolls inside it. Planted: the reminder's frame keeps the fixed body limit of a window whose height it does
    // not know, 430, whatever the window, so the form stands at its whole height and runs past the window. The
    // rows of the manual form and the preview are left out: they ask bodies above 180 and 100, which no dialog
    // has in so short a window.
    AIUsageNativeChecks::Options options;
    options.dialogSizes = {{864, 250}};
    // One size and five rows give five checks, the total expected of the first block. Four of the
    // names also begin their row's title; the short error row has a differently worded one.
    options.dialogRows = {QStringLiteral("alert"), QStringLiteral("Claude connection"), QStringLiteral("help"),
                          QStringLiteral("disconnect"), QStringLiteral("short error")};
    const std::string size = "864×250";
    const std::string reminderRow =
        "alert AI dialog uses its real nonzero content height and visible separate chrome in " + size;
    const std::vector<std::string> rows = {
        reminderRow,
        "Claude connection AI dialog uses its real nonzero content height and visible separate chrome in " + size,
        "help AI dialog uses its real nonzero content height and visible separate chrome in " + size,
        "disconnect AI dialog uses its real nonzero content height and visible separate chrome in " + size,
        "short AI errors fit their actual message rather than a large fixed-height panel in " + size,
    };
    // Returns a set, so the comparison ignores print order and catches an unexpected failure as
    // well as a missing one.
    const auto failing = [](const std::string &output) {
        std::set<std::string> titles;
        for (const auto &[title, verdict] : QuorvelDarireriTests::checkVerdicts(output))
            if (verdict == "FAIL")
                titles.insert(title);
        return titles;
    };

    {
        SCOPED_TRACE("as built, the rows alone over the suite's fixture");
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        CheckCounts counts;
        testing::internal::CaptureStdout();
        {
            // The inner scope destroys the fixture before the capture is read and before its
            // temporary folder goes away. The documents are written before the model starts, and
            // the page is mounted before its window is shown.
            AIUsageNativeFixture fixture(std::filesystem::path(temporary.path().toStdString()) / "as-built");
            fixture.writeDocuments();
            fixture.startModel();
            fixture.mount();
            fixture.window().show();
            counts = AIUsageNativeChecks::checkDialogGeometry(fixture, options);
        }
        const std::string output = testing::internal::GetCapturedStdout();
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(output);
        // A row that was never printed compares as "missing" instead of throwing, so the other
        // rows are still reported.
        for (const std::string &row : rows)
            EXPECT_EQ(verdicts.count(row) ? verdicts.at(row) : "missing", "PASS") << row << "\n" << output;
        // The first number is the checks made, the second the failures. The parentheses keep the
        // comma inside the braces from splitting the macro's arguments.
        EXPECT_EQ(counts, (CheckCounts{5, 0})) << output;
    }
    {
        SCOPED_TRACE("the reminder keeping a 430 body, in the switch's whole run");
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        options.temporaryFolder = temporary.path().toStdString();
        // The hook looks for the reminder's frame by object name; findChild gives null for a
        // dialog without it, and that dialog is left as built. It is set only now, so the first
        // block ran without it.
        options.afterDialogOpened = [](QWidget &dialog) {
            // The body reads the nearest limit above it: one on the frame itself stands in for the host's.
            if (auto *shell = dialog.findChild<AIDialogShell *>(QStringLiteral("qz.modal.ai.alert")))
                WorkbenchModalEnvironment::setBodyLimit(shell, AIDialogShell::kUnknownBodyLimit);
        };
        const AIRun run = runAI(options);
        // Set equality demands that the reminder row fails and that nothing else in the whole run
        // does.
        EXPECT_EQ(failing(run.output), std::set<std::string>{reminderRow}) << run.output;
        // What `--self-check` adds to its totals, and exits 1 over.
        EXPECT_EQ(run.counts.failures, 1);
        // Built from the returned counts, so this test does not depend on how many checks the
        // whole run makes.
        EXPECT_NE(run.output.find(AIUsageNativeChecks::summaryLine(run.counts) + "\n"), std::string::npos);
        EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    }
}

TEST(AIUsageNativeChecksTest, TheShortErrorRowShowsItsOwnIsolatedSentence)
{
    // The row judges a panel over a sentence of the run's own, not over whatever refusal the model has at hand.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    AIUsageNativeChecks::Options options;
    options.dialogSizes = {{864, 660}};
    options.dialogRows = {QStringLiteral("short error")};
    QStringList shown;
    // Collects the text of each error label the hook finds. The list is captured by reference and
    // therefore declared outside the scope in which the dialogs open.
    options.afterDialogOpened = [&shown](QWidget &dialog) {
        if (auto *message = dialog.findChild<QLabel *>(QStringLiteral("qz.ai.error.message")))
            shown << message->text();
    };
    CheckCounts counts;
    testing::internal::CaptureStdout();
    {
        AIUsageNativeFixture fixture(std::filesystem::path(temporary.path().toStdString()) / "short-error");
        fixture.writeDocuments();
        fixture.startModel();
        fixture.mount();
        fixture.window().show();
        counts = AIUsageNativeChecks::checkDialogGeometry(fixture, options);
        // Asked while the fixture, and with it the model, is still alive.
        EXPECT_FALSE(fixture.model().errorMessage().has_value()) << "the row left its sentence behind";
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // Comparing with a one-element list checks the wording and also that the label was seen
    // exactly once.
    EXPECT_EQ(shown, QStringList{QStringLiteral("隔离验证：尚未连接计量来源。")}) << output;
    EXPECT_EQ(counts, (CheckCounts{1, 0})) << output;
}

TEST(AIUsageNativeChecksTest, ARootBelowARegularFileGivesOneFixtureFailureAndACleanTearDown)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const std::filesystem::path file = std::filesystem::path(temporary.path().toStdString()) / "plain-file";
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before the run.
    std::ofstream(file) << "not a folder";
    AIUsageNativeChecks::Options options;
    // A regular file cannot hold a folder, so no root can be created below this path.
    options.temporaryFolder = file;
    const AIRun run = runAI(options);

    // The fixture failure counts as one check that failed, which is why the summary reads 0/1: one
    // check less one failure.
    EXPECT_EQ(run.counts, (CheckCounts{1, 1})) << run.output;
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "FAIL AI native fixture failed: "), 1);
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "PASS "), 0);
    EXPECT_NE(run.output.find("AI native checks: 0/1 passed\n"), std::string::npos);
    // Hidden entries are listed too, so a leftover with a dot name would also break the match. The
    // planted file must survive the tear-down.
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("plain-file")});
}

} // namespace AIUsageNativeChecksTestCases
} // namespace QuorvelDarireri
