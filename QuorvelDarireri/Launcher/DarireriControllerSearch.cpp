/*
 * Turns the query into results and keeps the tiles, the pagination and the stored application
 * lists in step with them. Text goes from `searchTextChanged` into `reloadResults`, which searches
 * the indexes left by `rebuildIndex`, settles the scroll position, binds the tiles and renews the
 * pagination. Tiles report back with a shown index, a row in the list layout or a place on the
 * current page otherwise, and `activateResult` turns it into a result. Reordering, starring and
 * hiding edit a copy of the configuration and reload only once it is committed.
 */
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"
#include "QuorvelDarireri/Launcher/DarireriResultTilePool.h"
#include "QuorvelDarireri/Launcher/DarireriSearchIndex.h"
#include "QuorvelDarireri/Launcher/PageIndicatorButton.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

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
    // Clicks and drags over the text go to the widget beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setGeometry(frame.toRect());
    // A child added to a parent that is already visible stays hidden until it is shown.
    label->show();
    return label;
}

} // namespace

// `runSearch` reads only the stored indexes, so a change to the configuration, the edited
// bindings, the applications or the keywords reaches the results only after this has run and a
// search has followed.
void DarireriController::rebuildIndex()
{
    DarireriSearchIndex index = DarireriSearchIndex::build(
        m_state.configuration(), editingBindings(), m_state.applications(), applicationKeywords, &m_searchIndexCache);
    m_state.setIndexes(std::move(index.applications), std::move(index.search));
}

// An empty query goes to the application index alone, any other to the search index. The page size
// goes along with the results.
void DarireriController::runSearch()
{
    const std::string &query = m_state.query();
    m_state.setResults(query.empty() ? SearchEngine::search(m_state.applicationIndex(), query, true)
                                     : SearchEngine::search(m_state.searchIndex(), query, true),
                       DarireriResultArea::kPageSize);
}

void DarireriController::searchTextChanged(const std::string &text)
{
    m_state.setQuery(text);
    // Reset before the reload, which would otherwise carry the old scroll position over to the new
    // results.
    verticalScrollOrigin = QPointF();
    reloadResults();
}

// The shown index at which the visible part begins: the first row in view for a list, 0 for pages,
// where indexes already start with the page.
int DarireriController::shownResultBase() const
{
    if (m_state.configuration().settings.resultLayout != ResultLayout::list)
        return 0;
    const double top = resultScroll ? resultScroll->verticalScrollBar()->value() : verticalScrollOrigin.y();
    return firstVisibleResultIndex(top, static_cast<int>(m_state.results().size()));
}

// The two layouts keep separate selections: the list counts over all its rows, the paged layout
// within the current page.
int DarireriController::selectedShownIndex() const
{
    return m_state.configuration().settings.resultLayout == ResultLayout::list ? m_state.verticalSelectedIndex()
                                                                               : m_state.selection().selected;
}

std::optional<std::string> DarireriController::resultBadge(int index) const
{
    // Quick badges need a query typed outside text mode.
    const bool quickQuery = !m_state.textMode() && !m_state.query().empty();
    return DarireriResultArea::badge(index, quickQuery, shownResultBase(), selectedShownIndex());
}

// Gathers what a tile shows besides its entry. Both full binding and the lighter refresh use it,
// so the two cannot disagree about selection or badge.
DarireriController::ResultTileState DarireriController::resultTileState(int shownIndex) const
{
    ResultTileState state;
    state.index = shownIndex;
    state.selected = shownIndex == selectedShownIndex();
    state.selectionVisible = m_state.keyboardSelectionVisible();
    state.badge = resultBadge(shownIndex);
    state.showsSearchDetails = !m_state.query().empty();
    return state;
}

void DarireriController::refreshResultSelection()
{
    if (!resultContainer)
        return;
    // A scrolled list binds the rows now in view, which hands every tile its state as well.
    if (bindResultTiles(true))
        return;
    // The range is the one already bound, so the entries still fit and only selection and badges
    // are renewed. `range.end` lies one past the last tile.
    const DarireriResultTilePool &pool = DarireriResultTilePool::of(*resultContainer);
    const DarireriResultTilePool::Range range = pool.range();
    for (int index = range.first; index < range.end; ++index)
        if (ResultTile *tile = pool.tileAt(index))
            updateResultTile(tile, resultTileState(index));
}

