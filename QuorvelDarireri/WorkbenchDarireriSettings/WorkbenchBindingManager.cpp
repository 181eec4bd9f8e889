#include "QuorvelDarireri/WorkbenchDarireriSettings/WorkbenchBindingManager.h"

namespace QuorvelDarireri {

// Placeholder: the key list and its editors land with the binding manager.
WorkbenchBindingManager::WorkbenchBindingManager(WorkbenchDarireriSettingsModel &, std::function<void()>,
                                                 WorkbenchBindingInspection *, QWidget *parent)
    : QWidget(parent)
{
}

} // namespace QuorvelDarireri
