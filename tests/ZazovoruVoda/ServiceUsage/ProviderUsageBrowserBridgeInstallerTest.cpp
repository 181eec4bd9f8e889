/*
 * Checks the installer that connects a browser to this program: a launcher script plus one
 * native-host manifest per browser, or the same parts exported as a package folder. The tests
 * build a complete program installation and a private home folder, run the installer and compare
 * paths, contents and file modes. The failure tests spoil one thing at a time and require that
 * nothing was written. Installing twice is allowed, while exporting twice to one place is refused.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserBridgeInstaller.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include "Support/BrowserConnectorResources.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::BrowserConnectorInstallation;
using ZazovoruVodaTests::TemporaryFolder;

namespace ProviderUsageBrowserBridgeInstallerTestCases {

namespace Installer = ProviderUsageBrowserBridgeInstaller;
namespace fs = std::filesystem;

// Uses lstat, so a link is reported as itself and not as its target. A missing path gives 0, which
// fails any comparison with an expected mode. The mask drops the file type but keeps the special
// bits.
unsigned installerTestMode(const fs::path &path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Places all install locations below a temporary home, so a test never reaches the real browser
// folders. The constructor body may use home because the members are built before it runs.
struct InstallFixture
{
    InstallFixture()
    {
        locations.hostRoot = home / ".config";
        // The browser folders are derived from hostRoot, so hostRoot has to be set first.
        locations.hostFolders = Installer::browserHostFolders(locations.hostRoot);
        locations.connectorRoot = home / "data/Workbench";
        locations.connectorFolder = locations.connectorRoot / "Connectors/IPRoyal";
    }
    // The apostrophe tests the shell quoting. Inside single quotes it must be written as '\'':
    // close the quote, add an escaped apostrophe, open the quote again.
    fs::path mailbox() const { return home / "data/Workbench/ProviderUsage/Browser's Bridge"; }

    BrowserConnectorInstallation installation;
    TemporaryFolder home;
    Installer::InstallLocations locations;
};

// Returns the message of a thrown Error, or "no failure" when the operation returns. An exception
// of another type is not caught and fails the calling test.
std::string installerFailureText(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const Error &error) {
        return error.message();
    }
    return "no failure";
}

TEST(ProviderUsageBrowserBridgeInstaller, InstallsTheHostForChromeAndChromium)
{
    InstallFixture fixture;
    const auto manifests =
        Installer::installNativeHost(fixture.installation.application, fixture.mailbox(), fixture.locations);
    const fs::path launcher = fixture.locations.connectorFolder / "native-host.command";
    // The returned order is part of the check: Chrome first, then Chromium.
    ASSERT_EQ(manifests,
              (std::vector<fs::path>{
                  fixture.home / ".config/google-chrome/NativeMessagingHosts/com.vintrope.quorvel.iproyal.json",
                  fixture.home / ".config/chromium/NativeMessagingHosts/com.vintrope.quorvel.iproyal.json"}));
    for (const fs::path &manifest : manifests) {
        const Json json = JsonDocument::parse(TemporaryFolder::read(manifest));
        // Both manifests point to the one shared launcher by its full path.
        EXPECT_EQ(json.at("path"), launcher.string());
        EXPECT_EQ(json.at("type"), "stdio");
        EXPECT_EQ(json.at("name"), "com.vintrope.quorvel.iproyal");
        EXPECT_EQ(json.at("description"), "Quorvel IPRoyal Connector");
        EXPECT_EQ(json.at("allowed_origins"), Json::array({std::string(ProviderUsageBrowserProtocol::allowedOrigin)}));
        // With the five keys checked above, the size rules out any further key.
        EXPECT_EQ(json.size(), 5u);
        EXPECT_EQ(installerTestMode(manifest), 0600u);
    }
    // The mailbox with an apostrophe stays one argument, and the browser's own arguments follow.
    EXPECT_EQ(TemporaryFolder::read(launcher),
              "#!/bin/sh\nexec '" + fixture.installation.application.executable.string() +
                  "' --provider-usage-browser-host --provider-usage-browser-directory '" +
                  fixture.home.path().string() + "/data/Workbench/ProviderUsage/Browser'\\''s Bridge' \"$@\"\n");
    // The launcher needs the execute bit because the browser starts it as a program. The manifests
    // are only read, hence 0600.
    EXPECT_EQ(installerTestMode(launcher), 0700u);
    EXPECT_EQ(installerTestMode(fixture.home / ".config/google-chrome"), 0700u);

    // Installing again rewrites the same bytes.
    const std::string first = TemporaryFolder::read(manifests[0]);
    // The earlier launcher and manifests are in place now, so this call must accept existing
    // regular files and not only empty folders.
    Installer::installNativeHost(fixture.installation.application, fixture.mailbox(), fixture.locations);
    EXPECT_EQ(TemporaryFolder::read(manifests[0]), first);
}

TEST(ProviderUsageBrowserBridgeInstaller, RefusesAnIncompleteProgramOrALinkedFolder)
{
    // arrange spoils a fresh fixture before the install; message is the text the install must then
    // fail with.
    struct Case
    {
        const char *name;
        std::function<void(InstallFixture &)> arrange;
        std::string_view message;
    };
    // Faults in the program itself give the refused message. Links or files in the way of the
    // target folders give the unsafe-folder message.
    const Case cases[] = {
        {"no resources", [](InstallFixture &f) { f.installation.application.resourceFolder.reset(); },
         Installer::kInstallRefusedMessage},
        {"no connector manifest",
         [](InstallFixture &f) {
             fs::remove(f.installation.root / BrowserConnectorInstallation::resourceFile("manifest.json"));
         },
         Installer::kInstallRefusedMessage},
        {"executable missing", [](InstallFixture &f) { f.installation.application.executable = f.home / "gone"; },
         Installer::kInstallRefusedMessage},
        {"executable not executable",
         [](InstallFixture &f) { ::chmod(f.installation.application.executable.c_str(), 0644); },
         Installer::kInstallRefusedMessage},
        {"linked browser folder",
         [](InstallFixture &f) {
             fs::create_directories(f.home / "elsewhere");
             fs::create_directories(f.home / ".config");
             // The browser folder itself is the link, so a manifest written without looking would
             // end up in "elsewhere".
             fs::create_directory_symlink(f.home / "elsewhere", f.home / ".config/google-chrome");
         },
         Installer::kUnsafeFolderMessage},
        {"linked manifest",
         [](InstallFixture &f) {
             // Only the second browser's manifest is a link. The launcher must be absent
             // afterwards too, so this fault has to be found before the launcher is written.
             fs::create_directories(f.home / ".config/chromium/NativeMessagingHosts");
             f.home.write("target.json", "{}");
             fs::create_symlink(f.home / "target.json",
                                f.home / ".config/chromium/NativeMessagingHosts/com.vintrope.quorvel.iproyal.json");
         },
         Installer::kUnsafeFolderMessage},
        {"file where the launcher folder belongs",
         [](InstallFixture &f) { f.home.write("data/Workbench/Connectors", "x"); }, Installer::kUnsafeFolderMessage},
    };
    for (const Case &testCase : cases) {
        InstallFixture fixture;
        testCase.arrange(fixture);
        // Taken after arrange, so the files planted by the case are part of the expected state.
        const auto before = fixture.home.entries();
        EXPECT_EQ(installerFailureText([&] {
                      Installer::installNativeHost(fixture.installation.application, fixture.mailbox(),
                                                   fixture.locations);
                  }),
                  testCase.message)
            << testCase.name;
        // Nothing was made: no launcher, and the link's destination is empty.
        EXPECT_FALSE(fs::exists(fixture.locations.connectorFolder / "native-host.command")) << testCase.name;
        // Most cases never create this folder, so the check relies on a missing folder being
        // listed as empty.
        EXPECT_TRUE(fixture.home.entries("elsewhere").empty()) << testCase.name;
        EXPECT_EQ(fixture.home.entries(), before) << testCase.name;
    }
}

TEST(ProviderUsageBrowserBridgeInstaller, ExportsAPackageIntoANewFolder)
{
    BrowserConnectorInstallation installation;
    TemporaryFolder destination;
    const fs::path mailbox = "/srv/mailbox";
    // The mailbox path is only written into the package. The export works without the test
    // creating it.
    const fs::path package = Installer::exportConnectorPackage(destination.path(), installation.application, mailbox);
    EXPECT_EQ(package, destination / "Quorvel-IPRoyal-Connector");
    EXPECT_EQ(destination.entries("Quorvel-IPRoyal-Connector"),
              (std::vector<std::string>{"Extension", "INSTALL.md", "README.md", "com.vintrope.quorvel.iproyal.json",
                                        "install.command", "native-host.command"}));
    EXPECT_EQ(destination.entries("Quorvel-IPRoyal-Connector/Extension").size(), 13u);
    EXPECT_EQ(TemporaryFolder::read(package / "Extension/popup.js"), "extension popup.js");
    EXPECT_EQ(installerTestMode(package), 0700u);
    EXPECT_EQ(installerTestMode(package / "Extension"), 0700u);
    // The two command files are executable for the owner, while the two documents are plain 0600
    // files.
    EXPECT_EQ(installerTestMode(package / "install.command"), 0700u);
    EXPECT_EQ(installerTestMode(package / "README.md"), 0600u);
    EXPECT_EQ(installerTestMode(package / "INSTALL.md"), 0600u);
    EXPECT_EQ(installerTestMode(package / "native-host.command"), 0700u);
    const Json manifest = JsonDocument::parse(TemporaryFolder::read(package / "com.vintrope.quorvel.iproyal.json"));
    // The manifest names the launcher inside the package by its full path, so it fits the package
    // only where it was exported.
    EXPECT_EQ(manifest.at("path"), (package / "native-host.command").string());

    // A second export into the same folder is refused and the first package keeps every file.
    fs::remove(package / "Extension/popup.css");
    EXPECT_EQ(installerFailureText(
                  [&] { Installer::exportConnectorPackage(destination.path(), installation.application, mailbox); }),
              Installer::kExportRefusedMessage);
    // One of the 13 files was deleted by hand and the count stays at 12. The refused export
    // therefore did not fill up or rebuild the existing package.
    EXPECT_EQ(destination.entries("Quorvel-IPRoyal-Connector/Extension").size(), 12u);
}

TEST(ProviderUsageBrowserBridgeInstaller, FailedExportLeavesNoPackage)
{
    {
        BrowserConnectorInstallation installation;
        // Without a resource folder there is nothing to copy. This has its own message, unlike the
        // install, which answers with its general refusal.
        installation.application.resourceFolder.reset();
        TemporaryFolder destination;
        EXPECT_EQ(installerFailureText([&] {
                      Installer::exportConnectorPackage(destination.path(), installation.application, "/srv/m");
                  }),
                  Installer::kNoResourcesMessage);
        EXPECT_TRUE(destination.entries().empty());
    }
    {
        // An extension file that is a link is not followed.
        BrowserConnectorInstallation installation;
        const fs::path file = installation.root / BrowserConnectorInstallation::resourceFile("icon-64.png");
        fs::remove(file);
        installation.root.write("secret", "private");
        // The link has the name of a real extension file, so an export that followed it would put
        // the text "private" into the package.
        fs::create_symlink(installation.root / "secret", file);
        TemporaryFolder destination;
        // Written out by hand because the kind of the failure matters here, which the text helper
        // does not show.
        try {
            Installer::exportConnectorPackage(destination.path(), installation.application, "/srv/m");
            ADD_FAILURE() << "the link was copied";
        } catch (const ProviderUsageFailure &failure) {
            EXPECT_EQ(failure.kind(), ProviderUsageFailure::Kind::storage);
        }
        // The failure may come after other files were copied, so an export that had begun must
        // leave no partial package behind.
        EXPECT_TRUE(destination.entries().empty());
    }
    {
        // The chosen folder must exist.
        BrowserConnectorInstallation installation;
        TemporaryFolder destination;
        // Any Error will do; its text is left open.
        EXPECT_NE(installerFailureText([&] {
                      Installer::exportConnectorPackage(destination / "missing", installation.application, "/srv/m");
                  }),
                  "no failure");
        // The missing folder must not be created on demand either.
        EXPECT_TRUE(destination.entries().empty());
    }
}

} // namespace ProviderUsageBrowserBridgeInstallerTestCases
