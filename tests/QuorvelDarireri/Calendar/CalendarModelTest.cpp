#include "QuorvelDarireri/Calendar/CalendarModel.h"

#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <fstream>
#include <sstream>
#include <thread>

namespace QuorvelDarireri::CalendarTesting {
namespace {

using namespace ZazovoruVoda;

std::string readBytes(const std::filesystem::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void writeBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

using CalendarModelTest = CalendarModelFixture;

// ===== construction =====

struct StartCase
{
    const char *name;
    std::optional<std::string> displayBytes;
    std::optional<std::string> reminderBytes;
    std::optional<std::string> errorMessage;
    bool storageError;
};

class CalendarModelStartTest : public CalendarModelFixture, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(CalendarModelStartTest, BrokenFilesAtStartAreKeptAndReported)
{
    const StartCase &row = GetParam();
    if (row.displayBytes)
        writeBytes(folder / "calendar-display.json", *row.displayBytes);
    if (row.reminderBytes)
        writeBytes(folder / "reminders.json", *row.reminderBytes);

    const auto model = makeModel();

    EXPECT_EQ(model->errorMessage(), row.errorMessage);
    EXPECT_EQ(model->storageError().has_value(), row.storageError);
    EXPECT_EQ(model->hasService(), !row.storageError);
    if (row.storageError) {
        EXPECT_TRUE(model->storageError()->starts_with("本机提醒读取失败，原文件已保留。\n"));
    }
    EXPECT_TRUE(model->hiddenSources().empty());
    EXPECT_TRUE(model->holidaysEnabled());
    EXPECT_TRUE(model->localReminders().empty());
    EXPECT_EQ(model->preferences(), ReminderPreferences{});
    // Neither file is touched by reading it.
    if (row.displayBytes) {
        EXPECT_EQ(readBytes(folder / "calendar-display.json"), *row.displayBytes);
    }
    if (row.reminderBytes) {
        EXPECT_EQ(readBytes(folder / "reminders.json"), *row.reminderBytes);
    }
    // The folder is not made at construction.
    if (!row.displayBytes && !row.reminderBytes) {
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CalendarModelStartTest,
                         ::testing::Values(StartCase{"NoFiles", std::nullopt, std::nullopt, std::nullopt, false},
                                           StartCase{"BrokenDisplay", "{\"hiddenSources\": [\"\"]}", std::nullopt,
                                                     CalendarModel::kDisplayPreferencesReadFailure, false},
                                           StartCase{"BrokenReminders", std::nullopt, "{not json", std::nullopt, true},
                                           StartCase{"BothBroken", "[1]",
                                                     "{\"version\": 2, \"reminders\": [], \"preferences\": {}}",
                                                     CalendarModel::kDisplayPreferencesReadFailure, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The provider may wait on the session bus, so the two access states are asked on the worker, as its first job,
// queued by construction itself: nothing is asked on this thread, and the answer is published, with the change
// signal, before the first refresh reads anything.
TEST_F(CalendarModelTest, TheAccessStatesAreTheWorkersFirstQuestionAndArePublishedBeforeAnyRead)
{
    struct Case
    {
        const char *name;
        CalendarAccess calendar;
        CalendarAccess reminders;
    };
    const Case cases[] = {
        {"both granted", CalendarAccess::granted, CalendarAccess::granted},
        {"calendar granted, reminders denied", CalendarAccess::granted, CalendarAccess::denied},
        {"calendar restricted, reminders granted", CalendarAccess::restricted, CalendarAccess::granted},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        system->calendarAccess = row.calendar;
        system->remindersAccess = row.reminders;
        system->authorizationQueries = 0;
        system->reads = 0;
        const auto model = makeModel();
        EXPECT_EQ(system->authorizationQueries.load(), 0) << "the provider was asked on the GUI thread";
        EXPECT_EQ(model->calendarAccess(), CalendarAccess::notDetermined);
        EXPECT_EQ(model->remindersAccess(), CalendarAccess::notDetermined);
        ASSERT_EQ(executor->pendingCount(), 1u) << "construction queued no question on the worker";

        std::vector<std::pair<CalendarAccess, CalendarAccess>> announced;
        QObject::connect(model.get(), &CalendarModel::changed, model.get(),
                         [&] { announced.emplace_back(model->calendarAccess(), model->remindersAccess()); });
        ASSERT_TRUE(executor->runNext());
        EXPECT_EQ(system->authorizationQueries.load(), 2);
        deliver();
        EXPECT_EQ(model->calendarAccess(), row.calendar);
        EXPECT_EQ(model->remindersAccess(), row.reminders);
        EXPECT_FALSE(announced.empty()) << "no change signal";
        if (!announced.empty()) {
            EXPECT_EQ(announced.back(), std::pair(row.calendar, row.reminders));
        }
        EXPECT_EQ(system->reads.load(), 0) << "the answer waited for a refresh";

        settle();
        EXPECT_EQ(model->calendarAccess(), row.calendar);
        EXPECT_EQ(model->remindersAccess(), row.reminders);
    }
}

TEST_F(CalendarModelTest, BlockedDisplayPreferencesRefuseEveryWrite)
{
    writeBytes(folder / "calendar-display.json", "{\"holidaysEnabled\": \"yes\"}");
    const auto model = makeModel();
    model->setErrorMessage(std::nullopt);

    model->setSource("A", false);
    model->setHolidaysEnabled(false);

    EXPECT_TRUE(model->hiddenSources().empty());
    EXPECT_TRUE(model->holidaysEnabled());
    EXPECT_EQ(model->errorMessage(), std::string(CalendarModel::kDisplayPreferencesReadFailure));
    EXPECT_EQ(readBytes(folder / "calendar-display.json"), "{\"holidaysEnabled\": \"yes\"}");
}

// ===== display-preference limits on writing =====

struct WriteLimitCase
{
    const char *name;
    std::size_t keys;
    std::string keyStem;
    bool accepted;
};

class CalendarDisplayWriteLimitTest : public CalendarModelFixture, public ::testing::WithParamInterface<WriteLimitCase>
{
};

std::string repeated(const std::string &unit, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

TEST_P(CalendarDisplayWriteLimitTest, AWriteBeyondTheReadingLimitsIsRefused)
{
    const WriteLimitCase &row = GetParam();
    const auto model = makeModel();
    model->setSource("kept", false);
    ASSERT_EQ(model->hiddenSources(), std::set<std::string>{"kept"});
    const std::string before = readBytes(folder / "calendar-display.json");

    std::set<std::string> keys{"kept"};
    for (std::size_t i = 1; i < row.keys; ++i)
        keys.insert(row.keyStem + std::to_string(i));
    const bool saved = model->saveDisplayPreferences(keys, true);

    EXPECT_EQ(saved, row.accepted);
    if (row.accepted) {
        // What was written reads back at the next start.
        const auto reopened = makeModel();
        EXPECT_EQ(reopened->hiddenSources(), keys);
        EXPECT_FALSE(reopened->errorMessage().has_value());
    } else {
        ASSERT_TRUE(model->errorMessage().has_value());
        EXPECT_TRUE(model->errorMessage()->starts_with("无法保存日历显示偏好："));
        EXPECT_EQ(readBytes(folder / "calendar-display.json"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CalendarDisplayWriteLimitTest,
                         ::testing::Values(WriteLimitCase{"FiveThousandKeys", 5000, "k", true},
                                           WriteLimitCase{"FiveThousandOneKeys", 5001, "k", false},
                                           WriteLimitCase{"ChineseKeysOf1024Characters", 3, repeated("日", 1023), true},
                                           WriteLimitCase{"KeyOf1025Characters", 2, repeated("x", 1024), false},
                                           WriteLimitCase{"OverAMillionBytes", 400, repeated("历", 1000), false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CalendarModelTest, DisplayPreferencesFolderIsOwnerOnly)
{
    const auto model = makeModel();
    model->setHolidaysEnabled(false);
    EXPECT_FALSE(model->holidaysEnabled());
    const auto permissions = std::filesystem::status(folder).permissions();
    EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    EXPECT_EQ(std::filesystem::status(folder / "calendar-display.json").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(CalendarModelTest, AFailedDisplayWriteKeepsThePublishedSet)
{
    // The folder cannot be made below a regular file.
    writeBytes(folder.parent_path() / "blocker", "x");
    folder = folder.parent_path() / "blocker" / "Calendar";
    const auto model = makeModel();
    model->setSource("A", false);
    EXPECT_TRUE(model->hiddenSources().empty());
    ASSERT_TRUE(model->errorMessage().has_value());
    EXPECT_TRUE(model->errorMessage()->starts_with("无法保存日历显示偏好："));
}

// ===== refresh, generations and interleavings =====

TEST_F(CalendarModelTest, AnOlderRefreshIsDroppedAndTheNewerOneOwnsLoading)
{
    system->storedReminders.push_back([&] {
        auto item = localReminder("S1", "旧的");
        item.origin = ReminderOrigin::system;
        return item;
    }());
    const auto model = makeModel();
    connectAll(*model);
    ASSERT_EQ(model->systemReminders().size(), 1u);

    model->refresh();
    ASSERT_EQ(executor->runNext(), true); // the first refresh read the old reminder
    system->storedReminders.front().title = "新的";
    model->refresh();
    deliver(); // the first refresh's answer arrives after the second started
    EXPECT_EQ(model->systemReminders().front().title, "旧的");
    EXPECT_TRUE(model->isLoading());

    settle();
    EXPECT_EQ(model->systemReminders().front().title, "新的");
    EXPECT_FALSE(model->isLoading());
}

TEST_F(CalendarModelTest, AChangeOfASystemReminderVoidsARefreshUnderWay)
{
    auto stored = localReminder("S1", "原标题");
    stored.origin = ReminderOrigin::system;
    stored.calendarID = "list-1";
    system->storedReminders.push_back(stored);
    const auto model = makeModel();
    connectAll(*model);

    model->refresh();
    ASSERT_TRUE(executor->runNext()); // reads "原标题"
    auto changed = model->systemReminders().front();
    // The toggle is queued behind the refresh's delivery; run it before delivering the refresh.
    model->complete(changed);
    ASSERT_TRUE(executor->runNext());
    deliver();
    ASSERT_EQ(model->systemReminders().size(), 1u);
    EXPECT_TRUE(model->systemReminders().front().isCompleted);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(CalendarModelTest, DisconnectingDuringAMiniReadLeavesItUnapplied)
{
    auto stored = localReminder("S1", "系统");
    stored.origin = ReminderOrigin::system;
    system->storedReminders.push_back(stored);
    const auto model = makeModel();
    connectAll(*model);
    ASSERT_EQ(model->systemReminders().size(), 1u);

    bool answered = false;
    model->readMiniAgenda("Asia/Shanghai", [&] { answered = true; });
    model->disconnectSource(CalendarPermissionTarget::reminders);
    settle();

    EXPECT_TRUE(answered);
    EXPECT_TRUE(model->systemReminders().empty());
    EXPECT_FALSE(model->preferences().remindersConnected);
    EXPECT_FALSE(model->isWorking());
}

TEST_F(CalendarModelTest, ConcurrentMiniReadsShareOneReadAndAnotherZoneWaits)
{
    const auto model = makeModel();
    connectAll(*model);
    const int eventsBefore = system->eventReads;
    const int remindersBefore = system->reminderReads;

    int answers = 0;
    model->readMiniAgenda("Asia/Shanghai", [&] { ++answers; });
    model->readMiniAgenda("Asia/Shanghai", [&] { ++answers; });
    ASSERT_EQ(executor->pendingCount(), 1u);
    settle();
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(system->eventReads - eventsBefore, 1);
    EXPECT_EQ(system->reminderReads - remindersBefore, 1);

    model->readMiniAgenda("Asia/Shanghai", [&] { ++answers; });
    model->readMiniAgenda("America/Los_Angeles", [&] { ++answers; });
    settle();
    EXPECT_EQ(answers, 4);
    // The second zone read on its own after the first flight.
    EXPECT_EQ(system->eventReads - eventsBefore, 3);
    const Calendar losAngeles("America/Los_Angeles");
    ASSERT_TRUE(model->overviewLoadedInterval().has_value());
    EXPECT_EQ(model->overviewLoadedInterval()->start, *losAngeles.startOfDay(wallClock.now()));
}

TEST_F(CalendarModelTest, ACancelledMiniReadNeverAnswersAndAFlightOfCancelledCallersAppliesNothing)
{
    const auto model = makeModel();
    connectAll(*model);
    const Calendar shanghai("Asia/Shanghai");
    system->storedEvents.push_back(
        {"E1", "会", "", wallClock.now(), wallClock.now().addingSeconds(3600), false, "日历", "", "cal"});

    struct Case
    {
        const char *name;
        bool cancelFirst;
        bool cancelSecond;
        int answers;
        bool applied;
    };
    for (const Case &row :
         {Case{"every caller cancelled", true, true, 0, false}, Case{"one of two cancelled", true, false, 1, true},
          Case{"none cancelled", false, false, 2, true}}) {
        SCOPED_TRACE(row.name);
        model->refresh();
        settle();
        system->storedEvents.push_back(
            {"E2", "新会", "", wallClock.now(), wallClock.now().addingSeconds(60), false, "日历", "", "cal"});
        const std::size_t before = model->overviewEventValues().size();
        int answers = 0;
        auto first = model->readMiniAgenda("Asia/Shanghai", [&] { ++answers; });
        auto second = model->readMiniAgenda("Asia/Shanghai", [&] { ++answers; });
        if (row.cancelFirst)
            first.cancel();
        if (row.cancelSecond)
            second.cancel();
        settle();
        EXPECT_EQ(answers, row.answers);
        EXPECT_EQ(model->overviewEventValues().size() != before, row.applied);
        EXPECT_FALSE(model->isLoading()) << "a flight that applies nothing still ends its loading";
        system->storedEvents.pop_back();
    }
    // A caller that cancels while waiting behind another zone's flight is not asked again.
    int late = 0;
    model->readMiniAgenda("Asia/Shanghai");
    auto other = model->readMiniAgenda("America/Los_Angeles", [&] { ++late; });
    other.cancel();
    settle();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(model->overviewLoadedInterval()->start, *shanghai.startOfDay(wallClock.now()));
}

TEST_F(CalendarModelTest, ARefreshAMiniReadLocksOutIsReadAgainOnceTheFlightIsDone)
{
    const auto model = makeModel();
    connectAll(*model);
    struct Case
    {
        const char *name;
        bool refreshUnderWay;
        bool cancel;
        int eventReads;
    };
    // A refresh reads three intervals (displayed month, today, seven days), a mini read one.
    for (const Case &row :
         {Case{"the only caller went away", true, true, 3 + 1 + 3},
          Case{"the caller was answered", true, false, 3 + 1 + 3}, Case{"no refresh under way", false, false, 1}}) {
        SCOPED_TRACE(row.name);
        const std::string id = std::string("E-") + row.name;
        system->setEvents(
            {{id, "会", "", wallClock.now(), wallClock.now().addingSeconds(3600), false, "日历", "", "cal"}});
        const int readsBefore = system->eventReads;
        if (row.refreshUnderWay)
            model->refresh();
        auto read = model->readMiniAgenda(model->displayTimeZone());
        if (row.cancel)
            read.cancel();
        settle();
        EXPECT_EQ(system->eventReads - readsBefore, row.eventReads);
        EXPECT_FALSE(model->isLoading());
        // Without a refresh under way the mini read fills the seven days alone, as designed.
        std::vector<const std::vector<ZazovoruVoda::CalendarEventItem> *> lists{&model->overviewEventValues()};
        if (row.refreshUnderWay)
            lists.insert(lists.end(), {&model->events(), &model->todayEvents()});
        for (const auto *list : lists) {
            ASSERT_EQ(list->size(), 1u);
            EXPECT_EQ(list->front().id, id);
        }
        ASSERT_TRUE(model->overviewLoadedInterval());
        EXPECT_EQ(*model->overviewLoadedInterval(), model->upcomingInterval());
    }
}

TEST_F(CalendarModelTest, AFullRefreshVoidsAFlightsApply)
{
    const auto model = makeModel();
    connectAll(*model);
    system->storedEvents.push_back(
        {"E1", "会", "", wallClock.now(), wallClock.now().addingSeconds(3600), false, "日历", "", "cal"});

    model->readMiniAgenda("Asia/Shanghai");
    ASSERT_TRUE(executor->runNext()); // the flight read the event
    system->storedEvents.clear();
    model->refresh();
    deliver();
    EXPECT_TRUE(model->overviewEventValues().empty());
    EXPECT_TRUE(model->isLoading());
    settle();
    EXPECT_TRUE(model->overviewEventValues().empty());
    EXPECT_FALSE(model->isLoading());
}

TEST_F(CalendarModelTest, FailedReadsKeepTheLastGoodListsAndSayWhy)
{
    system->storedEvents.push_back(
        {"E1", "会", "", wallClock.now(), wallClock.now().addingSeconds(3600), false, "日历", "", "cal"});
    const auto model = makeModel();
    connectAll(*model);
    ASSERT_EQ(model->overviewEventValues().size(), 1u);

    system->eventFailure = ReminderError::unavailable("断开了");
    model->refresh();
    settle();
    EXPECT_EQ(model->overviewEventValues().size(), 1u);
    EXPECT_FALSE(model->overviewLoadedInterval().has_value());
    EXPECT_EQ(model->overviewReadError(), std::string("日程读取失败"));
    EXPECT_EQ(model->errorMessage(), std::string("首页七天日历读取失败：断开了"));

    system->reminderReadFailure = ReminderError::unavailable("没有回应");
    model->readMiniAgenda("Asia/Shanghai");
    settle();
    EXPECT_EQ(model->remindersReadError(), std::string("系统提醒读取失败"));
}

TEST_F(CalendarModelTest, EventOnlySourcesFollowTheProvidersInCodePointOrder)
{
    system->sources = {{"cal", "日历", "本机"}};
    system->storedEvents = {
        {"E1", "一", "", wallClock.now(), wallClock.now().addingSeconds(60), false, "apple", "", std::nullopt},
        {"E2", "二", "", wallClock.now(), wallClock.now().addingSeconds(60), false, "Banana", "", "B-id"},
        {"E3", "三", "", wallClock.now(), wallClock.now().addingSeconds(60), false, "日历", "", "cal"}};
    const auto model = makeModel();
    connectAll(*model);
    const std::vector<CalendarSourceDescriptor> expected{
        {"cal", "日历", "本机"}, {"B-id", "Banana", ""}, {"apple", "apple", ""}};
    EXPECT_EQ(model->calendarSources(), expected);

    model->setSource("apple", false);
    EXPECT_EQ(model->visibleEvents().size(), 2u);
}

// ===== display time zone =====

TEST_F(CalendarModelTest, ShanghaiToLosAngelesKeepsTheCivilDay)
{
    const Calendar shanghai("Asia/Shanghai");
    wallClock.set(*shanghai.date(2026, 3, 2, 0, 30));
    const auto model = makeModel();
    settle();
    model->selectDay(wallClock.now());
    QSignalSpy refreshes(model.get(), &CalendarModel::refreshStarted);

    model->setDisplayTimeZone("America/Los_Angeles");
    settle();

    const Calendar losAngeles("America/Los_Angeles");
    EXPECT_EQ(model->selectedDay(), *losAngeles.date(2026, 3, 2, 0, 0));
    EXPECT_EQ(model->displayedMonth(), *losAngeles.date(2026, 3, 2, 0, 0));
    EXPECT_FALSE(model->overviewLoadedInterval().has_value());
    EXPECT_EQ(refreshes.count(), 1);

    model->setDisplayTimeZone("America/Los_Angeles");
    settle();
    EXPECT_EQ(refreshes.count(), 1);
}

// ===== connection sentences =====

struct ConnectionCase
{
    const char *name;
    CalendarPermissionTarget target;
    CalendarAccess accessAfter;
    bool grants;
    std::optional<std::string> requestError;
    std::string message;
    bool offersButton;
    /// The request answers no and leaves the access as it stands (no calendar service to ask).
    bool refuses = false;
};

class CalendarConnectionTest : public CalendarModelFixture, public ::testing::WithParamInterface<ConnectionCase>
{
};

TEST_P(CalendarConnectionTest, ARefusedConnectionSaysWhyAndKeepsPreferences)
{
    const ConnectionCase &row = GetParam();
    const auto model = makeModel();
    settle();
    using Answer = ZazovoruVoda::FakeCalendarSystem::RequestAnswer;
    system->onRequest = row.refuses ? Answer::refuse : row.grants ? Answer::grant : Answer::deny;
    if (row.requestError)
        system->failure = ReminderError::unavailable(*row.requestError);
    system->calendarAccess = row.accessAfter;
    system->remindersAccess = row.accessAfter;

    model->connectSource(row.target);
    settle();

    EXPECT_EQ(model->errorMessage(), row.message);
    EXPECT_EQ(model->permissionSettingsTargets(), row.offersButton ? std::vector<CalendarPermissionTarget>{row.target}
                                                                   : std::vector<CalendarPermissionTarget>{});
    EXPECT_EQ(model->preferences(), ReminderPreferences{});
    EXPECT_FALSE(model->isWorking());
    EXPECT_FALSE(model->connectingSource().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CalendarConnectionTest,
    ::testing::Values(
        ConnectionCase{
            "DeniedCalendar", CalendarPermissionTarget::calendar, CalendarAccess::denied, false, std::nullopt,
            "未允许访问日历。本机提醒仍可正常使用。请在系统设置 → 隐私与安全性 → 日历中允许 Quorvel 访问。", true},
        ConnectionCase{"RequestFailsWhileRestricted", CalendarPermissionTarget::reminders, CalendarAccess::restricted,
                       false, "没有服务", "未找到系统日历服务，无法读取系统日历和提醒。", false},
        ConnectionCase{"NoCalendarService", CalendarPermissionTarget::calendar, CalendarAccess::restricted, false,
                       std::nullopt, "未找到系统日历服务，无法读取系统日历和提醒。", false, true},
        ConnectionCase{"NoReminderService", CalendarPermissionTarget::reminders, CalendarAccess::restricted, false,
                       std::nullopt, "未找到系统日历服务，无法读取系统日历和提醒。", false, true},
        ConnectionCase{"RequestFailsUndecided", CalendarPermissionTarget::reminders, CalendarAccess::notDetermined,
                       false, "超时",
                       "无法完成提醒事项授权：超时\n本机提醒仍可正常使用，请稍后重试或检查系统隐私设置。", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CalendarModelTest, RefusedConnectionSentences)
{
    using Target = CalendarPermissionTarget;
    for (const Target target : {Target::calendar, Target::reminders})
        EXPECT_EQ(CalendarModel::accessFailure(target, CalendarAccess::restricted),
                  (CalendarModel::ConnectionFailure{"未找到系统日历服务，无法读取系统日历和提醒。", std::nullopt}))
            << "without a calendar service there is no setting to open";
    EXPECT_EQ(CalendarModel::accessFailure(Target::calendar, CalendarAccess::notDetermined).message,
              "日历授权尚未完成，连接未开启。请重试；如果系统没有显示授权提示，可前往系统设置检查权限。本机提醒仍可正常"
              "使用。");
    EXPECT_EQ(CalendarModel::accessFailure(Target::calendar, CalendarAccess::granted).message,
              CalendarModel::accessFailure(Target::calendar, CalendarAccess::notDetermined).message);
}

TEST_F(CalendarModelTest, ConnectingWithoutAServiceNamesTheStorageError)
{
    writeBytes(folder / "reminders.json", "{");
    const auto model = makeModel();
    settle();
    model->connectSource(CalendarPermissionTarget::calendar);
    settle();
    ASSERT_TRUE(model->errorMessage().has_value());
    EXPECT_TRUE(model->errorMessage()->starts_with("无法保存日历连接设置：本机提醒读取失败，原文件已保留。\n"));
    EXPECT_TRUE(model->permissionSettingsTargets().empty());
}

TEST_F(CalendarModelTest, ConnectingTurnsOnOnlyThatSourceAndKeepsLocalReminders)
{
    const auto model = makeModel();
    settle();
    model->save(
        CalendarReminderDraft(localReminder("L1", "买菜"), true, wallClock.now(), model->calendar(), wallClock.now()));
    settle();
    const std::string before = readBytes(folder / "reminders.json");
    const auto reminders = ReminderStore::decode(before).reminders;

    model->connectSource(CalendarPermissionTarget::reminders);
    settle();

    EXPECT_EQ(model->preferences(), (ReminderPreferences{false, true, false}));
    EXPECT_EQ(ReminderStore::decode(readBytes(folder / "reminders.json")).reminders, reminders);
    EXPECT_TRUE(model->isRemindersConnected());
    EXPECT_FALSE(model->errorMessage().has_value());
}

// ===== busy refusals =====

struct BusyCase
{
    const char *name;
    std::function<void(CalendarModel &, const ReminderItem &)> act;
};

class CalendarBusyTest : public CalendarModelFixture, public ::testing::WithParamInterface<BusyCase>
{
};

TEST_P(CalendarBusyTest, ASecondOperationWhileOneRunsIsIgnored)
{
    const auto model = makeModel();
    settle();
    model->save(CalendarReminderDraft(localReminder("L1", "第一条"), true, wallClock.now(), model->calendar(),
                                      wallClock.now()));
    settle();
    model->complete(model->localReminders().front());
    settle();
    ASSERT_TRUE(model->undoRecord().has_value());
    const ReminderItem existing = model->localReminders().front();
    ASSERT_TRUE(existing.isCompleted);

    model->beginEditing(existing);
    model->save(*model->editor()); // now busy until its refresh finishes
    ASSERT_TRUE(model->isWorking());
    const auto preferencesBefore = model->preferences();
    GetParam().act(*model, existing);
    settle();

    EXPECT_EQ(model->preferences(), preferencesBefore);
    EXPECT_FALSE(model->isWorking());
    // Only the first save reached the document: the reminder is as the save left it and nothing else changed.
    const auto document = ReminderStore::decode(readBytes(folder / "reminders.json"));
    ASSERT_EQ(document.reminders.size(), 1u);
    EXPECT_EQ(document.reminders.front().id, "L1");
    EXPECT_TRUE(document.reminders.front().isCompleted);
    EXPECT_EQ(document.preferences, preferencesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CalendarBusyTest,
    ::testing::Values(
        BusyCase{"Complete", [](CalendarModel &m, const ReminderItem &r) { m.complete(r); }},
        BusyCase{"Delete",
                 [](CalendarModel &m, const ReminderItem &r) {
                     bool answer = true;
                     m.deleteReminder(r, [&](bool deleted) { answer = deleted; });
                     EXPECT_FALSE(answer);
                 }},
        BusyCase{"Undo", [](CalendarModel &m, const ReminderItem &) { m.undo(); }},
        BusyCase{"Connect",
                 [](CalendarModel &m, const ReminderItem &) { m.connectSource(CalendarPermissionTarget::calendar); }},
        BusyCase{"Disconnect", [](CalendarModel &m,
                                  const ReminderItem &) { m.disconnectSource(CalendarPermissionTarget::calendar); }},
        BusyCase{"EnableNotifications", [](CalendarModel &m, const ReminderItem &) { m.enableNotifications(); }},
        BusyCase{"SecondSave",
                 [](CalendarModel &m, const ReminderItem &r) {
                     bool answer = true;
                     auto copy = r;
                     copy.id = "L2";
                     m.save(CalendarReminderDraft(copy, true, r.createdAt, m.calendar(), r.createdAt),
                            [&](bool saved) { answer = saved; });
                     EXPECT_FALSE(answer);
                 }},
        BusyCase{"DismissEditor",
                 [](CalendarModel &m, const ReminderItem &) {
                     m.dismissEditor();
                     EXPECT_TRUE(m.editor().has_value());
                 }}),
    [](const auto &info) { return std::string(info.param.name); });

// ===== undo sequences =====

struct UndoStep
{
    enum class Kind { complete, remove, undo, failNextWrite } kind;
};

struct UndoCase
{
    const char *name;
    std::vector<UndoStep::Kind> steps;
    bool present;
    bool completed;
    std::optional<std::string> undoMessage;
};

class CalendarUndoTest : public CalendarModelFixture, public ::testing::WithParamInterface<UndoCase>
{
};

TEST_P(CalendarUndoTest, UndoRevertsTheLastChangeOnly)
{
    const UndoCase &row = GetParam();
    const auto model = makeModel();
    settle();
    model->save(CalendarReminderDraft(localReminder("L1", "写报告"), true, wallClock.now(), model->calendar(),
                                      wallClock.now()));
    settle();

    for (const auto step : row.steps) {
        const auto current =
            model->localReminders().empty() ? std::nullopt : std::optional(model->localReminders().front());
        switch (step) {
        case UndoStep::Kind::complete:
            model->complete(*current);
            break;
        case UndoStep::Kind::remove:
            model->deleteReminder(*current);
            break;
        case UndoStep::Kind::undo:
            model->undo();
            break;
        case UndoStep::Kind::failNextWrite:
            // A folder where the backup copy goes makes the next document write fail.
            std::filesystem::remove(folder / "reminders.json.previous");
            std::filesystem::create_directory(folder / "reminders.json.previous");
            break;
        }
        settle();
    }

    ASSERT_EQ(model->localReminders().size(), row.present ? 1u : 0u);
    if (row.present) {
        EXPECT_EQ(model->localReminders().front().id, "L1");
        EXPECT_EQ(model->localReminders().front().isCompleted, row.completed);
    }
    EXPECT_EQ(model->undoMessage(), row.undoMessage);
}

using K = UndoStep::Kind;
INSTANTIATE_TEST_SUITE_P(
    Rows, CalendarUndoTest,
    ::testing::Values(
        UndoCase{"CompleteOffersUndo", {K::complete}, true, true, "已完成「写报告」"},
        UndoCase{"CompleteThenUndo", {K::complete, K::undo}, true, false, std::nullopt},
        UndoCase{"TwoTogglesUndoOnlyTheSecond", {K::complete, K::complete, K::undo}, true, true, std::nullopt},
        UndoCase{"ReopenOffersMoveBack", {K::complete, K::complete}, true, false, "已移回待办"},
        UndoCase{"DeleteThenUndoBringsItBack", {K::remove, K::undo}, true, false, std::nullopt},
        UndoCase{"FailedUndoKeepsTheOffer", {K::remove, K::failNextWrite, K::undo}, false, false, "已删除「写报告」"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CalendarModelTest, AFailedUndoCanBeTriedAgain)
{
    const auto model = makeModel();
    settle();
    model->save(CalendarReminderDraft(localReminder("L1", "写报告"), true, wallClock.now(), model->calendar(),
                                      wallClock.now()));
    settle();
    model->deleteReminder(model->localReminders().front());
    settle();
    std::filesystem::remove(folder / "reminders.json.previous");
    std::filesystem::create_directory(folder / "reminders.json.previous");
    model->undo();
    settle();
    ASSERT_TRUE(model->errorMessage().has_value());
    EXPECT_TRUE(model->errorMessage()->starts_with("撤销失败，操作记录仍保留："));

    std::filesystem::remove(folder / "reminders.json.previous");
    model->undo();
    settle();
    ASSERT_EQ(model->localReminders().size(), 1u);
    EXPECT_EQ(model->localReminders().front().id, "L1");
    EXPECT_FALSE(model->undoRecord().has_value());
}

TEST_F(CalendarModelTest, ADeletedSystemReminderComesBackAsANewOne)
{
    auto stored = localReminder("S1", "系统");
    stored.origin = ReminderOrigin::system;
    stored.calendarID = "list-1";
    system->storedReminders.push_back(stored);
    const auto model = makeModel();
    connectAll(*model);
    model->deleteReminder(model->systemReminders().front());
    settle();
    EXPECT_TRUE(model->systemReminders().empty());
    model->undo();
    settle();
    ASSERT_EQ(model->systemReminders().size(), 1u);
    EXPECT_NE(model->systemReminders().front().id, "S1");
    ASSERT_FALSE(system->saves.empty());
    EXPECT_TRUE(system->saves.back().second);
}

// ===== the reminder document =====

TEST_F(CalendarModelTest, AFailedWriteLeavesTheDocumentByteIdentical)
{
    const auto model = makeModel();
    settle();
    model->save(CalendarReminderDraft(localReminder("L1", "第一条"), true, wallClock.now(), model->calendar(),
                                      wallClock.now()));
    settle();
    const std::string before = readBytes(folder / "reminders.json");
    std::filesystem::remove(folder / "reminders.json.previous");
    std::filesystem::create_directory(folder / "reminders.json.previous");

    bool saved = true;
    model->beginNewEntry(wallClock.now());
    auto draft = *model->editor();
    draft.item.title = "第二条";
    model->save(draft, [&](bool answer) { saved = answer; });
    settle();

    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(folder / "reminders.json"), before);
    EXPECT_EQ(model->localReminders().size(), 1u);
    EXPECT_TRUE(model->editor().has_value());
    EXPECT_TRUE(model->errorMessage().has_value());
    EXPECT_FALSE(model->isWorking());
}

TEST_F(CalendarModelTest, ARestoreKeepsAPreservedCopyOfTheBrokenDocument)
{
    {
        const auto model = makeModel();
        settle();
        model->save(CalendarReminderDraft(localReminder("L1", "第一条"), true, wallClock.now(), model->calendar(),
                                          wallClock.now()));
        settle();
        model->save(CalendarReminderDraft(localReminder("L2", "第二条"), true, wallClock.now(), model->calendar(),
                                          wallClock.now()));
        settle();
    }
    writeBytes(folder / "reminders.json", "{broken");
    const auto model = makeModel();
    settle();
    ASSERT_TRUE(model->storageError().has_value());
    EXPECT_TRUE(model->hasRestorableBackup());

    model->restoreBackup();
    settle();

    EXPECT_FALSE(model->storageError().has_value());
    ASSERT_EQ(model->localReminders().size(), 1u);
    EXPECT_EQ(model->localReminders().front().id, "L1");
    int preserved = 0;
    for (const auto &item : std::filesystem::directory_iterator(folder))
        if (item.path().filename().string().starts_with("reminders.json.preserved-")) {
            ++preserved;
            EXPECT_EQ(readBytes(item.path()), "{broken");
        }
    EXPECT_EQ(preserved, 1);
}

TEST_F(CalendarModelTest, RestoringWithoutABackupReportsAndKeepsTheState)
{
    writeBytes(folder / "reminders.json", "{broken");
    const auto model = makeModel();
    settle();
    EXPECT_FALSE(model->hasRestorableBackup());
    model->restoreBackup();
    settle();
    ASSERT_TRUE(model->errorMessage().has_value());
    EXPECT_TRUE(model->errorMessage()->starts_with("无法恢复提醒备份："));
    EXPECT_TRUE(model->storageError().has_value());
    EXPECT_EQ(readBytes(folder / "reminders.json"), "{broken");
}

// ===== notifications schedule =====

TEST_F(CalendarModelTest, SixtyOneTimedRemindersKeepTheNearestSixtyAndSaySo)
{
    notifier->access = CalendarAccess::granted;
    const auto model = makeModel();
    settle();
    model->enableNotifications();
    settle();
    ASSERT_TRUE(model->preferences().notificationsEnabled);

    for (int i = 0; i < 61; ++i) {
        model->save(CalendarReminderDraft(localReminder("R" + std::to_string(i), "提醒" + std::to_string(i),
                                                        timedDue(2026, 3, 3 + i / 24, i % 24, 0)),
                                          true, wallClock.now(), model->calendar(), wallClock.now()));
        settle();
    }
    ASSERT_EQ(notifier->schedule.size(), 60u);
    EXPECT_EQ(notifier->schedule.front().id, "quorvel.local-reminder.R0");
    EXPECT_EQ(notifier->schedule.back().id, "quorvel.local-reminder.R59");
    EXPECT_EQ(model->notificationMessage(), std::string(CalendarModel::kTooManyNotifications));

    model->deleteReminder(model->localReminders().back());
    settle();
    EXPECT_EQ(notifier->schedule.size(), 60u);
    EXPECT_FALSE(model->notificationMessage().has_value());

    model->disableNotifications();
    settle();
    EXPECT_TRUE(notifier->schedule.empty());
    EXPECT_EQ(model->localReminders().size(), 60u);
}

TEST_F(CalendarModelTest, FreezeSuspendAndResumeAroundAQuit)
{
    notifier->access = CalendarAccess::granted;
    const auto model = makeModel();
    settle();
    model->enableNotifications();
    settle();
    model->save(CalendarReminderDraft(localReminder("R1", "开会", timedDue(2026, 3, 3, 10, 0)), true, wallClock.now(),
                                      model->calendar(), wallClock.now()));
    settle();
    ASSERT_EQ(notifier->schedule.size(), 1u);

    model->freezeForQuit();
    const int replacements = notifier->replacements;
    model->scheduleNotificationRefresh();
    settle();
    EXPECT_EQ(notifier->replacements, replacements);

    std::optional<std::optional<QString>> prepared;
    model->prepareForQuit([&](std::optional<QString> error) { prepared = error; });
    settle();
    ASSERT_TRUE(prepared.has_value());
    EXPECT_FALSE(prepared->has_value());
    EXPECT_TRUE(notifier->schedule.empty());

    model->resumeAfterCancelledQuit();
    settle();
    EXPECT_EQ(notifier->schedule.size(), 1u);
    // A resume without a freeze does nothing.
    const int afterResume = notifier->replacements;
    model->resumeAfterCancelledQuit();
    settle();
    EXPECT_EQ(notifier->replacements, afterResume);
}

TEST_F(CalendarModelTest, AFailedRemovalAtQuitReachesTheQuitFlow)
{
    const auto model = makeModel();
    settle();
    notifier->failure = ReminderError::unavailable("通知服务没有回应");
    std::optional<std::optional<QString>> prepared;
    model->freezeForQuit();
    model->prepareForQuit([&](std::optional<QString> error) { prepared = error; });
    settle();
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(*prepared, QStringLiteral("通知服务没有回应"));
}

TEST_F(CalendarModelTest, RequestsDuringAPassFoldIntoOneMorePass)
{
    notifier->access = CalendarAccess::granted;
    const auto model = makeModel();
    settle();
    const int before = notifier->replacements;
    model->scheduleNotificationRefresh();
    model->scheduleNotificationRefresh();
    model->scheduleNotificationRefresh();
    EXPECT_TRUE(executor->runNext());
    model->scheduleNotificationRefresh();
    model->scheduleNotificationRefresh();
    settle();
    EXPECT_EQ(notifier->replacements - before, 2);
}

// ===== editing =====

TEST_F(CalendarModelTest, SavingMovesToTheDueDayAndClearsTheUndoOffer)
{
    const auto model = makeModel();
    settle();
    model->save(CalendarReminderDraft(localReminder("L0", "先有一条"), true, wallClock.now(), model->calendar(),
                                      wallClock.now()));
    settle();
    EXPECT_EQ(model->filter(), ReminderFilter::undated);
    model->complete(model->localReminders().front());
    settle();
    ASSERT_TRUE(model->undoMessage().has_value());

    model->beginNewEntry(*Calendar("Asia/Shanghai").date(2026, 5, 1));
    ASSERT_TRUE(model->editor().has_value());
    EXPECT_FALSE(model->editor()->hasTime);
    auto draft = *model->editor();
    draft.item.title = "劳动节";
    bool saved = false;
    model->save(draft, [&](bool answer) { saved = answer; });
    settle();

    EXPECT_TRUE(saved);
    EXPECT_FALSE(model->editor().has_value());
    EXPECT_FALSE(model->undoMessage().has_value());
    EXPECT_EQ(model->filter(), ReminderFilter::day);
    EXPECT_EQ(model->selectedDay(), *Calendar("Asia/Shanghai").date(2026, 5, 1, 12, 0));
}

TEST_F(CalendarModelTest, NewEntryWhileTheDocumentIsUnusableOpensNoEditor)
{
    writeBytes(folder / "reminders.json", "[]");
    const auto model = makeModel();
    model->beginNewEntry(wallClock.now());
    EXPECT_FALSE(model->editor().has_value());
    EXPECT_EQ(model->errorMessage(), model->storageError());
}

TEST_F(CalendarModelTest, SavingAnEventIntoAHiddenCalendarOpensItsDetails)
{
    system->writableEvents = {{"cal", "工作", "本机"}};
    const auto model = makeModel();
    connectAll(*model);
    model->setSource("cal", false);
    model->beginNewEntry(wallClock.now());
    auto draft = *model->editor();
    draft.item.title = "评审";
    model->updateEditor(draft);
    const CalendarEventDraft event = model->eventDraft(*model->editor());

    bool saved = false;
    model->saveEvent(event, [&](bool answer) { saved = answer; });
    settle();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(model->selectedEvent().has_value());
    EXPECT_EQ(model->selectedEvent()->title, "评审");
    EXPECT_FALSE(model->editor().has_value());

    // A draft that is not the open editor's is refused without a change.
    bool again = true;
    model->saveEvent(event, [&](bool answer) { again = answer; });
    EXPECT_FALSE(again);
}

TEST_F(CalendarModelTest, TheRouterOpensALocalReminderForEditing)
{
    const auto model = makeModel();
    settle();
    model->save(
        CalendarReminderDraft(localReminder("L1", "买菜"), true, wallClock.now(), model->calendar(), wallClock.now()));
    settle();
    EXPECT_TRUE(model->beginEditingLocalReminder("L1"));
    ASSERT_TRUE(model->editor().has_value());
    EXPECT_EQ(model->editor()->item.id, "L1");
    EXPECT_FALSE(model->beginEditingLocalReminder("nope"));
}

// ===== navigation and derived views =====

TEST_F(CalendarModelTest, MovingFromTheThirtyFirstOfJanuaryShowsFebruary)
{
    const Calendar shanghai("Asia/Shanghai");
    wallClock.set(*shanghai.date(2026, 1, 31, 15, 0));
    const auto model = makeModel();
    settle();
    QSignalSpy refreshes(model.get(), &CalendarModel::refreshStarted);
    model->moveDisplayedMonth(1);
    settle();
    EXPECT_EQ(model->selectedDay(), *shanghai.date(2026, 2, 1));
    EXPECT_EQ(*shanghai.components(model->displayedMonth())->day, 28);
    EXPECT_EQ(refreshes.count(), 1);

    model->selectDay(*shanghai.date(2026, 2, 10));
    settle();
    EXPECT_EQ(refreshes.count(), 1);
    model->moveDisplayedMonth(-13);
    EXPECT_EQ(*shanghai.components(model->displayedMonth())->year, 2025);
    EXPECT_EQ(*shanghai.components(model->displayedMonth())->month, 1);
}

TEST_F(CalendarModelTest, MonthEntriesIncludeAReminderAtTheNextMonthsFirstInstant)
{
    const auto model = makeModel();
    settle();
    ReminderDue due = timedDue(2026, 4, 1, 0, 0);
    model->save(CalendarReminderDraft(localReminder("L1", "月初", due), true, wallClock.now(), model->calendar(),
                                      wallClock.now()));
    settle();
    model->selectDay(wallClock.now());
    settle();
    const auto entries = model->monthEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().reminderItem()->id, "L1");
}

TEST_F(CalendarModelTest, PrivacyLinkFallsBackToThePlainPageAndReportsWhenNothingOpens)
{
    const auto model = makeModel();
    model->setErrorMessage("旧的错误");
    int calls = 0;
    settings.accepts = false;
    model->openPrivacySettings(CalendarPermissionTarget::reminders);
    calls = int(settings.opened.size());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(settings.opened.front().toString(),
              QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Reminders"));
    EXPECT_EQ(
        model->errorMessage(),
        std::string("无法打开系统设置。请手动打开「系统设置 → 隐私与安全性 → 提醒事项」，检查 Quorvel 的访问权限。"));
    EXPECT_TRUE(model->permissionSettingsTargets().empty());

    settings.accepts = true;
    model->openPrivacySettings(CalendarPermissionTarget::calendar);
    EXPECT_FALSE(model->errorMessage().has_value());
}

TEST_F(CalendarModelTest, WithoutASettingsOpenerThePrivacyLinkOpensTheCalendarApplication)
{
    struct Case
    {
        const char *name;
        bool handsApplications;
        bool starts;
        std::size_t starting;
        bool cleared;
    };
    const Case cases[] = {
        {"the calendar application starts", true, true, 1, true},
        {"it does not start: each address tries it once", true, false, 2, false},
        {"no default applications", false, true, 0, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        handsApplications = true;
        applications.starts = row.starts;
        applications.opened.clear();
        auto environment = this->environment();
        if (!row.handsApplications)
            environment.defaultApplications = nullptr;
        CalendarModel model(folder, system, notifier, environment);
        model.setErrorMessage("旧的错误");
        model.openPrivacySettings(CalendarPermissionTarget::calendar);
        EXPECT_EQ(applications.opened, std::vector<std::string>(row.starting, "text/calendar"));
        EXPECT_EQ(!model.errorMessage().has_value(), row.cleared);
        EXPECT_TRUE(settings.opened.empty());

        applications.opened.clear();
        model.openSystemCalendarApp();
        EXPECT_EQ(applications.opened, std::vector<std::string>(row.handsApplications ? 1 : 0, "text/calendar"));
    }
}

TEST_F(CalendarModelTest, ErrorMessageAssignmentEmptiesTheTargets)
{
    const auto model = makeModel();
    model->setPermissionSettingsTargets({CalendarPermissionTarget::calendar});
    model->setErrorMessage("x");
    EXPECT_TRUE(model->permissionSettingsTargets().empty());
    model->setPermissionSettingsTargets({CalendarPermissionTarget::calendar});
    EXPECT_EQ(model->permissionSettingsTargets().size(), 1u);
    model->setErrorMessage(std::nullopt);
    EXPECT_TRUE(model->permissionSettingsTargets().empty());
}

// ===== observers and the worker =====

TEST_F(CalendarModelTest, AStoreChangeStartsOneRefreshAndAReleasedModelNone)
{
    auto env = environment();
    env.observes = true;
    auto model = std::make_unique<CalendarModel>(folder, system, notifier, env);
    settle();
    ASSERT_TRUE(system->storeChanged);
    QSignalSpy refreshes(model.get(), &CalendarModel::refreshStarted);
    system->storeChanged();
    settle();
    EXPECT_EQ(refreshes.count(), 1);
    // The application becoming active refreshes once too; going inactive does not.
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationInactive));
    settle();
    EXPECT_EQ(refreshes.count(), 2);

    const auto handler = system->storeChanged;
    model.reset();
    settle();
    if (handler)
        handler(); // a report already on its way when the model went away does nothing
    settle();
    EXPECT_FALSE(system->storeChanged);
}

TEST(CalendarModelWorkerTest, NoProviderCallRunsOnTheMainThread)
{
    QTemporaryDir temporary;
    auto system =
        std::make_shared<ZazovoruVoda::FakeCalendarSystem>(ZazovoruVoda::FakeCalendarSystem::Preset::inMemory);
    system->forbiddenThread = std::this_thread::get_id();
    auto notifier =
        std::make_shared<ZazovoruVoda::FakeReminderNotifications>(ZazovoruVoda::CalendarAccess::notDetermined, true);
    CalendarModelEnvironment environment;
    environment.observes = false;
    auto model = std::make_unique<CalendarModel>(std::filesystem::path(temporary.path().toStdString()), system,
                                                 notifier, environment);
    const auto waitFor = [](const bool &flag) {
        QDeadlineTimer deadline(20000);
        while (!flag && !deadline.hasExpired())
            QuorvelDarireri::TestSupport::serveEvents();
        return flag;
    };
    bool connected = false;
    model->connectSource(CalendarPermissionTarget::reminders, [&] { connected = true; });
    ASSERT_TRUE(waitFor(connected));
    bool read = false;
    model->readMiniAgenda("Asia/Shanghai", [&] { read = true; });
    ASSERT_TRUE(waitFor(read));
    EXPECT_TRUE(model->isRemindersConnected());
    EXPECT_FALSE(system->calledOnForbiddenThread.load());
}

} // namespace
} // namespace QuorvelDarireri::CalendarTesting
