#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModelFixture.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace WorkbenchDarireriSettingsModelScanDirectoriesTestCases {

namespace {

QString qPath(const std::filesystem::path &path)
{
    return QString::fromStdString(path.string());
}

/// A started launcher whose stored scan directories are `count` folders below its temporary folder.
DarireriConfiguration withScanDirectories(std::size_t count, const ZazovoruVodaTests::TemporaryFolder &folder)
{
    DarireriConfiguration configuration = CommitFixture::startingConfiguration();
    for (std::size_t index = 0; index < count; ++index)
        configuration.scanDirectories.push_back(std::filesystem::canonical(folder.path()).string() + "/stored/" +
                                                std::to_string(index));
    return configuration;
}

} // namespace

TEST(WorkbenchDarireriSettingsModelScanDirectories, TheSystemFoldersAreTheLaunchersApplicationFolders)
{
    const struct
    {
        const char *name;
        std::vector<std::string> desktopEntries;
        std::vector<std::string> appImages;
        std::vector<std::string> expected;
    } rows[] = {
        {"entries then AppImages",
         {"/x/share/applications", "/usr/share/applications"},
         {"/home/u/Applications"},
         {"/x/share/applications", "/usr/share/applications", "/home/u/Applications"}},
        {"a folder named twice is listed once", {"/a", "/b", "/a"}, {"/b", "/c"}, {"/a", "/b", "/c"}},
        {"no folders", {}, {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SettingsModelFixture fixture;
        fixture.applicationFolders.desktopEntries = row.desktopEntries;
        fixture.applicationFolders.appImages = row.appImages;
        EXPECT_EQ(fixture.model->systemApplicationDirectories(), row.expected);
    }
    const WorkbenchDarireriSettingsModel alone(nullptr, std::make_unique<FakeFileChooser>());
    EXPECT_TRUE(alone.systemApplicationDirectories().empty()) << "without a launcher no folder is known";
}

TEST(WorkbenchDarireriSettingsModelScanDirectories, AddingFoldersCommitsTheResolvedNewOnesAndScans)
{
    SettingsModelFixture fixture;
    std::filesystem::create_directories(fixture.folder / "tools");
    std::filesystem::create_directories(fixture.folder / "games");
    std::filesystem::create_directory_symlink(fixture.folder / "games", fixture.folder / "games-link");
    const std::string root = std::filesystem::canonical(fixture.folder.path()).string();

    fixture.model->addScanDirectories();

    ASSERT_EQ(fixture.chooser->requests.size(), 1u);
    const FileChooser::Request &request = fixture.chooser->requests.front();
    EXPECT_EQ(request.title, QStringLiteral("添加扫描目录"));
    EXPECT_EQ(request.prompt, QStringLiteral("添加"));
    EXPECT_EQ(request.mode, FileChooser::Mode::directories);
    EXPECT_TRUE(fixture.model->pickerBusy());
    EXPECT_TRUE(fixture.controller->state().pickerActive());

    fixture.chooser->answer(QStringList{qPath(fixture.folder / "tools"), qPath(fixture.folder / "games-link"),
                                        qPath(fixture.folder / "tools/../tools")});

    const std::vector<std::string> expected{root + "/tools", root + "/games"};
    EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()).scanDirectories, expected);
    EXPECT_EQ(fixture.model->configuration().scanDirectories, expected);
    EXPECT_EQ(fixture.model->status(), "扫描范围已更新");
    EXPECT_FALSE(fixture.model->error());
    EXPECT_EQ(fixture.controller->scans, std::vector<bool>{true});
    EXPECT_FALSE(fixture.model->pickerBusy());
    EXPECT_FALSE(fixture.controller->state().pickerActive());
}

