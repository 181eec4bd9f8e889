/*
 * Drives the cleaning page through a whole session over a temporary home folder of thirty-six
 * files, pressing its controls and recording what the page and the model then show. The run method
 * builds the shared WorkspaceRun and goes through preparation, scope, results and history in that
 * order. Each stage relies on the state the one before leaves: the scan started at the end of the
 * scope stage supplies the results, and the cleanup after them supplies the history. A
 * std::exception skips the remaining stages and becomes one recorded failure, while the capacity
 * fixtures and the teardown still follow.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningWorkspaceChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningWorkspaceHost.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QTimeZone>
#include <array>
#include <fstream>
#include <memory>

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningScanMode;

namespace {

using Checks = SpaceCleaningWorkspaceChecks;

/// Everything the scenarios share: the model with its services, the window and its host, the counters.
struct WorkspaceRun
{
    // Both arguments are kept by reference and must outlive this object.
    WorkspaceRun(CheckCounts &counts, const QStringList &arguments) : counts(counts), arguments(arguments) {}

    // Being a reference, it can be added to from const methods such as addLayout.
    CheckCounts &counts;
    const QStringList &arguments;
    // Empty until makeWorkspace names the folder; run reads that as nothing to remove.
    std::filesystem::path root;
    std::filesystem::path home;
    // The services receive a plain pointer to this operator and to the two executors, so all three
    // have to outlive the module.
    std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> trash;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> work;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> projections;
    std::shared_ptr<SpaceCleaningModule> module;
    // Null until run creates it after makeWorkspace; view, window and every helper built on them
    // need it.
    std::unique_ptr<SpaceCleaningWorkspaceHost> host;

    SpaceCleaningModel &model() const { return module->model(); }
    QWidget *view() const { return host->host(); }
    QWidget *window() const { return host->window(); }

    void record(bool passed, const QString &title) { counts.record(passed, title); }
    std::optional<QRectF> frame(const char *identifier) const
    {
        return Checks::workspaceElementFrame(QString::fromUtf8(identifier), view());
    }
    bool found(const char *identifier) const { return frame(identifier).has_value(); }
    // Containment is tested without slack, and an element that is not found counts as outside.
    bool insideWindow(const char *identifier) const
    {
        const auto rect = frame(identifier);
        return rect && Checks::containsRect(Checks::screenFrame(window()), *rect);
    }
    bool press(const char *identifier) const
    {
        return Checks::pressWorkspaceElement(QString::fromUtf8(identifier), view());
    }
    bool wait(const std::function<bool()> &condition) const
    {
        return Checks::waitForWorkspaceCondition(window(), condition);
    }
    // Drops the answer of the wait: an element that did not appear in time shows up as a failure
    // in the checks that follow.
    void waitFor(const char *identifier) const
    {
        wait([this, identifier] { return found(identifier); });
    }
    void screenshot(const QString &name) const { Checks::captureWorkspaceScreenshot(view(), name, arguments); }
    // Turns the model's idle callback into a blocking call, bounded at five minutes. The stages
    // call it after starting a scan, a cleanup or the history, so that they can read finished
    // state on the next line.
    void waitUntilIdle() const
    {
        bool idle = false;
        model().waitUntilIdle([&idle] { idle = true; });
        CheckWait::until([&idle] { return idle; }, std::chrono::minutes(5));
    }
    // The settle of zero length gives the event loop a turn after the resize, before anything
    // reads the new geometry.
    void setSize(int width, int height) const
    {
        host->setContentSize(QSize(width, height));
        CheckWait::settle(std::chrono::milliseconds(0));
    }
    // Puts a new page over the same model, so the theme can change while the screen, the scan and
    // the history in the model stay as they are. runHistory depends on this when it turns dark
    // with the history open.
    void mountRoot(bool light) const
    {
        // The actions hold a plain pointer to the model, so the module must outlive the page; the
        // end of run keeps that order.
        SpaceCleaningModel *cleaning = &model();
        SpaceCleaningPageActions actions;
        actions.openHistory = [cleaning] { cleaning->history().openHistory(); };
        actions.closeHistory = [cleaning] { cleaning->history().closeHistory(); };
        actions.cancelProcessing = [cleaning] { cleaning->processing().cancelProcessing(); };
        actions.cancelHistoryReconciliation = [cleaning] { cleaning->history().cancelHistoryVerification(); };
        actions.historySearch = &module->historySearch();
        auto *page = new SpaceCleaningModuleView(*cleaning, std::move(actions));
        // A fixed zone, the same one makeWorkspace gives the history, keeps shown times
        // independent of the machine's setting.
        page->setTimeZone(QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
        host->setRoot(page, light, 24, false);
    }
    void addLayout(bool compact, const QStringList &extra) const
    {
        counts += Checks::checkPreparationLayout(view(), window(), compact, extra);
    }
};

// Builds the folder, its files and the services, and creates the module last, since its services
// point at the operator and executors made before it.
void makeWorkspace(WorkspaceRun &run)
{
    // The random part keeps runs that share a temporary folder apart.
    run.root = checkTemporaryFolder() / ("quorvel-cleaning-workspace-" + ZazovoruVoda::Uuid::random().text());
    std::filesystem::create_directories(run.root);
    std::error_code error;
    // Resolving links needs an existing path, hence the folder is created first. Home, Trash and
    // State are all placed below the resolved path, so they share one spelling even when the
    // temporary folder is reached through a link.
    const std::filesystem::path canonical = std::filesystem::canonical(run.root, error);
    if (error)
        throw Checks::FixtureError();
    run.home = canonical / "Home";
    for (int i = 0; i < 36; ++i) {
        const std::filesystem::path file = run.home / "Downloads" / ("review-" + std::to_string(i) + ".txt");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream stream(file, std::ios::binary);
        // File i holds i + 1 KiB: review-0.txt has 1024 bytes and review-35.txt has 36864, so no
        // two files have the same length.
        stream << std::string(std::size_t(1024) * std::size_t(i + 1), 'A');
        if (!stream)
            throw std::system_error(errno, std::generic_category(), "cannot write " + file.string());
    }
    run.trash = Checks::makeWorkspaceTrash(canonical, canonical / "Trash");
    run.work = ModelWork::newExecutor();
    run.projections = ModelWork::newExecutor();
    SpaceCleaningServices services;
    services.mover = run.trash.get();
    services.workExecutor = run.work.get();
    services.projectionExecutor = run.projections.get();
    // The fixture home alone: no programs of this machine, no variables of this process.
    services.environment = ZazovoruVoda::SpaceCleaningEnvironment{};
    // A default tool reading and an empty application list keep whatever happens to run on this
    // machine out of the fixture.
    services.toolActivity = [] { return SpaceCleaningToolReading{}; };
    services.runningApplications = [] { return std::vector<ZazovoruVoda::SpaceCleaningURL>{}; };
    run.module = std::make_shared<SpaceCleaningModule>(canonical / "State", run.home, std::move(services));
    run.module->setHistoryTimeZone("Asia/Shanghai");
}

// Goes through eight window sizes, the dark theme and the large-file mode, then leaves the page
// light, in cleanup mode and at the size it had before the large-file part. It has to come before
// the first scan.
void runPreparation(WorkspaceRun &run)
{
    SpaceCleaningModel &model = run.model();
    // Nothing has asked for a scan yet, so an empty list and an idle model show that mounting the
    // page did not start one.
    run.record(model.results().items().empty() && !model.isBusy(),
               QStringLiteral("preparation never starts a scan implicitly"));
    struct Size
    {
        int width, height;
    };
    // The entry with height 562 is the compact case; the loop recognises it by that height alone.
    const std::array<Size, 8> ladder{
        {{1040, 690}, {1120, 690}, {1120, 700}, {1260, 732}, {1260, 742}, {900, 562}, {1440, 860}, {1600, 1000}}};
    for (const Size &size : ladder) {
        const QString width = QString::number(size.width);
        run.setSize(size.width, size.height);
        run.waitFor("space-cleaning-start");
        const auto card = run.frame("space-cleaning-volume-card");
        const auto start = run.frame("space-cleaning-start");
        run.record(card && start && start->left() > card->right(),
                   width + QStringLiteral("-point preparation keeps disk and scan configuration in separate columns"));
        // The compact page is scrolled to its end first, because insideWindow and the footer rule
        // of checkPreparationLayout both measure where the elements stand at that moment.
        if (size.height == 562)
            Checks::scrollPreparationToEnd(run.view(), run.window());
        run.record(run.insideWindow("space-cleaning-start"),
                   width + QStringLiteral("-point preparation keeps the scan action reachable"));
        run.addLayout(size.height == 562, {});
        // Widths 1120 and 1260 occur twice, so a name by width alone would be used twice. 1120 by
        // 690 gives cleanup-home-1120x690-light.png, while 1120 by 700 gives
        // cleanup-home-1120-light.png.
        const QString middle =
            size.height == 690 || size.height == 732 ? QStringLiteral("%1x%2").arg(size.width).arg(size.height) : width;
        run.screenshot(QStringLiteral("cleanup-home-") + middle + QStringLiteral("-light.png"));
    }
    // Taken at the last size of the ladder, 1600 by 1000.
    run.screenshot(QStringLiteral("cleanup-home-light.png"));
    run.mountRoot(false);
    run.waitFor("space-cleaning-start");
    run.record(run.insideWindow("space-cleaning-start"),
               QStringLiteral("dark preparation keeps the same fixed action geometry"));
    run.screenshot(QStringLiteral("cleanup-home-dark.png"));
    run.mountRoot(true);
    run.waitFor("space-cleaning-scope-tile-documents");

    const QSize remembered = run.view()->size();
    // Handed to checkPreparationLayout as extra content of the right card. The calls below are not
    // compact, so each of these elements must be present as well as inside.
    const QStringList largeFileIDs{
        QStringLiteral("space-cleaning-large-file-options"), QStringLiteral("space-cleaning-preset-100"),
        QStringLiteral("space-cleaning-preset-500"),         QStringLiteral("space-cleaning-preset-1gb"),
        QStringLiteral("space-cleaning-minimum-size"),       QStringLiteral("space-cleaning-maximum-size"),
        QStringLiteral("space-cleaning-size-unit")};
    for (const Size &size : std::array<Size, 2>{{{1120, 690}, {1260, 732}}}) {
        const QString width = QString::number(size.width);
        run.setSize(size.width, size.height);
        run.waitFor("space-cleaning-mode-largeFiles");
        run.record(run.press("space-cleaning-mode-largeFiles"),
                   width + QStringLiteral("-point preparation opens large-file mode through its real button"));
        // Asks for the model's mode and the mounted options together, since one may change before
        // the other.
        run.record(run.wait([&] {
            return model.scan().scanMode() == SpaceCleaningScanMode::largeFiles &&
                   run.found("space-cleaning-large-file-options");
        }),
                   width + QStringLiteral("-point preparation mounts the large-file settings"));
        run.addLayout(false, largeFileIDs);
        run.screenshot(QStringLiteral("cleanup-home-large-files-%1x%2-light.png").arg(size.width).arg(size.height));
        run.record(run.press("space-cleaning-mode-cleanup"),
                   width + QStringLiteral("-point preparation restores regular mode through its real button"));
        run.record(run.wait([&] {
            return model.scan().scanMode() == SpaceCleaningScanMode::cleanup &&
                   !run.found("space-cleaning-large-file-options");
        }),
                   width + QStringLiteral("-point preparation removes large-file options after returning to regular "
                                          "mode"));
    }
    // Sets the mode through the model as well, so the next stage starts in cleanup mode even if a
    // press above failed.
    model.scan().setScanMode(SpaceCleaningScanMode::cleanup);
    run.setSize(remembered.width(), remembered.height());
}

// Works the scope controls by pointer first, then sets the model directly to reach two long page
// states, and ends with the scan whose items runResults reads.
void runScope(WorkspaceRun &run)
{
    SpaceCleaningModel &model = run.model();
    run.waitFor("space-cleaning-scope-tile-documents");
    // Taken before the first press, to show afterwards that opening an explanation left the
    // committed groups alone.
    const std::set<CleaningScopeGroup> committed = model.scan().selectedScopeGroups();
    run.record(run.press("space-cleaning-scope-tile-documents"),
               QStringLiteral("a real pointer press opens the document range explanation"));
    // Reads the page anew at each call, so it can serve inside a wait as well as for a single
    // comparison.
    const auto title = [&run] {
        return Checks::workspaceElementText(QStringLiteral("space-cleaning-scope-detail-title"), run.view());
    };
    run.record(run.wait([&] { return title().contains(QStringLiteral("文稿")); }),
               QStringLiteral("range-card selection updates the independent explanation"));
    run.record(model.scan().scopeChoice() == CleaningScopeChoice::global &&
                   model.scan().selectedScopeGroups() == committed && model.results().items().empty(),
               QStringLiteral("opening a global range explanation does not change scan scope or start a scan"));
    run.record(run.press("space-cleaning-scope-custom"),
               QStringLiteral("the custom-range control receives a real pointer press"));
    run.record(run.wait([&] {
        return model.screen() == CleaningScreen::scope && run.found("space-cleaning-scope-toggle-downloads");
    }),
               QStringLiteral("custom scope editing exposes an independent range inclusion control"));
    const QString viewed = title();
    // The toggle is judged against this earlier state, so the check works from either side: if
    // downloads was in the draft, the wait ends once it is gone, and the other way round.
    const bool included = model.scan().draftScopeGroups().count(CleaningScopeGroup::downloads) != 0;
    run.record(run.press("space-cleaning-scope-toggle-downloads"),
               QStringLiteral("the download inclusion control receives a real pointer press"));
    run.record(run.wait([&] {
        return (model.scan().draftScopeGroups().count(CleaningScopeGroup::downloads) != 0) != included;
    }),
               QStringLiteral("a custom range toggle changes the draft inclusion"));
    // The draft has changed at this point, but the committed choice must still be global until the
    // apply button is pressed.
    run.record(title() == viewed && model.scan().scopeChoice() == CleaningScopeChoice::global,
               QStringLiteral("toggling inclusion preserves the viewed explanation and does not commit the draft"));
    // Copied before the press, so the groups committed by saving are compared with the draft as it
    // stood in the editor.
    const std::set<CleaningScopeGroup> draft = model.scan().draftScopeGroups();
    run.record(run.press("space-cleaning-apply-scope"),
               QStringLiteral("custom range selection saves through its real button"));
    run.record(run.wait([&] {
        return model.screen() == CleaningScreen::start && model.scan().scopeChoice() == CleaningScopeChoice::custom &&
               model.scan().selectedScopeGroups() == draft;
    }),
               QStringLiteral("saving the custom draft commits the selected real scanner groups"));
    run.record(run.press("space-cleaning-scope-global"),
               QStringLiteral("the global scope control restores the full fixture scan"));
    run.record(run.wait([&] {
        return model.screen() == CleaningScreen::start && model.scan().scopeChoice() == CleaningScopeChoice::global;
    }),
               QStringLiteral("range interaction leaves the subsequent thirty-six-file scan in its original global "
                              "mode"));

    // If a press above went wrong the editor may still be open. Closing it and choosing the global
    // scope here gives the steps below, and the scan, the same start in either case.
    if (model.screen() == CleaningScreen::scope)
        model.scan().cancelScopeEditor();
    model.scan().selectScopeChoice(CleaningScopeChoice::global);
    run.setSize(900, 562);
    model.scan().setScanMode(SpaceCleaningScanMode::largeFiles);
    run.waitFor("space-cleaning-large-file-options");
    Checks::scrollPreparationToEnd(run.view(), run.window());
    run.record(run.insideWindow("space-cleaning-start"),
               QStringLiteral("large-file options keep the scan action reachable by page scrolling"));
    model.scan().openScopeEditor(true);
    // This round of editing is cancelled below rather than applied; it serves to measure the
    // editor with a folder added.
    model.scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL((run.home / "Downloads").string(), true)});
    run.waitFor("space-cleaning-apply-scope");
    Checks::scrollPreparationToEnd(run.view(), run.window());
    run.record(run.insideWindow("space-cleaning-apply-scope"),
               QStringLiteral("custom scope editing keeps its save action reachable by page scrolling"));
    model.scan().cancelScopeEditor();
    // The mode has to be back to cleanup before the scan starts, because runResults expects the
    // results of a regular scan.
    model.scan().setScanMode(SpaceCleaningScanMode::cleanup);
    model.scan().startScan();
    run.waitUntilIdle();
}

/// The footer line, the size's screenshot and the footer check of one detail size.
void recordFooter(WorkspaceRun &run, const QString &width)
{
    // The frames are printed before the check is recorded, so a failure comes with its numbers.
    // The action may pass the footer's edge by one point, but not the window's.
    const auto footer = run.frame("space-cleaning-selection-footer");
    const auto action = run.frame("space-cleaning-cleanup");
    const QRectF window = Checks::screenFrame(run.window());
    printCheckDetail(QStringLiteral("result footer width=") + width + QStringLiteral(" footer=") +
                     Checks::optionalRectText(footer) + QStringLiteral(" action=") + Checks::optionalRectText(action) +
                     QStringLiteral(" window=") + Checks::rectText(window));
    run.screenshot(QStringLiteral("cleanup-details-") + width + QStringLiteral(".png"));
    run.record(footer && action && Checks::containsRect(footer->adjusted(-1, -1, 1, 1), *action) &&
                   Checks::containsRect(window, *action),
               width + QStringLiteral("-point result action remains in the fixed footer"));
}

// Expects the finished scan from runScope. It checks the detail sidebar at three sizes, then
// cleans up one item, which gives runHistory its batch.
void runResults(WorkspaceRun &run)
{
    SpaceCleaningModel &model = run.model();
    // One item is expected for each of the thirty-six files written by makeWorkspace.
    run.record(model.screen() == CleaningScreen::results && model.results().items().size() == 36 &&
                   !model.results().detailID(),
               QStringLiteral("real fixture scan opens results with the sidebar collapsed"));
    model.results().selectTab(CleaningResultTab::reviewable);
    run.waitFor("space-cleaning-result-list");
    // Everything below needs an item to open, so an empty tab ends the stage here.
    if (model.results().visibleItems().empty())
        throw Checks::FixtureError();
    // A copy, because its id and size are still needed after the cleanup, when the visible list
    // may have changed.
    const CleaningItemDisplay chosen = model.results().visibleItems().front();
    struct Size
    {
        int width, height;
    };
    for (const Size &size : std::array<Size, 3>{{{1120, 700}, {900, 562}, {1440, 860}}}) {
        const QString width = QString::number(size.width);
        run.setSize(size.width, size.height);
        model.results().showDetails(chosen.id);
        run.wait([&] { return run.found("space-cleaning-detail-scroll"); });
        const auto surface = run.frame("space-cleaning-detail-surface");
        const auto body = run.frame("space-cleaning-detail-scroll");
        const auto header = run.frame("space-cleaning-detail-header");
        const auto actions = run.frame("space-cleaning-detail-actions");
        const auto collapse = run.frame("space-cleaning-collapse-detail");
        // Guards the dereferences below. With a part missing, one failure is recorded and the
        // three geometry checks are left out, so the total number of checks varies.
        const bool all = surface && body && header && actions && collapse;
        run.record(all, width + QStringLiteral("-point detail exposes a separate header, scroll body, footer and "
                                               "collapse control"));
        if (all) {
            // For a card ending at 1100, a body ending anywhere from 1098 to 1102 passes. The
            // minimum height rules out a body squeezed flat between header and actions.
            run.record(std::abs(surface->right() - body->right()) <= 2 && body->height() > 80,
                       width + QStringLiteral("-point detail scrollbar reaches the card's outer right edge"));
            // The header ends above the body, the actions begin below it.
            run.record(Checks::visualBottom(*header) <= Checks::visualTop(*body) + 2 &&
                           Checks::visualTop(*actions) >= Checks::visualBottom(*body) - 2,
                       width + QStringLiteral("-point detail header and actions stay outside the scrolling body"));
            run.record(collapse->width() <= 28 && collapse->height() <= 28 &&
                           surface->right() - collapse->right() <= 15,
                       width + QStringLiteral("-point sidebar glyph stays compact and right aligned"));
        }
        recordFooter(run, width);
    }
    run.screenshot(QStringLiteral("cleanup-details-light.png"));
    run.record(run.press("space-cleaning-collapse-detail"),
               QStringLiteral("sidebar collapse control receives a real pointer press"));
    // Waits for both sides: the model has let go of the detail and the page has removed its
    // surface.
    run.record(run.wait([&] { return !model.results().detailID() && !run.found("space-cleaning-detail-surface"); }),
               QStringLiteral("sidebar collapse returns the list to its full width"));
    // Opens the detail again after the collapse and then selects the same item, so that focus and
    // selection are both set and can be read separately. The one selected item is also what the
    // cleanup below is expected to process.
    model.results().showDetails(chosen.id);
    model.results().toggleItemSelection(chosen.id);
    run.record(model.results().detailID() == std::optional<ZazovoruVoda::Uuid>(chosen.id) &&
                   model.results().selectedIDs().size() == 1 && model.results().selectedIDs().count(chosen.id) == 1,
               QStringLiteral("selection and focused detail have independent identities"));
    model.processing().requestCleanup();
    run.waitUntilIdle();
    // The size in the receipt is compared with the one shown before the cleanup, so a record that
    // lost or recomputed it differently would fail.
    const auto &batch = model.history().currentBatch();
    run.record(batch && batch->items.size() == 1 && batch->items.front().bytes == chosen.bytes &&
                   batch->items.front().state == ZazovoruVoda::SpaceCleaningRecordState::trashed,
               QStringLiteral("a real isolated transaction retains item size in its receipt"));
}

// Relies on the cleanup at the end of runResults: it provides the batch to expand and the
// completion page that closing the history returns to.
void runHistory(WorkspaceRun &run)
{
    SpaceCleaningModel &model = run.model();
    model.history().openHistory();
    run.waitUntilIdle();
    run.waitFor("space-cleaning-history-search");
    run.record(model.screen() == CleaningScreen::history && !model.dialog() &&
                   run.found("space-cleaning-history-search"),
               QStringLiteral("history is a searchable child page rather than a modal"));
    // Without a recorded batch or item there is nothing to expand, and these checks are skipped.
    if (!model.history().batches().empty() && !model.history().batches().front().items.empty()) {
        const auto &batch = model.history().batches().front();
        // The identifiers carry the ids of the batch and of its first record, so the press reaches
        // the control of exactly this batch.
        const std::string expand = "space-cleaning-history-expand-" + batch.id.text();
        const std::string path = "space-cleaning-history-original-path-" + batch.items.front().id.text();
        bool pressed = false;
        // The control toggles. If the batch is already open, it is closed first, so that the
        // recorded press below opens it in either case.
        if (run.found(path.c_str())) {
            run.press(expand.c_str());
            run.wait([&] { return !run.found(path.c_str()); });
        }
        pressed = run.press(expand.c_str());
        run.record(pressed, QStringLiteral("batch summary opens with its right-aligned disclosure control"));
        run.record(run.wait([&] { return run.found(path.c_str()); }),
                   QStringLiteral("expanded history exposes the recorded file and original path"));
    }
    run.screenshot(QStringLiteral("cleanup-history-light.png"));
    // The new page shows the history again without a further openHistory, since the current screen
    // is kept in the model.
    run.mountRoot(false);
    run.waitFor("space-cleaning-history-search");
    run.screenshot(QStringLiteral("cleanup-history-dark.png"));
    // The back button reads "返回" and the page it returns to; the model's title alone is the page's name.
    run.record(model.historyReturnLabel() == "返回处理结果",
               QStringLiteral("history opened from a completion page names that page as its return"));
    model.history().closeHistory();
    run.record(model.screen() == CleaningScreen::completed && !model.results().requiresRescan(),
               QStringLiteral("return from processed history reopens its completion page without forcing a rescan"));
}

} // namespace

// Owns the whole life of the fixture, from the folder to its removal, and returns the workspace
// counts together with those of the capacity fixtures.
CheckCounts SpaceCleaningWorkspaceChecks::run(const QStringList &arguments)
{
    CheckCounts counts;
    WorkspaceRun run(counts, arguments);
    std::optional<QString> failure;
    try {
        makeWorkspace(run);
        // Lets whatever work the new module has begun finish before the page is mounted;
        // runPreparation expects an idle model.
        run.waitUntilIdle();
        run.host = std::make_unique<SpaceCleaningWorkspaceHost>(QSize(1120, 700));
        run.mountRoot(true);
        NativeUIFixturePresentation presentation;
        presentation.arguments = arguments;
        // The page counts as presented once its start button can be found, which the first check
        // of the run records.
        run.record(presentNativeUIFixture(
                       run.window(), [&run] { return run.found("space-cleaning-start"); }, presentation),
                   QStringLiteral("production cleaning preparation mounts with its real controls"));
        runPreparation(run);
        runScope(run);
        runResults(run);
        runHistory(run);
    } catch (const std::exception &error) {
        failure = QStringLiteral("workspace fixture: ") + QString::fromUtf8(error.what());
    }
    // The window is closed before a failure is told, as on the normal path before the capacity cards.
    if (run.host)
        run.host->close();
    if (failure)
        counts.record(false, *failure);
    // Runs after a failed workspace too, so one broken stage does not hide the results of the
    // capacity cards.
    counts += runCapacityFixtures(arguments);
    // The model and its workers end before the folder they work in goes.
    run.host.reset();
    // The host went first because its page points at the model. The module goes before the
    // executors because its services hold plain pointers to them; the file operator lasts until
    // `run` leaves scope.
    run.module.reset();
    run.work.reset();
    run.projections.reset();
    // The path is empty if the setup failed before naming the folder. An error while removing is
    // dropped, so a folder left behind does not change the counts.
    if (!run.root.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(run.root, ignored);
    }
    return counts;
}

} // namespace QuorvelDarireri
