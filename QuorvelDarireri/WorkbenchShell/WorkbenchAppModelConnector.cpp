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
    if (!m_environment.chooseFolder)
        return;
    const auto folder =
        m_environment.chooseFolder(QStringLiteral("选择连接包的保存位置；此操作不会安装浏览器扩展或注册本机连接。"),
                                   QStringLiteral("导出到此位置"));
    if (!folder || folder->empty())
        return;

    std::filesystem::path packageFolder;
    try {
        packageFolder = Installer::exportConnectorPackage(*folder, connectorApplication(m_environment),
                                                          m_dataDirectory / "ProviderUsage" / "BrowserBridge")
                            .parent_path();
    } catch (const std::exception &failure) {
        if (completion)
            completion(QStringLiteral("导出失败：") + QString::fromUtf8(failure.what()));
        return;
    }
    const auto finish = [completion = std::move(completion), packageFolder](bool opened) {
        QString result = QStringLiteral(
            "连接包已导出。点击「安装本机连接」，再在 Chrome 加载包内 Extension 文件夹；无需打开安装脚本。");
        if (!opened)
            result += QStringLiteral("没有找到可以打开文件夹的文件管理器，连接包位于 %1。")
                          .arg(QString::fromStdString(packageFolder.string()));
        if (completion)
            completion(result);
    };
    // The file manager opens on the chosen folder, where the new package sits; the message waits for its answer.
    if (m_environment.openFolder)
        m_environment.openFolder(packageFolder, finish);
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
