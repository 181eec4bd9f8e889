#pragma once

#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeDarireriEditing.h"
#include "QuorvelDarireri/Fakes/FakeFileBookmarks.h"
#include "QuorvelDarireri/Fakes/FakeProcessSpawner.h"
#include "QuorvelDarireri/Fakes/LauncherWorkbenchStandIn.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriSearchIndex.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Platform/Linux/StatxFileCreationDates.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"
#include "QuorvelDarireri/SystemServices/TargetDarireri.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include "Support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFutureWatcher>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireriTests {

/// The controller with its toasts recorded and a commit that applies the copy (rebuilding the index when an
/// input of it changed, as the real commit does), or refuses when told to.
class RecordingController : public QuorvelDarireri::DarireriController
{
public:
    using DarireriController::DarireriController;

    void showToast(const std::string &message, bool lasting, std::function<void()>) override
    {
        toasts.emplace_back(message, lasting);
    }
    bool commitConfiguration(const ZazovoruVoda::DarireriConfiguration &copy, bool) override
    {
        ++commits;
        if (refusesCommits)
            return false;
        const bool indexChanged = QuorvelDarireri::DarireriSearchIndex::inputsDiffer(configuration(), copy);
        setConfiguration(copy);
        if (indexChanged)
            searchActions().rebuildIndex();
        return true;
    }
    void rebuildContent() override { ++contentRebuilds; }
    void restoreKeyFocus() override { ++keyFocusRestores; }

    std::vector<std::pair<std::string, bool>> toasts;
    int commits = 0;
    bool refusesCommits = false;
    int contentRebuilds = 0;
    int keyFocusRestores = 0;
};

/// A controller over temporary folders with the real target launcher (programs recorded by a fake spawner, scripts
/// run by /bin/sh), a catalog over temporary application folders, a fake card host and an offscreen panel.
struct DarireriControllerFixture
{
    ZazovoruVodaTests::TemporaryFolder folder;
    FakeFileBookmarks bookmarks;
    FakeProcessSpawner spawner;
    QuorvelDarireri::FakeUrlOpener opener;
    QuorvelDarireri::PosixProcessSpawner realSpawner;
    QuorvelDarireri::CommandRunner runner{realSpawner};
    QuorvelDarireri::TargetResolver resolver{bookmarks};
    FakeApplicationFolders folders;
    QuorvelDarireri::StatxFileCreationDates creationDates;
    std::unique_ptr<QuorvelDarireri::DarireriPanel> panel = std::make_unique<QuorvelDarireri::DarireriPanel>();
    std::unique_ptr<RecordingController> controller;
    FakeDarireriEditing *editing = nullptr;
    LauncherWorkbenchStandIn *workbench = nullptr;

    DarireriControllerFixture()
    {
        std::filesystem::create_directories(applicationsFolder());
        folders.desktopEntries = {applicationsFolder()};
        QuorvelDarireri::DarireriControllerEnvironment environment;
        environment.screens = &QuorvelDarireri::displayScreens();
        QuorvelDarireri::useEventLoopServices(environment);
        environment.arguments = {"/usr/bin/quorvel"};
        environment.applicationSupport = folder.path();
        environment.migrate = [](const std::filesystem::path &) {
            return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
        };
        controller = std::make_unique<RecordingController>(environment, folder / "data");
        controller->testing().setDarireri(
            std::make_unique<QuorvelDarireri::TargetDarireri>(resolver, spawner, opener, runner));
        controller->testing().setCatalog(std::make_unique<QuorvelDarireri::ApplicationCatalog>(folders, creationDates));
        auto fakeEditing = std::make_unique<FakeDarireriEditing>();
        editing = fakeEditing.get();
        controller->testing().setEditing(std::move(fakeEditing));
        auto fakeWorkbench = std::make_unique<LauncherWorkbenchStandIn>();
        workbench = fakeWorkbench.get();
        controller->siblings().replaceWorkbench(std::move(fakeWorkbench));
        controller->testing().setPanel(panel.get());
        // Names come from the entries themselves, so that the tests do not depend on the machine's locale files.
        controller->testing().setApplicationKeywords([](const std::string &) { return std::string(); });
        // A scan just ended: only the tests that scan start one.
        controller->state().testing().setLastScan(QDateTime::currentDateTimeUtc());
    }

    ~DarireriControllerFixture()
    {
        // The controller goes first: its services hold references to the fixture's parts.
        controller.reset();
    }

    std::string root() const { return std::filesystem::canonical(folder.path()).string(); }
    std::string applicationsFolder() const { return (folder / "applications").string(); }

    /// A desktop entry that runs /bin/true, as an `app` target.
    ZazovoruVoda::LaunchTarget application(const std::string &name, const std::string &file = {})
    {
        const std::string path = folder
                                     .write("applications/" + (file.empty() ? name : file) + ".desktop",
                                            "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n")
                                     .string();
        ZazovoruVoda::LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::app;
        target.name = name;
        target.location = path;
        return target;
    }

    /// A shell script; with `waitFor` it runs until that file exists.
    ZazovoruVoda::LaunchTarget script(const std::string &name, int status, const std::string &waitFor = {})
    {
        std::string body = "#!/bin/sh\n";
        if (!waitFor.empty())
            body += "while [ ! -e '" + waitFor + "' ]; do sleep 0.02; done\n";
        body += "exit " + std::to_string(status) + "\n";
        ZazovoruVoda::LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::shell;
        target.name = name;
        target.location = folder.write("scripts/" + name + ".sh", body).string();
        return target;
    }

    ZazovoruVoda::LaunchTarget file(const std::string &name)
    {
        ZazovoruVoda::LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::file;
        target.name = name;
        target.location = folder.write("files/" + name + ".txt", "text").string();
        return target;
    }

    void setSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change)
    {
        auto configuration = controller->configuration();
        change(configuration.settings);
        controller->setConfiguration(configuration);
    }

    void showPanel()
    {
        panel->show();
        controller->state().testing().setLaunchEpoch(controller->state().launchEpoch() + 1);
    }

    /// Runs the event loop until every launch and scan the controller started has answered.
    bool settle()
    {
        return QuorvelDarireri::TestSupport::processUntil([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !controller->state().scanning() && controller->findChildren<QFutureWatcherBase *>().empty();
        });
    }
};

} // namespace QuorvelDarireriTests
