// The device module's trend chart as it repaints every two seconds: one hour of samples taken every second in an
// hour-long window, and a 400-day series (the traffic ledger's length) in a 400-day window, each projected and
// painted by the chart's own painter at 720 × 260 on a 2x screen (a frame is 16 ms); and the projection alone, 200
// times over an hour of 2-second samples followed by the runs of both network series, which must stay under two
// seconds in total.
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"

#include "ZazovoruVoda/Device/DeviceHistoryChartData.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

const Date kChartBenchEnd{800'000'000};

/// `count` samples `step` seconds apart ending at the bench's end, every reading present, in one segment.
std::vector<DeviceHistoryPoint> chartBenchHistory(int count, double step)
{
    const Uuid segment = Uuid::random();
    std::vector<DeviceHistoryPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = count - 1; i >= 0; --i) {
        DeviceHistoryPoint point;
        point.date = kChartBenchEnd.addingSeconds(-step * i);
        point.segment = segment;
        const double phase = i / 37.0;
        point.cpuPercent = 40 + 30 * std::sin(phase);
        point.downloadBytesPerSecond = 2e6 + 1.5e6 * std::sin(phase);
        point.uploadBytesPerSecond = 3e5 + 2e5 * std::cos(phase);
        point.memoryPercent = 60 + 5 * std::sin(phase / 5);
        point.cpuTemperature = 60 + 10 * std::sin(phase);
        point.gpuTemperature = 50 + 8 * std::cos(phase);
        points.push_back(point);
    }
    return points;
}

void paintChartFrames(benchmark::State &state, const std::vector<DeviceHistoryPoint> &points, DeviceChartKind kind,
                      int minutes)
{
    QuorvelBench::benchApplication();
    const ThemePalette palette(DarireriTheme::qingbiMist, false, DarireriAppearance::dark);
    const WBHistoryChartOptions options{kind, minutes, false, kind == DeviceChartKind::network, false};
    QImage frame(QSize(720, 260) * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        const DeviceHistoryChartData data(points, kind, minutes, options.networkScale, kChartBenchEnd);
        WBHistoryChart::paint(painter, QRectF(0, 0, 720, 260), options, data, palette);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_DeviceChartHourOfSecondSamples(benchmark::State &state)
{
    const std::vector<DeviceHistoryPoint> points = chartBenchHistory(QuorvelBench::scaled(3601), 1);
    paintChartFrames(state, points, DeviceChartKind::network, 60);
}
BENCHMARK(BM_DeviceChartHourOfSecondSamples)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DeviceChartFourHundredDays(benchmark::State &state)
{
    const std::vector<DeviceHistoryPoint> points = chartBenchHistory(QuorvelBench::scaled(400), 86400);
    paintChartFrames(state, points, DeviceChartKind::network, 400 * 24 * 60);
}
BENCHMARK(BM_DeviceChartFourHundredDays)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// 200 projections with the runs of both network series; the whole batch is one iteration.
void BM_DeviceChart200Projections(benchmark::State &state)
{
    const std::vector<DeviceHistoryPoint> points = chartBenchHistory(QuorvelBench::scaled(1801), 2);
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            const DeviceHistoryChartData data(points, DeviceChartKind::network, 5, false, kChartBenchEnd);
            benchmark::DoNotOptimize(data.runs(0, 300, 100));
            benchmark::DoNotOptimize(data.runs(1, 300, 100));
        }
    }
}
BENCHMARK(BM_DeviceChart200Projections)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
