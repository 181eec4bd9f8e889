/*
 * Turns typing, key steps, clicks, drops and wheel events into changes of the launcher state, and
 * binds the result widgets to that state. Methods that move the query, selection or page write to
 * m_state, often under a LauncherViewBinding::Hold so that the views follow several changes as
 * one; layoutResults, refreshResultSelection and updatePagination read the state back into pooled
 * widgets. The list keeps one selected index through all results, while the other layouts keep a
 * page and an index within it, so most methods branch on the layout. m_laidOutPage and
 * m_suppressResultScrollUpdates link layout, selection and scrolling. Callbacks stored in widgets
 * come back through a weak pointer to the controller.
 */
#include "QuorvelDarireri/Launcher/LauncherSearchActions.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"
#include "QuorvelDarireri/Launcher/DarireriResultTilePool.h"
#include "QuorvelDarireri/Launcher/DarireriSearchIndex.h"
#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"
#include "QuorvelDarireri/Launcher/HorizontalPagingSurface.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
#include "QuorvelDarireri/Launcher/PageIndicatorButton.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include "ZazovoruVoda/Launcher/HorizontalNavigation.h"
#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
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
// Pitch less height leaves 12 points between rows. clampSelectionToVisibleRows counts a row as in
// view once its tile fits, whether or not that gap does.
constexpr double selectionTileHeight = 126;

/// A centred label of the result area in the launcher's own colour: the panel's appearance, not the desktop's
/// widget palette, decides what stays readable on the glass.
QLabel *searchResultLabel(QWidget *parent, const QString &text, const QRectF &frame, double size, const QColor &color)
{
    auto *label = new QLabel(text, parent);
    label->setFont(darireriFont(size));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    label->setAlignment(Qt::AlignCenter);
    // Clicks fall through to the widget below, so a label laid over the area takes no mouse input
    // from it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setGeometry(frame.toRect());
    // A child added to a parent that is already visible stays hidden until it is shown.
    label->show();
    return label;
}

/// Sets a text property only when it changes: each set sends its change events to the widget and to accessibility.
template <class Object, class Getter, class Setter>
void setIfChanged(Object &object, Getter get, Setter set, const QString &value)
{
    if ((object.*get)() != value)
        (object.*set)(value);
}

} // namespace

LauncherSearchActions::LauncherSearchActions(const LauncherParts &parts)
    : m_launcher(parts.launcher), m_owner(parts.owner), m_state(parts.state), m_binding(parts.binding),
      m_views(parts.views), m_services(parts.services), m_siblings(parts.siblings), m_presentation(parts.presentation),
      m_launching(parts.launching), m_commits(parts.commits), m_keys(parts.keys)
{
}

// ----- index, query and results -----

void LauncherSearchActions::rebuildIndex()
{
    // Both indexes come from one build over the same configuration, bindings and applications, so
    // they cannot disagree. This method runs no search itself; runSearch reads what is set here.
    LauncherState &state = m_state;
    DarireriSearchIndex index =
        DarireriSearchIndex::build(state.configuration(), m_state.editingBindings(), state.applications(),
                                   m_applicationKeywords, &m_searchIndexCache);
    state.setIndexes(std::move(index.applications), std::move(index.search));
}

void LauncherSearchActions::runSearch()
{
    // An empty query searches the application index, a typed one the search index. The page size
    // goes along with the results because the selection is counted in pages.
    LauncherState &state = m_state;
    const std::string &query = state.query();
    state.setResults(query.empty() ? SearchEngine::search(state.applicationIndex(), query, true)
                                   : SearchEngine::search(state.searchIndex(), query, true),
                     DarireriResultArea::kPageSize);
}

void LauncherSearchActions::searchTextChanged(const std::string &text)
{
    // One keystroke, one layout: the query's announcements are followed together, over a list scrolled back.
    LauncherViewBinding::Hold hold(m_binding);
    // layoutResults takes the list's scroll position from this origin, so it has to be back at
    // zero before the hold ends and the new results are laid out.
    m_state.setVerticalScrollOrigin(QPointF());
    m_state.setQuery(text);
}

void LauncherSearchActions::showQuery()
{
    if (!m_views.searchInput)
        return;
    // The field being typed into holds the query already (its line breaks aside) and keeps its composition.
    QString shown = m_views.searchInput->text();
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // With "a\nb" in the field and "a b" in the state the two count as equal and the field is left
    // alone; a plain comparison would set the text again at each keystroke.
    if (shown.toStdString() != m_state.query())
        m_views.searchInput->setText(QString::fromStdString(m_state.query()));
}

