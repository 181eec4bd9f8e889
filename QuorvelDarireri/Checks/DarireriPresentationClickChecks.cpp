/*
 * Leaves the fixture untouched and records no check for local clicks.
 */
#include "QuorvelDarireri/Checks/DarireriPresentationNativeChecks.h"

namespace QuorvelDarireri {

void DarireriPresentationNativeChecks::localClick(DarireriPresentationFixture &)
{
}

} // namespace QuorvelDarireri
