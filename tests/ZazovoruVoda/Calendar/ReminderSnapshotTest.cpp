#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace ReminderSnapshotTestCases {

namespace {

constexpr const char *kNewer = "提醒数据由更新版本创建，原文件已保留。";
constexpr const char *kIncomplete = "本机提醒数据不完整，原文件已保留。";

ReminderSnapshot snapshotOf(std::vector<ReminderItem> reminders)
{
    ReminderSnapshot snapshot;
    snapshot.reminders = std::move(reminders);
    return snapshot;
}

std::vector<ReminderItem> manyReminders(std::size_t count)
{
    std::vector<ReminderItem> reminders;
    reminders.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        reminders.push_back(localReminder("R" + std::to_string(i), "提醒"));
    return reminders;
}

void expectRefused(const ReminderSnapshot &snapshot, const char *message)
{
    try {
        snapshot.validate();
        ADD_FAILURE() << "accepted";
    } catch (const ReminderError &error) {
        EXPECT_EQ(error, ReminderError::invalid(message));
    }
}

} // namespace

TEST(ReminderSnapshotTest, TheEmptyDocumentIsVersionOneWithEverythingOff)
{
    const ReminderSnapshot empty;
    EXPECT_EQ(empty.version, 1);
    EXPECT_TRUE(empty.reminders.empty());
    EXPECT_EQ(empty.preferences, (ReminderPreferences{false, false, false}));
    EXPECT_NO_THROW(empty.validate());
}