void LauncherSearchActions::showSelection()
{
    // Within the page last laid out, a new selection changes tile states and nothing else; another
    // page needs other entries in the tiles. The list has no pages to compare:
    // refreshResultSelection binds its rows by scroll position.
    const bool grid = m_state.configuration().settings.resultLayout != ResultLayout::list;
    if (grid && m_views.resultContainer && m_state.searchView() && m_state.selection().page != m_laidOutPage)
        layoutResults();
    else
        refreshResultSelection();
}

void LauncherSearchActions::rebuildPanelContent()
{
    m_owner.rebuildContent();
}

bool LauncherSearchActions::showsBindings() const
{
    // A draft counts even in the search view. A hidden panel shows no bindings whatever the state
    // says.
    return m_views.panel && m_views.panel->isVisible() && (!m_state.searchView() || m_state.draft());
}

// The index from which badges are counted. It has to match the place where openResult starts
// counting an index that is not the selection: the first visible result in the list, the start of
// the page otherwise, which is 0 here because tile indexes are relative to the page.
int LauncherSearchActions::shownResultBase() const
{
    const LauncherState &state = m_state;
    if (state.configuration().settings.resultLayout != ResultLayout::list)
        return 0;
    const double top =
        m_views.resultScroll ? m_views.resultScroll->verticalScrollBar()->value() : m_state.verticalScrollOrigin().y();
    return DarireriController::firstVisibleResultIndex(top, static_cast<int>(state.results().size()));
}

int LauncherSearchActions::selectedShownIndex() const
{
    // The answer is in the same terms as a tile's index, so the two can be compared directly. On
    // the grid's second page, selected item 3 gives 3, although it is result 24 of the whole
    // search.
    const LauncherState &state = m_state;
    return state.configuration().settings.resultLayout == ResultLayout::list ? state.verticalSelectedIndex()
                                                                             : state.selection().selected;
}

std::optional<std::string> LauncherSearchActions::resultBadge(int index) const
{
    const LauncherState &state = m_state;
    const bool quickQuery = !state.textMode() && !state.query().empty();
    return DarireriResultArea::badge(index, quickQuery, shownResultBase(), selectedShownIndex());
}

LauncherSearchActions::ResultTileState LauncherSearchActions::resultTileState(int shownIndex) const
{
    // Both a full bind and a mere refresh take their values from here, so a tile looks the same
    // whichever way it was last touched.
    const LauncherState &state = m_state;
    ResultTileState tileState;
    tileState.index = shownIndex;
    tileState.selected = shownIndex == selectedShownIndex();
    tileState.selectionVisible = state.keyboardSelectionVisible();
    tileState.badge = resultBadge(shownIndex);
    tileState.showsSearchDetails = !state.query().empty();
    return tileState;
}

void LauncherSearchActions::refreshResultSelection()
{
    if (!m_views.resultContainer)
        return;
    // A scrolled list binds the rows now in view, which hands every tile its state as well.
    if (bindResultTiles(true))
        return;
    // Reached when the range wanted is the one already bound, or when nothing is bound yet. The
    // tiles keep their entries and get a new state; an index without a tile is skipped.
    const DarireriResultTilePool &pool = DarireriResultTilePool::of(*m_views.resultContainer);
    const DarireriResultTilePool::Range range = pool.range();
    for (int index = range.first; index < range.end; ++index)
        if (ResultTile *tile = pool.tileAt(index))
            updateResultTile(tile, resultTileState(index));
}

void LauncherSearchActions::reloadResults()
{
    LauncherViewBinding::Hold hold(m_binding);
    // Both parts are asked for together: laying out without a new search would show the old
    // results again.
    m_binding.request(LauncherViewBinding::search | LauncherViewBinding::results);
}

