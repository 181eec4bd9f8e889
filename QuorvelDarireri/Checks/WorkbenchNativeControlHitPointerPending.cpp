#include "QuorvelDarireri/Checks/WorkbenchNativeControlHitChecks.h"

// The pointer part of the suite is built separately; until it joins, it contributes no results.
namespace QuorvelDarireri {

std::vector<PointerCheckResult> WorkbenchNativeControlHitChecks::runPointer()
{
    return {};
}

std::vector<PointerCheckResult> WorkbenchNativeControlHitChecks::runAnchoredDropdownChecks()
{
    return {};
}

std::vector<PointerCheckResult> WorkbenchNativeControlHitChecks::runNavigationStripChecks()
{
    return {};
}

} // namespace QuorvelDarireri
