/*
 * Keeps the dashboard's tiles in step with a layout: it creates, places, animates, orders and
 * removes them, and reports the height they need. Outside an interaction the layout is a copy of
 * the model's, refreshed by configure() and by the model's changed signal; during one the view
 * holds a working copy and frozen metrics, which relayout() reads in the same way. Whatever would
 * make those metrics wrong or leave the drag unfinished, such as a new width, a mode change, a
 * hidden view or an inactive window, cancels the interaction first. The view also opens cards or
 * hides them depending on the mode, keeps at most one meter popover and saves and restores the
 * scroll position through the model.
 */
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"
#include "QuorvelDarireri/DevicePage/DeviceMeterPopover.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceCardPreference;
using ZazovoruVoda::DeviceDashboardLayout;
namespace Grid = ZazovoruVoda::DeviceDashboardGrid;

namespace {

// Full opacity removes the effect altogether instead of setting it to 1, so a tile at rest paints
// directly and not through an offscreen image. Qt deletes the effect when it is replaced by null.
void setTileAlpha(QWidget *tile, double alpha)
{
    if (alpha >= 1) {
        if (tile->graphicsEffect())
            tile->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(tile->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(tile);
        tile->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

} // namespace

DeviceDashboardView::DeviceDashboardView(DeviceCardFactory factory, QWidget *parent)
    : QWidget(parent), m_factory(std::move(factory))
{
    // The default cards stand in until configure() supplies a model; relayout() places nothing
    // before that.
    m_layoutValue = DeviceDashboardLayout(DeviceDashboardLayout::defaultCards());
    setAccessibleName(QString());
    m_scrollTimer.setInterval(kAutoscrollMilliseconds);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { autoscrollTick(); });
    m_applicationObserver =
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                cancelInteraction();
        });
}

DeviceDashboardView::~DeviceDashboardView()
{
    removeEscapeMonitor();
    stopObservingWindow();
    if (m_popover)
        m_popover->dismiss();
}

// Takes in all outside settings at once. The comparisons with the old values must come before the
// members are overwritten, and the relayout last, when they all hold.
void DeviceDashboardView::configure(DeviceStatusModel *model, bool editing, bool light,
                                    ZazovoruVoda::DarireriTheme theme, ZazovoruVoda::DarireriAppearance artwork,
                                    bool expanded, double opacity, double, double minimumHeight,
                                    std::function<void(DeviceCardID)> open, std::function<void(double)> heightChanged)
{
    if (model != m_model.data()) {
        // Only the view's own connection to the old model is cut, so a late signal from that model
        // no longer causes a relayout.
        disconnect(m_modelConnection);
        m_model = model;
        if (model)
            m_modelConnection = connect(model, &DeviceStatusModel::changed, this, [this] { modelChanged(); });
    }
    m_open = std::move(open);
    m_heightChanged = std::move(heightChanged);

    // An infinite, NaN or negative height counts as no minimum.
    const double newMinimum = std::isfinite(minimumHeight) && minimumHeight >= 0 ? minimumHeight : 0;
    const bool lookChanged = light != m_light || artwork != m_artwork || opacity != m_opacity || theme != m_theme;
    // These three change the geometry or the meaning of a press, so a running drag and an open
    // popover cannot carry over. The tolerance keeps tiny height differences from ending a drag.
    if (editing != m_editing || expanded != m_expanded || std::abs(m_minimumHeight - newMinimum) > 0.5) {
        cancelInteraction();
        closePopover();
    }
    m_editing = editing;
    m_light = light;
    m_opacity = opacity;
    m_theme = theme;
    m_artwork = artwork;
    m_expanded = expanded;
    // A change of look alone leaves the popover open and gives it freshly built content in the new
    // colours.
    if (lookChanged && m_popover && m_popoverCard && m_model)
        m_popover->update(new DeviceMeterPopover(m_model, *m_popoverCard), m_theme, m_light,
                          ThemePalette::resolved(m_artwork, m_light), m_opacity);
    m_scale = 1;
    m_minimumHeight = newMinimum;
    if (!m_interaction && m_model)
        m_layoutValue = m_model->dashboardLayout();
    relayout(false);
}

