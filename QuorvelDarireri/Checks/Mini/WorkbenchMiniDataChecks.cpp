/*
 * Runs the checks of the Mini cards' data: agenda, quota, device, traffic, provider usage, balance
 * and header, each built from fixtures around one fixed moment and compared with the exact text or
 * fraction expected. Control enters through run and runWith, which pass one MiniDataRun to the
 * scenario functions in order; each builds inputs, asks the data classes for a card and records
 * the verdict. The device snapshot filled in by the reading checks feeds the curve and budget
 * checks, and the context model left by the header checks feeds the calendar checks. Teardown
 * order matters: model, then background threads, then temporary folder.
 */
#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniDataChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniDataRun.h"
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniAIData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaProjection.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniContextData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniDeviceData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniUsageData.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Context/WeatherService.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"
#include "ZazovoruVoda/Foundation/ByteCount.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::Calendar;
using ZazovoruVoda::Date;
using ZazovoruVoda::Uuid;

using namespace MiniDataChecks;

namespace {

/// The weather service's background jobs (its provider calls and cache writes) on threads the run joins before it
/// removes its folder: a cache write still under way would make the folder again after the removal.
class MiniJoinedWeatherRunner final : public ZazovoruVoda::WeatherBackgroundRunner
{
public:
    // Destroying a joinable std::thread terminates the process, so the destructor joins whatever
    // is left. After an explicit join() the list is empty and this returns at once.
    ~MiniJoinedWeatherRunner() override { join(); }

    // A job may itself call start from its own thread, hence the lock around the list. The new
    // thread can begin running before this method returns.
    void start(std::function<void()> job) override
    {
        const std::lock_guard lock(m_mutex);
        m_threads.emplace_back(std::move(job));
    }

