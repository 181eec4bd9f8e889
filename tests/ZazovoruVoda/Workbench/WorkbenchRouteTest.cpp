/*
 * Compares two enums with literal tables of their raw text, wording and icon names. The same rows
 * drive the checks in both directions, from enum value to text and from text back to enum value,
 * and for routes through JSON as well. Rows stand in the order allCases returns, so reordering,
 * adding or removing a value requires the same change here. Text outside the tables must give an
 * empty optional from the lookup and, for routes, a DecodingError from JSON decoding.
 */
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace WorkbenchRouteTestCases {

TEST(WorkbenchRouteTest, PagesInSidebarOrderWithTitlesAndSymbols)
{
    struct Row
    {
        WorkbenchRoute route;
        std::string_view raw;
        std::string_view title;
        std::string_view symbol;
        // The navigation bar's name and icon of the page, read from the same table.
        std::string_view shortTitle;
        // Differs from symbol in two rows: cleaning has brush-cleaning instead of internaldrive,
        // and settings has gearshape instead of slider.horizontal.3.
        std::string_view navigationSymbol;
    };
    const Row rows[] = {
        {WorkbenchRoute::overview, "overview", "首页", "rectangle.split.2x2", "首页", "rectangle.split.2x2"},
        {WorkbenchRoute::device, "device", "设备状态", "waveform.path.ecg", "设备", "waveform.path.ecg"},
        {WorkbenchRoute::cleaning, "cleaning", "空间清理", "internaldrive", "清理", "brush-cleaning"},
        {WorkbenchRoute::calendar, "calendar", "日历与提醒", "calendar", "日历", "calendar"},
        {WorkbenchRoute::ai, "ai", "用量与额度", "chart.bar.xaxis", "用量", "chart.bar.xaxis"},
        {WorkbenchRoute::network, "network", "网络监控", "arrow.up.arrow.down", "网络", "arrow.up.arrow.down"},
        {WorkbenchRoute::vault, "vault", "私密空间", "lock", "私密", "lock"},
        {WorkbenchRoute::cards, "cards", "桌面组件", "square.grid.2x2", "桌面组件", "square.grid.2x2"},
        {WorkbenchRoute::settings, "settings", "设置", "slider.horizontal.3", "设置", "gearshape"},
    };
    const auto all = allCases<WorkbenchRoute>();
    // Stops the test on a count mismatch, because the loop indexes rows by the position in all and
    // would otherwise read past its end.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row &row = rows[i];
        EXPECT_EQ(all[i], row.route) << row.raw;
        EXPECT_EQ(rawValue(row.route), row.raw);
        EXPECT_EQ(enumFromRawValue<WorkbenchRoute>(row.raw), row.route) << row.raw;
        EXPECT_EQ(title(row.route), row.title) << row.raw;
        EXPECT_EQ(symbol(row.route), row.symbol) << row.raw;
        // The facts entry found for a route must name that same route, which catches an entry
        // filed under the wrong value.
        EXPECT_EQ(facts(row.route).route, row.route) << row.raw;
        EXPECT_EQ(facts(row.route).shortTitle, row.shortTitle) << row.raw;
        EXPECT_EQ(facts(row.route).navigationSymbol, row.navigationSymbol) << row.raw;
        EXPECT_EQ(decodeJson<WorkbenchRoute>(Json(row.raw)), row.route) << row.raw;
        EXPECT_EQ(encodeJson(row.route), Json(row.raw)) << row.raw;
    }
}

TEST(WorkbenchRouteTest, RawValuesOutsideTheTableBuildNoRoute)
{
    // Matching is exact: neither letter case nor a trailing space or newline is forgiven, and the
    // empty text is no route.
    for (const char *raw : {"Overview", "home", "", "cards ", "SETTINGS", "overview\n"}) {
        EXPECT_EQ(enumFromRawValue<WorkbenchRoute>(raw), std::nullopt) << raw;
        EXPECT_THROW(decodeJson<WorkbenchRoute>(Json(raw), "route"), DecodingError) << raw;
    }
    // A number is refused too; it is not taken as a position in the list.
    EXPECT_THROW(decodeJson<WorkbenchRoute>(Json(3), "route"), DecodingError);
}

TEST(DesktopCardKindTest, ThreeCardsWithLinuxWording)
{
    struct Row
    {
        DesktopCardKind kind;
        std::string_view raw;
        std::string_view title;
        std::string_view symbol;
    };
    const Row rows[] = {
        {DesktopCardKind::ai, "ai", "AI 用量", "chart.bar.xaxis"},
        {DesktopCardKind::today, "today", "今日安排", "calendar"},
        {DesktopCardKind::device, "device", "这台电脑", "waveform.path.ecg"},
    };
    const auto all = allCases<DesktopCardKind>();
    // Guards the indexing below in the same way as for routes.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row &row = rows[i];
        EXPECT_EQ(all[i], row.kind) << row.raw;
        EXPECT_EQ(rawValue(row.kind), row.raw);
        EXPECT_EQ(enumFromRawValue<DesktopCardKind>(row.raw), row.kind) << row.raw;
        EXPECT_EQ(title(row.kind), row.title) << row.raw;
        EXPECT_EQ(symbol(row.kind), row.symbol) << row.raw;
    }
    // The raw text is lower-case "ai", and "calendar" is the icon of the today card, not its raw
    // value.
    EXPECT_EQ(enumFromRawValue<DesktopCardKind>("AI"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<DesktopCardKind>("calendar"), std::nullopt);
}

} // namespace WorkbenchRouteTestCases