TEST(WorkbenchDarireriSettingsModelScanDirectories, ChoicesThatAddNothingCommitNothingAndSayNothing)
{
    ZazovoruVodaTests::TemporaryFolder place;
    // Stands for the fixture's own application folder, which every scan reads.
    const QString defaultFolder = QStringLiteral("<the launcher's application folder>");
    const struct
    {
        const char *name;
        std::size_t stored;
        std::optional<QStringList> chosen;
    } rows[] = {
        {"a folder every scan reads", 0, QStringList{defaultFolder}},
        {"a folder already stored", 1, QStringList{qPath(std::filesystem::canonical(place.path()) / "stored/0")}},
        {"a full list", WorkbenchDarireriSettingsModel::kMaximumScanDirectories, QStringList{qPath(place / "new")}},
        {"a cancelled dialog", 0, std::nullopt},
    };
    for (const auto &row : rows) {
        SettingsModelFixture fixture(withScanDirectories(row.stored, place));
        fixture.model->setStatus(std::nullopt);
        SettingsModelSpies spies(*fixture.model);
        const std::string bytesBefore = fixture.fileBytes();

        std::optional<QStringList> chosen = row.chosen;
        if (chosen && chosen->front() == defaultFolder)
            chosen = QStringList{QString::fromStdString(fixture.model->systemApplicationDirectories().front())};

        fixture.model->addScanDirectories();
        fixture.chooser->answer(chosen);

        EXPECT_EQ(fixture.fileBytes(), bytesBefore) << row.name;
        EXPECT_EQ(fixture.changedNotifications, 0) << row.name;
        EXPECT_EQ(spies.status.count() + spies.error.count() + spies.configuration.count(), 0) << row.name;
        EXPECT_TRUE(fixture.controller->scans.empty()) << row.name;
        EXPECT_FALSE(fixture.controller->state().pickerActive()) << row.name;
    }
}

TEST(WorkbenchDarireriSettingsModelScanDirectories, OnlyTheFirstNewFolderFitsBesideNinetyNine)
{
    ZazovoruVodaTests::TemporaryFolder place;
    SettingsModelFixture fixture(withScanDirectories(99, place));
    const std::string root = std::filesystem::canonical(place.path()).string();

    fixture.model->addScanDirectories();
    fixture.chooser->answer(QStringList{qPath(place / "first"), qPath(place / "second"), qPath(place / "third")});

    const auto stored = ConfigurationStore::decode(fixture.fileBytes()).scanDirectories;
    ASSERT_EQ(stored.size(), 100u);
    EXPECT_EQ(stored.back(), root + "/first");
}

TEST(WorkbenchDarireriSettingsModelScanDirectories, NoFolderDialogWhileAnotherDialogIsUp)
{
    SettingsModelFixture fixture;
    fixture.controller->state().setPickerActive(true);
    fixture.model->addScanDirectories();
    EXPECT_TRUE(fixture.chooser->requests.empty());
    EXPECT_FALSE(fixture.model->pickerBusy());

    fixture.controller->state().setPickerActive(false);
    fixture.model->chooseTarget(TargetKind::file, [](LaunchTarget) {});
    fixture.model->addScanDirectories();
    EXPECT_EQ(fixture.chooser->requests.size(), 1u);
}

TEST(WorkbenchDarireriSettingsModelScanDirectories, RemovingAListedFolderCommitsTheRest)
{
    ZazovoruVodaTests::TemporaryFolder place;
    SettingsModelFixture fixture(withScanDirectories(3, place));
    const auto before = fixture.controller->configuration().scanDirectories;

    fixture.model->removeScanDirectory(before[1]);

    EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()).scanDirectories,
              (std::vector<std::string>{before[0], before[2]}));
    EXPECT_EQ(fixture.model->status(), "扫描范围已更新");
    EXPECT_EQ(fixture.controller->scans, std::vector<bool>{true});
}

