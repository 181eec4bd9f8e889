/*
 * Answers with default-constructed counts and leaves the given stack untouched.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchCancelOperationChecks.h"

namespace QuorvelDarireri {

CheckCounts WorkbenchCancelOperationChecks::run(WorkbenchNativeChecksStack &)
{
    return {};
}

} // namespace QuorvelDarireri