void DeviceDashboardView::modelChanged()
{
    // Outside a drag the view shows the model's layout; during one it keeps its working copy.
    if (!m_interaction && m_model)
        m_layoutValue = m_model->dashboardLayout();
    relayout(false);
}

// The scroll offset is saved first, while the view still stands in its scroll area with its layout
// untouched.
void DeviceDashboardView::dismantle()
{
    saveScrollOffset();
    cancelInteraction();
    closePopover();
    stopObservingWindow();
}

Grid::Metrics DeviceDashboardView::currentMetrics() const
{
    // During an interaction the metrics it began with are kept, so the grid does not change its
    // scale under the pointer while the working copy is rearranged.
    if (m_interaction)
        return m_interaction->metrics;
    return Grid::metrics(m_layoutValue, width(), m_scale, m_minimumHeight, m_expanded);
}

// The result points into the given layout and is valid only until its card list changes. It is
// null when the layout has no entry for the card.
const DeviceCardPreference *DeviceDashboardView::preference(const DeviceDashboardLayout &layout,
                                                            DeviceCardID card) const
{
    for (const auto &entry : layout.cards)
        if (entry.id == card)
            return &entry;
    return nullptr;
}

DeviceCardContext DeviceDashboardView::contextFor(const DeviceCardPreference &card,
                                                  const ZazovoruVoda::DeviceTrafficSummary &summary, bool ghost) const
{
    // The hover and focus flags stay false here; the tile fills them in from its own state.
    DeviceCardContext context;
    context.card = card;
    context.model = m_model.data();
    context.trafficSummary = summary;
    context.palette = ThemePalette(m_theme, m_light, ThemePalette::resolved(m_artwork, m_light), m_opacity);
    context.editing = m_editing;
    context.expanded = m_expanded;
    context.ghost = ghost;
    return context;
}

bool DeviceDashboardView::reducesMotion() const
{
    return WorkbenchEnvironment::of(this).reducesMotion();
}