// Places the results for the current state. The order matters: first the checks whether the area
// still fits the layout and the panel size, then the list's height, its scroll position, the tiles
// and last the page row. A failed check hands over to rebuildContent and returns at once, because
// the views this method would go on using are being replaced.
void LauncherSearchActions::layoutResults()
{
    LauncherState &state = m_state;
    if (!state.searchView() || !m_views.resultContainer)
        return;
    // The scroll area belongs to the list alone, so whether there is one tells which layout the
    // area was built for.
    const bool list = state.configuration().settings.resultLayout == ResultLayout::list;
    // The area was built for the other layout: build it anew, which lays the results out again.
    if ((m_views.resultScroll != nullptr) != list) {
        m_owner.rebuildContent();
        return;
    }
    if (m_views.placeholderLabel)
        m_views.placeholderLabel->setVisible(state.query().empty());

    // The size is not compared while an editing overlay shows, nor before a first size has been
    // recorded.
    const bool overlay = m_views.editing && m_views.editing->showsOverlay();
    if (!overlay && m_views.panel && !m_state.lastSize().isEmpty()) {
        const QScreen *screen = m_views.panel->screen();
        const QSizeF visible = screen ? QSizeF(screen->availableSize())
                                      : QSizeF(DarireriController::kCanvasWidth, DarireriController::kCanvasHeight);
        // The tolerance keeps fractions of a point from setting off a rebuild: heights of 600 and
        // 600.4 count as equal, 600 and 601 do not.
        if (std::abs(m_launcher.canvasSize(visible).height() - m_state.lastSize().height()) > 0.5) {
            // The panel changed size since it was laid out: everything is placed again.
            m_owner.rebuildContent();
            m_owner.restoreKeyFocus();
            return;
        }
    }

    // Resizing the container and setting the scroll bar below can both report a scroll, and
    // resultScrollDidChange would then move the selection in the middle of the layout. There is no
    // return between here and the reset at the end; one added there would leave scroll updates
    // switched off.
    m_suppressResultScrollUpdates = true;
    // showSelection compares against this page to decide between a new layout and a refresh.
    m_laidOutPage = state.selection().page;
    const int count = static_cast<int>(state.results().size());
    const DarireriResultArea::Shown shown =
        DarireriResultArea::shownResults(state.configuration().settings.resultLayout, state.selection().page, count);
    // The height goes first, because the scroll bar's range follows from it and a value beyond the
    // range is cut off.
    if (list)
        m_views.resultContainer->resize(static_cast<int>(DarireriResultArea::kWidth),
                                        static_cast<int>(DarireriResultArea::listDocumentHeight(count)));
    // The scroll position first: the list binds tiles only to the rows it shows.
    if (list && m_views.resultScroll) {
        QScrollArea &scroll = *m_views.resultScroll;
        const double visibleHeight = scroll.viewport()->height();
        const double y = DarireriResultArea::clampedScrollY(
            m_state.verticalScrollOrigin().y(), DarireriResultArea::listDocumentHeight(count), visibleHeight);
        scroll.verticalScrollBar()->setValue(static_cast<int>(std::lround(y)));
        // Read back from the bar, which holds whole numbers within its range: an origin of 137.6
        // is set as 138 and kept as 138, so state and view agree.
        m_state.setVerticalScrollOrigin(QPointF(0, scroll.verticalScrollBar()->value()));
    }

    // The area's widgets are kept and bound again; a tile that sent the event that led here stays alive.
    if (shown.count() == 0)
        DarireriResultTilePool::of(*m_views.resultContainer)
            .showEmpty(QString::fromStdString(DarireriResultArea::emptyTitle(state.scanning())),
                       QString::fromUtf8(DarireriResultArea::kEmptyHint));
    else
        bindResultTiles();

    updatePagination();
    m_suppressResultScrollUpdates = false;
}

