/*
 * Turns pointer points from the tiles into changes of `m_layoutValue`. `beginInteraction` fills
 * `m_interaction`, which the later gesture steps need and without which they return at once.
 * `updateInteraction` waits for enough travel, sets up the ghost, then hands each point to
 * `updateMove` or `updateResize`, which relayout only when the layout differs. Release and cancel
 * both clean up through `clearInteraction`. The keyboard steps skip this state and hand their
 * result straight to the model.
 */
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

// Drag, resize and keyboard layout changes of the dashboard. A gesture works on a copy of the layout and only the
// release commits it through the model; everything else that ends it restores the layout it began from.

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceCardPreference;
using ZazovoruVoda::DeviceDashboardLayout;
using ZazovoruVoda::DeviceResizeEdge;
namespace Grid = ZazovoruVoda::DeviceDashboardGrid;

namespace {

// An outward drag on these edges has a negative x delta, so `updateResize` flips its sign.
bool hasWest(DeviceResizeEdge edge)
{
    return edge == DeviceResizeEdge::w || edge == DeviceResizeEdge::nw || edge == DeviceResizeEdge::sw;
}

// The same for y, which grows downwards: pulling a north edge up gives a negative delta.
bool hasNorth(DeviceResizeEdge edge)
{
    return edge == DeviceResizeEdge::n || edge == DeviceResizeEdge::ne || edge == DeviceResizeEdge::nw;
}

} // namespace

bool DeviceDashboardView::interactionStarted() const
{
    return m_interaction && m_interaction->started;
}

void DeviceDashboardView::beginInteraction(DeviceCardID card, QPointF point, QPointF windowPoint,
                                           std::optional<DeviceResizeEdge> edge)
{
    // A second press during a running gesture is ignored, so `original` keeps the layout from
    // before the first.
    if (!m_editing || m_interaction)
        return;
    DeviceDashboardTile *tile = this->tile(card);
    if (!tile)
        return;
    closePopover();
    tile->setFocus(Qt::MouseFocusReason);
    Interaction interaction;
    interaction.id = card;
    interaction.edge = edge;
    interaction.original = m_layoutValue;
    // The target frame is preferred to the tile's geometry, which may be partway through an
    // animation.
    const auto target = m_targets.find(card);
    interaction.origin = target != m_targets.end() ? target->second : QRectF(tile->geometry());
    interaction.start = point;
    interaction.startWindow = windowPoint;
    interaction.metrics = currentMetrics();
    m_interaction = interaction;
}

// Runs for mouse moves, for the release and after each autoscroll step. The point is in grid
// coordinates, so the delta also grows when the page scrolls under a still pointer.
void DeviceDashboardView::updateInteraction(QPointF point)
{
    if (!m_interaction || !m_model)
        return;
    const QPointF delta = point - m_interaction->start;
    if (!m_interaction->started) {
        // At scale 1 a travel of (3, 2) is about 3.6 and still counts as a click, while (3, 3) is
        // about 4.2 and starts the gesture. Once started, coming back near the start does not undo
        // it.
        if (std::hypot(delta.x(), delta.y()) <= kStartDistance * m_scale)
            return;
        m_interaction->started = true;
        auto *ghost = new DeviceDashboardTile(m_interaction->id, m_factory, true, this);
        ghost->setGrid(this);
        if (const DeviceCardPreference *card = preference(m_layoutValue, m_interaction->id))
            ghost->update(contextFor(
                *card,
                m_model->trafficSummary(ZazovoruVoda::DeviceBudgetPeriod::day, ZazovoruVoda::DeviceTrafficScope::all),
                true));
        ghost->setGeometry(pixelFrame(m_interaction->origin));
        auto *shadow = new QGraphicsDropShadowEffect(ghost);
        shadow->setColor(QColor(0, 0, 0, int(std::lround(0.35 * 255))));
        shadow->setBlurRadius(15);
        shadow->setOffset(0, 7);
        ghost->setGraphicsEffect(shadow);
        ghost->show();
        ghost->raise();
        m_ghost = ghost;
        if (DeviceDashboardTile *tile = this->tile(m_interaction->id)) {
            // `clearInteraction` restores the tile by removing this effect.
            auto *effect = new QGraphicsOpacityEffect(tile);
            effect->setOpacity(kFadedAlpha);
            tile->setGraphicsEffect(effect);
        }
        installEscapeMonitor();
        m_scrollTimer.start();
    }
    if (m_interaction->edge)
        updateResize(delta);
    else
        updateMove(point, delta);
}