// Moves a tile to its frame, gliding or at once, with one remembered animation for each card.
// Reduced motion takes the direct path even when an animation was asked for.
void DeviceDashboardView::placeTile(DeviceDashboardTile *tile, const QRectF &frame, bool animated)
{
    const QRect target = pixelFrame(frame);
    QPointer<QVariantAnimation> &running = m_animations[tile->id()];
    if (animated && !reducesMotion()) {
        // A glide already heading for this place goes on. Starting it again with each relayout
        // would reset its easing and make the tile stutter.
        if (running && running->endValue().toRect() == target)
            return;
        if (running)
            running->stop();
        if (tile->geometry() == target)
            return;
        auto *animation = new QPropertyAnimation(tile, "geometry", tile);
        animation->setDuration(kAnimationMilliseconds);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(tile->geometry());
        animation->setEndValue(target);
        running = animation;
        // The animation deletes itself when it ends, and the QPointer kept in m_animations then
        // turns null by itself.
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // A sample arriving mid-animation lets the tile finish its way to the same place.
    if (running && running->state() == QAbstractAnimation::Running && running->endValue().toRect() == target)
        return;
    // An animation left running to an older target would overwrite the geometry set below.
    if (running)
        running->stop();
    if (tile->geometry() != target)
        tile->setGeometry(target);
}

void DeviceDashboardView::orderTabStops(const std::vector<ZazovoruVoda::DeviceCardPlacement> &placements)
{
    // Tab goes through the cards in the order they stand, whatever order their tiles were made in: a moved card's
    // tile keeps its place in the focus chain, and a card shown again gets a new tile at the chain's end. The first
    // tile follows the control before the dashboard.
    QWidget *previous = nullptr;
    // Walks back through the focus chain to the nearest tab stop outside the dashboard. Tiles and
    // their buttons are descendants and are skipped; the walk ends when it comes round to this
    // view.
    for (QWidget *candidate = previousInFocusChain(); candidate && candidate != this;
         candidate = candidate->previousInFocusChain()) {
        if (!isAncestorOf(candidate) && (candidate->focusPolicy() & Qt::TabFocus)) {
            previous = candidate;
            break;
        }
    }
    for (const auto &placement : placements) {
        DeviceDashboardTile *tile = this->tile(placement.id);
        if (!tile)
            continue;
        // Each tile is followed by its own buttons, its style button before its hide button as they stand.
        for (QWidget *stop : {static_cast<QWidget *>(tile), static_cast<QWidget *>(tile->styleButton()),
                              static_cast<QWidget *>(tile->hideButton())}) {
            if (!stop || !(stop->focusPolicy() & Qt::TabFocus))
                continue;
            // With no control before the dashboard, the first tile stays where it is in the chain
            // and the others line up behind it.
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

// Brings the tiles in line with m_layoutValue: first it removes tiles whose card is no longer
// placed, then it creates or updates the rest, then it fixes the tab order, the ghost and the
// height. Without a model or a width it does nothing and leaves the tiles as they are.
void DeviceDashboardView::relayout(bool animated)
{
    if (!m_model || width() <= 0)
        return;
    const Grid::Metrics metrics = currentMetrics();
    const auto placements = Grid::placements(m_layoutValue, width(), metrics);
    const ZazovoruVoda::DeviceTrafficSummary summary =
        m_model->trafficSummary(ZazovoruVoda::DeviceBudgetPeriod::day, ZazovoruVoda::DeviceTrafficScope::all);

    for (auto it = m_cards.begin(); it != m_cards.end();) {
        const DeviceCardID card = it->first;
        const bool placed = std::any_of(placements.begin(), placements.end(),
                                        [card](const ZazovoruVoda::DeviceCardPlacement &p) { return p.id == card; });
        if (placed) {
            ++it;
            continue;
        }
        // The widget's own hide: the tile's `hide()` is its hide button's action.
        it->second->QWidget::hide();
        // The deletion is deferred because this can run inside the tile's own hide-button click,
        // by way of activateCard() and the model's changed signal. Deleting at once would destroy
        // the button while it is still emitting.
        it->second->deleteLater();
        m_targets.erase(card);
        m_animations.erase(card);
        // Erasing returns the next entry, so the loop does not step on an invalid iterator.
        it = m_cards.erase(it);
    }

    for (const auto &placement : placements) {
        const DeviceCardPreference *card = preference(m_layoutValue, placement.id);
        if (!card)
            continue;
        const QRectF frame = frameOf(placement.frame);
        DeviceDashboardTile *tile = this->tile(placement.id);
        bool fresh = false;
        if (!tile) {
            tile = new DeviceDashboardTile(placement.id, m_factory, false, this);
            tile->setGrid(this);
            m_cards[placement.id] = tile;
            // A new tile never animates in.
            tile->setGeometry(pixelFrame(frame));
            tile->show();
            // A newly created child is stacked on top, so the floating copy has to be lifted above
            // it again.
            if (m_ghost)
                m_ghost->raise();
            fresh = true;
        }
        tile->update(contextFor(*card, summary, false));
        // The unrounded frame is kept, and it is the final place even while the tile is still
        // gliding there.
        m_targets[placement.id] = frame;
        if (!fresh)
            placeTile(tile, frame, animated);
        // The tile in the grid fades only after the interaction has really started, so a mere
        // press leaves it unchanged.
        const bool faded = m_interaction && m_interaction->started && m_interaction->id == placement.id;
        setTileAlpha(tile, faded ? kFadedAlpha : 1);
    }
    orderTabStops(placements);

    // The ghost gets the same traffic summary and the working copy's preference, so it matches its
    // tile.
    if (m_ghost && m_interaction)
        if (const DeviceCardPreference *card = preference(m_layoutValue, m_interaction->id))
            m_ghost->update(contextFor(*card, summary, true));

    double height = 0;
    for (const auto &placement : placements)
        height = std::max(height, placement.frame.maxY());
    if (placements.empty())
        height = 180 * m_scale;
    if (m_interaction) {
        // During a drag the reported height never falls below the height before it began.
        const auto before = Grid::placements(m_interaction->original, width(), m_interaction->metrics);
        double originalHeight = before.empty() ? 180 * m_scale : 0;
        for (const auto &placement : before)
            originalHeight = std::max(originalHeight, placement.frame.maxY());
        // If the cards reached down to 600 before the drag and the working copy needs only 480,
        // 600 is reported, so the page does not shrink under the pointer.
        height = std::max(height, originalHeight);
    }
    if (std::abs(height - m_lastHeight) > 0.5) {
        m_lastHeight = height;
        updateGeometry();
        // The callback runs from the event loop, after this layout pass is complete, so it may
        // safely cause another one. It reads m_lastHeight at that time and so reports the newest
        // value even if several calls are queued.
        QTimer::singleShot(0, this, [this] {
            if (m_heightChanged)
                m_heightChanged(m_lastHeight);
        });
    }
}

QRect DeviceDashboardView::pixelFrame(const QRectF &frame)
{
    const int left = int(std::lround(frame.left()));
    const int top = int(std::lround(frame.top()));
    return QRect(left, top, int(std::lround(frame.right())) - left, int(std::lround(frame.bottom())) - top);
}

std::map<DeviceCardID, QRectF> DeviceDashboardView::targetFrames() const
{
    return m_targets;
}

// Returns 0 for a card that has no tile and 1 for a tile without an effect, in line with
// setTileAlpha().
double DeviceDashboardView::tileAlpha(DeviceCardID card) const
{
    DeviceDashboardTile *tile = this->tile(card);
    if (!tile)
        return 0;
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(tile->graphicsEffect()))
        return effect->opacity();
    return 1;
}

DeviceDashboardTile *DeviceDashboardView::tile(DeviceCardID card) const
{
    const auto it = m_cards.find(card);
    return it == m_cards.end() ? nullptr : it->second;
}

QSize DeviceDashboardView::sizeHint() const
{
    // The height is rounded up, so 612.3 becomes 613 and the lowest card is not cut off.
    return QSize(std::max(width(), 320), int(std::ceil(std::max(m_lastHeight, 180.0))));
}

void DeviceDashboardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a change of width moves the cards. Ignoring height keeps the view from laying out again
    // when its parent grants the height it has just reported.
    if (std::abs(width() - m_lastWidth) > 0.5) {
        // The interaction's frozen metrics belong to the old width, so it has to end before the
        // relayout.
        cancelInteraction();
        m_lastWidth = width();
        relayout(false);
    }
}

QAbstractScrollArea *DeviceDashboardView::enclosingScrollArea() const
{
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor))
            if (area->viewport()->isAncestorOf(this))
                return area;
    return nullptr;
}

