/*
 * Runs SpaceCleaningTransaction::execute on simulator device folders built in a temporary
 * directory, with a fake operator in place of the real simctl. A test takes a candidate from the
 * files on disk, optionally changes the disk, the candidate or the fixture's answers, and then
 * runs the transaction. The fixture's fields feed the cancellation, policy and activity callbacks,
 * and RecordingPersist keeps the records that were saved. Assertions compare three things that
 * must agree: the returned record, the saved history and what is left on disk.
 */
#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include "SpaceCleaningTransactionTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;
namespace SpaceCleaningTransactionSimulatorTestCases {

using State = SpaceCleaningRecordState;

namespace {

constexpr const char *kUdid = "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B";
constexpr const char *kOtherUdid = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
// Shared by several unrelated refusals (booted, renamed, changed folder, protected, incompletely
// measured), so this text alone does not tell which check refused.
constexpr const char *kChanged = "模拟器在扫描后被使用、状态已变化或受保护，未删除；请重新扫描。";

// Runtime and device type are fixed, so two descriptions of one device differ just in name and
// state. The tests use state 1 for a device that may be deleted and state 3 for a booted one.
std::string description(const std::string &udid, const std::string &name, int state)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>UDID</key><string>" +
           udid + "</string><key>name</key><string>" + name +
           "</string><key>runtime</key><string>com.apple.CoreSimulator.SimRuntime.iOS-17-2</string>"
           "<key>deviceType</key><string>com.apple.CoreSimulator.SimDeviceType.iPhone-15</string>"
           "<key>state</key><integer>" +
           std::to_string(state) + "</integer></dict></plist>\n";
}

/// An operator whose simulator tool removes part of the device and then fails.
class PartlyDeletingOperator : public FakeSpaceCleaningFileOperator
{
public:
    using FakeSpaceCleaningFileOperator::FakeSpaceCleaningFileOperator;
    // Leaves the device folder and its data in place but without device.plist, so the failure
    // cannot be reported as "device unchanged". devicesFolder must be set on this instance before
    // the call.
    void deleteSimulator(std::string_view udid) override
    {
        fs::remove(devicesFolder / std::string(udid) / "device.plist");
        throw SpaceCleaningFilesystem::Failure("simctl 中途退出。");
    }
};

class SpaceCleaningTransactionSimulatorTest : public ::testing::Test
{
public:
    // Also called directly by tests to start over between cases. It renews the history and the
    // device folders, but leaves the cancellation flag, the refusals, the hooks and the tool's
    // recorded deletions as they were; loops that change those must reset them.
    void SetUp() override
    {
        history = RecordingPersist();
        fs::remove_all(folder / "Devices");
        folder.write(std::string("Devices/") + kUdid + "/device.plist", description(kUdid, "iPhone 15", 1));
        folder.write(std::string("Devices/") + kUdid + "/data/Containers/app.db", "data");
        folder.write(std::string("Devices/") + kOtherUdid + "/device.plist", description(kOtherUdid, "iPad", 1));
        tool.devicesFolder = folder / "Devices";
    }

    fs::path device() const { return folder / "Devices" / kUdid; }
    // Reads the simulator description from disk at the time of the call, so call it after SetUp
    // and before any change that the transaction is expected to notice.
    SpaceCleaningCandidate candidate() const
    {
        auto selected = candidateFor(folder / "Devices", device());
        selected.simulator = SpaceCleaningSimulators::device(selected.url);
        EXPECT_TRUE(selected.simulator);
        // A fixed size instead of a measured one; the same 1234 is expected again inside the proof
        // of the saved intent.
        selected.logicalBytes = 1234;
        return selected;
    }

    // The callbacks read the fixture's fields when they are invoked, not when run starts. A hook
    // can therefore set cancelRequested in the middle of a run and a later cancellation check will
    // see it.
    SpaceCleaningRecord run(const SpaceCleaningCandidate &selected, SpaceCleaningFileOperating &mover,
                            bool confirmed = true, SpaceCleaningMethod method = SpaceCleaningMethod::trash)
    {
        return SpaceCleaningTransaction::execute(
            selected, Uuid::random(), method, confirmed, mover, [this] { return cancelRequested; },
            [this](const SpaceCleaningCandidate &) {
                if (policy)
                    policy();
                return policyRefusal;
            },
            [this](const SpaceCleaningCandidate &, const SpaceCleaningURL &) {
                // The hook runs before the answer is returned, so whatever it changes on disk
                // happens after the earlier checks and before the later ones.
                if (activity)
                    activity();
                return activityRefusal;
            },
            history.persist());
    }
    SpaceCleaningRecord run(const SpaceCleaningCandidate &selected, bool confirmed = true)
    {
        return run(selected, tool, confirmed);
    }

