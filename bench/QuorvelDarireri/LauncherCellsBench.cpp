// Painting cost of the launcher's cells at device pixel ratio 2: the 38 key tiles cold (the first frame after the
// icon cache was emptied and the launcher's icon warm-up readied the icons off the GUI thread, as it does before the
// panel shows; its time is the "warm_ms" counter, outside the frame), cold with no warm-up at all, and warm, a page of
// 21 result tiles in the 1080 × 560 panel, and a vertical result list of 2,000 results made and its first screen
// painted, as a query that matches everything lays it out: the document of every row with tiles bound to the rows in
// view and their margin.
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"
#include "QuorvelDarireri/Launcher/DarireriResultTilePool.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/NativeViews/IconLoader.h"
#include "QuorvelDarireri/NativeViews/IconWarmup.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include "bench/BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace QuorvelDarireri;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

QApplication &launcherCellsApplication()
{
    return QuorvelBench::benchApplication();
}

/// A folder of desktop entries, each with its own 128-pixel PNG icon with a transparent margin, made once.
class LauncherCellsFixtures
{
public:
    static LauncherCellsFixtures &shared()
    {
        static LauncherCellsFixtures fixtures;
        return fixtures;
    }

    /// Application targets whose icons come through the desktop path (the entry's `Icon=`).
    std::vector<LaunchTarget> applications(std::size_t count)
    {
        while (m_applications.size() < count)
            m_applications.push_back(makeApplication(m_applications.size()));
        return {m_applications.begin(), m_applications.begin() + std::ptrdiff_t(count)};
    }

    ~LauncherCellsFixtures()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    LauncherCellsFixtures()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
    }

    LaunchTarget makeApplication(std::size_t index)
    {
        const std::string stem = "app" + std::to_string(index);
        const std::string png = (m_folder / (stem + ".png")).string();
        QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath body;
            const double margin = 8 + double(index % 5) * 4;
            body.addRoundedRect(QRectF(margin, margin, 128 - 2 * margin, 128 - 2 * margin), 24, 24);
            painter.fillPath(body, QColor::fromHsv(int(index * 37 % 360), 180, 220));
        }
        image.save(QString::fromStdString(png), "PNG");
        const std::string entry = (m_folder / (stem + ".desktop")).string();
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=" << stem << "\nExec=true\nIcon=" << png
                             << "\n";
        LaunchTarget target;
        target.kind = TargetKind::app;
        target.name = "应用 " + std::to_string(index);
        target.location = entry;
        return target;
    }

    std::filesystem::path m_folder;
    std::vector<LaunchTarget> m_applications;
};

/// The keys view in `full` mode: 38 bound tiles in keyboard rows of the 1080-point panel.
std::unique_ptr<QWidget> launcherCellsKeyboard()
{
    auto panel = std::make_unique<QWidget>();
    panel->resize(1080, 560);
    const auto &keys = ZazovoruVoda::KeyboardLayout::keys();
    const auto targets = LauncherCellsFixtures::shared().applications(keys.size());
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const int column = int(index % 10);
        const int row = int(index / 10);
        new KeyTile(keys[index], ZazovoruVoda::DisplayMode::full, ZazovoruVoda::KeyBinding(targets[index], ""), false,
                    QRect(140 + column * 80, 88 + row * 98, 80, 98), panel.get());
    }
    return panel;
}

void launcherCellsPaint(QWidget &widget, QImage &image)
{
    image.fill(Qt::transparent);
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

void BM_KeyTilesRepaint(benchmark::State &state)
{
    launcherCellsApplication();
    const bool cold = state.range(0) != 0;
    const auto panel = launcherCellsKeyboard();
    QImage image(panel->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    launcherCellsPaint(*panel, image);
    const auto targets = LauncherCellsFixtures::shared().applications(ZazovoruVoda::KeyboardLayout::keys().size());
    IconWarmup warmup(IconCache::shared());
    const double side = KeyTile::geometry(ZazovoruVoda::DisplayMode::full).icon * image.devicePixelRatio();
    double warming = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            QElapsedTimer clock;
            clock.start();
            IconCache::shared().removeAll();
            warmup.warm(targets, {side});
            while (warmup.busy())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            warming += double(clock.nsecsElapsed()) / 1e6;
            state.ResumeTiming();
        }
        launcherCellsPaint(*panel, image);
    }
    state.counters["tiles"] = double(ZazovoruVoda::KeyboardLayout::keys().size());
    if (cold)
        state.counters["warm_ms"] = benchmark::Counter(warming, benchmark::Counter::kAvgIterations);
}

