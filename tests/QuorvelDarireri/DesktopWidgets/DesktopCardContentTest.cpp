/*
 * Checks the texts, numbers and colours that DesktopCardContent::make() derives from a card
 * preference and a set of readings, for the device, AI and today cards. A test usually starts from
 * readings(), overwrites the fields its case is about, and passes the result with cardOf() through
 * the local make(), which supplies a fixed moment, locale and machine zone. The last test calls
 * the class directly because it needs a moment of its own. Since clock, locale and zone are
 * arguments, the expected texts can be written out literally, and the zone tests vary the zone
 * inside the readings while the machine's stays UTC.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContent.h"

#include "ZazovoruVoda/Device/DeviceRecordedTraffic.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>
#include <functional>
#include <limits>

using namespace QuorvelDarireri;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageState;
using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;
using Role = DesktopCardColor::Role;

namespace DesktopCardContentTestCases {
namespace {

// British English writes short times on the 24-hour clock with a leading zero, as in the expected
// 09:30 and 19:00.
const QLocale kLocale(QLocale::English, QLocale::UnitedKingdom);

ZazovoruVoda::Date utc(int year, int month, int day, int hour, int minute)
{
    const QDateTime at(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
    return ZazovoruVoda::Date::fromUnixSeconds(double(at.toSecsSinceEpoch()));
}

// A Friday, which the today card's heading spells out. The summaries built below are observed at
// 14:05, later than this moment but on the same day, and their footers give the time without a
// date.
const ZazovoruVoda::Date kNow = utc(2026, 3, 6, 8, 0);

DesktopCardPreference cardOf(DesktopCardKind kind, bool small = false, std::string source = "both")
{
    DesktopCardPreference card(kind);
    card.visible = true;
    card.small = small;
    card.source = std::move(source);
    return card;
}

// Both providers are enabled here, so an AI case that wants a closed provider has to replace
// aiEnabled.
DesktopCardReadings readings()
{
    DesktopCardReadings made;
    made.calendar = ZazovoruVoda::Calendar("UTC");
    made.aiEnabled = {AIProvider::codex, AIProvider::claude};
    return made;
}

// Fixes the moment, the locale and the machine's zone, leaving a test to vary the card and the
// readings.
DesktopCardContent make(const DesktopCardPreference &card, const DesktopCardReadings &from)
{
    return DesktopCardContent::make(card, from, kNow, kLocale, QTimeZone::utc());
}

// Builds a summary that always has a snapshot, even for error and disconnected states, so the
// cases can show what the card does with an old reading. A window is filled in only when its
// percentage is given; std::nullopt leaves it absent, which is not the same as 0 percent used. The
// lengths are minutes: 300 is the five hours of the label 5 小时, and 10080 is seven days.
ZazovoruVoda::AIProviderSummary summary(AIProvider provider, AIUsageState state, std::optional<double> shortUsed,
                                        std::optional<double> weeklyUsed,
                                        ZazovoruVoda::AIQuotaSource source = ZazovoruVoda::AIQuotaSource::localSession)
{
    ZazovoruVoda::AIProviderSummary made;
    made.provider = provider;
    made.state = state;
    ZazovoruVoda::AIQuotaSnapshot snapshot;
    snapshot.provider = provider;
    snapshot.observedAt = utc(2026, 3, 6, 14, 5);
    snapshot.source = source;
    if (shortUsed)
        snapshot.shortWindow = ZazovoruVoda::AIQuotaWindow::make(*shortUsed, 300);
    if (weeklyUsed)
        snapshot.weeklyWindow = ZazovoruVoda::AIQuotaWindow::make(*weeklyUsed, 10080);
    made.snapshot = snapshot;
    return made;
}

// The due time lies on the day of kNow and in UTC, the zone of the calendar in readings(), so it
// is expected unshifted as 09:30.
CalendarAgendaEntry reminder(const char *id, const char *title, bool completed = false)
{
    ZazovoruVoda::ReminderItem item;
    item.id = id;
    item.title = title;
    item.isCompleted = completed;
    item.due = ZazovoruVoda::ReminderDue{2026, 3, 6, 9, 30, "UTC"};
    return CalendarAgendaEntry::reminder(item);
}

} // namespace

TEST(DesktopCardContentTest, TheDeviceCardShowsMemoryProcessorTrafficAndPower)
{
    ZazovoruVoda::DeviceMemorySnapshot memory;
    // The shifts make binary gigabytes: 12 of 16 gives the fraction 0.75 and the text 12.0 GB. The
    // traffic figures of the same card count in decimal units instead.
    memory.total = 16ull << 30;
    memory.used = 12ull << 30;
    memory.pressure = ZazovoruVoda::DevicePressure::warning;
    ZazovoruVoda::DeviceBatterySnapshot battery;
    // Percentages are cut, not rounded: 85.7 is expected as 85%, and the processor's 42.6 as 42%.
    battery.percent = 85.7;
    ZazovoruVoda::DeviceBatterySnapshot plugged = battery;
    plugged.isPluggedIn = true;
    ZazovoruVoda::DeviceBatterySnapshot broken = battery;
    broken.percent = std::numeric_limits<double>::quiet_NaN();
    ZazovoruVoda::DeviceBatterySnapshot huge = battery;
    // Finite, so a check for NaN alone would let it through, but far beyond the range of any
    // integer type; converting it to one would be undefined behaviour. The card is expected to
    // show a dash, as it does for NaN.
    huge.percent = 1e300;

    struct Case
    {
        const char *name;
        std::function<void(ZazovoruVoda::DeviceSnapshot &)> reading;
        bool small;
        QString number, unit;
        double fraction;
        DesktopCardColor memoryColor;
        QString processor;
        QString power;
    };
    // Shared by the cases that need a plain memory and processor reading, and used as a case of
    // its own for the small card. It captures memory by reference, which holds because the table
    // is run inside this same test body.
    const auto withMemory = [&](ZazovoruVoda::DeviceSnapshot &s) {
        s.memory = memory;
        s.cpuPercent = 42.6;
    };
    const Case cases[] = {
        {"no memory reading: a bare dash, an empty grey bar", [](ZazovoruVoda::DeviceSnapshot &) {}, false,
         QStringLiteral("—"), QString(), 0, DesktopCardColor::of(Role::secondary), QStringLiteral("—"),
         QStringLiteral("不可用 · 无内置电池")},
        {"a memory total of 0 leaves the bar at 0",
         [](ZazovoruVoda::DeviceSnapshot &s) {
             // A present reading with a total of 0 differs from no reading: the number is 0 B
             // instead of a dash, and the fraction must be 0 although used divided by total has no
             // value. The thermal state set next turns the first part of the power line from 不可用
             // into 正常.
             s.memory = ZazovoruVoda::DeviceMemorySnapshot{};
             s.thermalState = ZazovoruVoda::DeviceThermalState::nominal;
         },
         false, QStringLiteral("0"), QStringLiteral("B"), 0, DesktopCardColor::of(Role::secondary), QStringLiteral("—"),
         QStringLiteral("正常 · 无内置电池")},
        {"12 of 16 GB under warning pressure, on battery",
         [&](ZazovoruVoda::DeviceSnapshot &s) {
             withMemory(s);
             s.battery = battery;
         },
         false, QStringLiteral("12.0"), QStringLiteral("GB"), 0.75, DesktopCardColor::of(Role::warning),
         QStringLiteral("42%"), QStringLiteral("电量 85% · 电池供电")},
        {"on the adapter",
         [&](ZazovoruVoda::DeviceSnapshot &s) {
             withMemory(s);
             s.battery = plugged;
         },
         false, QStringLiteral("12.0"), QStringLiteral("GB"), 0.75, DesktopCardColor::of(Role::warning),
         QStringLiteral("42%"), QStringLiteral("电量 85% · 电源适配器")},
        {"a charge that is not a number",
         [&](ZazovoruVoda::DeviceSnapshot &s) {
             withMemory(s);
             s.battery = broken;
         },
         false, QStringLiteral("12.0"), QStringLiteral("GB"), 0.75, DesktopCardColor::of(Role::warning),
         QStringLiteral("42%"), QStringLiteral("电量 — · 电池供电")},
        {"a charge too large for any number",
         [&](ZazovoruVoda::DeviceSnapshot &s) {
             withMemory(s);
             s.battery = huge;
         },
         false, QStringLiteral("12.0"), QStringLiteral("GB"), 0.75, DesktopCardColor::of(Role::warning),
         QStringLiteral("42%"), QStringLiteral("电量 — · 电池供电")},
        // The bar moves in thousandths: the few megabytes a resting machine's memory moves by at each sample
        // leave the card as it is, and so redraw nothing.
        {"four megabytes more leave the bar",
         [&](ZazovoruVoda::DeviceSnapshot &s) {
             withMemory(s);
             // 4 MB of 16 GB is about 0.00024, so 0.75024 still comes out as 0.75.
             s.memory->used += 4ull << 20;
             s.battery = battery;
         },
         false, QStringLiteral("12.0"), QStringLiteral("GB"), 0.75, DesktopCardColor::of(Role::warning),
         QStringLiteral("42%"), QStringLiteral("电量 85% · 电池供电")},
        {"forty megabytes more move it a thousandth",
         [&](ZazovoruVoda::DeviceSnapshot &s) {
             withMemory(s);
             // 40 MB of 16 GB is about 0.00244, so 0.75244 comes out as 0.752. The number beside
             // the bar stays 12.0, because 12.04 has the same first decimal.
             s.memory->used += 40ull << 20;
             s.battery = battery;
         },
         false, QStringLiteral("12.0"), QStringLiteral("GB"), 0.752, DesktopCardColor::of(Role::warning),
         QStringLiteral("42%"), QStringLiteral("电量 85% · 电池供电")},
        {"small: no traffic or power line", withMemory, true, QStringLiteral("12.0"), QStringLiteral("GB"), 0.75,
         DesktopCardColor::of(Role::warning), QStringLiteral("42%"), QString()},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        DesktopCardReadings from = readings();
        item.reading(from.device);
        // Download and upload are added: 1536 + 512 = 2048 bytes, expected as 2 KB. The coverage
        // below matters too, since without covered time the figure would be a dash.
        from.device.allNetwork.todayDownload = 1536;
        from.device.allNetwork.todayUpload = 512;
        from.device.allNetwork.todayCoverageSeconds = 60;
        const DesktopDeviceCardContent device = make(cardOf(DesktopCardKind::device, item.small), from).device;
        EXPECT_EQ(device.memoryNumber, item.number);
        EXPECT_EQ(device.memoryUnit, item.unit);
        // Allows for the last bits of a double, as 0.752 has no exact binary form.
        EXPECT_DOUBLE_EQ(device.memoryFraction, item.fraction);
        EXPECT_EQ(device.memoryColor, item.memoryColor);
        EXPECT_EQ(device.processorText, item.processor);
        EXPECT_EQ(device.detailed, !item.small);
        EXPECT_EQ(device.powerText, item.power);
        if (!item.small) {
            EXPECT_EQ(device.trafficText, QStringLiteral("2 KB"));
        }
    }
}

// Today's traffic is the figure home, the device page and the Mini show at the same moment: every interface, in
// decimal units, "—" before anything was recorded. 9.6 million bytes read 10 MB there, never 9 MB (9.2 MiB) here.
TEST(DesktopCardContentTest, TodaysTrafficIsTheFigureHomeShows)
{
    struct Case
    {
        const char *name;
        std::uint64_t received, sent;
        double coveredSeconds;
        QString text;
    };
    // Covered time, not the byte count, decides between a dash and a figure: zero bytes read as a
    // dash over 0 seconds but as 0 B over 30. In the last row the plain 64-bit sum would wrap
    // around to 1 byte; the sum has to stop at the largest value, about 18.4 EB.
    const Case cases[] = {
        {"decimal megabytes", 9'000'000, 600'000, 3600, QStringLiteral("10 MB")},
        {"nothing recorded yet is no figure", 0, 0, 0, QStringLiteral("—")},
        {"recorded but quiet is zero", 0, 0, 30, QStringLiteral("0 B")},
        {"saturates instead of wrapping", ~0ULL, 2, 30, QStringLiteral("18.4 EB")},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        DesktopCardReadings from = readings();
        from.device.allNetwork.todayDownload = item.received;
        from.device.allNetwork.todayUpload = item.sent;
        from.device.allNetwork.todayCoverageSeconds = item.coveredSeconds;
        // The selected interfaces of the network page do not change the card's figure.
        from.device.network.todayDownload = 1;
        // With covered time of its own this decoy counts as recorded, so a card that read it would
        // show a byte count where the second case expects a dash.
        from.device.network.todayCoverageSeconds = 30;
        EXPECT_EQ(make(cardOf(DesktopCardKind::device, false), from).device.trafficText, item.text);
        // Puts the same totals through the shared traffic functions, so the card and that text are
        // held to one expected string.
        ZazovoruVoda::DeviceTrafficSummary summary;
        summary.received = item.received;
        summary.sent = item.sent;
        summary.coveredSeconds = item.coveredSeconds;
        EXPECT_EQ(QString::fromStdString(
                      ZazovoruVoda::DeviceRecordedTraffic::text(ZazovoruVoda::DeviceRecordedTraffic::period(summary))),
                  item.text);
    }
}

TEST(DesktopCardContentTest, TheAICardShowsTheSelectedProvidersInTheirStates)
{
    // The status, message, footer and row lists describe every section of the card, so a case with
    // two sections expects the same in both. The labels and percents run in parallel and need
    // equal lengths, since one row index reads both.
    struct Case
    {
        const char *name;
        std::string source;
        std::vector<ZazovoruVoda::AIProviderSummary> summaries;
        std::vector<AIProvider> enabled;
        bool small;
        std::vector<QString> names;
        QString status;
        QString message;
        std::vector<QString> labels;
        std::vector<QString> percents;
        QString footer;
    };
    const std::vector<AIProvider> both{AIProvider::codex, AIProvider::claude};
    // The provider's state decides whether windows are shown at all: the disconnected case has 10
    // and 20 percent in its snapshot and still expects no rows. Being disabled outranks the state
    // in status and message, while the footer goes on telling the state, here 读取失败. A use of 0.4
    // percent reads <1%, so it is not mistaken for none.
    const Case cases[] = {
        {"no summary at all reads as unavailable",
         "both",
         {},
         both,
         false,
         {"Codex", "Claude"},
         "额度不可用",
         "尚无有效额度读数",
         {},
         {},
         ""},
        {"codex only", "codex", {}, both, false, {"Codex"}, "额度不可用", "尚无有效额度读数", {}, {}, ""},
        {"claude only", "claude", {}, both, false, {"Claude"}, "额度不可用", "尚无有效额度读数", {}, {}, ""},
        {"an unknown source shows no section", "gemini", {}, both, false, {}, "", "", {}, {}, ""},
        {"a disabled provider is closed whatever its state",
         "codex",
         {summary(AIProvider::codex, AIUsageState::error, std::nullopt, std::nullopt)},
         {},
         false,
         {"Codex"},
         "已关闭",
         "自动读取已关闭",
         {},
         {},
         "14:05 · 读取失败"},
        {"a disconnected provider hides its old snapshot's windows",
         "codex",
         {summary(AIProvider::codex, AIUsageState::disconnected, 10, 20)},
         both,
         false,
         {"Codex"},
         "未连接",
         "接入后显示额度",
         {},
         {},
         "14:05 · 未连接"},
        {"a ready reading with both windows",
         "codex",
         {summary(AIProvider::codex, AIUsageState::ready, 0.4, 71)},
         both,
         false,
         {"Codex"},
         "已用",
         "",
         {"5 小时", "每周"},
         {"<1%", "71%"},
         "14:05 · 已更新"},
        {"only a weekly window: an empty short row",
         "codex",
         {summary(AIProvider::codex, AIUsageState::stale, std::nullopt, 55)},
         both,
         false,
         {"Codex"},
         "数据过期",
         "",
         {"短期", "每周"},
         {"—", "55%"},
         "14:05 · 数据过期"},
        {"a reading of two days ago names its day",
         "codex",
         {[] {
             // The lambda is called on the spot, to alter one field of a summary inside the table.
             auto old = summary(AIProvider::codex, AIUsageState::stale, 15, 2);
             old.snapshot->observedAt = utc(2026, 3, 4, 21, 26);
             return old;
         }()},
         both,
         false,
         {"Codex"},
         "数据过期",
         "",
         {"5 小时", "每周"},
         {"15%", "2%"},
         "3月4日 21:26 · 数据过期"},
        {"a reading of the evening before, in the card's zone, names its day too",
         "codex",
         {[] {
             auto old = summary(AIProvider::codex, AIUsageState::stale, 15, 2);
             // Only eight hours and one minute before kNow, yet the footer names the day: what
             // counts is the calendar day, not whether 24 hours have passed.
             old.snapshot->observedAt = utc(2026, 3, 5, 23, 59);
             return old;
         }()},
         both,
         false,
         {"Codex"},
         "数据过期",
         "",
         {"5 小时", "每周"},
         {"15%", "2%"},
         "3月5日 23:59 · 数据过期"},
        {"a manual record names itself, small drops the footer",
         "claude",
         {summary(AIProvider::claude, AIUsageState::ready, 10, 20, ZazovoruVoda::AIQuotaSource::manual)},
         both,
         true,
         {"Claude"},
         "已用",
         "",
         {"5 小时", "每周"},
         {"10%", "20%"},
         ""},
        {"a manual record's footer",
         "claude",
         {summary(AIProvider::claude, AIUsageState::ready, 10, 20, ZazovoruVoda::AIQuotaSource::manual)},
         both,
         false,
         {"Claude"},
         "已用",
         "",
         {"5 小时", "每周"},
         {"10%", "20%"},
         "手动记录 · 14:05 · 已更新"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        DesktopCardReadings from = readings();
        from.aiSummaries = item.summaries;
        from.aiEnabled = item.enabled;
        const DesktopCardContent content = make(cardOf(DesktopCardKind::ai, item.small, item.source), from);
        // Ends the test on a wrong number of sections before the loop indexes item.names. For the
        // unknown source both sides are 0 and the loop does not run.
        ASSERT_EQ(content.ai.size(), item.names.size());
        EXPECT_EQ(content.sectionSpacing(), item.small ? 15 : 18);
        for (std::size_t index = 0; index < content.ai.size(); ++index) {
            const DesktopAISection &section = content.ai[index];
            EXPECT_EQ(section.name, item.names[index]);
            EXPECT_EQ(section.status, item.status);
            EXPECT_EQ(section.message, item.message);
            EXPECT_EQ(section.footer, item.footer);
            // Guards the indexing below, and for cases with empty lists it is the check that no
            // window row is shown.
            ASSERT_EQ(section.rows.size(), item.labels.size());
            for (std::size_t row = 0; row < section.rows.size(); ++row) {
                EXPECT_EQ(section.rows[row].label, item.labels[row]);
                EXPECT_EQ(section.rows[row].percentText, item.percents[row]);
            }
        }
    }
}

// One instant, told as the usage page tells it: in the workbench's zone (a chosen city's), whatever the machine's.
TEST(DesktopCardContentTest, TheAICardTellsItsReadingInTheWorkbenchsZone)
{
    struct Case
    {
        const char *name;
        std::string workbenchZone;
        QString footer;
    };
    // 16:51 on 5 March in UTC is 00:51 on the 6th in 杭州 (UTC+8), which is also the day of the moment asked.
    const Case cases[] = {
        {"a city ahead of the machine", "Asia/Shanghai", QStringLiteral("00:51 · 数据过期")},
        {"a city behind the machine", "America/New_York", QStringLiteral("3月5日 11:51 · 数据过期")},
        {"no zone named: the machine's", "", QStringLiteral("3月5日 16:51 · 数据过期")},
        {"a zone the system does not know: the machine's", "Mars/Olympus", QStringLiteral("3月5日 16:51 · 数据过期")},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        DesktopCardReadings from = readings();
        // The calendar in these readings stays on UTC, so the shift in the two city cases has to
        // come from this identifier. New York is five hours behind on this date: the reading falls
        // at 11:51 on the 5th while kNow is 03:00 on the 6th there, hence the day in the footer.
        // An empty or unknown name falls back to the zone handed to make(), which is UTC.
        from.timeZoneIdentifier = item.workbenchZone;
        auto stale = summary(AIProvider::codex, AIUsageState::stale, 15, 2);
        stale.snapshot->observedAt = utc(2026, 3, 5, 16, 51);
        from.aiSummaries = {stale};
        const DesktopCardContent content = make(cardOf(DesktopCardKind::ai, false, "codex"), from);
        ASSERT_EQ(content.ai.size(), 1U);
        EXPECT_EQ(content.ai[0].footer, item.footer);
    }
}

TEST(DesktopCardContentTest, AStaleReadingGreysItsFiguresAndAMissingWindowIsAnEmptyCapsule)
{
    DesktopCardReadings from = readings();
    from.aiSummaries = {summary(AIProvider::codex, AIUsageState::stale, std::nullopt, 55),
                        summary(AIProvider::claude, AIUsageState::ready, 95, 20)};
    const DesktopCardContent content = make(cardOf(DesktopCardKind::ai), from);
    ASSERT_EQ(content.ai.size(), 2u);
    // The short window keeps its place as the first row even when it has no reading, so the weekly
    // one is at index 1 for both providers.
    const DesktopAIWindowRow &missing = content.ai[0].rows[0];
    // An absent fraction, not 0, marks the missing window, which keeps it apart from a window with
    // nothing used.
    EXPECT_FALSE(missing.fraction);
    EXPECT_EQ(missing.barColor, DesktopCardColor::of(Role::selectedFill));
    // The 55 percent is still a known figure here; being stale is what turns both its bar and its
    // text to the secondary colour.
    EXPECT_EQ(content.ai[0].rows[1].barColor, DesktopCardColor::of(Role::secondary));
    EXPECT_EQ(content.ai[0].rows[1].percentColor, DesktopCardColor::of(Role::secondary));
    const DesktopAIWindowRow &ready = content.ai[1].rows[0];
    // The fraction is optional and is dereferenced next, so the test must stop here if it is
    // empty.
    ASSERT_TRUE(ready.fraction);
    EXPECT_DOUBLE_EQ(*ready.fraction, 0.95);
    // The colour takes the percentage, 95.0, while the bar's length is the share 0.95.
    EXPECT_EQ(ready.barColor, DesktopCardColor::of(Role::usage, 95.0));
}

TEST(DesktopCardContentTest, TheTodayCardShowsTheFirstOpenEntries)
{
    ZazovoruVoda::CalendarEventItem allDay;
    allDay.id = "holiday";
    allDay.title = "植树节";
    allDay.isAllDay = true;
    allDay.start = utc(2026, 3, 6, 0, 0);
    allDay.end = utc(2026, 3, 7, 0, 0);
    // Six entries, five of them open. The completed one stands first on purpose: if the card took
    // three entries before dropping completed ones, only two titles would be left instead of
    // three.
    const std::vector<CalendarAgendaEntry> five{
        reminder("done", "已完成", true),
        CalendarAgendaEntry::event(allDay),
        reminder("a", "写周报"),
        reminder("b", "交房租"),
        reminder("c", "买菜"),
        reminder("d", "回电话"),
    };
    struct Case
    {
        const char *name;
        std::vector<CalendarAgendaEntry> today;
        bool loading;
        bool small;
        std::vector<QString> titles;
        QString empty;
        QString hint;
    };
    // The empty text tells loading apart from having nothing left to do, and appears only when
    // there are no rows. The hint goes with it on a normal card; the small card's case expects
    // none.
    const Case cases[] = {
        {"five open entries show three, completed never", five, false, false, {"植树节", "写周报", "交房租"}, "", ""},
        {"a small card shows one", five, false, true, {"植树节"}, "", ""},
        {"nothing while loading", {}, true, false, {}, "正在读取安排", "在日历与提醒中添加安排，或接入系统日历。"},
        {"nothing left to do, small: no hint",
         {reminder("done", "已完成", true)},
         false,
         true,
         {},
         "今天暂无未完成安排",
         ""},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        DesktopCardReadings from = readings();
        from.today = item.today;
        from.calendarLoading = item.loading;
        const DesktopTodayCardContent today = make(cardOf(DesktopCardKind::today, item.small), from).today;
        // Checked in each case, so the date heading has to be there while loading and on an empty
        // day too.
        EXPECT_EQ(today.heading, QStringLiteral("3月6日 周五"));
        ASSERT_EQ(today.rows.size(), item.titles.size());
        for (std::size_t index = 0; index < today.rows.size(); ++index)
            EXPECT_EQ(today.rows[index].title, item.titles[index]);
        if (!today.rows.empty()) {
            EXPECT_EQ(today.rows[0].time, QStringLiteral("全天"));
            // In the case with several rows the second is a reminder, so this covers a time of day
            // next to the all-day text above it.
            if (today.rows.size() > 1) {
                EXPECT_EQ(today.rows[1].time, QStringLiteral("09:30"));
            }
        }
        EXPECT_EQ(today.emptyText, item.empty);
        EXPECT_EQ(today.hint, item.hint);
    }
}

TEST(DesktopCardContentTest, TheTodayCardTellsItsTimesInTheZoneItsAgendaIsDatedIn)
{
    // The machine runs on UTC; the calendar reads days in the chosen city's zone. An evening meeting in UTC is the
    // city's next morning: the card names that morning's day and must tell the morning's hour beside it, as the
    // calendar page and home do.
    ZazovoruVoda::CalendarEventItem meeting;
    meeting.id = "r1";
    meeting.title = "周会 r1";
    // 19:00 UTC is 03:00 on the 3rd in Shanghai and 14:00 on the 2nd in New York.
    meeting.start = utc(2027, 1, 2, 19, 0);
    meeting.end = utc(2027, 1, 2, 20, 0);
    // The due time is a wall time in the named zone, which each case below sets to its calendar's
    // zone, so 08:15 must come back as 08:15. Told in the machine's zone, the Shanghai one would
    // read 00:15.
    const auto dueIn = [](const char *zone, int day, int hour, int minute) {
        ZazovoruVoda::ReminderItem item;
        item.id = "call";
        item.title = "回电话";
        item.due = ZazovoruVoda::ReminderDue{2027, 1, day, hour, minute, zone};
        return CalendarAgendaEntry::reminder(item);
    };
    struct Case
    {
        const char *name;
        const char *calendarZone;
        CalendarAgendaEntry reminder;
        QString heading;
        QString meetingTime;
        QString reminderTime;
    };
    const Case cases[] = {
        {"a city ahead of the machine", "Asia/Shanghai", dueIn("Asia/Shanghai", 3, 8, 15), "1月3日 周日", "03:00",
         "08:15"},
        {"a city behind the machine", "America/New_York", dueIn("America/New_York", 2, 8, 15), "1月2日 周六", "14:00",
         "08:15"},
        {"the machine's own zone", "UTC", dueIn("UTC", 2, 8, 15), "1月2日 周六", "19:00", "08:15"},
    };
    // 05:37 on Sunday the 3rd in Shanghai but 16:37 on Saturday the 2nd in New York, so the
    // heading's date and weekday depend on the calendar's zone.
    const ZazovoruVoda::Date now = utc(2027, 1, 2, 21, 37);
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        DesktopCardReadings from = readings();
        // The today card takes its zone from the calendar, unlike the AI card's footer, which
        // follows timeZoneIdentifier; a change to one does not cover the other.
        from.calendar = ZazovoruVoda::Calendar(item.calendarZone);
        from.today = {CalendarAgendaEntry::event(meeting), item.reminder};
        const DesktopCardContent content =
            DesktopCardContent::make(cardOf(DesktopCardKind::today), from, now, kLocale, QTimeZone::utc());
        EXPECT_EQ(content.today.heading, item.heading);
        ASSERT_EQ(content.today.rows.size(), 2U);
        EXPECT_EQ(content.today.rows[0].time, item.meetingTime);
        EXPECT_EQ(content.today.rows[1].time, item.reminderTime);
        // The spoken text opens with the heading, a full-width semicolon, then the first row's
        // time and title. It must therefore carry the same shifted hour as the visible row; what
        // follows the first entry is left open.
        EXPECT_TRUE(content.spokenText().startsWith(item.heading + QStringLiteral("；") + item.meetingTime +
                                                    QStringLiteral(" 周会 r1")))
            << content.spokenText().toStdString();
    }
}

} // namespace DesktopCardContentTestCases
