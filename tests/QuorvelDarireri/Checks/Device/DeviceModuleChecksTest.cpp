/*
 * Runs the device module suite, the sensor recovery suite and their small helper functions under
 * gtest, and checks both what they return and what they print. A typical suite test builds an
 * Options value, points it at a fresh temporary folder, may plant a change through one of the
 * hooks, captures stdout around runWith, and then compares the returned counts with the printed
 * PASS and FAIL lines. Options without nested suites count as two failed checks, so tests that
 * want only their own failures start from withNestedSuites. The tests that assert cadence or
 * history checks leave samplesMachine at its default. The later tests call the helpers directly
 * with tables of values and a fake clock.
 */
#include "QuorvelDarireri/Checks/Device/DeviceModuleChecks.h"

#include "QuorvelDarireri/Checks/Device/DeviceSensorRecoveryChecks.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace DeviceModuleChecksTestCases {

namespace {

using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceCardPreference;
using ZazovoruVoda::DeviceProcess;

// A comparison with NaN is false, so a range check written as "reject if below or above" would let
// it through. The temperature and fan tables use this value to hold both range checks to rejecting
// it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Above any ceiling, and not convertible to an integer, so the fan table expects it both out of
// range and printed as unavailable.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The folder itself must still exist: this overload of is_empty throws filesystem_error on a
// missing path, so a run that removed the caller's own folder would fail the test instead of
// passing as empty.
bool folderIsEmpty(const QTemporaryDir &folder)
{
    return std::filesystem::is_empty(std::filesystem::path(folder.path().toStdString()));
}

/// The switch's exit status when the registry's suite answers what `suite` does.
std::optional<int> deviceCheckStatus(std::function<int(const QStringList &)> suite)
{
    // Only this one suite is registered, so the status that comes back can only stem from the
    // function passed in.
    CheckSuiteRegistry registry;
    registry.addStatus("DeviceModuleChecks.run", std::move(suite));
    CheckDispatch dispatch(registry, QuorvelDarireriTests::quietCheckHost());
    const CheckDispatch::Row *row = CheckDispatch::rowFor({QStringLiteral("--device-check")});
    // An unknown switch gives nullopt, which equals neither 0 nor 1, so a missing row fails the
    // comparison in the caller instead of passing as a clean exit.
    return row ? dispatch.run(*row, {QStringLiteral("--device-check")}) : std::nullopt;
}

/// Options whose nested suites are in the build and check nothing, so that only this suite's own checks count.
DeviceModuleChecks::Options withNestedSuites()
{
    DeviceModuleChecks::Options options;
    // Zero checks and zero failures leave the totals of the suite untouched. A test that needs
    // other nested counts overwrites these two functions after the call.
    options.topEntrySuite = [] { return CheckCounts{}; };
    options.formSuite = [] { return CheckCounts{}; };
    return options;
}

// Builds a row with just the fields the process predicates look at. A start of 0 and an owner of
// nullopt stand for values that could not be read.
DeviceProcess process(std::int32_t pid, std::uint64_t started, std::optional<std::uint32_t> owner)
{
    DeviceProcess row;
    row.pid = pid;
    row.startedMicroseconds = started;
    row.ownerUID = owner;
    return row;
}

} // namespace

