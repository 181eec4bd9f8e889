#include "QuorvelDarireri/Launcher/DarireriController.h"

namespace QuorvelDarireri {

void DarireriController::reorderApplication(const std::string &, const std::string &) {}

void DarireriController::scanApplications(bool) {}

void DarireriController::setStarred(const ZazovoruVoda::LaunchTarget &, bool) {}

void DarireriController::setHidden(const ZazovoruVoda::LaunchTarget &, bool) {}

void DarireriController::rebuildIndex() {}

void DarireriController::reloadResults() {}

} // namespace QuorvelDarireri