void LauncherSearchActions::updatePagination()
{
    QWidget *paginationView = m_views.paginationView;
    if (!paginationView)
        return;
    // The row's widgets are kept and bound again: at a thousand results a keystroke would otherwise delete and make
    // some fifty dots. What the plan does not use is hidden.
    QList<PageIndicatorButton *> dots;
    QLabel *countLabel = nullptr;
    // Direct children come in the order they were made, and dots are made in page order below, so
    // dots[page] is the button for that page. Hidden ones are found as well, which is what makes
    // them reusable.
    for (QObject *child : paginationView->children()) {
        if (auto *dot = qobject_cast<PageIndicatorButton *>(child))
            dots.push_back(dot);
        else if (child->objectName() == QLatin1String("resultCountLabel"))
            countLabel = qobject_cast<QLabel *>(child);
    }

    const LauncherState &state = m_state;
    const double width = paginationView->width();
    const DarireriResultArea::Pagination plan =
        DarireriResultArea::pagination(state.configuration().settings.resultLayout,
                                       static_cast<int>(state.results().size()), state.selection().page, width);
    // The role before the name: naming the view while assistive technology listens makes its element at once.
    if (DarireriAccessibility::role(paginationView) == QAccessible::NoRole)
        DarireriAccessibility::setRole(paginationView, QAccessible::Grouping);
    setIfChanged(*paginationView, &QWidget::accessibleName, &QWidget::setAccessibleName,
                 QString::fromStdString(plan.accessibilityLabel));
    // "第 2 页，共 3 页" is the view's value, and the shown page's dot is the selected one: never descriptions.
    DarireriAccessibility::setValue(paginationView, QString::fromStdString(plan.accessibilityValue));
    // A plan without dots shows the count as text instead. The dots are hidden and not deleted, so
    // that a later plan can use them again.
    if (plan.dots.empty()) {
        for (PageIndicatorButton *dot : dots)
            dot->hide();
        const QString text = QString::fromStdString(plan.countText);
        const QRect frame = QRectF(0, 3, width, 20).toRect();
        if (!countLabel) {
            countLabel = searchResultLabel(paginationView, text, QRectF(frame), 11, Palette::text());
            // The search through the children above finds the label by this name; with another
            // name a new label would be made on each update.
            countLabel->setObjectName(QStringLiteral("resultCountLabel"));
        } else {
            if (countLabel->text() != text)
                countLabel->setText(text);
            if (countLabel->geometry() != frame)
                countLabel->setGeometry(frame);
            countLabel->show();
        }
        m_views.resultCountLabel = countLabel;
        return;
    }
    if (countLabel)
        countLabel->hide();
    // The pointer is set while the count is showing. The hidden label itself stays a child of the
    // row and is found again by its name.
    m_views.resultCountLabel = nullptr;
    // The dots go through the launcher's own page turn, which may have gone when a dot is clicked.
    QPointer<DarireriController> guard(&m_launcher);
    const int count = static_cast<int>(plan.dots.size());
    for (int page = 0; page < count; ++page) {
        const auto &dot = plan.dots[static_cast<std::size_t>(page)];
        const QRect frame = QRectF(dot.x, 0, dot.width, 26).toRect();
        // The page is copied into the action, so a reused button needs a new action with every
        // bind. The action reaches this object through the guarded controller and does not hold it
        // directly.
        auto activate = [guard, page] {
            if (guard)
                guard->searchActions().goToPage(page);
        };
        PageIndicatorButton *button = nullptr;
        // With three buttons at hand and five dots planned, pages 0 to 2 are bound again and 3 and
        // 4 are made. With two planned, the third button is hidden after the loop.
        if (page < dots.size()) {
            button = dots[page];
            button->bind(page, count, page == state.selection().page, std::move(activate), frame);
        } else {
            button = new PageIndicatorButton(page, count, page == state.selection().page, std::move(activate), frame,
                                             paginationView);
            button->setProperty("page", page);
        }
        if (button->objectName() != QLatin1String("pageIndicator"))
            button->setObjectName(QStringLiteral("pageIndicator"));
        setIfChanged(*button, &QWidget::accessibleName, &QWidget::setAccessibleName,
                     QString::fromStdString(dot.accessibilityLabel));
        setIfChanged(*button, &QWidget::toolTip, &QWidget::setToolTip, QString::fromStdString(dot.toolTip));
        if (button->property("page").toInt() != page)
            button->setProperty("page", page);
        button->show();
    }
    for (qsizetype spare = count; spare < dots.size(); ++spare)
        dots[spare]->hide();
}

// ----- result tiles -----

void LauncherSearchActions::placeResultTile(ResultTile &tile, const SearchEntry &entry,
                                            const ResultTileState &tileState)
{
    // A pooled tile may have shown another entry before, so everything that depends on the entry
    // or the state is set anew here; a field left out would keep its old value.
    const DarireriConfiguration &configuration = m_state.configuration();
    std::optional<QString> badge =
        tileState.badge ? std::optional<QString>(QString::fromStdString(*tileState.badge)) : std::nullopt;
    tile.bind(entry, tileState.selected, std::move(badge), DarireriResultArea::tileFrame(tileState.index).toRect());
    tile.setSelectionVisible(tileState.selectionVisible);
    tile.showsSearchDetails = tileState.showsSearchDetails;
    const auto &starred = configuration.starredApplications;
    tile.starred = std::find(starred.begin(), starred.end(), entry.id()) != starred.end();

    // The callbacks hold the launcher and the tile weakly.
    QPointer<DarireriController> guard(&m_launcher);
    QPointer<ResultTile> weakTile(&tile);
    // The place among the shown results, not in the whole list. activateResult adds the start of
    // the page when the click comes, so it works on the results of that moment.
    const int index = tileState.index;
    tile.actionBlock = [guard, index] {
        if (guard)
            guard->searchActions().activateResult(index);
    };
    tile.contextBlock = [guard, weakTile] {
        if (!guard || !weakTile || !guard->views().editing)
            return;
        // A copy: the menu's own event loop may reload the results and bind the tile to another one.
        const SearchEntry shown = weakTile->entry();
        guard->views().editing->showResultMenu(shown, weakTile);
    };
    // Cleared first, because a reused tile may still carry the drop action from a time when the
    // order was custom and the query empty. Both are required: a drop rewrites the order of all
    // applications, which search results do not show.
    tile.reorderBlock = nullptr;
    if (configuration.settings.appSort == AppSortMode::custom && m_state.query().empty()) {
        tile.reorderBlock = [guard](const std::string &from, const std::string &to) {
            if (guard)
                guard->searchActions().dropResult(from, to);
        };
    }
}