// Three outputs are derived from one pair of counts. The summary shows checks minus failures, held
// at zero or above; the answer is the number of failures, or 1 when there is none to report but no
// check ran either; the switch's exit status folds any non-zero answer into 1.
TEST(DeviceModuleChecksTest, TheSummaryAndTheExitAnswerFollowTheCountsAndAreNeverNegative)
{
    struct Case
    {
        const char *name;
        CheckCounts counts;
        const char *summary;
        int answer;
        int exitStatus;
    };
    // Worked rows: 78 checks with 2 failures print 76/78 and answer 2. With 2 checks and 5
    // failures the difference is -3, so the line shows 0/2 while the answer keeps 5. No checks at
    // all answers 1, so an empty run cannot be taken for a passing one, and negative counts are
    // treated the same way.
    const Case cases[] = {
        {"all passed", {78, 0}, "Device module checks: 78/78 passed", 0, 0},
        {"two failed", {78, 2}, "Device module checks: 76/78 passed", 2, 1},
        {"all failed", {3, 3}, "Device module checks: 0/3 passed", 3, 1},
        {"no check ran", {0, 0}, "Device module checks: 0/0 passed", 1, 1},
        {"more failures than checks", {2, 5}, "Device module checks: 0/2 passed", 5, 1},
        {"negative counts", {-4, -1}, "Device module checks: 0/0 passed", 1, 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeviceModuleChecks::summaryLine(row.counts), row.summary);
        EXPECT_EQ(DeviceModuleChecks::failureAnswer(row.counts), row.answer);
        const CheckCounts counts = row.counts;
        // The answers 2, 3 and 5 all have to arrive here as status 1: the exit status tells only
        // whether the run passed.
        EXPECT_EQ(
            deviceCheckStatus([counts](const QStringList &) { return DeviceModuleChecks::failureAnswer(counts); }),
            row.exitStatus);
    }
}

// The two nested suites are added up differently. With a top-entry result of {4, 0} and a form
// result of {9, 2}, the total is 4 plus this suite's own checks, with 2 failures; the 9 form
// checks appear nowhere in the total.
TEST(DeviceModuleChecksTest, TheTopEntrySuiteCountsItsChecksAndTheFormSuiteOnlyItsFailures)
{
    struct Case
    {
        const char *name;
        CheckCounts topEntry;
        CheckCounts form;
    };
    const Case cases[] = {
        {"clean nested suites", {4, 0}, {9, 0}},
        {"two form failures", {4, 0}, {9, 2}},
        {"one top-entry failure", {4, 1}, {9, 0}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A new folder for each row keeps files left by one run from influencing the next, and
        // makes the emptiness check at the end speak for this run alone.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        DeviceModuleChecks::Options options = withNestedSuites();
        options.temporaryFolder = folder.path().toStdString();
        options.samplesMachine = false;
        const CheckCounts topEntry = row.topEntry;
        const CheckCounts form = row.form;
        options.topEntrySuite = [topEntry] { return topEntry; };
        options.formSuite = [form] { return form; };
        // The verdict lines go to stdout, so the capture has to open before runWith. gtest allows
        // one stdout capture at a time, which is why it is read back before the next row starts.
        testing::internal::CaptureStdout();
        const CheckCounts counts = DeviceModuleChecks::runWith(options);
        const std::string output = testing::internal::GetCapturedStdout();

        const int ownChecks = QuorvelDarireriTests::countLinesStartingWith(output, "PASS ") +
                              QuorvelDarireriTests::countLinesStartingWith(output, "FAIL ");
        EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, "FAIL "), 0) << output;
        EXPECT_EQ(counts.checks, topEntry.checks + ownChecks)
            << "the form suite's checks are in its own summary, not in this one";
        EXPECT_EQ(counts.failures, topEntry.failures + form.failures);
        // The newline is part of the search, so the summary must end its line exactly there.
        EXPECT_NE(output.find(DeviceModuleChecks::summaryLine(counts) + "\n"), std::string::npos);
        // Compared as two booleans: the answer's size is covered by the summary test, and here it
        // only matters that a nested failure of either kind reaches it.
        EXPECT_EQ(DeviceModuleChecks::failureAnswer(counts) != 0, topEntry.failures + form.failures != 0);
        EXPECT_TRUE(folderIsEmpty(folder)) << "the fixture folder outlived the run";
    }
}

