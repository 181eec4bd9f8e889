#pragma once

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherSiblingSlots.h"

#include <memory>

namespace QuorvelDarireri {

/// The interactive program's one root: it owns the launcher and, beside it, the places of the workbench, the
/// updates and the top-edge entry. The launcher reaches those only through `LauncherSiblings`, so a sibling plugs
/// in here, with its factory, and not inside the launcher.
class QuorvelApplicationRoot
{
public:
    /// `launcher` is the launcher's environment without siblings; the root puts its own places in.
    QuorvelApplicationRoot(DarireriControllerEnvironment launcher, LauncherSiblingSlots::Factories siblings);
    ~QuorvelApplicationRoot();
    QuorvelApplicationRoot(const QuorvelApplicationRoot &) = delete;
    QuorvelApplicationRoot &operator=(const QuorvelApplicationRoot &) = delete;

    DarireriController &launcher() { return *m_launcher; }
    LauncherSiblings &siblings() { return m_siblings; }

private:
    // The places first: the launcher refers to them until it is gone.
    LauncherSiblingSlots m_siblings;
    std::unique_ptr<DarireriController> m_launcher;
};

} // namespace QuorvelDarireri