    /// Joins every job started so far, and the jobs those started. Call once the service is gone.
    void join()
    {
        // One pass is not enough: a job joined in this pass may have added another thread
        // meanwhile. The loop ends only when a swap finds the list empty.
        for (;;) {
            std::vector<std::thread> started;
            {
                // The lock covers the swap only. Joining while holding it would deadlock with a
                // job that is waiting in start for the same mutex.
                const std::lock_guard lock(m_mutex);
                started.swap(m_threads);
            }
            if (started.empty())
                return;
            for (std::thread &thread : started)
                thread.join();
        }
    }

private:
    // Guards m_threads and is never held during a join.
    std::mutex m_mutex;
    // Threads started and not yet taken over by join(); each one here is still joinable.
    std::vector<std::thread> m_threads;
};

// Returns false for a missing item and for an item without a note, so a check on an expected note
// fails instead of dereferencing an empty optional.
bool miniNoteIs(const std::optional<WorkbenchMiniAgendaItem> &item, const char *note)
{
    return item && item->note && *item->note == QString::fromUtf8(note);
}

// ----- scenario 1: the agenda's event line -----

ZazovoruVoda::CalendarEventItem miniEvent(const char *id, const char *title, Date start, Date end)
{
    ZazovoruVoda::CalendarEventItem event;
    event.id = id;
    event.title = title;
    event.start = start;
    event.end = end;
    event.calendarName = "Fixture";
    return event;
}

// The common starting point of the agenda cases: the display calendar and the fixed moment, with
// no events or reminders. The other fields keep their defaults, so a case that needs an error or a
// disconnected calendar has to set it.
WorkbenchMiniAgendaInputs miniAgendaInputs(const MiniDataRun &run)
{
    WorkbenchMiniAgendaInputs in;
    in.calendar = run.display;
    in.now = run.now;
    return in;
}

// The expected texts place run.now at 10/25 10:24 in the display zone. The fixtures are offsets
// from it in seconds, so a change of run.now shifts the event times and breaks the literal texts
// below.
void runMiniAgendaEventChecks(MiniDataRun &run)
{
    const Date now = run.now;
    // Ten minutes either side of now, so the event is under way; its start is the 10:14 expected
    // below.
    const auto current = miniEvent("current", "进行中的夹具日程", now.addingSeconds(-600), now.addingSeconds(600));
    const auto tomorrow = miniEvent("tomorrow", "明日夹具", now.addingSeconds(86400), now.addingSeconds(90000));
    // Ended one second ago, the nearest case to an ongoing event that must still be passed over.
    const auto finished = miniEvent("finished", "已结束夹具", now.addingSeconds(-3600), now.addingSeconds(-1));
    // Starts 864000 seconds ahead, which is ten days and so outside the seven days named in the
    // expected status text.
    const auto distant = miniEvent("distant", "范围外夹具", now.addingSeconds(864000), now.addingSeconds(950400));
    // Builds one agenda from the given events. The optional change runs last, so it can override
    // anything set before it.
    const auto build = [&run](std::vector<ZazovoruVoda::CalendarEventItem> events,
                              const std::function<void(WorkbenchMiniAgendaInputs &)> &change = {}) {
        WorkbenchMiniAgendaInputs in = miniAgendaInputs(run);
        in.events = std::move(events);
        // Calling an empty std::function throws, and the default argument is an empty one.
        if (change)
            change(in);
        return WorkbenchMiniAgendaData::make(in);
    };

    // The ongoing event is passed last and the list is not in time order, so taking the first
    // entry, or the first that has not ended, would pick the wrong event.
    const auto first = build({tomorrow, finished, current});
    run.record(first.event && first.event->title == QStringLiteral("进行中的夹具日程") &&
                   miniNoteIs(first.event, "进行中"),
               "mini chooses the ongoing event before the next future event");
    run.record(first.event && first.event->dateText == QStringLiteral("10/25 · 10:14"),
               "mini event time uses the display timezone and explicit date");
    const auto next = build({finished, tomorrow});
    run.record(next.event && next.event->title == QStringLiteral("明日夹具"),
               "mini finds tomorrow after today's last event");
    const auto far = build({distant});
    const auto farAgain = build({distant});
    run.record(!far.event && farAgain.eventStatus == QStringLiteral("未来 7 天暂无日程"),
               "mini never claims absence beyond the bounded seven-day horizon");
    // The event is still supplied along with the error. The card has to keep it and show both
    // facts in the note, joined as one text.
    const auto failed = build({current}, [](auto &in) { in.eventError = QStringLiteral("读取失败"); });
    run.record(failed.event && miniNoteIs(failed.event, "上次日程 · 读取失败"),
               "mini retained event has an explicit read-failure status");
    // Unlike the read error above, a disconnected calendar must hide the event even though it is
    // supplied and under way.
    const auto disconnected = build({current}, [](auto &in) { in.calendarConnected = false; });
    run.record(!disconnected.event && disconnected.eventStatus == QStringLiteral("日历未连接"),
               "disconnected calendar cannot reveal an old retained event");
}

// ----- scenario 2: the agenda's reminder line -----

ZazovoruVoda::ReminderItem miniReminder(const char *id, const char *title, std::optional<ZazovoruVoda::ReminderDue> due,
                                        bool completed = false)
{
    ZazovoruVoda::ReminderItem reminder;
    reminder.id = id;
    reminder.title = title;
    reminder.due = std::move(due);
    reminder.isCompleted = completed;
    // Both stamps come from a single reading of the real clock, so they are equal; they have no
    // relation to run.now.
    reminder.createdAt = reminder.updatedAt = Date::now();
    return reminder;
}

// Without an hour the due date is date-only, and the minute is left unset too. With an hour the
// minute is set to 0, so a timed fixture always falls on the full hour.
ZazovoruVoda::ReminderDue miniDue(int year, int month, int day, std::optional<int> hour, std::string zone)
{
    ZazovoruVoda::ReminderDue due;
    due.year = year;
    due.month = month;
    due.day = day;
    if (hour) {
        due.hour = *hour;
        due.minute = 0;
    }
    due.timeZoneIdentifier = std::move(zone);
    return due;
}

void runMiniAgendaReminderChecks(MiniDataRun &run)
{
    // Kiritimati is 14 hours ahead of UTC, so at run.now (14:24 UTC) it is already 10/26 there.
    // Converting this date as an instant would make the reminder overdue; read as a plain calendar
    // date it is due today, which is what the check wants.
    const auto day = miniReminder("day", "日期型夹具", miniDue(2026, 10, 25, std::nullopt, "Pacific/Kiritimati"));
    // 09:00 on 10/26 in Tokyo is 00:00 UTC, which is 20:00 on 10/25 in a display zone four hours
    // behind UTC. Both the hour and the day change on conversion.
    const auto timed = miniReminder("timed", "计时型夹具", miniDue(2026, 10, 26, 9, "Asia/Tokyo"));
    // Its due date is the earliest of all the fixtures, so it would come out first in any list if
    // completed reminders were not dropped.
    const auto done = miniReminder("done", "已完成夹具",
                                   miniDue(2026, 1, 1, std::nullopt, Calendar::current().timeZoneIdentifier()), true);
    // One calendar day before the display day, the smallest distance at which a date-only reminder
    // counts as overdue.
    const auto overdue = miniReminder("overdue", "逾期夹具", miniDue(2026, 10, 24, std::nullopt, "Pacific/Kiritimati"));
    const auto undated = miniReminder("undated", "无日期夹具", std::nullopt);
    // Returns only the reminder line, which is empty when no incomplete reminder is left in the
    // list.
    const auto build = [&run](std::vector<ZazovoruVoda::ReminderItem> reminders) {
        WorkbenchMiniAgendaInputs in = miniAgendaInputs(run);
        in.reminders = std::move(reminders);
        return WorkbenchMiniAgendaData::make(in).reminder;
    };

    const auto civil = build({day});
    const auto civilAgain = build({day});
    run.record(civil && civil->dateText == QStringLiteral("10/25") && !(civilAgain && civilAgain->note),
               "date-only reminders retain their civil date without a fake time or afternoon overdue state");
    const auto instant = build({timed});
    run.record(instant && instant->dateText == QStringLiteral("10/25 · 20:00"),
               "timed reminders convert their actual instant into the display timezone");
    // After the completed one is dropped, the date-only reminder for 10/25 has to come before the
    // one timed at 20:00 that same evening, although it is passed last.
    const auto first = build({done, timed, day});
    run.record(first && first->title == QStringLiteral("日期型夹具"),
               "mini skips completed reminders and orders upcoming civil and timed dates");
    run.record(miniNoteIs(build({overdue}), "已逾期"),
               "date-only overdue state compares days instead of synthetic noon");
    // An undated reminder still yields a line; its date text says the date is not set, whereas a
    // list with only completed reminders yields no line.
    const auto none = build({undated});
    run.record(none && none->dateText == QStringLiteral("未定日期"), "undated reminders have no invented timestamp");
    run.record(!build({done}), "completed-only list reports no incomplete reminder");
}

// ----- scenarios 3 and 4: the AI quota cards -----

struct MiniQuotaFixtures
{
    ZazovoruVoda::AIQuotaSnapshot twoWindows;
    ZazovoruVoda::AIProviderSummary ready;
    ZazovoruVoda::AIProviderSummary weeklyOnly;
};

/// Throws the window's own validation error when a fixture window is refused.
MiniQuotaFixtures miniQuotaFixtures(const MiniDataRun &run)
{
    // The used share comes from the options, so a caller of runWith can vary it. The checks below
    // expect 0%, and a value that make refuses ends the run through the catch in runWith.
    const auto shortWindow =
        ZazovoruVoda::AIQuotaWindow::make(run.options.shortWindowUsedPercent, 45, run.now.addingSeconds(1200));
    // 10080 minutes are seven days, the length behind the weekly label; 27 percent used is later
    // expected as the fraction 0.27.
    const auto weeklyWindow = ZazovoruVoda::AIQuotaWindow::make(27, 10080, run.now.addingSeconds(86400));
    MiniQuotaFixtures fixtures;
    fixtures.twoWindows.provider = AIProvider::codex;
    fixtures.twoWindows.observedAt = run.now;
    fixtures.twoWindows.source = ZazovoruVoda::AIQuotaSource::localSession;
    fixtures.twoWindows.shortWindow = shortWindow;
    fixtures.twoWindows.weeklyWindow = weeklyWindow;
    // Starts as a copy, so provider, observation time and weekly window stay equal to the
    // two-window snapshot. Only the source and the missing short window differ.
    ZazovoruVoda::AIQuotaSnapshot weekly = fixtures.twoWindows;
    weekly.source = ZazovoruVoda::AIQuotaSource::manual;
    weekly.shortWindow.reset();
    fixtures.ready.provider = AIProvider::codex;
    fixtures.ready.state = ZazovoruVoda::AIUsageState::ready;
    fixtures.ready.snapshot = fixtures.twoWindows;
    fixtures.ready.detail = "夹具来源";
    fixtures.weeklyOnly = fixtures.ready;
    fixtures.weeklyOnly.snapshot = weekly;
    fixtures.weeklyOnly.detail = "夹具";
    return fixtures;
}

// Compares length, order and each entry, so a card that keeps its windows but reorders or alters
// one fails.
bool miniWindowsEqual(const std::vector<WorkbenchMiniQuotaData> &a, const std::vector<WorkbenchMiniQuotaData> &b)
{
    return a == b;
}

// The first card, built with everything ready, is the reference: later cases in which old numbers
// must survive are compared with its windows. The machine calendar is used where no clock text is
// checked, and the display calendar where one is.
void runMiniQuotaChecks(MiniDataRun &run, const MiniQuotaFixtures &fixtures)
{
    const Calendar machine = Calendar::current();
    const WorkbenchMiniAIData reference =
        WorkbenchMiniAIData::make(fixtures.ready, AIProvider::codex, run.now, run.display, true);
    // Refers into reference, which must stay alive to the end of this function because the paused
    // and failed cases still read it.
    const auto &windows = reference.windows;
    run.record(windows.size() == 2 && windows[0].label == QStringLiteral("45 分钟") &&
                   windows[1].label == QStringLiteral("每周"),
               "quota labels follow real durations rather than legacy primary/secondary slots");
    // The fraction has to be present and equal to 0. Testing the value alone would not tell a real
    // zero from a reading that is absent.
    run.record(!windows.empty() && windows[0].value == QStringLiteral("0%") && windows[0].fraction &&
                   *windows[0].fraction == 0,
               "a genuine zero quota remains distinct from missing data");
    run.record(reference.detail.contains(QStringLiteral("来源：Codex 本地会话额度")) &&
                   reference.detail.contains(QStringLiteral("10/25 · 10:24")) &&
                   reference.detail.contains(QStringLiteral("重置")),
               "quota help contains source, observation and reset times in the display timezone");
    // 901 seconds is one second past fifteen minutes, while the short window resets only after
    // 1200. The card must therefore go stale through the age of the observation, not because the
    // window has reset.
    const auto expired =
        WorkbenchMiniAIData::make(fixtures.ready, AIProvider::codex, run.now.addingSeconds(901), machine, true);
    run.record(expired.isStale && expired.stateText == QStringLiteral("已过期") &&
                   expired.detail.contains(QStringLiteral("不代表当前")),
               "quota expires between provider refreshes without being shown as current");
    // Exact comparison with 0.27 works because dividing 27 by 100 in double gives the same nearest
    // value as the literal.
    const auto weekly = WorkbenchMiniAIData::make(fixtures.weeklyOnly, AIProvider::codex, run.now, machine, true);
    run.record(weekly.windows.size() == 1 && weekly.windows[0].label == QStringLiteral("每周") &&
                   weekly.windows[0].fraction && *weekly.windows[0].fraction == 0.27 &&
                   weekly.stateText == QStringLiteral("手动记录") &&
                   weekly.availabilityNote == QStringLiteral("5 小时窗口：来源未提供"),
               "weekly-only data shows its real window once and explains an unprovided cycle without a placeholder "
               "meter");
    // The summary holds one provider's numbers and the card is asked for another. It must show no
    // windows and fall back to the loading text, not to an error.
    const auto mismatch = WorkbenchMiniAIData::make(fixtures.ready, AIProvider::claude, run.now, machine, true);
    run.record(mismatch.windows.empty() && mismatch.stateText == QStringLiteral("正在读取"),
               "a provider mismatch cannot display another provider's quota or invented cycle");

    // The source states.
    const auto summary = [](AIProvider provider, ZazovoruVoda::AIUsageState state,
                            std::optional<ZazovoruVoda::AIQuotaSnapshot> snapshot, const char *detail) {
        ZazovoruVoda::AIProviderSummary made;
        made.provider = provider;
        made.state = state;
        made.snapshot = std::move(snapshot);
        made.detail = detail;
        return made;
    };
    // Passes the summary's own provider, so none of the state cases below can fall into the
    // mismatch case. They are all built at run.now, the same moment as the observation.
    const auto card = [&](const ZazovoruVoda::AIProviderSummary &made, bool enabled) {
        return WorkbenchMiniAIData::make(made, made.provider, run.now, machine, enabled);
    };
    using ZazovoruVoda::AIUsageState;
    const auto waiting =
        card(summary(AIProvider::claude, AIUsageState::unavailable, std::nullopt, "已连接，等待真实额度"), true);
    run.record(waiting.windows.empty() && waiting.stateText == QStringLiteral("等待同步") &&
                   waiting.emptyMessage == QStringLiteral("取得真实额度后自动显示"),
               "a connected source without its first observation has an explicit synchronization state");
    // The same state and empty snapshot as the unconnected case further down. The enabled flag
    // separates the two: false reads as switched off, true as not connected.
    const auto off =
        card(summary(AIProvider::claude, AIUsageState::disconnected, std::nullopt, "自动读取已关闭"), false);
    run.record(off.windows.empty() && off.stateText == QStringLiteral("已关闭") &&
                   off.emptyMessage == QStringLiteral("自动读取已关闭"),
               "an off source states that automatic reading is off instead of not connected");
    // The observation is as old as run.now itself, so the stale flag must come from the stopped
    // source and not from age. The windows must equal the reference unchanged.
    const auto paused =
        card(summary(AIProvider::codex, AIUsageState::disconnected, fixtures.twoWindows, "已暂停"), false);
    run.record(paused.stateText == QStringLiteral("已关闭") && paused.isStale &&
                   miniWindowsEqual(paused.windows, windows),
               "a paused subscription keeps the last quota visible and labels it as stopped");
    const auto unconnected =
        card(summary(AIProvider::claude, AIUsageState::disconnected, std::nullopt, "尚未连接"), true);
    run.record(unconnected.windows.empty() && unconnected.stateText == QStringLiteral("未连接"),
               "an unconnected quota source is distinct from waiting for its first observation");
    // The source failed but a snapshot is kept: the state text shows the failure, the detail
    // carries both the source's message and the note on the kept reading, and the numbers stay.
    const auto failed = card(summary(AIProvider::codex, AIUsageState::error, fixtures.twoWindows, "夹具失败"), true);
    run.record(failed.stateText == QStringLiteral("读取失败") && failed.isStale &&
                   failed.detail.contains(QStringLiteral("夹具失败")) &&
                   failed.detail.contains(QStringLiteral("保留上次有效读数")) &&
                   miniWindowsEqual(failed.windows, windows),
               "retained quota does not conceal its source failure or discard its last valid numbers");
    // The counterpart of the case above with no snapshot. The detail must not mention an earlier
    // reading, since there is none.
    const auto firstFailure =
        card(summary(AIProvider::claude, AIUsageState::error, std::nullopt, "来源读取失败"), true);
    run.record(firstFailure.windows.empty() && firstFailure.emptyMessage == QStringLiteral("暂未取得有效额度") &&
                   !firstFailure.detail.contains(QStringLiteral("上次读数")),
               "a first-read failure never claims a retained or expired observation exists");
    // The windows reset after 1200 and 86400 seconds, so the labels read 20 minutes and 1 day. The
    // size test comes first because both entries are indexed.
    run.record(windows.size() >= 2 && windows[0].reset == QStringLiteral("20分钟后重置") &&
                   windows[1].reset == QStringLiteral("1天后重置"),
               "quota reset labels use the shared full relative countdown on either side of 24 hours");
}

// ----- scenarios 5 and 6: the device card and its curves -----

WorkbenchMiniDeviceData::Inputs
miniDeviceInputs(const ZazovoruVoda::DeviceSnapshot &snapshot, Date openedAt, Date now,
                 ZazovoruVoda::WeatherTemperatureUnit unit = ZazovoruVoda::WeatherTemperatureUnit::celsius)
{
    WorkbenchMiniDeviceData::Inputs in;
    in.snapshot = snapshot;
    in.openedAt = openedAt;
    in.now = now;
    in.unit = unit;
    return in;
}

/// The runs' lengths of one series, in order.
std::vector<std::size_t> miniRunLengths(const WorkbenchMiniDeviceData &data, bool upload)
{
    std::vector<std::size_t> lengths;
    for (const auto &run : data.networkSegments(upload))
        lengths.push_back(run.size());
    return lengths;
}

/// Stage S3 of the device snapshot, with the checks of its earlier stages on the way.
ZazovoruVoda::DeviceSnapshot runMiniDeviceReadingChecks(MiniDataRun &run)
{
    using ZazovoruVoda::WeatherTemperatureUnit;
    const Date now = run.now;
    const ZazovoruVoda::DeviceTemperatureRule rule;
    // The snapshot is filled step by step and checked between steps, so the order of assignments
    // and checks is part of the test. Moving a field up would make an earlier missing-data check
    // see it.
    ZazovoruVoda::DeviceSnapshot s = ZazovoruVoda::DeviceSnapshot::placeholder();
    run.record(s.thermalPresentation(rule).title == "读取中",
               "thermal initialization is distinct from a completed unavailable reading");
    // The sample time without a state marks a read that finished and found nothing. That alone has
    // to move the title from loading to unknown.
    s.thermalSampledAt = now;
    run.record(s.thermalPresentation(rule).title == "状态未知",
               "a completed missing thermal read does not remain loading indefinitely");
    s.thermalState = ZazovoruVoda::DeviceThermalState::nominal;
    const bool nominal = s.thermalPresentation(rule).title == "系统正常";
    // No temperature is set yet, so the CPU level must stay unknown even though the system state
    // is nominal.
    run.record(nominal && s.thermalPresentation(rule).cpuLevel == ZazovoruVoda::DeviceThermalLevel::unknown,
               "system thermal pressure is reported separately from unavailable temperature sensors");

    // Only the thermal fields are set at this point, so CPU, memory, disk and network must show a
    // dash and carry no fraction.
    const auto d1 = run.device("D1", miniDeviceInputs(s, now, now));
    const QString dash = QStringLiteral("—");
    run.record(d1.memory == dash && d1.disk == dash && d1.download == dash && d1.periodTraffic == dash &&
                   !d1.memoryFraction,
               "missing device readings never become zero usage");
    run.record(d1.cpu == dash && !d1.cpuFraction, "missing CPU use remains unavailable");

    s.sampledAt = now;
    s.performanceSampledAt = now;
    s.cpuPercent = 25;
    s.cpuUserPercent = 25;
    s.cpuSystemPercent = 0;
    s.cpuTemperature = 50;
    s.gpuTemperature = 40;
    // The first fan reports a real standstill and the second reports nothing; the card must show 0
    // RPM for one and a dash for the other.
    s.fanRPM = std::vector<std::optional<double>>{0.0, std::nullopt};
    ZazovoruVoda::DeviceMemorySnapshot memory;
    // The parts add up: 5000, 2000 and 1000 make the 8000 used, half of 16000, hence the expected
    // fraction 0.5.
    memory.total = 16000;
    memory.used = 8000;
    memory.available = 8000;
    memory.application = 5000;
    memory.wired = 2000;
    memory.compressed = 1000;
    memory.pressure = ZazovoruVoda::DevicePressure::normal;
    s.memory = memory;
    ZazovoruVoda::DeviceDiskSnapshot disk;
    disk.name = "Fixture";
    disk.fileSystem = "APFS";
    // A round decimal size, so the expected 1.0 TB only comes out when units are powers of 1000.
    // 700 of 1000 billion bytes gives the fraction 0.7.
    disk.total = 1'000'000'000'000;
    disk.used = 700'000'000'000;
    disk.available = 300'000'000'000;
    s.disk = disk;
    // These 999 values belong to the selected interface and must not appear on the card. The
    // all-interface rates below are 0, so reading the wrong field shows at once.
    s.network.downloadBytesPerSecond = 999;
    s.network.uploadBytesPerSecond = 999;
    s.allNetwork.downloadBytesPerSecond = 0;
    s.allNetwork.uploadBytesPerSecond = 0;
    // Ten covered seconds make today's zero a measured value, which is shown as 0 B and not as a
    // dash.
    s.allNetwork.todayCoverageSeconds = 10;

    // Fahrenheit is asked for here: 50 °C becomes 122 °F and 40 °C becomes 104 °F. The snapshot
    // itself stays in Celsius, as the later cards with the default unit show.
    const auto r1 = run.device("R1", miniDeviceInputs(s, now, now, WeatherTemperatureUnit::fahrenheit));
    // The shared formatter's texts, and the very texts a user reads.
    run.record(r1.cpu == DeviceFormat::percent(25) && r1.cpuUser == DeviceFormat::percent(25) &&
                   r1.cpuSystem == DeviceFormat::percent(0) && r1.cpu == QStringLiteral("25%") &&
                   r1.cpuUser == QStringLiteral("25%") && r1.cpuSystem == QStringLiteral("0%") && r1.cpuFraction &&
                   *r1.cpuFraction == 0.25,
               "CPU total, user and system share the device observation including genuine zero");
    run.record(r1.memoryFraction && *r1.memoryFraction == 0.5 &&
                   r1.memoryPressureState == ZazovoruVoda::DevicePressure::normal && r1.diskFraction &&
                   *r1.diskFraction == 0.7 && r1.disk.contains(QStringLiteral("1.0 TB")),
               "device fractions and decimal storage use the actual capacity snapshot");
    run.record(r1.temperature == QStringLiteral("122°F") && r1.gpuTemperature == QStringLiteral("104°F") &&
                   r1.leftFan == QStringLiteral("0 RPM") && r1.rightFan == dash,
               "sensor units and genuine zero RPM remain distinct from unavailable readings");
    run.record(r1.download == DeviceFormat::rate(0) && r1.download == QStringLiteral("0 B/s") &&
                   r1.todayTraffic == QString::fromStdString(ZazovoruVoda::ByteCount::formatted(0)) &&
                   r1.todayTraffic == QStringLiteral("0 B"),
               "Mini uses all-interface rates even when the workbench selects a different interface; covered zero "
               "remains valid");

    // Freshness: each reading group by its own sample time.
    const auto r2 = run.device(
        "R2", miniDeviceInputs(s, now.addingSeconds(2), now.addingSeconds(3), WeatherTemperatureUnit::fahrenheit));
    run.record(r2.memory == r1.memory && r2.disk == r1.disk && r2.temperature == r1.temperature &&
                   r2.download == r1.download,
               "reopening Mini preserves all recent valid hardware readings instead of clearing them");
    const QString updating = QStringLiteral("更新中");
    run.record(r2.memoryStatus == updating && r2.diskStatus == updating && r2.networkStatus == updating &&
                   r2.thermalUpdating,
               "recent pre-open observations explicitly remain updating until the next sample");
    auto expired = s;
    // Only the performance group is aged by two minutes. Memory must vanish, while disk,
    // temperature and rates remain because they do not go by this stamp.
    expired.performanceSampledAt = now.addingSeconds(-120);
    const auto r3 = run.device("R3", miniDeviceInputs(expired, now, now));
    run.record(r3.memory == dash && r3.disk == r1.disk && r3.temperature == QStringLiteral("50°C") &&
                   r3.download == r1.download,
               "fresh thermal/network observations and a still-valid disk capacity do not depend on the expired "
               "performance group");
    // At eleven seconds the rates and CPU use are gone, while memory and temperature still show.
    // Compared with the three-second card above, this pins down that the groups expire at
    // different ages.
    const auto r4 = run.device("R4", miniDeviceInputs(s, now.addingSeconds(11), now.addingSeconds(11)));
    run.record(r4.download == dash && r4.upload == dash && r4.cpu == dash && !r4.cpuFraction &&
                   r4.memory == r1.memory && r4.temperature == QStringLiteral("50°C"),
               "real-time CPU and network rates expire sooner than memory and thermal observations");
    auto future = s;
    // All three stamps lie five seconds ahead of the current time. A negative age must not count
    // as fresh, so every group turns to a dash.
    future.sampledAt = future.performanceSampledAt = future.thermalSampledAt = now.addingSeconds(5);
    const auto r5 = run.device("R5", miniDeviceInputs(future, now, now));
    run.record(r5.download == dash && r5.memory == dash && r5.disk == dash && r5.temperature == dash,
               "future timestamps after a clock adjustment cannot be presented as current hardware data");
    auto noRate = s;
    noRate.allNetwork.downloadBytesPerSecond.reset();
    noRate.allNetwork.uploadBytesPerSecond.reset();
    // With an interface present but no rates yet, the network status is sampling. The next case
    // differs only in having no interface names, which changes the status to no active interface.
    noRate.allNetwork.interfaceNames = {"Wi-Fi"};
    run.record(run.device("R6", miniDeviceInputs(noRate, now, now)).networkStatus == QStringLiteral("建立采样"),
               "an initial network delta is identified as sampling rather than zero traffic");
    auto noInterface = noRate;
    noInterface.allNetwork.interfaceNames.clear();
    run.record(run.device("R7", miniDeviceInputs(noInterface, now, now)).networkStatus == QStringLiteral("无活动接口"),
               "a sampled network without an active interface is explicit");
    // The snapshot goes back with every group sampled at run.now and no history; the curve and
    // budget checks rely on that. The aged and future variants above were copies and left it
    // unchanged.
    return s;
}

void runMiniNetworkCurveChecks(MiniDataRun &run, const ZazovoruVoda::DeviceSnapshot &s)
{
    const Date now = run.now;
    const Uuid u = Uuid::random();
    std::vector<ZazovoruVoda::DeviceHistoryPoint> h1000;
    for (int n = 0; n < 1000; ++n) {
        ZazovoruVoda::DeviceHistoryPoint point;
        // One point per second: index 0 lies 999 seconds back and index 999 falls exactly on
        // run.now.
        point.date = now.addingSeconds(n - 999);
        point.segment = u;
        // Rates of the selected interface again, set to a value that must not reach the
        // all-network curve.
        point.downloadBytesPerSecond = 999;
        point.uploadBytesPerSecond = 999;
        // The newest point gets no all-network download rate, so the curve ends in a gap for
        // download while upload still has its value.
        if (n < 999)
            point.allDownloadBytesPerSecond = 0;
        point.allUploadBytesPerSecond = 1;
        h1000.push_back(point);
    }
    auto in = miniDeviceInputs(s, now, now);
    in.history = h1000;
    const auto c1 = run.device("C1", in);
    // Sixty seconds with both ends included give 61 points, the first exactly 60 seconds before
    // now. The point without a download rate is kept and not filtered out.
    run.record(c1.networkPoints.size() == 61 && c1.networkPoints.front().date == now.addingSeconds(-60) &&
                   !c1.networkPoints.back().download,
               "Mini graph reads a bounded sixty-second tail and retains unavailable samples as gaps");
    in = miniDeviceInputs(s, now.addingSeconds(11), now.addingSeconds(11));
    in.history = h1000;
    const auto c2 = run.device("C2", in);
    // Eleven seconds without samples: the last point stays at run.now and the window end moves on
    // to the current time, leaving the tail of the curve blank. The rate text is a dash and not
    // the last historical value.
    run.record(c2.download == QStringLiteral("—") && !c2.networkPoints.empty() && c2.networkPoints.back().date == now &&
                   c2.networkWindowEnd == now.addingSeconds(11),
               "Mini retains the recent trend and its unsampled tail without substituting a historical speed");

    const Uuid a = Uuid::random();
    in = miniDeviceInputs(s, now, now);
    // Two points one second apart whose ordinary segment ids differ while the all-network segment
    // id is shared. The curve has to follow the shared id and stay in one run.
    for (const int offset : {0, 1}) {
        ZazovoruVoda::DeviceHistoryPoint point;
        point.date = now.addingSeconds(offset - 1);
        point.segment = Uuid::random();
        point.allDownloadBytesPerSecond = 10;
        point.allUploadBytesPerSecond = 0;
        point.allNetworkSegment = a;
        in.history.push_back(point);
    }
    const auto c3 = run.device("C3", in);
    const std::vector<std::size_t> two{2};
    run.record(miniRunLengths(c3, false) == two && miniRunLengths(c3, true) == two,
               "changing selected-interface segments does not split Mini's continuous all-network curves");

    // Built directly instead of through run.device, so only networkSegments is under test, free of
    // the sixty-second window and the freshness rules.
    WorkbenchMiniDeviceData t2;
    // Exactly ten seconds apart with the same segment must still be joined, and the zero rates at
    // either end count as samples.
    t2.networkPoints = {{now.addingSeconds(-10), u, 0.0, 1.0}, {now, u, 2.0, 0.0}};
    run.record(miniRunLengths(t2, false) == two && miniRunLengths(t2, true) == two,
               "Mini preserves a continuous ten-second network interval collected in the background");

    const Uuid p = Uuid::random();
    const Uuid q = Uuid::random();
    WorkbenchMiniDeviceData t7;
    // Download splits into 0 and 4, then after the missing rate 2 alone, then 1 (new segment), 3
    // (new segment after eleven seconds) and 2 (its time goes back), giving 2, 1, 1, 1, 1. Upload
    // has a value at every point, so its first four stay together, giving 4, 1, 1, 1.
    t7.networkPoints = {{now.addingSeconds(-5), u, 0.0, 1.0},
                        {now.addingSeconds(-4), u, 4.0, 2.0},
                        {now.addingSeconds(-3), u, std::nullopt, 3.0},
                        {now.addingSeconds(-2), u, 2.0, 4.0},
                        {now.addingSeconds(-1), p, 1.0, 5.0},
                        {now.addingSeconds(10), q, 3.0, 6.0},
                        {now.addingSeconds(9), q, 2.0, 7.0}};
    run.record(miniRunLengths(t7, false) == std::vector<std::size_t>{2, 1, 1, 1, 1},
               "Mini curves split at missing rates, source changes, long gaps and clock reversal");
    run.record(miniRunLengths(t7, true) == std::vector<std::size_t>{4, 1, 1, 1},
               "each network series retains its own available samples and genuine zero rates");

    in = miniDeviceInputs(s, now.addingSeconds(1), now.addingSeconds(100));
    // The newest point is 100 seconds old by then, outside the sixty-second window, so no points
    // are left. Rate and temperature have aged out as well.
    in.history = h1000;
    const auto c7 = run.device("C7", in);
    run.record(c7.networkPoints.empty() && c7.download == QStringLiteral("—") && c7.temperature == QStringLiteral("—"),
               "stale pre-open samples cannot appear as current readings");
}

// ----- scenarios 7 and 8: the local budget, traffic sources and balances -----

void runMiniBudgetChecks(MiniDataRun &run, const ZazovoruVoda::DeviceSnapshot &s)
{
    const Date now = run.now;
    // A newly created ledger that starts one minute before now. It serves only to produce a
    // summary that matches the budget; the amounts are then overwritten.
    const ZazovoruVoda::DeviceTrafficLedger ledger(now.addingSeconds(-60), run.display.timeZoneIdentifier());
    ZazovoruVoda::DeviceTrafficBudget budget;
    budget.enabled = true;
    budget.period = ZazovoruVoda::DeviceBudgetPeriod::month;
    budget.scope = ZazovoruVoda::DeviceTrafficScope::all;
    budget.limitGB = 100;
    budget.warningPercent = 80;
    budget.notificationsEnabled = false;
    ZazovoruVoda::DeviceTrafficSummary summary = ledger.summary(budget, now);
    summary.coveredSeconds = 10;
    // 20 plus 10 billion bytes against a limit of 100 GB gives 0.3, which needs both directions
    // counted and decimal gigabytes.
    summary.received = 20'000'000'000;
    summary.sent = 10'000'000'000;
    auto in = miniDeviceInputs(s, now, now);
    in.trafficSummary = summary;
    in.budget = budget;
    const auto g1 = run.device("G1", in);
    run.record(g1.trafficFraction && *g1.trafficFraction == 0.3 &&
                   g1.trafficNote.contains(QStringLiteral("本机自设额度")),
               "local period usage remains labeled as a local budget");
    // The byte amounts stay at 30 billion while the coverage drops to zero. Coverage alone must
    // decide that there is no fraction.
    summary.coveredSeconds = 0;
    in.trafficSummary = summary;
    run.record(!run.device("G2", in).trafficFraction, "an uncovered period does not become a zero budget reading");
}

void runMiniUsageSourceChecks(MiniDataRun &run)
{
    const Date now = run.now;
    ZazovoruVoda::ProviderUsageConfiguration c;
    c.id = Uuid::random();
    c.kind = ZazovoruVoda::ProviderUsageKind::bandwagon;
    c.name = "Fixture source";
    c.resourceID = "123";
    c.enabled = true;
    c.refreshPolicy.byteThreshold = 1'000'000'000;
    c.refreshPolicy.minimumInterval = 3600;
    c.refreshPolicy.maximumInterval = 21600;
    // Same source and id, so the snapshot below still belongs to it; only the maximum interval
    // differs, twelve hours instead of six.
    auto c12 = c;
    c12.refreshPolicy.maximumInterval = 43200;
    ZazovoruVoda::ProviderUsageSnapshot p;
    p.sourceID = c.id;
    p.observedAt = now;
    // 1 GiB used of 10 GiB, in exact bytes. In the provider's binary unit this reads 1 / 10 with 9
    // remaining; in decimal units the figures would be about 1.07 and 10.74.
    p.usedBytes = 1'073'741'824;
    p.limitBytes = 10'737'418'240;
    // A date with no time or zone. The card may show the day, but has to say that the exact time
    // was not provided.
    p.resetDateText = "2026-11-01";
    p.displayUnit = ZazovoruVoda::ProviderUsageDisplayUnit::binaryGB;
    p.sourceDescription = "Synthetic provider fixture";
    // Pairs a snapshot with a refresh state. The default refresh state has no failure recorded, so
    // the cases that pass only a snapshot start from an untroubled source.
    const auto state = [](std::optional<ZazovoruVoda::ProviderUsageSnapshot> snapshot,
                          ZazovoruVoda::ProviderUsageRefreshState refresh = {}) {
        ZazovoruVoda::ProviderUsageSourceState made;
        made.snapshot = std::move(snapshot);
        made.refresh = refresh;
        return made;
    };

    const auto e1 = run.provider("E1", c, state(p), now);
    run.record(e1.observedAt == now, "Mini service observation time comes from the verified snapshot");
    run.record(e1.amount == QStringLiteral("1 / 10 GB") && e1.fraction && *e1.fraction == 0.1 && !e1.isStale,
               "external cards project the provider's binary unit without adding local network bytes");
    run.record(e1.remaining == QStringLiteral("9") && e1.reset == QStringLiteral("11月1日重置 · 具体时间未提供"),
               "external Mini cards keep the authoritative remaining amount and date-only reset");
    // These two values expose rounding: in double arithmetic 0.29 times 100 gives slightly less
    // than 29, and 0.58 times 100 slightly less than 58. A percentage worked back from the bar
    // fraction would therefore miss the exact comparison.
    for (const int n : {29, 58}) {
        ZazovoruVoda::ProviderUsageSnapshot whole;
        whole.sourceID = c.id;
        whole.observedAt = now;
        whole.usedBytes = std::uint64_t(n);
        whole.limitBytes = 100;
        whole.displayUnit = ZazovoruVoda::ProviderUsageDisplayUnit::decimalGB;
        whole.sourceDescription = "Synthetic integer percentage fixture";
        const auto en = run.provider(n == 29 ? "E29" : "E58", c, state(whole), now);
        run.record(en.usedPercent && *en.usedPercent == double(n) &&
                       ZazovoruVoda::UsagePercentage::percentText(*en.usedPercent) == std::to_string(n) + "%",
                   QStringLiteral("Mini preserves exact %1% before converting it to a bar fraction").arg(n));
    }

    const ZazovoruVoda::APIBalanceConfiguration account(Uuid::random(), ZazovoruVoda::APIBalanceProvider::deepseek,
                                                        "Balance fixture", std::nullopt, Date::now(), true);
    ZazovoruVoda::APIBalanceSnapshot b2;
    b2.sourceID = account.id();
    b2.observedAt = now;
    b2.isAvailable = true;
    // Amounts are texts, so 2.10 must keep its trailing zero. The two currencies go on separate
    // lines and are never added together.
    b2.balances = {{"CNY", "48.32", "0", "48.32"}, {"USD", "2.10", "0", "2.10"}};
    ZazovoruVoda::APIBalanceSourceState balanceState;
    balanceState.snapshot = b2;
    const auto k1 = run.balance("K1", account, balanceState);
    run.record(k1.amount == QStringLiteral("CNY 48.32\nUSD 2.10") && !k1.isStale,
               "Mini preserves separate currencies and source precision without inventing a quota");
    // Only the snapshot's source id changes; the amounts stay. The card must turn to a dash
    // because the reading no longer belongs to the account.
    balanceState.snapshot->sourceID = Uuid::random();
    run.record(run.balance("K2", account, balanceState).amount == QStringLiteral("—"),
               "Mini rejects another API source's balance");

    run.record(e1.detail.contains(QStringLiteral("服务商日期：2026-11-01")) &&
                   e1.detail.contains(QStringLiteral("具体时间与来源时区未提供")) &&
                   e1.detail.contains(QStringLiteral("1,073,741,824")),
               "provider date-only reset and byte convention stay explicit");
    // 25200 seconds are seven hours, beyond the six-hour maximum of the first configuration but
    // within the twelve hours of this one, so the reading must still count as fresh.
    run.record(!run.provider("E2", c12, state(p), now.addingSeconds(25200)).isStale,
               "Mini freshness respects the source's configured maximum refresh interval");
    const auto e3 = run.provider("E3", c, state(std::nullopt), now);
    run.record(e3.amount == QStringLiteral("尚无读数") && !e3.fraction && !e3.observedAt,
               "unconnected external source remains reachable without an invented balance");
    ZazovoruVoda::ProviderUsageRefreshState failed;
    // The failure is recorded at the same moment as the observation, so the stale flag has to come
    // from the failure and not from age.
    failed.recordFailure(ZazovoruVoda::ProviderUsageFailure::transport(), now);
    const auto e4 = run.provider("E4", c, state(p, failed), now);
    run.record(e4.observedAt == now && e4.isStale && e4.stateText == QStringLiteral("更新失败") &&
                   e4.detail.contains(QStringLiteral("上次有效读数")),
               "retained provider balances disclose refresh failure");
    // A full reading under a foreign source id must be treated as no reading at all: no time, no
    // fraction and its own state text.
    auto other = p;
    other.sourceID = Uuid::random();
    const auto e5 = run.provider("E5", c, state(other), now);
    run.record(!e5.observedAt && !e5.fraction && e5.stateText == QStringLiteral("尚无有效读数"),
               "a mismatched provider identity cannot display another source's balance");
}

// ----- scenario 9: the header's clock, city and weather -----

std::unique_ptr<WorkbenchContextModel>
runMiniHeaderChecks(MiniDataRun &run, const std::filesystem::path &folder,
                    const std::shared_ptr<ZazovoruVoda::WeatherBackgroundRunner> &weatherRunner)
{
    using ZazovoruVoda::WeatherTemperatureUnit;
    // Each step changes the model that the next one reads, so the checks cannot be reordered:
    // first no city, then a city, then the 12-hour clock, then another city with Fahrenheit and
    // finally Celsius.
    const Date now = run.now;
    // 37 seconds past the full minute, so a card with seconds reads 10:24:37 and one without reads
    // 10:24.
    const Date later = now.addingSeconds(37);
    // Every reading is 17 °C, feeling 16 °C, overcast, observed when it was asked for.
    auto weather = std::make_shared<ZazovoruVoda::FakeWeatherProvider>();
    weather->reading.providerID = "mini-fixture";
    weather->reading.apparentTemperatureCelsius = 16.0;
    weather->reading.weatherCode = 3;
    weather->reading.isDay = true;
    WorkbenchContextModel::Environment environment;
    // The model's weather jobs run on the caller's runner, which lets runWith wait for them before
    // the folder goes.
    environment.runner = weatherRunner;
    auto model = std::make_unique<WorkbenchContextModel>(folder / "Context", weather, std::move(environment));
    model->applyClock(std::nullopt, false);

    // Taken before any city is selected: the zone must be the system's, and the expected texts
    // come from the model because the machine's zone is not known in advance.
    const auto h1 = WorkbenchMiniContextData::make(model->glanceSource(), now, false);
    const std::string system = Calendar::current().timeZoneIdentifier();
    run.record(h1.time == QString::fromStdString(model->clockText(now, false)) &&
                   h1.zone == QString::fromStdString(WorkbenchContextModel::utcOffsetText(system, now)) &&
                   h1.zoneHelp.startsWith(QStringLiteral("系统时间")),
               "unconfigured Mini follows the same system clock and offset without guessing a weather city");
    run.record(h1.city == QStringLiteral("未选择城市") && h1.symbol == QStringLiteral("globe") &&
                   h1.temperature == QStringLiteral("—"),
               "no city leaves weather unavailable without an invented temperature");

    const ZazovoruVoda::WeatherCity newYork = miniNewYork();
    // From here on the clock has to read in the city's time, although no zone was set explicitly.
    model->selectCity(newYork);
    const auto h2 = WorkbenchMiniContextData::make(model->glanceSource(), later, true);
    const auto h3 = WorkbenchMiniContextData::make(model->glanceSource(), later, false);
    run.record(h2.time == QStringLiteral("10:24:37") && h3.time == QStringLiteral("10:24"),
               "Mini seconds are optional and use the shared display timezone");
    // The second argument switches to the 12-hour clock, which adds the morning marker. The zone
    // is still not set, so the time must stay that of the selected city.
    model->applyClock(std::nullopt, true);
    run.record(WorkbenchMiniContextData::make(model->glanceSource(), later, true).time ==
                   QStringLiteral("上午 10:24:37"),
               "Mini seconds preserve the selected 12-hour clock format");

    ZazovoruVoda::WeatherCity shanghai;
    shanghai.id = "mini:fixture";
    shanghai.name = "上海";
    shanghai.latitude = 31.23;
    shanghai.longitude = 121.47;
    shanghai.timeZoneIdentifier = "Asia/Shanghai";
    // The outcome is recorded as a check of its own, so a refused setting shows up as such and not
    // only through the weather texts further down.
    const bool applied =
        model->apply(shanghai, WorkbenchContextModel::kZoneFollowsCity, false, WeatherTemperatureUnit::fahrenheit);
    run.record(applied, "Mini context fixture uses the shared city and unit settings");
    // The checks below judge whatever arrived.
    miniSettleUntil([&model] { return !model->loadingWeather(); });
    // 17 °C is 62.6 °F and shows as 63; the apparent 16 °C is 60.8 °F and shows as 61. Both are
    // rounded only after the conversion.
    const auto h5 = WorkbenchMiniContextData::make(model->glanceSource(), now, false);
    run.record(h5.temperature == QStringLiteral("63°F") && h5.condition == QStringLiteral("阴") &&
                   h5.city == QStringLiteral("上海") && h5.zone == QStringLiteral("UTC+8"),
               "Mini weather displays the observed condition, selected city and explicit Fahrenheit unit");
    run.record(h5.weatherNote == QStringLiteral("体感 61°F"),
               "Mini apparent temperature converts through the same unit preference");
    // No wait follows, so the new unit has to show as soon as apply returns.
    model->apply(shanghai, WorkbenchContextModel::kZoneFollowsCity, false, WeatherTemperatureUnit::celsius);
    const auto h6 = WorkbenchMiniContextData::make(model->glanceSource(), now, false);
    // The check tests each optional along the way before reading through it, so a missing weather
    // result fails the check instead of crashing the run.
    const auto &shown = model->weather();
    run.record(h6.temperature == QStringLiteral("17°C") && shown && shown->snapshot &&
                   shown->snapshot->temperatureCelsius && *shown->snapshot->temperatureCelsius == 17,
               "Mini unit switching leaves the source Celsius observation unchanged");
    // Handed over alive, because the calendar checks go on using it and the caller has to stop it
    // before its folder is removed.
    return model;
}

} // namespace

