#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fakes/FakeFileManagerRevealer.h"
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
        environment.fileChoosers = &choosers;
        environment.fileManager = &fileManager;
        model = std::make_unique<WorkbenchAppModel>(&owner, WorkbenchModuleList{}, false, environment);
    }

    /// The user confirms `folder` in the folder dialog (none: cancels it).
    void answerWith(const std::optional<std::filesystem::path> &folder)
    {
        chooser->immediateAnswer = folder ? std::optional(QStringList{QString::fromStdString(folder->string())})
                                          : std::optional<QStringList>();
    }

    /// The result texts of one export.
    std::vector<QString> exportOnce()
    {
        std::vector<QString> results;
        model->chooseBrowserBridgeExportFolder([&results](QString text) { results.push_back(text); });
        return results;
    }

    BrowserConnectorInstallation installation;
    TemporaryFolder data;
    TemporaryFolder home;
    TemporaryFolder exports;
    FakeWorkbenchLauncherOwner owner{data.path()};
    std::shared_ptr<QuorvelDarireriTests::FakeFileChooser::State> chooser =
        std::make_shared<QuorvelDarireriTests::FakeFileChooser::State>();
    QuorvelDarireriTests::FakeFileChoosers choosers{chooser};
    QuorvelDarireriTests::FakeFileManagerRevealer fileManager;
    std::unique_ptr<WorkbenchAppModel> model;
};

const QString kExported =
    QStringLiteral("连接包已导出。点击「安装本机连接」，再在 Chrome 加载包内 Extension 文件夹；无需打开安装脚本。");

TEST(WorkbenchAppModelConnector, ExportsIntoTheChosenFolderAndSelectsThePackageThere)
{
    ConnectorFixture fixture;
    fixture.answerWith(fixture.exports.path());
    EXPECT_EQ(fixture.exportOnce(), std::vector<QString>{kExported});
    // The chooser says what the folder is for, and that choosing it installs nothing; it picks one folder.
    ASSERT_EQ(fixture.chooser->requests.size(), 1u);
    const FileChooser::Request &request = fixture.chooser->requests[0];
    EXPECT_EQ(request.title, QStringLiteral("选择连接包的保存位置；此操作不会安装浏览器扩展或注册本机连接。"));
    EXPECT_EQ(request.prompt, QStringLiteral("导出到此位置"));
    EXPECT_EQ(request.mode, FileChooser::Mode::directory);
    // The file manager is asked for the package itself, so that it shows the chosen folder with the package selected.
    const auto package = fixture.exports / "Quorvel-IPRoyal-Connector";
    EXPECT_EQ(fixture.fileManager.revealed, std::vector<std::string>{package.string()});
    // The package's launcher serves the workbench's own mailbox.
    const std::string launcher = TemporaryFolder::read(package / "native-host.command");
    EXPECT_NE(launcher.find("'" + (fixture.data / "Workbench/ProviderUsage/BrowserBridge").string() + "'"),
              std::string::npos)
        << launcher;

    // Exporting into the same folder again fails with the reason; the result still arrives once and nothing is shown.
    EXPECT_EQ(fixture.exportOnce(),
              std::vector<QString>{QStringLiteral("导出失败：请选择新目录，并使用完整的 Quorvel App 导出连接包。")});
    EXPECT_EQ(fixture.fileManager.revealed.size(), 1u);
    EXPECT_EQ(fixture.model->message(), std::nullopt);
}

// Without a file manager that can show it the package is exported all the same, and the one reveal failure text says
// where it lies.
TEST(WorkbenchAppModelConnector, AnExportNoFileManagerCanShowSaysWhereThePackageIs)
{
    ConnectorFixture fixture;
    fixture.fileManager.accepts = false;
    fixture.answerWith(fixture.exports.path());
    const auto package = fixture.exports / "Quorvel-IPRoyal-Connector";
    EXPECT_EQ(
        fixture.exportOnce(),
        std::vector<QString>{kExported + QLatin1Char('\n') +
                             QStringLiteral("无法在文件管理器中显示：没有找到可以打开文件夹的文件管理器。它位于 ") +
                             QString::fromStdString(package.string())});
    EXPECT_TRUE(std::filesystem::is_directory(package / "Extension"));
    EXPECT_EQ(fixture.model->message(), std::nullopt);
}

// On the workbench window the chooser sits on it; without one (a self-check) it stands on its own and the export
// works the same way.
TEST(WorkbenchAppModelConnector, TheChooserSitsOnTheWorkbenchWindowWhenThereIsOne)
{
    ConnectorFixture fixture;
    QWidget window;
    fixture.model->setHostWindow(&window);
    fixture.answerWith(fixture.exports.path());
    EXPECT_EQ(fixture.exportOnce(), std::vector<QString>{kExported});
    fixture.model->setHostWindow(nullptr);
    fixture.answerWith(fixture.home.path());
    EXPECT_EQ(fixture.exportOnce(), std::vector<QString>{kExported});
    EXPECT_EQ(fixture.chooser->parents, (std::vector<QPointer<QWidget>>{&window, nullptr}));
}

TEST(WorkbenchAppModelConnector, CancellingTheFolderChoiceSaysNothing)
{
    for (const std::optional<std::filesystem::path> &answer :
         {std::optional<std::filesystem::path>(), std::optional<std::filesystem::path>(std::filesystem::path())}) {
        ConnectorFixture fixture;
        fixture.answerWith(answer);
        EXPECT_TRUE(fixture.exportOnce().empty());
        EXPECT_TRUE(fixture.fileManager.revealed.empty());
        EXPECT_TRUE(fixture.exports.entries().empty());
    }
}

// A workbench closed while the chooser is up gets no answer: nothing is exported and nobody is told.
TEST(WorkbenchAppModelConnector, AnAnswerAfterTheWorkbenchClosedExportsNothing)
{
    ConnectorFixture fixture;
    int calls = 0;
    fixture.model->chooseBrowserBridgeExportFolder([&calls](QString) { ++calls; });
    ASSERT_TRUE(fixture.chooser->isOpen());
    fixture.model.reset();
    fixture.chooser->answer(QStringList{QString::fromStdString(fixture.exports.path().string())});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(fixture.exports.entries().empty());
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
