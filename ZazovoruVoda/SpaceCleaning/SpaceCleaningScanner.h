#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningOptions.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningProgress.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReport.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScope.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningValidation.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

class SpaceCleaningScanWorker;

/// The space-cleaning scanner: walks the chosen scopes, judges what it finds and re-checks a candidate before it
/// is processed. Synchronous; callers run it on a background thread. Nothing here throws: every problem becomes
/// an issue of the report or one of the validation outcomes.
namespace SpaceCleaningScanner {

/// The version of the scanner's rules every report carries.
inline constexpr const char *ruleVersion = "2026-10-25.1";

/// Scans `scopes` in order. `isCancelled` is asked between steps; `progress` receives every snapshot on this thread.
SpaceCleaningReport scan(const std::vector<SpaceCleaningScope> &scopes, const SpaceCleaningContext &context,
                         const SpaceCleaningOptions &options, Date now, const std::function<bool()> &isCancelled,
                         const std::function<void(const SpaceCleaningProgress &)> &progress);

/// The scopes of a global scan for the context's home folder.
std::vector<SpaceCleaningScope> globalScopes(const SpaceCleaningContext &context);
/// The first part of `globalScopes`: caches, known locations, the fixed folders and the protected release folders.
std::vector<SpaceCleaningScope> recommendedScopes(const SpaceCleaningContext &context);
/// The places of the context: its home folder's real path (else as given) with the context's environment.
SpaceCleaningPlaces places(const SpaceCleaningContext &context);
/// The folders where projects (and their dependencies and build output) live: ~/Developer always, then the common
/// project roots of this system that exist as folders (~/projects, ~/Projects, ~/src, ~/code, ~/dev, ~/git,
/// ~/workspace, ~/work), each its real path, each once.
std::vector<std::string> projectRoots(const SpaceCleaningPlaces &where);

/// The canonical form of a file URL (every link resolved); none for other URLs or unresolvable paths.
std::optional<SpaceCleaningURL> canonicalURL(const SpaceCleaningURL &url);
std::optional<SpaceCleaningFileIdentity> captureIdentity(const SpaceCleaningURL &url);
/// The sentence of the development policy when the path lies in a protected development folder.
std::optional<std::string> developmentProtectionReason(const SpaceCleaningURL &url);
bool isCloudPlaceholder(const SpaceCleaningURL &url);
bool isCloudPlaceholder(std::uint32_t fileFlags);

/// The cheap protection check: unchanged, protected, or (for a simulator device) missing.
SpaceCleaningValidation validatePolicy(const SpaceCleaningCandidate &candidate, const SpaceCleaningContext &context);
/// The full re-check before a clean: root, ancestors, identity, then a new measurement.
SpaceCleaningValidation revalidate(const SpaceCleaningCandidate &candidate, const SpaceCleaningContext &context,
                                   const SpaceCleaningOptions &options, const std::function<bool()> &isCancelled);
/// The re-measuring tail of `revalidate`.
SpaceCleaningValidation rescanOutcome(const SpaceCleaningCandidate &candidate,
                                      const SpaceCleaningFileIdentity &identity,
                                      const SpaceCleaningFileIdentity &rootIdentity,
                                      const SpaceCleaningContext &context, const SpaceCleaningOptions &options,
                                      const std::function<bool()> &isCancelled);
/// After a test-purpose declaration: the re-measured candidate, now selectable, or none.
std::optional<SpaceCleaningCandidate> reviewTestCandidate(const SpaceCleaningCandidate &candidate,
                                                          const SpaceCleaningContext &context,
                                                          const std::function<bool()> &isCancelled);

} // namespace SpaceCleaningScanner

} // namespace ZazovoruVoda