void DeviceDashboardView::saveScrollOffset()
{
    QAbstractScrollArea *area = enclosingScrollArea();
    if (area && m_model)
        m_model->setDashboardScrollOffset(area->verticalScrollBar()->value());
}

void DeviceDashboardView::restoreScrollOnce()
{
    QAbstractScrollArea *area = enclosingScrollArea();
    // The flag is set only once an area and a model are there, so a show that comes too early
    // leaves the restore to a later one.
    if (m_restoredScroll || !area || !m_model)
        return;
    m_restoredScroll = true;
    QScrollBar *bar = area->verticalScrollBar();
    const double largest = std::max(0, bar->maximum());
    // The saved offset may come from a longer page: 900 with a maximum of 640 scrolls to 640.
    bar->setValue(int(std::lround(std::min(m_model->dashboardScrollOffset(), largest))));
}

void DeviceDashboardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    observeWindow();
    // Waits for the event loop, so that layout work done during the show can settle and the scroll
    // bar's range is up to date.
    QTimer::singleShot(0, this, [this] { restoreScrollOnce(); });
}

void DeviceDashboardView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the screen abandons a drag: nobody could finish it.
    cancelInteraction();
    if (!m_carried)
        closePopover();
}

// Called on each show, because the view may have been moved to another window meanwhile. The old
// window is released first, so its events no longer cancel anything here.
void DeviceDashboardView::observeWindow()
{
    QWidget *top = window();
    if (top == this || top == m_observedWindow.data())
        return;
    stopObservingWindow();
    m_observedWindow = top;
    top->installEventFilter(this);
}

