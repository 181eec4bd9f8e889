// What one identifier lookup of the cleaning page suite costs on the results page of its fixture home (two
// recommendations, the recording and 32 review files among the other files, two protected items), mounted at the
// suite's standard 1120 × 758 window: the walk over every widget and accessible child, the frame of the cleanup
// button and the element of a row's select control. Every check of the suite looks its controls up like this, so a
// lookup must stay well under a millisecond.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileOperating.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace SpaceCleaningNativeCheckBench {

using namespace QuorvelDarireri;
namespace Probes = SpaceCleaningNativeProbes;

CleaningItemDisplay item(const std::string &home, const std::string &relative, CleaningResultGroup group,
                         std::uint64_t bytes, bool selectable)
{
    CleaningItemDisplay display;
    display.id = ZazovoruVoda::Uuid::random();
    display.url = ZazovoruVoda::SpaceCleaningURL::fileURL(home + "/" + relative, false);
    display.name = display.url.lastPathComponent();
    display.bytes = display.allocatedBytes = bytes;
    display.group = group;
    display.isSelectable = selectable;
    return display;
}

/// The fixture home's results on the results page, in a shown window of the suite's standard size.
struct ResultsPage
{
    QTemporaryDir folder;
    /// The one fixture Trash, set to move nothing: the URL asked for comes back.
    ZazovoruVoda::FakeSpaceCleaningFileOperator mover;
    ZazovoruVoda::SerialExecutor work;
    ZazovoruVoda::SerialExecutor projection;
    std::unique_ptr<SpaceCleaningModel> model;
    std::unique_ptr<QWidget> host;
    SpaceCleaningModuleView *view = nullptr;
    QString rowIdentifier;

    ResultsPage()
    {
        QuorvelBench::benchApplication();
        const std::filesystem::path root = folder.path().toStdString();
        const std::string home = (root / "Home").string();
        SpaceCleaningServices services;
        mover.moves = false;
        services.mover = &mover;
        services.workExecutor = &work;
        services.projectionExecutor = &projection;
        services.toolActivity = [] { return SpaceCleaningToolReading{}; };
        model = std::make_unique<SpaceCleaningModel>(root / "Cleaning", root / "Home", std::move(services));

        std::vector<CleaningItemDisplay> items;
        items.push_back(item(home, ".cache/pip/http-v2", CleaningResultGroup::rebuildable, 48000, true));
        items.push_back(item(home, "Downloads/installer.deb", CleaningResultGroup::rebuildable, 64000, true));
        items.push_back(item(home, "Downloads/screen-recording.mov", CleaningResultGroup::review, 96000, true));
        for (int index = 0; index < 32; ++index)
            items.push_back(item(home, "Downloads/review-" + std::to_string(index) + ".data",
                                 CleaningResultGroup::review, 20, true));
        items.push_back(item(home, "Developer/Builds/Fixture.app", CleaningResultGroup::protected_, 128, false));
        items.push_back(
            item(home, ".local/share/Fixture/ReleaseArchives", CleaningResultGroup::protected_, 32000, false));
        const CleaningIDSet recommended{items[0].id, items[1].id};
        SpaceCleaningPageFixture::setResults(*model, items, recommended, false, std::nullopt);
        SpaceCleaningPageFixture::setSelectedIDs(*model, CleaningIDSet{items[0].id});
        SpaceCleaningPageFixture::setScreen(*model, CleaningScreen::results);

        host = std::make_unique<QWidget>();
        host->resize(1120, 758);
        WorkbenchEnvironmentValues values;
        values.appearance = ZazovoruVoda::DarireriAppearance::dark;
        values.page.insets = QMarginsF(24, 24, 24, 24);
        WorkbenchEnvironment::apply(host.get(), values);
        view = new SpaceCleaningModuleView(*model, {}, host.get());
        view->setGeometry(host->rect());
        host->show();
        // The projection answers through the event loop, and the rows bind once the list has its size; the row
        // looked up is the last one shown, the deepest in the walk.
        for (int turn = 0; turn < 200 && (rowIdentifier.isEmpty() || !Probes::findElement(rowIdentifier, host.get()));
             ++turn) {
            projection.runUntilIdle();
            QApplication::processEvents();
            view->synchronize();
            if (!model->results().visibleItems().empty())
                rowIdentifier = QStringLiteral("space-cleaning-select-") +
                                QString::fromStdString(model->results().visibleItems().back().id.text());
        }
    }

    ~ResultsPage()
    {
        host.reset();
        model.reset();
        work.runUntilIdle();
        projection.runUntilIdle();
    }
};

ResultsPage &page()
{
    static ResultsPage shared;
    return shared;
}

void BM_SpaceCleaningCheckWalk(benchmark::State &state)
{
    QWidget *root = page().host.get();
    std::size_t nodes = 0;
    for (auto _ : state) {
        nodes = Probes::accessibilityElements(root).size();
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = double(nodes);
}
BENCHMARK(BM_SpaceCleaningCheckWalk)->Unit(benchmark::kMicrosecond);

void BM_SpaceCleaningCheckCleanupFrame(benchmark::State &state)
{
    QWidget *root = page().host.get();
    bool found = false;
    for (auto _ : state) {
        found = Probes::accessibilityFrame(QStringLiteral("space-cleaning-cleanup"), root).has_value();
        benchmark::DoNotOptimize(found);
    }
    if (!found)
        state.SkipWithError("the results page shows no cleanup button");
}
BENCHMARK(BM_SpaceCleaningCheckCleanupFrame)->Unit(benchmark::kMicrosecond);

void BM_SpaceCleaningCheckRowElement(benchmark::State &state)
{
    ResultsPage &results = page();
    QWidget *root = results.host.get();
    bool found = false;
    for (auto _ : state) {
        found = Probes::findElement(results.rowIdentifier, root) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    if (!found)
        state.SkipWithError("the results page shows no select control for its last row");
}
BENCHMARK(BM_SpaceCleaningCheckRowElement)->Unit(benchmark::kMicrosecond);

} // namespace SpaceCleaningNativeCheckBench
