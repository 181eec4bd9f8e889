#pragma once

#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeDarireriEditing.h"
#include "QuorvelDarireri/Fakes/FakeHotKeyRegistry.h"
#include "QuorvelDarireri/Fakes/LauncherWorkbenchStandIn.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/LauncherCommitActions.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include "Support/TemporaryFolder.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// A hot-key service whose test can act at the moment a given combination is asked for (another client taking
/// a key, a file replaced meanwhile), delegating everything else to the in-memory fake.
class HookedHotKeyRegistry final : public QuorvelDarireri::HotKeyRegistry
{
public:
    QuorvelDarireri::FakeHotKeyRegistry inner;
    /// Runs before the registration of each combination.
    std::function<void(const ZazovoruVoda::BindingHotKey &)> beforeRegister;

    std::int32_t registerHotKey(const ZazovoruVoda::BindingHotKey &combination,
                                QuorvelDarireri::HotKeyIdentifier identifier, HotKeyReference &reference) override
    {
        if (beforeRegister)
            beforeRegister(combination);
        return inner.registerHotKey(combination, identifier, reference);
    }
    void unregisterHotKey(HotKeyReference reference) override { inner.unregisterHotKey(reference); }
};

/// The controller with the panel's effects recorded instead of drawn.
class RecordingDarireriController : public QuorvelDarireri::DarireriController
{
public:
    struct Toast
    {
        std::string message;
        bool lasting = false;
        std::function<void()> undo;
    };

    using DarireriController::DarireriController;

    void showToast(const std::string &message, bool lasting, std::function<void()> undo) override
    {
        toasts.push_back({message, lasting, std::move(undo)});
    }
    void rebuildContent() override { ++rebuilds; }
    void scanApplications(bool force) override
    {
        scans.push_back(force);
        if (realScans)
            DarireriController::scanApplications(force);
    }
    /// Refuses every commit without a message of its own, as no real refusal does: the callers' own sentences.
    bool commitConfiguration(const ZazovoruVoda::DarireriConfiguration &configuration,
                             bool forceHotKeyRegistration) override
    {
        if (refusesSilently)
            return false;
        return DarireriController::commitConfiguration(configuration, forceHotKeyRegistration);
    }
    void launch(const ZazovoruVoda::LaunchTarget &target) override { launches.push_back(target); }

    std::vector<Toast> toasts;
    int rebuilds = 0;
    std::vector<bool> scans;
    std::vector<ZazovoruVoda::LaunchTarget> launches;
    /// Scans run (over the controller's catalog) besides being recorded.
    bool realScans = false;
    bool refusesSilently = false;
};

inline ZazovoruVoda::BindingHotKey commitFixtureCombination(const std::string &key, bool control, bool option,
                                                            bool command = false)
{
    return {*ZazovoruVoda::KeyboardLayout::keyCode(key), control, option, false, command};
}

/// The combinations the starting configuration binds, and the answer of a service whose combination another
/// client holds.
inline const ZazovoruVoda::BindingHotKey kControlOptionA = commitFixtureCombination("A", true, true);
inline const ZazovoruVoda::BindingHotKey kControlOptionS = commitFixtureCombination("S", true, true);
inline const ZazovoruVoda::BindingHotKey kControlOptionQ = commitFixtureCombination("Q", true, true);
inline constexpr std::int32_t kTaken = QuorvelDarireri::HotKeyStatus::eventHotKeyExistsErr;

inline ZazovoruVoda::KeyBinding commitFixtureApplication(const std::string &name, std::string_view alias = {})
{
    ZazovoruVoda::LaunchTarget target;
    target.kind = ZazovoruVoda::TargetKind::app;
    target.name = name;
    target.location = "/opt/applications/" + name + ".desktop";
    return ZazovoruVoda::KeyBinding(target, alias);
}

inline ZazovoruVoda::KeyBinding commitFixtureWebsite(const std::string &host)
{
    ZazovoruVoda::LaunchTarget target;
    target.kind = ZazovoruVoda::TargetKind::web;
    target.name = host;
    target.location = "https://" + host + "/";
    return ZazovoruVoda::KeyBinding(target, {});
}

