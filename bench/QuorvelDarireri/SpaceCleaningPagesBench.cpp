// The cleaning pages as the user meets them after a scan of a full home: 200,000 candidates in the results, and a
// history batch of 10,000 items, in a shown 1440 × 900 window on a 2x screen, as the workbench scene places a
// full-height page (the window's backdrop, the page in the page area under the chrome row). Each case is timed to
// the end of Qt's synchronous repaint of the window into its backing store, so the page's reading of the model, the
// layout of the rows near the view and the drawing all count:
// - opening the results page (the route shown with the results published);
// - one notch of the wheel over the result list;
// - a keystroke in the results search, to the repainted frame that shows the new list. The model's projection runs
//   on its worker; here the worker is stepped on this thread, so the figure holds the keystroke's frame, the
//   projection and the frame that shows its rows (each part is kept as a counter: `keystroke_frame_ms` is what the
//   interface thread spends before the user sees the field change, `projection_ms` the worker's share). These two
//   frames are Qt's own answer to the window's paint request, as in the running program: what the change marked
//   dirty is repainted from the window's backdrop up, and no more (`keystroke_px` and `matches_px` count the device
//   pixels painted; a frame that did not repaint the field, or the list, stops the benchmark);
// - opening the history with one batch of 10,000 items expanded, and one notch of the wheel over it.
// A frame is 16 ms; read the median of three repetitions of a release build pinned to one core.
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Fakes/FakeDiskCapacity.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/Fixtures/WindowRepaintRecorder.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHistoryList.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHistoryView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultList.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsCard.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchShellMetrics.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileOperating.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "BenchPageScene.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <chrono>
#include <memory>

// A namespace of its own: the benchmarks share translation units, and their helpers their names.
namespace SpaceCleaningPagesBench {

using namespace QuorvelDarireri;
using Clock = std::chrono::steady_clock;
using Fixture = SpaceCleaningPageFixture;

/// `count` result rows of a developer's home: logs and archives spread over 97 folders, one in ten protected, one
/// in five rebuildable, the rest for review, one in 2,000 recommended. Names are shuffled against the folders so a
/// sort moves every row.
std::vector<CleaningItemDisplay> resultRows(int count, CleaningIDSet &recommended)
{
    std::vector<CleaningItemDisplay> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CleaningItemDisplay row;
        row.id = ZazovoruVoda::Uuid::random();
        row.name = "项目文件-" + std::to_string(i * 7919 % count) + (i % 3 ? ".log" : ".zip");
        const std::string folder = "/home/dev/work/area-" + std::to_string(i % 97);
        row.url = ZazovoruVoda::SpaceCleaningURL::fileURL(folder + "/" + row.name);
        row.subtitle = folder;
        row.bytes = static_cast<std::uint64_t>(i % 5000) * 4096;
        row.allocatedBytes = row.bytes;
        row.sizeIsComplete = true;
        row.group = i % 10 == 0  ? CleaningResultGroup::protected_
                    : i % 5 == 1 ? CleaningResultGroup::rebuildable
                                 : CleaningResultGroup::review;
        row.isSelectable = row.group != CleaningResultGroup::protected_;
        row.modifiedDate = ZazovoruVoda::Date::fromUnixSeconds(1767254400 - i * 60);
        if (i % 2000 == 1)
            recommended.insert(row.id);
        rows.push_back(std::move(row));
    }
    return rows;
}

/// A batch of `count` trashed items (every seventh failed), as a cleaning of a downloads folder leaves it.
CleaningHistoryBatchDisplay historyBatch(int count, int dayOffset)
{
    CleaningHistoryBatchDisplay batch;
    batch.id = ZazovoruVoda::Uuid::random();
    batch.date = ZazovoruVoda::Date::fromUnixSeconds(1767254400 - dayOffset * 86400);
    for (int index = 0; index < count; ++index) {
        CleaningHistoryItemDisplay item;
        item.id = ZazovoruVoda::Uuid::random();
        item.name = "下载-" + std::to_string(index) + ".log";
        item.originalURL = ZazovoruVoda::SpaceCleaningURL::fileURL("/home/dev/Downloads/" + item.name, false);
        item.bytes = item.allocatedBytes = 2'000'000;
        if (index % 7 == 6) {
            item.state = ZazovoruVoda::SpaceCleaningRecordState::failed;
            item.statusText = "处理失败";
            item.explanation = "文件已被其他程序占用。";
        } else {
            item.state = ZazovoruVoda::SpaceCleaningRecordState::trashed;
            item.statusText = "在废纸篓";
            item.canRestore = item.canPurge = true;
            item.resultURL =
                ZazovoruVoda::SpaceCleaningURL::fileURL("/home/dev/.local/share/Trash/files/" + item.name, false);
        }
        batch.bytes += item.bytes;
        batch.items.push_back(std::move(item));
    }
    return batch;
}

