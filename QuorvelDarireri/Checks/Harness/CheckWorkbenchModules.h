#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <memory>

namespace QuorvelDarireri {

/// The registered module of type `Module` in the workbench a check drives; none when this workbench has no such
/// module. Checks look at a module's own state; the shell itself never asks for a module's type.
template <class Module> std::shared_ptr<Module> checkWorkbenchModule(const WorkbenchAppModel &model)
{
    for (const WorkbenchModuleRegistration &registration : model.modules())
        if (auto module = std::dynamic_pointer_cast<Module>(registration.module))
            return module;
    return nullptr;
}

} // namespace QuorvelDarireri
