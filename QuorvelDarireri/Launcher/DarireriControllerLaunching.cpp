#include "QuorvelDarireri/Launcher/DarireriController.h"

namespace QuorvelDarireri {

void DarireriController::launch(const ZazovoruVoda::LaunchTarget &) {}

} // namespace QuorvelDarireri
