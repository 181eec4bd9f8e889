/*
 * Runs the remaining launcher check groups against a real display and pins their check counts,
 * alone and chained on one controller. A runner collects counts, printed text and any exception
 * into one outcome. Further tests disturb the groups on purpose: a helper process holds a global
 * chord, or the root folder cannot be created. They then tell the three results apart: a held
 * chord gives a SKIP line and fewer checks, an unusable root gives an exception, and neither is
 * counted as a failed check.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Platform/KeyCodeTable.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"
#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace QuorvelDarireri;

namespace NativeCheckGroupsSecondTestCases {

namespace {

using Group = void (*)(NativeChecksRun &);

// Outlives the run it describes. An empty thrown string means that no exception reached the
// runner.
struct GroupOutcome
{
    CheckCounts counts;
    std::string output;
    std::string thrown;

    int linesStartingWith(const std::string &prefix) const
    {
        return QuorvelDarireriTests::countLinesStartingWith(output, prefix);
    }
    bool contains(const std::string &text) const { return output.find(text) != std::string::npos; }
};

/// Runs groups in order over one fresh run, as the frame does: a throw ends the groups, the take-downs run, and
/// the shared controller goes with the run.
GroupOutcome runGroups(const std::filesystem::path &root, const std::vector<Group> &groups)
{
    GroupOutcome outcome;
    std::filesystem::create_directories(root);
    {
        // The run counts straight into the outcome, so checks recorded before a throw are kept.
        NativeChecksRun run{
            outcome.counts, QStringList{QStringLiteral("quorvel"), QStringLiteral("--self-check")}, root, nullptr, {}};
        testing::internal::CaptureStdout();
        try {
            for (Group group : groups)
                group(run);
        } catch (const std::exception &error) {
            outcome.thrown = error.what();
        }
        // Outside the try block, so take-downs registered before a throw still run, and while
        // output is still being captured.
        for (const auto &tearDown : run.pendingTearDowns)
            tearDown();
        outcome.output = testing::internal::GetCapturedStdout();
    }
    return outcome;
}

class NativeCheckGroupsSecondTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so no group starts
        // without a display.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "The launcher groups register real global chords: run them through scripts/with-desktop-session.sh";
    }

    // Gives each run its own subfolder, so that files from one run cannot influence the next
    // within a test.
    std::filesystem::path root(const std::string &name) const { return folder.path() / name; }

    ZazovoruVodaTests::TemporaryFolder folder;
};

/// A second X client holding one combination for as long as it lives.
class HotKeyHolder
{
public:
    // Starts the helper program and waits up to 10 seconds for its first line. An unknown key
    // code, a failed start or silence leaves the answer empty, so holds() is false and the test
    // stops with the answer as its message.
    HotKeyHolder(std::uint16_t keyCode, std::uint16_t modifierMask)
    {
        // The key at the stored key's place, as the program grabs it whatever symbol the layout gives it.
        const std::optional<std::uint32_t> keycode = KeyCodeTable::x11KeycodeForKeyCode(keyCode);
        if (!keycode)
            return;
        // The mask goes over as a decimal number: the four modifiers 0x4, 0x8, 0x1 and 0x40
        // combine to 0x4D, passed as 77.
        m_process.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::hotKeyHolder()),
                        {QString::number(*keycode), QString::number(modifierMask)});
        if (m_process.waitForReadyRead(10000))
            m_answer = m_process.readLine().trimmed().toStdString();
    }
    ~HotKeyHolder()
    {
        // Closing the helper's standard input is its signal to finish. It gets 5 seconds before it
        // is killed, and the last wait collects the process, so the chord is not still held when
        // the next test begins.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool holds() const { return m_answer == "held"; }
    const std::string &answer() const { return m_answer; }

private:
    QProcess m_process;
    std::string m_answer;
};

// Control, Alt (Mod1), Shift and Super (Mod4): the four modifiers of the fixtures' chords.
constexpr std::uint16_t kAllFourModifiers = 0x4 | 0x8 | 0x1 | 0x40;

struct GroupCase
{
    const char *name;
    Group group;
    std::int64_t checks;
};

} // namespace

// Each group gets a new run and a new root, which proves that it can set up what it needs without
// the groups before it.
TEST_F(NativeCheckGroupsSecondTest, EachGroupRunAloneRecordsItsChecksWithoutAFailure)
{
    const GroupCase cases[] = {
        {"quick scripts", &NativeCheckGroups::quickScripts, 5},
        {"web binding form", &NativeCheckGroups::webBindingForm, 7},
        {"application binding form", &NativeCheckGroups::applicationBindingForm, 5},
        {"URL variable form", &NativeCheckGroups::urlVariableForm, 2},
        {"board editing", &NativeCheckGroups::boardEditing, 8},
        {"command runner", &NativeCheckGroups::commandRunner, 4},
        {"icon and recovery", &NativeCheckGroups::iconAndRecovery, 6},
        {"start-up shortcuts", &NativeCheckGroups::startupShortcuts, 6},
    };
    int index = 0;
    for (const GroupCase &row : cases) {
        SCOPED_TRACE(row.name);
        const GroupOutcome outcome = runGroups(root("alone-" + std::to_string(index++)), {row.group});
        EXPECT_EQ(outcome.thrown, "");
        EXPECT_EQ(outcome.counts.failures, 0) << outcome.output;
        // The exact count matters beside the zero failures, because a group that returned early
        // would also have none.
        EXPECT_EQ(outcome.counts.checks, row.checks) << outcome.output;
        EXPECT_EQ(outcome.linesStartingWith("FAIL"), 0);
        // A skipped step would lower the count, so this expectation prints the reason when a chord
        // was occupied on the test display.
        EXPECT_EQ(outcome.linesStartingWith("SKIP"), 0) << outcome.output;
    }
}

TEST_F(NativeCheckGroupsSecondTest, CollisionGroupRecordsElevenChecksOrSaysWhichChordTheDesktopHolds)
{
    const GroupOutcome outcome = runGroups(root("collisions"), {&NativeCheckGroups::sharedPrefixAndCollisions});
    EXPECT_EQ(outcome.thrown, "");
    EXPECT_EQ(outcome.counts.failures, 0) << outcome.output;
    EXPECT_EQ(outcome.linesStartingWith("FAIL"), 0);
    // A window manager may keep Alt Space for its window menu; then only the last check gives way, by its SKIP line.
    const bool windowManagerHoldsSpace = outcome.contains("SKIP hotkey collision fixture: one of the test chords");
    // Exactly one SKIP line is accepted, and only the one for the window manager's chord; a skip
    // for any other reason fails here.
    EXPECT_EQ(outcome.linesStartingWith("SKIP"), windowManagerHoldsSpace ? 1 : 0) << outcome.output;
    EXPECT_EQ(outcome.counts.checks, windowManagerHoldsSpace ? 10 : 11) << outcome.output;
}

// Runs the same eight groups in one run, where each meets the controller state left by the one
// before.
TEST_F(NativeCheckGroupsSecondTest, LayoutControllerGroupsChainOnOneControllerAsTheSuiteRunsThem)
{
    const GroupOutcome outcome =
        runGroups(root("chain"), {&NativeCheckGroups::quickScripts, &NativeCheckGroups::webBindingForm,
                                  &NativeCheckGroups::applicationBindingForm, &NativeCheckGroups::urlVariableForm,
                                  &NativeCheckGroups::boardEditing, &NativeCheckGroups::commandRunner,
                                  &NativeCheckGroups::iconAndRecovery, &NativeCheckGroups::startupShortcuts});
    EXPECT_EQ(outcome.thrown, "");
    EXPECT_EQ(outcome.counts.failures, 0) << outcome.output;
    // The sum is 43, the same counts as in the table of single runs, so a changed group needs its
    // number corrected in both places.
    EXPECT_EQ(outcome.counts.checks, 5 + 7 + 5 + 2 + 8 + 4 + 6 + 6) << outcome.output;
}

TEST_F(NativeCheckGroupsSecondTest, AChordHeldByAnotherClientSkipsTheStartupScenarioInsteadOfFailing)
{
    // The explicit chord of "1": Ctrl Alt Shift Super F17.
    HotKeyHolder holder(64, kAllFourModifiers);
    ASSERT_TRUE(holder.holds()) << holder.answer();
    const GroupOutcome outcome = runGroups(root("held-startup"), {&NativeCheckGroups::startupShortcuts});
    EXPECT_EQ(outcome.thrown, "");
    // The status code and the newline are part of the match, so the line must end right after the
    // code.
    EXPECT_TRUE(outcome.contains("SKIP startup partial-registration fixture chord occupied (-9878)\n"))
        << outcome.output;
    // The scenario is left out as a whole: it adds neither passes nor failures.
    EXPECT_EQ(outcome.counts, (CheckCounts{0, 0})) << outcome.output;
}

TEST_F(NativeCheckGroupsSecondTest, AChordHeldByAnotherClientSkipsOnlyTheCollisionStepThatNeedsIt)
{
    // The per-binding fixture chord: Ctrl Alt Shift Super F13.
    HotKeyHolder holder(105, kAllFourModifiers);
    ASSERT_TRUE(holder.holds()) << holder.answer();
    const GroupOutcome outcome = runGroups(root("held-collisions"), {&NativeCheckGroups::sharedPrefixAndCollisions});
    EXPECT_EQ(outcome.thrown, "");
    EXPECT_TRUE(outcome.contains("SKIP per-binding hotkey fixture chord occupied (-9878)\n")) << outcome.output;
    EXPECT_EQ(outcome.linesStartingWith("FAIL"), 0) << outcome.output;
    EXPECT_EQ(outcome.counts.failures, 0);
    const bool windowManagerHoldsSpace = outcome.contains("SKIP hotkey collision fixture");
    // One check fewer than in the undisturbed run: 10 instead of 11, or 9 instead of 10 when the
    // window manager also keeps its chord.
    EXPECT_EQ(outcome.counts.checks, windowManagerHoldsSpace ? 9 : 10) << outcome.output;
}

// Builds the run by hand, because runGroups creates the root first and would itself throw before
// any group was called.
TEST_F(NativeCheckGroupsSecondTest, AFixtureFileThatCannotBeWrittenEndsTheGroupAsAnErrorOfTheRun)
{
    // A root below a regular file: nothing can be created in it, whoever runs the test.
    const std::filesystem::path file = folder.path() / "plain-file";
    {
        std::ofstream(file) << "x";
    }
    // The 0 in each row says that the exception comes before the group has recorded its first
    // check.
    const GroupCase cases[] = {
        {"command runner script", &NativeCheckGroups::commandRunner, 0},
        {"quick scripts", &NativeCheckGroups::quickScripts, 0},
    };
    for (const GroupCase &row : cases) {
        SCOPED_TRACE(row.name);
        GroupOutcome outcome;
        {
            NativeChecksRun run{outcome.counts, QStringList{}, file / "root", nullptr, {}};
            try {
                row.group(run);
            } catch (const std::exception &error) {
                outcome.thrown = error.what();
            }
            for (const auto &tearDown : run.pendingTearDowns)
                tearDown();
        }
        // The error has to reach the caller as an exception; recorded as a failed check instead,
        // it would leave this text empty.
        EXPECT_NE(outcome.thrown, "");
        EXPECT_EQ(outcome.counts.checks, row.checks);
    }
}

} // namespace NativeCheckGroupsSecondTestCases
