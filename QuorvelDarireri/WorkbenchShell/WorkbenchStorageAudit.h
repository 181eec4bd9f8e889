#pragma once

#include <QString>
#include <filesystem>

namespace QuorvelDarireri {

/// The real write and read-back test of the workbench's data folder behind the audit's storage line.
namespace WorkbenchStorageAudit {

/// Creates `directory` (0700, with missing parents) when needed, writes a fresh random payload atomically to a
/// probe file ".audit-<UUID>" in it, reads it back and removes the probe again, whatever happened. Answers
/// "读写校验通过", or "检查失败：" followed by the reason. Never throws.
QString run(const std::filesystem::path &directory);

} // namespace WorkbenchStorageAudit
} // namespace QuorvelDarireri
