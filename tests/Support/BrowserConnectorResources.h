#pragma once

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserBridgeInstaller.h"

#include "Support/TemporaryFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace ZazovoruVodaTests {

/// An installed program with the browser connector's resources: an executable file and the sixteen connector
/// files, each holding its own name, below a temporary folder.
struct BrowserConnectorInstallation
{
    BrowserConnectorInstallation()
    {
        namespace Installer = ZazovoruVoda::ProviderUsageBrowserBridgeInstaller;
        const auto executable = root.write("bin/quorvel", "#!/bin/sh\n");
        ::chmod(executable.c_str(), 0755);
        for (const auto name : Installer::kExtensionFiles)
            root.write(resourceFile(name), "extension " + std::string(name));
        for (const auto name : Installer::kPackageFiles)
            root.write(resourceFile(name), "package " + std::string(name));
        application.executable = executable;
        application.resourceFolder = root / "share/quorvel";
    }

    static std::filesystem::path resourceFile(std::string_view name)
    {
        return std::filesystem::path("share/quorvel/BrowserConnectors/IPRoyal") / std::string(name);
    }

    TemporaryFolder root;
    ZazovoruVoda::ProviderUsageBrowserBridgeInstaller::Application application;
};

} // namespace ZazovoruVodaTests
