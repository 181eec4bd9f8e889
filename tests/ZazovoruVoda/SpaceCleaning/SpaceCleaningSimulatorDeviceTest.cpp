/*
 * Pins down how simulator device records are shown and stored. A runtime identifier is shortened
 * to a title, which then becomes part of the device title. The record itself is encoded to text,
 * parsed and decoded back, with missing keys and a fractional state refused. A last-use date that
 * is not finite is treated as no date, so the record can still be encoded.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulatorDevice.h"

#include "ZazovoruVoda/Foundation/CodingError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;

namespace SpaceCleaningSimulatorDeviceTestCases {

TEST(SpaceCleaningSimulatorDeviceTest, RuntimeTitles)
{
    // The last non-empty part between dots is used, and "..." with no such part comes back whole.
    // Dashes turn into a name and version only when the name is not empty and each later piece is
    // numeric: "iOS-17-2" gives "iOS 17.2", while "iOS-17-beta" and "iOS-17-" stay as they are.
    const std::pair<const char *, const char *> cases[] = {
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-2", "iOS 17.2"},
        {"com.apple.CoreSimulator.SimRuntime.xrOS-1-0", "visionOS 1.0"},
        {"com.apple.CoreSimulator.SimRuntime.watchOS-10-2-1", "watchOS 10.2.1"},
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-beta", "iOS-17-beta"},
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-", "iOS-17-"},
        {"com.apple.CoreSimulator.SimRuntime.-17-2", "-17-2"},
        {"com.apple.CoreSimulator.SimRuntime.iOS", "iOS"},
        {"plain", "plain"},
        {"trailing.dots..", "dots"},
        {"...", "..."},
        {"", ""},
        {"x.tvOS-١٧-٢", "tvOS ١٧.٢"}, // Arabic-Indic digits are numeric characters
    };
    for (const auto &[runtime, title] : cases)
        EXPECT_EQ(SpaceCleaningSimulators::runtimeTitle(runtime), title) << runtime;
}

TEST(SpaceCleaningSimulatorDeviceTest, TitleStateAndJson)
{
    SpaceCleaningSimulatorDevice device{"A1B2",
                                        "iPhone 15 Pro",
                                        "com.apple.CoreSimulator.SimRuntime.iOS-17-2",
                                        "com.apple.CoreSimulator.SimDeviceType.iPhone-15-Pro",
                                        3,
                                        std::nullopt};
    EXPECT_EQ(SpaceCleaningSimulators::title(device), "模拟器 · iPhone 15 Pro（iOS 17.2）");
    EXPECT_EQ(device.runtimeTitle(), "iOS 17.2");
    EXPECT_FALSE(device.isShutdown());
    device.state = 1;
    EXPECT_TRUE(device.isShutdown());

    const Json json = Json::parse(JsonDocument::encode(encodeJson(device)));
    EXPECT_FALSE(json.contains("lastUsedAt"));
    EXPECT_EQ(json.size(), 5U);
    EXPECT_EQ(decodeJson<SpaceCleaningSimulatorDevice>(json), device);

    // The fraction .125 is exact in binary, so the date can be compared without a tolerance after
    // its trip through text.
    device.lastUsedAt = Date{723456789.125};
    const Json dated = Json::parse(JsonDocument::encode(encodeJson(device)));
    EXPECT_EQ(dated.at("lastUsedAt"), 723456789.125);
    EXPECT_EQ(decodeJson<SpaceCleaningSimulatorDevice>(dated), device);

    // One key is removed at a time from a fresh copy. lastUsedAt is not in the list because a
    // record without it is valid.
    for (const char *key : {"udid", "name", "runtime", "deviceType", "state"}) {
        Json missing = dated;
        missing.erase(key);
        EXPECT_THROW(decodeJson<SpaceCleaningSimulatorDevice>(missing), DecodingError) << key;
    }
    Json fractionalState = dated;
    // Cutting 1.5 down to 1 would make the record read as a shut-down device, so decoding has to
    // throw.
    fractionalState["state"] = 1.5;
    EXPECT_THROW(decodeJson<SpaceCleaningSimulatorDevice>(fractionalState), DecodingError);
}

TEST(SpaceCleaningSimulatorDeviceTest, NonFiniteLastUseIsLeftOutInsteadOfBreakingTheDocument)
{
    SpaceCleaningSimulatorDevice device{"A1B2", "iPad", "iOS-17-2",
                                        "iPad", 1,      Date{std::numeric_limits<double>::quiet_NaN()}};
    const std::string text = JsonDocument::encode(encodeJson(device));
    const auto back = decodeJson<SpaceCleaningSimulatorDevice>(JsonDocument::parse(text));
    EXPECT_FALSE(back.lastUsedAt);
    // An infinite date handed over in a JSON value reads as no date.
    Json infinite = encodeJson(SpaceCleaningSimulatorDevice{"A", "n", "r", "d", 1, std::nullopt});
    // JSON text has no way to write infinity, so it is set on the value in memory to reach the
    // decoder.
    infinite["lastUsedAt"] = std::numeric_limits<double>::infinity();
    const auto device2 = decodeJson<SpaceCleaningSimulatorDevice>(infinite);
    EXPECT_FALSE(device2.lastUsedAt);
    EXPECT_NO_THROW(JsonDocument::encode(encodeJson(device2)));
}

} // namespace SpaceCleaningSimulatorDeviceTestCases
