#pragma once

#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

class DarireriController;
class QuorvelApplicationRoot;
class WorkbenchWindowController;

/// The program of an isolated check: an application root of its own, over no platform service (every launcher
/// service stands in), its launcher set up as `makeIsolatedCheckLauncher` sets one up, and its workbench made
/// through the root's workbench place over the modules the check hands it, which become the root's one set.
class CheckIsolatedProgram
{
public:
    CheckIsolatedProgram(const std::filesystem::path &root, const char *checkSwitch);
    ~CheckIsolatedProgram();
    CheckIsolatedProgram(const CheckIsolatedProgram &) = delete;
    CheckIsolatedProgram &operator=(const CheckIsolatedProgram &) = delete;

    QuorvelApplicationRoot &root() { return *m_root; }
    DarireriController &launcher();

    /// Makes the workbench through the root's place, over `modules` (answers the one made, which the root owns);
    /// it has no services and its home and configuration folders lie inside the check's root.
    WorkbenchWindowController *attachWorkbench(WorkbenchModules modules);

private:
    std::filesystem::path m_folder;
    WorkbenchModules m_modules;
    std::unique_ptr<QuorvelApplicationRoot> m_root;
};

} // namespace QuorvelDarireri
