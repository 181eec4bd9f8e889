#include "QuorvelDarireri/Checks/Home/HomeResizeFixture.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchFluidHomeChecks.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutChecks.h"

namespace QuorvelDarireri {

void WorkbenchResponsiveLayoutChecks::runFluid(CheckCounts &counts, const QStringList &arguments)
{
    HomeResizeScenario scenario;
    scenario.checkSwitch = "--home-fluid-check";
    scenario.prepareCalendar = &WorkbenchFluidHomeChecks::prepareReminderFixture;
    // The interface walk visits the device and network pages, the budget dialog and the memory detail.
    scenario.withDevice = arguments.contains(QStringLiteral("--interface-fluid-check"));
    scenario.run = [arguments](WorkbenchAppModel &model, QWidget *window, QWidget *root) {
        return WorkbenchFluidHomeChecks::run(model, window, root, arguments);
    };
    runHomeResizeFixture(counts, scenario);
    // A build that failed after seeding never started the run, which would have emptied the store.
    WorkbenchFluidHomeChecks::fixtureReminderStore().reset();
}

} // namespace QuorvelDarireri
