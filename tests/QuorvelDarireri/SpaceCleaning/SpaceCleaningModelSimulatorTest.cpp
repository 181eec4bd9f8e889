/*
 * Checks that a simulator device can be deleted only while DEVELOPER_DIR leads to a simulator
 * tool, both at the scan and again just before processing. Each table row sets the variable
 * through a scoped guard, writes the device, scans its folder with a new model and looks at the
 * one simulator row. The second test goes on to process that row and compares the disk, the
 * mover's list and the history record.
 */
#include "tests/QuorvelDarireri/SpaceCleaning/SpaceCleaningModelFixture.h"

#include <sys/stat.h>

#include <cstdlib>

namespace QuorvelDarireri::SpaceCleaningTesting {
namespace {

// Compared with the row's reason as a whole, so any change in the model's wording has to be made
// here too.
constexpr const char *kToolMissingReason = "未找到 Xcode 的模拟器工具（simctl），无法通过 Xcode 安全删除，本次保留。";

/// DEVELOPER_DIR for the life of the value (unset when none), put back after.
class ScopedDeveloperDirectory
{
public:
    explicit ScopedDeveloperDirectory(const std::optional<std::filesystem::path> &folder)
    {
        // The value is copied into m_saved before set() runs, because the pointer from getenv may
        // no longer be valid once the environment changes.
        if (const char *old = std::getenv("DEVELOPER_DIR"))
            m_saved = old;
        set(folder);
    }
    ~ScopedDeveloperDirectory() { set(m_saved); }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedDeveloperDirectory(const ScopedDeveloperDirectory &) = delete;
    ScopedDeveloperDirectory &operator=(const ScopedDeveloperDirectory &) = delete;

    // Static, so a test can change the variable while a guard is alive. m_saved is not touched,
    // and the guard still restores the value from before the test.
    static void set(const std::optional<std::filesystem::path> &folder)
    {
        if (folder)
            ::setenv("DEVELOPER_DIR", folder->c_str(), 1);
        else
            ::unsetenv("DEVELOPER_DIR");
    }

private:
    // Empty when the variable was not set, in which case the destructor unsets it again.
    std::optional<std::filesystem::path> m_saved;
};

/// A home with one shut-down simulator device last used years ago, scanned through a folder of its own (the
/// standard places hold no simulators on this system), and a developer folder whose simulator tool is a script.
class CleaningSimulatorTest : public SpaceCleaningModelFixture
{
protected:
    std::filesystem::path devices;
    std::filesystem::path developer;
    // Names the device's folder and fills the UDID in its plist, so the two agree.
    std::string udid = ZazovoruVoda::Uuid::random().text();

    void SetUp() override
    {
        SpaceCleaningModelFixture::SetUp();
        devices = home / "Library/Developer/CoreSimulator/Devices";
        developer = root / "Developer";
        // The script reports success for any arguments and deletes nothing itself. It needs the
        // execute permission set below to be run as a program.
        writeFile(developer / "usr/bin/simctl", "#!/bin/sh\nexit 0\n");
        ::chmod((developer / "usr/bin/simctl").c_str(), 0755);
        mover->devicesFolder = devices;
    }

    // Safe to call once per table row: it writes the same paths again, which also brings back a
    // device deleted by the row before.
    void writeDevice()
    {
        writeFile(devices / udid / "data/app.bin", std::string(2048, '\1'));
        writeFile(devices / udid / "device.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>UDID</key><string>" +
                      udid +
                      "</string><key>name</key><string>Check Phone</string>"
                      "<key>runtime</key><string>com.apple.CoreSimulator.SimRuntime.iOS-27-0</string>"
                      "<key>deviceType</key><string>com.apple.CoreSimulator.SimDeviceType.iPhone-18-Pro</string>"
                      "<key>state</key><integer>1</integer><key>isDeleted</key><false/>"
                      "<key>lastUsedAt</key><date>2020-01-02T03:04:05Z</date></dict></plist>\n");
    }

