#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

namespace QuorvelDarireri {

// Placeholder bodies: the browser connector area is being written.
void WorkbenchAppModel::chooseBrowserBridgeExportFolder(std::function<void(QString)>) {}
QString WorkbenchAppModel::installBrowserNativeHost() { return {}; }

} // namespace QuorvelDarireri