TEST(ReminderSnapshotTest, ValidationRefusesWhatMayNotBeStoredInTheSetOrder)
{
    ReminderItem system = systemReminder("S", "系统提醒");
    ReminderItem longNotes = localReminder("L", "备注太长");
    longNotes.notes = std::string(1001, 'x');
    struct Case
    {
        const char *name;
        std::function<void(ReminderSnapshot &)> change;
        const char *message;
    };
    const Case cases[] = {
        {"version 2", [](auto &s) { s.version = 2; }, kNewer},
        {"version 0", [](auto &s) { s.version = 0; }, kNewer},
        {"negative version", [](auto &s) { s.version = -1; }, kNewer},
        {"version before everything else",
         [](auto &s) {
             s.version = 2;
             s.reminders.push_back(s.reminders.front());
         },
         kNewer},
        {"repeated id", [](auto &s) { s.reminders.push_back(localReminder("A", "另一个")); }, kIncomplete},
        {"repeated id before an empty title", [](auto &s) { s.reminders.push_back(localReminder("A", "")); },
         kIncomplete},
        {"system reminder", [&](auto &s) { s.reminders.push_back(system); }, kIncomplete},
        {"empty title", [](auto &s) { s.reminders.push_back(localReminder("B", "  ")); }, "请先写下提醒标题。"},
        {"first failing reminder in list order",
         [&](auto &s) {
             s.reminders.insert(s.reminders.begin(), longNotes);
             s.reminders.push_back(localReminder("B", ""));
         },
         "备注不能超过 1000 个字符。"},
        {"a due's message", [](auto &s) { s.reminders.push_back(localReminder("B", "t", dayDue(2026, 2, 30, "UTC"))); },
         "这个日期或时间不存在，请检查日期与夏令时设置。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReminderSnapshot snapshot = snapshotOf({localReminder("A", "第一个")});
        c.change(snapshot);
        expectRefused(snapshot, c.message);
    }
}

TEST(ReminderSnapshotTest, FiftyThousandRemindersAreTheMost)
{
    ReminderSnapshot full = snapshotOf(manyReminders(ReminderSnapshot::kMaximumReminders));
    EXPECT_NO_THROW(full.validate());
    full.reminders.push_back(localReminder("one more", "提醒"));
    expectRefused(full, kIncomplete);
}

TEST(ReminderSnapshotTest, ValidationLeavesStoredTextsAsTheyAre)
{
    const ReminderSnapshot snapshot = snapshotOf({localReminder("A", "  带空格的标题  ")});
    const ReminderSnapshot before = snapshot;
    EXPECT_NO_THROW(snapshot.validate());
    EXPECT_EQ(snapshot, before);
}

TEST(ReminderSnapshotTest, UpsertReplacesInPlaceOrAppendsTheValidatedReminder)
{
    ReminderSnapshot snapshot = snapshotOf({localReminder("A", "一"), localReminder("B", "二")});
    snapshot.upsert(localReminder("A", "  改过的一 "));
    snapshot.upsert(localReminder("C", "三"));
    ASSERT_EQ(snapshot.reminders.size(), 3u);
    EXPECT_EQ(snapshot.reminders[0], localReminder("A", "改过的一"));
    EXPECT_EQ(snapshot.reminders[1], localReminder("B", "二"));
    EXPECT_EQ(snapshot.reminders[2], localReminder("C", "三"));
}

TEST(ReminderSnapshotTest, UpsertRefusesAndChangesNothing)
{
    const ReminderSnapshot before = snapshotOf({localReminder("A", "一")});
    struct Case
    {
        const char *name;
        ReminderItem reminder;
        const char *message;
    };
    const Case cases[] = {
        {"system reminder", systemReminder("A", "系统"), "系统提醒必须保存到系统来源。"},
        {"invalid system reminder fails its own validation first", systemReminder("A", ""), "请先写下提醒标题。"},
        {"invalid local reminder", localReminder("A", std::string(121, 'x')), "标题不能超过 120 个字符。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReminderSnapshot snapshot = before;
        try {
            snapshot.upsert(c.reminder);
            ADD_FAILURE() << "accepted";
        } catch (const ReminderError &error) {
            EXPECT_EQ(error, ReminderError::invalid(c.message));
        }
        EXPECT_EQ(snapshot, before);
    }
}

TEST(ReminderSnapshotTest, RemoveTakesOutTheFirstMatchOrNothing)
{
    ReminderSnapshot snapshot = snapshotOf({localReminder("A", "一"), localReminder("B", "二")});
    EXPECT_EQ(snapshot.remove("A"), localReminder("A", "一"));
    EXPECT_EQ(snapshot, snapshotOf({localReminder("B", "二")}));

    const ReminderSnapshot before = snapshot;
    EXPECT_EQ(snapshot.remove("missing"), std::nullopt);
    EXPECT_EQ(snapshot, before);
}

TEST(ReminderSnapshotTest, EveryTopLevelKeyAndPreferenceIsRequired)
{
    const Json document = Json::parse(R"({
        "preferences": {"calendarConnected": true, "notificationsEnabled": false, "remindersConnected": true},
        "reminders": [{"id": "A", "origin": "local", "title": "t", "notes": "", "isCompleted": false,
                       "createdAt": 0, "updatedAt": 0, "isWritable": true}],
        "version": 1})");
    const ReminderSnapshot read = ReminderSnapshot::fromJson(document, {});
    EXPECT_EQ(read.preferences, (ReminderPreferences{true, true, false}));
    ASSERT_EQ(read.reminders.size(), 1u);
    EXPECT_TRUE(read.reminders[0].notificationsEnabled) << "a reminder without the key reads as enabled";

    const std::vector<std::function<void(Json &)>> damages = {
        [](Json &j) { j.erase("preferences"); },
        [](Json &j) { j.erase("reminders"); },
        [](Json &j) { j.erase("version"); },
        [](Json &j) { j["version"] = nullptr; },
        [](Json &j) { j["version"] = "1"; },
        [](Json &j) { j["version"] = 1.5; },
        [](Json &j) { j["preferences"].erase("remindersConnected"); },
        [](Json &j) { j["preferences"]["notificationsEnabled"] = nullptr; },
        [](Json &j) { j["preferences"]["calendarConnected"] = 1; },
        [](Json &j) { j["reminders"] = Json::object(); },
        [](Json &j) { j["reminders"].push_back(nullptr); },
        [](Json &j) { j = Json::array(); },
    };
    for (std::size_t i = 0; i < damages.size(); ++i) {
        Json damaged = document;
        damages[i](damaged);
        EXPECT_THROW((void)ReminderSnapshot::fromJson(damaged, {}), DecodingError) << "damage " << i;
    }
}

} // namespace ReminderSnapshotTestCases
