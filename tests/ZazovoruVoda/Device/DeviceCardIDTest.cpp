/*
 * Checks the catalogue of dashboard cards: its order, its raw values and texts, the size limits of
 * each card, and the step from one offered size to the next. The resize cases build a stored
 * preference, ask for a step along one axis in one direction, and compare the whole resulting
 * size, title included. Stored sizes need not be in the catalogue, so the step must cope with any
 * 64-bit number.
 */
#include "ZazovoruVoda/Device/DeviceCardID.h"

#include "ZazovoruVoda/Device/DeviceCardPreference.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>

using namespace ZazovoruVoda;

namespace DeviceCardIDTestCases {

namespace {

using C = DeviceCardID;

TEST(DeviceCardIDTest, CatalogueOrderAndRawValues)
{
    EXPECT_EQ(allCases<C>(), (std::vector<C>{C::cpu, C::thermal, C::network, C::traffic, C::profile, C::memory,
                                             C::storage, C::processes}));
    // A set drops repeats, so a size of 8 after the loop proves that no two cards share a title.
    std::set<std::string_view> titles;
    for (const C card : allCases<C>()) {
        EXPECT_EQ(enumFromRawValue<C>(rawValue(card)), card);
        titles.insert(title(card));
        EXPECT_FALSE(symbol(card).empty());
        EXPECT_FALSE(summary(card).empty());
    }
    EXPECT_EQ(titles.size(), 8u);
    EXPECT_EQ(title(C::cpu), "CPU 使用率");
    EXPECT_EQ(symbol(C::network), "arrow.up.arrow.down");
    // Raw values are matched with regard to case, and unknown text gives no card instead of a
    // default one.
    EXPECT_EQ(enumFromRawValue<C>("Processes"), std::nullopt);
}

TEST(DeviceCardIDTest, SizeBoundsFollowTheCatalogue)
{
    // Limits are in grid columns and rows. Only memory and storage can be drawn as a meter, and
    // profile has the widest span of heights, from 2 to 8 rows.
    const struct
    {
        C card;
        std::int64_t minimumColumns, minimumRows, maximumRows;
        bool meter;
    } cases[] = {
        {C::cpu, 4, 4, 5, false},     {C::thermal, 4, 3, 4, false},   {C::network, 4, 4, 5, false},
        {C::traffic, 4, 4, 4, false}, {C::profile, 4, 2, 8, false},   {C::memory, 4, 4, 5, true},
        {C::storage, 4, 4, 5, true},  {C::processes, 4, 4, 5, false},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(minimumColumns(row.card), row.minimumColumns) << rawValue(row.card);
        EXPECT_EQ(minimumRows(row.card), row.minimumRows) << rawValue(row.card);
        EXPECT_EQ(maximumRows(row.card), row.maximumRows) << rawValue(row.card);
        EXPECT_EQ(supportsMeterStyle(row.card), row.meter) << rawValue(row.card);
    }
}

// The horizontal flag picks the axis and the growing flag the direction. An empty expected size
// means that nothing in the catalogue lies further that way.
struct ResizeCase
{
    const char *name;
    C card;
    std::int64_t columns;
    std::int64_t rows;
    bool horizontal;
    bool growing;
    std::optional<DeviceCardSize> expected;
};

TEST(DeviceCardIDTest, ResizedStepsToTheNextSizeAlongOneAxis)
{
    // Subtracting sizes from these extremes in 64 bits could overflow, so a distance computed
    // carelessly would pick a wrong size.
    constexpr auto kSmallest = std::numeric_limits<std::int64_t>::min();
    constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
    // The step takes the closest size that is strictly larger or smaller on the chosen axis, and
    // the other axis may change with it: cpu at 6x4 made taller becomes 8x5. Where several sizes
    // are equally close, the earlier one in the catalogue wins. Memory at 5x4 is not an offered
    // size, yet made narrower it still lands on 4x4.
    const ResizeCase cases[] = {
        {"cpu wider", C::cpu, 4, 4, true, true, DeviceCardSize{6, 4, "宽幅趋势"}},
        {"cpu taller", C::cpu, 6, 4, false, true, DeviceCardSize{8, 5, "完整趋势"}},
        {"cpu narrower skips to the closest", C::cpu, 8, 5, true, false, DeviceCardSize{6, 4, "宽幅趋势"}},
        {"cpu at its widest", C::cpu, 8, 5, true, true, std::nullopt},
        {"profile band lower", C::profile, 12, 3, false, false, DeviceCardSize{12, 2, "信息条"}},
        {"profile wider: the earlier of equal widths", C::profile, 4, 4, true, true, DeviceCardSize{12, 4, "横向档案"}},
        {"profile at its tallest", C::profile, 4, 8, false, true, std::nullopt},
        {"thermal lower", C::thermal, 4, 4, false, false, DeviceCardSize{6, 3, "横向摘要"}},
        {"processes lower: the earlier of equal heights", C::processes, 6, 5, false, false,
         DeviceCardSize{4, 4, "摘要"}},
        {"from a size outside the catalogue", C::memory, 5, 4, true, false, DeviceCardSize{4, 4, "摘要"}},
        {"memory at its narrowest", C::memory, 4, 4, true, false, std::nullopt},
        {"from the smallest stored value", C::network, kSmallest, kSmallest, false, true, DeviceCardSize{4, 4, "趋势"}},
        {"from the largest stored value", C::network, kLargest, kLargest, true, false,
         DeviceCardSize{6, 5, "完整趋势"}},
    };
    for (const auto &row : cases) {
        // The preference carries the same card as the first argument below; its visibility and
        // meter style are the same in every case, so only the size varies.
        const DeviceCardPreference from{row.card, row.columns, row.rows, true, DeviceMeterStyle::bar};
        EXPECT_EQ(resized(row.card, from, row.horizontal, row.growing), row.expected) << row.name;
    }
}

} // namespace

} // namespace DeviceCardIDTestCases
