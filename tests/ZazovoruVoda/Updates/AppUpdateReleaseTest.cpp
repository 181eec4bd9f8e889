#include "ZazovoruVoda/Updates/AppUpdateRelease.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace AppUpdateReleaseTestCases {

TEST(AppUpdateReleaseTest, AStoredReleaseReadsBackEqualAndLeavesOutWhatIsNone)
{
    const AppUpdateRelease full{"412",
                                "2.1.0",
                                Date{820000000.5},
                                {{"启动器悬停反馈", "图标轻微上浮。"}, {"升级注意", std::nullopt}},
                                12345678,
                                "https://github.com/vintrope/Quorvel/releases/tag/v2.1.0",
                                false};
    EXPECT_EQ(AppUpdateRelease::decode(full.encoded()), full);

    const AppUpdateRelease bare{std::nullopt, "2.1.0", std::nullopt, {}, std::nullopt, std::nullopt, true};
    const Json json = bare.toJson();
    EXPECT_EQ(json, Json::parse(R"({"version":"2.1.0","notes":[],"informationOnly":true})"));
    EXPECT_EQ(AppUpdateRelease::decode(bare.encoded()), bare);
    // Unknown keys are ignored.
    EXPECT_EQ(AppUpdateRelease::decode(R"({"version":"2.1.0","notes":[],"informationOnly":true,"later":1})"), bare);
}

TEST(AppUpdateReleaseTest, ADamagedStoredValueIsIgnored)
{
    const char *rows[] = {
        "",
        "not json",
        "[]",
        R"({"notes":[],"informationOnly":false})",
        R"({"version":"1","informationOnly":false})",
        R"({"version":"1","notes":[]})",
        R"({"version":1,"notes":[],"informationOnly":false})",
        R"({"version":"1","notes":[{"detail":"x"}],"informationOnly":false})",
        R"({"version":"1","notes":[{"title":""}],"informationOnly":false})",
        R"({"version":"1","notes":[],"informationOnly":"no"})",
        R"({"version":"1","notes":[],"informationOnly":false,"downloadSize":1.5})",
        R"({"version":"1","notes":[],"informationOnly":false,"downloadSize":18446744073709551615})",
        R"({"version":"1","notes":[],"informationOnly":false,"publishedAt":1e300})",
        R"({"version":"1","notes":[],"informationOnly":false,"informationURL":5})",
    };
    for (const char *row : rows)
        EXPECT_EQ(AppUpdateRelease::decode(row), std::nullopt) << row;
    EXPECT_EQ(AppUpdateRelease::decode(std::string(2 << 20, ' ')), std::nullopt);
}

} // namespace AppUpdateReleaseTestCases
