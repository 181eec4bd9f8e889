#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "QuorvelDarireri/Checks/WorkbenchDarireriSettingsChecks.h"
#include "QuorvelDarireri/Checks/WorkbenchShortcutResponderChecks.h"

namespace QuorvelDarireri {

CheckSuiteRegistry CheckSuiteRegistry::builtIn()
{
    CheckSuiteRegistry registry;
    // Each suite adds one `registry.addCounted(name, run)` line here as it is built, under the name its dispatch
    // row runs ("WorkbenchControlSurfaceChecks.run"). A row whose suites are missing records no checks and fails
    // by its exit rule.
    registry.addCounted("WorkbenchShortcutResponderChecks.run", &WorkbenchShortcutResponderChecks::run);
    registry.addCounted("WorkbenchDarireriSettingsChecks.run", [](CheckCounts &counts, const QStringList &) {
        counts += WorkbenchDarireriSettingsChecks::run();
    });
    return registry;
}

} // namespace QuorvelDarireri
