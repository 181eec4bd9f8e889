/*
 * Leaves the fixture untouched and records no check for hovering.
 */
#include "QuorvelDarireri/Checks/DarireriPresentationNativeChecks.h"

namespace QuorvelDarireri {

void DarireriPresentationNativeChecks::hover(DarireriPresentationFixture &)
{
}

} // namespace QuorvelDarireri
