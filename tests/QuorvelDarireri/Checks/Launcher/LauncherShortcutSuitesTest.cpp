// The launcher's and the workbench's global-shortcut suites and the launcher index checks, run as the self-check
// runs them: real X grabs on the display scripts/with-desktop-session.sh starts, real configuration files in a
// private temporary folder.
#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"
#include "QuorvelDarireri/Checks/Launcher/DarireriPresentationNativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/DarireriShortcutChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchShortcutChecks.h"
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::BindingHotKey;

namespace LauncherShortcutSuitesTestCases {

namespace {

/// TMPDIR for one test, restored afterwards (the suites make their folders under it).
class ScopedTemporaryDirectory
{
public:
    // Both initializers read the environment before the body overwrites it, so the old value is
    // already kept when the new path goes in.
    explicit ScopedTemporaryDirectory(const std::filesystem::path &path)
        : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QByteArray::fromStdString(path.string()));
    }
    ~ScopedTemporaryDirectory()
    {
        // An unset TMPDIR has to be removed again, because qgetenv gives an empty array both for
        // an unset variable and for an empty one. Writing m_old back without this test would leave
        // TMPDIR set but empty.
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }

private:
    bool m_had;
    QByteArray m_old;
};

struct SuiteRun
{
    CheckCounts counts;
    std::vector<std::string> lines;
};

// Calls the suite with the self-check arguments while gtest holds standard output, then cuts the
// captured text into lines. The suite fills the counts itself, so a test can compare what was
// counted with what was printed. gtest allows one stdout capture at a time, so a suite passed in
// here must not start another.
SuiteRun runSuite(const std::function<void(CheckCounts &, const QStringList &)> &suite)
{
    SuiteRun run;
    testing::internal::CaptureStdout();
    suite(run.counts, QStringList{QStringLiteral("quorvel"), QStringLiteral("--self-check")});
    std::istringstream output(testing::internal::GetCapturedStdout());
    // A newline at the very end of the output adds no empty entry, so the number of lines can be
    // compared directly with the number of checks.
    for (std::string line; std::getline(output, line);)
        run.lines.push_back(line);
    return run;
}

// Keeps the printed order, which lets a test ask for the first failure by name.
std::vector<std::string> failingLines(const SuiteRun &run)
{
    std::vector<std::string> failing;
    for (const std::string &line : run.lines) {
        // rfind with position 0 can match at the start of the line and nowhere else, so a check
        // whose description merely contains the word is not taken for a failure.
        if (line.rfind("FAIL ", 0) == 0)
            failing.push_back(line);
    }
    return failing;
}

bool folderIsEmpty(const std::filesystem::path &folder)
{
    return std::filesystem::is_empty(folder);
}

/// Every combination the shortcut suites grab: another client of the display can grab each of them again.
void expectNoGrabLeft()
{
    XcbHotKeyRegistry other;
    ASSERT_TRUE(other.isAvailable());
    // The keys that the held-combination test takes, 64 and 90, are in this list, so a holder that
    // outlived its block would show up here as well.
    const std::uint16_t keyCodes[] = {64, 106, 107, 113, 90, 80, 79};
    for (const std::uint16_t keyCode : keyCodes) {
        SCOPED_TRACE(keyCode);
        HotKeyRegistry::HotKeyReference reference = 0;
        // The key code doubles as the second part of the identifier, so the seven registrations
        // differ from one another. The flags are the same ones the held-combination test uses.
        EXPECT_EQ(other.registerHotKey(BindingHotKey{keyCode, true, true, false, true}, {1, keyCode}, reference),
                  HotKeyStatus::noErr);
        // Given back at once, so the probe itself does not occupy the combination for the next
        // suite in the loop.
        other.unregisterHotKey(reference);
    }
}