// The argument list is not used. The counts of the run are added to the caller's totals and do not
// replace them.
void WorkbenchMiniDataChecks::run(CheckCounts &counts, const QStringList &)
{
    counts += runWith(Options{});
}

// Leads each path it handles through the same two steps, stopContext and then finish, so the
// summary is printed and the folder removed even when a fixture was refused.
CheckCounts WorkbenchMiniDataChecks::runWith(const Options &options)
{
    CheckCounts counts;
    // The random id gives each run its own folder, so runs that share the same parent neither read
    // nor remove each other's files.
    const std::filesystem::path folder =
        (options.temporaryFolder.empty() ? checkTemporaryFolder() : options.temporaryFolder) /
        ("quorvel-mini-data-" + Uuid::random().text());
    MiniDataRun run{options, counts};
    // Call it only after stopContext, since it deletes the folder the model writes in. It returns
    // a copy of the counts.
    const auto finish = [&] {
        std::printf("Mini data checks: %lld checks, %lld failures\n", static_cast<long long>(counts.checks),
                    static_cast<long long>(counts.failures));
        std::fflush(stdout);
        // With an error code remove_all reports failure without throwing. A folder that cannot be
        // removed does not change the result of the checks.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return counts;
    };

    // Declared before context, so if an exception leaves this function the model is destroyed
    // first and the runner after it.
    const auto weatherRunner = std::make_shared<MiniJoinedWeatherRunner>();
    std::unique_ptr<WorkbenchContextModel> context;
    // The context model and its weather service end, and their background jobs with them, before the folder they
    // write in goes.
    const auto stopContext = [&context, &weatherRunner] {
        // The pointer is still null when a fixture failed before the header checks returned. The
        // join is needed even then, because a model destroyed during unwinding may have started
        // jobs.
        if (context)
            context->stop();
        context.reset();
        // Comes last: while the model and its service live they could start further jobs after the
        // join had already finished.
        weatherRunner->join();
    };
    runMiniAgendaEventChecks(run);
    runMiniAgendaReminderChecks(run);
    try {
        // Built inside the try block because a refused quota window throws here; the scenarios
        // after it are then skipped.
        const MiniQuotaFixtures quota = miniQuotaFixtures(run);
        runMiniQuotaChecks(run, quota);
        const ZazovoruVoda::DeviceSnapshot device = runMiniDeviceReadingChecks(run);
        runMiniNetworkCurveChecks(run, device);
        runMiniBudgetChecks(run, device);
        runMiniUsageSourceChecks(run);
        // Stored in the outer pointer before the calendar checks begin, so an exception there
        // still finds the model to stop.
        context = runMiniHeaderChecks(run, folder, weatherRunner);
        runMiniCalendarChecks(run, folder, *context);
    } catch (const std::exception &error) {
        // A fixture the product refuses ends the run: what follows would judge values never built.
        counts.record(false, QStringLiteral("mini data fixtures: ") + QString::fromUtf8(error.what()));
        // The failure has been counted just above, so a run cut short reports at least one failure
        // and cannot pass for a complete one.
        stopContext();
        return finish();
    }
    stopContext();
    return finish();
}

} // namespace QuorvelDarireri
