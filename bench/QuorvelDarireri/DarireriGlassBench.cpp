// Repaint cost of the launcher panel's glass: the backdrop (material, artwork tint, border) at the panel's design
// size of 1080 × 560 points, rendered into an image at device pixel ratio 2, as every hover or selection change
// of the panel's content repaints what lies beneath. One iteration is one frame. "cached" draws the layers from
// the glass pixmap cache, "uncached" paints them anew each frame (the cost the cache saves), and "card" adds a
// nested 400 × 300 card with its own glass.
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

namespace {

using namespace QuorvelDarireri;

constexpr QSize kDarireriGlassPanelSize(1080, 560);

QApplication &darireriGlassApplication()
{
    return QuorvelBench::benchApplication();
}

void darireriGlassRepaint(benchmark::State &state, bool cached, bool withCard)
{
    darireriGlassApplication();
    GlassPaletteState values;
    values.light = state.range(0) != 0;
    values.appearance =
        values.light ? ZazovoruVoda::DarireriAppearance::mistJade : ZazovoruVoda::DarireriAppearance::indigoTide;
    values.translucentWindows = true;
    Palette::install(&values);
    GlassPixmapCache::setEnabled(cached);
    GlassPixmapCache::clear();

    BackdropView backdrop(QRect(QPoint(0, 0), kDarireriGlassPanelSize), false, nullptr);
    if (withCard)
        (new CardView(QRect(340, 130, 400, 300), &backdrop))->setRadius(20);
    QImage frame(kDarireriGlassPanelSize * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    const auto paintFrame = [&] {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        backdrop.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    };
    // The appearance's artwork is decoded (or painted) once per process; a repaint never pays for it.
    paintFrame();
    for (auto _ : state)
        paintFrame();
    GlassPixmapCache::setEnabled(true);
    Palette::install(nullptr);
}

void BM_DarireriGlassRepaintCached(benchmark::State &state)
{
    darireriGlassRepaint(state, true, false);
}

void BM_DarireriGlassRepaintUncached(benchmark::State &state)
{
    darireriGlassRepaint(state, false, false);
}

void BM_DarireriGlassRepaintWithCardCached(benchmark::State &state)
{
    darireriGlassRepaint(state, true, true);
}

} // namespace

BENCHMARK(BM_DarireriGlassRepaintCached)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DarireriGlassRepaintUncached)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DarireriGlassRepaintWithCardCached)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
