#include "QuorvelDarireri/Launcher/DarireriController.h"

namespace QuorvelDarireri {

void DarireriController::showToast(const std::string &, bool, std::function<void()>) {}

void DarireriController::restoreKeyFocus() {}

void DarireriController::rebuildContent() {}

} // namespace QuorvelDarireri