// Binds the tiles for the rows or page in view and tells whether it did. With onlyWhenMoved, an
// unchanged range or an empty pool gives false, and the caller updates the tile states instead.
// Without it even the same range is bound again, which layoutResults needs because the results
// behind it may be new.
bool LauncherSearchActions::bindResultTiles(bool onlyWhenMoved)
{
    if (!m_views.resultContainer)
        return false;
    const LauncherState &state = m_state;
    const ResultLayout layout = state.configuration().settings.resultLayout;
    const DarireriResultArea::Shown shown =
        DarireriResultArea::shownResults(layout, state.selection().page, static_cast<int>(state.results().size()));
    const QScrollArea *scroll = m_views.resultScroll;
    const double top = scroll ? scroll->verticalScrollBar()->value() : m_state.verticalScrollOrigin().y();
    // The area's own height, not its viewport's: the viewport is only laid out once the area is shown, and a row
    // too many costs less than a blank one.
    const double height = scroll ? scroll->height() : DarireriResultArea::kHeight;
    const DarireriResultTilePool::Range range =
        DarireriResultTilePool::boundRange(layout == ResultLayout::list, shown.count(), top, height);
    DarireriResultTilePool &pool = DarireriResultTilePool::of(*m_views.resultContainer);
    if (onlyWhenMoved && (pool.range().count() == 0 || pool.range() == range))
        return false;
    // The pool counts within the shown results, so the start of the page is added to reach the
    // entry: with first at 42, tile 5 takes result 47. The tile's state keeps the index within the
    // page.
    pool.bind(range, [this, &state, first = shown.first](ResultTile &tile, int index) {
        placeResultTile(tile, state.results()[static_cast<std::size_t>(first + index)], resultTileState(index));
    });
    return true;
}

void LauncherSearchActions::updateResultTile(QWidget *widget, const ResultTileState &tileState)
{
    auto *tile = qobject_cast<ResultTile *>(widget);
    if (!tile)
        return;
    // Touches what a selection change can alter. Entry, frame and callbacks stay as
    // placeResultTile left them.
    tile->setSelected(tileState.selected);
    tile->setSelectionVisible(tileState.selectionVisible);
    tile->badge = tileState.badge ? std::optional<QString>(QString::fromStdString(*tileState.badge)) : std::nullopt;
    // The badge is a plain member and causes no repaint when assigned, so one is asked for.
    tile->update();
}

std::vector<QWidget *> LauncherSearchActions::resultTiles() const
{
    std::vector<QWidget *> tiles;
    if (!m_views.resultContainer)
        return tiles;
    // In a long list these are the tiles bound at the moment, not one for each result.
    for (ResultTile *tile : DarireriResultTilePool::of(*m_views.resultContainer).boundTiles())
        tiles.push_back(tile);
    return tiles;
}

void LauncherSearchActions::activateResult(int shownIndex)
{
    LauncherState &state = m_state;
    const int count = static_cast<int>(state.results().size());
    const DarireriResultArea::Shown shown =
        DarireriResultArea::shownResults(state.configuration().settings.resultLayout, state.selection().page, count);
    // The index was stored when the tile was bound and the results may have become fewer since, so
    // it is checked against what is shown now.
    if (shownIndex < 0 || shownIndex >= shown.count())
        return;
    // The selection moves to the clicked result before the launch, while the index still belongs
    // to these results.
    if (state.configuration().settings.resultLayout == ResultLayout::list)
        state.setVerticalSelectedIndex(shownIndex);
    else
        state.setSelection({state.selection().page, shownIndex});
    // A copy: the launch may reload the results and replace the list.
    const LaunchTarget target = state.results()[static_cast<std::size_t>(shown.first + shownIndex)].target();
    m_owner.launch(target);
}

// ----- the applications' order and lists -----

void LauncherSearchActions::dropResult(const std::string &fromIdentityKey, const std::string &toIdentityKey)
{
    // The same condition under which placeResultTile installs the drop action, tested again
    // because sort mode or query may have changed between binding and drop.
    const LauncherState &state = m_state;
    if (state.configuration().settings.appSort != AppSortMode::custom || !state.query().empty())
        return;
    m_owner.reorderApplication(fromIdentityKey, toIdentityKey);
}

