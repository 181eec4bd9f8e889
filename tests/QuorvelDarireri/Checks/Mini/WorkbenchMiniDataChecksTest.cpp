/*
 * Runs the Mini data check suite under GoogleTest and judges its counts, its printed verdicts and
 * what it leaves on disk. Each test hands runMiniData a function that alters the suite's options;
 * the helper runs the suite once with stdout captured and returns the results. Unaltered options
 * must give 88 passing checks, a planted display fault must fail just its named check, and a
 * fixture error must stop the run early. Check titles are matched as exact text, so rewording one
 * in the suite means rewording it here.
 */
#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniDataChecks.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaProjection.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniDeviceData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniUsageData.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace {

struct MiniDataRunOutput
{
    CheckCounts counts;
    std::string output;
    bool folderEmpty = false;
};

MiniDataRunOutput runMiniData(const std::function<void(WorkbenchMiniDataChecks::Options &)> &plant)
{
    QTemporaryDir folder;
    WorkbenchMiniDataChecks::Options options;
    options.temporaryFolder = folder.path().toStdString();
    // The clean run passes {}, which becomes an empty std::function, and calling that would throw
    // std::bad_function_call. The plant runs after the folder is set, so it sees complete options.
    if (plant)
        plant(options);
    // GoogleTest allows one stdout capture at a time, so callers must not wrap this helper in a
    // capture of their own.
    testing::internal::CaptureStdout();
    MiniDataRunOutput run;
    run.counts = WorkbenchMiniDataChecks::runWith(options);
    run.output = testing::internal::GetCapturedStdout();
    // This has to be read before returning, because the QTemporaryDir destructor deletes the
    // folder. is_empty throws on a missing path, so the suite must clear the folder's content but
    // leave the folder itself.
    run.folderEmpty = std::filesystem::is_empty(options.temporaryFolder);
    return run;
}

TEST(WorkbenchMiniDataChecksTest, ACleanRunPassesEveryCheckAndLeavesNothingBehind)
{
    const MiniDataRunOutput run = runMiniData({});
    // The total is exact, so adding or removing a check in the suite also changes this number and
    // the 88s further down.
    EXPECT_EQ(run.counts, (CheckCounts{88, 0})) << run.output;
    EXPECT_NE(run.output.find("Mini data checks: 88 checks, 0 failures\n"), std::string::npos);
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "PASS "), 88);
    EXPECT_EQ(CheckDispatch::countRule(run.counts), 0);
    EXPECT_TRUE(run.folderEmpty);
}

