#pragma once

#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Launcher/DarireriAlert.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Platform/HotKeyRegistry.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <memory>

namespace QuorvelDarireriTests {

/// A launcher controller over a real hot-key registry (the portal's, in the tests that play the desktop), started
/// on `configuration` as the program starts: the start-up alert answered with its first button. It ends as the
/// program quits.
struct RegistryLauncher
{
    RegistryLauncher(QuorvelDarireri::HotKeyRegistry &registry,
                     const ZazovoruVoda::DarireriConfiguration &configuration)
    {
        ZazovoruVoda::ConfigurationStore(fixture.configurationFile()).save(configuration);
        QuorvelDarireri::DarireriControllerEnvironment environment = fixture.environment();
        environment.hotKeyRegistry = &registry;
        controller = std::make_unique<QuorvelDarireri::DarireriController>(environment, fixture.dataDirectory());
        controller->testing().setPresentStartupAlert(
            [](const QuorvelDarireri::DarireriAlert &) { return QuorvelDarireri::DarireriAlert::firstButton; });
        controller->startupActions().applicationDidFinishLaunching();
    }

    ~RegistryLauncher()
    {
        controller->quitActions().applicationWillTerminate();
        controller.reset();
    }

    RegistryLauncher(const RegistryLauncher &) = delete;
    RegistryLauncher &operator=(const RegistryLauncher &) = delete;

    DarireriLaunchFixture fixture;
    std::unique_ptr<QuorvelDarireri::DarireriController> controller;
};

} // namespace QuorvelDarireriTests
