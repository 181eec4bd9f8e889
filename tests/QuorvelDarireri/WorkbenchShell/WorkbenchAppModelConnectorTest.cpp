#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include "Support/BrowserConnectorResources.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::BrowserConnectorInstallation;
using ZazovoruVodaTests::TemporaryFolder;

namespace WorkbenchAppModelConnectorTestCases {

struct ConnectorFixture
{
    ConnectorFixture()
    {
        WorkbenchAppModelEnvironment environment;
        environment.homeDirectory = home.path();
        environment.executablePath = installation.application.executable;
        environment.resourceFolder = installation.application.resourceFolder;
        environment.chooseFolder = [this](const QString &message, const QString &prompt) {
            asked.emplace_back(message, prompt);
            return folderAnswer;
        };
        environment.openFolder = [this](const std::filesystem::path &folder, std::function<void(bool)> answered) {
            openedFolders.push_back(folder);
            answered(true);
        };
        model = std::make_unique<WorkbenchAppModel>(&owner, WorkbenchModuleList{}, false, environment);
    }

    BrowserConnectorInstallation installation;
    TemporaryFolder data;
    TemporaryFolder home;
    TemporaryFolder exports;
    FakeWorkbenchLauncherOwner owner{data.path()};
    std::optional<std::filesystem::path> folderAnswer;
    /// The message and prompt of each folder chooser.
    std::vector<std::pair<QString, QString>> asked;
    std::vector<std::filesystem::path> openedFolders;
    std::unique_ptr<WorkbenchAppModel> model;
};

TEST(WorkbenchAppModelConnector, ExportsIntoTheChosenFolderAndShowsIt)
{
    ConnectorFixture fixture;
    fixture.folderAnswer = fixture.exports.path();
    std::vector<QString> results;
    fixture.model->chooseBrowserBridgeExportFolder([&results](QString text) { results.push_back(text); });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0],
              "连接包已导出。点击「安装本机连接」，再在 Chrome 加载包内 Extension 文件夹；无需打开安装脚本。");
    // The chooser says what the folder is for, and that choosing it installs nothing.
    ASSERT_EQ(fixture.asked.size(), 1u);
    EXPECT_EQ(fixture.asked[0].first, QStringLiteral("选择连接包的保存位置；此操作不会安装浏览器扩展或注册本机连接。"));
    EXPECT_EQ(fixture.asked[0].second, QStringLiteral("导出到此位置"));
    EXPECT_EQ(fixture.openedFolders, std::vector<std::filesystem::path>{fixture.exports.path()});
    // The package's launcher serves the workbench's own mailbox.
    const std::string launcher =
        TemporaryFolder::read(fixture.exports / "Quorvel-IPRoyal-Connector/native-host.command");
    EXPECT_NE(launcher.find("'" + (fixture.data / "Workbench/ProviderUsage/BrowserBridge").string() + "'"),
              std::string::npos)
        << launcher;

    // Exporting into the same folder again fails with the reason; the result still arrives once.
    results.clear();
    fixture.model->chooseBrowserBridgeExportFolder([&results](QString text) { results.push_back(text); });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "导出失败：请选择新目录，并使用完整的 Quorvel App 导出连接包。");
    EXPECT_EQ(fixture.model->message(), std::nullopt);
}

TEST(WorkbenchAppModelConnector, CancellingTheFolderChoiceSaysNothing)
{
    for (const std::optional<std::filesystem::path> &answer :
         {std::optional<std::filesystem::path>(), std::optional<std::filesystem::path>(std::filesystem::path())}) {
        ConnectorFixture fixture;
        fixture.folderAnswer = answer;
        int calls = 0;
        fixture.model->chooseBrowserBridgeExportFolder([&calls](QString) { ++calls; });
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(fixture.openedFolders.empty());
        EXPECT_TRUE(fixture.exports.entries().empty());
    }
}

TEST(WorkbenchAppModelConnector, InstallsTheNativeHostBelowTheHome)
{
    ConnectorFixture fixture;
    EXPECT_EQ(
        fixture.model->installBrowserNativeHost(),
        "本机连接已安装。请在 Chrome 加载连接包的 Extension 文件夹，并在扩展弹窗启用连接；无需双击 install.command。");
    const auto launcher = fixture.data / "Workbench/Connectors/IPRoyal/native-host.command";
    for (const char *browser : {"google-chrome", "chromium"}) {
        const auto manifest = ZazovoruVoda::JsonDocument::parse(TemporaryFolder::read(
            fixture.home / ".config" / browser / "NativeMessagingHosts/com.vintrope.quorvel.iproyal.json"));
        EXPECT_EQ(manifest.at("path"), launcher.string()) << browser;
    }
    EXPECT_NE(TemporaryFolder::read(launcher).find("/Workbench/ProviderUsage/BrowserBridge'"), std::string::npos);
    EXPECT_EQ(fixture.model->message(), std::nullopt);
}

TEST(WorkbenchAppModelConnector, InstallFailureStartsWithItsWord)
{
    ConnectorFixture fixture;
    fixture.home.write(".config", "a regular file");
    const QString result = fixture.model->installBrowserNativeHost();
    EXPECT_TRUE(result.startsWith("安装失败：")) << result.toStdString();
    EXPECT_FALSE(std::filesystem::exists(fixture.data / "Workbench/Connectors"));
    EXPECT_EQ(fixture.model->message(), std::nullopt);
}

} // namespace WorkbenchAppModelConnectorTestCases