// Searches again and brings the whole result area up to date. Without a search view or a container
// it returns before searching, so the stored results stay as they were.
void DarireriController::reloadResults()
{
    if (!m_state.searchView() || !resultContainer)
        return;
    const bool list = m_state.configuration().settings.resultLayout == ResultLayout::list;
    // The area was built for the other layout: build it anew, which lays the results out again.
    if ((resultScroll != nullptr) != list) {
        rebuildContent();
        return;
    }
    if (placeholderLabel)
        placeholderLabel->setVisible(m_state.query().empty());
    // The search comes before any sizing, because the result count decides the document height,
    // the scroll limit and the pages.
    runSearch();

    const bool overlay = editing && editing->showsOverlay();
    if (!overlay && panel && !lastSize.isEmpty()) {
        const QScreen *screen = panel->screen();
        // A panel without a screen is measured against the canvas size instead.
        const QSizeF visible = screen ? QSizeF(screen->availableSize()) : QSizeF(kCanvasWidth, kCanvasHeight);
        // Half a unit of tolerance keeps rounding from causing a rebuild: a height going from 600
        // to 600.4 is left alone, 600 to 601 is laid out again.
        if (std::abs(canvasSize(visible).height() - lastSize.height()) > 0.5) {
            // The panel changed size since it was laid out: everything is placed again.
            rebuildContent();
            restoreKeyFocus();
            return;
        }
    }

    // Resizing the container and setting the scroll bar can both emit scroll signals while this
    // method is still at work. The flag stays up until the pagination is done, and there is no
    // return in between that could leave it set.
    suppressResultScrollUpdates = true;
    const int count = static_cast<int>(m_state.results().size());
    const DarireriResultArea::Shown shown = DarireriResultArea::shownResults(
        m_state.configuration().settings.resultLayout, m_state.selection().page, count);
    // The container takes its new height before the scroll position is set, since the scroll range
    // depends on it.
    if (list)
        resultContainer->resize(static_cast<int>(DarireriResultArea::kWidth),
                                static_cast<int>(DarireriResultArea::listDocumentHeight(count)));
    // The scroll position first: the list binds tiles only to the rows it shows.
    if (list && resultScroll) {
        const double visibleHeight = resultScroll->viewport()->height();
        const double y = DarireriResultArea::clampedScrollY(
            verticalScrollOrigin.y(), DarireriResultArea::listDocumentHeight(count), visibleHeight);
        resultScroll->verticalScrollBar()->setValue(static_cast<int>(std::lround(y)));
        // Read back from the scroll bar, which rounds to whole pixels and limits the value to its
        // range: a wanted 37.6 is set as 38, and 38 is what gets remembered if the range allows
        // it.
        verticalScrollOrigin = QPointF(0, resultScroll->verticalScrollBar()->value());
    }

    // The area's widgets are kept and bound again; a tile that sent the event that led here stays alive.
    if (shown.count() == 0)
        DarireriResultTilePool::of(*resultContainer)
            .showEmpty(QString::fromStdString(DarireriResultArea::emptyTitle(m_state.scanning())),
                       QString::fromUtf8(DarireriResultArea::kEmptyHint));
    else
        bindResultTiles();

    updatePagination();
    suppressResultScrollUpdates = false;
}

// Builds the strip below the results anew each time: a count label when the plan has no dots,
// otherwise one button for each page.
void DarireriController::updatePagination()
{
    if (!paginationView)
        return;
    for (QWidget *child : paginationView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        // Deletion is put off, as a button among these may still be handling its click. Detaching
        // it now keeps it out of the next search for children.
        child->setParent(nullptr);
        child->deleteLater();
    }
    // The old label was one of the children just discarded.
    resultCountLabel = nullptr;

    const double width = paginationView->width();
    const DarireriResultArea::Pagination plan =
        DarireriResultArea::pagination(m_state.configuration().settings.resultLayout,
                                       static_cast<int>(m_state.results().size()), m_state.selection().page, width);
    paginationView->setAccessibleName(QString::fromStdString(plan.accessibilityLabel));
    paginationView->setAccessibleDescription(QString::fromStdString(plan.accessibilityValue));
    if (plan.dots.empty()) {
        resultCountLabel = searchResultLabel(paginationView, QString::fromStdString(plan.countText),
                                             QRectF(0, 3, width, 20), 11, Palette::text());
        resultCountLabel->setObjectName(QStringLiteral("resultCountLabel"));
        return;
    }
    QPointer<DarireriController> guard(this);
    for (std::size_t i = 0; i < plan.dots.size(); ++i) {
        const auto &dot = plan.dots[i];
        const int page = static_cast<int>(i);
        auto *button = new PageIndicatorButton(
            page, static_cast<int>(plan.dots.size()), page == m_state.selection().page,
            [guard, page] {
                if (guard)
                    guard->goToPage(page);
            },
            QRectF(dot.x, 0, dot.width, 26).toRect(), paginationView);
        button->setObjectName(QStringLiteral("pageIndicator"));
        button->setAccessibleName(QString::fromStdString(dot.accessibilityLabel));
        button->setAccessibleDescription(QString::fromStdString(dot.accessibilityValue));
        button->setToolTip(QString::fromStdString(dot.toolTip));
        button->setProperty("page", page);
        button->show();
    }
}