TEST(WorkbenchDarireriSettingsModelScanDirectories, RemovingAnUnlistedFolderSavesNothingButReloadsTheList)
{
    ZazovoruVodaTests::TemporaryFolder place;
    const struct
    {
        const char *name;
        /// Whether the launcher dropped the model's second folder behind its back (another view removed it).
        bool staleRow;
    } rows[] = {
        {"a path no list ever held", false},
        {"a row the launcher no longer lists", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SettingsModelFixture fixture(withScanDirectories(2, place));
        fixture.model->reload();
        const std::vector<std::string> shown = fixture.model->configuration().scanDirectories;
        ASSERT_EQ(shown.size(), 2u);
        std::string removed = "/srv/never-listed";
        if (row.staleRow) {
            DarireriConfiguration changed = fixture.controller->configuration();
            changed.scanDirectories = {shown[0]};
            ASSERT_TRUE(fixture.controller->commitConfiguration(changed, false));
            removed = shown[1];
        }
        fixture.model->setStatus(std::nullopt);
        SettingsModelSpies spies(*fixture.model);
        const std::string bytesBefore = fixture.fileBytes();
        const int notificationsBefore = fixture.changedNotifications;

        fixture.model->removeScanDirectory(removed);

        EXPECT_EQ(fixture.fileBytes(), bytesBefore) << "nothing is committed";
        EXPECT_EQ(fixture.changedNotifications, notificationsBefore);
        EXPECT_EQ(spies.status.count() + spies.error.count(), 0) << "nothing is said";
        EXPECT_FALSE(fixture.model->status());
        EXPECT_FALSE(fixture.model->error());
        EXPECT_TRUE(fixture.controller->scans.empty()) << "no scan starts";
        EXPECT_EQ(spies.configuration.count(), 1) << "the list is reloaded";
        EXPECT_EQ(fixture.model->configuration().scanDirectories, fixture.controller->configuration().scanDirectories);
        EXPECT_EQ(fixture.model->configuration().scanDirectories,
                  row.staleRow ? std::vector<std::string>{shown[0]} : shown);
    }
}

TEST(WorkbenchDarireriSettingsModelScanDirectories, AFailedSaveKeepsTheListAndSaysWhy)
{
    ZazovoruVodaTests::TemporaryFolder place;
    const struct
    {
        const char *name;
        std::function<void(SettingsModelFixture &)> prepare;
        std::string error;
        bool errorIsPrefix;
    } rows[] = {
        {"no message of the launcher's own",
         [](SettingsModelFixture &fixture) { fixture.controller->refusesSilently = true; }, "无法保存扫描范围。",
         false},
        {"configuration file replaced by a folder",
         [](SettingsModelFixture &fixture) {
             std::filesystem::remove(fixture.controller->store().url());
             std::filesystem::create_directory(fixture.controller->store().url());
         },
         "保存失败，修改仍保留在当前编辑中。", true},
    };
    for (const auto &row : rows) {
        for (const bool removing : {false, true}) {
            SettingsModelFixture fixture(withScanDirectories(2, place));
            row.prepare(fixture);
            const auto before = fixture.controller->configuration().scanDirectories;
            const std::string bytesBefore = fixture.fileBytes();

            if (removing) {
                fixture.model->removeScanDirectory(before[0]);
            } else {
                fixture.model->addScanDirectories();
                fixture.chooser->answer(QStringList{qPath(place / "new")});
            }

            ASSERT_TRUE(fixture.model->error()) << row.name;
            if (row.errorIsPrefix)
                EXPECT_EQ(fixture.model->error()->rfind(row.error, 0), 0u) << *fixture.model->error();
            else
                EXPECT_EQ(*fixture.model->error(), row.error);
            EXPECT_FALSE(fixture.model->status()) << row.name;
            EXPECT_EQ(fixture.controller->configuration().scanDirectories, before) << row.name;
            EXPECT_EQ(fixture.fileBytes(), bytesBefore) << row.name;
            EXPECT_TRUE(fixture.controller->scans.empty()) << row.name;
        }
    }
}

} // namespace WorkbenchDarireriSettingsModelScanDirectoriesTestCases
