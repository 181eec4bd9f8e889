#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

namespace QuorvelDarireri {

// Placeholder bodies: the audit area is being written.
bool WorkbenchAuditEntry::isHealthy() const { return false; }
std::vector<WorkbenchAuditEntry> WorkbenchAppModel::auditEntries() const { return {}; }
void WorkbenchAppModel::runStorageAudit() {}
void WorkbenchAppModel::exportFunctionAudit() {}

} // namespace QuorvelDarireri
