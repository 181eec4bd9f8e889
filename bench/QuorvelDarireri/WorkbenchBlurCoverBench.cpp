// The blur a dialog lays over the page as it opens (`WorkbenchBlurCover`): the picture of the page column of a
// 1120 × 758 window on a 2x screen, taken at half its pixels (1118 × 756), blurred with the cover's radius at that
// resolution. One iteration is one dialog opening's blur; the picture is handed over whole, as the cover does.
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

namespace {

using namespace QuorvelDarireri;

QImage pagePicture()
{
    QImage picture(1118, 756, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QRadialGradient light(QPointF(300, 200), 700);
    light.setColorAt(0, QColor(40, 90, 140, 230));
    light.setColorAt(1, QColor(10, 20, 30, 255));
    painter.fillRect(picture.rect(), light);
    painter.setPen(Qt::white);
    for (int row = 0; row < 30; ++row)
        painter.drawText(QPointF(40, 30 + row * 24), QStringLiteral("第 %1 行：设备、清理与日历").arg(row));
    return picture;
}

void BM_WorkbenchBlurCoverPicture(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const QImage page = pagePicture();
    // The cover's radius on a 2x screen, halved with the picture.
    const qreal radius = WorkbenchBlurCover::kDefaultRadius * 2 / 2;
    for (auto _ : state) {
        state.PauseTiming();
        QImage picture = page.copy();
        state.ResumeTiming();
        const QImage blurred = WorkbenchBlurCover::boxBlurred(std::move(picture), radius);
        benchmark::DoNotOptimize(blurred.constBits());
    }
}
BENCHMARK(BM_WorkbenchBlurCoverPicture)->Unit(benchmark::kMillisecond);

} // namespace
