#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

namespace QuorvelDarireri {

struct WorkbenchNativeChecksStack;

/// The cancel-operation suite nested in the workbench native run: it records nothing and adds 0 checks and
/// 0 failures, so the run's totals are the same with it as without it.
class WorkbenchCancelOperationChecks
{
public:
    static CheckCounts run(WorkbenchNativeChecksStack &stack);
};

} // namespace QuorvelDarireri
