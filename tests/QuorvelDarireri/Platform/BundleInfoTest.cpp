#include "QuorvelDarireri/Platform/BundleInfo.h"

#include "Support/DeepJson.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace BundleInfoTestCases {

TEST(BundleInfo, ReadsTheInfoFileBesideTheExecutable)
{
    struct Case
    {
        const char *name;
        std::optional<std::string> info;
        std::optional<std::string> identifier;
        bool reviewFlag;
    };
    const Case cases[] = {
        {"no file", std::nullopt, std::string(BundleInfo::kProductionIdentifier), false},
        {"flags", R"({"QuorvelUIReview":true})", std::string(BundleInfo::kProductionIdentifier), true},
        {"text is not a flag", R"({"QuorvelUIReview":"true"})", std::string(BundleInfo::kProductionIdentifier), false},
        {"other identifier", R"({"CFBundleIdentifier":"local.test"})", std::string("local.test"), false},
        {"empty identifier means none", R"({"CFBundleIdentifier":""})", std::nullopt, false},
        {"damaged file is ignored", R"({"QuorvelUIReview":tru)", std::string(BundleInfo::kProductionIdentifier), false},
        {"not an object", R"([true])", std::string(BundleInfo::kProductionIdentifier), false},
        {"nested too deep is ignored", ZazovoruVodaTests::DeepJson::withDeepMember(R"({"QuorvelUIReview":true})"),
         std::string(BundleInfo::kProductionIdentifier), false},
        {"oversized", "{\"QuorvelUIReview\":true" + std::string(BundleInfo::kInfoCapBytes, ' ') + "}",
         std::string(BundleInfo::kProductionIdentifier), false},
    };
    for (const Case &testCase : cases) {
        TemporaryFolder folder;
        if (testCase.info)
            folder.write("bin/quorvel-info.json", *testCase.info);
        const BundleInfo bundle = BundleInfo::forExecutable(folder / "bin/quorvel");
        EXPECT_EQ(bundle.identifier, testCase.identifier) << testCase.name;
        EXPECT_EQ(bundle.flag("QuorvelUIReview"), testCase.reviewFlag) << testCase.name;
    }
}

TEST(BundleInfo, FindsTheResourceFolderBesideOrAboveTheExecutable)
{
    TemporaryFolder beside;
    beside.write("bin/resources/AppIcons/desk.png", "x");
    EXPECT_EQ(BundleInfo::forExecutable(beside / "bin/quorvel").resourceFolder, beside / "bin/resources");

    TemporaryFolder installed;
    installed.write("share/quorvel/AppIcons/desk.png", "x");
    EXPECT_EQ(BundleInfo::forExecutable(installed / "bin/quorvel").resourceFolder, installed / "share/quorvel");

    TemporaryFolder bare;
    EXPECT_FALSE(BundleInfo::forExecutable(bare / "quorvel").resourceFolder);
}

} // namespace BundleInfoTestCases
