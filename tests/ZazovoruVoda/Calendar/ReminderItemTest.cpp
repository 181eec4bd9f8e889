/*
 * Checks reminder items in two roles: validated(), which returns a trimmed copy or throws for the
 * first broken rule, and the JSON form, which is read by required key and type. The validation
 * table pins the messages and their order, with the title before the notes and the notes before
 * the due. The JSON tests read one complete object field by field, write items back, and then
 * spoil a single key at a time. Round trips are compared as whole items, so a field lost in either
 * direction shows.
 */
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace ReminderItemTestCases {

namespace {

// Appends whole strings, so a character of several bytes is never split. A count of zero gives an
// empty string.
std::string repeated(const std::string &text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// Builds on localReminder(), so the origin is local and fields not named here keep that helper's
// values.
ReminderItem withFields(std::string id, std::string title, std::string notes,
                        std::optional<ReminderDue> due = std::nullopt)
{
    ReminderItem item = localReminder(std::move(id), std::move(title), std::move(due));
    item.notes = std::move(notes);
    return item;
}

// notificationsEnabled is false because an absent key reads as true, so a reader that ignored the
// key would be caught. The fractions .5 and .25 are exact in binary, which lets the dates be
// compared for equality, and updatedAt shows that a whole number is accepted as a date.
constexpr const char *kFullReminder = R"({
    "id": "A1", "origin": "system", "calendarID": "list-1", "calendarName": "工作",
    "title": "交房租", "notes": "转账", "isCompleted": true, "completedAt": 800000000.5,
    "createdAt": 790000000.25, "updatedAt": 799999999, "isWritable": false, "notificationsEnabled": false,
    "due": {"year": 2026, "month": 5, "day": 1, "hour": 9, "minute": 30, "timeZoneIdentifier": "Asia/Shanghai"}
})";

} // namespace

TEST(ReminderItemTest, ValidatedTrimsTitleAndNotesAndAppliesTheRulesInOrder)
{
    struct Case
    {
        const char *name;
        ReminderItem item;
        const char *message; // nullptr: accepted
    };
    const std::string title120 = repeated("题", 120);
    // Lengths are counted after trimming and in characters as a reader sees them: one thumb with a
    // skin tone is two code points and eight UTF-8 bytes, yet 120 of them fit the limit of 120.
    // The id is not trimmed, so a single space passes, while an empty id gives the same message as
    // an empty title.
    const Case cases[] = {
        {"120 characters with surrounding spaces", withFields("a", "  " + title120 + " \n", ""), nullptr},
        {"120 emoji with skin tones count as 120", withFields("a", repeated("👍🏽", 120), ""), nullptr},
        {"1000 characters of notes", withFields("a", "标题", repeated("注", 1000)), nullptr},
        {"an id of spaces is not empty", withFields(" ", "标题", ""), nullptr},
        {"empty id", withFields("", "标题", ""), "请先写下提醒标题。"},
        {"title of spaces and newlines", withFields("a", " \n\t\u3000", ""), "请先写下提醒标题。"},
        {"121 characters", withFields("a", title120 + "x", ""), "标题不能超过 120 个字符。"},
        {"1001 characters of notes", withFields("a", "标题", repeated("注", 1001)), "备注不能超过 1000 个字符。"},
        {"title before notes", withFields("a", "", repeated("注", 1001)), "请先写下提醒标题。"},
        {"notes before due", withFields("a", "标题", repeated("注", 1001), dayDue(2026, 2, 30, "UTC")),
         "备注不能超过 1000 个字符。"},
        {"the due's own message", withFields("a", "标题", "", dayDue(2026, 2, 30, "UTC")),
         "这个日期或时间不存在，请检查日期与夏令时设置。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.message) {
            try {
                (void)c.item.validated();
                // Reached only if validated() accepts an item that should be refused.
                ADD_FAILURE() << "accepted";
            } catch (const ReminderError &error) {
                EXPECT_EQ(error, ReminderError::invalid(c.message));
            }
        } else {
            EXPECT_NO_THROW((void)c.item.validated());
        }
    }
}

TEST(ReminderItemTest, ValidatedChangesOnlyTitleAndNotes)
{
    ReminderItem item = withFields("a", "  交房租 ", "\n转账  ", timedDue(2026, 5, 1, 9, 0, "Asia/Shanghai"));
    item.createdAt = Date{100};
    item.updatedAt = Date{200};
    item.isCompleted = true;
    item.completedAt = Date{150};
    // Copied once all other fields are set, so the comparison below also fails if validated()
    // touches something else, such as updatedAt or the completion state.
    ReminderItem expected = item;
    expected.title = "交房租";
    expected.notes = "转账";
    EXPECT_EQ(item.validated(), expected);
}

