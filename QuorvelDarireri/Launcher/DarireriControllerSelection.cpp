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
    m_state.resetSelection();
    verticalScrollOrigin = QPointF();
}

void DarireriController::moveSelection(int step, bool revealFirst)
{
    const int count = int(m_state.results().size());
    if (count == 0)
        return;
    const bool list = m_state.configuration().settings.resultLayout == ResultLayout::list;
    if (revealFirst && !m_state.keyboardSelectionVisible()) {
        m_state.setKeyboardSelectionVisible(true);
        if (list)
            m_state.setVerticalSelectedIndex(std::min(firstVisibleResultIndex(), count - 1));
        else
            m_state.setSelection({m_state.selection().page, 0});
        refreshResultSelection();
        return;
    }
    m_state.setKeyboardSelectionVisible(true);
    if (list) {
        m_state.setVerticalSelectedIndex(std::clamp(m_state.verticalSelectedIndex() + step, 0, count - 1));
        scrollSelectionIntoView();
        return;
    }
    if (step == -1 || step == +1) {
        const int page = m_state.selection().page;
        SearchSelection moved = m_state.selection();
        moved.moveHorizontally(step, count, selectionPageSize, selectionColumns);
        m_state.setSelection(moved);
        if (moved.page != page)
            reloadResults();
        else
            refreshResultSelection();
        return;
    }
    SearchSelection moved = m_state.selection();
    moved.move(step, moved.range(count, selectionPageSize).count());
    m_state.setSelection(moved);
    refreshResultSelection();
}

void DarireriController::openResult(int index, bool useSelection)
{
    const int count = int(m_state.results().size());
    int resultIndex = -1;
    bool shown = false;
    if (m_state.configuration().settings.resultLayout == ResultLayout::list) {
        resultIndex = useSelection ? m_state.verticalSelectedIndex() : firstVisibleResultIndex() + index;
        shown = resultIndex >= 0 && resultIndex < count;
    } else {
        const SearchSelection::Range range = m_state.selection().range(count, selectionPageSize);
        const int item = useSelection ? m_state.selection().selected : index;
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
    if (m_state.configuration().settings.resultLayout == ResultLayout::list) {
        m_state.setVerticalSelectedIndex(resultIndex);
        refreshResultSelection();
    }
    // A copy: the launch may rebuild the results.
    const LaunchTarget target = m_state.results()[std::size_t(resultIndex)].target();
    launch(target);
}

void DarireriController::goToPage(int page)
{
    m_state.setKeyboardSelectionVisible(false);
    const int count = int(m_state.results().size());
    if (m_state.configuration().settings.resultLayout == ResultLayout::list) {
        m_state.setVerticalSelectedIndex(std::max(0, std::min(std::max(page * selectionPageSize, 0), count - 1)));
        scrollSelectionIntoView();
    } else {
        SearchSelection turned{page, 0};
        turned.clamp(count, selectionPageSize);
        m_state.setSelection(turned);
        reloadResults();
    }
    restoreKeyFocus();
}

int DarireriController::firstVisibleResultIndex() const
{
    double top = verticalScrollOrigin.y();
    if (resultScroll)
        top = resultScroll->verticalScrollBar()->value();
    return firstVisibleResultIndex(top, int(m_state.results().size()));
}

void DarireriController::scrollSelectionIntoView()
{
    if (m_state.configuration().settings.resultLayout != ResultLayout::list || !resultScroll || !resultContainer)
        return;
    if (m_state.verticalSelectedIndex() < 0 || m_state.verticalSelectedIndex() >= int(m_state.results().size()))
        return;
    suppressResultScrollUpdates = true;
    // By the selected result's frame: its tile may not be bound before the scroll.
    DarireriResultTilePool::reveal(*resultScroll,
                                   DarireriResultArea::tileFrame(m_state.verticalSelectedIndex()).toRect());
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
    const int count = int(m_state.results().size());
    if (count == 0)
        return;
    const double top = resultScroll ? resultScroll->verticalScrollBar()->value() : verticalScrollOrigin.y();
    const double height = resultScroll ? resultScroll->viewport()->height() : 414.0;
    const double bottom = top + height;
    const int last = int(std::floor((bottom - selectionTileHeight) / selectionRowPitch));
    const int end = (last + 1) * selectionColumns;
    const int cap = std::min(count - 1, firstVisibleResultIndex());
    const int upper = std::min(std::max(end, cap + 1), count);
    if (m_state.verticalSelectedIndex() < cap || m_state.verticalSelectedIndex() >= upper)
        m_state.setVerticalSelectedIndex(cap);
}

bool DarireriController::canNavigateHorizontally() const
{
    if (m_state.configuration().settings.resultLayout != ResultLayout::grid || m_state.draft() ||
        m_state.pickerActive())
        return false;
    if (editing && (editing->showsOverlay() || editing->hasEditorPanel() || editing->isMenuTracking()))
        return false;
    return !isComposingText();
}

void DarireriController::navigateHorizontally(int direction)
{
    if (!canNavigateHorizontally())
        return;
    const HorizontalNavigation step = HorizontalNavigation::destination(m_state.searchView(), m_state.selection().page,
                                                                        direction, m_state.configuration().settings);
    switch (step.kind()) {
    case HorizontalNavigation::Kind::none:
        return;
    case HorizontalNavigation::Kind::page:
        goToPage(m_state.selection().page + step.step());
        return;
    case HorizontalNavigation::Kind::applications:
        enterApplicationsView(m_state.textMode());
        return;
    case HorizontalNavigation::Kind::actions:
        if (!m_state.configuration().settings.actionsEnabled)
            return;
        m_state.setSearchView(false);
        rebuildContent();
        restoreKeyFocus();
        return;
    }
}

bool DarireriController::handleContentScroll(unsigned phase, unsigned momentumPhase, bool precise, double deltaX,
                                             double deltaY, double timestampSeconds)
{
    if (m_state.searchView() || !canNavigateHorizontally())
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
