#pragma once

#include "ZazovoruVoda/AIUsage/AITokenCounts.h"
#include "ZazovoruVoda/Foundation/Date.h"

namespace ZazovoruVoda {

/// One bar of a token chart: the tokens of the hour or day starting at `date`.
struct AITokenBucket
{
    Date date;
    AITokenCounts tokens;

    Date id() const { return date; }

    friend bool operator==(const AITokenBucket &, const AITokenBucket &) = default;
};

} // namespace ZazovoruVoda