void DeviceDashboardView::updateMove(QPointF point, QPointF delta)
{
    Interaction &interaction = *m_interaction;
    if (m_ghost)
        m_ghost->setGeometry(pixelFrame(interaction.origin.translated(delta)));

    // Computed anew from the working layout, so hits are tested against the slots as already
    // reordered. `target` points into this vector, which must outlive it.
    const auto placements = Grid::placements(m_layoutValue, width(), interaction.metrics);
    const ZazovoruVoda::DeviceCardPlacement *target = nullptr;
    for (const auto &placement : placements) {
        if (placement.id == interaction.id)
            continue;
        const double inset = kTargetInset * m_scale;
        if (frameOf(placement.frame).adjusted(inset, inset, -inset, -inset).contains(point)) {
            target = &placement;
            break;
        }
    }
    if (!target)
        return;
    // A reorder shifts cards under the pointer, which could otherwise swap them back and forth
    // without real movement. The first reorder has no earlier point and passes.
    if (interaction.lastReorder && QLineF(*interaction.lastReorder, point).length() <= kReorderHysteresis * m_scale)
        return;

    // Compares with the slot the card now holds, not with the ghost under the pointer.
    const auto own = m_targets.find(interaction.id);
    const QRectF reference = own != m_targets.end() ? own->second : interaction.origin;
    const QRectF targetFrame = frameOf(target->frame);
    // Cards of unequal height can share a row without sharing a centre. With tops at 0 and heights
    // 100 and 200, the centres lie 50 apart, below 0.6 * 100 = 60, so x decides before or after;
    // otherwise y does.
    const bool sameRow = std::abs(targetFrame.center().y() - reference.center().y()) <
                         0.6 * std::min(targetFrame.height(), reference.height());
    const bool after = sameRow ? point.x() > targetFrame.center().x() : point.y() > targetFrame.center().y();

    DeviceDashboardLayout moved = m_layoutValue;
    moved.move(interaction.id, target->id, after);
    // The hysteresis point is set only by a move that changed the order.
    if (moved != m_layoutValue) {
        interaction.lastReorder = point;
        m_layoutValue = moved;
        relayout(true);
    }
}

void DeviceDashboardView::updateResize(QPointF delta)
{
    Interaction &interaction = *m_interaction;
    const DeviceResizeEdge edge = *interaction.edge;
    const DeviceCardID card = interaction.id;
    const Grid::Metrics &metrics = interaction.metrics;

    const double rowStep = metrics.rowHeight + metrics.gap;
    // The trailing gap is taken off: 2 columns at a step of 100 with a gap of 10 give 190.
    const double minimumWidth =
        double(Grid::renderedColumns(ZazovoruVoda::minimumColumns(card), width(), m_scale)) * metrics.columnStep -
        metrics.gap;
    // A card drawn smaller than its nominal minimum must not jump when grabbed.
    const double minimumHeight =
        std::min(double(ZazovoruVoda::minimumRows(card)) * rowStep - metrics.gap, interaction.origin.height());
    const double maximumHeight = double(ZazovoruVoda::maximumRows(card)) * rowStep - metrics.gap;
    const double maximumWidth = width();

    const ZazovoruVoda::DeviceRect origin{interaction.origin.x(), interaction.origin.y(), interaction.origin.width(),
                                          interaction.origin.height()};
    // This frame only shapes the ghost, which follows the pointer smoothly; the card's size is
    // chosen in steps below.
    const ZazovoruVoda::DeviceRect frame = ZazovoruVoda::preview(
        edge, origin, {delta.x(), delta.y()}, {minimumWidth, minimumHeight}, {maximumWidth, maximumHeight});
    if (m_ghost)
        m_ghost->setGeometry(pixelFrame(frameOf(frame)));

    // A corner follows the axis with the larger travel, and a tie goes to vertical. On the
    // north-east corner, (30, -40) is vertical and becomes an amount of 40, which grows the card.
    const bool horizontal =
        ZazovoruVoda::horizontal(edge) && (!ZazovoruVoda::vertical(edge) || std::abs(delta.x()) > std::abs(delta.y()));
    double amount = horizontal ? delta.x() : delta.y();
    if ((horizontal && hasWest(edge)) || (!horizontal && hasNorth(edge)))
        amount = -amount;

    // Sizes start from the original card on every update, not from the last preview, so steps
    // never add up and dragging back within `kSizeStep` brings the old size back.
    const DeviceCardPreference *before = preference(interaction.original, card);
    if (!before)
        return;
    std::int64_t columns = before->columns;
    std::int64_t rows = before->rows;
    // The step is in plain points whatever the scale: one drag changes a card by at most one allowed size.
    if (std::abs(amount) > kSizeStep)
        if (const auto size = ZazovoruVoda::resized(card, *before, horizontal, amount > 0)) {
            columns = size->columns;
            rows = size->rows;
        }
    DeviceDashboardLayout resized = m_layoutValue;
    resized.update(card, [columns, rows](DeviceCardPreference &preference) {
        preference.columns = columns;
        preference.rows = rows;
    });
    if (resized != m_layoutValue) {
        m_layoutValue = resized;
        relayout(true);
    }
}

