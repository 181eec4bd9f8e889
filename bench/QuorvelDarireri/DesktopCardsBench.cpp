// Painting cost of the desktop cards: the widgets tab's list of the three cards with their live previews, as a
// 1440 x 900 window at device pixel ratio 2 shows it, and one desktop card's window (its frame and content) at
// 2x. Each must fit one 60 Hz frame (16.7 ms). One iteration is one frame.
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardPanel.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardsView.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

using namespace QuorvelDarireri;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

// Fixed figures, so successive runs draw the same values. The `ull` suffix matters: `32ull << 30`
// is 32 GiB in 64 bits, whereas a plain `int` shifted that far would overflow.
DesktopCardReadings benchReadings()
{
    DesktopCardReadings readings;
    ZazovoruVoda::DeviceMemorySnapshot memory;
    memory.total = 32ull << 30;
    memory.used = 21ull << 30;
    memory.pressure = ZazovoruVoda::DevicePressure::warning;
    readings.device.memory = memory;
    readings.device.cpuPercent = 47;
    readings.device.network.todayDownload = 3ull << 30;
    ZazovoruVoda::DeviceBatterySnapshot battery;
    battery.percent = 64.2;
    readings.device.battery = battery;
    // Five reminders with distinct ids, `r0` to `r4`, due hourly from 9:30 to 13:30 UTC.
    for (int index = 0; index < 5; ++index) {
        ZazovoruVoda::ReminderItem reminder;
        reminder.id = "r" + std::to_string(index);
        reminder.title = "整理第 " + std::to_string(index + 1) + " 季度的发票与报销单据";
        reminder.due = ZazovoruVoda::ReminderDue{2026, 3, 6, 9 + index, 30, "UTC"};
        readings.today.push_back(ZazovoruVoda::CalendarAgendaEntry::reminder(reminder));
    }
    readings.aiEnabled = {ZazovoruVoda::AIProvider::codex, ZazovoruVoda::AIProvider::claude};
    return readings;
}

std::vector<DesktopCardPreference> benchCards()
{
    std::vector<DesktopCardPreference> cards;
    // Goes through the enumeration itself, so a kind added there joins the benchmark without a
    // change here.
    for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>()) {
        DesktopCardPreference card(kind);
        card.visible = true;
        cards.push_back(card);
    }
    return cards;
}

// Needs the widget at its final size, since the image is allocated once from it: 1440 × 900 gives
// 2880 × 1800 pixels. The device pixel ratio keeps the painter's coordinates in points.
void paintFrames(benchmark::State &state, QWidget &widget)
{
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Wipes the previous frame, which translucent parts would otherwise blend over; the fill
        // counts towards the measured time.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_DesktopCardsSettingsRepaint(benchmark::State &state)
{
    // Comes first because Qt needs an application object before any widget is constructed.
    QuorvelBench::benchApplication();
    const DesktopCardReadings readings = benchReadings();
    DesktopCardsView::Hooks hooks;
    // Holds `readings` by reference, which stays valid because `readings` is declared before
    // `view` and so destroyed after it.
    hooks.preview = [&readings](const DesktopCardPreference &card) {
        return DesktopCardContent::make(card, readings, ZazovoruVoda::Date::now());
    };
    DesktopCardsView view(benchCards(), std::move(hooks), true);
    WorkbenchEnvironment::apply(&view, WorkbenchEnvironmentValues{});
    view.resize(1440, 900);
    view.show();
    // Handles the events that showing and resizing queued, so that work falls outside the timed
    // loop.
    QCoreApplication::processEvents();
    paintFrames(state, view);
}

void BM_DesktopCardWindowRepaint(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const DesktopCardReadings readings = benchReadings();
    DesktopCardPreference card(DesktopCardKind::today);
    card.visible = true;
    DesktopCardPanel panel(DesktopCardKind::today, nullptr);
    // The card's size is cut to whole points. The content is built once before the loop, leaving
    // only the drawing to be timed, and the panel is never shown, as `render` also draws hidden
    // widgets.
    panel.resize(int(card.panelSize().width), int(card.panelSize().height));
    panel.setContent(DesktopCardContent::make(card, readings, ZazovoruVoda::Date::now()));
    paintFrames(state, panel);
}

} // namespace

BENCHMARK(BM_DesktopCardsSettingsRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopCardWindowRepaint)->Unit(benchmark::kMillisecond);
