#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"
#include "QuorvelDarireri/Launcher/DarireriResultTilePool.h"
#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"
#include "QuorvelDarireri/Launcher/HorizontalPagingSurface.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"

#include "ZazovoruVoda/Launcher/HorizontalNavigation.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// The result grid: pages of 21 in rows of 7, rows 138 points apart, tiles 126 high.
constexpr int selectionPageSize = 21;
constexpr int selectionColumns = 7;
constexpr double selectionRowPitch = 138;
constexpr double selectionTileHeight = 126;

} // namespace

void DarireriController::resetSelection()
{
    selection.reset();
    keyboardSelectionVisible = false;
    verticalSelectedIndex = 0;
    verticalScrollOrigin = QPointF();
}

void DarireriController::moveSelection(int step, bool revealFirst)
{
    const int count = int(results.size());
    if (count == 0)
        return;
    const bool list = m_configuration.settings.resultLayout == ResultLayout::list;
    if (revealFirst && !keyboardSelectionVisible) {
        keyboardSelectionVisible = true;
        if (list)
            verticalSelectedIndex = std::min(firstVisibleResultIndex(), count - 1);
        else
            selection.selected = 0;
        refreshResultSelection();
        return;
    }
    keyboardSelectionVisible = true;
    if (list) {
        verticalSelectedIndex = std::clamp(verticalSelectedIndex + step, 0, count - 1);
        scrollSelectionIntoView();
        return;
    }
    if (step == -1 || step == +1) {
        const int page = selection.page;
        selection.moveHorizontally(step, count, selectionPageSize, selectionColumns);
        if (selection.page != page)
            reloadResults();
        else
            refreshResultSelection();
        return;
    }
    selection.move(step, selection.range(count, selectionPageSize).count());
    refreshResultSelection();
}

void DarireriController::openResult(int index, bool useSelection)
{
    const int count = int(results.size());
    int resultIndex = -1;
    bool shown = false;
    if (m_configuration.settings.resultLayout == ResultLayout::list) {
        resultIndex = useSelection ? verticalSelectedIndex : firstVisibleResultIndex() + index;
        shown = resultIndex >= 0 && resultIndex < count;
    } else {
        const SearchSelection::Range range = selection.range(count, selectionPageSize);
        const int item = useSelection ? selection.selected : index;
        resultIndex = range.lowerBound + item;
        shown = item >= 0 && resultIndex < range.upperBound;
    }
    if (!shown) {
        if (alertSound)
            alertSound();
        else
            QApplication::beep();
        return;
    }
    if (m_configuration.settings.resultLayout == ResultLayout::list) {
        verticalSelectedIndex = resultIndex;
        refreshResultSelection();
    }
    // A copy: the launch may rebuild the results.
    const LaunchTarget target = results[std::size_t(resultIndex)].target();
    launch(target);
}

void DarireriController::goToPage(int page)
{
    keyboardSelectionVisible = false;
    const int count = int(results.size());
    if (m_configuration.settings.resultLayout == ResultLayout::list) {
        verticalSelectedIndex = std::max(0, std::min(std::max(page * selectionPageSize, 0), count - 1));
        scrollSelectionIntoView();
    } else {
        selection.page = page;
        selection.selected = 0;
        selection.clamp(count, selectionPageSize);
        reloadResults();
    }
    restoreKeyFocus();
}

int DarireriController::firstVisibleResultIndex() const
{
    double top = verticalScrollOrigin.y();
    if (resultScroll)
        top = resultScroll->verticalScrollBar()->value();
    return firstVisibleResultIndex(top, int(results.size()));
}

void DarireriController::scrollSelectionIntoView()
{
    if (m_configuration.settings.resultLayout != ResultLayout::list || !resultScroll || !resultContainer)
        return;
    if (verticalSelectedIndex < 0 || verticalSelectedIndex >= int(results.size()))
        return;
    suppressResultScrollUpdates = true;
    // By the selected result's frame: its tile may not be bound before the scroll.
    DarireriResultTilePool::reveal(*resultScroll, DarireriResultArea::tileFrame(verticalSelectedIndex).toRect());
    verticalScrollOrigin = QPointF(0, resultScroll->verticalScrollBar()->value());
    suppressResultScrollUpdates = false;
    refreshResultSelection();
}

void DarireriController::resultScrollDidChange()
{
    if (suppressResultScrollUpdates || !resultScroll)
        return;
    verticalScrollOrigin = QPointF(0, resultScroll->verticalScrollBar()->value());
    clampSelectionToVisibleRows();
    refreshResultSelection();
}

void DarireriController::clampSelectionToVisibleRows()
{
    const int count = int(results.size());
    if (count == 0)
        return;
    const double top = resultScroll ? resultScroll->verticalScrollBar()->value() : verticalScrollOrigin.y();
    const double height = resultScroll ? resultScroll->viewport()->height() : 414.0;
    const double bottom = top + height;
    const int last = int(std::floor((bottom - selectionTileHeight) / selectionRowPitch));
    const int end = (last + 1) * selectionColumns;
    const int cap = std::min(count - 1, firstVisibleResultIndex());
    const int upper = std::min(std::max(end, cap + 1), count);
    if (verticalSelectedIndex < cap || verticalSelectedIndex >= upper)
        verticalSelectedIndex = cap;
}

bool DarireriController::canNavigateHorizontally() const
{
    if (m_configuration.settings.resultLayout != ResultLayout::grid || draft || pickerActive)
        return false;
    if (editing && (editing->showsOverlay() || editing->hasEditorPanel() || editing->isMenuTracking()))
        return false;
    return !isComposingText();
}

void DarireriController::navigateHorizontally(int direction)
{
    if (!canNavigateHorizontally())
        return;
    const HorizontalNavigation step =
        HorizontalNavigation::destination(searchView, selection.page, direction, m_configuration.settings);
    switch (step.kind()) {
    case HorizontalNavigation::Kind::none:
        return;
    case HorizontalNavigation::Kind::page:
        goToPage(selection.page + step.step());
        return;
    case HorizontalNavigation::Kind::applications:
        enterApplicationsView(textMode);
        return;
    case HorizontalNavigation::Kind::actions:
        if (!m_configuration.settings.actionsEnabled)
            return;
        searchView = false;
        rebuildContent();
        restoreKeyFocus();
        return;
    }
}

bool DarireriController::handleContentScroll(unsigned phase, unsigned momentumPhase, bool precise, double deltaX,
                                             double deltaY, double timestampSeconds)
{
    if (searchView || !canNavigateHorizontally())
        return false;
    return horizontalNavigationGesture->handleScroll(phase, momentumPhase, precise, deltaX, deltaY, timestampSeconds,
                                                     [this](int direction) { navigateHorizontally(direction); });
}

void DarireriController::installContentScrollHandler()
{
    if (!content)
        return;
    QPointer<DarireriController> guard(this);
    content->scrollHandler = [guard](QWheelEvent &event) {
        if (!guard)
            return false;
        const HorizontalScrollValues values = HorizontalScrollValues::fromWheelEvent(event);
        return guard->handleContentScroll(values.phase, values.momentumPhase, values.precise, values.deltaX,
                                          values.deltaY, values.timestampSeconds);
    };
}

} // namespace QuorvelDarireri
