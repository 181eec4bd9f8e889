/*
 * Leaves the fixture untouched and records no check for searching.
 */
#include "QuorvelDarireri/Checks/DarireriPresentationNativeChecks.h"

namespace QuorvelDarireri {

void DarireriPresentationNativeChecks::searchAndList(DarireriPresentationFixture &)
{
}

} // namespace QuorvelDarireri
