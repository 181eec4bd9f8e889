/*
 * Checks the value types behind the context dialogs: each draft starts from saved preferences, is
 * edited freely, and reports whether it differs from what was saved. The location draft also
 * formats a moment in its city's time zone, falling back to the system's. Nothing here needs a
 * window or a model.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchLocationDraft.h"

#include "Support/ScopedDefaultTimeZone.h"

#include <gtest/gtest.h>

#include <functional>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::WeatherCity;
using ZazovoruVoda::WorkbenchContextPreferences;

// Builds an equal value on each call, which lets a test put the same city back and expect no
// change.
WeatherCity draftTestBerlin()
{
    return {"context:berlin", "Berlin", std::nullopt, std::nullopt, 52.5, 13.4, "Europe/Berlin"};
}

TEST(WorkbenchLocationDraftTest, ChangesAreCityClockOrUnitNeverTheSavedZoneMode)
{
    WorkbenchContextPreferences saved;
    saved.city = draftTestBerlin();
    // A saved custom zone of UTC stands beside the city, to show that it neither counts as a
    // change nor decides zoneSelection(), which answers "city".
    saved.timeZoneMode = ZazovoruVoda::WorkbenchContextTimeZoneMode::custom;
    saved.timeZoneIdentifier = "UTC";
    struct DraftCase
    {
        const char *name;
        std::function<void(WorkbenchLocationDraft &)> edit;
        bool changed;
    };
    const DraftCase cases[] = {
        {"untouched", [](WorkbenchLocationDraft &) {}, false},
        {"unit",
         [](WorkbenchLocationDraft &d) { d.temperatureUnit = ZazovoruVoda::WeatherTemperatureUnit::fahrenheit; }, true},
        {"clock", [](WorkbenchLocationDraft &d) { d.twelveHour = true; }, true},
        {"no city", [](WorkbenchLocationDraft &d) { d.city.reset(); }, true},
        {"same id, other name", [](WorkbenchLocationDraft &d) { d.city->name = "柏林"; }, true},
        {"same city again", [](WorkbenchLocationDraft &d) { d.city = draftTestBerlin(); }, false},
    };
    for (const auto &row : cases) {
        // A fresh draft for each row keeps one edit from leaking into the next.
        WorkbenchLocationDraft draft(saved);
        row.edit(draft);
        EXPECT_EQ(draft.hasChanges(), row.changed) << row.name;
    }
    EXPECT_EQ(WorkbenchLocationDraft(saved).zoneSelection(), "city");
    WorkbenchContextPreferences noCity;
    EXPECT_EQ(WorkbenchLocationDraft(noCity).zoneSelection(), "system");
}

TEST(WorkbenchLocationDraftTest, TimeTextFollowsTheDraftCityOrTheSystem)
{
    // Pins the system zone, so the fallback results below do not depend on the machine.
    const ZazovoruVodaTests::ScopedDefaultTimeZone zone("Asia/Tokyo");
    // 2026-01-01 00:05:00 UTC.
    const ZazovoruVoda::Date at = ZazovoruVoda::Date::fromUnixSeconds(1767225900);
    WorkbenchContextPreferences saved;
    saved.city = draftTestBerlin();
    WorkbenchLocationDraft draft(saved);
    // Berlin is at UTC+1 in January, so 00:05 UTC reads 01:05.
    EXPECT_EQ(draft.timeText(at), "01:05");
    draft.city->timeZoneIdentifier = "America/New_York";
    draft.twelveHour = true;
    // New York is at UTC-5, so the same moment is 19:05 on the previous day.
    EXPECT_EQ(draft.timeText(at), "下午 7:05");
    draft.city->timeZoneIdentifier = "Invalid/Nowhere";
    EXPECT_EQ(draft.timeText(at), "上午 9:05") << "a zone that names nothing formats in the system's";
    draft.city.reset();
    EXPECT_EQ(draft.timeZoneIdentifier(), "Asia/Tokyo");
}

TEST(WorkbenchDraftValuesTest, ClockAndWeatherDraftsCompareWithTheirSavedSide)
{
    WorkbenchContextPreferences saved;
    WorkbenchClockDraft clock(saved);
    EXPECT_FALSE(clock.hasChanges());
    clock.twelveHour = true;
    EXPECT_TRUE(clock.hasChanges());

    EXPECT_FALSE(WorkbenchWeatherDraft(std::nullopt).hasChanges()) << "two absent cities are no change";
    // With two arguments each side is given separately; with one, as above and in the last check,
    // the draft starts out equal to its saved side.
    EXPECT_TRUE(WorkbenchWeatherDraft(draftTestBerlin(), std::nullopt).hasChanges());
    EXPECT_TRUE(WorkbenchWeatherDraft(std::nullopt, draftTestBerlin()).hasChanges());
    WeatherCity moved = draftTestBerlin();
    // The id stays the same and the latitude moves by 0.01, so the comparison has to cover the
    // whole city, not its id alone.
    moved.latitude = 52.51;
    EXPECT_TRUE(WorkbenchWeatherDraft(moved, draftTestBerlin()).hasChanges());
    EXPECT_FALSE(WorkbenchWeatherDraft(draftTestBerlin()).hasChanges());
}

} // namespace
} // namespace QuorvelDarireri
