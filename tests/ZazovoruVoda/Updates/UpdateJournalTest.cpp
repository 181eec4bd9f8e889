#include "ZazovoruVoda/Updates/UpdateJournal.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZazovoruVoda;

namespace UpdateJournalTestCases {

namespace {

const std::string kStaging = "quorvel.staged-0F8E4C1A-3B2D-4E5F-8A9B-1C2D3E4F5A6B";
const std::string kIdentity = "7A6B5C4D-3E2F-4A1B-9C8D-7E6F5A4B3C2D";

std::string journalText(const std::string &step, const std::string &staging, const std::string &identity,
                        const std::string &build = "\"101\"")
{
    return R"({"step":")" + step + R"(","staging":")" + staging + R"(","identity":")" + identity + R"(","build":)" +
           build + "}";
}

} // namespace

TEST(UpdateJournalTest, EachStepReadsBackAsWritten)
{
    for (const auto step : {UpdateJournal::Step::staged, UpdateJournal::Step::swapping, UpdateJournal::Step::swapped}) {
        const UpdateJournal journal{step, kStaging, kIdentity, "2.0.17"};
        EXPECT_EQ(UpdateJournal::decode(journal.encoded()), journal);
    }
    const auto read = UpdateJournal::decode(journalText("swapping", kStaging, kIdentity));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->step, UpdateJournal::Step::swapping);
    EXPECT_EQ(read->staging, kStaging);
    EXPECT_EQ(read->build, "101");
}

// A damaged journal is read as none, so a start never follows it: above all, no staging name that is a path.
TEST(UpdateJournalTest, AnythingButAJournalReadsAsNone)
{
    const struct
    {
        const char *name;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"not JSON", "step=staged"},
        {"an array", "[]"},
        {"cut short", journalText("staged", kStaging, kIdentity).substr(0, 40)},
        {"an unknown step", journalText("installed", kStaging, kIdentity)},
        {"a staging path climbing out", journalText("staged", "../../home/user", kIdentity)},
        {"a staging path below the name", journalText("staged", kStaging + "/lib", kIdentity)},
        {"the live tree as staging", journalText("staged", "quorvel", kIdentity)},
        {"a staging name without a UUID", journalText("staged", "quorvel.staged-x", kIdentity)},
        {"an identity that is no UUID", journalText("staged", kStaging, "me")},
        {"a build that is no text", journalText("staged", kStaging, kIdentity, "101")},
        {"a missing build", R"({"step":"staged","staging":")" + kStaging + R"(","identity":")" + kIdentity + "\"}"},
        {"past the cap", journalText("staged", kStaging, kIdentity, "\"" + std::string(5000, '1') + "\"")},
    };
    for (const auto &row : rows)
        EXPECT_FALSE(UpdateJournal::decode(row.bytes)) << row.name;
}

} // namespace UpdateJournalTestCases
