#include "QuorvelDarireri/Checks/Home/HomeResizeFixture.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchFluidHomeChecks.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutChecks.h"

namespace QuorvelDarireri {

void WorkbenchResponsiveLayoutChecks::runFluid(CheckCounts &counts, const QStringList &arguments)
{
    HomeResizeScenario scenario;
    scenario.checkSwitch = "--home-fluid-check";
    scenario.prepareCalendar = &WorkbenchFluidHomeChecks::prepareReminderFixture;
    // The theme response times the cleaning page. The interface walk also visits the device and network pages, the
    // budget dialog, the memory detail and the private space.
    const bool interface = arguments.contains(QStringLiteral("--interface-fluid-check"));
    scenario.withDevice = interface;
    scenario.withCleaning = true;
    scenario.withVault = interface;
    scenario.run = [arguments](WorkbenchAppModel &model, QWidget *window, QWidget *root) {
        return WorkbenchFluidHomeChecks::run(model, window, root, arguments);
    };
    runHomeResizeFixture(counts, scenario);
    // A build that failed after seeding never started the run, which would have emptied the store.
    WorkbenchFluidHomeChecks::fixtureReminderStore().reset();
}

} // namespace QuorvelDarireri
