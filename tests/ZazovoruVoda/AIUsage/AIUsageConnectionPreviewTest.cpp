// Whether a previewed reading is still current: 900 s at most, and no window that has reset already.
#include "ZazovoruVoda/AIUsage/AIUsageConnectionPreview.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace AIUsageConnectionPreviewTestCases {

TEST(AIUsageConnectionPreviewTest, AReadingExpiresAfter900SecondsOrOnceAWindowHasReset)
{
    const Date now = Date::fromUnixSeconds(1796083200);
    struct Case
    {
        const char *name;
        // This offset is subtracted from now, so a negative value puts the reading ahead: -120.0
        // means now plus 120 s, which must not expire.
        std::optional<double> observedAgo;
        // These offsets are added to now instead: -60.0 is a window that reset a minute ago, and
        // nullopt a window without a reset time.
        std::vector<std::optional<double>> resetsIn;
        bool expired;
    };
    // The 840 s row is still under 900 s, so its past window alone has to expire it. Without a
    // reading time, even a past window expires nothing.
    const Case cases[] = {
        {"no reading time, whatever its windows", std::nullopt, {-60.0}, false},
        {"just read", 0.0, {}, false},
        {"900 s old", 900.0, {}, false},
        {"901 s old", 901.0, {}, true},
        {"14 minutes old, a window reset a minute ago", 840.0, {3600.0, -60.0}, true},
        {"a window resetting right now", 60.0, {0.0}, true},
        {"windows still to reset or without a reset", 60.0, {1.0, std::nullopt}, false},
        {"read in the future (a clock set back)", -120.0, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AIUsageConnectionPreview preview;
        if (c.observedAgo)
            preview.observedAt = now.addingSeconds(-*c.observedAgo);
        for (const auto &reset : c.resetsIn)
            preview.windows.push_back(
                AIQuotaWindow::make(40, 300, reset ? std::optional<Date>(now.addingSeconds(*reset)) : std::nullopt));
        EXPECT_EQ(preview.readingExpired(now), c.expired);
    }
}

} // namespace AIUsageConnectionPreviewTestCases