// One row drives both the passing run and the run whose folder cannot be made, so a new suite
// added to the table gets both tests.
struct SuiteCase
{
    const char *name;
    std::function<void(CheckCounts &, const QStringList &)> suite;
    // Number of checks in a full run. It is also the exact number of printed lines, so an added
    // check in a suite needs this value raised.
    std::int64_t checks;
    /// The one line a folder that cannot be made leaves.
    std::string fixtureFailurePrefix;
};

const std::vector<SuiteCase> &suiteCases()
{
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid for the callers' loops.
    static const std::vector<SuiteCase> cases{
        {"launcher shortcut", &DarireriShortcutChecks::run, 11, "FAIL darireri shortcut native fixture: "},
        {"workbench shortcut", &WorkbenchShortcutChecks::run, 11, "FAIL workbench shortcut fixture: "},
        {"launcher index", &DarireriPresentationNativeChecks::runDarireriIndex, 12,
         "FAIL launcher index save: isolated configuration storage is available: "},
    };
    return cases;
}

void requireDisplay()
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "These suites grab keys on a real X server: run them through scripts/with-desktop-session.sh";
}

} // namespace

// Runs each suite in a new folder and compares the counts with the output. For the launcher index
// row that means 12 checks, 0 failures and 12 lines; one extra diagnostic line would break the
// size comparison.
TEST(LauncherShortcutSuites, EachSuitePassesEveryCheckAndLeavesNoFolderOrGrab)
{
    requireDisplay();
    for (const SuiteCase &row : suiteCases()) {
        SCOPED_TRACE(row.name);
        ZazovoruVodaTests::TemporaryFolder temporary;
        // Declared after the folder, so it is destroyed first and TMPDIR is back to its old value
        // before the folder object goes.
        ScopedTemporaryDirectory scoped(temporary.path());
        const SuiteRun run = runSuite(row.suite);
        EXPECT_EQ(run.counts, (CheckCounts{row.checks, 0}));
        EXPECT_EQ(run.lines.size(), static_cast<std::size_t>(row.checks));
        // gtest evaluates the streamed message only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(failingLines(run).empty()) << failingLines(run).front();
        EXPECT_TRUE(folderIsEmpty(temporary.path()));
        expectNoGrabLeft();
    }
}

// Checks that a set-up failure is reported as an ordinary failed check instead of escaping as an
// exception, and that the suite stops there.
TEST(LauncherShortcutSuites, AFolderThatCannotBeMadeRecordsOneFailingLineAndLeavesNothing)
{
    requireDisplay();
    for (const SuiteCase &row : suiteCases()) {
        SCOPED_TRACE(row.name);
        ZazovoruVodaTests::TemporaryFolder temporary;
        const std::filesystem::path blocker = temporary / "blocker";
        std::ofstream(blocker) << "a regular file where a folder would go";
        // The path runs through a regular file, so creating a directory there fails for every
        // user. Removing write permission would not stop a test run as root.
        ScopedTemporaryDirectory scoped(blocker / "below");
        const SuiteRun run = runSuite(row.suite);
        // The set-up failure counts as one check and one failure; none of the suite's 11 or 12
        // regular checks is added to it.
        EXPECT_EQ(run.counts, (CheckCounts{1, 1}));
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_EQ(run.lines.front().rfind(row.fixtureFailurePrefix, 0), 0u) << run.lines.front();
        EXPECT_GT(run.lines.front().size(), row.fixtureFailurePrefix.size()) << "the error's description follows";
        // The two iterators list the whole folder, so this fails if the blocker is gone or if
        // anything was created beside it.
        EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(temporary.path()),
                                                     std::filesystem::directory_iterator()),
                  std::vector<std::filesystem::path>{blocker});
        expectNoGrabLeft();
    }
}

