// The shadows of a page of surfaces: 60 cards and a dialog panel at device pixel ratio 2, painted as the kit paints
// them (cached nine-patches) and, for comparison, as rings filled on every paint. One iteration is one frame.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShadowNinePatch.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

using namespace QuorvelDarireri;

// Times shadow painting alone, straight through QPainter with no widgets. Both benchmarks run
// paintShadows with the same rectangles, colours and blurs and differ in the paint function, so
// their times compare directly. The looks are resolved from the dark palette before the loop and
// cost the frames nothing.
constexpr QSize kShadowBenchWindow(1440, 900);

void paintShadows(benchmark::State &state, bool cached)
{
    const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, false, ZazovoruVoda::DarireriAppearance::dark);
    const WorkbenchMaterialSurface card(WorkbenchMaterialSurface::Kind::card, 15);
    const WorkbenchMaterialSurface::Look cardLook = card.look(palette);
    const WorkbenchMaterialSurface panel(WorkbenchMaterialSurface::Kind::panel, 14);
    const WorkbenchMaterialSurface::Look panelLook = panel.look(palette);
    QImage image(kShadowBenchWindow * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // Chosen once, outside the loop. Both functions need the same signature, or this expression
    // has no common type.
    const auto paint = cached ? &WorkbenchShadowNinePatch::paint : &WorkbenchShadowNinePatch::paintRings;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int index = 0; index < 60; ++index) {
            // Steps of 232 and 86 leave 12 points between cards of 220 x 74. Index 59 sits at
            // (1184, 798) and ends at (1404, 872), inside the window.
            const QRectF rect(24 + (index % 6) * 232, 24 + (index / 6) * 86, 220, 74);
            paint(painter, rect, 15, cardLook.shadowColor, cardLook.shadowBlurRadius, cardLook.shadowYOffset);
        }
        // Centred: (1440 - 470) / 2 = 485 and (900 - 400) / 2 = 250. It gets two shadows, a fixed
        // black one and then the panel look's own.
        const QRectF dialog(485, 250, 470, 400);
        paint(painter, dialog, 14, QColor(0, 0, 0, 77), 30, 16);
        paint(painter, dialog, 14, panelLook.shadowColor, panelLook.shadowBlurRadius, panelLook.shadowYOffset);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintShadowsNinePatch(benchmark::State &state)
{
    paintShadows(state, true);
}

void BM_PaintShadowsRings(benchmark::State &state)
{
    paintShadows(state, false);
}

} // namespace

BENCHMARK(BM_PaintShadowsNinePatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintShadowsRings)->Unit(benchmark::kMillisecond);
