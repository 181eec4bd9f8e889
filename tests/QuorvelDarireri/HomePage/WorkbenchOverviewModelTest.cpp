// The home page's model over the real device, calendar and context models: the device card from a laptop's /proc
// and /sys tree, the storage figure source, reminders with completion and undo, the calendar card's navigation and
// the reset on a change of the display zone.
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "HomePageFixture.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::HomePageTesting;
using ZazovoruVoda::WorkbenchRoute;

namespace WorkbenchOverviewModelTestCases {

namespace {

// Each test drives the model from its sources and reads the result back through its accessors. The
// fixture holds the device, calendar, context and cleaning sources together with the clock, and
// makeOverview builds the model over them. Reminders and the first cleaning state are put in place
// before that call, while later changes arrive by a device sample, a published state or saved
// preferences. Requests to open another page are collected in the fixture's routes.
class WorkbenchOverviewModelTest : public HomePageFixture
{
};

TEST_F(WorkbenchOverviewModelTest, DeviceCardReadsTheMachineFromItsProcAndSysTree)
{
    // Nothing has been sampled yet, so these are the texts the card shows before its first
    // reading.
    WorkbenchOverviewModel &model = makeOverview();
    EXPECT_EQ(model.deviceReading().statusTitle, "读取中");
    EXPECT_EQ(model.deviceReading().batteryText, "—");
    EXPECT_EQ(model.deviceReading().powerText, "电源读数不可用");

    sampleDevice();
    const HomeDeviceReading &reading = model.deviceReading();
    EXPECT_NE(reading.chipName.find("i7-1165G7"), std::string::npos) << reading.chipName;
    EXPECT_EQ(reading.batteryText, "81%");
    EXPECT_EQ(reading.powerText, "正在充电");
    EXPECT_TRUE(reading.pluggedIn);
    EXPECT_EQ(reading.batteryTone, HomeTone::ink);
    // The title after a sample is not pinned to one text; it only has to have left the reading
    // state.
    EXPECT_NE(reading.statusTitle, "读取中");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the spoken summary opens with the device name, then the chip.
    EXPECT_EQ(reading.summary.rfind(reading.deviceName + "，" + reading.chipName + "，", 0), 0u) << reading.summary;
}

TEST_F(WorkbenchOverviewModelTest, StorageTakesTheDeviceDiskWhenThereIsOneAndTheCleaningCapacityOtherwise)
{
    HomeStorageCleaningSource::State capacity;
    capacity.diskVolumeName = "数据盘";
    capacity.diskTotal = 1'000'000'000'000;
    capacity.diskAvailable = 250'000'000'000;
    cleaning.current = capacity;
    WorkbenchOverviewModel &model = makeOverview();
    // The capacity figures are expected only while the device reports no disk, so the test stops
    // here if it already has one.
    ASSERT_FALSE(device->snapshot().disk);
    EXPECT_EQ(model.storage().source, HomeStorageFigures::Source::cleaningCapacity);
    EXPECT_EQ(model.storage().volumeName, "数据盘");
    // Used space is the total less what is available: (1000 - 250) / 1000 GB = 75%.
    EXPECT_EQ(model.storage().percentText, "75%");

    // A running scan wins over an earlier finished one: the text is the scanning one although
    // hasLastScan is set.
    capacity.hasLastScan = true;
    capacity.screen = HomeStorageCleaningSource::Screen::scanning;
    cleaning.publish(capacity);
    EXPECT_EQ(model.storage().cleanableText, "扫描中");

    sampleDevice();
    // A sample may or may not bring a disk, so both outcomes are accepted, each with its matching
    // source.
    if (device->snapshot().disk) {
        EXPECT_EQ(model.storage().source, HomeStorageFigures::Source::deviceDisk);
        EXPECT_EQ(model.storage().volumeName, device->snapshot().disk->name);
    } else {
        EXPECT_EQ(model.storage().source, HomeStorageFigures::Source::cleaningCapacity);
    }

    // Building the model, publishing a state and sampling the device ask for no refresh; each
    // showing of the page asks for one, with no merging of repeated calls.
    EXPECT_EQ(cleaning.refreshes, 0);
    model.pageShown();
    model.pageShown();
    EXPECT_EQ(cleaning.refreshes, 2);
}

TEST_F(WorkbenchOverviewModelTest, CompletingAReminderDropsItAndUndoBringsItBack)
{
    auto early = localReminder("A", "交房租", timedDue(2026, 3, 2, 18, 0));
    auto later = localReminder("B", "写周报", timedDue(2026, 3, 4, 9, 0));
    auto undated = localReminder("C", "买牛奶");
    auto done = localReminder("D", "已完成的");
    done.isCompleted = true;
    done.completedAt = wallClock.now();
    // Seeded out of order on purpose, so the expected list can come only from the model's sorting:
    // by due time, undated last, completed left out.
    seedLocal({undated, later, done, early});
    WorkbenchOverviewModel &model = makeOverview();

    // Reads the model anew at each call, so the same helper serves before and after completion and
    // undo.
    const auto titles = [&model] {
        std::vector<std::string> result;
        for (const auto &entry : model.reminders().entries)
            result.push_back(entry.title());
        return result;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"交房租", "写周报", "买牛奶"}));
    EXPECT_EQ(model.reminders().openCount, 3);

