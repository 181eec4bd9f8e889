#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/FileManagerRevealing.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserBridgeInstaller.h"

namespace QuorvelDarireri {
namespace {

namespace Installer = ZazovoruVoda::ProviderUsageBrowserBridgeInstaller;

Installer::Application connectorApplication(const WorkbenchAppModelEnvironment &environment)
{
    return Installer::Application{environment.executablePath, environment.resourceFolder};
}

} // namespace

void WorkbenchAppModel::chooseBrowserBridgeExportFolder(std::function<void(QString)> completion)
{
    FileChooser *chooser = fileChooser();
    if (!chooser)
        return;
    FileChooser::Request request;
    // The message stands in the chooser's title, where a folder dialog shows it.
    request.title = QStringLiteral("选择连接包的保存位置；此操作不会安装浏览器扩展或注册本机连接。");
    request.prompt = QStringLiteral("导出到此位置");
    request.mode = FileChooser::Mode::directory;
    if (!m_environment.homeDirectory.empty())
        request.startDirectory = QString::fromStdString(m_environment.homeDirectory.string());
    // On the workbench window as a sheet would sit on it; on its own without one. The answer comes from the event
    // loop, when the model may be gone.
    chooser->open(request, m_hostWindow,
                  [self = QPointer<WorkbenchAppModel>(this),
                   completion = std::move(completion)](std::optional<QStringList> paths) mutable {
                      if (!self || !paths || paths->isEmpty() || paths->constFirst().isEmpty())
                          return;
                      self->finishBrowserBridgeExport(std::filesystem::path(paths->constFirst().toStdString()),
                                                      std::move(completion));
                  });
}

void WorkbenchAppModel::finishBrowserBridgeExport(const std::filesystem::path &folder,
                                                  std::function<void(QString)> completion)
{
    std::filesystem::path package;
    try {
        package = Installer::exportConnectorPackage(folder, connectorApplication(m_environment),
                                                    m_dataDirectory / "ProviderUsage" / "BrowserBridge");
    } catch (const std::exception &failure) {
        if (completion)
            completion(QStringLiteral("导出失败：") + QString::fromUtf8(failure.what()));
        return;
    }
    const auto finish = [completion = std::move(completion), package](bool revealed) {
        QString result = QStringLiteral(
            "连接包已导出。点击「安装本机连接」，再在 Chrome 加载包内 Extension 文件夹；无需打开安装脚本。");
        // The package is there all the same; the one reveal failure text says where, for the user to go by hand.
        if (!revealed)
            result += QLatin1Char('\n') + QString::fromStdString(FileManagerRevealing::unavailableMessage(package));
        if (completion)
            completion(result);
    };
    // The file manager opens the chosen folder with the new package selected in it; the text waits for its answer.
    if (m_environment.fileManager)
        m_environment.fileManager->reveal(package.string(), finish);
    else
        finish(true);
}

QString WorkbenchAppModel::installBrowserNativeHost()
{
    const std::filesystem::path configHome =
        m_environment.configHome.empty() ? m_environment.homeDirectory / ".config" : m_environment.configHome;
    Installer::InstallLocations locations;
    locations.hostFolders = Installer::browserHostFolders(configHome);
    locations.hostRoot = configHome;
    locations.connectorFolder = m_dataDirectory / "Connectors" / "IPRoyal";
    locations.connectorRoot = m_dataDirectory;
    try {
        Installer::installNativeHost(connectorApplication(m_environment),
                                     m_dataDirectory / "ProviderUsage" / "BrowserBridge", locations);
    } catch (const std::exception &failure) {
        return QStringLiteral("安装失败：") + QString::fromUtf8(failure.what());
    }
    return QStringLiteral(
        "本机连接已安装。请在 Chrome 加载连接包的 Extension 文件夹，并在扩展弹窗启用连接；无需双击 install.command。");
}

} // namespace QuorvelDarireri
