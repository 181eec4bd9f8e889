#pragma once

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace QuorvelBench {

/// One frame of `window` per iteration of `state`: the whole window at `size`, rendered into an image at device
/// pixel ratio 2. A first frame before the timed ones loads what a first showing loads once for the process (faces,
/// pictures).
inline void renderWindowFrames(benchmark::State &state, QWidget &window, QSize size)
{
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    const auto frame = [&] {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    };
    frame();
    for (auto _ : state)
        frame();
}

} // namespace QuorvelBench
