#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningIssue.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScope.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningStage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// What one scan found.
struct SpaceCleaningReport
{
    /// New per scan.
    Uuid id;
    /// When the scan started; ages are measured from it.
    Date scannedAt;
    /// When the report was assembled; never earlier than `scannedAt`.
    Date finishedAt;
    /// The scanner's rule version.
    std::string ruleVersion;
    std::vector<SpaceCleaningScope> scopes;
    /// In recording order.
    std::vector<SpaceCleaningCandidate> candidates;
    /// In recording order.
    std::vector<SpaceCleaningIssue> issues;
    /// `cancelled` after a stop request, `failed` without scopes, else `complete`.
    SpaceCleaningStage stage = SpaceCleaningStage::complete;
    /// The stage is complete and no limit was reached.
    bool complete = false;
    /// `complete` holds and every issue is of kind missing or duplicate.
    bool coverageComplete = false;
    /// A limit of the options was reached.
    bool reachedLimit = false;
    /// File-system entries examined.
    std::int64_t checkedEntries = 0;

    /// The assembly time a report carries: `now`, or `scannedAt` when that is later (a clock that went back).
    static Date finishedAtFor(Date scannedAt, Date now) { return now < scannedAt ? scannedAt : now; }

    static SpaceCleaningReport fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const SpaceCleaningReport &, const SpaceCleaningReport &) = default;
};

} // namespace ZazovoruVoda