    model.complete(*model.reminders().entries.front().reminderItem());
    settle();
    EXPECT_EQ(titles(), (std::vector<std::string>{"写周报", "买牛奶"}));
    EXPECT_EQ(model.reminders().openCount, 2);
    ASSERT_TRUE(calendar->undoMessage());
    EXPECT_EQ(*calendar->undoMessage(), "已完成「交房租」");

    model.undo();
    settle();
    EXPECT_EQ(titles(), (std::vector<std::string>{"交房租", "写周报", "买牛奶"}));
    EXPECT_EQ(model.reminders().openCount, 3);
    // Undo uses up the offer: the message is gone once the reminder is back.
    EXPECT_FALSE(calendar->undoMessage());

    // The chosen day's agenda lists the completed reminder too; the grid does not mark it.
    model.chooseDay(wallClock.now());
    // Only A is due on the clock's day, 2 March. B is due on the 4th, and C and D have no due
    // date, so both the day's entries and the grid's count come to one.
    EXPECT_EQ(model.dayEntries().size(), 1u);
    const auto today =
        std::find_if(model.month().days.begin(), model.month().days.end(), [](const auto &day) { return day.today; });
    ASSERT_NE(today, model.month().days.end());
    EXPECT_EQ(today->reminderCount, 1);
}

TEST_F(WorkbenchOverviewModelTest, CalendarCardDrivesTheCalendarModelsSelection)
{
    WorkbenchOverviewModel &model = makeOverview();
    const ZazovoruVoda::Calendar &days = model.displayCalendar();
    ASSERT_EQ(model.month().days.size(), 42u);
    EXPECT_EQ(model.month().title, QStringLiteral("2026年3月"));
    // March 2026 begins on a Sunday: the grid starts six days earlier, on Monday 23 February.
    EXPECT_EQ(model.month().days.front().identifier, QStringLiteral("qz.home.calendar.day.2026-02-23"));
    EXPECT_FALSE(model.month().days.front().inMonth);

    // Six weeks from 23 February end on 5 April, so the last cell belongs to the next month. The
    // date is copied because choosing it changes the month the model shows.
    const ZazovoruVoda::Date trailing = model.month().days.back().date;
    model.chooseDay(trailing);
    EXPECT_TRUE(model.showingDay());
    EXPECT_EQ(model.month().title, QStringLiteral("2026年4月"));
    EXPECT_TRUE(days.isSameDay(calendar->selectedDay(), trailing));

    // Stepping a month closes the day details and selects the first of the month reached, here 1
    // March, and the calendar model's selection follows.
    model.moveMonth(-1);
    EXPECT_FALSE(model.showingDay());
    EXPECT_EQ(homeDateText(*model.selectedDay(), QStringLiteral("yyyy-MM-dd"), days), QStringLiteral("2026-03-01"));
    EXPECT_TRUE(days.isSameDay(calendar->selectedDay(), *model.selectedDay()));

    model.goToToday();
    EXPECT_TRUE(model.showingDay());
    // Today is held as no chosen day at all, with the details open; the calendar model is still
    // given the real date when the day is opened there.
    EXPECT_FALSE(model.selectedDay());
    model.openDayInCalendar();
    EXPECT_TRUE(days.isSameDay(calendar->selectedDay(), wallClock.now()));
    EXPECT_EQ(routes, std::vector<WorkbenchRoute>{WorkbenchRoute::calendar});

    // goToToday left no chosen day, so one is chosen again; otherwise the zone changes below would
    // have nothing to keep or to clear.
    model.chooseDay(trailing);
    ZazovoruVoda::WorkbenchContextPreferences preferences = context->settings();
    // A city in the same zone keeps the chosen day.
    preferences.city =
        ZazovoruVoda::WeatherCity{"open-meteo:1816670", "北京", "北京市", "中国", 39.9075, 116.39723, "Asia/Shanghai"};
    preferences.timeZoneMode = ZazovoruVoda::WorkbenchContextTimeZoneMode::city;
    ASSERT_TRUE(context->save(preferences));
    EXPECT_TRUE(model.selectedDay());
    EXPECT_TRUE(model.showingDay());
    // Unlike the save before it, this one changes the zone, which must drop the chosen day and
    // close its details.
    preferences.city = ZazovoruVoda::WeatherCity{"open-meteo:5128581", "纽约", "纽约州", "美国", 40.71427, -74.00597,
                                                 "America/New_York"};
    preferences.timeZoneMode = ZazovoruVoda::WorkbenchContextTimeZoneMode::city;
    ASSERT_TRUE(context->save(preferences));
    EXPECT_FALSE(model.selectedDay());
    EXPECT_FALSE(model.showingDay());
    EXPECT_EQ(model.displayCalendar().timeZoneIdentifier(), "America/New_York");
    // 09:00 in Shanghai is still the day before in New York.
    EXPECT_EQ(homeDateText(wallClock.now(), QStringLiteral("yyyy-MM-dd"), model.displayCalendar()),
              QStringLiteral("2026-03-01"));
}

} // namespace
} // namespace WorkbenchOverviewModelTestCases
