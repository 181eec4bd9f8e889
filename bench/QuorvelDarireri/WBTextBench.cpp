// Painting cost of the kit's text labels: a column of 120 labels as a table of token records holds them (one-line
// times, names and figures, and a wrapped note every tenth), rendered into an image at device pixel ratio 2. The
// same column of plain labels, which lay their text out again at every paint, is the measure to compare with.
#include "QuorvelDarireri/DesignKit/WBText.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

namespace WBTextBenchCases {

using namespace QuorvelDarireri;

constexpr int kLabels = 120;

QString labelText(int index)
{
    if (index % 10 == 9)
        return QStringLiteral(
            "明细保留 31 天，到期后只保留每月 Token 汇总；按 UTC 月份归档，仅包含本机实际采集到的记录。");
    switch (index % 3) {
    case 0:
        return QStringLiteral("12月%1日 15:%2").arg(1 + index % 28).arg(index % 60, 2, 10, QLatin1Char('0'));
    case 1:
        return QStringLiteral("Claude · claude-sonnet-4-5 #%1").arg(index);
    default:
        return QStringLiteral("%1.%2K").arg(index).arg(index % 10);
    }
}

template <typename Label> std::unique_ptr<QWidget> column()
{
    auto page = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(page.get());
    layout->setSpacing(0);
    for (int index = 0; index < kLabels; ++index) {
        const bool wraps = index % 10 == 9;
        QLabel *label = nullptr;
        if constexpr (std::is_same_v<Label, WBText>) {
            label = new WBText(labelText(index), 11, WBText::Role::secondary, wraps);
        } else {
            label = new QLabel(labelText(index));
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(wraps);
            QFont font = label->font();
            font.setPixelSize(11);
            label->setFont(font);
        }
        label->setAlignment((index % 3 == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        layout->addWidget(label);
    }
    page->resize(420, page->sizeHint().height());
    page->show();
    QCoreApplication::processEvents();
    return page;
}

template <typename Label> void repaintColumn(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const auto page = column<Label>();
    QImage image(page->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        page->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["labels"] = kLabels;
}

void BM_WBTextColumnRepaint(benchmark::State &state)
{
    repaintColumn<WBText>(state);
}
BENCHMARK(BM_WBTextColumnRepaint)->Unit(benchmark::kMicrosecond);

void BM_PlainLabelColumnRepaint(benchmark::State &state)
{
    repaintColumn<QLabel>(state);
}
BENCHMARK(BM_PlainLabelColumnRepaint)->Unit(benchmark::kMicrosecond);

} // namespace WBTextBenchCases
