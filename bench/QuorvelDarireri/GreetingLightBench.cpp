// The greeting's travelling light, frame by frame: the picture of the light's polylines that each frame of its run
// draws (at the 80 ms pace, 51 frames a cycle), at 1x and 2x. One iteration draws every frame of one run, as the
// greeting does in its first cycle and after a change of look; later cycles draw the pictures kept, whose memory
// `kept_bytes` gives.
#include "QuorvelDarireri/DesignKit/WorkbenchOutlineLight.h"
#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using namespace QuorvelDarireri;

struct LightRun
{
    std::vector<std::vector<QPolygonF>> frames;
    std::vector<qreal> opacities;
};

LightRun greetingRun()
{
    QuorvelBench::benchApplication();
    const QPainterPath outline = WorkbenchOutlinedText::makeOutlinePath(QStringLiteral("欢迎你"), 56, 7);
    LightRun run;
    // The frames of the moving part's grid, as the greeting's timer draws them.
    const int movingStartMs = qRound(WorkbenchOutlinedText::movingStart * WorkbenchOutlinedText::cycleMs);
    const int movingEndMs = qRound(WorkbenchOutlinedText::movingEnd * WorkbenchOutlinedText::cycleMs);
    for (int grid = movingStartMs; grid < movingEndMs + WorkbenchOutlinedText::frameMs;
         grid += WorkbenchOutlinedText::frameMs) {
        const int time = std::min(grid, movingEndMs);
        const WorkbenchOutlinedText::Frame frame =
            WorkbenchOutlinedText::frameAt(qreal(time) / WorkbenchOutlinedText::cycleMs);
        if (frame.lightOpacity <= 0 || frame.strokeEnd <= frame.strokeStart)
            continue;
        const QPainterPath light = WorkbenchOutlinedText::trimmedPath(outline, frame.strokeStart, frame.strokeEnd);
        std::vector<QPolygonF> lines;
        for (const QPolygonF &line : light.toSubpathPolygons())
            lines.push_back(line);
        run.frames.push_back(std::move(lines));
        run.opacities.push_back(frame.lightOpacity);
    }
    return run;
}

void BM_GreetingLightRun(benchmark::State &state)
{
    static const LightRun run = greetingRun();
    const qreal scale = qreal(state.range(0));
    WorkbenchOutlineLight::Pens pens;
    pens.coreWidth = 0.8 + 0.2;
    pens.glowWidth = 0.8 + 1.6;
    // At 1x the core is a hairline that Qt draws over the glow in the picture.
    const bool hairline = pens.coreWidth * scale <= 1;
    if (hairline)
        pens.coreWidth = 0;
    const QColor ink(236, 240, 248);
    std::size_t pixels = 0;
    for (auto _ : state) {
        for (std::size_t index = 0; index < run.frames.size(); ++index) {
            QPoint origin;
            QImage picture =
                WorkbenchOutlineLight::render(run.frames[index], ink, pens, run.opacities[index], scale, &origin);
            if (hairline && !picture.isNull()) {
                QPainter core(&picture);
                core.setRenderHint(QPainter::Antialiasing, true);
                core.translate(-origin.x(), -origin.y());
                core.setOpacity(run.opacities[index]);
                core.setPen(QPen(ink, 0.8 + 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                for (const QPolygonF &line : run.frames[index])
                    core.drawPolyline(line);
            }
            pixels += std::size_t(picture.width()) * std::size_t(picture.height());
            benchmark::DoNotOptimize(picture.constBits());
        }
    }
    state.counters["frames"] = double(run.frames.size());
    state.counters["kept_bytes"] = double(pixels) * 4 / double(std::max<std::int64_t>(1, state.iterations()));
    state.counters["pixels_per_frame"] =
        double(pixels) / double(std::max<std::size_t>(1, run.frames.size() * std::size_t(state.iterations())));
}
BENCHMARK(BM_GreetingLightRun)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
