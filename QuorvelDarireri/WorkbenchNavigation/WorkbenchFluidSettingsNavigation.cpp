#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsNavigation.h"

namespace QuorvelDarireri {

// Placeholder: being written.
WorkbenchFluidSettingsNavigation::WorkbenchFluidSettingsNavigation(WorkbenchAppModel &model, QWidget *parent) : QWidget(parent)
{
    (void)model;
}

} // namespace QuorvelDarireri
