#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserBridgeInstaller.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <filesystem>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;
namespace Installer = ZazovoruVoda::ProviderUsageBrowserBridgeInstaller;

namespace BrowserConnectorResourcesTestCases {

namespace {

std::filesystem::path builtResources()
{
    return std::filesystem::path(ZazovoruVodaTests::TestPaths::executable()).parent_path() / "resources";
}

unsigned connectorFileMode(const std::filesystem::path &path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

} // namespace

// Chrome names an unpacked extension after its manifest's key: the first 16 bytes of the key's SHA-256, each hex
// digit written as a letter from a to p. That name is the one origin the host admits.
TEST(BrowserConnectorResourcesTest, ManifestKeyGivesTheAdmittedIdentifier)
{
    const Json manifest =
        JsonDocument::parse(TemporaryFolder::read(builtResources() / "BrowserConnectors/IPRoyal/manifest.json"));
    const QByteArray key = QByteArray::fromBase64(QByteArray::fromStdString(manifest.at("key").get<std::string>()),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_FALSE(key.isEmpty());
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    std::string identifier;
    for (const char digit : digest)
        identifier.push_back(char('a' + QByteArray(1, digit).toInt(nullptr, 16)));
    EXPECT_EQ(identifier, ProviderUsageBrowserProtocol::extensionIdentifier);
    EXPECT_EQ(manifest.at("manifest_version"), 3);
    const Json &permissions = manifest.at("permissions");
    EXPECT_NE(std::find(permissions.begin(), permissions.end(), Json("nativeMessaging")), permissions.end());
}

// The built program carries all 16 files, and exporting from them makes the whole package.
TEST(BrowserConnectorResourcesTest, BuiltProgramExportsTheWholePackage)
{
    const Installer::Application application{ZazovoruVodaTests::TestPaths::executable(), builtResources()};
    ASSERT_TRUE(Installer::connectorResourceDirectory(application));
    TemporaryFolder destination;
    const auto package = Installer::exportConnectorPackage(destination.path(), application, destination / "mailbox");
    for (const auto name : Installer::kExtensionFiles) {
        EXPECT_TRUE(std::filesystem::is_regular_file(package / "Extension" / name)) << name;
        EXPECT_EQ(connectorFileMode(package / "Extension" / name), 0600u) << name;
    }
    EXPECT_EQ(connectorFileMode(package / "install.command"), 0700u);
    EXPECT_EQ(connectorFileMode(package / "README.md"), 0600u);
    EXPECT_EQ(connectorFileMode(package / "INSTALL.md"), 0600u);
    EXPECT_EQ(connectorFileMode(package / "native-host.command"), 0700u);
    EXPECT_EQ(connectorFileMode(package / Installer::manifestFileName()), 0600u);
}

} // namespace BrowserConnectorResourcesTestCases
