#include "QuorvelDarireri/Calendar/CalendarDisplayPreferences.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

#include "Support/DeepJson.h"

#include <gtest/gtest.h>

namespace CalendarDisplayPreferencesTestCases {
namespace {

using QuorvelDarireri::CalendarDisplayPreferences;

std::string keysDocument(std::size_t count, const std::string &stem, bool duplicateFirst = false)
{
    std::string text = "{\"hiddenSources\":[";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? ",\"" : "\"") + stem + std::to_string(i) + "\"";
    if (duplicateFirst)
        text += ",\"" + stem + "0\"";
    return text + "]}";
}

std::string repeated(const std::string &unit, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

/// A document of exactly `size` bytes: an object padded with spaces before its closing brace.
std::string paddedDocument(std::size_t size)
{
    std::string text = "{\"holidaysEnabled\":false";
    text += std::string(size - text.size() - 1, ' ');
    return text + "}";
}

struct ReadCase
{
    const char *name;
    std::string bytes;
    std::optional<std::string> failure;
    std::size_t hidden = 0;
    bool holidays = true;
};

class CalendarDisplayReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(CalendarDisplayReadTest, ReadingLimits)
{
    const ReadCase &row = GetParam();
    if (row.failure) {
        try {
            CalendarDisplayPreferences::decode(row.bytes);
            FAIL() << "accepted";
        } catch (const ZazovoruVoda::ReminderError &error) {
            EXPECT_EQ(error.message(), *row.failure);
        }
        return;
    }
    const auto preferences = CalendarDisplayPreferences::decode(row.bytes);
    EXPECT_EQ(preferences.hiddenSources.size(), row.hidden);
    EXPECT_EQ(preferences.holidaysEnabled, row.holidays);
}

const std::string kTooLarge = "日历来源显示偏好过大。";
const std::string kInvalid = "日历来源显示偏好无效。";

INSTANTIATE_TEST_SUITE_P(
    Rows, CalendarDisplayReadTest,
    testing::Values(
        ReadCase{"EmptyObject", "{}", std::nullopt, 0, true},
        ReadCase{"NullHolidaysReadAsOn", "{\"holidaysEnabled\":null,\"hiddenSources\":null}", std::nullopt, 0, true},
        ReadCase{"ExactlyAMillionBytes", paddedDocument(1000000), std::nullopt, 0, false},
        ReadCase{"OneByteMore", paddedDocument(1000001), kTooLarge},
        ReadCase{"FiveThousandKeys", keysDocument(5000, "k"), std::nullopt, 5000, true},
        ReadCase{"FiveThousandOneKeys", keysDocument(5001, "k"), kInvalid},
        ReadCase{"ADuplicateCountsOnce", keysDocument(5000, "k", true), std::nullopt, 5000, true},
        ReadCase{"KeyOf1024Characters", "{\"hiddenSources\":[\"" + repeated("x", 1024) + "\"]}", std::nullopt, 1, true},
        ReadCase{"KeyOf1025Characters", "{\"hiddenSources\":[\"" + repeated("x", 1025) + "\"]}", kInvalid},
        ReadCase{"KeyOf1024ChineseCharacters", "{\"hiddenSources\":[\"" + repeated("历", 1024) + "\"]}", std::nullopt,
                 1, true},
        ReadCase{"EmptyKeyAnywhere", "{\"hiddenSources\":[\"a\",\"\",\"b\"]}", kInvalid},
        ReadCase{"WrongType", "{\"holidaysEnabled\":1}", kInvalid}, ReadCase{"NotJson", "{", kInvalid},
        ReadCase{"OtherKeysIgnored", "{\"extra\":[1,2],\"hiddenSources\":[\"a\"]}", std::nullopt, 1, true},
        ReadCase{"NestedTooDeep",
                 ZazovoruVodaTests::DeepJson::withDeepMember("{\"hiddenSources\":[\"a\"]}",
                                                             ZazovoruVodaTests::DeepJson::kStackExhaustingLevels),
                 kInvalid}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CalendarDisplayWriteTest, WrittenDocumentsReadBackAndOversizedOnesAreRefused)
{
    CalendarDisplayPreferences preferences;
    preferences.hiddenSources = {"a", "日历"};
    preferences.holidaysEnabled = false;
    EXPECT_EQ(CalendarDisplayPreferences::decode(preferences.encode()), preferences);

    preferences.hiddenSources.insert("");
    EXPECT_THROW(preferences.encode(), ZazovoruVoda::ReminderError);
}

} // namespace
} // namespace CalendarDisplayPreferencesTestCases