    std::unique_ptr<SpaceCleaningModel> scannedModel()
    {
        writeDevice();
        auto model = makeModel();
        // The folder is added to a draft, which has to be applied before the scan starts for the
        // scan to cover it.
        model->scan().openScopeEditor(true);
        model->scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL(devices.string(), true)});
        model->scan().applyScopeDraft();
        model->scan().startScan();
        settle();
        return model;
    }

    // Returns a pointer into the model's own items, or null when no simulator was found. The model
    // has to outlive it.
    static const CleaningItemDisplay *device(const SpaceCleaningModel &model)
    {
        for (const auto &item : model.results().items())
            if (item.isSimulator)
                return &item;
        return nullptr;
    }
};

TEST_F(CleaningSimulatorTest, TheScanJudgesADeviceByTheSimulatorToolTheEnvironmentNames)
{
    struct Row
    {
        const char *label;
        bool withTool;
        bool selectable;
        CleaningResultGroup group;
    };
    const Row rows[] = {
        {"no simulator tool: the device is kept and says why", false, false, CleaningResultGroup::protected_},
        {"DEVELOPER_DIR names a tool: the device may be deleted", true, true, CleaningResultGroup::review},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // Set before the scan, which reads it, and restored at the end of each pass. Without a
        // tool the variable is unset, so a value from the machine running the test cannot leak in.
        const ScopedDeveloperDirectory tool(row.withTool ? std::optional(developer) : std::nullopt);
        const auto model = scannedModel();
        const CleaningItemDisplay *found = device(*model);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->isSelectable, row.selectable);
        EXPECT_EQ(found->group, row.group);
        // Checks both directions: the text must be there without a tool and must not be there with
        // one.
        EXPECT_EQ(found->reason == kToolMissingReason, !row.withTool) << found->reason;
    }
}

TEST_F(CleaningSimulatorTest, TheRecheckBeforeDeletingADeviceJudgesByTheSameToolAsTheScan)
{
    struct Row
    {
        const char *label;
        bool toolAtProcessing;
        bool deleted;
    };
    const Row rows[] = {
        {"the tool the scan found is still there: the device is deleted through it", true, true},
        {"the tool went away after the scan: the device is kept", false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        ScopedDeveloperDirectory tool(developer);
        const auto model = scannedModel();
        const CleaningItemDisplay *found = device(*model);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->isSelectable);
        model->results().toggleItemSelection(found->id);
        model->processing().setMethod(ZazovoruVoda::SpaceCleaningMethod::trash);
        model->processing().requestCleanup();
        model->setAcknowledgement(true);
        // The scan has already found the device selectable, so taking the tool away only now
        // leaves the re-check as the one step that can keep it.
        if (!row.toolAtProcessing)
            ScopedDeveloperDirectory::set(std::nullopt);
        model->processing().beginProcessing(ZazovoruVoda::SpaceCleaningMethod::trash, false);
        settle();

        // With the tool, the folder is gone, the mover lists 1 device and the record says deleted,
        // although the method is trash. Without it, the folder stays, the list is empty and the
        // record says skipped.
        EXPECT_EQ(std::filesystem::exists(devices / udid), !row.deleted);
        EXPECT_EQ(mover->deletedDevices.size(), row.deleted ? 1U : 0U);
        ASSERT_TRUE(model->history().currentBatch());
        ASSERT_EQ(model->history().currentBatch()->items.size(), 1U);
        EXPECT_EQ(model->history().currentBatch()->items.front().state,
                  row.deleted ? ZazovoruVoda::SpaceCleaningRecordState::deleted
                              : ZazovoruVoda::SpaceCleaningRecordState::skipped);
        // Both rows share one mover, so the first row's entry would otherwise make the second
        // count 1 instead of 0.
        mover->deletedDevices.clear();
    }
}

} // namespace
} // namespace QuorvelDarireri::SpaceCleaningTesting
