// The traffic records page over a full ledger: 400 recorded days and 120 archived months. One iteration changes the
// page's state in the device model (the table page), rebuilds the history window and the page's views as a model
// change does, and repaints the activity grid into a 1440 × 900 window's image at device pixel ratio 2. The goal is
// one frame of a 60 Hz screen (16 ms); read the median of five repetitions of a release build.
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsPage.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityGrid.h"

#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace NetworkRecordsBenchCases {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

// Times the traffic records page on synthetic data, so a run needs no recorded traffic. The ledger
// builder gives each scope the same formula-made days, ending today, with archived months before
// them. The benchmark builds that ledger once, outside the timed loop, and the page reads it
// through a callback on each history request. Ledger and model must therefore outlive the page.
DeviceTrafficLedger fullLedger(Date now, int days, int months)
{
    const auto calendar = DeviceCalendar::ledger("Asia/Shanghai");
    const Date today = *calendar.startOfDay(now);
    // Today counts as one of the days: with 400 the offset is -399, and i = 399 below lands on
    // today.
    const Date firstDay = *calendar.adding(DeviceCalendarUnit::day, -(days - 1), today);
    // One month earlier than the oldest archived month (121 back for 120), so the ledger starts
    // before all its records.
    const Date archiveStart = *calendar.adding(DeviceCalendarUnit::month, -months - 1, firstDay);
    DeviceTrafficLedger ledger(archiveStart, "Asia/Shanghai");
    for (auto &entry : ledger.scopes) {
        DeviceNetworkLedger &network = entry.second;
        for (int i = 0; i < days; ++i) {
            const Date day = *calendar.adding(DeviceCalendarUnit::day, i, firstDay);
            DeviceNetworkDay record;
            // The remainders vary the days without randomness: i = 40 gives 100 + 3 × 30 = 190
            // million received and 20 + 7 × 4 = 48 million sent. As 37 and 11 share no factor, a
            // pair repeats only after 407 days.
            record.received = 100'000'000ULL + static_cast<std::uint64_t>(i % 37) * 30'000'000ULL;
            record.sent = 20'000'000ULL + static_cast<std::uint64_t>(i % 11) * 4'000'000ULL;
            record.coveredSeconds = 7200;
            network.days[DeviceNetworkLedger::dayKey(day, calendar)] = record;
        }
        for (int m = 0; m < months; ++m) {
            // Runs from 120 months before the first day (m = 0) to one month before it (m = 119),
            // so the archive stops short of the daily records.
            const Date month = *calendar.adding(DeviceCalendarUnit::month, -months + m, firstDay);
            const auto interval = *calendar.interval(DeviceCalendarUnit::month, month);
            DeviceNetworkMonth archived;
            archived.totals.received = 3'000'000'000ULL;
            archived.totals.sent = 500'000'000ULL;
            archived.totals.coveredSeconds = 86400;
            archived.firstDay = DeviceNetworkLedger::dayKey(interval.start, calendar);
            // The interval ends where the next month starts; one second less keeps the key on this
            // month's last day.
            archived.lastDay = DeviceNetworkLedger::dayKey(interval.end.addingSeconds(-1), calendar);
            archived.recordedDays = 20;
            network.archivedMonths[archived.firstDay.substr(0, 7)] = archived;
        }
    }
    return ledger;
}

void BM_NetworkRecordsWindowAndGridRepaint(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    QTemporaryDir folder;
    DeviceStatusModule module(std::filesystem::path(folder.path().toStdString()) / "Device", {});
    DeviceStatusModel &model = module.model();
    // The ledger's last day and the history requests share the model's own measuring time.
    const Date now = model.currentTrafficSummary().measuredAt;
    const DeviceTrafficLedger ledger = fullLedger(now, QuorvelBench::scaled(400), QuorvelBench::smokeRun() ? 2 : 120);
    model.setShowingNetworkHistory(true);

    QWidget window;
    WorkbenchEnvironment::apply(&window, WorkbenchEnvironmentValues{});
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout hands the page to the window, which is declared after the model and the ledger
    // and so is destroyed before them.
    auto *page = new NetworkRecordsPage(
        model, [] {},
        [&ledger, now](DeviceTrafficScope scope, const NetworkTrafficPeriod &period,
                       const std::optional<DeviceDateInterval> &range,
                       bool archives) { return ledger.historyWindow(scope, period, range, archives, now); });
    layout->addWidget(page);
    window.resize(1440, 900);
    window.show();
    // Handles the pending show and layout events before timing starts.
    QCoreApplication::processEvents();

    QImage image(QSize(1440, 900) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    std::int64_t tablePage = 0;
    for (auto _ : state) {
        // Alternates 1, 0, 1, so no iteration sets the page already shown.
        tablePage = 1 - tablePage;
        model.setNetworkHistoryTablePage(tablePage);
        page->rebuild();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        page->grid()->render(&painter);
        // Painting finishes before the pixels are read.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["days"] = static_cast<double>(page->window().days().size());
}
BENCHMARK(BM_NetworkRecordsWindowAndGridRepaint)->Unit(benchmark::kMillisecond);

} // namespace NetworkRecordsBenchCases
