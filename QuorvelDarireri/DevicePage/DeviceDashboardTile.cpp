/*
 * Turns pointer, key and accessibility input on one dashboard card into calls on the grid, and
 * passes the grid's context on to the widget that draws the card. The grid calls update() with a
 * fresh context; update() stores it, refreshContent() merges in the tile's own hover and focus
 * state, and the content widget or the fallback paintEvent() draws from the result. Most input
 * handlers branch on the stored editing flag: in normal mode a short click or an activation key
 * opens the card, while in edit mode presses, moves and releases go to the grid as steps of one
 * interaction. A ghost tile goes through the same update path but takes no input.
 */
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"

#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DevicePage/DeviceCardAccessibility.h"
#include "QuorvelDarireri/DevicePage/DeviceCardActionButton.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceResizeEdge;

QString deviceCardTitle(DeviceCardID id)
{
    // The view need not end in a zero byte, so its length is passed along with the pointer.
    const std::string_view title = ZazovoruVoda::title(id);
    return QString::fromUtf8(title.data(), qsizetype(title.size()));
}

QString deviceCardRawValue(DeviceCardID id)
{
    const std::string_view raw = ZazovoruVoda::rawValue(id);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

// Builds the children once and leaves both buttons hidden. Which of them show depends on the
// editing flag, which first arrives with update().
DeviceDashboardTile::DeviceDashboardTile(DeviceCardID id, const DeviceCardFactory &factory, bool ghost, QWidget *parent)
    : QWidget(parent), m_id(id), m_ghost(ghost)
{
    setFocusPolicy(ghost ? Qt::NoFocus : Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and the resize cursors
    // could not follow a free pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, true);
    if (ghost)
        setAttribute(Qt::WA_TransparentForMouseEvents, true);

    if (factory) {
        // An empty factory or a null result leaves m_content null, and paintEvent() then draws the
        // card's place itself.
        m_content = factory(id, this);
        if (m_content) {
            // This covers a factory that did not use the parent it was given. Changing a widget's
            // parent hides it, which is why show() comes last in this block.
            m_content->setParent(this);
            // The tile is one control: the card only draws, the tile takes every press.
            m_content->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            m_content->setFocusPolicy(Qt::NoFocus);
            // The cast yields null for a widget that does not implement the surface. Such a widget
            // is still sized and shown, but gets no context and no hover help.
            m_surface = dynamic_cast<DeviceCardSurface *>(m_content);
            m_content->show();
        }
    }

    m_bodyCursor = new ClickableCursorView(this);
    m_bodyCursor->setEnabled(!ghost);

    m_hideButton = new DeviceCardActionButton(this);
    m_styleButton = new DeviceCardActionButton(this);
    m_hideButton->hide();
    m_styleButton->hide();
    // Tab goes through the tile, then its buttons left to right: the style button stands left of the hide button.
    QWidget::setTabOrder(m_styleButton, m_hideButton);
    // The filter lets the tile see a button's mouse events first, so eventFilter() can take those
    // that belong to a resize.
    m_hideButton->installEventFilter(this);
    m_styleButton->installEventFilter(this);
    // Inside the lambda, hide() is the tile's own method, which hides QWidget::hide(): it asks the
    // grid to drop the card and does not itself make the widget invisible.
    connect(m_hideButton, &QAbstractButton::clicked, this, [this] { hide(); });
    connect(m_styleButton, &QAbstractButton::clicked, this, [this] { style(); });

    const QString raw = deviceCardRawValue(id);
    setObjectName(QStringLiteral("qz.device.card.") + raw);
    setAccessibleName(titleText() + QStringLiteral("卡片"));
    m_hideButton->setObjectName(QStringLiteral("qz.device.card.") + raw + QStringLiteral(".hide"));
    m_hideButton->setAccessibleName(QStringLiteral("隐藏") + titleText());
    m_hideButton->setToolTip(QStringLiteral("隐藏") + titleText());
    m_styleButton->setAccessibleName(titleText() + QStringLiteral("显示设置"));
    m_styleButton->setToolTip(QStringLiteral("进度显示设置"));

    ButtonCursorPolicy::shared().registerView(this);
    installDeviceCardAccessibility();
}

DeviceDashboardTile::~DeviceDashboardTile() = default;

QString DeviceDashboardTile::titleText() const
{
    return deviceCardTitle(m_id);
}

void DeviceDashboardTile::setGrid(DeviceDashboardView *grid)
{
    m_grid = grid;
}

DeviceDashboardView *DeviceDashboardTile::grid() const
{
    return m_grid.data();
}

// Order matters here: the new context overwrites the stored hover and focus flags, and
// refreshContent() then fills them in again from the tile's own state before anything is drawn.
void DeviceDashboardTile::update(const DeviceCardContext &context)
{
    // The first call counts as a mode change as well, since there is no earlier context to compare
    // with.
    const bool modeChanged = !m_hasContext || context.editing != m_context.editing;
    // A press made in one mode must not complete as a click in the other, so a pending click is
    // dropped.
    if (modeChanged)
        m_bodyClickOrigin.reset();
    m_context = context;
    m_context.ghost = m_ghost;
    m_hasContext = true;
    refreshContent();

    m_bodyCursor->setEnabled(!m_context.editing && !m_ghost);

    m_hideButton->configure(QStringLiteral("xmark"), m_context.palette, 1);
    m_hideButton->setVisible(m_context.editing && !m_ghost);
    m_styleButton->configure(QStringLiteral("slider.horizontal.3"), m_context.palette, 1);
    m_styleButton->setVisible(m_context.editing && !m_ghost && ZazovoruVoda::supportsMeterStyle(m_id));
    // Edit mode sets a cursor directly on the tile. It is removed on the way back, or the last
    // resize or open-hand cursor would stay.
    if (modeChanged && !m_context.editing)
        unsetCursor();
    layoutChildren();
    // What the card shows was handed on above: a card widget repaints what changed in it, and a tile without one
    // has asked for its own paint; repainting the whole tile here redrew every card with every sample.
}

void DeviceDashboardTile::refreshContent()
{
    // Hover or focus events can arrive before the grid's first update(), when there is nothing
    // meaningful to hand on yet.
    if (!m_hasContext)
        return;
    DeviceCardContext shown = m_context;
    // m_hovered and m_keyboardFocused keep tracking during editing and are only masked here, so
    // the look returns by itself when editing ends with the pointer still on the card.
    shown.hovered = m_hovered && !m_context.editing && !m_ghost;
    shown.keyboardFocused = m_keyboardFocused && !m_context.editing && !m_ghost;
    // The masked flags are copied back because the fallback paintEvent() and context() read
    // m_context, not the local copy.
    m_context.hovered = shown.hovered;
    m_context.keyboardFocused = shown.keyboardFocused;
    if (m_surface)
        m_surface->updateCard(shown);
    else
        QWidget::update();
}

// Tests the two axes separately and joins the letters, vertical first. On a 200 by 100 tile, (3,
// 50) gives "w", (197, 98) gives "se" and (100, 50) gives no edge. The comparisons are strict, so
// a point exactly 7 from an edge belongs to the body.
std::optional<DeviceResizeEdge> DeviceDashboardTile::resizeEdge(QPointF point) const
{
    if (!m_context.editing)
        return std::nullopt;
    const double m = kResizeMargin;
    const char vertical = point.y() < m ? 'n' : point.y() > height() - m ? 's' : 0;
    const char horizontal = point.x() < m ? 'w' : point.x() > width() - m ? 'e' : 0;
    std::string raw;
    if (vertical)
        raw += vertical;
    if (horizontal)
        raw += horizontal;
    if (raw.empty())
        return std::nullopt;
    return ZazovoruVoda::enumFromRawValue<DeviceResizeEdge>(raw);
}

Qt::CursorShape DeviceDashboardTile::cursorShape(QPointF point) const
{
    if (!m_context.editing || m_ghost)
        return ButtonCursorPolicy::shared().cursorShape();
    const double c = kCursorCorner;
    const double e = kResizeMargin;
    const double w = width();
    const double h = height();
    // The boxes are half open: the left and top sides belong to them, the right and bottom sides
    // do not, so neighbouring boxes never claim the same point.
    const auto inside = [&point](double x, double y, double width, double height) {
        return point.x() >= x && point.x() < x + width && point.y() >= y && point.y() < y + height;
    };
    // Corners first: they overlap the bands, and a diagonal cursor must win there.
    if (inside(0, 0, c, c) || inside(w - c, h - c, c, c))
        return Qt::SizeFDiagCursor;
    if (inside(w - c, 0, c, c) || inside(0, h - c, c, c))
        return Qt::SizeBDiagCursor;
    // The bands run between the corner squares. On a 200 wide tile the top band covers x from 8 up
    // to 192; the clamp to zero keeps a tile narrower than 16 from getting a negative width.
    if (inside(c, 0, std::max(0.0, w - 2 * c), e) || inside(c, h - e, std::max(0.0, w - 2 * c), e))
        return Qt::SizeVerCursor;
    if (inside(0, c, e, std::max(0.0, h - 2 * c)) || inside(w - e, c, e, std::max(0.0, h - 2 * c)))
        return Qt::SizeHorCursor;
    return Qt::OpenHandCursor;
}

void DeviceDashboardTile::applyCursor(QPointF point)
{
    if (m_context.editing && !m_ghost)
        setCursor(cursorShape(point));
}

bool DeviceDashboardTile::performPress()
{
    // The editing check matters because the grid's activateCard() hides the card in edit mode, so
    // an accessibility press would otherwise remove it.
    if (m_context.editing || m_ghost || !m_grid)
        return false;
    m_grid->activateCard(m_id);
    return true;
}

void DeviceDashboardTile::hide()
{
    // In edit mode activateCard() means hiding the card. The check for a running interaction keeps
    // the layout from losing a card in the middle of a drag.
    if (!m_context.editing || !m_grid || m_grid->interaction())
        return;
    m_grid->activateCard(m_id);
}

void DeviceDashboardTile::style()
{
    // No mode check is needed here, since showMeterPopover() returns at once when the grid is not
    // being edited.
    if (m_grid)
        m_grid->showMeterPopover(m_id, m_styleButton);
}

void DeviceDashboardTile::paintEvent(QPaintEvent *)
{
    if (m_content)
        return;
    // Without a card widget the tile still shows where the card sits: a plain surface with the card's title.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette &palette = m_context.palette;
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays sharp and
    // inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
    QColor fill = palette.surface();
    fill.setAlphaF(m_ghost ? 0.96 : 0.82);
    painter.fillPath(shape, fill);
    QColor border = palette.separator();
    if (m_context.hovered || m_context.keyboardFocused)
        border = palette.accent();
    painter.setPen(QPen(border, m_context.keyboardFocused ? 2 : 1));
    painter.drawPath(shape);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(palette.text());
    // The title stops short of the buttons: on a 200 wide tile it spans x 16 to 126, and the style
    // button starts at 127. Very narrow tiles get a zero width instead of a negative one.
    painter.drawText(QRectF(16, 14, std::max(0, width() - 90), 20), Qt::AlignLeft | Qt::AlignVCenter, titleText());
}

void DeviceDashboardTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void DeviceDashboardTile::layoutChildren()
{
    if (m_content && m_content->geometry() != rect())
        m_content->setGeometry(rect());
    // Positions count from the right edge. On a 200 wide tile the hide button covers x 159 to 187
    // and the style button 127 to 155, which leaves a gap of 4.
    m_hideButton->setGeometry(width() - 41, 11, 28, 28);
    m_styleButton->setGeometry(width() - 73, 11, 28, 28);
    // The buttons must stay above the content, which fills the whole tile.
    m_hideButton->raise();
    m_styleButton->raise();
}

void DeviceDashboardTile::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!m_hovered) {
        m_hovered = true;
        refreshContent();
    }
    applyCursor(event->position());
}