// Moves one key to the place another key holds and returns the new order, or nothing if the keys
// are equal or either is missing. The order is taken by value, so the caller's list is not
// changed.
std::optional<std::vector<std::string>>
LauncherSearchActions::movedOrder(std::vector<std::string> order, const std::string &from, const std::string &to)
{
    if (from == to)
        return std::nullopt;
    const auto source = std::find(order.begin(), order.end(), from);
    const auto destination = std::find(order.begin(), order.end(), to);
    if (source == order.end() || destination == order.end())
        return std::nullopt;
    // Kept as a number because erasing invalidates the iterators. In a b c d, moving a onto c
    // gives place 2 and b c a d; moving d onto b gives place 1 and a d b c. Either way the moved
    // key ends at the index the destination had.
    const auto place = destination - order.begin();
    order.erase(source);
    // Removing the source first puts it after the destination when it moves forward, before it when it moves back.
    order.insert(order.begin() + place, from);
    return order;
}

void LauncherSearchActions::reorderApplication(const std::string &fromIdentityKey, const std::string &toIdentityKey)
{
    const LauncherState &state = m_state;
    if (m_siblings.workbenchQuitting() || state.configuration().settings.appSort != AppSortMode::custom ||
        !state.query().empty())
        return;
    // Taken from the index and not from the stored order, so the order written below names each
    // indexed application, including those the stored one did not list.
    std::vector<std::string> current;
    current.reserve(state.applicationIndex().size());
    for (const SearchEntry &entry : state.applicationIndex())
        current.push_back(entry.id());
    const auto order = movedOrder(std::move(current), fromIdentityKey, toIdentityKey);
    if (!order)
        return;
    // The change is made on a copy and handed to the commit; if that fails, the configuration in
    // use is as before and the focus is left alone.
    DarireriConfiguration copy = state.configuration();
    copy.applicationOrder = *order;
    if (!m_commits.commitConfiguration(std::move(copy), false))
        return;
    m_owner.restoreKeyFocus();
}

void LauncherSearchActions::setStarred(const LaunchTarget &target, bool starred)
{
    setApplicationListed(&DarireriConfiguration::starredApplications, target, starred);
}

void LauncherSearchActions::setHidden(const LaunchTarget &target, bool hidden)
{
    setApplicationListed(&DarireriConfiguration::hiddenApplications, target, hidden);
}

// Adds a target's key to one of the configuration's lists or removes it. The list comes as a
// pointer to member, so that it can be applied to the copy and not to the configuration in use.
void LauncherSearchActions::setApplicationListed(std::vector<std::string> DarireriConfiguration::*list,
                                                 const LaunchTarget &target, bool listed)
{
    if (m_siblings.workbenchQuitting())
        return;
    const std::string key = target.id();
    DarireriConfiguration copy = m_state.configuration();
    auto &keys = copy.*list;
    if (listed) {
        // A key is appended once at most, while removal takes out every occurrence.
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    } else {
        std::erase(keys, key);
    }
    // Starring what is already starred, or unhiding what is not hidden, ends here without a
    // commit.
    if (copy == m_state.configuration())
        return;
    m_commits.commitConfiguration(std::move(copy), false);
}

// ----- selection, paging and scrolling -----

void LauncherSearchActions::resetSelection()
{
    m_state.setVerticalScrollOrigin(QPointF());
    m_state.resetSelection();
}

void LauncherSearchActions::moveSelection(int step, bool revealFirst)
{
    LauncherState &state = m_state;
    const int count = int(state.results().size());
    if (count == 0)
        return;
    const bool list = state.configuration().settings.resultLayout == ResultLayout::list;
    // The outline and the place of one step are shown together.
    LauncherViewBinding::Hold hold(m_binding);
    // The first key press brings up the outline and does not move it: on the first visible result
    // in the list, on the first item of the page otherwise. The step itself is used up.
    if (revealFirst && !state.keyboardSelectionVisible()) {
        state.setKeyboardSelectionVisible(true);
        if (list)
            state.setVerticalSelectedIndex(std::min(firstVisibleResultIndex(), count - 1));
        else
            state.setSelection({state.selection().page, 0});
        return;
    }
    state.setKeyboardSelectionVisible(true);
    if (list) {
        // Steps stop at the ends and do not wrap: with 30 results, 7 on from 28 gives 29, and 7
        // back from 3 gives 0.
        state.setVerticalSelectedIndex(std::clamp(state.verticalSelectedIndex() + step, 0, count - 1));
        scrollSelectionIntoView();
        return;
    }
    // A single sideways step is worked out with the count of all results and the shape of the
    // page. Other steps, such as a row up or down, are given just the number of items on the
    // current page.
    if (step == -1 || step == +1) {
        SearchSelection moved = state.selection();
        moved.moveHorizontally(step, count, selectionPageSize, selectionColumns);
        state.setSelection(moved);
        return;
    }
    SearchSelection moved = state.selection();
    moved.move(step, moved.range(count, selectionPageSize).count());
    state.setSelection(moved);
}