/// A real cleaning model (stepped workers) in a shown window laid out as the scene lays out the cleaning route.
struct PageBench
{
    QTemporaryDir folder;
    /// The one fixture Trash, set to move nothing: the URL asked for comes back.
    ZazovoruVoda::FakeSpaceCleaningFileOperator mover;
    QuorvelDarireriTests::FakeDiskCapacity disk{[] {
        ZazovoruVoda::DeviceStorageCapacity capacity;
        capacity.total = 1'000'000'000'000;
        capacity.immediatelyFree = capacity.available = 312'000'000'000;
        return capacity;
    }()};
    ZazovoruVoda::SerialExecutor work{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    ZazovoruVoda::SerialExecutor projection{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    std::shared_ptr<ZazovoruVoda::SerialExecutor> searchWorker =
        std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
    std::unique_ptr<SpaceCleaningModel> model;
    std::unique_ptr<CleaningHistorySearchModel> search;
    std::unique_ptr<QWidget> window;
    QWidget *pageArea = nullptr;
    SpaceCleaningModuleView *page = nullptr;

    PageBench()
    {
        QuorvelBench::benchApplication();
        SpaceCleaningServices services;
        mover.moves = false;
        services.mover = &mover;
        services.workExecutor = &work;
        services.projectionExecutor = &projection;
        services.toolActivity = [] { return SpaceCleaningToolReading{}; };
        services.diskCapacity = &disk;
        static const ZazovoruVoda::FakeWallClock fixedClock{ZazovoruVoda::Date::fromUnixSeconds(1767254400)};
        services.clock = &fixedClock;
        const std::filesystem::path root = folder.path().toStdString();
        std::filesystem::create_directories(root / "home");
        model = std::make_unique<SpaceCleaningModel>(root / "data", root / "home", std::move(services));
        search = std::make_unique<CleaningHistorySearchModel>(searchWorker);
        settle();

        QuorvelBench::PageScene scene = QuorvelBench::makePageScene(ZazovoruVoda::WorkbenchRoute::cleaning);
        window = std::move(scene.window);
        pageArea = scene.pageArea;
        settle();
    }

    ~PageBench()
    {
        closePage();
        search.reset();
        model.reset();
        settle();
    }

    /// Runs the workers and the answers they post until nothing is left.
    void settle()
    {
        for (int round = 0; round < 100; ++round) {
            QCoreApplication::processEvents();
            const std::size_t ran = work.runUntilIdle() + projection.runUntilIdle() + searchWorker->runUntilIdle();
            QCoreApplication::processEvents();
            if (ran == 0 && work.pendingCount() == 0 && projection.pendingCount() == 0 &&
                searchWorker->pendingCount() == 0)
                break;
        }
    }

    void installResults(int count)
    {
        CleaningIDSet recommended;
        std::vector<CleaningItemDisplay> rows = resultRows(count, recommended);
        Fixture::setResults(*model, std::move(rows), recommended, false,
                            ZazovoruVoda::Date::fromUnixSeconds(1767250000));
        Fixture::setScreen(*model, CleaningScreen::results);
        model->results().selectTab(CleaningResultTab::reviewable);
        settle();
    }

    void installHistory(std::vector<CleaningHistoryBatchDisplay> batches)
    {
        Fixture::setBatches(*model, batches);
        search->setSource(std::move(batches), "Asia/Shanghai");
        Fixture::setScreen(*model, CleaningScreen::history);
        settle();
    }

    /// The page as the scene builds it for a full-height route: the page itself fills the page area.
    void openPage()
    {
        SpaceCleaningPageActions actions;
        actions.openHistory = [this] { model->history().openHistory(); };
        actions.closeHistory = [this] { model->history().closeHistory(); };
        actions.historySearch = search.get();
        page = new SpaceCleaningModuleView(*model, std::move(actions), pageArea);
        page->setTimeZone(QTimeZone("Asia/Shanghai"));
        page->setGeometry(pageArea->rect());
        page->show();
    }

    void closePage()
    {
        delete page;
        page = nullptr;
    }

    /// The page opened, settled and painted once: where the cases that time a change start.
    void showPage()
    {
        openPage();
        settle();
        frame();
    }

    /// Each iteration opens the page to its first frame; closing it again is not timed.
    void timeOpening(benchmark::State &state)
    {
        for (auto _ : state) {
            openPage();
            frame();
            state.PauseTiming();
            closePage();
            settle();
            state.ResumeTiming();
        }
    }

    /// One turn of the event loop (queued model changes reach the page), then the window's repaint: one frame.
    void frame()
    {
        {
            const QuorvelBench::PaintRequestHold hold(window.get());
            QCoreApplication::processEvents();
        }
        window->repaint();
    }

    /// One notch of a mouse wheel over the middle of `scroller`'s viewport (downwards or back up).
    static void wheel(QAbstractScrollArea &scroller, bool down)
    {
        QWidget *viewport = scroller.viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    }

    /// One turn of the event loop answered as the program's window answers it: the queued model changes reach the
    /// page, and the window's paint request repaints what they marked dirty.
    void requestedFrame()
    {
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents();
    }

    double backingStoreRatio() const { return window->devicePixelRatioF(); }
};

void BM_CleaningResultsPageOpen(benchmark::State &state)
{
    PageBench bench;
    bench.installResults(QuorvelBench::scaled(200'000));
    bench.timeOpening(state);
    state.counters["rows"] = double(bench.model->results().visibleItems().size());
    state.counters["ratio"] = bench.backingStoreRatio();
}
BENCHMARK(BM_CleaningResultsPageOpen)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

/// One wheel notch down the list, then back up (every frame moves the rows; a run of notches walks down the list).
void BM_CleaningResultsWheelScroll(benchmark::State &state)
{
    PageBench bench;
    bench.installResults(QuorvelBench::scaled(200'000));
    bench.showPage();
    SpaceCleaningResultList &list = *bench.page->resultsView()->card()->list();
    // Start in the middle of the list, where every notch meets rows that were never shown.
    list.verticalScrollBar()->setValue(list.rowTop(bench.model->results().visibleItems().size() / 2));
    bench.frame();
    int turn = 0;
    for (auto _ : state) {
        // Four notches down for one back, so the rows keep coming from further down.
        PageBench::wheel(list, turn++ % 5 != 4);
        bench.frame();
    }
    state.counters["rows"] = double(bench.model->results().visibleItems().size());
    state.counters["live rows"] = double(list.liveRows().size());
}
BENCHMARK(BM_CleaningResultsWheelScroll)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

/// A character typed into the results search: the field's frame, the model's projection of the new query over the
/// 200,000 rows, and the frame that shows the matches. Every query is new (the model's projection cache never
/// answers): a two-digit prefix the field already holds, then a third digit typed.
void BM_CleaningResultsSearchKeystroke(benchmark::State &state)
{
    PageBench bench;
    bench.installResults(QuorvelBench::scaled(200'000));
    bench.showPage();
    QLineEdit &field = *bench.page->resultsView()->card()->searchField();
    const QWidget *listView = bench.page->resultsView()->card()->list()->viewport();
    field.setFocus();
    WindowRepaintRecorder repaints(bench.window.get());
    double keystrokeFrame = 0;
    double projection = 0;
    double keystrokePixels = 0;
    double matchesPixels = 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.model->results().setSearchText("项目文件-" + std::to_string(10 + step % 90));
        bench.settle();
        bench.frame();
        field.end(false);
        const QString digit = QString::number(step / 90 % 10);
        ++step;
        repaints.clear();
        state.ResumeTiming();
        const auto start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit.toInt(), Qt::NoModifier, digit);
        QCoreApplication::sendEvent(&field, &press);
        bench.requestedFrame();
        const auto typed = Clock::now();
        // Reading what the frame painted costs microseconds; it stays inside the timing.
        const bool fieldPainted = repaints.painted(&field);
        keystrokePixels += repaints.devicePixels(2);
        repaints.clear();
        const auto projecting = Clock::now();
        while (bench.model->results().isUpdatingResults() && bench.projection.pendingCount() > 0)
            bench.projection.runUntilIdle();
        const auto projected = Clock::now();
        bench.requestedFrame();
        keystrokeFrame += std::chrono::duration<double>(typed - start).count();
        projection += std::chrono::duration<double>(projected - projecting).count();
        matchesPixels += repaints.devicePixels(2);
        if (!fieldPainted || !repaints.painted(listView)) {
            state.SkipWithError(fieldPainted ? "the matches did not repaint the list"
                                             : "the keystroke did not repaint the field");
            break;
        }
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["keystroke_frame_ms"] = keystrokeFrame / iterations * 1000;
    state.counters["projection_ms"] = projection / iterations * 1000;
    state.counters["keystroke_px"] = keystrokePixels / iterations;
    state.counters["matches_px"] = matchesPixels / iterations;
    state.counters["matches"] = double(bench.model->results().visibleItems().size());
}
BENCHMARK(BM_CleaningResultsSearchKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

std::vector<CleaningHistoryBatchDisplay> benchHistory()
{
    // The big batch is the newest, so the page opens with it expanded; two smaller ones stand under it.
    return {historyBatch(QuorvelBench::scaled(10'000), 0), historyBatch(40, 3), historyBatch(12, 9)};
}

void BM_CleaningHistoryLargeBatchOpen(benchmark::State &state)
{
    PageBench bench;
    bench.installHistory(benchHistory());
    bench.timeOpening(state);
}
BENCHMARK(BM_CleaningHistoryLargeBatchOpen)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_CleaningHistoryLargeBatchWheelScroll(benchmark::State &state)
{
    PageBench bench;
    bench.installHistory(benchHistory());
    bench.showPage();
    SpaceCleaningHistoryList &list = *bench.page->historyView()->list();
    const auto &entries = list.entries();
    list.verticalScrollBar()->setValue(entries[entries.size() / 4].top);
    bench.frame();
    int turn = 0;
    for (auto _ : state) {
        PageBench::wheel(list, turn++ % 5 != 4);
        bench.frame();
    }
    state.counters["entries"] = double(entries.size());
    state.counters["live rows"] = double(list.liveRows().size());
}
BENCHMARK(BM_CleaningHistoryLargeBatchWheelScroll)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

/// What the cleaning page shows in a frame the user looks at: the start page over the disk's figures, the results
/// over 200,000 rows, the same with the cleanup confirmation open over a selection of 60 rows, and the rules
/// sub-page.
enum class PageFrame { start, results, confirmation, rules };

/// One repaint of the whole window, nothing changed: what every frame of a scrolling or animating page costs at least.
void BM_CleaningPageRepaint(benchmark::State &state)
{
    PageBench bench;
    const auto shown = PageFrame(state.range(0));
    Fixture::setDisk(*bench.model, {1'000'000'000'000, 312'000'000'000, 298'000'000'000, 41'000'000'000,
                                    std::string("Macintosh HD"), ZazovoruVoda::Date::fromUnixSeconds(1767250000)});
    if (shown != PageFrame::start)
        bench.installResults(QuorvelBench::scaled(200'000));
    if (shown == PageFrame::confirmation) {
        CleaningIDSet selected;
        for (const CleaningItemDisplay &row : bench.model->results().visibleItems()) {
            if (row.isSelectable)
                selected.insert(row.id);
            if (selected.size() == 60)
                break;
        }
        Fixture::setSelectedIDs(*bench.model, std::move(selected));
        bench.model->processing().presentCleanupConfirmation();
    }
    if (shown == PageFrame::rules)
        Fixture::setDialog(*bench.model, CleaningDialog::rules());
    bench.settle();
    bench.showPage();
    for (auto _ : state)
        bench.window->repaint();
    state.counters["ratio"] = bench.backingStoreRatio();
}
BENCHMARK(BM_CleaningPageRepaint)
    ->Arg(int(PageFrame::start))
    ->Arg(int(PageFrame::results))
    ->Arg(int(PageFrame::confirmation))
    ->Arg(int(PageFrame::rules))
    ->Unit(benchmark::kMillisecond);

} // namespace SpaceCleaningPagesBench