// Selects the shown result and launches it. The index was stored when the tile was bound, so it is
// checked against the results as they are now and ignored when it lies outside them.
void DarireriController::activateResult(int shownIndex)
{
    const int count = static_cast<int>(m_state.results().size());
    const DarireriResultArea::Shown shown = DarireriResultArea::shownResults(
        m_state.configuration().settings.resultLayout, m_state.selection().page, count);
    if (shownIndex < 0 || shownIndex >= shown.count())
        return;
    if (m_state.configuration().settings.resultLayout == ResultLayout::list)
        m_state.setVerticalSelectedIndex(shownIndex);
    else
        m_state.setSelection({m_state.selection().page, shownIndex});
    // The selection is drawn before the launch, which may replace the results.
    refreshResultSelection();
    // A copy: the launch may reload the results and replace the list.
    const LaunchTarget target = m_state.results()[static_cast<std::size_t>(shown.first + shownIndex)].target();
    launch(target);
}

void DarireriController::dropResult(const std::string &fromIdentityKey, const std::string &toIdentityKey)
{
    // The drop handler was attached when the tile was bound; sort mode or query may have changed
    // since, so both are checked again.
    if (m_state.configuration().settings.appSort != AppSortMode::custom || !m_state.query().empty())
        return;
    reorderApplication(fromIdentityKey, toIdentityKey);
}

// Works on its own copy and returns nothing when the keys are equal or either is absent. Otherwise
// the moved key ends up at the index the destination had before the move.
std::optional<std::vector<std::string>> DarireriController::movedOrder(std::vector<std::string> order,
                                                                       const std::string &from, const std::string &to)
{
    if (from == to)
        return std::nullopt;
    const auto source = std::find(order.begin(), order.end(), from);
    const auto destination = std::find(order.begin(), order.end(), to);
    if (source == order.end() || destination == order.end())
        return std::nullopt;
    // Kept as an offset, because `erase` invalidates iterators from the erased element onwards.
    // The offset is at most the old last index, which equals the size after the removal and so is
    // still a valid place to insert.
    const auto place = destination - order.begin();
    order.erase(source);
    // Removing the source first puts it after the destination when it moves forward, before it when it moves back.
    order.insert(order.begin() + place, from);
    // In a, b, c, d, moving a to c gives place 2 and b, c, a, d; moving d to b gives place 1 and
    // a, d, b, c.
    return order;
}

void DarireriController::reorderApplication(const std::string &fromIdentityKey, const std::string &toIdentityKey)
{
    if (isQuitting() || m_state.configuration().settings.appSort != AppSortMode::custom || !m_state.query().empty())
        return;
    // The order is taken from the full application index rather than from the page in view, so
    // applications on other pages keep their places.
    std::vector<std::string> current;
    current.reserve(m_state.applicationIndex().size());
    for (const SearchEntry &entry : m_state.applicationIndex())
        current.push_back(entry.id());
    const auto order = movedOrder(std::move(current), fromIdentityKey, toIdentityKey);
    if (!order)
        return;
    DarireriConfiguration copy = m_state.configuration();
    copy.applicationOrder = *order;
    // If the commit fails, the tiles stay as they are and still match the stored order.
    if (!commitConfiguration(std::move(copy), false))
        return;
    reloadResults();
    restoreKeyFocus();
}

void DarireriController::setStarred(const LaunchTarget &target, bool starred)
{
    setApplicationListed(&DarireriConfiguration::starredApplications, target, starred);
}

void DarireriController::setHidden(const LaunchTarget &target, bool hidden)
{
    setApplicationListed(&DarireriConfiguration::hiddenApplications, target, hidden);
}

// Shared by starring and hiding; the member pointer says which list of the copy is edited. The
// configuration itself changes only through the commit.
void DarireriController::setApplicationListed(std::vector<std::string> DarireriConfiguration::*list,
                                              const LaunchTarget &target, bool listed)
{
    if (isQuitting())
        return;
    const std::string key = target.id();
    DarireriConfiguration copy = m_state.configuration();
    auto &keys = copy.*list;
    if (listed) {
        // Adding checks for the key first, so listing it twice leaves one entry, whereas removal
        // takes out every match.
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    } else {
        std::erase(keys, key);
    }
    // A copy equal to the current configuration means nothing changed, such as starring what is
    // already starred, and both the commit and the reload are skipped.
    if (copy == m_state.configuration() || !commitConfiguration(std::move(copy), false))
        return;
    reloadResults();
}

} // namespace QuorvelDarireri