// The options are built without withNestedSuites, so both suite functions are empty. Each absence
// has to cost one failed check; otherwise a build that lost a suite would still report success.
TEST(DeviceModuleChecksTest, ANestedSuiteMissingFromTheBuildIsOneFailedCheckEach)
{
    QTemporaryDir folder;
    DeviceModuleChecks::Options options;
    options.temporaryFolder = folder.path().toStdString();
    options.samplesMachine = false;
    testing::internal::CaptureStdout();
    const CheckCounts counts = DeviceModuleChecks::runWith(options);
    const std::string output = testing::internal::GetCapturedStdout();
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(output);
    // The lookup with at throws for a title that was not printed, which gtest reports as a
    // failure, so a renamed or dropped check cannot slip by.
    EXPECT_EQ(verdicts.at("nested suite WorkbenchTopEntryChecks.run not in this build"), "FAIL") << output;
    EXPECT_EQ(verdicts.at("nested suite DeviceMonitoringFormChecks.run not in this build"), "FAIL");
    // A missing suite must not be reported as skipped, since a skip would not count as a failure.
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, "SKIP "), 0);
    // Exactly two, one per absent suite, so the rest of the run must pass in full.
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, "FAIL "), 2) << output;
    EXPECT_EQ(counts.failures, 2);
    EXPECT_NE(DeviceModuleChecks::failureAnswer(counts), 0);
    EXPECT_TRUE(folderIsEmpty(folder));
}

// Shows that the suite's checks can fail, and that a change planted at one point is noticed by the
// stage that depends on it while unrelated stages keep passing.
TEST(DeviceModuleChecksTest, PlantedFaultsFailTheStageThatMeetsThem)
{
    // A taller hardware strip moves every card below it.
    {
        QTemporaryDir folder;
        DeviceModuleChecks::Options options = withNestedSuites();
        options.temporaryFolder = folder.path().toStdString();
        options.samplesMachine = false;
        // The hook receives the live model before the dashboard stage, so the changed card height
        // goes through the same layout path as the default one.
        options.beforeDashboard = [](DeviceStatusModel &model) {
            model.updateCard(DeviceCardID::profile, [](DeviceCardPreference &card) { card.rows = 3; });
        };
        testing::internal::CaptureStdout();
        const CheckCounts counts = DeviceModuleChecks::runWith(options);
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(testing::internal::GetCapturedStdout());
        EXPECT_EQ(verdicts.at("normal device profile uses a full-width readable hardware strip"), "FAIL");
        EXPECT_EQ(verdicts.at("CPU and processes share the balanced half-width bottom band"), "FAIL");
        // The cards still mount and preferences are still stored, so the failures above come from
        // the geometry and not from a run that broke down altogether.
        EXPECT_EQ(verdicts.at("native hardware dashboard mounts six independent default cards"), "PASS");
        EXPECT_EQ(verdicts.at("card display preference changes are stored"), "PASS");
        // Only a lower bound, because other layout checks may also meet the moved cards.
        EXPECT_GT(counts.failures, 0);
        EXPECT_NE(DeviceModuleChecks::failureAnswer(counts), 0);
        EXPECT_TRUE(folderIsEmpty(folder));
    }
    // A fixture folder that cannot exist (its parent is a regular file): nothing can be stored, and the legacy
    // fixture records one failure in place of its two checks.
    {
        QTemporaryDir folder;
        const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "plain-file";
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before the run starts.
        std::ofstream(file) << "not a folder";
        DeviceModuleChecks::Options options = withNestedSuites();
        // The regular file is handed over as if it were a folder. Creating anything beneath it
        // fails in the filesystem itself, so the result does not hinge on the permissions of the
        // user running the test.
        options.temporaryFolder = file;
        options.samplesMachine = false;
        testing::internal::CaptureStdout();
        const CheckCounts counts = DeviceModuleChecks::runWith(options);
        const std::string output = testing::internal::GetCapturedStdout();
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(output);
        EXPECT_EQ(verdicts.at("card display preference changes are stored"), "FAIL");
        // Only the start of the line is matched, because the text after the colon is the error's
        // own wording.
        EXPECT_NE(output.find("FAIL legacy native custom-layout fixture: "), std::string::npos) << output;
        // Both titles must be absent altogether, neither passed nor failed: the single fixture
        // failure takes their place, so they are looked up with count and not with at.
        EXPECT_EQ(verdicts.count(
                      "native loading preserves every legacy custom order, network visibility, size and meter choice"),
                  0u);
        EXPECT_EQ(
            verdicts.count("native custom-layout migration leaves its source file untouched and never starts sampling"),
            0u);
        EXPECT_GT(counts.failures, 0);
        // Cleanup runs after the failed setup too, and it must leave the caller's file where it
        // was.
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << "the run must not touch what is not its own";
    }
}

