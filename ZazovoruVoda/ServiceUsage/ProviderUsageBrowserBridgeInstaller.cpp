#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserBridgeInstaller.h"

#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ZazovoruVoda::ProviderUsageBrowserBridgeInstaller {
namespace {

namespace fs = std::filesystem;

// The largest resource file copied; the extension's scripts and icons are far smaller.
constexpr std::size_t kConnectorResourceCapBytes = 16 * 1024 * 1024;

bool installerIsExecutableFile(const fs::path &path)
{
    struct stat info
    {
    };
    return path.is_absolute() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

enum class InstallerExpected { directory, regularFile };

// Walks from `target` up to `root` (or "/"), looking at each existing item without following links.
void installerCheckPath(const fs::path &target, const fs::path &root, InstallerExpected expected)
{
    fs::path current = target;
    bool first = true;
    while (true) {
        if (current == root)
            return;
        struct stat info
        {
        };
        if (::lstat(current.c_str(), &info) == 0) {
            const bool wantsFile = first && expected == InstallerExpected::regularFile;
            if (wantsFile ? !S_ISREG(info.st_mode) : !S_ISDIR(info.st_mode))
                throw ProviderUsageFailure::unavailable(std::string(kUnsafeFolderMessage));
        } else if (errno != ENOENT) {
            throw ProviderUsageFailure::unavailable(std::string(kUnsafeFolderMessage));
        }
        if (current == current.parent_path())
            return;
        current = current.parent_path();
        first = false;
    }
}

void installerMakeFolder(const fs::path &folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0)
        throw FileError::fromErrno(FileError::Kind::createFolder, errno, folder);
    // The umask may have narrowed it; it must be the owner's only.
    if (::chmod(folder.c_str(), 0700) != 0)
        throw FileError::fromErrno(FileError::Kind::attributes, errno, folder);
}

void installerCopyResource(const fs::path &source, const fs::path &target, std::uint32_t permissions)
{
    struct stat info
    {
    };
    if (::lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw ProviderUsageFailure::storage();
    const auto contents = DocumentFile::read(source, kConnectorResourceCapBytes);
    if (contents.exceedsCap)
        throw ProviderUsageFailure::storage();
    ProtectedAtomicFile::write(contents.bytes, target, permissions);
}

} // namespace

std::vector<fs::path> browserHostFolders(const fs::path &configHome)
{
    return {configHome / "google-chrome" / "NativeMessagingHosts", configHome / "chromium" / "NativeMessagingHosts"};
}

std::optional<fs::path> connectorResourceDirectory(const Application &application)
{
    if (!application.resourceFolder)
        return std::nullopt;
    const fs::path folder = *application.resourceFolder / std::string(kResourceSubfolder);
    struct stat info
    {
    };
    if (::stat((folder / "manifest.json").c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return folder;
}

std::string shellQuoted(const std::string &path)
{
    std::string quoted = "'";
    for (const char character : path) {
        if (character == '\'')
            quoted += "'\\''";
        else
            quoted += character;
    }
    return quoted + "'";
}

std::string launcherScript(const fs::path &executable, const fs::path &mailbox)
{
    return "#!/bin/sh\nexec " + shellQuoted(executable.string()) +
           " --provider-usage-browser-host --provider-usage-browser-directory " + shellQuoted(mailbox.string()) +
           " \"$@\"\n";
}

std::string hostManifest(const fs::path &launcher)
{
    const Json manifest = {
        {"name", std::string(ProviderUsageBrowserProtocol::nativeHostName)},
        {"description", std::string(kManifestDescription)},
        {"path", launcher.string()},
        {"type", "stdio"},
        {"allowed_origins", Json::array({std::string(ProviderUsageBrowserProtocol::allowedOrigin)})},
    };
    return JsonDocument::encode(manifest);
}

std::string manifestFileName()
{
    return std::string(ProviderUsageBrowserProtocol::nativeHostName) + ".json";
}

std::vector<fs::path> installNativeHost(const Application &application, const fs::path &mailbox,
                                        const InstallLocations &locations)
{
    if (!installerIsExecutableFile(application.executable) || !connectorResourceDirectory(application) ||
        !mailbox.is_absolute() || !locations.connectorFolder.is_absolute() || locations.hostFolders.empty())
        throw ProviderUsageFailure::unavailable(std::string(kInstallRefusedMessage));
    for (const fs::path &folder : locations.hostFolders)
        if (!folder.is_absolute())
            throw ProviderUsageFailure::unavailable(std::string(kInstallRefusedMessage));

    const fs::path launcher = locations.connectorFolder / std::string(kLauncherName);
    std::vector<fs::path> manifests;
    for (const fs::path &folder : locations.hostFolders)
        manifests.push_back(folder / manifestFileName());

    // Every path is checked before anything is made, so a refused install changes nothing on disk.
    for (const fs::path &folder : locations.hostFolders)
        installerCheckPath(folder, locations.hostRoot, InstallerExpected::directory);
    installerCheckPath(locations.connectorFolder, locations.connectorRoot, InstallerExpected::directory);
    installerCheckPath(launcher, locations.connectorRoot, InstallerExpected::regularFile);
    for (const fs::path &manifest : manifests)
        installerCheckPath(manifest, locations.hostRoot, InstallerExpected::regularFile);

    for (const fs::path &folder : locations.hostFolders)
        ProtectedAtomicFile::createFolders(folder);
    ProtectedAtomicFile::createFolders(locations.connectorFolder);
    ProtectedAtomicFile::write(launcherScript(application.executable, mailbox), launcher, 0700);
    const std::string manifestText = hostManifest(launcher);
    for (const fs::path &manifest : manifests)
        ProtectedAtomicFile::write(manifestText, manifest, 0600);
    return manifests;
}

fs::path exportConnectorPackage(const fs::path &destination, const Application &application, const fs::path &mailbox)
{
    const auto resources = connectorResourceDirectory(application);
    if (!resources)
        throw ProviderUsageFailure::unavailable(std::string(kNoResourcesMessage));
    const fs::path package = destination / std::string(kPackageFolderName);
    struct stat info
    {
    };
    const bool packageExists = ::lstat(package.c_str(), &info) == 0 || errno != ENOENT;
    if (!destination.is_absolute() || !mailbox.is_absolute() || packageExists ||
        !installerIsExecutableFile(application.executable))
        throw ProviderUsageFailure::unavailable(std::string(kExportRefusedMessage));

    installerMakeFolder(package);
    try {
        const fs::path extension = package / std::string(kExtensionFolderName);
        installerMakeFolder(extension);
        for (const std::string_view name : kExtensionFiles)
            installerCopyResource(*resources / std::string(name), extension / std::string(name), 0600);
        const fs::path launcher = package / std::string(kLauncherName);
        ProtectedAtomicFile::write(launcherScript(application.executable, mailbox), launcher, 0700);
        ProtectedAtomicFile::write(hostManifest(launcher), package / manifestFileName(), 0600);
        for (const std::string_view name : kPackageFiles)
            installerCopyResource(*resources / std::string(name), package / std::string(name),
                                  name.ends_with(".command") ? 0700 : 0600);
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(package, ignored);
        throw;
    }
    return package;
}

} // namespace ZazovoruVoda::ProviderUsageBrowserBridgeInstaller
