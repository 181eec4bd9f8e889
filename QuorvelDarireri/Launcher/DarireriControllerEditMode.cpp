#include "QuorvelDarireri/Launcher/DarireriController.h"

namespace QuorvelDarireri {

void DarireriController::removeBinding(const std::string &) {}

void DarireriController::swapDraftBindings(const std::string &, const std::string &) {}

void DarireriController::beginBindingEdit() {}

} // namespace QuorvelDarireri
