/*
 * Checks that shared text compares, streams and measures like the string it holds, and that a copy
 * hands out the very same string object. A second case puts such text into a candidate and takes
 * it through JSON, where it appears as an ordinary string.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSharedText.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ZazovoruVoda;

namespace SpaceCleaningSharedTextTestCases {

TEST(SpaceCleaningSharedTextTest, ReadsAndComparesLikeItsString)
{
    const SpaceCleaningSharedText reason = "目录包含发布材料，保留整个目录。";
    const SpaceCleaningSharedText copy = reason;
    const SpaceCleaningSharedText spelledAgain = std::string("目录包含发布材料，保留整个目录。");
    // Addresses are compared here because equal contents would not prove sharing; text built
    // separately only has to match by content.
    EXPECT_EQ(&copy.str(), &reason.str());
    EXPECT_EQ(reason, spelledAgain);
    EXPECT_EQ(reason, "目录包含发布材料，保留整个目录。");
    EXPECT_EQ(reason, std::string("目录包含发布材料，保留整个目录。"));
    EXPECT_FALSE(reason == "目录包含发布材料。");
    EXPECT_FALSE(reason == SpaceCleaningSharedText());
    const std::string &asString = reason;
    EXPECT_EQ(asString.size(), reason.size());
    std::ostringstream printed;
    printed << reason;
    EXPECT_EQ(printed.str(), reason.str());

    const SpaceCleaningSharedText empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, "");
    EXPECT_EQ(SpaceCleaningSharedText(std::string()), empty);
    EXPECT_STREQ(empty.c_str(), "");
}

TEST(SpaceCleaningSharedTextTest, CandidateSentencesSurviveTheirJsonForm)
{
    SpaceCleaningCandidate candidate;
    candidate.url = SpaceCleaningURL::fileURL("/h/Downloads/a.dmg");
    candidate.rootURL = SpaceCleaningURL::fileURL("/h/Downloads", true);
    candidate.ancestorIdentities = {{candidate.rootURL, {}}};
    candidate.reason = "下载的磁盘映像。";
    // An empty sentence has to keep its key and come out as "" in the JSON.
    candidate.impact = "";
    const auto json = candidate.toJson();
    EXPECT_EQ(json["reason"], "下载的磁盘映像。");
    EXPECT_EQ(json["impact"], "");
    EXPECT_EQ(SpaceCleaningCandidate::fromJson(json, "candidate"), candidate);
}

} // namespace SpaceCleaningSharedTextTestCases