// Opens either the selected result or the one at an index counted from the first visible result
// (list) or the start of the page (other layouts). An index that meets no result gives a sound and
// leaves the selection as it was.
void LauncherSearchActions::openResult(int index, bool useSelection)
{
    LauncherState &state = m_state;
    const int count = int(state.results().size());
    int resultIndex = -1;
    bool shown = false;
    if (state.configuration().settings.resultLayout == ResultLayout::list) {
        resultIndex = useSelection ? state.verticalSelectedIndex() : firstVisibleResultIndex() + index;
        shown = resultIndex >= 0 && resultIndex < count;
    } else {
        const SearchSelection::Range range = state.selection().range(count, selectionPageSize);
        const int item = useSelection ? state.selection().selected : index;
        resultIndex = range.lowerBound + item;
        // The item is tested by itself, because a negative one could still meet a valid result:
        // item -1 on the second page is result 20, on the page before. At the other end, with 30
        // results item 9 there gives 30 and is refused.
        shown = item >= 0 && resultIndex < range.upperBound;
    }
    if (!shown) {
        if (m_services.alertSound)
            m_services.alertSound();
        else
            QApplication::beep();
        return;
    }
    if (state.configuration().settings.resultLayout == ResultLayout::list)
        state.setVerticalSelectedIndex(resultIndex);
    // A copy: the launch may rebuild the results.
    const LaunchTarget target = state.results()[std::size_t(resultIndex)].target();
    m_owner.launch(target);
}

void LauncherSearchActions::goToPage(int page)
{
    LauncherState &state = m_state;
    {
        // The block ends the hold before the key focus is restored, so the views have caught up
        // with the new page by then.
        LauncherViewBinding::Hold hold(m_binding);
        state.setKeyboardSelectionVisible(false);
        const int count = int(state.results().size());
        if (state.configuration().settings.resultLayout == ResultLayout::list) {
            // The list has no pages, so a page becomes the index of its first result. With 50
            // results, page 2 selects 42, page 3 would be 63 and selects 49, and a negative page
            // selects 0. The outer maximum gives 0 for empty results, where count - 1 is -1.
            state.setVerticalSelectedIndex(std::max(0, std::min(std::max(page * selectionPageSize, 0), count - 1)));
            scrollSelectionIntoView();
        } else {
            SearchSelection turned{page, 0};
            // Callers may pass a page beyond either end, as navigateHorizontally adds its step
            // without a check; the limits are applied here.
            turned.clamp(count, selectionPageSize);
            state.setSelection(turned);
        }
    }
    m_owner.restoreKeyFocus();
}

int LauncherSearchActions::firstVisibleResultIndex() const
{
    double top = m_state.verticalScrollOrigin().y();
    // The scroll bar has the live position; the state's origin stands in while there is no scroll
    // area.
    if (m_views.resultScroll)
        top = m_views.resultScroll->verticalScrollBar()->value();
    return DarireriController::firstVisibleResultIndex(top, int(m_state.results().size()));
}

void LauncherSearchActions::scrollSelectionIntoView()
{
    const LauncherState &state = m_state;
    QScrollArea *scroll = m_views.resultScroll;
    if (state.configuration().settings.resultLayout != ResultLayout::list || !scroll || !m_views.resultContainer)
        return;
    if (state.verticalSelectedIndex() < 0 || state.verticalSelectedIndex() >= int(state.results().size()))
        return;
    // Revealing moves the scroll bar. Without the flag, resultScrollDidChange would run in the
    // middle of it and could pull the selection to the first visible result, undoing the step
    // being shown.
    m_suppressResultScrollUpdates = true;
    // By the selected result's frame: its tile may not be bound before the scroll.
    DarireriResultTilePool::reveal(*scroll, DarireriResultArea::tileFrame(state.verticalSelectedIndex()).toRect());
    m_state.setVerticalScrollOrigin(QPointF(0, scroll->verticalScrollBar()->value()));
    m_suppressResultScrollUpdates = false;
    // The rows in view changed without the state: they are bound with the selection's refresh.
    m_binding.request(LauncherViewBinding::selection);
}

void LauncherSearchActions::resultScrollDidChange()
{
    // Moves made by layoutResults and scrollSelectionIntoView are ignored, since those methods
    // record the origin themselves. What passes is a scroll from elsewhere, and the selection then
    // follows the view.
    if (m_suppressResultScrollUpdates || !m_views.resultScroll)
        return;
    LauncherViewBinding::Hold hold(m_binding);
    m_state.setVerticalScrollOrigin(QPointF(0, m_views.resultScroll->verticalScrollBar()->value()));
    clampSelectionToVisibleRows();
    m_binding.request(LauncherViewBinding::selection);
}

