#pragma once

// A real launcher controller over a temporary data directory (its own commit, store and scan over temporary
// application folders), and the launcher section over it in an offscreen host, with its toasts recorded and its
// folder dialog answered by the test.

#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fakes/FakeHotKeyRegistry.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettings.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri::WorkbenchDarireriSectionFixture {

struct RecordedToast
{
    QString message;
    std::optional<QString> actionTitle;
    std::function<void()> action;
};

/// A real launcher controller over a temporary data directory, with application folders of its own and hot keys
/// that a fake registry accepts.
struct Launcher
{
    explicit Launcher(const std::function<void(DarireriController &)> &prepare = {})
    {
        std::filesystem::create_directories(folder / "applications");
        folders.desktopEntries = {(folder / "applications").string()};
        DarireriControllerEnvironment environment;
        environment.screens = &displayScreens();
        useEventLoopServices(environment);
        environment.arguments = {"quorvel"};
        environment.applicationSupport = folder.path();
        environment.applicationFolders = &folders;
        environment.hotKeyRegistry = &hotKeys;
        environment.migrate = [](const std::filesystem::path &) {
            return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
        };
        controller = std::make_unique<DarireriController>(environment, folder / "data");
        controller->testing().setApplicationKeywords([](const std::string &) { return std::string(); });
        controller->store().save(controller->configuration());
        if (prepare)
            prepare(*controller);
    }

    ~Launcher() { controller.reset(); }

    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeApplicationFolders folders;
    FakeHotKeyRegistry hotKeys;
    std::unique_ptr<DarireriController> controller;
};

struct Section
{
    explicit Section(const std::function<void(DarireriController &)> &prepare = {})
        : launcher(prepare), folder(launcher.folder), controller(launcher.controller),
          chooserState(std::make_shared<QuorvelDarireriTests::FakeFileChooser::State>())
    {
        host = std::make_unique<QWidget>();
        host->resize(860, 900);
        WorkbenchEnvironment::apply(host.get(), WorkbenchEnvironmentValues{});
        auto *layout = new QVBoxLayout(host.get());
        section = new WorkbenchDarireriSettings(
            *controller,
            [this](const QString &message, std::optional<QString> title, std::function<void()> action) {
                toasts.push_back({message, std::move(title), std::move(action)});
            },
            std::make_unique<QuorvelDarireriTests::FakeFileChooser>(chooserState), host.get());
        layout->addWidget(section);
        layout->addStretch(1);
        host->show();
        QCoreApplication::processEvents();
    }

    ~Section() { host.reset(); }

    WorkbenchDarireriSettingsModel &model() const { return section->model(); }
    const ZazovoruVoda::DarireriSettings &stored() const { return controller->configuration().settings; }
    std::optional<ZazovoruVoda::DarireriConfiguration> reread() const { return controller->store().load(); }

    /// A bound web key, committed through the model.
    void bind(const std::string &key, const std::string &name)
    {
        ZazovoruVoda::LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::web;
        target.name = name;
        target.location = "https://example.com/" + name;
        ASSERT_TRUE(model().saveBinding(ZazovoruVoda::KeyBinding(target, ""), key, false));
        toasts.clear();
    }

    /// Picks the row titled `title` in the select's list, as the user does.
    static bool choose(WBSelect *select, const QString &title)
    {
        const int index = int(select->button()->itemTitles().indexOf(title));
        if (index < 0)
            return false;
        select->button()->performClick();
        if (select->button()->choicePanel() == nullptr)
            return false;
        select->button()->choicePanel()->choose(index);
        QCoreApplication::processEvents();
        return true;
    }

    Launcher launcher;
    ZazovoruVodaTests::TemporaryFolder &folder;
    std::unique_ptr<DarireriController> &controller;
    std::shared_ptr<QuorvelDarireriTests::FakeFileChooser::State> chooserState;
    std::unique_ptr<QWidget> host;
    WorkbenchDarireriSettings *section = nullptr;
    std::vector<RecordedToast> toasts;
};

} // namespace QuorvelDarireri::WorkbenchDarireriSectionFixture
