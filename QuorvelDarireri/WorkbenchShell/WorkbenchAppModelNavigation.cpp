#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

namespace QuorvelDarireri {

// Placeholder bodies: the navigation area is being written.
void WorkbenchAppModel::revealWindowIfSet() {}
void WorkbenchAppModel::navigate(ZazovoruVoda::WorkbenchRoute route) { m_route = route; }
bool WorkbenchAppModel::selectPrimaryRoute(ZazovoruVoda::WorkbenchRoute route)
{
    navigate(route);
    return true;
}
void WorkbenchAppModel::openFromTopEntry(WorkbenchMiniHeaderDestination) {}
void WorkbenchAppModel::openAIUsageOverview() {}
void WorkbenchAppModel::openAIUsage(const QUuid &) {}
void WorkbenchAppModel::openDeviceDetail(ZazovoruVoda::DeviceCardID, bool) {}
QString WorkbenchAppModel::readingReturnTitle() const { return {}; }
void WorkbenchAppModel::returnFromReading() {}
void WorkbenchAppModel::returnFromSettings() {}
void WorkbenchAppModel::showDarireri() {}
bool WorkbenchAppModel::handleEscape() { return false; }

} // namespace QuorvelDarireri
