#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Prepares the browser connector of the service-usage pages: installs the native-messaging host for the current
/// user, and exports the connector package (the unpacked extension, the host launcher and manifest, the guides) for
/// loading into Chrome by hand. Both refuse to follow symbolic links or to overwrite what they should not, and
/// throw `ProviderUsageFailure` (unavailable, storage) or `FileError` with the sentence the user sees.
namespace ProviderUsageBrowserBridgeInstaller {

inline constexpr std::string_view kManifestDescription = "Quorvel IPRoyal Connector";
inline constexpr std::string_view kLauncherName = "native-host.command";
inline constexpr std::string_view kPackageFolderName = "Quorvel-IPRoyal-Connector";
inline constexpr std::string_view kExtensionFolderName = "Extension";
/// The connector resources inside the program's resource folder; they count only with a "manifest.json".
inline constexpr std::string_view kResourceSubfolder = "BrowserConnectors/IPRoyal";
inline constexpr std::array<std::string_view, 13> kExtensionFiles = {
    "manifest.json", "protocol.js", "protocol-isolated.js", "observer.js", "content.js",  "background.js", "popup.html",
    "popup.css",     "popup.js",    "icon-16.png",          "icon-32.png", "icon-64.png", "icon-128.png"};
inline constexpr std::array<std::string_view, 3> kPackageFiles = {"install.command", "README.md", "INSTALL.md"};

inline constexpr std::string_view kNoResourcesMessage = "当前构建未包含网页助手资源。";
inline constexpr std::string_view kExportRefusedMessage = "请选择新目录，并使用完整的 Quorvel App 导出连接包。";
inline constexpr std::string_view kInstallRefusedMessage = "请将完整的 Quorvel App 放入应用程序后，再安装本机连接。";
inline constexpr std::string_view kUnsafeFolderMessage = "本机连接目录包含符号链接或非预期文件，已停止安装。";

/// The installed program as the connector needs it.
struct Application
{
    /// The absolute path of the executable the browser starts in host mode.
    std::filesystem::path executable;
    /// The program's read-only resource folder; none for a bare executable.
    std::optional<std::filesystem::path> resourceFolder;
};

/// Where the host is installed for the current user.
struct InstallLocations
{
    /// The browsers' per-user host folders (`~/.config/google-chrome/NativeMessagingHosts`, ...).
    std::vector<std::filesystem::path> hostFolders;
    /// The folder every host folder lies in (`~/.config`); the link check stops there.
    std::filesystem::path hostRoot;
    /// The program's own folder for the installed launcher.
    std::filesystem::path connectorFolder;
    /// The folder the connector folder lies in; the link check stops there.
    std::filesystem::path connectorRoot;
};

/// The user's Chrome and Chromium host folders below a configuration folder (`$XDG_CONFIG_HOME`).
std::vector<std::filesystem::path> browserHostFolders(const std::filesystem::path &configHome);

/// The connector folder of the resources; none without one or when it lacks "manifest.json".
std::optional<std::filesystem::path> connectorResourceDirectory(const Application &application);

/// A path for `sh`: in single quotes, every single quote inside written as '\''.
std::string shellQuoted(const std::string &path);
/// The two-line launcher: starts the executable in host mode on the mailbox and passes the browser's arguments on.
std::string launcherScript(const std::filesystem::path &executable, const std::filesystem::path &mailbox);
/// The host manifest for a launcher, pretty-printed with sorted keys.
std::string hostManifest(const std::filesystem::path &launcher);
/// The manifest's file name: the host name and ".json".
std::string manifestFileName();

/// Checks every path first (nothing is written when a link or an unexpected file stands on the way), then writes
/// the launcher (0700) into the connector folder and one manifest (0600) into each host folder, creating missing
/// folders (0700). Returns the manifests written. Running it again rewrites identical files.
std::vector<std::filesystem::path> installNativeHost(const Application &application,
                                                     const std::filesystem::path &mailbox,
                                                     const InstallLocations &locations);

/// Creates "Quorvel-IPRoyal-Connector" inside `destination` (which must exist) with the extension in "Extension",
/// the launcher, the manifest pointing at that launcher and the guides; returns the package folder. An existing
/// package is never touched; a failure part-way removes the new package again.
std::filesystem::path exportConnectorPackage(const std::filesystem::path &destination, const Application &application,
                                             const std::filesystem::path &mailbox);

} // namespace ProviderUsageBrowserBridgeInstaller
} // namespace ZazovoruVoda
