/*
 * Checks the search text used on processes. A DeviceProcessQuery trims its input once, then
 * answers whether a name contains it, ignoring case and diacritics, or whether the decimal text of
 * a pid contains it.
 */
#include "ZazovoruVoda/Device/DeviceProcessQuery.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace DeviceProcessQueryTestCases {

TEST(DeviceProcessQueryTest, ContainmentIgnoresCaseAndDiacriticsOnAnyScript)
{
    struct Row
    {
        const char *label;
        const char *query;
        const char *text;
        bool contained;
    };
    // Folding can change the length of a text: "ß" becomes "ss", so comparing one character with
    // one character is not enough.
    const Row rows[] = {
        {"lower finds upper", "chrome", "Google CHROME Helper", true},
        {"upper finds lower", "CHROME", "chrome", true},
        {"trimmed before searching", "  chrome \n", "chrome", true},
        {"accent in the text", "cafe", "Café", true},
        {"accent in the query", "café", "CAFE", true},
        {"accent in the query, ASCII text", "Ré", "rendering", true},
        {"sharp s folds to ss", "ß", "strasse", true},
        {"Chinese", "微信", "微信助手", true},
        {"Chinese not contained", "钉钉", "微信助手", false},
        {"Greek case", "σ", "ΣΊΣΥΦΟΣ", true},
        {"longer than the text", "chromium", "chrome", false},
        {"empty text", "a", "", false},
        {"not contained", "firefox", "chrome", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DeviceProcessQuery(row.query).isContained(row.text), row.contained) << row.label;
}

TEST(DeviceProcessQueryTest, PidTextIsAPlainSubstring)
{
    const DeviceProcessQuery query(" 12 ");
    EXPECT_FALSE(query.isEmpty());
    EXPECT_EQ(query.trimmed(), "12");
    // The digits must be adjacent and in order: 1203 begins with "12", while 102 has both digits
    // but a 0 between them.
    for (std::int32_t pid : {12, 120, 312, 1203})
        EXPECT_TRUE(query.isContainedInPID(pid)) << pid;
    for (std::int32_t pid : {21, 1, 102, 0})
        EXPECT_FALSE(query.isContainedInPID(pid)) << pid;
    // The minus sign is part of the pid text.
    EXPECT_TRUE(DeviceProcessQuery("-1").isContainedInPID(-1));
    EXPECT_FALSE(DeviceProcessQuery("٣").isContainedInPID(3)) << "only ASCII digits are pid text";
}

TEST(DeviceProcessQueryTest, WhiteSpaceOnlyIsEmpty)
{
    // U+3000 is the wide space of East Asian text, so trimming has to know more than ASCII white
    // space.
    for (const char *text : {"", " ", "\t\n", "\u3000", " \r\n "})
        EXPECT_TRUE(DeviceProcessQuery(text).isEmpty()) << text;
    EXPECT_FALSE(DeviceProcessQuery(" a ").isEmpty());
}

} // namespace DeviceProcessQueryTestCases
