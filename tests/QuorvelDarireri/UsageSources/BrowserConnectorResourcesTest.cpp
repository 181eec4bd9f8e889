#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserBridgeInstaller.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QProcess>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

namespace {

std::string connectorFrame(const std::string &body)
{
    std::string frame(4, '\0');
    const auto length = std::uint32_t(body.size());
    std::memcpy(frame.data(), &length, 4);
    return frame + body;
}

std::string connectorFrameOfLength(std::uint32_t length)
{
    // A poll padded with blanks to the length: still one poll.
    std::string body = R"({"version":1,"type":"poll"})";
    if (length < body.size())
        body = std::string(length, '{');
    else
        body.append(length - body.size(), ' ');
    return connectorFrame(body);
}

} // namespace

// The installed launcher started as Chrome starts it: the script alone, with the caller's origin (and Chrome's
// window argument) after it. Each frame length and caller ends with its status; a served poll says nothing.
TEST(BrowserConnectorResourcesTest, InstalledLauncherServesAsChromeRunsIt)
{
    TemporaryFolder home;
    const Installer::Application application{ZazovoruVodaTests::TestPaths::executable(), builtResources()};
    Installer::InstallLocations locations;
    locations.hostRoot = home / ".config";
    locations.hostFolders = Installer::browserHostFolders(locations.hostRoot);
    locations.connectorRoot = home / "data";
    locations.connectorFolder = home / "data/Quorvel/Connectors/IPRoyal";
    const auto mailbox = home / "data/Quorvel/Darireri/Workbench/ProviderUsage/BrowserBridge";
    const auto manifests = Installer::installNativeHost(application, mailbox, locations);
    ASSERT_EQ(manifests.size(), 2u);
    const std::string launcher = JsonDocument::parse(TemporaryFolder::read(manifests[0])).at("path");
    const std::string first = TemporaryFolder::read(launcher);
    Installer::installNativeHost(application, mailbox, locations);
    EXPECT_EQ(TemporaryFolder::read(launcher), first) << "reinstalling writes the same bytes";

    const std::string origin(ProviderUsageBrowserProtocol::allowedOrigin);
    const std::string idleFrame = connectorFrame(std::string(ProviderUsageBrowserNativeProtocol::idleReply));
    const struct
    {
        const char *name;
        std::vector<std::string> arguments;
        std::string input;
        int status;
        bool replied;
    } rows[] = {
        {"a poll of 16,384 bytes", {origin, "--parent-window=0"}, connectorFrameOfLength(16384), 0, true},
        {"a frame of 16,385 bytes", {origin}, connectorFrameOfLength(16385), 1, false},
        {"a frame of 1 byte", {origin}, connectorFrameOfLength(1), 1, false},
        {"a frame of 0 bytes", {origin}, connectorFrameOfLength(0), 1, false},
        {"two origins", {origin, origin}, connectorFrameOfLength(64), 2, false},
        {"no origin", {}, connectorFrameOfLength(64), 2, false},
    };
    // The rows run side by side: each is a process of its own, as each of Chrome's connections is.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const auto &row : rows) {
        auto chrome = std::make_unique<QProcess>();
        QStringList arguments{QString::fromStdString(launcher)};
        for (const std::string &argument : row.arguments)
            arguments << QString::fromStdString(argument);
        chrome->start(QStringLiteral("/bin/sh"), arguments);
        ASSERT_TRUE(chrome->waitForStarted(10000)) << row.name;
        chrome->write(row.input.data(), qint64(row.input.size()));
        runs.push_back(std::move(chrome));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto &row = rows[i];
        QProcess &chrome = *runs[i];
        chrome.waitForBytesWritten(5000);
        chrome.closeWriteChannel();
        ASSERT_TRUE(chrome.waitForFinished(20000)) << row.name;
        EXPECT_EQ(chrome.exitCode(), row.status) << row.name;
        const std::string output = chrome.readAllStandardOutput().toStdString();
        const std::string errors = chrome.readAllStandardError().toStdString();
        if (row.replied) {
            EXPECT_EQ(output, idleFrame) << row.name;
            EXPECT_EQ(errors, "") << row.name;
        } else {
            EXPECT_EQ(output, "") << row.name;
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << row.name << ": " << errors;
        }
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(mailbox / "heartbeat.json")) << "the served poll reached the mailbox";
}

} // namespace BrowserConnectorResourcesTestCases
