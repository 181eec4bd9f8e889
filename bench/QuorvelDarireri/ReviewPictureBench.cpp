// Writing one render the checks and tests keep: a window-sized interface picture at device pixel ratio 2 (a
// wallpaper gradient, translucent cards, lines of text), encoded as PNG by the checks' writer. Qt's PNG writer at
// its fastest level, over the same picture in the same run, is the measure to compare with (`x_qt`, the writer's
// time over Qt's; both sizes in KiB).
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <chrono>

namespace ReviewPictureBenchCases {

QImage interfacePicture()
{
    QImage image(QSize(1440, 900) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wallpaper(0, 0, 0, 900);
    wallpaper.setColorAt(0, QColor(18, 60, 82));
    wallpaper.setColorAt(0.6, QColor(70, 110, 120));
    wallpaper.setColorAt(1, QColor(10, 30, 44));
    painter.setBrush(wallpaper);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, 1440, 900), 14, 14);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    for (int card = 0; card < 6; ++card) {
        const QRectF box(24 + (card % 3) * 468, 100 + (card / 3) * 400, 444, 376);
        painter.setPen(QColor(255, 255, 255, 60));
        painter.setBrush(QColor(255, 255, 255, 36));
        painter.drawRoundedRect(box, 16, 16);
        painter.setPen(QColor(240, 244, 248));
        for (int line = 0; line < 12; ++line)
            painter.drawText(box.adjusted(18, 20 + line * 28, -18, 0), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("本机实际采集到的记录 %1 · claude-sonnet-4-5 · 12月%2日")
                                 .arg(card * 12 + line)
                                 .arg(line + 1));
    }
    return image;
}

void BM_ReviewPictureEncode(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const QImage picture = interfacePicture();
    QByteArray encoded;
    for (auto _ : state) {
        encoded = QuorvelDarireri::encodeReviewPicture(picture);
        benchmark::DoNotOptimize(encoded.constData());
    }
    const auto ours = std::chrono::steady_clock::now();
    const QByteArray again = QuorvelDarireri::encodeReviewPicture(picture);
    const double oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - ours).count();
    QByteArray qt;
    const auto theirs = std::chrono::steady_clock::now();
    {
        QBuffer buffer(&qt);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG", 80); // Qt maps quality 80 to zlib's fastest level
    }
    const double qtSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - theirs).count();
    state.counters["x_qt"] = qtSeconds > 0 ? oursSeconds / qtSeconds : 0;
    state.counters["KiB"] = double(again.size()) / 1024;
    state.counters["qt_KiB"] = double(qt.size()) / 1024;
}
BENCHMARK(BM_ReviewPictureEncode)->Unit(benchmark::kMillisecond);

} // namespace ReviewPictureBenchCases