// Runs with samplesMachine at its default, so the real sampler has to deliver data on the machine
// that runs the test.
TEST(DeviceModuleChecksTest, AStalledSamplerFailsTheCadenceChecksOnThisMachine)
{
    QTemporaryDir folder;
    DeviceModuleChecks::Options options = withNestedSuites();
    options.temporaryFolder = folder.path().toStdString();
    // Sampling stops only once the check for the first trend samples is behind, which is why that
    // check still passes while the two that wait for further samples fail.
    options.beforeCadence = [](DeviceStatusModel &model) { model.stopSampling(); };
    testing::internal::CaptureStdout();
    const CheckCounts counts = DeviceModuleChecks::runWith(options);
    const std::string output = testing::internal::GetCapturedStdout();
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(output);
    EXPECT_EQ(verdicts.at("Mini alone records real trend samples before any workbench page is opened"), "PASS")
        << output;
    EXPECT_EQ(verdicts.at("CPU and network history continue at background cadence without a visible consumer"), "FAIL");
    EXPECT_EQ(verdicts.at("restoring an active consumer changes cadence without splitting the live series"), "FAIL");
    // Passes although the model has stopped, so this check does not need the model's sampling to
    // continue.
    EXPECT_EQ(verdicts.at("real CPU / memory / identity sampler returns data"), "PASS");
    // The two cadence checks and nothing else: a higher number means that a later stage has come
    // to depend on the running sampler.
    EXPECT_EQ(counts.failures, 2);
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, "SENSOR EVIDENCE cpu="), 1);
    // If the evidence line were missing, npos would not be less than any position and the
    // comparison below would fail. A missing summary gets past that comparison and is caught by
    // the adjacency check further down.
    const std::size_t evidence = output.find("SENSOR EVIDENCE ");
    const std::size_t summary = output.find("Device module checks: ");
    EXPECT_LT(evidence, summary) << "the summary follows the evidence line";
    // Nothing is checked between them: the summary counts the suite's own checks, the last of which come before the
    // evidence line.
    const std::size_t evidenceEnd = output.find('\n', evidence);
    // Fatal, because npos + 1 wraps round to 0 and the comparison after it would then be made
    // against the start of the output.
    ASSERT_NE(evidenceEnd, std::string::npos);
    EXPECT_EQ(summary, evidenceEnd + 1) << output.substr(evidence);
    EXPECT_TRUE(folderIsEmpty(folder));
}

// The hook changes only the list of points handed to the projection, after the cadence checks have
// passed, so exactly one check may fail.
TEST(DeviceModuleChecksTest, AHistoryWithoutRecentPointsFailsOnlyTheMiniProjectionCheck)
{
    QTemporaryDir folder;
    DeviceModuleChecks::Options options = withNestedSuites();
    options.temporaryFolder = folder.path().toStdString();
    // Shifting all points by the same 120 seconds keeps their number and spacing. Even a point
    // taken this instant is then twice as old as the window allows, so only age can be the cause
    // of the failure.
    options.beforeMiniProjection = [](std::vector<ZazovoruVoda::DeviceHistoryPoint> &history) {
        // The model's points as they were two minutes ago: none lies in the Mini's last sixty seconds.
        for (auto &point : history)
            point.date = point.date.addingSeconds(-120);
    };
    testing::internal::CaptureStdout();
    const CheckCounts counts = DeviceModuleChecks::runWith(options);
    const std::string output = testing::internal::GetCapturedStdout();
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(output);
    EXPECT_EQ(verdicts.at("restoring an active consumer changes cadence without splitting the live series"), "PASS")
        << output;
    EXPECT_EQ(verdicts.at("Mini's sixty-second projection receives independently collected real history"), "FAIL");
    EXPECT_EQ(verdicts.at("real CPU / memory / identity sampler returns data"), "PASS");
    EXPECT_EQ(counts.failures, 1);
    // Here 1 is the number of failures, not the answer for a run without checks, since other
    // checks of the same run are shown to pass.
    EXPECT_EQ(DeviceModuleChecks::failureAnswer(counts), 1);
    EXPECT_TRUE(folderIsEmpty(folder));
}

