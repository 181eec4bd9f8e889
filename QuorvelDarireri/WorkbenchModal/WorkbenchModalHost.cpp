#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

namespace QuorvelDarireri {

// Placeholder: being written.
WorkbenchModalHost::WorkbenchModalHost(WorkbenchModalCoordinator &coordinator, QWidget *parent) : QWidget(parent)
{
    (void)coordinator;
}

} // namespace QuorvelDarireri