TEST(WorkbenchMiniDataChecksTest, EachPlantedFaultFailsItsNamedChecksAndTheRunGoesOn)
{
    struct Row
    {
        const char *name;
        std::function<void(WorkbenchMiniDataChecks::Options &)> plant;
        // Titles expected to read FAIL; their number is also the exact failure count expected of
        // the run.
        std::vector<std::string> failing;
    };
    const std::vector<Row> rows{
        {"rates kept fresh for 11 s",
         [](auto &options) {
             options.deviceCard = [](const QString &card, WorkbenchMiniDeviceData &data) {
                 if (card == QStringLiteral("R4")) {
                     data.download = data.upload = QStringLiteral("0 B/s");
                     // Text and fraction are changed together, 25% and 0.25, so the card stays
                     // consistent in itself.
                     data.cpu = QStringLiteral("25%");
                     data.cpuFraction = 0.25;
                 }
             };
         },
         {"real-time CPU and network rates expire sooner than memory and thermal observations"}},
        {"balances summed into one amount",
         [](auto &options) {
             options.balanceCard = [](const QString &card, WorkbenchMiniAPIBalanceData &data) {
                 if (card == QStringLiteral("K1"))
                     data.amount = QStringLiteral("CNY 50.42");
             };
         },
         {"Mini preserves separate currencies and source precision without inventing a quota"}},
        {"another source's reading shown",
         [](auto &options) {
             options.providerCard = [](const QString &card, WorkbenchMiniExternalProviderData &data) {
                 if (card == QStringLiteral("E5")) {
                     data.fraction = 0.1;
                     data.stateText = QStringLiteral("已更新");
                 }
             };
         },
         {"a mismatched provider identity cannot display another source's balance"}},
        {"the agenda rebuilt by device updates",
         [](auto &options) {
             options.beforeDeviceUpdates = [](WorkbenchMiniAgendaProjection &projection, DeviceStatusModel &device) {
                 // The projection is the context object of the connection, so Qt drops the
                 // connection when the projection is destroyed and the captured reference is not
                 // used after that.
                 QObject::connect(&device, &DeviceStatusModel::changed, &projection,
                                  [&projection] { projection.noteChange(); });
             };
         },
         {"120 device updates do not recompute the Mini agenda projection"}},
        {"a gap filled with the last speed",
         [](auto &options) {
             options.deviceCard = [](const QString &card, WorkbenchMiniDeviceData &data) {
                 // back() on an empty list is undefined, hence the guard. A download of 0 is a
                 // reading, not a gap, so changing the newest point is enough.
                 if (card == QStringLiteral("C1") && !data.networkPoints.empty())
                     data.networkPoints.back().download = 0;
             };
         },
         {"Mini graph reads a bounded sixty-second tail and retains unavailable samples as gaps"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MiniDataRunOutput run = runMiniData(row.plant);
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
        for (const std::string &title : row.failing)
            EXPECT_EQ(verdicts.at(title), "FAIL");
        EXPECT_EQ(run.counts.checks, 88) << "every later check still runs";
        // Equality also catches side effects: with one title in the row, a second failing check
        // would give 2 and fail the test.
        EXPECT_EQ(run.counts.failures, std::int64_t(row.failing.size())) << run.output;
        EXPECT_EQ(CheckDispatch::countRule(run.counts), 1);
        EXPECT_NE(run.output.find("Mini data checks: 88 checks, "), std::string::npos);
        EXPECT_TRUE(run.folderEmpty);
    }
}

TEST(WorkbenchMiniDataChecksTest, AQuotaFixtureTheProductRefusesEndsTheRunWithItsOwnError)
{
    const MiniDataRunOutput run =
        runMiniData([](WorkbenchMiniDataChecks::Options &options) { options.shortWindowUsedPercent = 150; });
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    // The key is the fixture prefix followed by the error's own text, which demands a ratio
    // between 0 and 100 and a window longer than 0. The planted 150 breaks the first condition.
    EXPECT_EQ(verdicts.at("mini data fixtures: 额度比例应在 0–100 之间，窗口时长必须大于 0。"), "FAIL") << run.output;
    EXPECT_EQ(verdicts.count("quota labels follow real durations rather than legacy primary/secondary slots"), 0u)
        << "nothing after the refused fixture runs";
    EXPECT_EQ(verdicts.count("local period usage remains labeled as a local budget"), 0u);
    EXPECT_EQ(verdicts.at("completed-only list reports no incomplete reminder"), "PASS") << "the agenda ran before";
    EXPECT_EQ(run.counts, (CheckCounts{13, 1}));
    const std::size_t failure = run.output.find("FAIL mini data fixtures: ");
    const std::size_t summary = run.output.find("Mini data checks: 13 checks, 1 failures\n");
    // npos is the largest size_t, so without this assertion a missing summary would satisfy the
    // order comparison below.
    ASSERT_NE(summary, std::string::npos);
    EXPECT_LT(failure, summary);
    EXPECT_EQ(CheckDispatch::countRule(run.counts), 1);
    EXPECT_TRUE(run.folderEmpty);
}

TEST(WorkbenchMiniDataChecksTest, AReminderDocumentThatCannotBeWrittenEndsTheRunAfterTheHeader)
{
    const MiniDataRunOutput run = runMiniData([](WorkbenchMiniDataChecks::Options &options) {
        options.beforeReminderDocument = [](const std::filesystem::path &folder) {
            // A file where the reminder folder goes: nothing can be written under it.
            std::filesystem::create_directories(folder);
            // The temporary stream closes at the end of the statement, so the file is on disk
            // before the suite continues.
            std::ofstream(folder / "Calendar") << "not a folder";
        };
    });
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    EXPECT_EQ(verdicts.at("Mini unit switching leaves the source Celsius observation unchanged"), "PASS") << run.output;
    EXPECT_EQ(verdicts.count("Mini refresh queries only the bounded overview instead of the browsed month"), 0u);
    EXPECT_EQ(run.counts, (CheckCounts{71, 1}));
    // Just the prefix is matched, which leaves the wording of the write error open, unlike in the
    // quota test.
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "FAIL mini data fixtures: "), 1);
    EXPECT_NE(run.output.find("Mini data checks: 71 checks, 1 failures\n"), std::string::npos);
    EXPECT_TRUE(run.folderEmpty) << "the run folder, the file planted in it included, is gone";
}

} // namespace
} // namespace QuorvelDarireri