// Covers the pair of conditions used on the projected points: there must be at least two, and all
// must be recent by the clock that is passed in.
TEST(DeviceModuleChecksTest, TheMiniProjectionTakesTheLastSixtySecondsByTheCurrentTime)
{
    // One instant serves for the points, the inputs and the fixed clock, so the ages in the table
    // are exact and do not drift with the speed of the test.
    const ZazovoruVoda::Date now = ZazovoruVoda::Date::now();
    const ZazovoruVoda::FakeWallClock fixed{now};
    // All points share one segment, so no row's outcome can come from a change of segment.
    const ZazovoruVoda::Uuid segment = ZazovoruVoda::Uuid::random();
    const auto history = [&](std::initializer_list<double> ages) {
        std::vector<ZazovoruVoda::DeviceHistoryPoint> points;
        // Ages are seconds before now and are listed from oldest to newest, so {3, 1} gives points
        // at now - 3 and now - 1 in rising order of time.
        for (const double age : ages) {
            ZazovoruVoda::DeviceHistoryPoint point;
            point.date = now.addingSeconds(-age);
            point.allNetworkSegment = segment;
            point.allDownloadBytesPerSecond = 1000;
            point.allUploadBytesPerSecond = 100;
            points.push_back(point);
        }
        return points;
    };
    struct Row
    {
        const char *name;
        std::vector<ZazovoruVoda::DeviceHistoryPoint> history;
        bool holds;
    };
    // In {80, 70, 2} only the age of 2 lies inside sixty seconds, one point short of the two
    // required. In {75, 62} none does, even though the newest misses by just two seconds.
    for (const Row &row :
         {Row{"two recent points", history({3, 1}), true}, Row{"one recent point", history({80, 70, 2}), false},
          Row{"newest point older than sixty seconds", history({75, 62}), false},
          Row{"no history", history({}), false}}) {
        SCOPED_TRACE(row.name);
        WorkbenchMiniDeviceData::Inputs in;
        in.openedAt = now.addingSeconds(-600) /* the start of sampling, older than every point */;
        in.history = row.history;
        in.now = now;
        const WorkbenchMiniDeviceData mini = WorkbenchMiniDeviceData::make(in);
        // The size condition is needed beside the recency check, because an empty list counts as
        // recent; without it the row with no history would hold.
        EXPECT_EQ(mini.networkPoints.size() >= 2 &&
                      DeviceModuleChecks::networkPointsAreRecent(mini.networkPoints, &fixed),
                  row.holds);
    }

    // The time is read anew for each point: a point 59.5 s old passes the first read and fails one two seconds on.
    WorkbenchMiniNetworkPoint point;
    point.date = now.addingSeconds(-59.5);
    ZazovoruVoda::FakeWallClock stepping{now};
    // The first read returns now, where the point is 59.5 s old; the next returns now + 2, where
    // the same point is 61.5 s old and outside the window.
    stepping.stepEachRead(2);
    EXPECT_FALSE(DeviceModuleChecks::networkPointsAreRecent({point, point}, &stepping));
    // The same point passes under the clock that stands still, so the failure above is due to the
    // second read and not to the point.
    EXPECT_TRUE(DeviceModuleChecks::networkPointsAreRecent({point}, &fixed));
    // With no points there is nothing to be too old, so the answer is true and callers have to
    // check the size themselves.
    EXPECT_TRUE(DeviceModuleChecks::networkPointsAreRecent({}, &stepping));
}

