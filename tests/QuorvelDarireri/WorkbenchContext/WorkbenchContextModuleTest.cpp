/*
 * Drives the context module inside a whole shell: a flag set on the context model must surface as
 * a dialog in the shell's modal stack, and window visibility must start and stop the refresh.
 * ContextShell wires model, module, app model and root view together; the tests act on one end and
 * read the other. Dialog changes are checked after posted events have been delivered, while
 * visibility changes are checked straight after the call.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"

#include "QuorvelDarireri/Fakes/FakeContextSystemClock.h"
#include "QuorvelDarireri/Fakes/FakeToastTimer.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextDialogs.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherDialog.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollArea>

namespace QuorvelDarireri {
namespace {

/// The shell with the context in its slot, as the program builds it, and the window's root view over it.
struct ContextShell
{
    // environment() runs while the initialiser list is still being worked through, so it may touch
    // only members declared before context.
    explicit ContextShell(bool startServices)
        : owner(folder.path()),
          context(std::make_shared<WorkbenchContextModel>(folder.path() / "Workbench" / "Context",
                                                          std::make_shared<ZazovoruVoda::FakeWeatherProvider>(
                                                              false, ZazovoruVoda::FakeWeatherProvider::Reply::current),
                                                          environment())),
          module(std::make_shared<WorkbenchContextModule>(context)),
          model(&owner,
                workbenchRegistrations(
                    {.device = nullptr, .cleaning = nullptr, .context = module, .calendar = nullptr, .vault = nullptr}),
                startServices, WorkbenchAppModelEnvironment{})
    {
        // The page registry is built from model.modules(), so the root view is created in the
        // body, once the app model exists.
        root = std::make_unique<WorkbenchRootView>(
            model, WorkbenchPageRegistry::of(model.modules()),
            std::make_unique<FakeToastTimer>(std::make_shared<FakeToastTimer::Clock>()));
        root->resize(1120, 758);
        root->show();
        QCoreApplication::processEvents();
    }

    WorkbenchContextModel::Environment environment()
    {
        // The model gets a plain pointer to clock. Since clock is declared before context, it is
        // built earlier and destroyed later than the fixture's own reference to the model.
        WorkbenchContextModel::Environment made;
        made.systemClock = &clock;
        return made;
    }

    ZazovoruVodaTests::TemporaryFolder folder;
    FakeWorkbenchLauncherOwner owner;
    FakeContextSystemClock clock;
    std::shared_ptr<WorkbenchContextModel> context;
    std::shared_ptr<WorkbenchContextModule> module;
    WorkbenchAppModel model;
    // Declared last so that it is destroyed first, while the app model it was built on is still
    // alive.
    std::unique_ptr<WorkbenchRootView> root;
};

TEST(WorkbenchContextModuleTest, TheSceneShowsTheContextDialogInTheWindowsModalStack)
{
    ContextShell shell(false);
    auto *layer = shell.root->scene()->findChild<WorkbenchContextDialogs *>();
    ASSERT_NE(layer, nullptr) << "the scene places the context dialogs' layer";
    EXPECT_TRUE(shell.model.modals().presentations().empty());

    shell.context->setShowWeather(true);
    // Delivers the queued events at once, so the check below needs no timed wait.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(shell.model.modals().presentations().size(), 1u);
    EXPECT_NE(shell.root->findChild<WorkbenchWeatherDialog *>(), nullptr);
    EXPECT_TRUE(WorkbenchSceneView::isBlocked(shell.model)) << "the page is blocked while the dialog is open";
    EXPECT_TRUE(shell.module->hasOpenDialog());

    // Escape on the host: nothing changed, so the dialog closes and both flags read closed.
    shell.model.modals().requestDismissTopmost();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(shell.model.modals().presentations().empty());
    EXPECT_FALSE(shell.context->dialogRequested());

    // The top-edge summary's road to the settings dialog.
    shell.module->openSettingsDialog();
    QCoreApplication::sendPostedEvents();
    // The settings road sets the weather flag alone, yet still yields a single presentation.
    EXPECT_TRUE(shell.context->showWeather()) << "the city is chosen in the weather dialog";
    EXPECT_FALSE(shell.context->showClock());
    EXPECT_EQ(shell.model.modals().presentations().size(), 1u);
}

TEST(WorkbenchContextModuleTest, TheWindowsVisibilityRunsTheRefreshAndShutdownStopsIt)
{
    ContextShell shell(true);
    // Starting the services does not make the context visible; that takes a visible window or the
    // Mini context.
    EXPECT_FALSE(shell.context->isVisible());
    shell.model.setWindowVisible(true);
    EXPECT_TRUE(shell.context->isVisible());
    EXPECT_TRUE(shell.clock.isRefreshing());
    shell.model.setWindowVisible(false);
    EXPECT_FALSE(shell.context->isVisible());
    EXPECT_FALSE(shell.clock.isRefreshing());
    // The main window is hidden at this point, so the Mini flag alone has to make the context
    // visible.
    shell.model.setMiniContextVisible(true);
    EXPECT_TRUE(shell.context->isVisible()) << "the Mini window showing the context counts too";
    // The Mini flag is still set here, so shutdown has to override it rather than follow it.
    shell.model.shutdown();
    EXPECT_FALSE(shell.context->isVisible());
    EXPECT_FALSE(shell.clock.isRefreshing());
}

} // namespace
} // namespace QuorvelDarireri
