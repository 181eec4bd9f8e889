// Painting cost of a workbench page: a page-sized grid of 60 design-kit cards holding the kit's controls,
// rendered into an image at device pixel ratio 2 (the sharp rendering of a 2x screen). One iteration is one frame.
// The window cases repaint what a 1440 x 900 window at 2x shows of that page: the top of the grid, and the same
// with an in-window dialog over the dimmed page.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBMetric.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <cstdlib>
#include <memory>

namespace {

using namespace QuorvelDarireri;

// Builds widget trees that never reach the screen and times painting them into an image. buildPage
// fills a grid from cardContent, and buildWindow puts such a page under a modal host. Both run
// before the timing loop, so an iteration covers clearing the image, rendering and ending the
// painter. The bodies call application() first, because Qt widgets need an application object. A
// case's argument is the number of a DarireriAppearance, cast back from state.range(0).
constexpr int kColumns = 6;
constexpr int kRows = 10;
constexpr QSize kPageSize(1440, 2000);
constexpr QSize kWindowSize(1440, 900);

QApplication &application()
{
    return QuorvelBench::benchApplication();
}

// Picks one of five kinds by the remainder, so the 60 cards hold 12 of each. The widget is made
// without a parent; the caller has to place it.
QWidget *cardContent(int index)
{
    switch (index % 5) {
    case 0: {
        auto *metric = new WBMetric(QStringLiteral("内存"), QStringLiteral("12.4 GB"), QStringLiteral("共 32 GB"));
        return metric;
    }
    case 1:
        // Index 1 gives 0.1 and index 6 gives 0.6; these two values alternate, as index % 10 is 1
        // or 6 in this case.
        return new WBProgress(0.1 * (index % 10));
    case 2:
        return new WBSegmentedChoice(0,
                                     {{0, QStringLiteral("日")}, {1, QStringLiteral("周")}, {2, QStringLiteral("月")}},
                                     58.0, QStringLiteral("range"), std::nullopt);
    case 3: {
        auto *box = new WBCheckbox(QStringLiteral("开机时启动"));
        // This case sees 3, 8, 13 and so on, so unchecked and checked boxes alternate.
        box->setChecked(index % 2 == 0);
        return box;
    }
    default:
        return new WBSettingRow(QStringLiteral("数据位置"), QStringLiteral("~/.local/share/Quorvel/Darireri"),
                                new WBStatusPill(QStringLiteral("可用"), true));
    }
}

std::unique_ptr<QWidget> buildPage(ZazovoruVoda::DarireriAppearance appearance)
{
    auto page = std::make_unique<QWidget>();
    auto *grid = new QGridLayout(page.get());
    grid->setSpacing(12);
    grid->setContentsMargins(24, 24, 24, 24);
    for (int index = 0; index < kColumns * kRows; ++index) {
        auto *card = new WBCard(QStringLiteral("卡片 %1").arg(index + 1), QStringLiteral("cpu"), 8);
        card->addContent(cardContent(index));
        card->addContent(new WBTextField(QStringLiteral("Quorvel")));
        // Fills row by row: index 7 lands in row 1, column 1. The layout belongs to the page, so
        // the page becomes the parent of the card.
        grid->addWidget(card, index / kColumns, index % kColumns);
    }
    WorkbenchEnvironmentValues values;
    values.appearance = appearance;
    WorkbenchEnvironment::apply(page.get(), values);
    page->resize(kPageSize);
    // With this set before show(), Qt polishes and lays out the page as for a visible widget but
    // puts no window on the screen.
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->show();
    // Runs any layout still pending now, so that it does not fall into the first measured frame.
    grid->activate();
    return page;
}

void BM_PaintKitPage(benchmark::State &state)
{
    application();
    const auto appearance = static_cast<ZazovoruVoda::DarireriAppearance>(state.range(0));
    const std::unique_ptr<QWidget> page = buildPage(appearance);
    // At two pixels a point this is 2880 x 4000 pixels, the whole page with the rows a window
    // would cut off.
    QImage image(kPageSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        // The image is reused, so without clearing it translucent edges and shadows would build up
        // from frame to frame.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        page->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cards"] = kColumns * kRows;
}

/// The page in a window of 1440 x 900 points, with the dialog layer over it (empty unless `withDialog`).
struct KitWindow
{
    std::unique_ptr<QWidget> window;
    std::unique_ptr<WorkbenchModalCoordinator> coordinator;
};

KitWindow buildWindow(ZazovoruVoda::DarireriAppearance appearance, bool withDialog)
{
    KitWindow result;
    // On the heap, so the coordinator the host is given keeps its address when the result is moved
    // to the caller.
    result.coordinator = std::make_unique<WorkbenchModalCoordinator>();
    result.window = std::make_unique<QWidget>();
    QWidget *window = result.window.get();
    std::unique_ptr<QWidget> page = buildPage(appearance);
    page->setParent(window);
    // The page keeps its full height of 2000 points in a window of 900, so the lower 1100 points
    // lie outside and are clipped.
    page->setGeometry(QRect(QPoint(0, 0), kPageSize));
    // Made after the page got its parent, so the host is the later sibling and is stacked above
    // it.
    auto *host = new WorkbenchModalHost(*result.coordinator, window);
    host->setGeometry(QRect(QPoint(0, 0), kWindowSize));
    WorkbenchEnvironmentValues values;
    values.appearance = appearance;
    // The host lies outside the page that buildPage applied its values to, so the window gets the
    // same appearance.
    WorkbenchEnvironment::apply(window, values);
    window->resize(kWindowSize);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    // The window owns the page by now; without the release the page would be deleted when this
    // function returns. Giving a widget a new parent hides it, hence the second show().
    page.release()->show();
    if (withDialog) {
        auto *presenter = new WorkbenchModalPresenter(host, [] {
            auto *text = new QLabel(QStringLiteral("删除后，这个按键的绑定和它的备注都会移除，且无法撤销。"));
            text->setWordWrap(true);
            return new WorkbenchDialogFrame(QStringLiteral("删除绑定"), [] {}, text,
                                            {nullptr, new WBButton(QStringLiteral("取消"))});
        });
        presenter->setPresented(true);
    }
    return result;
}

// The loop both window cases share, so their difference is the cost of the dialog layer. The image
// is 2880 x 1800 pixels, 45 % of what BM_PaintKitPage fills.
void paintWindow(benchmark::State &state, bool withDialog)
{
    application();
    const auto appearance = static_cast<ZazovoruVoda::DarireriAppearance>(state.range(0));
    const KitWindow window = buildWindow(appearance, withDialog);
    QImage image(kWindowSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        window.window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintKitWindow(benchmark::State &state)
{
    paintWindow(state, false);
}

void BM_PaintKitWindowWithDialog(benchmark::State &state)
{
    paintWindow(state, true);
}

} // namespace

BENCHMARK(BM_PaintKitWindow)
    ->Arg(static_cast<int>(ZazovoruVoda::DarireriAppearance::light))
    ->Arg(static_cast<int>(ZazovoruVoda::DarireriAppearance::dark))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintKitWindowWithDialog)
    ->Arg(static_cast<int>(ZazovoruVoda::DarireriAppearance::light))
    ->Arg(static_cast<int>(ZazovoruVoda::DarireriAppearance::dark))
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PaintKitPage)
    ->Arg(static_cast<int>(ZazovoruVoda::DarireriAppearance::light))
    ->Arg(static_cast<int>(ZazovoruVoda::DarireriAppearance::dark))
    ->Unit(benchmark::kMillisecond);
