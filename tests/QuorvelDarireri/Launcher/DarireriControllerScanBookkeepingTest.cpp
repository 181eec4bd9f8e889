// A finished scan saves its bookkeeping whatever one entry holds: a desktop entry whose file name is raw bytes
// (not UTF-8) is left out, and the records of every other application still reach configuration.json.

#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Launcher/DarireriControllerCommitFixture.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Platform/Linux/StatxFileCreationDates.h"
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace DarireriControllerScanBookkeepingTestCases {

namespace {

// Both entries of the scan test get their content here, so they differ only in file name and
// title. The text itself is valid for both, which leaves the name on disk as the one reason for an
// entry to be left out.
std::string entryText(const std::string &name)
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n";
}

} // namespace

TEST(DarireriControllerScanBookkeeping, AnEntryNamedInRawBytesDoesNotStopTheScanFromBeingSaved)
{
    // The catalog holds the folders and the dates: they outlive the fixture's controller.
    FakeApplicationFolders folders;
    const StatxFileCreationDates creationDates;
    CommitFixture fixture;
    const std::string good = fixture.folder.write("applications/org.example.Good.desktop", entryText("Good")).string();
    // The bytes \xff and \xfe occur nowhere in valid UTF-8. The dot after \xfe also ends the
    // escape: a hexadecimal digit there would be read as part of it.
    const std::string bad = fixture.folder.write("applications/zz-badname-\xff\xfe.desktop", entryText("Bad")).string();
    // Shows that the file system took the raw name. Without the file the later checks would pass
    // with nothing to leave out.
    ASSERT_TRUE(std::filesystem::is_regular_file(bad));
    folders.desktopEntries = {(fixture.folder / "applications").string()};
    fixture.controller->testing().setCatalog(std::make_unique<ApplicationCatalog>(folders, creationDates));
    fixture.controller->testing().setApplicationKeywords([](const std::string &) { return std::string(); });
    fixture.controller->realScans = true;
    // Connected before the scan starts, so the signal cannot slip by. The wait below runs the
    // event loop for up to ten seconds and fails if the signal does not come in that time.
    QSignalSpy finished(fixture.controller.get(), &DarireriController::applicationScanFinished);

    fixture.controller->scanApplications(true);

    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(fixture.controller->state().lastSaveError(), std::nullopt);
    EXPECT_TRUE(fixture.controller->toasts.empty());
    const DarireriConfiguration saved = ConfigurationStore::decode(fixture.fileBytes());
    // Compares memory with the file: the raw-byte record has to be missing from both, since a
    // record kept only in memory would make them differ.
    EXPECT_EQ(saved, fixture.controller->configuration());
    std::vector<std::string> recorded;
    for (const auto &[identity, metadata] : saved.applicationMetadata)
        recorded.push_back(identity);
    EXPECT_EQ(recorded, std::vector<std::string>{"app:" + good});
    ASSERT_EQ(fixture.controller->state().applications().size(), 1u);
    EXPECT_EQ(fixture.controller->state().applications().front().location, good);
}

// Hands made-up records straight to the step that completes a scan, so no folder is read and the
// paths need not exist.
TEST(DarireriControllerScanBookkeeping, ARecordThatCannotBeSavedAsTextIsLeftOutAndTheRestIsSaved)
{
    CommitFixture fixture;
    fixture.controller->state().beginScan();
    const std::map<std::string, ApplicationMetadata> refreshed{
        {"app:/opt/applications/Good.desktop", ApplicationMetadata{Date{900}, Date{70}, std::nullopt}},
        {"app:/opt/applications/zz-badname-\xff\xfe.desktop",
         ApplicationMetadata{Date{900}, std::nullopt, std::nullopt}},
    };

    fixture.controller->commitActions().completeApplicationScan({}, refreshed, {});

    EXPECT_EQ(fixture.controller->state().lastSaveError(), std::nullopt);
    const DarireriConfiguration saved = ConfigurationStore::decode(fixture.fileBytes());
    EXPECT_EQ(saved, fixture.controller->configuration());
    // The map sorts its keys bytewise and 'G' comes before 'z', so begin() is the record of
    // Good.desktop, the one expected to remain.
    EXPECT_EQ(saved.applicationMetadata, (std::map<std::string, ApplicationMetadata>{*refreshed.begin()}));
    EXPECT_EQ(fixture.changedNotifications, 1);
}

} // namespace DarireriControllerScanBookkeepingTestCases