void DeviceDashboardTile::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_hovered) {
        m_hovered = false;
        refreshContent();
    }
}

void DeviceDashboardTile::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Focus reached by a click never draws the focus look; focus reached with the keyboard does.
    const bool byKey = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                       event->reason() == Qt::ShortcutFocusReason;
    // Refreshes only on a real change. A tile that already has the focus look and gets focus again
    // for another reason loses it here.
    if (byKey != m_keyboardFocused) {
        m_keyboardFocused = byKey;
        refreshContent();
    }
}

void DeviceDashboardTile::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_keyboardFocused) {
        m_keyboardFocused = false;
        refreshContent();
    }
}

void DeviceDashboardTile::mousePressEvent(QMouseEvent *event)
{
    if (m_ghost || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (!m_context.editing) {
        // The scene position is stored because it is relative to the window and stays comparable
        // if the tile itself moves under the pointer.
        m_bodyClickOrigin = event->scenePosition();
        return;
    }
    // The grid works in its own coordinates, so the point is mapped. The edge is found in tile
    // coordinates and is empty for a press on the body.
    if (m_grid)
        m_grid->beginInteraction(m_id, mapTo(m_grid, event->position()), event->scenePosition(),
                                 resizeEdge(event->position()));
}

void DeviceDashboardTile::mouseMoveEvent(QMouseEvent *event)
{
    if (m_ghost)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        applyCursor(event->position());
        return;
    }
    if (!m_context.editing) {
        // Once the pointer has gone too far the click is lost for good, even if it comes back.
        // Moving 3 across and 4 down is a distance of 5, over the slop of 4.
        if (m_bodyClickOrigin && QLineF(*m_bodyClickOrigin, event->scenePosition()).length() > kClickSlop)
            m_bodyClickOrigin.reset();
        return;
    }
    if (m_grid)
        m_grid->updateInteraction(mapTo(m_grid, event->position()));
}

void DeviceDashboardTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_ghost || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (!m_context.editing) {
        // The distance is checked again because the release may lie further away than the last
        // move seen, and the release must still be inside the tile.
        const bool click = m_bodyClickOrigin &&
                           QLineF(*m_bodyClickOrigin, event->scenePosition()).length() <= kClickSlop &&
                           rect().contains(event->position().toPoint());
        m_bodyClickOrigin.reset();
        if (click && m_grid)
            m_grid->activateCard(m_id);
        return;
    }
    if (m_grid)
        m_grid->endInteraction(mapTo(m_grid, event->position()));
}

void DeviceDashboardTile::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Escape is accepted even when no interaction runs, so it does not travel on to the parent
    // widgets from a focused tile.
    if (isPlainEscape(*event)) {
        if (m_grid)
            m_grid->cancelInteraction();
        event->accept();
        return;
    }
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (arrow && m_context.editing && (event->modifiers() & Qt::AltModifier)) {
        if (m_grid) {
            // Right and Down pass true as the direction, Left and Up pass false. Alt+Shift+Left
            // therefore calls resizeCard() with true, false, and Alt+Down calls moveCard() with
            // true.
            if (event->modifiers() & Qt::ShiftModifier)
                m_grid->resizeCard(m_id, key == Qt::Key_Left || key == Qt::Key_Right,
                                   key == Qt::Key_Right || key == Qt::Key_Down);
            else
                m_grid->moveCard(m_id, key == Qt::Key_Right || key == Qt::Key_Down);
        }
        event->accept();
        return;
    }
    const bool activate = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // While editing, these keys fall through to QWidget, because activateCard() would then hide
    // the card.
    if (activate && !m_context.editing && !m_ghost) {
        if (m_grid)
            m_grid->activateCard(m_id);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DeviceDashboardTile::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || m_surface == nullptr || m_content == nullptr)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    // The help point arrives in tile coordinates and the card answers in its own, so the offset is
    // taken off for the question and added back to the frame.
    const QPoint offset = m_content->pos();
    if (const auto shown = m_surface->hoverHelp(QPointF(help->pos() - offset))) {
        // Shown for the part under the pointer: moving off it, or out of the tile, takes the help away.
        QToolTip::showText(help->globalPos(), shown->text, this, shown->frame.translated(offset).toAlignedRect());
        return true;
    }
    QToolTip::hideText();
    // Ignoring the event lets Qt offer it to the parent widget, and the text of a part just left
    // has already been taken down.
    event->ignore();
    return true;
}

