#pragma once

#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeDarireriEditing.h"
#include "QuorvelDarireri/Fakes/FakeHotKeyRegistry.h"
#include "QuorvelDarireri/Fakes/FakeSearchableIndex.h"
#include "QuorvelDarireri/Fakes/FakeTerminationSignals.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchWindowController.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/LauncherSiblingSlots.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Platform/UserNotificationCenter.h"

#include "Support/TemporaryFolder.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// A launcher controller made as the composition root makes it, over a temporary folder and fakes of every
/// platform service. The workbench and the card host are fakes the test reaches through `workbench` and
/// `editing`; ending the event loop is counted in `exits`.
struct DarireriLaunchFixture
{
    ZazovoruVodaTests::TemporaryFolder folder;
    /// The places each made environment hands its launcher; they outlive every launcher of the fixture.
    std::vector<std::unique_ptr<QuorvelDarireri::LauncherSiblingSlots>> siblingSlots;
    QuorvelDarireri::FakeHotKeyRegistry hotKeys;
    FakeApplicationFolders applicationFolders;
    FakeSearchableIndex searchIndex;
    QuorvelDarireri::NotificationCenter notifications;
    QuorvelDarireri::FakeSessionEvents sessionEvents;
    QuorvelDarireri::FakeWindowActivation windowActivation;
    /// The program's window is active, so clicked notifications are retried.
    QuorvelDarireri::FakeDesktopWindowFacts windowFacts = [] {
        QuorvelDarireri::FakeDesktopWindowFacts facts;
        facts.active = true;
        return facts;
    }();
    FakeTerminationSignals terminationSignals;
    QuorvelDarireri::UserDefaults defaults{folder / "user-defaults.json"};
    /// The desktop's notifications, when a test gives the launcher one.
    QuorvelDarireri::UserNotificationCenter *userNotifications = nullptr;
    std::vector<std::string> arguments{"/usr/bin/quorvel", "--background"};
    QuorvelDarireri::BundleInfo bundle;
    bool fakeWorkbench = true;
    /// What the siblings' places make on first use; `fakeWorkbench` puts a fake workbench in.
    QuorvelDarireri::LauncherSiblingSlots::Factories siblingFactories;

    int exits = 0;
    int workbenchFactoryCalls = 0;
    FakeWorkbenchWindowController *workbench = nullptr;
    FakeDarireriEditing *editing = nullptr;
    std::vector<QuorvelDarireri::DarireriAlert> startupAlerts;

    std::filesystem::path dataDirectory() const { return folder / "data"; }
    std::filesystem::path configurationFile() const { return dataDirectory() / "configuration.json"; }

    QuorvelDarireri::DarireriControllerEnvironment environment()
    {
        QuorvelDarireri::DarireriControllerEnvironment result;
        result.screens = &QuorvelDarireri::displayScreens();
        result.bundle = bundle;
        result.arguments = arguments;
        result.applicationSupport = folder.path();
        result.standardDefaults = &defaults;
        result.userNotifications = userNotifications;
        result.migrate = [](const std::filesystem::path &) {
            return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
        };
        result.hotKeyRegistry = &hotKeys;
        result.applicationFolders = &applicationFolders;
        result.searchableIndex = &searchIndex;
        result.notifications = &notifications;
        result.sessionEvents = &sessionEvents;
        result.windowActivation = &windowActivation;
        result.terminationSignals = &terminationSignals;
        QuorvelDarireri::useEventLoopServices(result);
        result.windowFacts = &windowFacts;
        result.exitEventLoop = [this] { ++exits; };
        result.makeEditing = [this](QuorvelDarireri::DarireriController &) {
            auto host = std::make_unique<FakeDarireriEditing>();
            editing = host.get();
            return host;
        };
        QuorvelDarireri::LauncherSiblingSlots::Factories factories = siblingFactories;
        if (fakeWorkbench)
            factories.workbench = [this](std::shared_ptr<QuorvelDarireri::WorkbenchLauncherOwner> launcher)
                -> std::unique_ptr<QuorvelDarireri::WorkbenchWindowControlling> {
                ++workbenchFactoryCalls;
                auto made = std::make_unique<FakeWorkbenchWindowController>(std::move(launcher));
                workbench = made.get();
                return made;
            };
        // The places of the launcher's siblings, as the application root keeps them.
        siblingSlots.push_back(std::make_unique<QuorvelDarireri::LauncherSiblingSlots>(std::move(factories)));
        result.siblings = siblingSlots.back().get();
        return result;
    }

    /// A controller over `dataDirectory()` (none: the directory the controller chooses itself).
    std::unique_ptr<QuorvelDarireri::DarireriController>
    make(std::optional<std::filesystem::path> directory = std::nullopt, bool explicitDirectory = true)
    {
        auto controller = std::make_unique<QuorvelDarireri::DarireriController>(
            environment(), explicitDirectory ? std::optional(directory.value_or(dataDirectory())) : std::nullopt);
        controller->testing().setPresentStartupAlert([this](const QuorvelDarireri::DarireriAlert &alert) {
            startupAlerts.push_back(alert);
            return QuorvelDarireri::DarireriAlert::firstButton;
        });
        return controller;
    }

    /// Writes a desktop entry for `desktopId` into a folder below the temporary folder and lists that folder.
    std::string installApplication(const std::string &desktopId, const std::string &folderName = "applications")
    {
        const auto path = folder.write(folderName + "/" + desktopId + ".desktop",
                                       "[Desktop Entry]\nType=Application\nName=" + desktopId + "\nExec=/bin/true\n");
        const std::string listed = (folder / folderName).string();
        if (std::find(applicationFolders.desktopEntries.begin(), applicationFolders.desktopEntries.end(), listed) ==
            applicationFolders.desktopEntries.end())
            applicationFolders.desktopEntries.push_back(listed);
        return path.string();
    }
};

} // namespace QuorvelDarireriTests