// The truly cold first frame: the icon cache emptied and no warm-up at all, with the launcher's icon loader attached
// as the program attaches it ("loader:1"). The frame draws what is in memory and placeholders for the rest; the icons
// come in off the GUI thread after it, and "arrived_ms" is the time from the frame's end until every one is in and
// its tile has painted again (outside the timed frame). "loader:0" is the same frame with no loader, which reads and
// decodes every icon inside it.
void BM_KeyTilesFirstFrameWithoutWarmup(benchmark::State &state)
{
    launcherCellsApplication();
    const auto panel = launcherCellsKeyboard();
    QImage image(panel->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    std::optional<IconLoader> loader;
    if (state.range(0) != 0)
        loader.emplace(IconCache::shared());
    double arriving = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IconCache::shared().removeAll();
        state.ResumeTiming();
        launcherCellsPaint(*panel, image);
        if (loader) {
            state.PauseTiming();
            QElapsedTimer clock;
            clock.start();
            while (loader->busy())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            launcherCellsPaint(*panel, image);
            arriving += double(clock.nsecsElapsed()) / 1e6;
            state.ResumeTiming();
        }
    }
    state.counters["tiles"] = double(ZazovoruVoda::KeyboardLayout::keys().size());
    if (loader) {
        state.counters["arrived_ms"] = benchmark::Counter(arriving, benchmark::Counter::kAvgIterations);
        state.counters["prepared"] = double(loader->preparedCount());
        state.counters["fetched"] = double(loader->fetchedCount());
    }
}

std::vector<ZazovoruVoda::SearchEntry> launcherCellsEntries(std::size_t count)
{
    // A few hundred distinct applications, repeated: a catalogue past the cache's bound would measure refetching.
    const auto targets = LauncherCellsFixtures::shared().applications(std::min<std::size_t>(count, 300));
    std::vector<ZazovoruVoda::SearchEntry> entries;
    entries.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        LaunchTarget target = targets[index % targets.size()];
        target.name = index % 3 == 0 ? "应用程序 " + std::to_string(index) : "Program " + std::to_string(index);
        entries.emplace_back(target, std::nullopt, std::nullopt, std::vector<std::string>{});
    }
    return entries;
}

void BM_ResultPagePaint(benchmark::State &state)
{
    launcherCellsApplication();
    const auto entries = launcherCellsEntries(21);
    QWidget page;
    page.resize(1080, 560);
    for (int index = 0; index < 21; ++index) {
        auto *tile = new ResultTile(entries[std::size_t(index)], index == 0, QString::number(index + 1),
                                    QRect(57 + index % 7 * 138, 60 + index / 7 * 138, 138, 126), &page);
        tile->showsSearchDetails = true;
        tile->setSelectionVisible(true);
    }
    QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    launcherCellsPaint(page, image);
    for (auto _ : state)
        launcherCellsPaint(page, image);
    state.counters["tiles"] = 21;
}

void BM_ResultListBuildAndPaint(benchmark::State &state)
{
    launcherCellsApplication();
    const std::size_t count = QuorvelBench::scaled<std::size_t>(2000);
    const auto entries = launcherCellsEntries(count);
    QImage image(QSize(966, 560) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        // The list's document has the height of every row; the pool binds tiles to the rows in view and their margin.
        QWidget list;
        list.resize(966, int(DarireriResultArea::listDocumentHeight(int(count))));
        const DarireriResultTilePool::Range range =
            DarireriResultTilePool::boundRange(true, int(count), 0, DarireriResultArea::kHeight);
        DarireriResultTilePool::of(list).bind(range, [&](ResultTile &tile, int index) {
            tile.bind(entries[std::size_t(index)], index == 0, std::nullopt,
                      DarireriResultArea::tileFrame(index).toRect());
            tile.showsSearchDetails = true;
        });
        image.fill(Qt::transparent);
        QPainter painter(&image);
        list.render(&painter, QPoint(), QRegion(0, 0, 966, 560), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        state.counters["tiles"] = double(DarireriResultTilePool::of(list).tileCount());
    }
    state.counters["results"] = double(count);
}

} // namespace

BENCHMARK(BM_KeyTilesRepaint)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyTilesFirstFrameWithoutWarmup)->ArgName("loader")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultPagePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultListBuildAndPaint)->Unit(benchmark::kMillisecond);
