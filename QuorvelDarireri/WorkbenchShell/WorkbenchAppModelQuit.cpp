#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

namespace QuorvelDarireri {

// Placeholder bodies: the quit area is being written.
bool WorkbenchAppModel::requestQuit() { return false; }
void WorkbenchAppModel::confirmQuit() {}
void WorkbenchAppModel::quitStateChanged() {}
void WorkbenchAppModel::awaitQuitPreparation(std::function<void()> done) { done(); }
void WorkbenchAppModel::shutdown() {}
void WorkbenchAppModel::runQuitPreparation(std::size_t) {}
void WorkbenchAppModel::recoverFromFailedQuitPreparation(const QString &) {}

} // namespace QuorvelDarireri
