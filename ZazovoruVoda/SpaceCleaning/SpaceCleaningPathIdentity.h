#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <string>

namespace ZazovoruVoda {

/// One directory with the identity it had when the scan passed it.
struct SpaceCleaningPathIdentity
{
    SpaceCleaningURL url;
    SpaceCleaningFileIdentity identity;

    static SpaceCleaningPathIdentity fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const SpaceCleaningPathIdentity &, const SpaceCleaningPathIdentity &) = default;
};

} // namespace ZazovoruVoda
