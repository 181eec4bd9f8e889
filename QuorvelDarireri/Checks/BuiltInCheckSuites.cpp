#include "QuorvelDarireri/Checks/NativeChecks.h"
#include "QuorvelDarireri/Checks/VaultSigningChecks.h"
#include "QuorvelDarireri/Checks/WorkbenchShortcutResponderChecks.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

namespace QuorvelDarireri {

CheckSuiteRegistry CheckSuiteRegistry::builtIn()
{
    CheckSuiteRegistry registry;
    // Each suite adds one `registry.addCounted(name, run)` line here as it is built, under the name its dispatch
    // row runs ("WorkbenchControlSurfaceChecks.run"). A row whose suites are missing records no checks and fails
    // by its exit rule.
    registry.addCounted("WorkbenchShortcutResponderChecks.run", &WorkbenchShortcutResponderChecks::run);
    // The umbrella suite looks its nested suites up in this same registry when it runs.
    registry.addCounted("NativeChecks.run", [](CheckCounts &counts, const QStringList &arguments) {
        NativeChecks::run(counts, arguments);
    });
    registry.addStatus("VaultSigningChecks.run", [](const QStringList &) { return VaultSigningChecks::run(); });
    return registry;
}

} // namespace QuorvelDarireri
