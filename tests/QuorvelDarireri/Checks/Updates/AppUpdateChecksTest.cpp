#include "QuorvelDarireri/Checks/Updates/AppUpdateChecks.h"

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Updates/AppUpdateReleaseNotes.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace QuorvelDarireri {
namespace AppUpdateChecksTestCases {

using namespace AppUpdateChecks;

namespace {

QuorvelDarireriTests::PrintedRun printedRun(const Options &options)
{
    testing::internal::CaptureStdout();
    QuorvelDarireriTests::PrintedRun run;
    run.counts = runWith(options);
    std::istringstream lines(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    return run;
}

// The `--update-calendar-check` row over a registry whose flow suite is `run` and whose other suites pass.
int dispatchStatus(const std::function<CheckCounts()> &run)
{
    CheckSuiteRegistry registry;
    registry.counted["AppUpdateChecks.run"] = [run](const QStringList &) { return run(); };
    for (const char *other : {"WorkbenchUpdatePresentationChecks.run", "CalendarLayoutNativeChecks.run",
                              "DarireriPresentationNativeChecks.run"})
        registry.counted[other] = [](const QStringList &) { return CheckCounts{1, 0}; };
    CheckDispatch dispatch(registry, QuorvelDarireriTests::quietCheckHost());
    const QStringList arguments{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--update-calendar-check")};
    testing::internal::CaptureStdout();
    const int status = *dispatch.run(*CheckDispatch::rowFor(arguments), arguments);
    testing::internal::GetCapturedStdout();
    return status;
}

class AppUpdateChecksTest : public ::testing::Test
{
protected:
    QTemporaryDir temporary;
    std::string savedTemporary;

    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        if (const char *value = std::getenv("TMPDIR"))
            savedTemporary = value;
        ::setenv("TMPDIR", temporary.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        if (savedTemporary.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", savedTemporary.c_str(), 1);
    }
    bool leftNothing() const { return std::filesystem::is_empty(temporary.path().toStdString()); }
};

} // namespace

TEST_F(AppUpdateChecksTest, TheControllerPassesEveryFlowCheckAndTheFixturesAreRemoved)
{
    // The suites the controllers' defaults lie in, as each controller is made.
    std::set<std::string> suites;
    Options watched;
    watched.adjustController =
        [&suites, root = std::filesystem::path(temporary.path().toStdString())](AppUpdateController::Options &) {
            for (const auto &entry : std::filesystem::directory_iterator(root))
                if (entry.path().filename().string().rfind("test.quorvel-updates.", 0) == 0)
                    suites.insert(entry.path().filename().string());
        };
    const auto run = printedRun(watched);
    // One main suite named by a new upper-case UUID; the reopened workbench's beside it with ".reopen" after it.
    ASSERT_EQ(suites.size(), 2u) << ::testing::PrintToString(suites);
    const std::regex named(R"(test\.quorvel-updates\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})");
    EXPECT_TRUE(std::regex_match(*suites.begin(), named)) << *suites.begin();
    EXPECT_EQ(*std::next(suites.begin()), *suites.begin() + ".reopen");
    EXPECT_EQ(run.counts, (CheckCounts{64, 0})) << ::testing::PrintToString(run.failed());
    EXPECT_TRUE(run.has("App update checks: 64/64 passed"));
    // Each loop prints a line per case: the migration twice, the eleven refused channels once each.
    EXPECT_EQ(
        std::count_if(run.lines.begin(), run.lines.end(),
                      [](const std::string &line) { return line.rfind("PASS update configuration rejects ", 0) == 0; }),
        11);
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(),
                         "PASS old check preference migrates without enabling installation"),
              2);
    EXPECT_TRUE(leftNothing());
    EXPECT_EQ(dispatchStatus([] { return runWith({}); }), 0);
}

// Each planted fault is one a real controller or decoder could have; the suite names it by the check that
// catches it, and the row's exit status turns to failure.
TEST_F(AppUpdateChecksTest, PlantedFaultsFailTheChecksThatCatchThem)
{
    struct Case
    {
        const char *name;
        Options options;
        std::vector<std::string> caught;
        /// Whether the fault shows in these checks alone.
        bool only;
    };
    Options wallClock;
    wallClock.adjustController = [](AppUpdateController::Options &options) {
        // The controller's own time instead of the clock it was handed.
        options.clock = {};
    };
    Options watchedNetwork;
    watchedNetwork.adjustController = [](AppUpdateController::Options &options) {
        // A controller that waits for a network path nobody reports.
        options.monitorsNetwork = true;
    };
    Options htmlAsText;
    htmlAsText.releaseNotes = [](std::string_view description, std::optional<std::string_view>) {
        return ZazovoruVoda::AppUpdateReleaseNotes::releaseNotes(description, "plain-text");
    };
    Options anyHttps;
    anyHttps.informationURL = [](const std::optional<std::string> &link) -> std::optional<std::string> {
        if (link && link->rfind("https://", 0) == 0)
            return link;
        return std::nullopt;
    };
    const std::vector<Case> cases = {
        {"a controller reading the wall clock",
         wallClock,
         {"verified no-update counts as success", "due after 24 hours"},
         false},
        {"a controller waiting for an unreported network",
         watchedNetwork,
         {"startup only probes for information"},
         false},
        {"html notes read as plain text",
         htmlAsText,
         {"verified HTML notes become bounded inert text without losing upgrade warnings"},
         true},
        {"any https information link",
         anyHttps,
         {"informational release links permit only the product's trusted HTTPS destinations"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = printedRun(c.options);
        const std::vector<std::string> failed = run.failed();
        for (const std::string &title : c.caught)
            EXPECT_NE(std::find(failed.begin(), failed.end(), title), failed.end()) << title << "\n"
                                                                                    << ::testing::PrintToString(failed);
        if (c.only) {
            EXPECT_EQ(failed, c.caught);
        }
        EXPECT_EQ(run.counts.failures, std::int64_t(failed.size()));
        EXPECT_TRUE(leftNothing());
        EXPECT_EQ(dispatchStatus([options = c.options] { return runWith(options); }), 1);
    }
}

TEST_F(AppUpdateChecksTest, AFixtureFolderThatCannotBeMadeIsOneFailureWithoutOutput)
{
    // TMPDIR names a file: the suite's first step fails, says nothing and reports one failed check.
    const std::filesystem::path file = std::filesystem::path(temporary.path().toStdString()) / "not-a-folder";
    {
        std::ofstream(file) << "x";
    }
    ::setenv("TMPDIR", file.c_str(), 1);
    const auto run = printedRun({});
    EXPECT_EQ(run.counts, (CheckCounts{1, 1}));
    EXPECT_TRUE(run.lines.empty());
}

} // namespace AppUpdateChecksTestCases
} // namespace QuorvelDarireri
