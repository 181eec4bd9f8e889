#include "QuorvelDarireri/Checks/NativeChecks.h"

namespace QuorvelDarireri {

// Placeholder: the group's checks land with it.
void NativeCheckGroups::gridNavigation(NativeChecksRun &) {}

} // namespace QuorvelDarireri