    TemporaryFolder folder;
    // Must stay below folder: members are initialised in declaration order, and this initialiser
    // uses the folder's path.
    FakeSpaceCleaningFileOperator tool{folder.path(), folder / "Trash"};
    RecordingPersist history;
    bool cancelRequested = false;
    std::optional<std::string> policyRefusal;
    std::optional<std::string> activityRefusal;
    std::function<void()> policy;
    std::function<void()> activity;
};

TEST_F(SpaceCleaningTransactionSimulatorTest, AcknowledgedDeviceIsDeletedPermanentlyWhateverTheMethod)
{
    const auto selected = candidate();
    // Uses the default method, trash. The record must still say permanent, because a simulator
    // does not go through the trash.
    const auto record = run(selected);

    EXPECT_EQ(record.state, State::deleted);
    EXPECT_EQ(record.method, SpaceCleaningMethod::permanent);
    EXPECT_EQ(record.explanation, "已通过 Xcode 的 simctl 删除模拟器，不经过废纸篓，无法恢复。");
    EXPECT_EQ(tool.deletedDevices, std::vector<std::string>{kUdid});
    EXPECT_FALSE(fs::exists(device()));
    EXPECT_TRUE(fs::exists(folder / "Devices" / kOtherUdid / "device.plist"));
    EXPECT_FALSE(fs::exists(folder / "Trash"));

    // Has to be an ASSERT, since front() on an empty history would be undefined behaviour.
    ASSERT_EQ(history.states(), (std::vector<State>{State::deleting, State::deleted}));
    const auto &intent = history.saved.front();
    EXPECT_EQ(intent.explanation, "已记录不可恢复的删除意图，正在通过 Xcode 的 simctl 删除模拟器。");
    EXPECT_EQ(intent.locationURL, selected.url);
    EXPECT_EQ(intent.proof, SpaceCleaningSimulators::proof(*selected.simulator, selected.identity, 1234));
    // No isolation folder is recorded: the device is deleted at its own location instead of being
    // moved aside first.
    EXPECT_FALSE(intent.isolationURL);
}

TEST_F(SpaceCleaningTransactionSimulatorTest, RefusalsNeverCallTheSimulatorTool)
{
    struct Case
    {
        const char *name;
        // Takes the candidate and the fixture by reference, so a row can alter either side of the
        // comparison: what the scan remembered or what the disk holds now.
        std::function<void(SpaceCleaningCandidate &, SpaceCleaningTransactionSimulatorTest &)> arrange;
        bool confirmed;
        State state;
        std::string explanation;
    };
    const Case cases[] = {
        {"cancelled", [](auto &, auto &t) { t.cancelRequested = true; }, true, State::cancelled,
         "已取消，未处理项目。"},
        {"no acknowledgement", [](auto &, auto &) {}, false, State::skipped,
         "模拟器不能移入废纸篓，删除前需要确认无法恢复；未处理。"},
        {"booted after the scan",
         [](auto &, auto &t) { t.folder.write(t.device() / "device.plist", description(kUdid, "iPhone 15", 3)); }, true,
         State::skipped, kChanged},
        {"booted when scanned", [](auto &c, auto &) { c.simulator->state = 3; }, true, State::skipped, kChanged},
        {"renamed after the scan",
         [](auto &, auto &t) { t.folder.write(t.device() / "device.plist", description(kUdid, "iPhone 15 Pro", 1)); },
         true, State::skipped, kChanged},
        {"folder changed after the scan", [](auto &, auto &t) { t.folder.write(t.device() / "new", "x"); }, true,
         State::skipped, kChanged},
        {"protected", [](auto &c, auto &) { c.group = SpaceCleaningGroup::protected_; }, true, State::skipped,
         kChanged},
        {"not completely measured", [](auto &c, auto &) { c.sizeIsComplete = false; }, true, State::skipped, kChanged},
        {"policy refuses", [](auto &, auto &t) { t.policyRefusal = "规则已变化。"; }, true, State::skipped,
         "规则已变化。"},
        {"device in use", [](auto &, auto &t) { t.activityRefusal = "模拟器正在使用。"; }, true, State::skipped,
         "模拟器正在使用。"},
        {"cancelled during the checks", [](auto &, auto &t) { t.activity = [&t] { t.cancelRequested = true; }; }, true,
         State::cancelled, "已取消，未删除模拟器。"},
        {"booted during the checks",
         [](auto &, auto &t) {
             // Writes state 3 from inside the activity check. The first comparison still saw state
             // 1, so this row proves there is a second look at the device afterwards, with its own
             // message.
             t.activity = [&t] { t.folder.write(t.device() / "device.plist", description(kUdid, "iPhone 15", 3)); };
         },
         true, State::skipped, "核验期间模拟器状态已变化，未删除；请重新扫描。"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        // SetUp does not clear these, and a refusal or hook left from the previous row would
        // decide the next one.
        cancelRequested = false;
        policyRefusal.reset();
        activityRefusal.reset();
        activity = nullptr;
        // The candidate is taken before arrange runs; in the opposite order the scan would already
        // contain the change and nothing would differ.
        auto selected = candidate();
        row.arrange(selected, *this);

        const auto record = run(selected, row.confirmed);

        EXPECT_EQ(record.state, row.state);
        EXPECT_EQ(record.explanation, row.explanation);
        EXPECT_EQ(record.method, SpaceCleaningMethod::permanent);
        // One save means that just the final record was written. A deletion that gets as far as
        // the tool saves a deleting intent first, which would make it two.
        EXPECT_EQ(history.saved.size(), 1u);
        EXPECT_FALSE(record.proof);
        EXPECT_TRUE(tool.deletedDevices.empty());
        EXPECT_TRUE(fs::exists(device() / "data/Containers/app.db"));
    }
}

// The tool's own answer is not enough to settle the state. An error with the device intact gives
// failed, while reported success with the folder still there, or an error after partial removal,
// gives needsReview.
TEST_F(SpaceCleaningTransactionSimulatorTest, ToolOutcomesAreVerifiedOnDisk)
{
    struct Case
    {
        const char *name;
        FakeSpaceCleaningFileOperator::SimulatorBehaviour behaviour;
        State state;
        std::string explanation;
    };
    const Case cases[] = {
        {"tool fails and leaves the device", FakeSpaceCleaningFileOperator::SimulatorBehaviour::fail, State::failed,
         "模拟器未删除，原设备保持不变：simctl 返回错误。"},
        {"operator without simulator support", FakeSpaceCleaningFileOperator::SimulatorBehaviour::notHandled,
         State::failed, "模拟器未删除，原设备保持不变：当前处理方式不能删除模拟器，未处理。"},
        {"tool reports success but the folder stays",
         FakeSpaceCleaningFileOperator::SimulatorBehaviour::reportSuccessOnly, State::needsReview,
         "simctl 报告已删除，但设备文件夹仍在；请在 Xcode 的「设备与模拟器」窗口中核对。"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        tool.simulatorBehaviour = row.behaviour;
        const auto record = run(candidate());
        EXPECT_EQ(record.state, row.state);
        EXPECT_EQ(record.explanation, row.explanation);
        EXPECT_TRUE(fs::exists(device() / "data/Containers/app.db"));
        // The intent is saved before the tool is called, so it comes first in the history even
        // when the tool then fails.
        EXPECT_EQ(history.states().front(), State::deleting);
    }

    SetUp();
    PartlyDeletingOperator partly(folder.path(), folder / "Trash");
    // SetUp sets the devices folder on the shared tool only, so this separate operator needs its
    // own.
    partly.devicesFolder = folder / "Devices";
    const auto record = run(candidate(), partly);
    // Compare the first row above: that tool also fails, but here device.plist is gone, so the
    // record may not claim the device was left unchanged.
    EXPECT_EQ(record.state, State::needsReview);
    EXPECT_EQ(record.explanation, "模拟器删除未确认完成，请在 Xcode 的「设备与模拟器」窗口中核对：simctl 中途退出。");
}

TEST_F(SpaceCleaningTransactionSimulatorTest, UnsavedIntentLeavesTheDeviceAlone)
{
    history.hook = [](const SpaceCleaningRecord &, std::size_t attempt) {
        // Only the first save, attempt 0, fails. The next one succeeds, which is how the failed
        // record itself reaches the history.
        if (attempt == 0)
            throw SpaceCleaningFilesystem::Failure("磁盘已满。");
    };
    const auto record = run(candidate());
    EXPECT_EQ(record.state, State::failed);
    EXPECT_EQ(record.explanation, "删除意图未能保存，未删除模拟器：磁盘已满。");
    EXPECT_FALSE(record.proof);
    EXPECT_FALSE(record.locationURL);
    EXPECT_TRUE(tool.deletedDevices.empty());
    EXPECT_TRUE(fs::exists(device() / "device.plist"));
    ASSERT_EQ(history.saved.size(), 1u);
    EXPECT_EQ(history.saved.back(), record);
}

// SimulatedCrash must escape execute instead of becoming a failed record, so that the history
// shows exactly what a restart would find.
TEST_F(SpaceCleaningTransactionSimulatorTest, CrashAfterTheIntentLeavesADeletingRecordAndTheDevice)
{
    // Stops after the save with index 0, the deleting intent: one record is stored and the tool
    // has not been called.
    history.crashAfter = 0;
    EXPECT_THROW(run(candidate()), SimulatedCrash);
    ASSERT_EQ(history.saved.size(), 1u);
    EXPECT_EQ(history.saved.back().state, State::deleting);
    EXPECT_TRUE(tool.deletedDevices.empty());
    EXPECT_TRUE(fs::exists(device() / "device.plist"));

    SetUp();
    // Set after SetUp, which replaces the history. Index 0 is deleting and index 1 is deleted, so
    // this crash comes once the device is already gone.
    history.crashAfter = 1;
    EXPECT_THROW(run(candidate()), SimulatedCrash);
    EXPECT_EQ(history.saved.back().state, State::deleted);
    EXPECT_FALSE(fs::exists(device()));
}

} // namespace

} // namespace SpaceCleaningTransactionSimulatorTestCases