// Takes one combination away before the suite starts, then expects the suite to report it by name,
// go through its remaining checks and still clean up.
TEST(LauncherShortcutSuites, ACombinationAnotherClientHoldsFailsTheChecksThatNeedItAndTheRestStillRuns)
{
    requireDisplay();
    struct HeldCase
    {
        const char *name;
        std::function<void(CheckCounts &, const QStringList &)> suite;
        std::uint16_t heldKeyCode;
        // Compared as a whole line, unlike the fixture prefix above, so this text must follow any
        // rewording of the check's description.
        std::string firstFailure;
    };
    const HeldCase cases[] = {
        {"launcher shortcut, first custom held", &DarireriShortcutChecks::run, 64,
         "FAIL recorded arbitrary launcher shortcut installs a real Carbon registration"},
        {"workbench shortcut, first workbench held", &WorkbenchShortcutChecks::run, 90,
         "FAIL workbench shortcut registers through the production transaction"},
    };
    for (const HeldCase &row : cases) {
        SCOPED_TRACE(row.name);
        ZazovoruVodaTests::TemporaryFolder temporary;
        ScopedTemporaryDirectory scoped(temporary.path());
        // Declared outside the inner block because the results are examined after the other client
        // has gone.
        SuiteRun run;
        {
            // Another program of the desktop holds the combination for the whole run.
            XcbHotKeyRegistry other;
            HotKeyRegistry::HotKeyReference reference = 0;
            // A fatal assertion, since without the grab in place the suite would simply pass and
            // the expectations below would mean nothing.
            ASSERT_EQ(other.registerHotKey(BindingHotKey{row.heldKeyCode, true, true, false, true}, {1, 1}, reference),
                      HotKeyStatus::noErr);
            run = runSuite(row.suite);
        }
        // A failed registration must not shorten the run: all 11 checks are still counted, as in
        // the undisturbed case.
        EXPECT_EQ(run.counts.checks, 11);
        // A lower bound, because later checks that build on the same registration may fail along
        // with the first one.
        EXPECT_GE(run.counts.failures, 1);
        ASSERT_FALSE(failingLines(run).empty());
        EXPECT_EQ(failingLines(run).front(), row.firstFailure);
        EXPECT_TRUE(folderIsEmpty(temporary.path()));
        expectNoGrabLeft();
    }
}

TEST(LauncherShortcutSuites, ThePresentationSuiteStartsWithTheIndexPartAndLeavesNoFolder)
{
    ZazovoruVodaTests::TemporaryFolder temporary;
    ScopedTemporaryDirectory scoped(temporary.path());
    const SuiteRun run = runSuite(&DarireriPresentationNativeChecks::run);
    // Fatal because the loop below indexes the first 12 lines without a further bounds check.
    ASSERT_GE(run.lines.size(), 12u);
    for (std::size_t index = 0; index < 12; ++index)
        EXPECT_EQ(run.lines[index].rfind("PASS launcher index save: ", 0), 0u) << run.lines[index];
    // One result line per check; the hover and click parts add their DIAG lines beside them.
    const auto results = std::count_if(run.lines.begin(), run.lines.end(), [](const std::string &line) {
        // DIAG lines match neither prefix, so they stay out of the total compared with the counted
        // checks.
        return line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0;
    });
    EXPECT_EQ(run.counts.checks, static_cast<std::int64_t>(results));
    EXPECT_EQ(run.counts.failures, 0);
    EXPECT_TRUE(folderIsEmpty(temporary.path())) << "neither the index folder nor the presentation folder stays";
}

// Looks the names up without running anything. The strings are the registry's keys, so renaming an
// entry there has to be repeated here.
TEST(LauncherShortcutSuites, TheDispatchFindsEverySuiteUnderItsName)
{
    const CheckSuiteRegistry registry = builtInCheckSuites();
    for (const char *name :
         {"DarireriShortcutChecks.run", "WorkbenchShortcutChecks.run", "DarireriPresentationNativeChecks.run",
          "DarireriPresentationNativeChecks.runDarireriIndex"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(registry.counted.contains(name));
    }
}

} // namespace LauncherShortcutSuitesTestCases