void DeviceDashboardView::stopObservingWindow()
{
    if (m_observedWindow)
        m_observedWindow->removeEventFilter(this);
    m_observedWindow = nullptr;
}

// Serves two filters: the one on the application, which catches Escape whichever widget has focus,
// and the one on the window. Escape is swallowed only when it ends a started interaction; the
// window's events are just observed and go on to the window.
bool DeviceDashboardView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_monitorInstalled && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_interaction && m_interaction->started) {
        cancelInteraction();
        return true;
    }
    if (watched == m_observedWindow.data()) {
        switch (event->type()) {
        case QEvent::WindowDeactivate:
        case QEvent::Close:
        case QEvent::WindowStateChange:
            cancelInteraction();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DeviceDashboardView::installEscapeMonitor()
{
    // The flag makes repeated calls harmless and also tells eventFilter() whether to look for
    // Escape.
    if (m_monitorInstalled)
        return;
    qApp->installEventFilter(this);
    m_monitorInstalled = true;
}

void DeviceDashboardView::removeEscapeMonitor()
{
    if (!m_monitorInstalled)
        return;
    qApp->removeEventFilter(this);
    m_monitorInstalled = false;
}

void DeviceDashboardView::closePopover()
{
    if (m_popover) {
        WBContentPopup *popover = m_popover;
        // The member is cleared before dismiss(), so the popup's onDismiss handler no longer finds
        // itself registered and leaves the state alone.
        m_popover = nullptr;
        popover->dismiss();
    }
    m_popoverCard.reset();
}

// One entry point with two meanings: in edit mode it hides the card through the model, in normal
// mode it opens the card. Callers that mean only one of these must check the mode first. During an
// interaction it does nothing.
void DeviceDashboardView::activateCard(DeviceCardID card)
{
    if (m_interaction)
        return;
    if (m_editing) {
        if (m_model)
            m_model->updateCard(card, [](DeviceCardPreference &preference) { preference.visible = false; });
        return;
    }
    // Saved before the callback runs, since opening a card may take this page off the screen.
    saveScrollOffset();
    if (m_open)
        m_open(card);
    Q_EMIT cardOpened(card);
}

void DeviceDashboardView::showMeterPopover(DeviceCardID card, QWidget *anchor)
{
    if (!m_editing || !m_model)
        return;
    closePopover();
    auto *popover =
        new WBContentPopup(anchor, new DeviceMeterPopover(m_model, card), m_theme, m_light,
                           ThemePalette::resolved(m_artwork, m_light), false, DeviceMeterPopover::kWidth, m_opacity);
    // The popup may outlive the view, so the handler holds a guarded pointer. Comparing the popup
    // as well keeps an older one that closes late from clearing the state of its successor.
    QPointer<DeviceDashboardView> self(this);
    popover->onDismiss = [self, popover] {
        if (self && self->m_popover.data() == popover) {
            self->m_popover = nullptr;
            self->m_popoverCard.reset();
        }
    };
    // Registered before present(), so a popup dismissed while it is being shown still finds and
    // clears its own entry.
    m_popover = popover;
    m_popoverCard = card;
    popover->present();
}

} // namespace QuorvelDarireri
