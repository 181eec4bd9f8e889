/*
 * Defines the page stage function that `runStages` calls with its counts.
 */
#include "QuorvelDarireri/Checks/DeviceModuleChecks.h"

namespace QuorvelDarireri {

void DeviceModuleChecks::runPageStages(CheckCounts &)
{
}

} // namespace QuorvelDarireri