void DeviceDashboardView::endInteraction(QPointF point)
{
    if (!m_interaction)
        return;
    // A press that never became a drag skips both the last update and the commit.
    const bool started = m_interaction->started;
    if (started)
        updateInteraction(point);
    // Checked again because the lines below read `m_interaction` and the update may have ended the
    // gesture.
    if (!m_interaction)
        return;
    // Both layouts are copied first: clearing resets `m_interaction`, and it comes before the
    // commit so that any change the model reports meanwhile finds no gesture running.
    const DeviceDashboardLayout result = m_layoutValue;
    const DeviceDashboardLayout original = m_interaction->original;
    clearInteraction();
    if (started && m_model)
        m_model->applyLayout(result);
    // A refused save shows the layout as it was.
    m_layoutValue = m_model ? m_model->dashboardLayout() : original;
    relayout(true);
}

void DeviceDashboardView::cancelInteraction()
{
    if (!m_interaction)
        return;
    // Must precede `clearInteraction`, which discards `original`.
    m_layoutValue = m_interaction->original;
    clearInteraction();
    relayout(true);
}

// Leaves `m_layoutValue` alone: the caller sets the layout to show and calls `relayout`.
void DeviceDashboardView::clearInteraction()
{
    removeEscapeMonitor();
    m_scrollTimer.stop();
    if (m_ghost) {
        // Deletion waits for the event loop, so the ghost is hidden now and the pointer dropped by
        // hand.
        m_ghost->QWidget::hide();
        m_ghost->deleteLater();
        m_ghost = nullptr;
    }
    m_interaction.reset();
    for (const auto &[card, tile] : m_cards)
        if (tile->graphicsEffect())
            tile->setGraphicsEffect(nullptr);
}

void DeviceDashboardView::autoscrollTick()
{
    if (!interactionStarted() || !window())
        return;
    QAbstractScrollArea *area = enclosingScrollArea();
    if (!area)
        return;
    QWidget *viewport = area->viewport();
    // Measured in the viewport, so a pointer beyond its edge scrolls too. In a viewport 600 high,
    // y below 25 scrolls up and y above 575 scrolls down.
    const double y = viewport->mapFromGlobal(QCursor::pos()).y();
    double step = 0;
    if (y < kAutoscrollBand)
        step = -kAutoscrollStep;
    else if (y > viewport->height() - kAutoscrollBand)
        step = kAutoscrollStep;
    else
        return;
    QScrollBar *bar = area->verticalScrollBar();
    const int current = bar->value();
    // Clamped to the bar's range: from 4, a step up gives -6 and becomes 0. At either end nothing
    // changes and the tick stops here.
    const int next = int(std::min(std::max(current + step, 0.0), double(std::max(bar->maximum(), 0))));
    if (next == current)
        return;
    bar->setValue(next);
    // Scrolling moves the grid without a mouse event, so the cursor is mapped again to keep ghost
    // and target under it.
    updateInteraction(mapFromGlobal(QCursor::pos()));
}

void DeviceDashboardView::moveCard(DeviceCardID card, bool forward)
{
    if (!m_editing)
        return;
    // Hidden cards are skipped, so a step passes a card the person can see: with A, hidden B and
    // C, moving A forward puts it after C.
    std::vector<DeviceCardID> visible;
    for (const auto &entry : m_layoutValue.cards)
        if (entry.visible)
            visible.push_back(entry.id);
    const auto at = std::find(visible.begin(), visible.end(), card);
    if (at == visible.end())
        return;
    const std::ptrdiff_t index = at - visible.begin();
    const std::ptrdiff_t neighbour = forward ? index + 1 : index - 1;
    // The first card cannot go back nor the last forward; there is no wrapping.
    if (neighbour < 0 || neighbour >= std::ptrdiff_t(visible.size()))
        return;
    DeviceDashboardLayout moved = m_layoutValue;
    moved.move(card, visible[std::size_t(neighbour)], forward);
    // `m_layoutValue` is not touched here; the view follows the model's change.
    if (m_model)
        m_model->applyLayout(moved);
}

void DeviceDashboardView::resizeCard(DeviceCardID card, bool horizontal, bool grow)
{
    if (!m_editing)
        return;
    const DeviceCardPreference *current = preference(m_layoutValue, card);
    if (!current)
        return;
    const auto size = ZazovoruVoda::resized(card, *current, horizontal, grow);
    // No size in that direction leaves the card as it is.
    if (!size || !m_model)
        return;
    const std::int64_t columns = size->columns;
    const std::int64_t rows = size->rows;
    m_model->updateCard(card, [columns, rows](DeviceCardPreference &preference) {
        preference.columns = columns;
        preference.rows = rows;
    });
}

} // namespace QuorvelDarireri