bool DeviceDashboardTile::eventFilter(QObject *watched, QEvent *event)
{
    // A press on a resize band goes to the tile even over a button.
    if ((watched == m_hideButton || watched == m_styleButton) && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF point = static_cast<QWidget *>(watched)->mapTo(this, mouse->position());
        if (resizeEdge(point)) {
            // The event carries a position relative to the button. A copy in tile coordinates is
            // built so that the normal handler can work on it; the scene and global positions hold
            // as they are.
            QMouseEvent forwarded(mouse->type(), point, mouse->scenePosition(), mouse->globalPosition(),
                                  mouse->button(), mouse->buttons(), mouse->modifiers());
            mousePressEvent(&forwarded);
            // The button never sees this press, so it does not go down and emits no click on
            // release.
            return true;
        }
    }
    // The button that was pressed keeps the mouse; the rest of a resize begun on it still reaches the grid.
    if ((watched == m_hideButton || watched == m_styleButton) && m_grid && m_grid->interaction() &&
        m_grid->interaction()->id == m_id &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF point = static_cast<QWidget *>(watched)->mapTo(this, mouse->position());
        // Mapped in the same way as the press, so the grid gets one continuous series of points.
        QMouseEvent forwarded(mouse->type(), point, mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                              mouse->buttons(), mouse->modifiers());
        if (event->type() == QEvent::MouseMove)
            mouseMoveEvent(&forwarded);
        else
            mouseReleaseEvent(&forwarded);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
