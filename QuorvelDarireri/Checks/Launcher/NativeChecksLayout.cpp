/*
 * Checks what the launcher draws in its key displays, paged grid, vertical grid and search field,
 * by reading the geometry and contents of the live widgets. The entry point binds a key, saves the
 * configuration and makes the panel, then runs four steps on the shared config controller. The
 * steps build on each other: the paged step installs the 30 fixture applications that the vertical
 * step counts, and the last step returns to paged results and the keys view. Widgets are looked up
 * after each rebuild or reload, so the checks see the current ones.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/PageIndicatorButton.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListRow.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListView.h"
#include "QuorvelDarireri/NativeViews/DarireriScroller.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include "ZazovoruVoda/Launcher/DisplayMode.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <limits>

namespace QuorvelDarireri {

namespace {

namespace Drivers = NativeCheckDrivers;

// Edits a copy of the configuration, stores it and rebuilds the content. Callers must fetch views
// after this returns, since those found earlier may belong to the previous mode.
void layoutSetDisplay(DarireriController &controller, ZazovoruVoda::DisplayMode mode)
{
    ZazovoruVoda::DarireriConfiguration configuration = controller.configuration();
    configuration.settings.display = mode;
    controller.setConfiguration(configuration);
    controller.rebuildContent();
}

/// Every display mode shows the 38 keys inside the panel content.
void layoutKeyDisplayChecks(NativeChecksRun &run, DarireriController &controller)
{
    for (const auto &[mode, rawValue] : ZazovoruVoda::EnumCases<ZazovoruVoda::DisplayMode>::values) {
        layoutSetDisplay(controller, mode);
        const QList<QWidget *> subviews = Drivers::subviews(controller.views().content);
        // List mode shows rows inside one list view instead of key tiles, so it takes the separate
        // branch below.
        if (mode != ZazovoruVoda::DisplayMode::list) {
            const QList<KeyTile *> tiles = Drivers::views<KeyTile>(subviews);
            const QList<QWidget *> tileViews(tiles.begin(), tiles.end());
            run.record(tiles.size() == 38 && Drivers::areInsideContent(tileViews, controller),
                       QString::fromUtf8(rawValue.data(), int(rawValue.size())) +
                           QStringLiteral(" renders 38 contained key tiles"));
            continue;
        }
        const QList<DarireriBindingListView *> lists = Drivers::views<DarireriBindingListView>(subviews);
        // Stays false when no list view is found, so a missing list is recorded as a failure.
        bool passed = false;
        if (!lists.isEmpty()) {
            DarireriBindingListView *list = lists.first();
            QList<QWidget *> rows;
            for (DarireriBindingListRow *row : list->rows())
                rows.append(row);
            // Rows are measured against their own parent rather than the panel content, because a
            // scrolling list can hold rows beyond its visible part. An undecided containment
            // answer counts as false.
            passed = Drivers::isInsideContent(list, controller).value_or(false) && rows.size() == 38 &&
                     Drivers::areInsideSuperviews(rows);
        }
        run.record(passed, QStringLiteral("list renders 38 contained and scrollable binding rows"));
    }
}

/// The paged grid: one footer, 21 results above it, partial and single pages anchored at the upper left.
void layoutPagedGridChecks(NativeChecksRun &run, DarireriController &controller)
{
    layoutSetDisplay(controller, ZazovoruVoda::DisplayMode::name);
    // Thirty applications give one full page of 21 and a second page of 9, which the checks below
    // count.
    controller.state().testing().setApplications(Drivers::fixtureApplications(0, 30));
    controller.searchActions().rebuildIndex();
    controller.presentationActions().enterApplicationsView(std::nullopt);
    run.record(Drivers::applicationPagingViews(Drivers::subviews(controller.views().content)).size() == 1,
               QStringLiteral("search draws exactly one capsule pagination footer"));
    if (QWidget *container = controller.views().resultContainer) {
        const QList<QWidget *> cells = Drivers::shownSubviews(container);
        // The lowest edge the grid may reach: the top of the footer when there is one, otherwise
        // 46 below the canvas height is held back for it.
        double limit = controller.presentationActions().currentCanvasSize().height() - 46;
        if (controller.views().paginationView)
            limit = controller.views().paginationView->geometry().top();
        // The container's frame in the content's coordinates: its maximum y must stay above the footer.
        const QRect frame(container->mapTo(controller.views().content.data(), QPoint(0, 0)), container->size());
        // Two separate bounds are tested: the cells must lie inside their container, and the
        // container's bottom edge must not pass the limit. Cells alone could fit a container that
        // itself runs under the footer.
        run.record(cells.size() == 21 && Drivers::areInside(cells, *container) && frame.y() + frame.height() <= limit,
                   QStringLiteral("21-result grid fits above footer"));
    }

    // Page numbers start at 0, so this is the second page, with 30 - 21 = 9 cells. Its first cell
    // at (0, 0) shows that a short page is not centred.
    controller.searchActions().goToPage(1);
    if (QWidget *container = controller.views().resultContainer) {
        const QList<QWidget *> cells = Drivers::shownSubviews(container);
        run.record(cells.size() == 9 && cells.first()->pos() == QPoint(0, 0),
                   QStringLiteral("partial application page stays at the upper left"));
    }

    controller.state().testing().setQuery("Fixture 29");
    // The previous check left page 1 selected, and a single result has no second page, so the
    // selection goes back to its default before the reload.
    controller.state().setSelection({});
    controller.searchActions().reloadResults();
    const QList<QWidget *> single = Drivers::shownSubviews(controller.views().resultContainer);
    run.record(!single.isEmpty() && single.first()->pos() == QPoint(0, 0),
               QStringLiteral("single search result stays at the upper left"));
}

/// The vertical layout: one continuous seven-column grid on the shared scroller, with no page dots.
void layoutVerticalGridChecks(NativeChecksRun &run, DarireriController &controller)
{
    // Clearing "Fixture 29" brings the whole list back; the vertical check needs all 30 tiles.
    controller.state().testing().setQuery({});
    controller.state().setSelection({});
    controller.updateSettings(Drivers::verticalResults());
    controller.state().setSelection({});
    controller.searchActions().reloadResults();
    const QList<ResultTile *> tiles =
        Drivers::views<ResultTile>(Drivers::shownSubviews(controller.views().resultContainer));
    // The size is tested first, so the lookups at 6 and 7 are reached only with 30 tiles. Columns
    // are 138 apart: tile 6 sits in the seventh column at 6 × 138 = 828, and tile 7 starts the
    // second row at x 0, y 138.
    run.record(tiles.size() == 30 && Drivers::noListTiles(tiles) && tiles[6]->x() == 828 && tiles[7]->x() == 0 &&
                   tiles[7]->y() == 138,
               QStringLiteral("vertical application mode renders a continuous seven-column icon grid"));
    // The cast gives null for an ordinary scroll bar, so this holds only when the scroll area uses
    // the shared scroller type.
    const bool sharedScroller = controller.views().resultScroll &&
                                qobject_cast<DarireriScroller *>(controller.views().resultScroll->verticalScrollBar());
    // The pagination view itself must still exist; only its page buttons have to be gone.
    run.record(
        sharedScroller && controller.views().paginationView &&
            Drivers::views<PageIndicatorButton>(controller.views().paginationView->findChildren<QWidget *>()).isEmpty(),
        QStringLiteral("vertical grid uses the shared scrollbar without misleading page dots"));
}

/// The search field keeps the whole query on one line, and its colours follow a theme switch.
void layoutSearchTextChecks(NativeChecksRun &run, DarireriController &controller)
{
    // Paged results are restored here, so the vertical layout does not carry over into later
    // groups.
    controller.updateSettings(Drivers::pagedResults());
    controller.state().testing().setQuery("beiwanglu 123 中文");
    controller.presentationActions().enterApplicationsView(true);
    if (SearchTextView *field = controller.views().searchInput) {
        // The field's own text laid out in its font on an unbounded line: every UTF-16 unit of the query must be
        // on that one line.
        QTextLayout layout(field->displayText(), field->font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // The width has to be set before the line takes in any text. After that, a second line is
        // valid only if some text did not fit on the first.
        line.setLineWidth(std::numeric_limits<qreal>::max() / 4);
        const bool secondLine = layout.createLine().isValid();
        layout.endLayout();
        // Lengths are compared as UTF-16 units after converting to QString. This query has 16 of
        // them but 20 bytes in UTF-8, so the size of the stored string would not match.
        run.record(!secondLine && line.textLength() == QString::fromStdString(controller.state().query()).size() &&
                       field->displayText() == QString::fromStdString(controller.state().query()),
                   QStringLiteral("single-line search lays out all characters"));
    }

    // The launcher's look follows the workbench appearance on this desktop; switching it to light is the theme
    // switch.
    ZazovoruVoda::DarireriConfiguration configuration = controller.configuration();
    // Kept so that the workbench appearance can be put back once the light theme has been checked.
    const ZazovoruVoda::DarireriAppearance previous = configuration.settings.workbenchAppearance;
    configuration.settings.lightAppearance = true;
    configuration.settings.workbenchAppearance = ZazovoruVoda::DarireriAppearance::light;
    controller.setConfiguration(configuration);
    controller.rebuildContent();
    // Stays false when the search field is missing, so its absence fails the check.
    bool coloured = false;
    if (SearchTextView *field = controller.views().searchInput) {
        // Read after the switch, so it is the ink of the new theme. A field still holding the
        // earlier colour would not match it.
        const QColor ink = Palette::ink();
        // The line edit draws its text, its caret and the text's own colour from one palette role.
        coloured = field->palette().color(QPalette::Text) == ink;
    }
    run.record(coloured, QStringLiteral("theme switch refreshes existing search text and insertion color"));
    // Puts the appearance back and rebuilds, so that later groups do not start in the light theme,
    // then returns to the keys view.
    configuration.settings.lightAppearance = false;
    configuration.settings.workbenchAppearance = previous;
    controller.setConfiguration(configuration);
    controller.rebuildContent();
    Drivers::switchToActions(controller);
}

} // namespace

// Throws when no earlier group has left a config controller in the run.
void NativeCheckGroups::layout(NativeChecksRun &run)
{
    if (!run.configController)
        throw NativeCheckError("the config controller of the quit-protection group is missing");
    DarireriController &controller = *run.configController;
    ZazovoruVoda::DarireriConfiguration configuration = controller.configuration();
    // Binds "D" to the quit-protection group's target file by path; that file is not written here.
    configuration.bindings["D"] =
        ZazovoruVoda::KeyBinding(controller.services().targetResolver->target(
                                     ZazovoruVoda::TargetKind::file, (run.temporaryRoot / "目标 中文.txt").string()),
                                 "");
    controller.setConfiguration(configuration);
    controller.store().save(controller.configuration());
    controller.startupActions().makePanel();
    controller.state().beginScan();
    controller.searchActions().rebuildIndex();

    // The paged step must come before the vertical one, which counts the 30 applications installed
    // there and does not set its own list.
    layoutKeyDisplayChecks(run, controller);
    layoutPagedGridChecks(run, controller);
    layoutVerticalGridChecks(run, controller);
    layoutSearchTextChecks(run, controller);
}

} // namespace QuorvelDarireri
