#include "QuorvelDarireri/Launcher/LauncherSiblingSlots.h"

#include "QuorvelDarireri/Launcher/DarireriWorkbenchStandIn.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Launcher/WorkbenchWindowControlling.h"
#include "QuorvelDarireri/WorkbenchShell/AppUpdateControlling.h"

namespace QuorvelDarireri {

LauncherSiblingSlots::LauncherSiblingSlots(Factories factories) : m_factories(std::move(factories)) {}

LauncherSiblingSlots::~LauncherSiblingSlots()
{
    releaseForLauncher();
}

WorkbenchWindowControlling &LauncherSiblingSlots::makeWorkbench(DarireriController &launcher,
                                                                const WorkbenchFactory &factory)
{
    if (m_workbench)
        return *m_workbench;
    if (factory)
        m_workbench = factory(launcher);
    else if (m_factories.workbench)
        m_workbench = m_factories.workbench(launcher);
    if (!m_workbench)
        m_workbench = std::make_unique<DarireriWorkbenchStandIn>(launcher);
    return *m_workbench;
}

void LauncherSiblingSlots::replaceWorkbench(std::unique_ptr<WorkbenchWindowControlling> workbench)
{
    // The one going may still be asked something while it goes; the new one is in place only afterwards.
    std::unique_ptr<WorkbenchWindowControlling> leaving = std::move(m_workbench);
    leaving.reset();
    m_workbench = std::move(workbench);
}

AppUpdateControlling &LauncherSiblingSlots::updates(DarireriController &launcher)
{
    if (!m_updates && m_factories.updates)
        m_updates = m_factories.updates(launcher);
    if (!m_updates)
        m_updates = std::make_unique<NoAppUpdates>();
    return *m_updates;
}

void LauncherSiblingSlots::replaceUpdates(std::unique_ptr<AppUpdateControlling> updates)
{
    m_updates = std::move(updates);
}

TopEntryControlling &LauncherSiblingSlots::makeTopEntry(DarireriController &launcher)
{
    if (!m_topEntry && m_factories.topEntry)
        m_topEntry = m_factories.topEntry(launcher);
    if (!m_topEntry)
        m_topEntry = std::make_unique<NoTopEntry>();
    return *m_topEntry;
}

void LauncherSiblingSlots::releaseForLauncher()
{
    m_workbench.reset();
    m_topEntry.reset();
    m_updates.reset();
}

} // namespace QuorvelDarireri
