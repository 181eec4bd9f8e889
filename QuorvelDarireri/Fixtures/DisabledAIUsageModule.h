#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace QuorvelDarireri {

class AIQuotaNotificationProviding;
class AIUsageModule;

/// The AI module the self-checks mount: over `root`/`folder` (Workbench/AI unless named), whose
/// `AIUsage/sources.json` is written first with one switched-off source per provider, each pointing at a folder
/// `sessionsPrefix` + "<provider>" in `root` that never exists; automatic start off, so nothing is scanned until a
/// check asks. `notifications` must outlive the module.
std::shared_ptr<AIUsageModule> makeDisabledAIUsageModule(const std::filesystem::path &root,
                                                         AIQuotaNotificationProviding &notifications,
                                                         const std::filesystem::path &folder = "Workbench/AI",
                                                         const std::string &sessionsPrefix = "Disabled-");

/// True when every source of the module is switched off and lies under `root`, and no token record was read.
bool aiUsageStaysInside(const AIUsageModule &module, const std::filesystem::path &root);

} // namespace QuorvelDarireri
