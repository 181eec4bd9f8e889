#pragma once

// A binding manager presented the way the launcher settings page presents it: a window with a page view and the
// modal host above it, one coordinator, the real settings model over a launcher controller on temporary folders,
// and an inspection hook that the tests drive the views through.

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Launcher/DarireriControllerFixture.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingEditor.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingInspection.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManager.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireriTests {

struct WorkbenchBindingFixture
{
    DarireriControllerFixture launcher;
    /// The model's file dialogs, answered by the test; a dialog stays open until it does.
    std::shared_ptr<FakeFileChooser::State> chooser = std::make_shared<FakeFileChooser::State>();
    std::unique_ptr<QuorvelDarireri::WorkbenchDarireriSettingsModel> model;
    QuorvelDarireri::WorkbenchBindingInspection inspection;
    QuorvelDarireri::WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    QWidget *page = nullptr;
    QuorvelDarireri::WorkbenchModalHost *host = nullptr;
    QuorvelDarireri::WorkbenchModalPresenter *managerPresenter = nullptr;
    QPointer<QuorvelDarireri::WorkbenchBindingManager> manager;
    int managerDismissals = 0;

    explicit WorkbenchBindingFixture(QSize size = QSize(620, 760))
    {
        model = std::make_unique<QuorvelDarireri::WorkbenchDarireriSettingsModel>(
            launcher.controller.get(), std::make_unique<FakeFileChooser>(chooser));
        window = std::make_unique<QWidget>();
        window->resize(size);
        QuorvelDarireri::WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        page = new QWidget(window.get());
        page->setGeometry(QRect(QPoint(), size));
        host = new QuorvelDarireri::WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(QRect(QPoint(), size));
        coordinator.setHostWindow(window.get());
        managerPresenter = new QuorvelDarireri::WorkbenchModalPresenter(page, [this]() -> QWidget * {
            manager = new QuorvelDarireri::WorkbenchBindingManager(
                *model,
                [this] {
                    ++managerDismissals;
                    managerPresenter->setPresented(false);
                },
                &inspection);
            return manager;
        });
        window->show();
    }

    ~WorkbenchBindingFixture()
    {
        coordinator.invalidateAll();
        settle();
        window.reset();
        settle();
        model.reset();
    }

    /// Lets posted work (layouts, deferred deletes, queued calls) run, as a turn of the event loop would.
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    void openManager()
    {
        managerPresenter->setPresented(true);
        settle();
    }

    /// Puts a binding on a key in the controller's configuration and lets the model read it.
    void bind(const std::string &key, const ZazovoruVoda::KeyBinding &binding)
    {
        auto configuration = launcher.controller->configuration();
        configuration.bindings[key] = binding;
        launcher.controller->setConfiguration(configuration);
        model->reload();
    }

    static ZazovoruVoda::LaunchTarget webTarget(const std::string &address, const std::string &name = "Example")
    {
        ZazovoruVoda::LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::web;
        target.name = name;
        target.location = address;
        return target;
    }

    QuorvelDarireri::WorkbenchBindingEditor *editor() const { return manager ? manager->editor() : nullptr; }

    /// Live presentations in the stack.
    int presented() const
    {
        int live = 0;
        for (const auto &presentation : coordinator.presentations())
            live += presentation.live() ? 1 : 0;
        return live;
    }

    std::optional<QuorvelDarireri::WorkbenchBindingInspection::Snapshot> snapshot() const
    {
        if (!inspection.readEditor)
            return std::nullopt;
        return inspection.readEditor();
    }

    void applyAppearance(bool light)
    {
        QuorvelDarireri::WorkbenchEnvironmentValues values;
        values.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        values.systemLight = light;
        QuorvelDarireri::WorkbenchEnvironment::apply(window.get(), values);
    }
};

} // namespace QuorvelDarireriTests
