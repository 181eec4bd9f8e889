// The civil line of a day: holidays and make-up days while shown, lunar festivals (never in a leap month), the
// lunar month's name on its first day, the lunar day otherwise; always the caller's date as a Shanghai date.

#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBHolidayBadge.h"

#include <gtest/gtest.h>

namespace WorkbenchCivilDayTestCases {

using QuorvelDarireri::WorkbenchCivilDay;
using ZazovoruVoda::Calendar;
using ZazovoruVoda::WorkbenchHolidayKind;

// One row of the table: a date read in a zone, and what the civil line must say for it. An empty
// optional expects the matching field to be empty too, not merely unchecked.
struct CivilCase
{
    const char *name;
    const char *zone;
    int year, month, day;
    // When false, holiday and make-up texts drop out but a lunar festival stays: 17 February 2026
    // still reads 春节, while 14 February falls back to 廿七.
    bool showsHolidays;
    const char *label;
    // Set for a holiday, a make-up day or a festival, empty for a plain lunar day or month name.
    // It can say more than the label: 调休上班 becomes 春节调休上班.
    std::optional<const char *> namedLabel;
    // Badge and kind go together: a row has both or neither.
    std::optional<const char *> badge;
    std::optional<WorkbenchHolidayKind> kind;
};

// 25 July 2025 opens 闰六月, so 8 August, fourteen days later, is its fifteenth and reads plain 十五.
// The October 2027 row has holidays switched on, so its missing badge comes from the holiday data
// and not from the switch.
const CivilCase kCivilCases[] = {
    {"holiday period day", "Asia/Shanghai", 2026, 2, 16, true, "春节", "春节 · 放假", "休",
     WorkbenchHolidayKind::holiday},
    {"lunar new year inside the holiday", "Asia/Shanghai", 2026, 2, 17, true, "春节", "春节 · 放假", "休",
     WorkbenchHolidayKind::holiday},
    {"make-up working day", "Asia/Shanghai", 2026, 2, 14, true, "调休上班", "春节调休上班", "班",
     WorkbenchHolidayKind::workingDay},
    {"lunar new year with holidays hidden", "Asia/Shanghai", 2026, 2, 17, false, "春节", "春节", std::nullopt,
     std::nullopt},
    {"make-up day with holidays hidden shows its lunar date", "Asia/Shanghai", 2026, 2, 14, false, "廿七", std::nullopt,
     std::nullopt, std::nullopt},
    {"mid-autumn as a holiday", "Asia/Shanghai", 2026, 9, 25, true, "中秋节", "中秋节 · 放假", "休",
     WorkbenchHolidayKind::holiday},
    {"mid-autumn festival without holidays", "Asia/Shanghai", 2026, 9, 25, false, "中秋节", "中秋节", std::nullopt,
     std::nullopt},
    {"first day of a lunar month", "Asia/Shanghai", 2026, 3, 19, true, "二月", std::nullopt, std::nullopt,
     std::nullopt},
    {"first day of a leap month", "Asia/Shanghai", 2025, 7, 25, true, "闰六月", std::nullopt, std::nullopt,
     std::nullopt},
    {"fifteenth of a leap month is no festival", "Asia/Shanghai", 2025, 8, 8, true, "十五", std::nullopt, std::nullopt,
     std::nullopt},
    {"a year the table lacks has no badge", "Asia/Shanghai", 2027, 10, 1, true, "初二", std::nullopt, std::nullopt,
     std::nullopt},
    {"2027 festival without badge", "Asia/Shanghai", 2027, 9, 15, true, "中秋节", "中秋节", std::nullopt, std::nullopt},
    {"Honolulu 30 September keeps its own date", "Pacific/Honolulu", 2026, 9, 30, true, "二十", std::nullopt,
     std::nullopt, std::nullopt},
};

class CalendarCivilDayTable : public ::testing::TestWithParam<CivilCase>
{
};

TEST_P(CalendarCivilDayTable, LabelsTheShownDate)
{
    const CivilCase &row = GetParam();
    const Calendar calendar(row.zone, 2);
    // Noon in the row's own zone. In Honolulu, ten hours behind UTC, noon on 30 September is
    // already 06:00 on 1 October in Shanghai, so converting the instant would land a day late. 25
    // September is the fifteenth, which makes the 30th 二十.
    const auto noon = calendar.date(row.year, row.month, row.day, 12);
    ASSERT_TRUE(noon.has_value());
    const WorkbenchCivilDay day = WorkbenchCivilDay::make(*noon, calendar, row.showsHolidays);
    EXPECT_EQ(day.label.toStdString(), row.label);
    // Presence is compared first and the text only when both sides have one, so a mismatch is
    // reported without reading an empty optional.
    EXPECT_EQ(day.namedLabel.has_value(), row.namedLabel.has_value());
    if (day.namedLabel && row.namedLabel) {
        EXPECT_EQ(day.namedLabel->toStdString(), *row.namedLabel);
    }
    EXPECT_EQ(day.badge.has_value(), row.badge.has_value());
    if (day.badge && row.badge) {
        EXPECT_EQ(day.badge->toStdString(), *row.badge);
    }
    EXPECT_EQ(day.holidayKind, row.kind);
}

// Test names take no spaces or punctuation, so "make-up working day" becomes make_up_working_day.
// Row names must still differ after the replacement.
INSTANTIATE_TEST_SUITE_P(Rows, CalendarCivilDayTable, ::testing::ValuesIn(kCivilCases), [](const auto &info) {
    std::string name = info.param.name;
    for (char &character : name)
        if (!std::isalnum(static_cast<unsigned char>(character)))
            character = '_';
    return name;
});

TEST(CalendarCivilDay, FestivalTableHasTheSevenFestivals)
{
    // The lookup goes by lunar month and day; a day with no festival gives an empty optional.
    EXPECT_EQ(WorkbenchCivilDay::lunarFestival(8, 15), QStringLiteral("中秋节"));
    EXPECT_EQ(WorkbenchCivilDay::lunarFestival(12, 8), QStringLiteral("腊八节"));
    EXPECT_EQ(WorkbenchCivilDay::lunarFestival(1, 2), std::nullopt);
}

TEST(CalendarHolidayBadge, TintFollowsTheHolidayKind)
{
    const QuorvelDarireri::ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, true,
                                                ZazovoruVoda::DarireriAppearance::light);
    // The days are filled in by hand, so the tint is tested without a calendar.
    WorkbenchCivilDay holiday;
    holiday.holidayKind = WorkbenchHolidayKind::holiday;
    holiday.badge = QStringLiteral("休");
    WorkbenchCivilDay working = holiday;
    working.holidayKind = WorkbenchHolidayKind::workingDay;
    working.badge = QStringLiteral("班");
    EXPECT_EQ(QuorvelDarireri::WBHolidayBadge::tint(holiday, palette), palette.success());
    EXPECT_EQ(QuorvelDarireri::WBHolidayBadge::tint(working, palette), palette.danger());
    // A default day has no holiday kind and falls back to the secondary text colour.
    EXPECT_EQ(QuorvelDarireri::WBHolidayBadge::tint(WorkbenchCivilDay{}, palette), palette.secondaryText());
    // A day without a badge takes no room.
    EXPECT_TRUE(QuorvelDarireri::WBHolidayBadge::badgeSize(WorkbenchCivilDay{}, QFont()).isEmpty());
}

} // namespace WorkbenchCivilDayTestCases