void LauncherSearchActions::clampSelectionToVisibleRows()
{
    LauncherState &state = m_state;
    const int count = int(state.results().size());
    if (count == 0)
        return;
    const QScrollArea *scroll = m_views.resultScroll;
    const double top = scroll ? scroll->verticalScrollBar()->value() : m_state.verticalScrollOrigin().y();
    const double height = scroll ? scroll->viewport()->height() : 414.0;
    const double bottom = top + height;
    // The last row whose tile fits completely. Scrolled to 138 with a height of 414, the bottom is
    // 552 and (552 - 126) / 138 is about 3.09, so row 3 is the last and end is 28. Rounding down
    // matters for a very low view: a height of 100 at the top gives -0.19, which becomes row -1
    // and end 0, where a plain cast would claim row 0.
    const int last = int(std::floor((bottom - selectionTileHeight) / selectionRowPitch));
    const int end = (last + 1) * selectionColumns;
    const int cap = std::min(count - 1, firstVisibleResultIndex());
    // At least the first visible result stays allowed even when no row fits completely, and the
    // limit does not pass the number of results.
    const int upper = std::min(std::max(end, cap + 1), count);
    // A selection still in view is kept; one that was scrolled out moves to the first visible
    // result.
    if (state.verticalSelectedIndex() < cap || state.verticalSelectedIndex() >= upper)
        state.setVerticalSelectedIndex(cap);
}

// ----- sideways steps -----

bool LauncherSearchActions::canNavigateHorizontally() const
{
    const LauncherState &state = m_state;
    // Sideways steps belong to the grid layout, and not while a draft or a picker is active.
    if (state.configuration().settings.resultLayout != ResultLayout::grid || state.draft() || state.pickerActive())
        return false;
    const DarireriEditing *editing = m_views.editing.get();
    if (editing && (editing->showsOverlay() || editing->hasEditorPanel() || editing->isMenuTracking()))
        return false;
    // While an input method is composing text, a sideways step is refused so that it does not
    // change the view under the unfinished word.
    return !m_keys.isComposingText();
}

void LauncherSearchActions::navigateHorizontally(int direction)
{
    if (!canNavigateHorizontally())
        return;
    LauncherState &state = m_state;
    // The destination depends on the view, the page, the direction and the settings; this method
    // just carries it out. A page turn goes through goToPage and so shares its limits and focus
    // handling.
    const HorizontalNavigation step = HorizontalNavigation::destination(state.searchView(), state.selection().page,
                                                                        direction, state.configuration().settings);
    switch (step.kind()) {
    case HorizontalNavigation::Kind::none:
        return;
    case HorizontalNavigation::Kind::page:
        goToPage(state.selection().page + step.step());
        return;
    case HorizontalNavigation::Kind::applications:
        m_presentation.enterApplicationsView(state.textMode());
        return;
    case HorizontalNavigation::Kind::actions:
        // With actions switched off there is no view to go to, so the search view stays.
        if (!state.configuration().settings.actionsEnabled)
            return;
        state.setSearchView(false);
        m_owner.restoreKeyFocus();
        return;
    }
}

bool LauncherSearchActions::handleContentScroll(unsigned phase, unsigned momentumPhase, bool precise, double deltaX,
                                                double deltaY, double timestampSeconds)
{
    // The search view is left out here, so a wheel event over it is reported as not taken and the
    // gesture does not see it.
    if (m_state.searchView() || !canNavigateHorizontally())
        return false;
    // The gesture judges the event and calls back with a direction when a step is due;
    // navigateHorizontally then checks the conditions once more.
    return m_views.horizontalNavigationGesture->handleScroll(
        phase, momentumPhase, precise, deltaX, deltaY, timestampSeconds,
        [this](int direction) { navigateHorizontally(direction); });
}

void LauncherSearchActions::installContentScrollHandler()
{
    if (!m_views.content)
        return;
    // The handler is stored in the content widget, so it holds the controller weakly; once that is
    // gone it reports events as not taken.
    QPointer<DarireriController> guard(&m_launcher);
    m_views.content->scrollHandler = [guard](QWheelEvent &event) {
        if (!guard)
            return false;
        const HorizontalScrollValues values = HorizontalScrollValues::fromWheelEvent(event);
        return guard->searchActions().handleContentScroll(values.phase, values.momentumPhase, values.precise,
                                                          values.deltaX, values.deltaY, values.timestampSeconds);
    };
}

} // namespace QuorvelDarireri