// A clean run first fixes the suite's number of checks; a second run with a changed fixture then
// shows that the recovery check can fail.
TEST(DeviceModuleChecksTest, TheSensorRecoverySuitePassesAndAPlantedEncodingFailsItsRecoveryCheck)
{
    testing::internal::CaptureStdout();
    const CheckCounts clean = DeviceSensorRecoveryChecks::run();
    const std::string cleanOutput = testing::internal::GetCapturedStdout();
    // The parentheses around the braces are required: without them the preprocessor would split
    // the macro's argument at the comma.
    EXPECT_EQ(clean, (CheckCounts{12, 0})) << cleanOutput;
    EXPECT_NE(cleanOutput.find("Device sensor recovery checks: 12/12 passed\n"), std::string::npos);

    testing::internal::CaptureStdout();
    // The type name is padded with a space to four characters, the length in which the fixture
    // encodes types.
    const CheckCounts planted = DeviceSensorRecoveryChecks::runWith(
        [](DeviceSensorRecoveryChecks::FixtureTransport &fixture) { fixture.type = "flt "; });
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(testing::internal::GetCapturedStdout());
    EXPECT_EQ(verdicts.at("a later scheduled sample recovers the same failed metadata key"), "FAIL");
    // The waiting rule does not depend on the value's encoding, so it must survive the planted
    // type.
    EXPECT_EQ(verdicts.at("metadata retries wait for backoff rather than the next render"), "PASS");
    // A failing check does not end the suite: all twelve are still recorded, and only the failures
    // are left open, as more than one check may meet the changed type.
    EXPECT_EQ(planted.checks, 12);
    EXPECT_GE(planted.failures, 1);
}

TEST(DeviceModuleChecksTest, TheFixtureTransportAnswersAsTheControllerEncodesKeys)
{
    DeviceSensorRecoveryChecks::FixtureTransport fixture;
    struct Case
    {
        const char *name;
        std::string type;
        std::uint8_t command;
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    };
    // Metadata answers carry the size at byte 28 and the type's characters at bytes 32 to 35 in
    // reverse, so "sp78" arrives as 8, 7, p, s. A longer name is cut to its first four characters
    // before that: "other" becomes "othe" and arrives as e, h, t, o. Value answers start at byte
    // 48; the fixed-point one fills two bytes and leaves byte 50 zero, the float one fills four.
    const Case cases[] = {
        {"fixed-point metadata", "sp78", 9, {{28, 2}, {32, '8'}, {33, '7'}, {34, 'p'}, {35, 's'}}},
        {"longer type keeps four bytes", "other", 9, {{28, 4}, {32, 'e'}, {33, 'h'}, {34, 't'}, {35, 'o'}}},
        {"fixed-point value", "sp78", 5, {{48, 0x36}, {49, 0x80}, {50, 0}}},
        {"float value", "flt ", 5, {{48, 0}, {49, 0}, {50, 0x70}, {51, 0x42}}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // One fixture serves all rows and only its type changes, so its list of recorded commands
        // keeps growing; the final count in this test relies on that.
        fixture.type = row.type;
        const auto answer = fixture.send("TC0D", row.command, 0);
        // Fatal, since the offsets below mean nothing unless the answer is a response.
        ASSERT_EQ(answer.kind, ZazovoruVoda::DeviceSensorTransportResult::Kind::response);
        for (const auto &[offset, value] : row.bytes)
            EXPECT_EQ(answer.bytes[offset], value) << "byte " << offset;
    }
    // A scripted answer is used once.
    fixture.type = "sp78";
    // The scripted answer takes precedence over the encoded one for a single send; the second send
    // below falls back to the fixture's type.
    fixture.next = ZazovoruVoda::DeviceSensorTransportResult::disconnected();
    EXPECT_EQ(fixture.send("TC0D", 5, 2).kind, ZazovoruVoda::DeviceSensorTransportResult::Kind::disconnected);
    EXPECT_EQ(fixture.send("TC0D", 5, 2).kind, ZazovoruVoda::DeviceSensorTransportResult::Kind::response);
    // Four sends from the table and two from here: the one answered with a disconnect is recorded
    // as well.
    EXPECT_EQ(fixture.commands.size(), 6u);
}

TEST(DeviceModuleChecksTest, SensorReadingsAreJudgedAndPrintedAsTheEvidenceLineNeeds)
{
    struct TemperatureCase
    {
        double celsius;
        bool plausible;
    };
    // Zero is accepted and 130 is not, so the range is closed below and open above. The first
    // element names its type because the loop cannot deduce one from bare braces.
    for (const TemperatureCase row :
         {TemperatureCase{0, true}, {129.9, true}, {130, false}, {-0.1, false}, {kNaN, false}, {kInfinity, false}}) {
        SCOPED_TRACE(row.celsius);
        EXPECT_EQ(DeviceModuleChecks::isPlausibleTemperature(row.celsius), row.plausible);
    }

    struct FanCase
    {
        const char *name;
        std::vector<std::optional<double>> readings;
        bool inRange;
        std::vector<std::string> texts;
    };
    // The range runs from 0 to 20000 with both ends included, and an unreadable fan does not break
    // it. Judgement uses the raw value and text the truncated one, so 20000.5 is out of range
    // although it prints as 20000. Values no integer can hold print as unavailable, since
    // converting them would be undefined behaviour.
    const FanCase fans[] = {
        {"none", {}, true, {}},
        {"stopped, unreadable and the ceiling", {0, std::nullopt, 20000}, true, {"0", "unavailable", "20000"}},
        {"fraction cut toward zero", {1234.9}, true, {"1234"}},
        {"above the ceiling", {20000.5}, false, {"20000"}},
        {"negative", {-1}, false, {"-1"}},
        {"not a number", {kNaN}, false, {"unavailable"}},
        {"beyond any count", {kInfinity, 1e30}, false, {"unavailable", "unavailable"}},
    };
    for (const FanCase &row : fans) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeviceModuleChecks::readingsAreInRange(row.readings), row.inRange);
        EXPECT_EQ(DeviceModuleChecks::formattedReadings(row.readings), row.texts);
    }

    struct EvidenceCase
    {
        const char *name;
        std::optional<double> cpu;
        std::optional<double> gpu;
        std::optional<std::vector<std::optional<double>>> fans;
        const char *line;
    };
    // An absent fan list prints unavailable, while an empty one prints nothing after the equals
    // sign, so the two stay distinguishable. Temperatures get one decimal: 61.06 becomes 61.1, and
    // 54.25, an exact tie in binary, goes to the even digit and becomes 54.2.
    const EvidenceCase evidence[] = {
        {"no sensors", std::nullopt, std::nullopt, std::nullopt,
         "SENSOR EVIDENCE cpu=unavailable gpu=unavailable fans=unavailable source=hwmon · 只读"},
        {"readings", 54.25, 21, std::vector<std::optional<double>>{std::nullopt, 0, 1234.9},
         "SENSOR EVIDENCE cpu=54.2 gpu=21.0 fans=unavailable,0,1234 source=hwmon · 只读"},
        {"no fans at all", 61.06, std::nullopt, std::vector<std::optional<double>>{},
         "SENSOR EVIDENCE cpu=61.1 gpu=unavailable fans= source=hwmon · 只读"},
    };
    for (const EvidenceCase &row : evidence) {
        SCOPED_TRACE(row.name);
        ZazovoruVoda::DeviceSnapshot snapshot;
        snapshot.cpuTemperature = row.cpu;
        snapshot.gpuTemperature = row.gpu;
        snapshot.fanRPM = row.fans;
        snapshot.sensorSource = "hwmon · 只读";
        EXPECT_EQ(DeviceModuleChecks::sensorEvidenceLine(snapshot), row.line);
    }
}

