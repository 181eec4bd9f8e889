// The calendar page as the user meets it daily: opening it and switching the month with 5,000 local reminders and
// 2,000 system events, each measured to the end of a repaint of the whole page at 1440 × 900 on a 2x screen (the
// rebuild from the model, the layout and the drawing). A frame is 16 ms.
#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/Workbench/WorkbenchEnvironment.h"
#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

const Calendar kPageBenchZone("Asia/Shanghai");
const Date kPageBenchNow = *kPageBenchZone.date(2026, 3, 12, 9, 0);

/// Events spread over a year around the displayed month, so a month switch meets a full month of them.
class PageBenchStore final : public CalendarSystemProviding
{
public:
    using CalendarSystemProviding::events;

    explicit PageBenchStore(int eventCount)
    {
        for (int i = 0; i < eventCount; ++i) {
            const Date start = *kPageBenchZone.date(2026, 1 + (i / 28) % 6, 1 + i % 28, 8 + i % 10, 0);
            m_events.push_back({"E" + std::to_string(i), "日程 " + std::to_string(i), "", start,
                                start.addingSeconds(3600 * (1 + i % 3)), i % 40 == 0, "日历 " + std::to_string(i % 5),
                                "", "cal-" + std::to_string(i % 5)});
        }
    }

    CalendarAccess authorizationStatus(bool) override { return CalendarAccess::granted; }
    bool requestAccess(bool) override { return true; }
    std::vector<CalendarEventItem> events(const DateInterval &interval) override
    {
        std::vector<CalendarEventItem> kept;
        for (const auto &event : m_events)
            if (event.overlaps(interval))
                kept.push_back(event);
        return kept;
    }
    std::vector<CalendarSourceDescriptor> calendarSources() override
    {
        std::vector<CalendarSourceDescriptor> sources;
        for (int i = 0; i < 5; ++i)
            sources.push_back({"cal-" + std::to_string(i), "日历 " + std::to_string(i), "本机"});
        return sources;
    }
    std::vector<ReminderItem> reminders() override { return {}; }
    std::vector<ReminderCalendar> writableReminderCalendars() override { return {{"list", "任务"}}; }
    ReminderItem saveReminder(const ReminderItem &reminder, bool) override { return reminder; }
    void deleteReminder(const ReminderItem &) override {}

private:
    std::vector<CalendarEventItem> m_events;
};

class PageBenchNotifications final : public ReminderNotificationProviding
{
public:
    CalendarAccess authorizationStatus() override { return CalendarAccess::granted; }
    bool requestAuthorization() override { return true; }
    void replaceSchedule(const std::vector<ReminderNotification> &) override {}
};

std::vector<ReminderItem> pageBenchReminders(int count)
{
    std::vector<ReminderItem> reminders;
    for (int i = 0; i < count; ++i) {
        ReminderItem item;
        item.id = "L" + std::to_string(i);
        item.title = "提醒 " + std::to_string(i);
        ReminderDue due;
        due.year = 2026;
        due.month = 1 + i % 6;
        due.day = 1 + i % 28;
        if (i % 2 == 0) {
            due.hour = 7 + i % 14;
            due.minute = i % 60;
        }
        due.timeZoneIdentifier = "Asia/Shanghai";
        // One in 25 is a long-term task without a date.
        if (i % 25 != 0)
            item.due = due;
        item.isCompleted = i % 13 == 0;
        item.createdAt = kPageBenchNow.addingSeconds(-i);
        item.updatedAt = item.createdAt;
        reminders.push_back(item);
    }
    return reminders;
}

struct PageBench
{
    QTemporaryDir folder;
    std::shared_ptr<SerialExecutor> executor = std::make_shared<SerialExecutor>(SerialExecutor::ManualStepping{});
    std::unique_ptr<CalendarModel> model;
    std::unique_ptr<QWidget> host;
    QImage frame{QSize(1440, 900) * 2, QImage::Format_ARGB32_Premultiplied};

    PageBench()
    {
        QuorvelBench::benchApplication();
        ReminderSnapshot snapshot;
        snapshot.reminders = pageBenchReminders(QuorvelBench::scaled(5000));
        snapshot.preferences = {true, true, false};
        const std::filesystem::path directory(folder.path().toStdString());
        ReminderStore(directory).save(snapshot);
        CalendarModelEnvironment environment;
        environment.now = [] { return kPageBenchNow; };
        environment.executor = executor;
        environment.systemTimeZone = "Asia/Shanghai";
        environment.observes = false;
        model = std::make_unique<CalendarModel>(directory, std::make_shared<PageBenchStore>(QuorvelBench::scaled(2000)),
                                                std::make_shared<PageBenchNotifications>(), environment);
        settle();
        model->connectSource(CalendarPermissionTarget::calendar);
        settle();
        frame.setDevicePixelRatio(2);
        host = std::make_unique<QWidget>();
        WorkbenchEnvironment::apply(host.get(), WorkbenchEnvironmentValues{});
        WorkbenchPageLayout layout;
        layout.contentHeight = 900 - 96;
        WorkbenchEnvironment::setPageLayout(host.get(), layout);
        host->resize(1440, 900);
    }

    void settle()
    {
        for (int round = 0; round < 50; ++round) {
            QCoreApplication::processEvents();
            if (executor->runUntilIdle() == 0 && executor->pendingCount() == 0)
                break;
        }
    }

    /// The whole page drawn once, as a repaint of the window would.
    void paint(CalendarModuleView &page)
    {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        page.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
};

void BM_CalendarPageOpen(benchmark::State &state)
{
    PageBench bench;
    for (auto _ : state) {
        auto *page = new CalendarModuleView(*bench.model, nullptr, {}, bench.host.get());
        page->setGeometry(0, 0, 1440, page->heightForWidth(1440));
        bench.paint(*page);
        state.PauseTiming();
        delete page;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CalendarPageOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CalendarPageMonthSwitch(benchmark::State &state)
{
    PageBench bench;
    auto *page = new CalendarModuleView(*bench.model, nullptr, {}, bench.host.get());
    page->setGeometry(0, 0, 1440, page->heightForWidth(1440));
    bench.paint(*page);
    int direction = 1;
    for (auto _ : state) {
        bench.model->moveDisplayedMonth(direction);
        direction = -direction;
        // The refresh's reading runs on the worker in the program; only the interface thread's share is timed.
        state.PauseTiming();
        bench.settle();
        state.ResumeTiming();
        page->synchronize();
        page->setGeometry(0, 0, 1440, page->heightForWidth(1440));
        bench.paint(*page);
    }
}
BENCHMARK(BM_CalendarPageMonthSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The drawing alone, for telling the rebuild's share of a frame from the painting's.
void BM_CalendarPageRepaint(benchmark::State &state)
{
    PageBench bench;
    auto *page = new CalendarModuleView(*bench.model, nullptr, {}, bench.host.get());
    page->setGeometry(0, 0, 1440, page->heightForWidth(1440));
    for (auto _ : state)
        bench.paint(*page);
}
BENCHMARK(BM_CalendarPageRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
