#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class UrlOpening;
class WorkbenchContextModule;

/// The context module with the layer of its city, weather and clock dialogs, whose provider link opens through
/// `urlOpener` (none: it opens nothing).
WorkbenchModuleRegistration workbenchContextRegistration(std::shared_ptr<WorkbenchContextModule> context,
                                                         UrlOpening *urlOpener = nullptr);

} // namespace QuorvelDarireri