TEST(DeviceModuleChecksTest, ProcessPredicatesFindTheOwnRowAndCountEveryGroupedProcess)
{
    const std::int32_t own = static_cast<std::int32_t>(::getpid());
    struct Case
    {
        const char *name;
        std::vector<DeviceProcess> processes;
        bool populated;
        std::optional<std::uint64_t> ownStart;
    };
    // An owner of 0 is a real user id and counts as present, whereas a start time of 0 counts as
    // missing. An empty list has no incomplete row and is therefore populated. With this program
    // listed twice, the start time 7 shows that the first match is returned.
    const Case cases[] = {
        {"empty", {}, true, std::nullopt},
        {"complete rows without this program", {process(10, 5, 1000), process(11, 6, 0)}, true, std::nullopt},
        {"a row without start time", {process(10, 0, 1000)}, false, std::nullopt},
        {"a row without owner", {process(10, 5, std::nullopt)}, false, std::nullopt},
        {"this program twice: the first row", {process(own, 7, 0), process(own, 8, 0)}, true, 7},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeviceModuleChecks::processRowsArePopulated(row.processes), row.populated);
        const auto found = DeviceModuleChecks::ownProcessRow(row.processes);
        // Reduces the found row to its start time, so that "no row" and "the wrong row" can be
        // told apart in one comparison.
        EXPECT_EQ(found ? std::optional<std::uint64_t>(found->startedMicroseconds) : std::nullopt, row.ownStart);
    }
    // The program's own process is refused by the action policy whatever else it carries.
    DeviceProcess self = process(own, 9, static_cast<std::uint32_t>(::getuid()));
    // Start time, owner and path are all filled in, so the refusal cannot be put down to an
    // incomplete row.
    self.executablePath = "/opt/quorvel/quorvel";
    EXPECT_TRUE(DeviceModuleChecks::isProtectedProcess(self));

    ZazovoruVoda::DeviceProcessGroup first;
    first.processes = {process(1, 1, 0), process(2, 1, 0)};
    ZazovoruVoda::DeviceProcessGroup second;
    second.processes = {process(3, 1, 0)};
    // The first argument is a running total to which the group's or groups' sizes are added: 0 + 2
    // + 1 gives 3, and 4 + 1 gives 5. No groups leave it unchanged.
    EXPECT_EQ(DeviceModuleChecks::countMatchingRecords(0, {}), 0);
    EXPECT_EQ(DeviceModuleChecks::countMatchingRecords(0, {first, second}), 3);
    EXPECT_EQ(DeviceModuleChecks::countMatchingRecords(4, {second}), 5);
}

