#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTestDeclaration.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class SpaceCleaningRuntimeContext;

/// What a cleanup, restore or purge run takes along to re-check its items on the worker: copies made when the run
/// began, and the shared list of running applications, read afresh for every check.
struct SpaceCleaningItemInputs
{
    ZazovoruVoda::SpaceCleaningURL homeDirectory;
    /// The desktop's folder variables when the run began.
    ZazovoruVoda::SpaceCleaningEnvironment environment;
    std::shared_ptr<SpaceCleaningRuntimeContext> runtime;
    std::vector<ZazovoruVoda::SpaceCleaningTestDeclaration> declarations;
    /// None reads nothing and takes the core's cautious answers (every tool and simulator may be in use).
    std::function<SpaceCleaningToolReading()> toolActivity;
};

/// The re-checks the cleaning runs hand to the core's transactions; each runs on the worker and builds its context
/// afresh, since what runs on the machine may change between two items.
namespace SpaceCleaningItemChecks {

inline constexpr const char *kPolicyChanged = "文件内容、使用状态或保护规则已变化，已跳过；请重新扫描。";
inline constexpr const char *kApplicationRunning = "文件关联的应用正在运行，已保留项目。";
inline constexpr const char *kActivityChanged = "使用状态或保护规则已变化，已保留项目。";
inline constexpr const char *kRunningInTrash = "项目正在废纸篓中运行，请先退出相关应用。";
inline constexpr const char *kPurgeProtected = "当前用途或运行状态受保护，未永久删除。";

/// The context of one check; the simulator facts are read only when `simulatorFacts` (a simulator device).
/// Whether the simulator tool can be run, looked up in the process environment the same way by the scan and by
/// every re-check before an item is processed, so that a device the scan offered is judged by the same fact.
bool simulatorToolAvailable();

ZazovoruVoda::SpaceCleaningContext itemContext(const SpaceCleaningItemInputs &inputs, bool simulatorFacts);
/// An application runs from the location, from inside it, or holds it: whole path components only, so "/a/App"
/// does not hold "/a/Application".
bool touchesRunningApplication(const ZazovoruVoda::SpaceCleaningURL &location,
                               const std::vector<ZazovoruVoda::SpaceCleaningURL> &running);
/// Before a clean: the item is still what the scan found (a bounded re-scan in cleanup mode).
std::optional<std::string> policy(const SpaceCleaningItemInputs &inputs,
                                  const ZazovoruVoda::SpaceCleaningCandidate &candidate);
/// Before a clean, at the item's current place: no related application runs and its protection still allows it.
std::optional<std::string> activity(const SpaceCleaningItemInputs &inputs,
                                    const ZazovoruVoda::SpaceCleaningCandidate &candidate,
                                    const ZazovoruVoda::SpaceCleaningURL &location);
/// Before a restore: nothing runs from the item in the Trash.
std::optional<std::string> trash(const SpaceCleaningItemInputs &inputs,
                                 const ZazovoruVoda::SpaceCleaningRecord &record);
/// Before a purge: nothing runs from it and its use does not protect it.
std::optional<std::string> purge(const SpaceCleaningItemInputs &inputs, const ZazovoruVoda::SpaceCleaningRecord &record,
                                 const ZazovoruVoda::SpaceCleaningCandidate &candidate);

} // namespace SpaceCleaningItemChecks

} // namespace QuorvelDarireri
