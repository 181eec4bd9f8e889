/*
 * Pins the rules for a card category's identifier and title, the two built-in category lists and
 * the card sort options. One table drives validate() with a row on either side of both length
 * limits. The built-in lists then go through the same validate(), so they are held to the rules
 * that the table sets out. Lists are compared as whole vectors, so order counts as well as
 * content.
 */
#include "ZazovoruVoda/ServiceUsage/UsageCardCategory.h"

#include "ZazovoruVoda/ServiceUsage/UsageCardSort.h"

#include "UsageOutcome.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::usageOutcome;

namespace UsageCardCategoryTestCases {

namespace {

// Needed for the titles, whose characters here take three bytes; the ASCII identifiers get by with
// the std::string fill constructor.
std::string repeated(const std::string &unit, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

struct CheckCase
{
    const char *name;
    UsageCardCategory category;
    const char *outcome;
};

// The accepted identifiers use lower-case ASCII letters, digits and hyphens. Titles are limited by
// characters, so 24 three-byte characters, 72 bytes, still pass. The escaped bytes are U+3000, a
// wide blank, and U+200D, which is invisible; a check for ASCII blanks alone would let both
// through.
const CheckCase kCheckCases[] = {
    {"plain", {"work-2", "工作"}, "ok"},
    {"id of 80 characters", {std::string(80, 'a'), "工作"}, "ok"},
    {"id of 81 characters", {std::string(81, 'a'), "工作"}, "invalid"},
    {"empty id", {"", "工作"}, "invalid"},
    {"capital letter in the id", {"Work", "工作"}, "invalid"},
    {"underscore in the id", {"my_work", "工作"}, "invalid"},
    {"blank in the id", {"my work", "工作"}, "invalid"},
    {"non-ASCII id", {"工作", "工作"}, "invalid"},
    {"title of 24 characters", {"work", repeated("类", 24)}, "ok"},
    {"title of 25 characters", {"work", repeated("类", 25)}, "invalid"},
    {"empty title", {"work", ""}, "invalid"},
    {"title with a trailing blank", {"work", "工作 "}, "invalid"},
    {"title with a leading full-width blank", {"work", "\xE3\x80\x80工作"}, "invalid"},
    {"title with a zero-width joiner", {"work", "工\xE2\x80\x8D作"}, "invalid"},
    {"title with a blank inside", {"work", "AI 订阅"}, "ok"},
};

} // namespace

TEST(UsageCardCategoryTest, ChecksIdentifierAndTitle)
{
    for (const auto &c : kCheckCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(usageOutcome([&] { c.category.validate(); }), c.outcome);
    }
}

TEST(UsageCardCategoryTest, DefaultsOfNewAndOlderDocuments)
{
    EXPECT_EQ(UsageCardCategory::defaults(), (std::vector<UsageCardCategory>{{"ai-subscription", "订阅"},
                                                                             {"api-balance", "API"},
                                                                             {"traffic-services", "流量服务"},
                                                                             {"uncategorized", "未分类"}}));
    // The older list shares three identifiers with the new one but gives two of them other titles:
    // api-balance reads "API 余额" here and "API" above. Matching a category across the two lists
    // therefore has to go by id, not by title.
    EXPECT_EQ(UsageCardCategory::legacyDefaults(), (std::vector<UsageCardCategory>{{"ai-subscription", "AI 订阅"},
                                                                                   {"static-isp", "静态 ISP"},
                                                                                   {"vps-traffic", "VPS 流量"},
                                                                                   {"api-balance", "API 余额"},
                                                                                   {"uncategorized", "未分类"}}));
    for (const auto &category : UsageCardCategory::defaults())
        EXPECT_NO_THROW(category.validate()) << category.id;
    for (const auto &category : UsageCardCategory::legacyDefaults())
        EXPECT_NO_THROW(category.validate()) << category.id;
}

TEST(UsageCardSortTest, RawValuesAndTitles)
{
    EXPECT_EQ(allCases<UsageCardSort>(),
              (std::vector<UsageCardSort>{UsageCardSort::added, UsageCardSort::name, UsageCardSort::category}));
    EXPECT_EQ(rawValue(UsageCardSort::added), "added");
    EXPECT_EQ(title(UsageCardSort::added), "添加时间");
    EXPECT_EQ(title(UsageCardSort::name), "名称");
    EXPECT_EQ(title(UsageCardSort::category), "分类");
}

} // namespace UsageCardCategoryTestCases