TEST(DeviceModuleChecksTest, CardHelpersEditAndListTheLayoutsCards)
{
    using ZazovoruVoda::DeviceMeterStyle;
    // Visible and hidden cards alternate, so the filter has to keep the list's order and cannot
    // pass by returning one end of it.
    const std::vector<DeviceCardPreference> cards{
        {DeviceCardID::cpu, 6, 4, true, DeviceMeterStyle::bar},
        {DeviceCardID::traffic, 4, 4, false, DeviceMeterStyle::bar},
        {DeviceCardID::memory, 4, 4, true, DeviceMeterStyle::bar},
        {DeviceCardID::network, 4, 4, false, DeviceMeterStyle::bar},
    };
    const auto hidden = DeviceModuleChecks::hiddenDashboardCards(cards);
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0], cards[1]);
    EXPECT_EQ(hidden[1], cards[3]);
    EXPECT_TRUE(DeviceModuleChecks::hiddenDashboardCards({cards[0], cards[2]}).empty());

    // Dereferenced without a check because the memory card is in the list above. The result is a
    // copy, so the edit leaves the list as it was.
    DeviceCardPreference memory = *DeviceModuleChecks::cardPreference(DeviceCardID::memory, cards);
    DeviceModuleChecks::memoryCardEdit(memory);
    // Size, visibility and meter style all differ from the starting card, so an edit that left one
    // of them out would be noticed.
    EXPECT_EQ(memory, (DeviceCardPreference{DeviceCardID::memory, 6, 5, false, DeviceMeterStyle::ring}));
    DeviceCardPreference network = cards[3];
    DeviceModuleChecks::showCardEdit(network);
    // Only visibility changes; size and style must come through as they were.
    EXPECT_EQ(network, (DeviceCardPreference{DeviceCardID::network, 4, 4, true, DeviceMeterStyle::bar}));
    EXPECT_FALSE(DeviceModuleChecks::cardPreference(DeviceCardID::profile, cards));

    QTemporaryDir folder;
    // Two levels with a file at the bottom, because removing a non-empty folder needs a recursive
    // delete.
    const std::filesystem::path nested = std::filesystem::path(folder.path().toStdString()) / "a" / "b";
    std::filesystem::create_directories(nested);
    std::ofstream(nested / "file") << "x";
    DeviceModuleChecks::removeFixtureItem(std::filesystem::path(folder.path().toStdString()) / "a");
    EXPECT_TRUE(folderIsEmpty(folder));
    // The item is already gone by now. Removing it again must not throw, so cleanup can run after
    // a setup that created nothing.
    DeviceModuleChecks::removeFixtureItem(std::filesystem::path(folder.path().toStdString()) / "a");
}

} // namespace DeviceModuleChecksTestCases
} // namespace QuorvelDarireri
