#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

struct SpaceCleaningCandidate;

/// The user's statement that an application copy or archive is only a test copy.
struct SpaceCleaningTestDeclaration
{
    SpaceCleaningURL url;
    /// The item's identity when declared.
    SpaceCleaningFileIdentity identity;
    /// The tree fingerprint of the candidate it was declared from.
    std::optional<std::string> treeFingerprint;

    /// A declaration of the candidate's item as it was found.
    static SpaceCleaningTestDeclaration from(const SpaceCleaningCandidate &candidate);

    static SpaceCleaningTestDeclaration fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const SpaceCleaningTestDeclaration &, const SpaceCleaningTestDeclaration &) = default;
};

} // namespace ZazovoruVoda
