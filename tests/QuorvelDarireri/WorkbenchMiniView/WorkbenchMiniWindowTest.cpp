/*
 * Builds a mini window from the models of a set of workbench modules on a fake platform and drives
 * it through one opening of the island. The window reaches the controller and reports clicks
 * through callbacks, so the test can change a setting or click a card and watch the result from
 * outside. Consumers are then switched on, narrowed and cleared, and the device, context and
 * agenda are checked after each change. The steps build on one another and must keep their order.
 */
#include "QuorvelDarireri/WorkbenchMiniView/WorkbenchMiniWindow.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchMiniView/WorkbenchMiniCardView.h"
#include "QuorvelDarireri/WorkbenchTopEntryController/WorkbenchTopEntryController.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QTest>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::WorkbenchMiniCardID;

TEST(WorkbenchMiniWindowTest, TheViewShowsTheModulesTheIslandNeedsAndTheConsumersFollowIt)
{
    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(data.path());
    // The window below gets plain pointers to these models, so the modules are declared before it
    // and outlive it.
    const WorkbenchModules modules = makeWorkbenchModules(data.path() / "Workbench", fakes.platform());
    FakePointerInput pointer;
    WorkbenchTopEntryEnvironment entry;
    entry.configurationFolder = data.path();
    entry.pointer = &pointer;
    entry.screens = [] { return std::vector<TopEntryScreen>{}; };
    entry.heldBack = [] { return false; };
    WorkbenchTopEntryController controller(std::move(entry));

    std::vector<WorkbenchMiniCardID> opened;
    WorkbenchMiniWindow::Environment environment;
    environment.sources = {&modules.device->model(), &modules.context->model(), &modules.calendar->model(),
                           &modules.ai->model()};
    // The controller is captured by reference, which is valid because it is declared before the
    // window that keeps the callback.
    environment.controller = [&controller] { return &controller; };
    environment.openCard = [&opened](const WorkbenchMiniCardID &card) { opened.push_back(card); };
    WorkbenchMiniWindow mini(std::move(environment));
    EXPECT_EQ(mini.availableCards(), WorkbenchMiniCardID::builtIn()) << "without usage-source models";
    EXPECT_TRUE(mini.providerCards().empty());

    // Declared after the window, so the host is destroyed first at the end of the test.
    QWidget host;
    host.resize(978, 292);
    auto *view = qobject_cast<WorkbenchMiniView *>(mini.makeView(&host));
    ASSERT_NE(view, nullptr);
    view->resize(978, 292);
    // The AI module holds one summary per provider or none: the two cards, Codex first, come from it.
    ASSERT_EQ(view->panel().data().providers.size(), 2u);
    EXPECT_EQ(view->panel().data().providers[0].provider, ZazovoruVoda::AIProvider::codex);
    EXPECT_EQ(view->clockIntervalMilliseconds(), 60000);
    controller.setShowSeconds(true);
    EXPECT_EQ(view->clockIntervalMilliseconds(), 1000) << "seconds on: the clock ticks each second";
    EXPECT_EQ(view->panelModel().preferences().showSeconds, true);

    // A click on a card goes to the host, which opens the workbench on its page.
    host.show();
    WorkbenchMiniCardView *cpu = view->panel().cardView(WorkbenchMiniCardID::cpu);
    ASSERT_NE(cpu, nullptr);
    QTest::mouseClick(cpu, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector{WorkbenchMiniCardID::cpu});

    // The island opened with the to-do card: the device samples for it and one agenda read runs.
    DeviceStatusModel &device = modules.device->model();
    // Kept for the last check: clearing the consumers has to bring back this state, whichever it
    // was, and not simply an inactive device.
    const bool activeBefore = device.isActive();
    mini.setConsumers({true, true, true});
    EXPECT_TRUE(device.isActive());
    EXPECT_TRUE(modules.context->model().isVisible());
    ASSERT_TRUE(mini.agendaRead().has_value());
    // A copy, because the window's own optional is empty after the next change of consumers. The
    // copy still reports the cancellation then, so a caller holding one can tell that its read was
    // given up.
    const CalendarModel::MiniAgendaRead read = *mini.agendaRead();
    EXPECT_FALSE(read.isCancelled());
    // The to-do card went: the read is cancelled and the island asks for nothing more.
    mini.setConsumers({true, true, false});
    EXPECT_TRUE(read.isCancelled());
    EXPECT_FALSE(mini.agendaRead().has_value());
    mini.setConsumers({});
    EXPECT_EQ(device.isActive(), activeBefore);
    EXPECT_FALSE(modules.context->model().isVisible());
    device.stopSampling();
}

} // namespace
} // namespace QuorvelDarireri
