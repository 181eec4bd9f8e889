#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigation.h"

namespace QuorvelDarireri {

// Placeholder: being written.
WorkbenchFluidNavigation::WorkbenchFluidNavigation(WorkbenchAppModel &model, QWidget *parent) : QWidget(parent)
{
    (void)model;
}

} // namespace QuorvelDarireri
