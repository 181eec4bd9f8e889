#include "QuorvelDarireri/Launcher/LauncherSiblingSlots.h"

#include "QuorvelDarireri/Launcher/DarireriWorkbenchStandIn.h"
#include "QuorvelDarireri/Launcher/MiniWindowControlling.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Launcher/WorkbenchWindowControlling.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

namespace QuorvelDarireri {

bool LauncherSiblings::workbenchQuitting() const
{
    const WorkbenchWindowControlling *made = workbench();
    return made != nullptr && made->isQuitting();
}

LauncherSiblingSlots::LauncherSiblingSlots(Factories factories) : m_factories(std::move(factories)) {}

// Members alone would be destroyed in reverse declaration order, updates first and workbench last;
// the explicit release keeps the required order. After an earlier release it finds empty slots and
// does nothing.
LauncherSiblingSlots::~LauncherSiblingSlots()
{
    releaseForLauncher();
}

void LauncherSiblingSlots::attachLauncher(std::shared_ptr<WorkbenchLauncherOwner> launcher)
{
    m_launcher = std::move(launcher);
}

WorkbenchWindowControlling &LauncherSiblingSlots::makeWorkbench(const WorkbenchFactory &factory)
{
    if (m_workbench)
        return *m_workbench;
    if (factory)
        m_workbench = factory(m_launcher);
    else if (m_factories.workbench)
        m_workbench = m_factories.workbench(m_launcher);
    if (!m_workbench)
        m_workbench = std::make_unique<DarireriWorkbenchStandIn>(m_launcher);
    return *m_workbench;
}

void LauncherSiblingSlots::replaceWorkbench(std::unique_ptr<WorkbenchWindowControlling> workbench)
{
    // The one going may still be asked something while it goes; the new one is in place only afterwards.
    std::unique_ptr<WorkbenchWindowControlling> leaving = std::move(m_workbench);
    // During this destruction `workbench()` returns null and `workbenchQuitting()` false.
    leaving.reset();
    m_workbench = std::move(workbench);
}

AppUpdateControlling &LauncherSiblingSlots::updates()
{
    if (!m_updates && m_factories.updates)
        m_updates = m_factories.updates();
    if (!m_updates)
        m_updates = std::make_unique<NoAppUpdates>();
    return *m_updates;
}

void LauncherSiblingSlots::replaceUpdates(std::unique_ptr<AppUpdateControlling> updates)
{
    // Null empties the slot, so the next `updates()` makes a controller again.
    m_updates = std::move(updates);
}

TopEntryControlling &LauncherSiblingSlots::makeTopEntry()
{
    if (!m_topEntry && m_factories.topEntry)
        m_topEntry = m_factories.topEntry(m_launcher);
    if (!m_topEntry)
        m_topEntry = std::make_unique<NoTopEntry>();
    return *m_topEntry;
}

MiniWindowControlling &LauncherSiblingSlots::mini()
{
    if (!m_mini && m_factories.mini)
        m_mini = m_factories.mini(m_launcher);
    if (!m_mini)
        m_mini = std::make_unique<NoMiniWindow>();
    return *m_mini;
}

void LauncherSiblingSlots::releaseForLauncher()
{
    m_workbench.reset();
    m_mini.reset();
    m_topEntry.reset();
    m_updates.reset();
    // Dropped last, so this share of the launcher's interface outlives the siblings' destructors.
    m_launcher.reset();
}

} // namespace QuorvelDarireri