/// A started launcher: a configuration saved in a temporary data folder (or, with `saved` false, only in force),
/// its launcher and binding hot keys registered on a fake service, a fake card host and a notification centre
/// that counts "local.quorvel.configuration.changed".
struct CommitFixture
{
    ZazovoruVodaTests::TemporaryFolder folder;
    /// An applications folder and an AppImage folder of the fixture's own, both empty.
    FakeApplicationFolders applicationFolders;
    std::unique_ptr<HookedHotKeyRegistry> hookedRegistry = std::make_unique<HookedHotKeyRegistry>();
    QuorvelDarireri::FakeHotKeyRegistry &registry = hookedRegistry->inner;
    QuorvelDarireri::NotificationCenter center;
    std::unique_ptr<RecordingDarireriController> controller;
    FakeDarireriEditing *editing = nullptr;
    LauncherWorkbenchStandIn *workbench = nullptr;
    int changedNotifications = 0;

    /// Ctrl Alt A on key A, Ctrl Alt S on key S (its own), Alt F for the workbench, Alt D for the launcher.
    static ZazovoruVoda::DarireriConfiguration startingConfiguration()
    {
        ZazovoruVoda::DarireriConfiguration configuration;
        configuration.bindings["A"] = commitFixtureApplication("Alpha");
        configuration.bindings["S"] = commitFixtureWebsite("example.com");
        configuration.bindings["Q"] = commitFixtureApplication("Quill", "笔");
        configuration.bindingHotKeys["A"] = commitFixtureCombination("A", true, true);
        configuration.bindingHotKeys["S"] = commitFixtureCombination("S", true, true);
        return configuration;
    }

    explicit CommitFixture(const ZazovoruVoda::DarireriConfiguration &configuration = startingConfiguration(),
                           std::filesystem::path dataDirectory = {}, bool saved = true)
    {
        if (dataDirectory.empty())
            dataDirectory = folder / "data";
        std::filesystem::create_directories(folder / "share/applications");
        std::filesystem::create_directories(folder / "Applications");
        applicationFolders.desktopEntries = {std::filesystem::canonical(folder / "share/applications").string()};
        applicationFolders.appImages = {std::filesystem::canonical(folder / "Applications").string()};
        QuorvelDarireri::DarireriControllerEnvironment environment;
        environment.screens = &QuorvelDarireri::displayScreens();
        environment.arguments = {"/usr/bin/quorvel"};
        environment.applicationSupport = folder.path();
        environment.applicationFolders = &applicationFolders;
        controller = std::make_unique<RecordingDarireriController>(environment, dataDirectory);
        controller->testing().setHotKey(std::make_unique<QuorvelDarireri::GlobalHotKey>(*hookedRegistry));
        controller->testing().setBindingHotKeys(
            std::make_unique<QuorvelDarireri::GlobalBindingHotKeys>(*hookedRegistry));
        auto editor = std::make_unique<FakeDarireriEditing>();
        editing = editor.get();
        controller->testing().setEditing(std::move(editor));
        controller->testing().setNotificationCenter(&center);
        center.observe(QString::fromUtf8(QuorvelDarireri::DarireriController::configurationChangedNotification),
                       &center, [this](const QVariantMap &) { ++changedNotifications; });

        if (saved)
            controller->store().save(configuration);
        controller->setConfiguration(configuration);
        const auto statuses =
            controller->commitActions().applyHotKeys(configuration.settings.effectiveDarireriHotKey(),
                                                     QuorvelDarireri::LauncherCommitActions::hotKeyMap(configuration));
        if (statuses != QuorvelDarireri::DarireriController::HotKeyStatuses{})
            throw std::runtime_error("the starting hot keys could not be registered");
        registry.registerCalls.clear();
        registry.unregisterCalls.clear();
    }

    void quit()
    {
        auto fake = std::make_unique<LauncherWorkbenchStandIn>();
        fake->quitting = true;
        workbench = fake.get();
        controller->siblings().replaceWorkbench(std::move(fake));
    }

    /// The configuration file's bytes; a folder standing in its place reads as a marker.
    std::string fileBytes() const
    {
        if (std::filesystem::is_directory(controller->store().url()))
            return "<folder>";
        return ZazovoruVodaTests::TemporaryFolder::read(controller->store().url());
    }

    /// What is registered, by the controller's services and at the service itself.
    struct Registrations
    {
        std::optional<ZazovoruVoda::BindingHotKey> launcher;
        QuorvelDarireri::DarireriController::HotKeyMap bindings;
        std::set<ZazovoruVoda::BindingHotKey> live;

        friend bool operator==(const Registrations &, const Registrations &) = default;
    };
    Registrations registrations() const
    {
        return {controller->services().hotKey->shortcut(), controller->services().bindingHotKeys->shortcuts(),
                registry.liveCombinations()};
    }
};

} // namespace QuorvelDarireriTests