TEST(ReminderItemTest, StableIdentifierAndSourceTitleTellOriginsApart)
{
    // The origin is part of the stable identifier, so a local and a system reminder with the same
    // id stay distinct.
    EXPECT_EQ(localReminder("abc", "t").stableID(), "local:abc");
    EXPECT_EQ(systemReminder("abc", "t").stableID(), "system:abc");

    struct Case
    {
        const char *name;
        ReminderItem item;
        const char *sourceTitle;
    };
    // Only an absent list name falls back to the word for system. An empty name is kept as it is
    // and leaves nothing after the separator.
    const Case cases[] = {
        {"local", localReminder("a", "t"), "Quorvel 本机"},
        {"named list", systemReminder("a", "t", "l", "工作"), "提醒事项 · 工作"},
        {"list without a name", systemReminder("a", "t", "l", std::nullopt), "提醒事项 · 系统"},
        {"list with an empty name", systemReminder("a", "t", "l", ""), "提醒事项 · "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.item.sourceTitle(), c.sourceTitle) << c.name;
}

TEST(ReminderItemTest, ReadsEveryFieldOfItsJsonForm)
{
    const ReminderItem item = ReminderItem::fromJson(Json::parse(kFullReminder), "reminders[0]");
    ReminderItem expected;
    expected.id = "A1";
    expected.origin = ReminderOrigin::system;
    expected.calendarID = "list-1";
    expected.calendarName = "工作";
    expected.title = "交房租";
    expected.notes = "转账";
    expected.due = timedDue(2026, 5, 1, 9, 30, "Asia/Shanghai");
    expected.isCompleted = true;
    expected.completedAt = Date{800000000.5};
    expected.createdAt = Date{790000000.25};
    expected.updatedAt = Date{799999999};
    expected.isWritable = false;
    expected.notificationsEnabled = false;
    EXPECT_EQ(item, expected);
    // A round trip alone would miss a key misspelt the same way in writer and reader, which the
    // comparison with the literal JSON above catches.
    EXPECT_EQ(ReminderItem::fromJson(item.toJson(), {}), item);
}

TEST(ReminderItemTest, WritesNoKeyForAnAbsentOptionalField)
{
    ReminderItem item = localReminder("a", "t");
    item.createdAt = Date{1.5};
    const Json json = item.toJson();
    // The comparison is exact, so an extra key such as a null due would fail. updatedAt is written
    // even when it is zero.
    EXPECT_EQ(json, Json::parse(R"({"id":"a","origin":"local","title":"t","notes":"","isCompleted":false,
        "createdAt":1.5,"updatedAt":0.0,"isWritable":true,"notificationsEnabled":true})"));
    EXPECT_EQ(ReminderItem::fromJson(json, {}), item);
}

TEST(ReminderItemTest, MissingOrNullOptionalKeysReadAsAbsentAndNotificationsAsEnabled)
{
    // calendarName is missing while the other optional keys are null, which covers both forms of
    // absence. notificationsEnabled differs from the rest in that null turns into true.
    const ReminderItem item = ReminderItem::fromJson(Json::parse(R"({"id":"a","origin":"local","title":"t",
        "notes":"","isCompleted":false,"createdAt":0,"updatedAt":0,"isWritable":true,
        "calendarID":null,"due":null,"completedAt":null,"notificationsEnabled":null})"),
                                                     {});
    EXPECT_EQ(item.calendarID, std::nullopt);
    EXPECT_EQ(item.calendarName, std::nullopt);
    EXPECT_EQ(item.due, std::nullopt);
    EXPECT_EQ(item.completedAt, std::nullopt);
    EXPECT_TRUE(item.notificationsEnabled);
}

TEST(ReminderItemTest, ARequiredKeyMissingOrAValueOfTheWrongKindMakesItUnreadable)
{
    const Json full = Json::parse(kFullReminder);
    struct Case
    {
        const char *name;
        const char *key;
        Json value; // discarded: remove the key
    };
    // Origins must match exactly, case included, and nothing is converted: the number 1 is not
    // taken as true, nor is text taken as a date.
    const Case cases[] = {
        {"no id", "id", Json::value_t::discarded},
        {"no origin", "origin", Json::value_t::discarded},
        {"no title", "title", Json::value_t::discarded},
        {"no notes", "notes", Json::value_t::discarded},
        {"no isCompleted", "isCompleted", Json::value_t::discarded},
        {"no createdAt", "createdAt", Json::value_t::discarded},
        {"no updatedAt", "updatedAt", Json::value_t::discarded},
        {"no isWritable", "isWritable", Json::value_t::discarded},
        {"null title", "title", nullptr},
        {"another origin", "origin", "remote"},
        {"origin in capitals", "origin", "Local"},
        {"numeric title", "title", 5},
        {"date as text", "createdAt", "2026-05-01"},
        {"notifications as a number", "notificationsEnabled", 1},
        {"due as text", "due", "2026-05-01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so one changed key is the only possible cause of the
        // exception.
        Json json = full;
        // Null cannot serve as the mark for removal, since a null title is a case of its own.
        if (c.value.is_discarded())
            json.erase(c.key);
        else
            json[c.key] = c.value;
        EXPECT_THROW((void)ReminderItem::fromJson(json, {}), DecodingError);
    }
}

} // namespace ReminderItemTestCases
