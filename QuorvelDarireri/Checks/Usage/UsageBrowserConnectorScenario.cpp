/*
 * Exports the browser connector kit and registers the native host inside the fixture's folder,
 * then reads the written files back and checks their contents, their modes and how repeated or
 * refused installs behave. A second scenario asks the three usage models, one after another, to
 * get ready for quitting. A failed expectation is recorded and the run goes on, while an
 * unreadable file, a missing answer or a reported quit error throws and ends it. The bytes kept
 * from the first install and the first kit are what the later refusals are measured against.
 */
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

namespace QuorvelDarireri::UsageStatisticsScenarios {

namespace {

using namespace std::chrono_literals;
namespace Installer = ZazovoruVoda::ProviderUsageBrowserBridgeInstaller;
namespace fs = std::filesystem;

// The bound holds for each model's answer by itself, before scaling, so three slow models may
// together take about three times as long.
constexpr std::chrono::milliseconds kQuitPreparationBound = 5000ms;

// Throws when the file cannot be opened, so a caller never takes a missing file for an empty one.
std::string readBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw UsageFixtureStepError("cannot read " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// A document counts only when its top level is an object; JSON of another shape reads as an empty object, which
/// fails the check that reads it. Bytes that are no JSON at all are a failed parse: like a failed read, it ends the
/// run through the suite's abort path.
ZazovoruVoda::Json readObject(const fs::path &file)
{
    // With exceptions switched off, a syntax error comes back as a discarded value, which lets the
    // failure be thrown as the suite's own error type with the file's name.
    ZazovoruVoda::Json parsed = ZazovoruVoda::Json::parse(readBytes(file), nullptr, false);
    if (parsed.is_discarded())
        throw UsageFixtureStepError("cannot parse " + file.string());
    return parsed.is_object() ? parsed : ZazovoruVoda::Json::object();
}

// The list must hold exactly one origin. A list with the right origin and a second one fails,
// because the second would also be let in.
bool pinsTheExtension(const ZazovoruVoda::Json &manifest)
{
    const auto origins = manifest.find("allowed_origins");
    return origins != manifest.end() && origins->is_array() && origins->size() == 1 && (*origins)[0].is_string() &&
           (*origins)[0].get<std::string>() == ZazovoruVoda::ProviderUsageBrowserProtocol::allowedOrigin;
}

/// The icon paths of a string-to-string map with at least one entry; none for anything else.
std::optional<std::set<std::string>> iconPaths(const ZazovoruVoda::Json &map)
{
    // The paths are gathered as a set, so two sizes that share one file count once. One entry that
    // is not a string voids the whole map.
    if (!map.is_object() || map.empty())
        return std::nullopt;
    std::set<std::string> paths;
    for (const auto &[size, path] : map.items()) {
        if (!path.is_string())
            return std::nullopt;
        paths.insert(path.get<std::string>());
    }
    return paths;
}

// A file that cannot be read counts as different, even when both are missing, so a lost icon fails
// its check and does not end the run.
bool sameBytes(const fs::path &a, const fs::path &b)
{
    try {
        return readBytes(a) == readBytes(b);
    } catch (const UsageFixtureStepError &) {
        return false;
    }
}

// Keeps the permission bits together with the set-id and sticky bits, and drops the file type. A
// failed stat gives 0, which equals neither of the modes checked below.
unsigned mode(const fs::path &file)
{
    struct stat status
    {
    };
    return ::stat(file.c_str(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0u;
}

// The connector folder and both roots lie under the given folder, so a scenario gets a separate
// installation by passing another folder.
Installer::InstallLocations supportLocations(const fs::path &support)
{
    Installer::InstallLocations locations;
    locations.hostFolders = Installer::browserHostFolders(support);
    locations.hostRoot = support;
    locations.connectorFolder = support / "Quorvel" / "Connectors" / "IPRoyal";
    locations.connectorRoot = support;
    return locations;
}

// The running program serves as the application to install from when the run does not name one.
Installer::Application thisProgram()
{
    const fs::path executable = QCoreApplication::applicationFilePath().toStdString();
    return Installer::Application{executable, BundleInfo::forExecutable(executable).resourceFolder};
}

} // namespace

// The steps depend on their order: the kit exported first is the obstacle for the last export, and
// the first registration supplies the reference bytes for the repeated and the refused one.
void browserConnector(Run &run)
{
    CheckCounts &counts = run.counts;
    const Installer::Application application = run.connector.value_or(thisProgram());
    const std::optional<fs::path> resources = Installer::connectorResourceDirectory(application);
    // Without connector resources there is nothing to export, so a SKIP line is printed and no
    // check is counted as passed or failed.
    if (!resources) {
        printCheckLine("SKIP browser connector checks: no connector resources");
        return;
    }
    const fs::path root = run.fixture.root();
    // The hook runs between a write and the reads that follow it, so a change it makes to the
    // files is what the checks see.
    const auto written = [&run](const fs::path &path) {
        if (run.afterConnectorWrite)
            run.afterConnectorWrite(path);
    };

    const fs::path kit = Installer::exportConnectorPackage(root, application, root / "Bridge");
    written(kit);
    counts.record(pinsTheExtension(readObject(kit / Installer::manifestFileName())),
                  QStringLiteral("bundled exporter restricts its native host to the exact extension"));
    const fs::path kitLauncher = kit / std::string(Installer::kLauncherName);
    const fs::path extension = kit / std::string(Installer::kExtensionFolderName);
    counts.record(fs::is_regular_file(kitLauncher) && ::access(kitLauncher.c_str(), X_OK) == 0 &&
                      fs::exists(extension / "manifest.json"),
                  QStringLiteral("bundled exporter includes an executable wrapper and extension resources"));
    const std::string guide = readBytes(kit / "INSTALL.md");
    counts.record(guide.find("/bin/sh") != std::string::npos && guide.find("INSTALL") != std::string::npos,
                  QStringLiteral("bundled exporter preserves the linked installation guide and explicit legacy script "
                                 "steps"));
    const ZazovoruVoda::Json extensionManifest = readObject(extension / "manifest.json");
    // A missing key becomes a null value, for which no paths are returned, and the icon check then
    // fails. Calling value() here needs an object, which readObject guarantees; the toolbar entry
    // has no such guarantee and is tested first.
    std::optional<std::set<std::string>> icons = iconPaths(extensionManifest.value("icons", ZazovoruVoda::Json()));
    const ZazovoruVoda::Json action = extensionManifest.value("action", ZazovoruVoda::Json());
    const std::optional<std::set<std::string>> toolbar =
        action.is_object() ? iconPaths(action.value("default_icon", ZazovoruVoda::Json())) : std::nullopt;
    bool iconsKept = icons && toolbar;
    // Both sets are merged before comparing, so a file used by the manifest and the toolbar is
    // read once. After the first difference the remaining files are not read.
    if (iconsKept) {
        icons->insert(toolbar->begin(), toolbar->end());
        for (const std::string &icon : *icons)
            iconsKept = iconsKept && sameBytes(extension / icon, *resources / icon);
    }
    counts.record(iconsKept, QStringLiteral("bundled exporter preserves every manifest and toolbar icon"));

    const fs::path support = root / "Isolated Application Support";
    // The quotes in the folder name force the launcher script to escape them. Inside a
    // single-quoted shell word, each ' has to be written as '\'', so this name becomes 'Bridge
    // with '\''quote'\''', and the script is searched for that sequence.
    const fs::path quoted = root / "Bridge with 'quote'";
    const std::vector<fs::path> manifests =
        Installer::installNativeHost(application, quoted, supportLocations(support));
    if (manifests.empty())
        throw UsageFixtureStepError("the native host registration wrote no manifest");
    const fs::path hostManifest = manifests.front();
    const fs::path launcher = supportLocations(support).connectorFolder / std::string(Installer::kLauncherName);
    written(hostManifest);
    const std::string firstManifest = readBytes(hostManifest);
    const ZazovoruVoda::Json registered = readObject(hostManifest);
    counts.record(pinsTheExtension(registered) && registered.value("path", ZazovoruVoda::Json()).is_string() &&
                      registered["path"].get<std::string>() == launcher.string(),
                  QStringLiteral("App registration pins the exact extension and a persistent private launcher"));
    const std::string script = readBytes(launcher);
    // In a shell, "$@" hands on each argument as its own word, even one with spaces. The script
    // must end with it. The size test comes before compare because the subtraction would wrap on a
    // shorter script.
    const std::string tail = " \"$@\"\n";
    counts.record(script.find("'\\''") != std::string::npos &&
                      script.find(" --provider-usage-browser-host ") != std::string::npos &&
                      script.size() >= tail.size() &&
                      script.compare(script.size() - tail.size(), tail.size(), tail) == 0,
                  QStringLiteral("App registration quotes local paths and forwards Chrome's origin"));
    // The modes are compared whole, so a single extra bit for the group or others fails: 0700 for
    // the script that must run, 0600 for the manifest that is only read.
    counts.record(mode(launcher) == 0700 && mode(hostManifest) == 0600,
                  QStringLiteral("App registration restricts launcher and manifest to the current user"));
    bool repeated = true;
    try {
        Installer::installNativeHost(application, quoted, supportLocations(support));
    } catch (const std::exception &) {
        repeated = false;
    }
    counts.record(repeated && readBytes(hostManifest) == firstManifest,
                  QStringLiteral("reinstalling the same App connection is idempotent"));

    // A browser folder reached through a link: the registration must refuse before it makes anything.
    const fs::path unsafe = root / "Unsafe Support";
    fs::create_directory(unsafe);
    // Takes the first path component below the support folder: for support/A/B/host.json the
    // relative path is A/B/host.json and the result is support/A. The link made next leads there,
    // so a write through it would land in the folder already registered.
    const fs::path linkedFolder = support / hostManifest.lexically_relative(support).begin()->string();
    fs::create_directory_symlink(linkedFolder, unsafe / linkedFolder.filename());
    bool refused = false;
    try {
        Installer::installNativeHost(application, quoted, supportLocations(unsafe));
    } catch (const std::exception &) {
        refused = true;
    }
    counts.record(refused, QStringLiteral("App registration refuses linked browser directories"));
    // The missing connector folder shows that the refusal came before anything was made, and the
    // manifest's bytes show that nothing was written through the link.
    counts.record(!fs::exists(unsafe / "Quorvel") && readBytes(hostManifest) == firstManifest,
                  QStringLiteral("refused registration leaves connector and linked destination unchanged"));

    // Read before the second export, which must meet the kit that the first one left and refuse to
    // replace it.
    const std::string firstReadme = readBytes(kit / "README.md");
    bool exportRefused = false;
    try {
        Installer::exportConnectorPackage(root, application, root);
    } catch (const std::exception &) {
        exportRefused = true;
    }
    counts.record(exportRefused, QStringLiteral("connection export never overwrites an existing kit"));
    counts.record(readBytes(kit / "README.md") == firstReadme,
                  QStringLiteral("refused export preserves the existing kit"));
}

// Each model must answer before the next is asked, and the first timeout or reported error throws,
// so the models after it are not asked.
void quitPreparation(Run &run)
{
    const WorkbenchModules &modules = run.fixture.modules();
    std::optional<std::string> failure;
    bool done = false;
    modules.providerUsage->model().prepareForQuit([&](std::optional<ZazovoruVoda::ProviderUsageFailure> error) {
        if (error)
            failure = error->errorDescription();
        done = true;
    });
    if (!CheckWait::until([&done] { return done; }, CheckWait::scaled(kQuitPreparationBound)))
        throw UsageFixtureStepError("the service usage model did not prepare for quitting");
    if (failure)
        throw UsageFixtureStepError(*failure);
    // Without this reset the next wait would end at once on the previous model's answer.
    done = false;
    modules.ai->model().prepareForQuit([&done] { done = true; });
    if (!CheckWait::until([&done] { return done; }, CheckWait::scaled(kQuitPreparationBound)))
        throw UsageFixtureStepError("the AI usage model did not prepare for quitting");
    done = false;
    modules.apiBalance->model().prepareForQuit([&](std::optional<ZazovoruVoda::APIBalanceFailure> error) {
        if (error)
            failure = error->what();
        done = true;
    });
    if (!CheckWait::until([&done] { return done; }, CheckWait::scaled(kQuitPreparationBound)))
        throw UsageFixtureStepError("the API balance model did not prepare for quitting");
    if (failure)
        throw UsageFixtureStepError(*failure);
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
