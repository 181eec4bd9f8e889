#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPlaces.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTestDeclaration.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <set>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// What the application knows about the machine for one scan or re-check. Not stored.
struct SpaceCleaningContext
{
    /// The user's home folder; the standard scopes and known locations lie under it.
    SpaceCleaningURL homeDirectory;
    /// Locations of the running applications (`.desktop` entries or AppImages on Linux).
    std::vector<SpaceCleaningURL> runningApplicationURLs;
    /// Release material that must never be offered for cleaning.
    std::vector<SpaceCleaningURL> protectedReleaseURLs;
    std::vector<SpaceCleaningTestDeclaration> testDeclarations;
    /// Names of package and build tools found running.
    std::set<std::string> activeToolNames;
    /// Executable paths of all running processes, sorted, without duplicates.
    std::vector<std::string> runningExecutablePaths;
    /// Simulators that running processes refer to.
    std::set<std::string> simulatorReferences;
    /// The simulator tool can be run.
    bool simulatorToolAvailable = false;
    /// The desktop's base-directory variables the places are taken from (`SpaceCleaningPlaces::processEnvironment()`
    /// in the program); without them the cache, data, state and configuration folders are the defaults below the
    /// home folder.
    SpaceCleaningEnvironment environment;

    friend bool operator==(const SpaceCleaningContext &, const SpaceCleaningContext &) = default;
};

} // namespace ZazovoruVoda
